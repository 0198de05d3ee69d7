/*
 * Two button controls whose background bitmap holds the off image above the on image: draw shows
 * the lower image only when the value equals the maximum. The mouse handlers move the value
 * between minimum and maximum inside a beginEdit/endEdit pair, so the listener sees a gesture.
 * COnOffButton flips the value and closes the gesture within one press. CKickButton keeps the
 * gesture open from press to release, follows the pointer in and out of its rectangle while
 * dragging, and falls back to the minimum at release.
 */
#include "platform/gui/CButtons.h"

#include <cstring>

namespace VSTGUI {

COnOffButton::COnOffButton(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background, int32 st)
    : CControl(size, listener, tag, background), style(st) {}

void COnOffButton::draw(CDrawContext* context) {
  if (CBitmap* bmp = getDrawBackground()) {
    // The on image starts one control height down: a 20-high button reads bitmap rows 20 to 40
    // when on.
    CCoord off = getValue() == getMax() ? getHeight() : 0;
    context->drawBitmap(bmp, size, CPoint(0, off), alphaValue);
  }
  // Copies the value into the old value, so isDirty stays false until the value changes again.
  setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  setValue(getValue() == getMax() ? getMin() : getMax());
  // The style only decides whether the repaint is requested before or after the listener hears the
  // change.
  if (style == kPreListenerUpdate) invalid();
  beginEdit();
  valueChanged();
  endEdit();
  if (style == kPostListenerUpdate) invalid();
  return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool COnOffButton::isTypeOf(IdStringPtr s) const {
  return (s && strcmp(s, "COnOffButton") == 0) || CControl::isTypeOf(s);
}

CKickButton::CKickButton(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background,
                         const CPoint& off)
    : CControl(size, listener, tag, background), offset(off), heightOfOneImage(size.getHeight()) {}

CKickButton::CKickButton(const CRect& size, IControlListener* listener, int32 tag, CCoord height, CBitmap* background,
                         const CPoint& off)
    : CControl(size, listener, tag, background), offset(off), heightOfOneImage(height) {}

void CKickButton::draw(CDrawContext* context) {
  if (CBitmap* bmp = getDrawBackground()) {
    CCoord off = getValue() == getMax() ? heightOfOneImage : 0;
    context->drawBitmap(bmp, size, CPoint(offset.x, offset.y + off), alphaValue);
  }
  setDirty(false);
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  beginEdit();
  // Every press is reported, also one that finds the value already at its maximum.
  setValue(getMax());
  valueChanged();
  invalid();
  return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  // Dragging changes the value only while a gesture opened here is still running.
  if (!(buttons & kLButton) || !isEditing()) return kMouseEventHandled;
  changeValue(size.pointInside(where) ? getMax() : getMin());
  return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint& where, const CButtonState& buttons) {
  // A release with no open gesture, such as one after a non-left press, changes nothing.
  if (!isEditing()) return kMouseEventHandled;
  setValue(getMin());
  valueChanged();
  invalid();
  endEdit();
  return kMouseEventHandled;
}

bool CKickButton::isTypeOf(IdStringPtr s) const {
  return (s && strcmp(s, "CKickButton") == 0) || CControl::isTypeOf(s);
}

}  // namespace VSTGUI
