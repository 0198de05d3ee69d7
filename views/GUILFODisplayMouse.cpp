// The graph view's mouse editing: points, curve handles, band and soft selection, multi-point
// drags, column drawing, and what each gesture reports to the listener.
#include <algorithm>
#include <cmath>

#include "platform/gui/CFrame.h"
#include "views/GUILFODisplay.h"

using namespace VSTGUI;

namespace {

constexpr int32 kWithoutDoubleClick = 0x3fe;
constexpr int32 kButtonsOnly = 0x30e;
constexpr int32 kModifiersOnly = 0xf0;

// Exact button states that tell the gestures apart.
constexpr int32 kLeft = kLButton, kShiftKey = kShift, kCommand = kCommandKey, kOption = kOptionKey;
constexpr int32 kShiftLeft = kShiftKey | kLeft;                                    // 18: step column
constexpr int32 kCommandLeft = kCommand | kLeft;                                   // 34: remove
constexpr int32 kShiftCommandLeft = kShiftKey | kCommand | kLeft;                  // 50: loop point, rising ramp
constexpr int32 kOptionLeft = kOption | kLeft;                                     // 66: snap
constexpr int32 kShiftOptionLeft = kShiftKey | kOption | kLeft;                    // 82: snapped step, mirror x
constexpr int32 kCommandOptionLeft = kCommand | kOption | kLeft;                   // 98: straighten all
constexpr int32 kShiftCommandOptionLeft = kShiftKey | kCommand | kOption | kLeft;  // 114: falling ramp
constexpr int32 kControlLeft = (int32)kControlKey | kLeft;                         // 130: context menu

// Control values of the reports.
constexpr float kContextMenuValue = 0.6666f;
constexpr float kLoopPointValue = 100.f;
constexpr float kSelectionMovedValue = 2.5f;

// A plain drag on empty space becomes a band once it leaves this square around the press.
constexpr double kBandStartDistance = 10.0;

bool isColumnGesture(int32 state) {
  return state == kShiftLeft || state == kShiftOptionLeft || state == kShiftCommandLeft ||
         state == kShiftCommandOptionLeft;
}

}  // namespace

CMouseEventResult LFODisplay::onMouseDown(CPoint& where, const CButtonState& buttons) {
  CPoint p(where.x - size.left, where.y - size.top);
  const CMouseEventResult r = press(p, buttons);
  where = CPoint(p.x + size.left, p.y + size.top);
  return r;
}

CMouseEventResult LFODisplay::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  CPoint p(where.x - size.left, where.y - size.top);
  const CMouseEventResult r = move(p, buttons);
  where = CPoint(p.x + size.left, p.y + size.top);
  return r;
}

CMouseEventResult LFODisplay::onMouseUp(CPoint& where, const CButtonState& buttons) {
  CPoint p(where.x - size.left, where.y - size.top);
  const CMouseEventResult r = release(p, buttons);
  where = CPoint(p.x + size.left, p.y + size.top);
  return r;
}

CMouseEventResult LFODisplay::onMouseEntered(CPoint&, const CButtonState&) { return kMouseEventHandled; }

CMouseEventResult LFODisplay::onMouseExited(CPoint&, const CButtonState&) {
  if (hoverTarget >= 0) {
    hoverTarget = -1;
    plotDirty = true;
    setDirty(true);
  }
  return kMouseEventHandled;
}

bool LFODisplay::onWheel(const CPoint&, const float&, const CButtonState&) { return false; }

bool LFODisplay::onDrop(IDataPackage* drag, const CPoint& where) {
  if (!drag || drag->getCount() == 0) return false;
  const void* data = nullptr;
  IDataPackage::Type type = IDataPackage::kError;
  drag->getData(0, data, type);
  if (type != IDataPackage::kFilePath && type != IDataPackage::kText && type != IDataPackage::kBinary) return false;
  if (listener) listener->HandleDragDrop(this, drag, false, where);
  return true;
}

void LFODisplay::onDragEnter(IDataPackage*, const CPoint&) {}

void LFODisplay::onDragLeave(IDataPackage*, const CPoint&) {
  setCursor(kCursorNotAllowed);
  setDirty(true);
}

void LFODisplay::onDragMove(IDataPackage*, const CPoint&) {}

CMouseEventResult LFODisplay::press(CPoint& where, int32 state) {
  if (!(state & (kLButton | kRButton))) return kMouseEventNotHandled;
  keepModelInRange();
  automatableEdit = everyCurveEdited = false;
  pressButtons = state & kWithoutDoubleClick;
  if (pressButtons == kControlLeft || (state & kButtonsOnly) == kRButton) {
    setValue(kContextMenuValue);
    valueChanged();
    return kMouseEventNotHandled;
  }
  valueAtPress = getValue();
  CheckIfMouseInAnyPoint(where);
  pressWhere = where;
  heldInPlace = clickedTarget >= 0;
  if (clickedTarget >= 0 && pressButtons == kShiftCommandLeft) {
    loopIndex = clickedTarget;
    plotDirty = true;
    setValue(kLoopPointValue);
    valueChanged();
    invalid();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  // One gesture from here to the release: the listener sends the host each parameter the
  // drag moves inside it.
  beginEdit();
  if (clickedTarget < 0) {
    bandActive = false;
    selectionPresent = false;
    if (state == kShiftLeft || state == kShiftOptionLeft || state == kCommandOptionLeft ||
        state == kShiftCommandOptionLeft)
      return move(where, state);
    if (state & kDoubleClick) {
      if ((state & kLButton) && lastIndex < kMaxPoints - 1) {
        // The new point goes before the first point at or right of the click; the drag that
        // follows holds it inside the graph.
        int i = lastIndex;
        for (int k = 0; k < lastIndex; k++)
          if (points[k].x >= where.x) {
            i = k;
            break;
          }
        insertPoint(i, where);
        plotDirty = true;
        CheckIfMouseInAnyPoint(where);
      }
      // With nothing held, a drag from here bands from this press, never from an older one.
      if (clickedTarget < 0) {
        bandOrigin = where;
        selectionMoved = false;
      }
      reportToListener();
      return move(where, state);
    }
    const int j = curveHandleAt(where);
    if (j >= 0) {
      clickedTarget = kCurveTarget + j;
      curveDragY = (int32)where.y;
      curveAtPress = (float)curves[j];
      heldInPlace = true;
    }
  }
  const int c = clickedTarget;
  if (c >= 0 && (state == kCommandLeft || (state & kDoubleClick))) {
    if (c > 0 && c < lastIndex && lastIndex >= 2) {
      removePoint(c);
      curves[c - 1] = kStraightCurve;
      clickedTarget = -1;
      plotDirty = true;
    }
    if (state == kCommandLeft && c >= kCurveTarget) {
      curves[c - kCurveTarget] = kStraightCurve;
      plotDirty = true;
    }
    return release(where, state);
  }
  if (c == -1) {
    bandOrigin = where;
    selectionMoved = false;
    return move(where, state);
  }
  if (selectionPresent)
    selectionPresent =
        std::any_of(selection.begin(), selection.end(), [c](const MultiSelectPoint& e) { return e.index == c; });
  // The selection moves from where its points are now, also when they were set from outside
  // since it was made.
  if (selectionPresent)
    for (MultiSelectPoint& e : selection) e.pos = points[std::clamp<int32>(e.index, 0, lastIndex)];
  return move(where, state);
}

CMouseEventResult LFODisplay::move(CPoint& where, int32 state) {
  keepModelInRange();
  if (!(state & kLButton)) {
    CheckIfMouseOverAnyPoint(where);
    if ((state & kModifiersOnly) == kShift) {
      shiftHover = true;
      setCursor(kCursorHand);
    } else if (shiftHover) {
      shiftHover = false;
      setCursor(kCursorDefault);
    }
    return kMouseEventHandled;
  }
  automatableEdit = everyCurveEdited = false;
  if (where != pressWhere) heldInPlace = false;
  const int32 masked = state & kWithoutDoubleClick;
  const int c = clickedTarget;
  if (state != kShiftCommandLeft && state != kShiftCommandOptionLeft && (masked & kCommandKey) && c >= 0 &&
      c < lastIndex) {
    softSelect(where, c);
  } else {
    if (clickedTarget < 0 && !bandActive && masked == kLeft &&
        (std::fabs(where.x - bandOrigin.x) > kBandStartDistance ||
         std::fabs(where.y - bandOrigin.y) > kBandStartDistance))
      bandActive = true;
    if (bandActive) {
      bandRect = CRect(bandOrigin.x, bandOrigin.y, where.x, where.y).normalize();
      // The live band leaves the closing point out; the release takes it in.
      selectPointsIn(bandRect, lastIndex - 1);
    }
    if (selectionPresent) dragSelection(where, masked);
  }
  setValue(valueAtPress == 0.f ? 1.f : 0.f);
  if (!selectionPresent) {
    dragTarget(where, state);
    if (isColumnGesture(state)) drawColumn(where, state);
    CheckIfMouseOverAnyPoint(where);
  }
  reportToListener();
  if (plotDirty || bandActive) invalid();
  return kMouseEventHandled;
}

CMouseEventResult LFODisplay::release(CPoint& where, int32 state) {
  keepModelInRange();
  if (automatableEdit) {
    automatableEditEnded = true;
    valueChanged();
    automatableEdit = automatableEditEnded = false;
  }
  if (selectionPresent && clickedTarget >= 0 && selectionMoved) {
    setValue(kSelectionMovedValue);
    valueChanged();
    selectionMoved = false;
    for (MultiSelectPoint& e : selection) e.pos = points[std::clamp<int32>(e.index, 0, lastIndex)];
    invalid();
    endEdit();
    return kMouseEventHandled;
  }
  if (bandActive) {
    selectPointsIn(bandRect, lastIndex);
    selectionPresent = !selection.empty();
  }
  bandActive = false;
  selectionMoved = false;
  clickedTarget = -1;
  pressButtons = 0;
  setValue(0.f);
  reportToListener();
  endEdit();
  plotDirty = true;
  invalid();
  return move(where, 0);
}

void LFODisplay::softSelect(CPoint where, int c) {
  const double W = viewWidth, x = points[c].x;
  const double d = (float)(std::fabs(x - where.x) / W) * W;
  bandRect = CRect(x - d, 0, x + d, viewHeight).normalize();
  selection.clear();
  for (int k = 0; k <= lastIndex; k++) {
    const CPoint& p = points[k];
    if (p.x < bandRect.left || p.x > bandRect.right || p.y < bandRect.top || p.y > bandRect.bottom) continue;
    // The held point weighs 1, points at the mouse's distance 0.
    const float q = (float)(std::fabs(p.x - x) / d);
    AllocateSelPoint(k, 1.f - (q >= 0.f ? std::min(q, 1.f) : 0.f));
  }
  selectionPresent = !selection.empty();
  plotDirty = true;
}

void LFODisplay::dragSelection(CPoint& where, int32 masked) {
  const double W = viewWidth, H = viewHeight;
  const int last = lastIndex;
  where.y = std::clamp(where.y, 0.0, H);
  if (clickedTarget >= 0) {
    const float dx = (float)((float)(where.x - pressPoint.x) / W);
    const float dy = (float)((float)(where.y - pressPoint.y) / H);
    bool firstMoved = false;
    for (int k = 0; k <= last; k++) {
      for (const MultiSelectPoint& e : selection) {
        if (e.index != k) continue;
        // Shift+Option mirrors the right half's x; Shift mirrors the lower half's y.
        const float ex = masked == kShiftOptionLeft && e.pos.x > W / 2 ? -dx : dx;
        const float ey = masked == kShiftLeft && e.pos.y > H / 2 ? -dy : dy;
        const float wx = ex * e.weight, wy = ey * e.weight;
        // A coordinate the drag does not move keeps its exact place: to the unit and back would
        // move it by a rounding step.
        double x = wx == 0.f ? e.pos.x : std::clamp((wx + (float)e.pos.x / W) * W, 0.0, W);
        double y = wy == 0.f ? e.pos.y : std::clamp((wy + (float)e.pos.y / H) * H, 0.0, H);
        if (k == last)
          x = W;
        else if (k == 0)
          x = 0;
        else if (x < points[k - 1].x)
          x = points[k - 1].x;
        // The ends stay tied.
        if (k == last) {
          if (firstMoved) {
            y = points[0].y;
          } else {
            points[0].y = y;
            MakeEnvHandle(0);
          }
        }
        points[k] = CPoint(x, y);
        MakeEnvHandle(k);
        if (k == 0) firstMoved = true;
      }
    }
    if (firstMoved) {
      points[last].y = points[0].y;
      MakeEnvHandle(last);
    }
    selectionMoved = true;
    plotDirty = true;
  }
  if (plotDirty) {
    points[last + 1].x = W;
    for (int k = last; k >= 1; k--)
      if (points[k].x > points[k + 1].x) {
        points[k].x = points[k + 1].x;
        MakeEnvHandle(k);
      }
  }
}

double LFODisplay::snapCoordinate(double v, double length) const {
  const float g = (float)gridSize;
  const float f = std::clamp((float)(v / length), -1e6f, 1e6f);
  const int cells = (int)(f * g + 0.5f);
  return (double)((float)cells / g) * length;
}

void LFODisplay::dragTarget(CPoint& where, int32 state) {
  const double W = viewWidth, H = viewHeight;
  const int c = clickedTarget, last = lastIndex;
  // Until the pointer leaves the press, a plain press on a point or a curve handle leaves it as
  // it is (to the pointer's pixel and back would move it); the redraw shows what it holds.
  const bool inPlace = heldInPlace && (state & kWithoutDoubleClick) == kLeft;
  if (inPlace) plotDirty = true;
  if (c > 0 && c < last) {
    automatableEdit = c <= 7;
    if (inPlace) return;
    where.y = std::clamp(where.y, 0.0, H);
    if (state == kOptionLeft) {
      where.x = (float)snapCoordinate(where.x, W);
      where.y = std::floor(snapCoordinate(where.y, H) + 0.5);
    }
    // Equal x values are allowed: a vertical jump.
    where.x = std::clamp(where.x, 0.0, W);
    if (where.x > points[c + 1].x) where.x = points[c + 1].x;
    if (where.x < points[c - 1].x) where.x = points[c - 1].x;
    points[c] = where;
    MakeEnvHandle(c);
    plotDirty = true;
  } else if (c == 0 || c == last) {
    automatableEdit = true;
    if (inPlace) return;
    where.y = std::clamp(where.y, 0.0, H);
    if (state == kOptionLeft) where.y = std::floor(snapCoordinate(where.y, H) + 0.5);
    // An end point moves only up and down.
    if (tieEnds) {
      points[0].y = points[last].y = where.y;
      MakeEnvHandle(0);
      MakeEnvHandle(last);
    } else {
      points[c].y = where.y;
      MakeEnvHandle(c);
    }
    plotDirty = true;
  } else if (c >= kCurveTarget && c - kCurveTarget < last) {
    const int j = c - kCurveTarget;
    automatableEdit = j <= 6;
    if (inPlace) return;
    float bend = (float)((where.y - curveDragY) / H);
    // Dragging toward the segment's bulge bends it the same way whichever way it runs.
    if (points[j + 1].y < points[j].y) bend = -bend;
    if (invertCurveDrag) bend = -bend;
    const float v = curveAtPress - bend;
    const double curve = v <= 0.f ? 1e-13 : v >= 1.f ? 0.999999999998 : v == 0.5f ? 0.499999999998 : (double)v;
    everyCurveEdited = state == kOptionLeft || state == kCommandOptionLeft;
    if (state == kOptionLeft) {
      // Every segment bends alike relative to its own direction.
      for (int k = 0; k < last; k++) {
        double value = curve;
        if (points[k].y + points[k + 1].y > H) value = 1.0 - value;
        if (points[k].y > points[k + 1].y) value = 1.0 - value;
        curves[k] = value;
      }
    } else if (state == kCommandOptionLeft) {
      for (int k = 0; k < last; k++) curves[k] = kStraightCurve;
    } else {
      curves[j] = curve;
    }
    plotDirty = true;
  }
}

double LFODisplay::levelAt(double x) const {
  const long i = std::clamp<long>((long)(cycleScale * (float)x), 0, kCycleSize + kCycleSlack - 1);
  return (1.0 - cycle[i]) * viewHeight;
}

// Replaces the grid column under the mouse by a flat step (Shift, Shift+Option) or a ramp
// (Shift+Command rising, Shift+Command+Option falling). The levels at the column's edges come
// from the last rendering, so the rest of the shape keeps its form.
void LFODisplay::drawColumn(CPoint& where, int32 state) {
  const double W = viewWidth, H = viewHeight, r = handleRadius;
  const int g = gridSize;
  const float half = (float)(r / 2);
  clickedTarget = hoverTarget = -1;
  if (state != kShiftLeft) where.y = std::floor(snapCoordinate(where.y, H) + 0.5);
  where.y = std::clamp(where.y, 0.0, H);
  where.x = std::clamp(where.x, 0.0, W);
  const double y = where.y;
  const float col = std::floor(std::min((float)(g - 1), std::max(0.f, (float)(where.x / W) * g)));
  const float colX = col / g * (float)W;
  const float colRight = std::min(colX + std::floor((float)W / g), (float)W);

  int k = lastIndex;
  for (int i = 0; i < lastIndex; i++)
    if (points[i].x >= colX - half) {
      k = i;
      break;
    }
  int a;
  if (k == 0) {
    points[0].y = y;
    MakeEnvHandle(0);
    // The old closing level stays up to the right edge; the copy becomes the new end point.
    if (std::fabs((float)(points[lastIndex].x - points[lastIndex - 1].x)) >= (float)r)
      insertPoint(lastIndex, points[lastIndex]);
    if (tieEnds) {
      points[lastIndex].y = y;
      MakeEnvHandle(lastIndex);
    }
    a = 0;
  } else {
    if (std::fabs(points[k].x - colX) >= r) insertPoint(k, CPoint(colX, levelAt(colX)));
    a = k + 1;
  }
  while (a < lastIndex && std::fabs(points[a].x - colX) < r && removePoint(a)) {}
  plotDirty = true;
  // A full graph takes no column.
  if (!insertPoint(a, CPoint(colX, y))) return;
  if (a > 0 && colX < points[a - 1].x) {
    points[a].x = points[a - 1].x + 0.0001;
    MakeEnvHandle(a);
  }
  const bool ramp = state == kShiftCommandLeft || state == kShiftCommandOptionLeft;
  int b = a;
  if (ramp) {
    const double step = H / g;
    double end = y;
    if (state == kShiftCommandLeft)
      points[a].y = std::min(y + step, H);
    else
      end = std::min(y + step, H);
    MakeEnvHandle(a);
    if (lastIndex <= kMaxPoints - 3 && insertPoint(a + 1, CPoint((float)(colX + (float)W / g), end))) b = a + 1;
  }
  int i = std::min(b + 1, kMaxPoints - 1);
  // The old points inside the column go, and of those at its right edge only the last stays.
  while (i < lastIndex && points[i].x < colRight - half && removePoint(i)) {}
  while (i < lastIndex && std::fabs(points[i].x - colRight) < r && std::fabs(points[i + 1].x - colRight) < r &&
         removePoint(i)) {}
  if (!ramp) {
    if (insertPoint(i, CPoint(colRight, y))) i = std::min(i + 1, kMaxPoints - 1);
    if (i <= lastIndex && !(std::fabs(points[i].x - colRight) < r)) insertPoint(i, CPoint(colRight, levelAt(colRight)));
  }
}
