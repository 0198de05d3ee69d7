/*
 * Turns the text-entry control into the value-entry field. A right press opens the frame's field.
 * Any other press sets a fixed value for the button under it and reports that value. When the
 * field closes, a typed text that was accepted and differs from the current text becomes the new
 * text and the result text, with one report either way.
 */
#include "views/PopText.h"

#include <cstring>

#include "platform/gui/CFrame.h"

using namespace VSTGUI;

PopText::PopText(const CRect& size, IControlListener* listener, int tag, CBitmap* background, long argument)
    : TextEntryControl(size, listener, tag, background, argument) {}

CBaseObject* PopText::newCopy() const {
  PopText* copy = new PopText(size, listener, tag, background, constructionArgument);
  copyEntryStateTo(*copy);
  copy->destControlTag = destControlTag;
  return copy;
}

void PopText::setText(const char* newText) {
  TextEntryControl::setText(newText);
  // The copy runs even when the base leaves text unchanged, so resultText always ends equal to
  // text.
  memcpy(resultText, text, sizeof(resultText));
}

CMouseEventResult PopText::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // The buttons are kept until release, which sets them to -1.
  storedButtons = buttons & kButtonsAndModifiersMask;
  if (buttons & kRButton) {
    openFieldFromPress();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  float v;
  // A press outside every button leaves the value as it was, but valueChanged is still reported.
  if (buttonValueAt(where, v)) setValue(v);
  valueChanged();
  return kMouseEventHandled;
}

CMouseEventResult PopText::onMouseUp(CPoint& where, const CButtonState& buttons) {
  storedButtons = -1;
  setDirty(true);
  return kMouseEventHandled;
}

int32 PopText::onKeyDown(VstKeyCode& key) {
  if (CFrame* frame = getFrame()) frame->setCursor(kCursorDefault);
  return TextEntryControl::onKeyDown(key);
}

void PopText::fieldClosing(const char* typed) {
  // Each closing says whether it took a text of its own.
  changed = accepted && isTakeable(typed);
  // beginEdit and endEdit put the text change and its report inside one edit gesture.
  if (changed) {
    beginEdit();
    setText(typed);
    valueChanged();
    endEdit();
  } else {
    valueChanged();
  }
}

CRect PopText::platformGetSize() const {
  CRect r = getViewSizeInFrame();
  // For example, a view at (100, 50, 200, 70) in the frame gives (102, 50, 198, 68).
  r.left += 2;
  r.right -= 2;
  r.bottom -= 2;
  return r;
}

CRect PopText::platformGetVisibleSize() const {
  CRect r = getVisibleViewSizeInFrame();
  r.left += 2;
  r.right -= 2;
  return r;
}
