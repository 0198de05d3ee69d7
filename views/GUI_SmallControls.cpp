/*
 * Implements six small controls, each overriding a kit button or switch's drawing and mouse
 * handling and reporting to its listener through valueChanged or HandleDragDrop. Two of them share
 * nextOfThreeStates to step a value 0, 0.5, 1, 0 on each left press. The others keep their own
 * drag or segment state between onMouseDown and the later move and release events. Drawing uses
 * the shared palette and the pixel helpers fillRing and snapped, so edges land on whole device
 * pixels.
 */
#include "views/GUI_SmallControls.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/CFrame.h"
#include "views/Palette.h"
#include "views/PixelDrawing.h"

using namespace VSTGUI;
using namespace vortrel::views;

namespace {
// 0, 0.5, 1, then 0 again.
float nextOfThreeStates(float v) {
  // Adding 0.5 is exact in float, so 0.5 + 0.5 gives exactly 1 and the third state is kept; only
  // 1.5 passes 1 and wraps to 0. A value between states steps by a half: 0.3 goes to 0.8, then to
  // 0.
  v += 0.5f;
  return v > 1.f ? 0.f : v;
}
}  // namespace

// ---- ResizeControl ----

ResizeControl::ResizeControl(const CRect& size, IControlListener* listener, int tag, CBitmap* background,
                             const CPoint& offset)
    : CKickButton(size, listener, tag, background, offset) {}

CMouseEventResult ResizeControl::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // A press that checkDefaultValue takes reports 0.99 once and then leaves the value at 0, without
  // starting a drag.
  if (checkDefaultValue(buttons)) {
    // 0.99 asks the editor for the configured size; a drag reports 1.
    setValue(0.99f);
    if (listener) listener->valueChanged(this);
    setValue(0.f);
    return kMouseEventHandled;
  }
  // A press without the left button is taken but starts no drag and reports nothing.
  if (!(buttons & kLButton)) return kMouseEventHandled;
  setValue(1.f);
  // Kept for the listener through getPressPoint; lastPoint is only updated by onMouseMoved.
  pressPoint = where;
  if (CFrame* frame = getFrame()) frame->setCursor(kCursorSizeAll);
  // Running the move handler reports value 1 at the press point at once. If the press lands
  // exactly where the previous drag ended, the first report waits until the mouse moves.
  return onMouseMoved(where, buttons);
}

CMouseEventResult ResizeControl::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (checkDefaultValue(buttons)) return kMouseEventHandled;
  // Only a real change of position is reported, so repeated events at one point do not resize
  // twice.
  if ((buttons & kLButton) && where != lastPoint) {
    lastPoint = where;
    if (listener) listener->valueChanged(this);
  }
  return kMouseEventHandled;
}

CMouseEventResult ResizeControl::onMouseUp(CPoint& where, const CButtonState& buttons) {
  // Every release reports 0, which ends a drag for the listener.
  setValue(0.f);
  if (listener) listener->valueChanged(this);
  return kMouseEventHandled;
}

// ---- CAreaOnOffButton ----

CAreaOnOffButton::CAreaOnOffButton(const CRect& size, IControlListener* listener, int tag, CBitmap* background,
                                   int style, int index)
    : COnOffButton(size, listener, tag, background, style), colourIndex(std::clamp(index, 0, 2)) {}

void CAreaOnOffButton::draw(CDrawContext* context) {
  if (getValue() > 0.5f) {
    // A line of width / 48 on the area's edge, of which the half inside shows; whole pixels.
    const double scale = context->getScaleFactor();
    // Half of width / 48, rounded to whole device pixels and at least one. For example, width 96
    // at scale 2 gives round(2) = 2 device pixels, which is 1 point.
    const CCoord inside = std::max(1.0, std::round(getWidth() / 96 * scale)) / scale;
    fillRing(context, size, inside, WVF_WavePlotColorG2[colourIndex]);
    context->setLineWidth(1);
  }
  // Nothing is drawn at 0 or 0.5, so the middle state looks the same as off.
  setDirty(false);
}

CMouseEventResult CAreaOnOffButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  // Each press is a complete edit (begin, step, report, end), and no drag follows it.
  beginEdit();
  setValue(nextOfThreeStates(getValue()));
  valueChanged();
  invalid();
  endEdit();
  return kMouseEventHandled;
}

CMouseEventResult CAreaOnOffButton::onMouseUp(CPoint& where, const CButtonState& buttons) {
  // Release and moves only repaint; the value changes on press alone.
  invalid();
  return kMouseEventHandled;
}

CMouseEventResult CAreaOnOffButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  invalid();
  return kMouseEventHandled;
}

// ---- CTriOnOffButton ----

CTriOnOffButton::CTriOnOffButton(const CRect& size, IControlListener* listener, int tag, CBitmap* background, int style)
    : COnOffButton(size, listener, tag, background, style) {}

void CTriOnOffButton::draw(CDrawContext* context) {
  if (CBitmap* bitmap = getDrawBackground()) {
    // Rounds 2 x value to a frame index: 0 gives frame 0, 0.5 gives frame 1 and 1 gives frame 2.
    // Each frame is a third of the bitmap's height.
    const int frame = std::clamp(static_cast<int>(2.f * getValue() + 0.5f), 0, 2);
    context->drawBitmap(bitmap, size, CPoint(0, frame * bitmap->getHeight() / 3), 1.f);
  }
  setDirty(false);
}

CMouseEventResult CTriOnOffButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  setValue(nextOfThreeStates(getValue()));
  setDirty(true);
  beginEdit();
  valueChanged();
  endEdit();
  // The kit sends no move or release for this press, so one click is one whole step.
  return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

// ---- SimpleMeter ----

SimpleMeter::SimpleMeter(const CRect& size)
    : CControl(size, nullptr, 0, nullptr), track(static_cast<float>(std::max<CCoord>(0, size.getWidth() - 2))) {
  // The meter has no listener. Its track of width - 2 makes the two-pixel bar end at the right
  // edge when the value is 1.
  setValue(0.f);
}

void SimpleMeter::draw(CDrawContext* context) {
  if (!context) return;
  // The clamped value is written back, so an out-of-range value set from outside is corrected at
  // the next draw.
  const float v = std::clamp(getValue(), 0.f, 1.f);
  setValue(v);
  // For example, width 102 gives track 100, and value 0.5 puts the bar from left + 50 to left +
  // 52.
  CRect bar(size.left + v * track, size.top, size.left + v * track + 2, size.bottom);
  // For views narrower than 2, track is 0 and this trims the bar to the view.
  bar.right = std::min(bar.right, size.right);
  CGraphicsPath path;
  path.addRect(snapped(bar, context));
  context->setDrawMode(kAliasing);
  context->setFillColor(BlueFaderLine);
  context->drawGraphicsPath(&path, CDrawContext::kPathFilled);
  setDirty(false);
}

CBaseObject* SimpleMeter::newCopy() const {
  SimpleMeter* copy = new SimpleMeter(size);
  copy->setValue(getValue());
  copy->track = track;
  return copy;
}

// ---- MyDragButton ----

MyDragButton::MyDragButton(const CRect& size, IControlListener* listener, int tag, CBitmap* background, CPoint offset)
    : CKickButton(size, listener, tag, background, offset) {}

CMouseEventResult MyDragButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
  CMouseEventResult result = CKickButton::onMouseDown(where, buttons);
  // A handled press runs the move check once at the press point as well.
  if (result == kMouseEventHandled) onMouseMoved(where, buttons);
  return result;
}

CMouseEventResult MyDragButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventHandled;
  CFrame* frame = getFrame();
  if (!frame) return kMouseEventHandled;
  CRect window;
  frame->getSize(window);
  CPoint inFrame(where);
  // where is local; after conversion it is compared with the frame's own size, so the test is
  // against the window's edges and not the view's.
  localToFrame(inFrame);
  if (inFrame.x < 0 || inFrame.x > window.getWidth() || inFrame.y < 0 || inFrame.y > window.getHeight()) {
    // This is called on every move while the mouse is outside, not once on leaving. The point
    // passed is still in local coordinates.
    if (listener) listener->HandleDragDrop(this, nullptr, true, where);
  } else {
    // Back inside the window, the value is reset to 0.
    setValue(0.f);
  }
  return kMouseEventHandled;
}

// ---- CMuteableHorizontalSwitch ----

CMuteableHorizontalSwitch::CMuteableHorizontalSwitch(const CRect& size, IControlListener* listener, long tag,
                                                     CBitmap* background, CPoint& offset)
    : CHorizontalSwitch(size, listener, static_cast<int32>(tag), background, offset),
      imageOffset(offset),
      imageHeight(size.getWidth()) {
  // Whole sub-images across the bitmap: a bitmap 300 wide over a view 100 wide gives 3. Without a
  // bitmap, or with a zero-width view, the count is 0.
  const int64 n = background && size.getWidth() > 0 ? static_cast<int64>(background->getWidth() / size.getWidth()) : 0;
  subImageCount = positionCount = n;
  setDefaultValue(0.f);
}

CMuteableHorizontalSwitch::CMuteableHorizontalSwitch(const CRect& size, IControlListener* listener, long tag,
                                                     long subImages, double height, long positions, CBitmap* background,
                                                     CPoint& offset)
    : CHorizontalSwitch(size, listener, static_cast<int32>(tag), background, offset),
      imageOffset(offset),
      subImageCount(subImages),
      positionCount(positions),
      imageHeight(height) {
  setDefaultValue(0.f);
}

void CMuteableHorizontalSwitch::draw(CDrawContext* context) {
  if (CBitmap* bitmap = getDrawBackground()) {
    // Rounds positionCount x value, held to 0..subImageCount - 1. With 3 positions, value
    // 0.6666666 gives 2.5, which truncates to image 2, drawn from y = 2 x imageHeight.
    const int64 image = std::clamp<int64>(static_cast<int64>(positionCount * getValue() + 0.5f), 0,
                                          std::max<int64>(subImageCount - 1, 0));
    context->drawBitmap(bitmap, size, CPoint(0, image * imageHeight), alphaValue);
  }
  setDirty(false);
}

CMouseEventResult CMuteableHorizontalSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // The buttons are recorded before the left-button check, so the listener sees the modifiers of
  // any press.
  storedButtons = buttons & kButtonsAndModifiersMask;
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  CBitmap* bitmap = getBackground();
  // A segment is a third of the bitmap's width, not of the view's. Without a bitmap this is 0, and
  // every press counts as segment 0.
  segmentWidth = bitmap ? bitmap->getWidth() / 3 : 0;
  beginEdit();
  // Rounded: a value of k x 0.3333333 belongs to segment k, so pressing it turns it off.
  const int active = static_cast<int>(getValue() * 3 + 0.5f);
  const int clicked =
      segmentWidth > 0 ? std::min(3, static_cast<int>(std::ceil((where.x - size.left) / segmentWidth))) : 0;
  // For example, at value 0.3333333 a press in the second segment gives 0.6666666, and a press in
  // the first gives 0. A clicked 0 always gives 0.
  setValue(clicked == active ? 0.f : clicked * 0.3333333f);
  if (listener) listener->valueChanged(this);
  endEdit();
  // The kit sends no move or release for this press; the two handlers below only take such events.
  return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CMuteableHorizontalSwitch::onMouseUp(CPoint& where, const CButtonState& buttons) {
  return kMouseEventHandled;
}

CMouseEventResult CMuteableHorizontalSwitch::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  return kMouseEventHandled;
}
