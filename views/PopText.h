// The value-entry field: an invisible control over which the frame's text field opens. The
// editor moves it over a control, fills in the value text and the control's tag, and gives
// it focus; when the field closes, it reports valueChanged once, accepted or not, and the
// editor reads isAccepted() and getResultText().
#pragma once

#include "views/TextEntryControl.h"

class PopText : public TextEntryControl {
 public:
  PopText(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, VSTGUI::CBitmap* background,
          long constructionArgument);

  VSTGUI::CBaseObject* newCopy() const override;
  // Draws nothing: the field is the frame's.
  void draw(VSTGUI::CDrawContext* context) override { setDirty(false); }
  // A right press opens the field; any other press reports (the value by the buttons).
  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::int32 onKeyDown(VstKeyCode& key) override;
  // The result text follows every change of the current text.
  void setText(const char* text) override;
  using TextEntryControl::getText;

  void setDestControlTag(long tag) { destControlTag = tag; }
  long getDestControlTag() const { return destControlTag; }
  // The text the editor reads after valueChanged.
  const char* getResultText() const { return resultText; }

  // The view in frame coordinates, 2 pixels narrower at the left, right and bottom.
  VSTGUI::CRect platformGetSize() const override;
  VSTGUI::CRect platformGetVisibleSize() const override;

 protected:
  void fieldClosing(const char* typed) override;

  char resultText[kTextSize] = {};
  long destControlTag = -1;
};
