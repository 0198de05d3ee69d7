/*
 * Implements two bitmap switches that each draw one frame of a vertical image strip chosen by the
 * value. The horizontal switch splits its width into equal segments, one per position, and takes
 * the value of the segment under the pointer while the left button is down. The rocker switch runs
 * from -1 to 1: pressing on one half sends the maximum or minimum, and release, leaving the
 * control or a wheel step returns it to restValue(). Each gesture runs inside beginEdit/endEdit,
 * so the listener sees one edit per press.
 */
#include "platform/gui/CSwitches.h"

#include <cmath>
#include <cstring>

namespace VSTGUI {

// Counts below 1 become 1, so the divisions by maxPositions and the frame scaling with subPixmaps
// - 1 stay defined.
CHorizontalSwitch::CHorizontalSwitch(const CRect& size, IControlListener* listener, int32 tag, int32 sub, CCoord height,
                                     int32 positions, CBitmap* background, const CPoint& off)
    : CControl(size, listener, tag, background),
      offset(off),
      subPixmaps(sub > 0 ? sub : 1),
      heightOfOneImage(height),
      maxPositions(positions > 0 ? positions : 1) {}

CHorizontalSwitch::CHorizontalSwitch(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background,
                                     const CPoint& off)
    : CControl(size, listener, tag, background), offset(off), heightOfOneImage(size.getHeight()) {
  int32 n = 1;
  // Frames are counted as strip height over control height, rounded: a 300 pixel strip on a 20
  // pixel control gives 15, and 310 gives 16 (15.5 rounds up); both counts take that number.
  if (background && size.getHeight() > 0) n = (int32)std::floor(background->getHeight() / size.getHeight() + 0.5);
  subPixmaps = maxPositions = n > 0 ? n : 1;
}

void CHorizontalSwitch::draw(CDrawContext* context) {
  if (CBitmap* bmp = getDrawBackground()) {
    // The normalized value picks the nearest frame: with 5 frames, 0.6 gives 0.6 * 4 + 0.5 = 2.9,
    // so frame 2, read at offset.y + 2 * heightOfOneImage.
    int32 image = (int32)(getValueNormalized() * (subPixmaps - 1) + 0.5f);
    context->drawBitmap(bmp, size, CPoint(offset.x, offset.y + image * heightOfOneImage), alphaValue);
  }
  setDirty(false);
}

CMouseEventResult CHorizontalSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  beginEdit();
  // When checkDefaultValue reports it handled the press, the edit closes at once and no move or
  // release events are asked for.
  if (checkDefaultValue(buttons)) {
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  return onMouseMoved(where, buttons);
}

CMouseEventResult CHorizontalSwitch::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton) || !isEditing()) return kMouseEventHandled;
  // Example: width 100 and 4 positions give segments of 25; x at 60 from the left edge is position
  // 2, giving 2/3 on a 0..1 range. Points beyond either edge clamp to the first or last position.
  double segment = getWidth() / maxPositions;
  int32 position = segment > 0 ? (int32)std::floor((where.x - size.left) / segment) : 0;
  if (position < 0) position = 0;
  if (position > maxPositions - 1) position = maxPositions - 1;
  float v = maxPositions > 1 ? getMin() + (getMax() - getMin()) * position / (maxPositions - 1) : getMin();
  changeValue(v);
  return kMouseEventHandled;
}

CMouseEventResult CHorizontalSwitch::onMouseUp(CPoint& where, const CButtonState& buttons) {
  endEdit();
  return kMouseEventHandled;
}

bool CHorizontalSwitch::isTypeOf(IdStringPtr s) const {
  return (s && strcmp(s, "CHorizontalSwitch") == 0) || CControl::isTypeOf(s);
}

CRockerSwitch::CRockerSwitch(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background,
                             const CPoint& off, int32 st)
    : CRockerSwitch(size, listener, tag, size.getHeight(), background, off, st) {}

CRockerSwitch::CRockerSwitch(const CRect& size, IControlListener* listener, int32 tag, CCoord height,
                             CBitmap* background, const CPoint& off, int32 st)
    : CControl(size, listener, tag, background), offset(off), heightOfOneImage(height), style(st) {
  // Range -1..1 starting at 0; draw() gives the two ends frames of their own.
  setMin(-1.f);
  setMax(1.f);
  setValue(0.f);
}

void CRockerSwitch::draw(CDrawContext* context) {
  if (CBitmap* bmp = getDrawBackground()) {
    // Frame 0 is the minimum, 2 the maximum and 1 every value between, so only the exact ends show
    // as pressed.
    int image = getValue() == getMax() ? 2 : getValue() == getMin() ? 0 : 1;
    context->drawBitmap(bmp, size, CPoint(offset.x, offset.y + image * heightOfOneImage), alphaValue);
  }
  setDirty(false);
}

CMouseEventResult CRockerSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  beginEdit();
  return onMouseMoved(where, buttons);
}

CMouseEventResult CRockerSwitch::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton) || !isEditing()) return kMouseEventHandled;
  float v;
  // Dragging out of the control returns to restValue(); inside, horizontal style sends the maximum
  // on the right half, vertical style on the upper half, as y grows downward.
  if (!size.pointInside(where))
    v = restValue();
  else if (style & kHorizontal)
    v = where.x >= size.left + getWidth() / 2 ? getMax() : getMin();
  else
    v = where.y < size.top + getHeight() / 2 ? getMax() : getMin();
  changeValue(v);
  return kMouseEventHandled;
}

CMouseEventResult CRockerSwitch::onMouseUp(CPoint& where, const CButtonState& buttons) {
  if (!isEditing()) return kMouseEventHandled;
  // The value returns to rest before endEdit, so the edit ends on the rest value; a release with
  // no edit open changes nothing.
  changeValue(restValue());
  endEdit();
  return kMouseEventHandled;
}

bool CRockerSwitch::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
  if (!getMouseEnabled() || distance == 0) return false;
  // A wheel step is a whole press and release in one edit: the listener gets the maximum (distance
  // above 0) or the minimum, then restValue(), each reported through valueChanged.
  beginEdit();
  setValue(distance > 0 ? getMax() : getMin());
  valueChanged();
  setValue(restValue());
  valueChanged();
  invalid();
  endEdit();
  return true;
}

bool CRockerSwitch::isTypeOf(IdStringPtr s) const {
  return (s && strcmp(s, "CRockerSwitch") == 0) || CControl::isTypeOf(s);
}

}  // namespace VSTGUI
