// What the value-entry field and the dialog panel share: a control that opens the frame's
// text field over itself, answers the field's questions, takes Return and Escape, and holds
// the current text, the dialog style and the three button rectangles a press is tested
// against.
#pragma once

#include "platform/gui/CControl.h"
#include "platform/gui/PlatformTextEdit.h"

class TextEntryControl : public VSTGUI::CControl, public VSTGUI::IPlatformTextEditCallback {
 public:
  enum { kTextSize = 256 };

  // The last argument is kept and not used.
  TextEntryControl(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, VSTGUI::CBitmap* background,
                   long constructionArgument);
  // An open field closes first, taking nothing and reporting nothing.
  ~TextEntryControl() override;

  // A text that differs is copied (at most 255 characters) and marks the control dirty; null
  // empties it.
  virtual void setText(const char* text);
  virtual void getText(char* out) const;
  virtual const char* getText() const { return text; }
  // Stored for the owner (the dialog panel converts its typed answer through them); the
  // destination holds 256 bytes.
  virtual void setTextEditConvert(void (*convert)(char* dest, char* src));
  virtual void setTextEditConvert(void (*convert)(char* dest, char* src, void* userData), void* userData);

  // Opens the frame's text field over the control, when none is open.
  void takeFocus() override;
  // Closes an open field (see fieldClosing), and tells the parents that the focus went.
  void looseFocus() override;
  // Return takes the typed text, Escape puts the current text back; either closes the field.
  VSTGUI::int32 onKeyDown(VstKeyCode& key) override;
  // Taken out of its frame with the field open: the field goes, taking and reporting nothing.
  bool removed(VSTGUI::CView* parent) override;

  bool isAccepted() const { return accepted; }
  bool hasChanged() const { return changed; }
  bool isFieldOpen() const { return platformEdit != nullptr; }
  VSTGUI::IPlatformTextEdit* getPlatformTextEdit() const { return platformEdit; }
  int getDialogStyle() const { return style; }

  // Field callbacks.
  VSTGUI::CColor platformGetBackColor() const override { return VSTGUI::kBlackCColor; }
  VSTGUI::CColor platformGetFontColor() const override { return VSTGUI::kWhiteCColor; }
  VSTGUI::CFontRef platformGetFont() const override { return VSTGUI::kNormalFontSmall; }
  VSTGUI::CHoriTxtAlign platformGetHoriTxtAlign() const override { return VSTGUI::kCenterText; }
  const char* platformGetText() const override { return text; }
  VSTGUI::CPoint platformGetTextInset() const override { return VSTGUI::CPoint(0, 0); }
  void platformTextDidChange() override {}
  // The field is done: Return (true) or not; without a frame (taken out of it) nothing happens.
  void platformLooseFocus(bool returnPressed) override;
  // Keys go to the frame first (and so to this control when it has the focus).
  bool platformOnKeyDown(const VstKeyCode& key) override;

 protected:
  // The field closes with the typed text: take it or not. Runs before the field is released.
  virtual void fieldClosing(const char* typed) = 0;
  // A typed text is taken when it differs from the current one and starts with a printable
  // ASCII character.
  bool isTakeable(const char* typed) const;
  // The value of a press on the buttons, first match first (edges included): 0.8 on the
  // second when the style is above 0, 1.0 on the first, 0.9 on the third in style 2.
  bool buttonValueAt(const VSTGUI::CPoint& where, float& value) const;
  // A press that opens the field opens an edit of its own; it ends when the field closes.
  void openFieldFromPress();
  // Releases an open field without taking its text.
  void dropField();
  // The point in frame coordinates.
  VSTGUI::CPoint toFrame(VSTGUI::CPoint p) const;
  // What a copy of the control takes over (not an open field).
  void copyEntryStateTo(TextEntryControl& copy) const;
  static bool insideWithEdges(const VSTGUI::CRect& r, const VSTGUI::CPoint& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
  }

  bool accepted = false;
  bool changed = false;
  bool pressEditOpen = false;
  int style = -1;
  char text[kTextSize] = {};
  void (*convert)(char*, char*) = nullptr;
  void (*convertWithData)(char*, char*, void*) = nullptr;
  void* convertUserData = nullptr;
  VSTGUI::CRect firstButton, secondButton, thirdButton;
  long constructionArgument;
  VSTGUI::IPlatformTextEdit* platformEdit = nullptr;
};
