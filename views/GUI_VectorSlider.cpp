/*
 * Implements a slider drawn as a bordered track with a value bar and a handle, moved by relative
 * drags rather than by where the track is clicked. Geometry fixed in the constructor maps the
 * value to one point used by both bar and handle. A press branches by modifier into value entry, a
 * default reset, modulation-amount editing, a modulation flag toggle or a plain drag. Meanwhile
 * modEditState and savedValue keep the main value on screen while the listener sees the modulation
 * amount. Drops are passed to the listener.
 */
#include "views/GUI_VectorSlider.h"

#include <cctype>
#include <cmath>

#include "platform/gui/CFrame.h"
#include "views/Palette.h"
#include "views/PixelDrawing.h"

using namespace VSTGUI;
using namespace vortrel::views;

namespace {
constexpr CColor kHandleColor(64, 72, 81, 178);
constexpr CColor kHandleOutline(128, 128, 128, 128);
constexpr CColor kHandleInnerOutline(255, 255, 255, 8);
// Drag distance, in pixels, for the full range without Shift.
constexpr float kDragPixels = 200.f;
// The modifier keys by their role.
constexpr int32 kCommand = kCommandKey, kOption = kOptionKey, kControlClick = kControlKey;
}  // namespace

VectorSlider::VectorSlider(const CRect& size, IControlListener* listener, int tag, CBitmap* background, CBitmap* handle,
                           const CPoint& offset, int style)
    : CKnob(size, listener, tag, background, handle, offset, style) {
  setColorHandle(kHandleColor);
  // Used as the Shift divisor, so a fine drag needs 4 x 200 = 800 pixels for the full range.
  setZoomFactor(4.f);
  acceptsDrop = true;
  textEntryAllowed = true;
  modEditState = 0;
  const float along = static_cast<float>(isVertical() ? getHeight() : getWidth());
  const float across = static_cast<float>(isVertical() ? getWidth() : getHeight());
  cross = 0.2f * across;
  end = 0.05f * along;
  start = cross + end;
  // A horizontal 200 x 20 slider gives cross 4, end 10, start 14 and span 172, so value 0.5 sits
  // at x = 14 + 86 = 100.
  span = along - 2.f * start;
  barInset = across / 3.f;
}

void VectorSlider::setBipolar(bool state) {
  if (state == bipolar) return;
  bipolar = state;
  setDirty(true);
}

// During a modulation edit the slider draws savedValue, not the amount the listener is being sent.
float VectorSlider::shownValue() const { return modEditState != 0 ? savedValue : getValue(); }

void VectorSlider::valueToPoint(CPoint& p) const {
  const float range = getMax() - getMin();
  // Relative to the view's top-left corner; on a vertical slider the value counts up from the
  // bottom.
  const double v = range != 0 ? (shownValue() - getMin()) / range : 0.0;
  if (isVertical())
    p = CPoint(getWidth() * 0.5, getHeight() - (start + v * span));
  else
    p = CPoint(start + v * span, getHeight() * 0.5);
}

void VectorSlider::draw(CDrawContext* context) {
  context->setDrawMode(kAliasing);
  context->setLineWidth(1);
  context->setDrawMode(CDrawMode(kAntiAliasing | kNonIntegralMode));
  // Three shades of border around the track, each one pixel wide.
  fillRing(context, size, 1, MatrixSliderBorders[0]);
  fillRing(context, CRect(size).inset(1, 1), 1, MatrixSliderBorders[1]);
  context->setFillColor(MatrixSliderFill);
  context->drawRect(CRect(size).inset(2, 2), kDrawFilled);
  fillRing(context, CRect(size).inset(2, 2), 1, MatrixSliderBorders[2]);

  const CCoord L = size.left, T = size.top, R = size.right, B = size.bottom;
  const CCoord w = getWidth(), h = getHeight();
  const float v = shownValue();
  CPoint p;
  valueToPoint(p);
  if (isVertical()) {
    barRect = CRect(L + 2 + barInset, 0, R - 2 - barInset, 0);
    if (bipolar) {
      // A vertical bipolar bar runs from the centre to the handle.
      barRect.top = T + h * 0.5;
      barRect.bottom = T + p.y;
    } else {
      // A vertical unipolar bar is 3 wider and runs from the handle down to the end margin.
      barRect.left -= 2;
      barRect.right += 1;
      barRect.top = T + p.y;
      barRect.bottom = B - end;
    }
  } else {
    // The floored centre line carries a bar two pixels tall.
    const CCoord m = std::floor(T + h * 0.5);
    barRect = CRect(L + end, m - 1, L + p.x, m + 1);
    if (bipolar) {
      // A horizontal bipolar bar spans from the centre to the handle, on the side given by v
      // against 0.5.
      barRect.left = v > 0.5f ? L + w * 0.5 : L + p.x;
      barRect.right = v > 0.5f ? L + p.x : L + w * 0.5;
    }
  }
  // Swaps edges where the handle lies above or left of the bar's start, so the rectangle is never
  // inverted.
  barRect.normalize();
  // At the default (unless it is the maximum) the slider shows no bar.
  if (!(v == getDefaultValue() && getDefaultValue() != 1.f)) {
    context->setFillColor(LFOWaveFillColor);
    context->drawRect(snapped(barRect, context), kDrawFilled);
  }
  drawHandle(context);
  setDirty(false);
}

void VectorSlider::drawHandle(CDrawContext* context) {
  CPoint p;
  valueToPoint(p);
  const CCoord lw = getHandleLineWidth();
  if (isVertical()) {
    const CPoint P(size.left + p.x, size.top + p.y);
    context->setFillColor(kWhiteCColor);
    // A vertical handle is a white bar 4 + 2 x lw wide and 1 + 2 x lw tall around the value point.
    context->drawRect(snapped(CRect(P.x - 2 - lw, P.y - 1 - lw, P.x + 2 + lw, P.y + lw), context), kDrawFilled);
    context->setDrawMode(kAntiAliasing);
    return;
  }
  const CPoint P(size.left + 0.5 + p.x, size.top + p.y);
  // A horizontal handle is a box width / 7 wide and 2/3 of the height tall, with a grey outline
  // and a faint inner one.
  const CCoord dx = getWidth() / 14, dy = getHeight() / 3;
  const CRect outer = snapped(CRect(P.x - dx, P.y - dy, P.x + dx, P.y + dy), context);
  fillRing(context, outer, 1, kHandleOutline);
  const CRect inner = CRect(outer).inset(1, 1);
  context->setFillColor(getColorHandle());
  context->drawRect(inner, kDrawFilled);
  fillRing(context, inner, 1, kHandleInnerOutline);
}

CMouseEventResult VectorSlider::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & (kLButton | kRButton))) return kMouseEventNotHandled;
  beginEdit();
  storedButtons = buttons & kButtonsModifiersAndDoubleClickMask;
  const int32 keys = buttons.getModifierState();
  // A double click or Command-Option-left asks the listener for typed entry; the request travels
  // in storedButtons through valueChanged.
  if ((buttons & kDoubleClick) || (buttons & kButtonsAndModifiersMask) == (kLButton | kCommand | kOption)) {
    storedButtons = kValueEntryRequest;
    valueChanged();
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  if (checkDefaultValue(buttons)) {
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  // Taken, and nothing changes.
  if (buttons & (kRButton | kControlClick)) {
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  if (keys == kOption) {
    // Modulation-amount edit: the listener sees the amount's position, the slider keeps
    // showing its main value.
    modEditState = 1;
    savedValue = getValue();
    // Maps an amount of -1..1 to 0..1. Setting the old value means a report only follows a real
    // change during the drag.
    setValue(0.5f + 0.5f * modulationAmount);
    setOldValue(getValue());
  } else if (keys == (kShift | kOption)) {
    modEditState = 2;
    savedValue = getValue();
    // The toggled flag is reported once as 1 or 0, then the main value is put back.
    modulationFlag = !modulationFlag;
    setValue(modulationFlag ? 1.f : 0.f);
    setOldValue(getValue());
    valueChanged();
    modEditState = 0;
    setValue(savedValue);
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  firstPoint = where;
  startValue = getValue();
  // Over 0..1, a plain drag moves 0.005 per pixel; with Shift it moves 0.00125.
  dragRange = (buttons & kShift) ? kDragPixels * getZoomFactor() : kDragPixels;
  dragCoef = (getMax() - getMin()) / dragRange;
  dragButtons = buttons;
  lastPoint = where;
  return onMouseMoved(where, buttons);
}

CMouseEventResult VectorSlider::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  // Any state other than the left button alone only marks hover and repaints.
  if (buttons.getButtonState() != kLButton) {
    hover = true;
    invalid();
    return kMouseEventHandled;
  }
  hover = false;
  if (where == lastPoint) return kMouseEventHandled;
  lastPoint = where;
  // Right and up both increase the value.
  const float d = static_cast<float>((where.x - firstPoint.x) + (firstPoint.y - where.y));
  if (static_cast<int32>(buttons) != dragButtons) {
    const int32 keys = buttons.getModifierState();
    if (keys == 0 || keys == kOption) {
      // A released Shift (or a new Option) restarts the drag from here as a new press.
      if (modEditState != 0) {
        setValue(savedValue);
        modEditState = 0;
      }
      endEdit();
      onMouseDown(where, buttons);
      return kMouseEventHandled;
    }
    if (keys == kShift) {
      const float newScale = (getMax() - getMin()) / (kDragPixels * getZoomFactor());
      // Rebases startValue so the value stays where it is when the scale changes. For example,
      // with d = 100, going from 0.005 to 0.00125 adds 0.375 to startValue.
      startValue += (dragCoef - newScale) * d;
      dragCoef = newScale;
      dragButtons = buttons;
    }
  }
  setValue(startValue + d * dragCoef);
  bounceValue();
  // The listener hears only actual changes.
  if (getValue() != getOldValue()) valueChanged();
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult VectorSlider::onMouseUp(CPoint& where, const CButtonState& buttons) {
  endEdit();
  // Ends a modulation edit by restoring the main value.
  if (modEditState != 0) setValue(savedValue);
  modEditState = 0;
  const bool inside = where.x >= size.left && where.x <= size.right && where.y >= size.top && where.y <= size.bottom;
  // Releasing inside the view turns hover back on.
  if (!hover && inside) {
    hover = true;
    invalid();
  }
  return kMouseEventHandled;
}

CMouseEventResult VectorSlider::onMouseExited(CPoint& where, const CButtonState& buttons) {
  hover = false;
  setDirty(true);
  return kMouseEventHandled;
}

void VectorSlider::onDragEnter(IDataPackage* drag, const CPoint& where) {
  if (!acceptsDrop) return;
  const void* data = nullptr;
  IDataPackage::Type type = IDataPackage::kError;
  const uint32 bytes = drag && drag->getCount() > 0 ? drag->getData(0, data, type) : 0;
  bool acceptable = true;
  if (data && bytes > 0) {
    const signed char first = *static_cast<const signed char*>(data);
    // Judged by the first byte of the first item: accepted below 25 (signed, so bytes of 128 and
    // up count too) or when it is a digit. No data counts as acceptable.
    acceptable = first < 25 || std::isdigit(static_cast<unsigned char>(first));
  }
  if (CFrame* frame = getFrame()) frame->setCursor(acceptable ? kCursorCopy : kCursorNotAllowed);
}

void VectorSlider::onDragLeave(IDataPackage* drag, const CPoint& where) {
  if (CFrame* frame = getFrame()) frame->setCursor(kCursorNotAllowed);
}

bool VectorSlider::onDrop(IDataPackage* drag, const CPoint& where) {
  if (!acceptsDrop) return false;
  // Every drop goes to the listener whenever acceptsDrop is set, with dragOut false.
  if (listener) listener->HandleDragDrop(this, nullptr, false, where);
  return true;
}

void VectorSlider::setModulatorRanges(float amount, float range2, bool flag, bool) {
  bool changed = false;
  if (amount != modulationAmount) {
    changed = true;
    // An amount below -1 is not stored, yet it still marks a change and a redraw.
    if (amount >= -1.f) modulationAmount = amount;
  }
  if (range2 != modulationRange2) {
    changed = true;
    if (range2 >= -1.f) modulationRange2 = range2;
  }
  if (flag != modulationFlag) {
    modulationFlag = flag;
    changed = true;
  }
  if (changed) invalid();
}
