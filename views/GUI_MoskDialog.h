// The in-window message panel: a title bar, a body in lines of 140 characters, up to three
// buttons along the bottom right whose press sets the value and reports it, and in two
// styles a text field for a typed answer.
//
// At a zoom other than 1 the title, the text and the buttons follow it, with the text never
// smaller than can be read; a text too long for the space above the buttons is set smaller,
// its lines closer together where that is not enough, so that it stays whole above them.
//
// Styles: -1 draws nothing (the first button's place still answers 1.0); 0 "OK"; 1 "OK" and
// "Cancel" (0.8); 2 adds the third button (0.9); 3 is 1 with text entry; 4 has no buttons
// and swallows every press; 5 is "OK" and "Guess" with text entry; 6 shows "OK" only, though
// the second button's place answers 0.8.
#pragma once

#include "views/TextEntryControl.h"

class moskDialog : public TextEntryControl {
 public:
  enum { kTitleSize = 512, kLabelSize = 16, kEnteredKeep = 36, kLineBytes = 140, kLineStep = 22 };

  // The buttons and the text box are placed from size, once (the buttons again at a zoom).
  moskDialog(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, VSTGUI::CBitmap* background,
             long constructionArgument);

  VSTGUI::CBaseObject* newCopy() const override;
  void draw(VSTGUI::CDrawContext* context) override;
  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;

  // No redraw.
  void setDialogStyle(int newStyle) { style = newStyle; }
  // The window's zoom, horizontal and vertical (1 at the design size): places the buttons
  // anew and sizes the title and the text.
  void setZoom(double horizontal, double vertical);
  // Copies both (at most 511 characters each; null reads as empty) and marks the panel dirty.
  void setDialogText(const char* title, const char* body);
  // The third button's label, at most 15 characters.
  void setThirdLabel(const char* label);
  const char* getTitle() const { return title; }
  const char* getBody() const { return body; }
  const char* getThirdLabel() const { return thirdLabel; }
  const char* getEnteredText() const { return enteredText; }
  bool isEntryStarted() const { return entryStarted; }
  const VSTGUI::CRect& getButtonRect(int i) const { return i == 0 ? firstButton : i == 1 ? secondButton : thirdButton; }
  // Where the last draw set the body's lines: from the top of the first to the bottom of the
  // last, across the space they are centred in; empty before a body was drawn.
  const VSTGUI::CRect& getBodyRect() const { return bodyRect; }

  // The view inset by 318 left and right, 34 at the top and 310 at the bottom, in frame
  // coordinates: where the text field opens.
  VSTGUI::CRect platformGetSize() const override;
  VSTGUI::CRect platformGetVisibleSize() const override;

 protected:
  // Draws text in lines of 140 bytes (broken earlier where a line is wider than the work
  // rectangle), centred in the work rectangle, which moves one line step down per line; with
  // fill on black in the font colour, else white over a black shadow. The font is set at
  // textSize.
  void drawText(VSTGUI::CDrawContext* context, const char* string, VSTGUI::CFontRef font, bool fill);
  // The number of lines drawText makes of string in the work rectangle's width at textSize.
  int countLines(VSTGUI::CDrawContext* context, const char* string, VSTGUI::CFontRef font);
  // How far the text's sizes follow the zoom: the zoom, or more where the text would be
  // smaller than can be read.
  double textScale() const;
  void placeButtons();
  // The title's band: 2 below the top, 5 and 6 in from the sides, 26 tall, times the zoom.
  VSTGUI::CRect titleRect() const;
  // The body's font size and the centre of its first line, fitted between the title and the
  // buttons.
  void fitBody(VSTGUI::CDrawContext* context, const VSTGUI::CRect& area);
  void fieldClosing(const char* typed) override;
  bool hasTextEntry() const { return style == 3 || style == 5; }
  // Whether the point lies on a button that answers presses in the current style.
  bool onAnswerButton(const VSTGUI::CPoint& where) const;

  bool entryStarted = false;
  char enteredText[kTextSize] = {};
  char title[kTitleSize] = {};
  char body[kTitleSize] = {};
  char thirdLabel[kLabelSize] = {};
  VSTGUI::CRect textBox;
  VSTGUI::CRect workRect;
  VSTGUI::CRect bodyRect;
  VSTGUI::CPoint hoverPoint;
  bool hoverOn = false;
  double zoomX = 1, zoomY = 1;
  VSTGUI::CCoord textSize = kFontSize;                // what drawText sets its font at
  VSTGUI::CCoord lineStep = kLineStep;                // how far drawText moves down per line
  static constexpr VSTGUI::CCoord kFontSize = 12;     // kNormalFont's own size, at zoom 1
  static constexpr VSTGUI::CCoord kReadableSize = 9;  // the text does not follow the zoom below it
  static constexpr VSTGUI::CCoord kSmallestSize = 7;  // a long text is set this small at most
  // ... and then has its lines closed up to this many times the size apart, before it is set
  // smaller still where it must be to fit (down to the last resort, where its lines overlap).
  static constexpr double kClosestLines = 1.25;
  static constexpr VSTGUI::CCoord kLastResortSize = 2;
};
