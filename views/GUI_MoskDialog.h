// The in-window message panel: a title bar, a body in lines of 140 characters, up to three
// buttons along the bottom right whose press sets the value and reports it, and in two
// styles a text field for a typed answer.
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

  // The buttons and the text box are placed from size, once.
  moskDialog(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, VSTGUI::CBitmap* background,
             long constructionArgument);

  VSTGUI::CBaseObject* newCopy() const override;
  void draw(VSTGUI::CDrawContext* context) override;
  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;

  // No redraw.
  void setDialogStyle(int newStyle) { style = newStyle; }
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

  // The view inset by 318 left and right, 34 at the top and 310 at the bottom, in frame
  // coordinates: where the text field opens.
  VSTGUI::CRect platformGetSize() const override;
  VSTGUI::CRect platformGetVisibleSize() const override;

 protected:
  // Draws text in lines of 140 bytes, centred in the work rectangle, which moves 22 down per
  // line; with fill on black in the font colour, else white over a black shadow.
  void drawText(VSTGUI::CDrawContext* context, const char* string, VSTGUI::CFontRef font, bool fill);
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
  VSTGUI::CPoint hoverPoint;
  bool hoverOn = false;
};
