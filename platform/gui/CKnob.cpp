/*
 * Draws a knob whose handle sits on a circle at an angle taken from the normalized value, and
 * turns left-button drags and wheel steps into value changes inside beginEdit and endEdit. A press
 * records the start point, the start value and a per-pixel coefficient. Each move sets the value
 * to the start value plus the summed upward and rightward distance times that coefficient, and the
 * release ends the edit.
 */
#include "platform/gui/CKnob.h"

#include <cmath>
#include <cstring>

namespace VSTGUI {

CKnob::CKnob(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background, CBitmap* h,
             const CPoint& off, int32 style)
    : CControl(size, listener, tag, background), offset(off), drawStyle(style) {
  // From bottom left (225 degrees) clockwise through the top to bottom right.
  startAngle = (float)(5.0 * M_PI / 4.0);
  // A 270-degree range: value 0 points to 225 degrees (bottom left) and value 1 to -45 degrees
  // (bottom right).
  rangeAngle = (float)(3.0 * M_PI / 2.0);
  setHandleBitmap(h);
}

CKnob::~CKnob() {
  if (handle) handle->forget();
}

void CKnob::setHandleBitmap(CBitmap* b) {
  // The new bitmap is remembered before the old one is forgotten, so passing the current handle
  // again does not release it in between.
  if (b) b->remember();
  if (handle) handle->forget();
  handle = b;
  setDirty(true);
}

void CKnob::valueToPoint(CPoint& point) const {
  // The angle falls as the value rises: 0.5 gives 225 - 135 = 90 degrees, straight up; y is
  // subtracted because screen y grows downwards.
  double a = startAngle - getValueNormalized() * rangeAngle;
  double rx = getWidth() / 2 - inset, ry = getHeight() / 2 - inset;
  // The smaller half-extent less the inset keeps the handle on a circle inside a view that is not
  // square.
  double r = std::min(rx, ry);
  point.x = getWidth() / 2 + std::cos(a) * r;
  point.y = getHeight() / 2 - std::sin(a) * r;
}

void CKnob::draw(CDrawContext* context) {
  if (CBitmap* bmp = getDrawBackground()) context->drawBitmap(bmp, size, offset, alphaValue);
  drawHandle(context);
  setDirty(false);
}

void CKnob::drawHandle(CDrawContext* context) {
  CPoint p;
  valueToPoint(p);
  // valueToPoint is relative to the view, so the view's origin is added before drawing.
  p.offset(size.left, size.top);
  if (handle) {
    CCoord w = handle->getWidth(), h = handle->getHeight();
    context->drawBitmap(handle, CRect(p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2), CPoint(0, 0), alphaValue);
    return;
  }
  CPoint c(size.left + getWidth() / 2, size.top + getHeight() / 2);
  context->setDrawMode(CDrawMode(kAntiAliasing | kNonIntegralMode));
  context->setLineWidth(handleLineWidth);
  context->setLineStyle(CLineStyle(CLineStyle::kLineCapRound));
  if (drawStyle & kHandleCircleDrawing) {
    context->setFrameColor(colorHandle);
    context->setFillColor(colorHandle);
    // The dot's radius is twice the line width, but never less than 2.
    CCoord r = std::max<CCoord>(handleLineWidth * 2, 2);
    context->drawEllipse(CRect(p.x - r, p.y - r, p.x + r, p.y + r), kDrawFilled);
  } else {
    context->setFrameColor(colorShadowHandle);
    // The shadow is drawn first, one pixel down and right, so the handle line lies over it.
    context->drawLine(CPoint(c.x + 1, c.y + 1), CPoint(p.x + 1, p.y + 1));
    context->setFrameColor(colorHandle);
    context->drawLine(c, p);
  }
}

float CKnob::dragCoefFor(const CButtonState& buttons) const {
  double range = 200;
  // With the zoom modifier the full range spans 200 * zoomFactor pixels, 300 at the default 1.5,
  // so each pixel moves the value less.
  if (buttons & kZoomModifier) range *= zoomFactor;
  return (float)((getMax() - getMin()) / range);
}

CMouseEventResult CKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  beginEdit();
  // When checkDefaultValue handles the press, the edit is closed at once and the view asks for no
  // move or release events.
  if (checkDefaultValue(buttons)) {
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  firstPoint = where;
  startValue = getValue();
  dragCoef = dragCoefFor(buttons);
  dragButtons = buttons;
  // Going through onMouseMoved with diff 0 applies and reports the start value right away.
  return onMouseMoved(where, buttons);
}

CMouseEventResult CKnob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton) || !isEditing()) return kMouseEventHandled;
  // Up and right both count positively: 10 pixels up and 5 to the left give a diff of 5.
  double diff = (firstPoint.y - where.y) + (where.x - firstPoint.x);
  if ((buttons & kZoomModifier) != (dragButtons & kZoomModifier)) {
    // Re-base so the value does not jump when the zoom key changes mid-drag.
    float newCoef = dragCoefFor(buttons);
    // Re-basing keeps startValue + diff * dragCoef unchanged: range 1, diff 60, coefficient 0.005
    // to about 0.00333 adds 0.1 to startValue, and 0.1 + 0.2 still equals the earlier 0.3.
    startValue += (float)(diff * (dragCoef - newCoef));
    dragCoef = newCoef;
    dragButtons = buttons;
  }
  setValue((float)(startValue + diff * dragCoef));
  bounceValue();
  // Listeners hear of the move only when the value differs from the old value.
  if (getValue() != getOldValue()) valueChanged();
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseUp(CPoint& where, const CButtonState& buttons) {
  endEdit();
  return kMouseEventHandled;
}

bool CKnob::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
  if (!getMouseEnabled()) return false;
  float step = distance * getWheelInc();
  // The zoom modifier cuts each wheel step to a tenth.
  if (buttons & kZoomModifier) step *= 0.1f;
  setValueNormalized(getValueNormalized() + step);
  // Only a wheel step that actually changed the value is reported, each as an edit of its own.
  if (isDirty()) {
    invalid();
    beginEdit();
    valueChanged();
    endEdit();
  }
  return true;
}

bool CKnob::isTypeOf(IdStringPtr s) const { return (s && strcmp(s, "CKnob") == 0) || CControl::isTypeOf(s); }

}  // namespace VSTGUI
