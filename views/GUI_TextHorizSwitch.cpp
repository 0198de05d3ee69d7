/*
 * Implements a segmented switch whose highlighted segment is held in an atomic, so setValue from
 * any thread moves it. The mouse handlers turn a horizontal position into a segment, then into a
 * value spread evenly over min..max. Hit testing uses an unrounded segment width refreshed on each
 * press; drawing uses a rounded integer width fixed at construction. An edit opens on press and
 * closes on release, and the listener hears only segment changes.
 */
#include "views/GUI_TextHorizSwitch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "views/Palette.h"
#include "views/PixelDrawing.h"
#include "views/ViewText.h"

using namespace VSTGUI;
using namespace vortrel::views;

TextHorizSwitch::TextHorizSwitch(const CRect& size, IControlListener* listener, int tag, CBitmap* background,
                                 char segments, int)
    : CHorizontalSwitch(size, listener, tag, background, CPoint(0, 0)),
      count(std::clamp<int>(segments, 1, kMaxSegments)),
      hitSegmentWidth(size.getWidth() / count) {
  // Rounded once, from the construction width. A later resize refreshes hitSegmentWidth on press
  // but leaves this unchanged.
  drawnSegmentWidth = static_cast<int16>(size.getWidth() / count + 0.5);
  // Each label defaults to its one-based number, "1" to "16".
  for (int i = 0; i < kMaxSegments; ++i) snprintf(labels[i], kLabelSize, "%i", i + 1);
  setDirty(true);
}

int TextHorizSwitch::segmentForValue(float value) const {
  const float range = getMax() - getMin();
  const float v = range != 0 ? (value - getMin()) / range : 0.f;
  // Normalised, then rounded to the nearest of count segments. With count 4 over 0..1, value 0.5
  // gives 1.5 + 0.5, so segment 2; value 0.4 gives 1.7, so segment 1.
  return std::clamp(static_cast<int>((count - 1) * v + 0.5f), 0, count - 1);
}

void TextHorizSwitch::setValue(float value) {
  CHorizontalSwitch::setValue(value);
  // The segment is derived from getValue after the base class has stored the value.
  currentSegment.store(segmentForValue(getValue()), std::memory_order_relaxed);
}

void TextHorizSwitch::setCurrentSegment(int segment) {
  currentSegment.store(std::clamp(segment, 0, count - 1), std::memory_order_relaxed);
  setDirty(true);
}

void TextHorizSwitch::setTextLabel(int i, const char* text) {
  if (i < 0 || i >= kMaxSegments) return;
  cutCopy(labels[i], text, kLabelSize - 1);
  setDirty(true);
}

void TextHorizSwitch::draw(CDrawContext* context) {
  context->setDrawMode(kAntiAliasing);
  context->setFillColor(ScrollBGColor);
  context->drawRect(size, kDrawFilled);

  auto segmentRect = [&](int i) {
    return CRect(size.left + i * drawnSegmentWidth, size.top, size.left + (i + 1) * drawnSegmentWidth, size.bottom);
  };
  // The highlight follows the stored segment, which setValue and setCurrentSegment keep up to
  // date.
  const CRect current = segmentRect(getCurrentSegment());
  context->setFillColor(BlueFaderLine);
  context->drawRect(current, kDrawFilled);
  strokeOnEdges(context, current, 2, EnvFillColor[1]);

  // Labels scale with the switch (11 points at the window's design height of 18).
  context->setFont(kSystemFont, std::max<CCoord>(1, std::round(getHeight() * 0.6)));
  for (int i = 0; i < count; ++i) {
    const CRect r = segmentRect(i);
    context->saveGlobalState();
    strokeOnEdges(context, r, 2, kBlackCColor);
    CRect clip;
    context->getClipRect(clip);
    // Clipped to the segment, intersected with the current clip, so a label cannot spill into its
    // neighbours; restoreGlobalState undoes it.
    context->setClipRect(CRect(r).bound(clip));
    context->setFontColor(kBlackCColor);
    // A black copy offset by one pixel, then white on top, as a shadow.
    context->drawString(labels[i], CRect(r).offset(1, 1), kCenterText, true);
    context->setFontColor(kWhiteCColor);
    context->drawString(labels[i], r, kCenterText, true);
    context->restoreGlobalState();
  }
  setDirty(false);
}

CMouseEventResult TextHorizSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  // Refreshed from the current width, so hit testing follows a resized view.
  hitSegmentWidth = getWidth() / count;
  beginEdit();
  // A default-value click closes its own edit, because no release follows it.
  if (checkDefaultValue(buttons)) {
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  // The segment before the press, so a press on the segment already shown reports nothing.
  lastSegment = getCurrentSegment();
  return onMouseMoved(where, buttons);
}

CMouseEventResult TextHorizSwitch::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventHandled;
  // Truncated toward zero: a point just left of the view still counts as segment 0.
  const int s = hitSegmentWidth > 0 ? static_cast<int>((where.x - size.left) / hitSegmentWidth) : 0;
  // With width 100 and count 4, the segment width is 25; x = 60 gives s = 2, so the value is min +
  // range x 2/3. Points past either end give s outside 0..count - 1, but segmentForValue clamps
  // the highlight.
  setValue(count > 1 ? getMin() + (getMax() - getMin()) * s / (count - 1) : getMin());
  const int segment = getCurrentSegment();
  if (segment != lastSegment) {
    lastSegment = segment;
    // The listener is told only when the segment changes, not on every move.
    valueChanged();
    invalid();
  }
  return kMouseEventHandled;
}

CMouseEventResult TextHorizSwitch::onMouseUp(CPoint& where, const CButtonState& buttons) {
  // Closes the edit opened in onMouseDown.
  endEdit();
  return kMouseEventHandled;
}
