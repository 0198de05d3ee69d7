// The graph view's model: construction, the operations on points and the selection, and the
// rendering of the graph into its cycle.
#include "views/GUILFODisplay.h"

#include <algorithm>
#include <cmath>

#include "filter/CurveLaw.h"
#include "platform/gui/CFrame.h"

using namespace VSTGUI;

namespace {

// A graph side beyond this is a caller's fault; the view stays usable with it held there.
constexpr double kLargestGraphSide = 16384.0;

// A side below 1, or one that is not a number, becomes 1, and a side above kLargestGraphSide is
// held there: 0.5 gives 1 and 20000 gives 16384.
double sanitisedSide(double v) { return v >= 1.0 ? std::min(v, kLargestGraphSide) : 1.0; }

// 0..1, with a value that is not a number taken as 0.
double clampUnit(double v) { return v >= 0.0 ? std::min(v, 1.0) : 0.0; }

// Marks a segment with no curve handle; curveHandleAt skips any rectangle equal to it.
const CRect kNoCurveHandle(-1, -1, -1, -1);

}  // namespace

// Handle sizes scale with the width against 388 pixels, so a 388-wide graph gets a handle radius
// of 2.5 and a hit margin of 5.5.
LFODisplay::LFODisplay(const CRect& size, IControlListener* listener, int tag, double width, double height,
                       CBitmap* background, CPoint& offset, int tieEndsFlag)
    : CParamDisplay(size, listener, tag, background),
      viewWidth(sanitisedSide(width)),
      viewHeight(sanitisedSide(height)),
      tieEnds(tieEndsFlag != 0),
      keptOffset(offset) {
  textEntryAllowed = false;
  setStyle(kNoDrawStyle);
  // The reports carry values up to 100 (a new loop point).
  setMax(100.f);
  // Rounds to the nearest pixel: 387.6 gives 388.
  viewWidthPixels = (int32)(viewWidth + 0.5);
  viewHeightPixels = (int32)(viewHeight + 0.5);
  handleRadius = viewWidth * 2.5 / 388.0;
  hitMargin = viewWidth * 5.5 / 388.0;
  cycleScale = (float)(kCycleSize / viewWidth);
  selection.reserve(kMaxPoints);
  // The three sample buffers are zero-filled by the empty parentheses and freed in the destructor.
  cycle = new float[kCycleSize + kCycleSlack]();
  scopeA = new float[kCycleSize + kCycleSlack]();
  scopeB = new float[kCycleSize + kCycleSlack]();
  polyline = new CPoint[(int)viewWidth + 3]();
  points[0] = CPoint(0, 0);
  // Every slot past the first starts on the right edge, so points[lastIndex + 1], which
  // RenderShape and removePoint read, holds a valid position from the start.
  for (int i = 1; i < kMaxPoints + 2; i++) points[i] = CPoint(viewWidth, 0);
  for (double& c : curves) c = kStraightCurve;
  for (CRect& r : curveHandleRects) r = kNoCurveHandle;
  decodeSelectionRamp(colorRamp);
  for (int i = 0; i <= kMaxPoints; i++) MakeEnvHandle(i);
}

LFODisplay::~LFODisplay() {
  releaseBitmaps();
  delete[] cycle;
  delete[] scopeA;
  delete[] scopeB;
  delete[] polyline;
}

// Methods that index with lastIndex call this first, so points[lastIndex + 1] stays inside the
// array.
void LFODisplay::keepModelInRange() {
  lastIndex = std::clamp<int32>(lastIndex, 1, kMaxPoints - 1);
  gridSize = std::clamp<int32>(gridSize, 2, 32);
}

// A square of side 2r + 1 around the point: r = 2.5 at (10, 20) gives (7.5, 17.5, 13.5, 23.5).
void LFODisplay::MakeEnvHandle(int i) {
  if (i < 0 || i >= kMaxPoints) return;
  const double r = handleRadius;
  handleRects[i] = CRect(points[i].x - r, points[i].y - r, points[i].x + r + 1, points[i].y + r + 1);
}

// At least one sample is passed to the curve law, and curvePower is reset to 1 here.
void LFODisplay::CalcCurveCoef(double curve, int samples) {
  const vortrel::CurveLawCoefs k = vortrel::curveLawCoefs(curve, samples > 0 ? samples : 1);
  curveV = k.v;
  curveD = k.D;
  curveE = k.E;
  curveF = k.F;
  curveG = k.G;
  curvePower = 1.0;
}

// Walks the cycle sample by sample: e is the segment's start point and d its end. Each segment
// gets about its width times s samples from the curve law. Once e reaches lastIndex, d equals e,
// so the width is 0 and the rest of the cycle repeats the previous sample.
void LFODisplay::RenderShape() {
  keepModelInRange();
  const int last = lastIndex;
  const double W = viewWidth, H = viewHeight, s = kCycleSize / W, r = handleRadius;
  cycle[0] = (float)(1.0 - clampUnit((double)(float)points[0].y / H));
  // Pins the point after the last to the right edge, so the last segment ends at the view's edge.
  points[last + 1].x = W;
  int e = 0, d = 1;
  long p = 0;
  while (p < kCycleSize) {
    // True once a segment has been rendered past this point's start. For example, with points[0].x
    // at 0 it is false at p = 0 and true after the first n samples.
    if (points[e].x * s < (double)p) {
      if (e != last) e++;
      d = e == last ? e : e + 1;
    }
    const double g = (points[d].x - points[e].x) * s;
    // Points the editor wrote out of order or out of the view give no samples, not a wild count.
    const long n = g + 0.5 >= 2.0 && g + 0.5 < 2.0 * kCycleSize ? (long)(g + 0.5) : 0;
    // A segment 1.4 samples wide rounds to n = 1. It holds the previous sample for a single step,
    // so p still advances, and it loses its curve handle.
    if (n < 2) {
      if (p > 0) cycle[p] = cycle[p - 1];
      curveHandleRects[e] = kNoCurveHandle;
      p++;
      continue;
    }
    // The handle sits at sample h + 1, near the middle: g = 10 gives h = 5 and j = 6.
    const long h = (long)(g * 0.5 + 0.5);
    const double mid = points[e].x + (points[d].x - points[e].x) * 0.5;
    const vortrel::CurveLawCoefs k = vortrel::curveLawSegment(
        curves[e], n, points[e].y / H, (points[d].y - points[e].y) / H, [&](long j, double out) {
          out = clampUnit(out);
          // Samples that would fall at or past kCycleSize are dropped.
          if (p + j < kCycleSize) cycle[p + j] = (float)out;
          if (j == h + 1) {
            const double y = (1.0 - out) * H;
            curveHandleRects[e] = CRect(mid - r, y - r, mid + r, y + r);
          }
        });
    curveV = k.v;
    curveD = k.D;
    curveE = k.E;
    curveF = k.F;
    curveG = k.G;
    curvePower = k.E;
    p += n;
  }
}

// Shifts points i to lastIndex up by one, copying the last point into the slot after it, but
// leaves lastIndex alone; insertPoint raises it. Loop and start indices at or after i move up with
// their points.
void LFODisplay::InsertEnvPoint(int i) {
  keepModelInRange();
  if (i < 0 || i >= kMaxPoints) return;
  const int last = lastIndex;
  points[last + 1] = points[last];
  MakeEnvHandle(last + 1);
  for (int k = last - 1; k >= i; k--) {
    points[k + 1] = points[k];
    curves[k + 1] = curves[k];
    MakeEnvHandle(k + 1);
  }
  if (loopIndex >= i) loopIndex++;
  if (startIndex >= i) startIndex++;
}

void LFODisplay::RemoveEnvPoint(int i) { removePoint(i); }

// For example, with lastIndex 3, removing 1 moves points 2 to 4 down into 1 to 3, so the pinned
// edge point fills the old last slot, and lastIndex becomes 2. A loop or start index equal to i
// also drops by one.
bool LFODisplay::removePoint(int i) {
  keepModelInRange();
  // A graph keeps at least two points.
  if (i < 0 || i > kMaxPoints - 2 || i > lastIndex || lastIndex < 2) return false;
  for (int k = i; k <= lastIndex; k++) {
    points[k] = points[k + 1];
    curves[k] = curves[k + 1];
    MakeEnvHandle(k);
  }
  lastIndex--;
  if (loopIndex >= i) loopIndex--;
  if (startIndex >= i) startIndex--;
  return true;
}

// Fails when the graph is full or i is outside 0 to lastIndex. The new point takes index i and the
// old one moves to i + 1.
bool LFODisplay::insertPoint(int i, CPoint p) {
  if (lastIndex >= kMaxPoints - 1 || i < 0 || i > lastIndex) return false;
  InsertEnvPoint(i);
  points[i] = p;
  MakeEnvHandle(i);
  lastIndex++;
  return true;
}

// The bound from the previous point is applied last, so it wins: with the previous x at 50, the
// next at 40 and p.x at 60, keepBeforeNext gives 40, which is then raised to 50.
CPoint LFODisplay::ensureRange(CPoint p, int i, bool keepBeforeNext) {
  keepModelInRange();
  i = std::clamp(i, 0, (int)lastIndex);
  p.x = std::clamp(p.x, 0.0, viewWidth);
  p.y = std::clamp(p.y, 0.0, viewHeight);
  if (i == lastIndex) p.x = viewWidth;
  if (keepBeforeNext && p.x > points[i + 1].x) p.x = points[i + 1].x;
  if (i == 0)
    p.x = 0;
  else if (p.x < points[i - 1].x)
    p.x = points[i - 1].x;
  return p;
}

// The edges are inclusive, and the rectangle grows by hitMargin on each side.
bool LFODisplay::inGrownRect(CPoint p, const CRect& r) const {
  const double m = hitMargin;
  return p.x >= r.left - m && p.x <= r.right + m && p.y >= r.top - m && p.y <= r.bottom + m;
}

// The last match wins, so where handles overlap the highest index is returned; -1 means no hit.
int LFODisplay::pointAt(CPoint p) const {
  int hit = -1;
  for (int i = 0; i <= lastIndex; i++)
    if (inGrownRect(p, handleRects[i])) hit = i;
  return hit;
}

int LFODisplay::curveHandleAt(CPoint p) const {
  int hit = -1;
  // A segment too short to render has no handle, only the marker rectangle near the corner.
  for (int j = 0; j < lastIndex; j++)
    if (curveHandleRects[j] != kNoCurveHandle && inGrownRect(p, curveHandleRects[j])) hit = j;
  return hit;
}

void LFODisplay::CheckIfMouseInAnyPoint(CPoint p) {
  keepModelInRange();
  clickedTarget = pointAt(p);
  if (clickedTarget >= 0) pressPoint = p;
  CheckIfMouseOverAnyPoint(p);
}

// Point handles take priority over curve handles, which are reported as kCurveTarget plus the
// segment index. hoveredPoint keeps the last point hit after the mouse leaves it, and the view
// redraws only when the target changes.
void LFODisplay::CheckIfMouseOverAnyPoint(CPoint p) {
  keepModelInRange();
  const int32 old = hoverTarget;
  hoverTarget = pointAt(p);
  if (hoverTarget >= 0) {
    hoveredPoint = hoverTarget;
  } else {
    const int j = curveHandleAt(p);
    if (j >= 0) hoverTarget = kCurveTarget + j;
  }
  if (hoverTarget != old) {
    plotDirty = true;
    invalid();
  }
}

// A strict comparison: a gap equal to handleRadius is not close enough.
bool LFODisplay::CloseEnough(float a, float b) { return std::fabs(a - b) < handleRadius; }

bool LFODisplay::checkIfInside(CPoint p, CRect r) { return inGrownRect(p, r); }

// Returns the new selection count, or -1 when full. The index and weight are clamped, and the
// point's position fills both position fields.
int LFODisplay::AllocateSelPoint(int index, float weight) {
  if ((int)selection.size() >= kMaxPoints) return -1;
  index = std::clamp(index, 0, kMaxPoints - 1);
  weight = weight >= 0.f ? std::min(weight, 1.f) : 0.f;
  selection.push_back(MultiSelectPoint{weight, points[index], points[index], index});
  return (int)selection.size();
}

void LFODisplay::DeallocateSelPoint(std::vector<MultiSelectPoint>::iterator it) {
  if (it != selection.end()) selection.erase(it);
}

// Replaces the selection with the points 0 to upTo that lie inside r, edges included.
void LFODisplay::selectPointsIn(const CRect& r, int upTo) {
  selection.clear();
  for (int k = 0; k <= upTo; k++)
    if (points[k].x >= r.left && points[k].x <= r.right && points[k].y >= r.top && points[k].y <= r.bottom)
      AllocateSelPoint(k, 1.f);
}

void LFODisplay::cancelMultiSelection() {
  selection.clear();
  bandActive = selectionPresent = selectionMoved = false;
}

void LFODisplay::clearSelectedPoints() {
  keepModelInRange();
  // From the back, so the indices of the entries still to go stay valid; the ends stay.
  for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
    const int k = it->index;
    if (k > 0 && k <= kMaxPoints - 2 && k < lastIndex) RemoveEnvPoint(k);
  }
  cancelMultiSelection();
  valueChanged();
  RenderShape();
  plotDirty = true;
  invalid();
}

// The value is clamped to 2 to 32. An unchanged size does nothing; a new one rebuilds the
// background.
void LFODisplay::SetGridSize(int n) {
  const int g = std::clamp(n, 2, 32);
  if (g == gridSize) return;
  gridSize = g;
  backgroundValid = false;
  plotDirty = true;
  invalid();
}

bool LFODisplay::isPointHilighted() { return hoveredPoint >= 0 && hoveredPoint <= lastIndex; }

// Works only with a hovered point in range. The value 100, the maximum set in the constructor,
// goes with the report.
void LFODisplay::AssignLoopPoint(bool clear) {
  if (hoveredPoint < 0 || hoveredPoint > lastIndex) return;
  loopIndex = clear ? kNoLoopPoint : hoveredPoint;
  setValue(100.f);
  valueChanged();
}

void LFODisplay::AssignStartPoint(bool clear) {
  if (hoveredPoint < 0 || hoveredPoint > lastIndex) return;
  startIndex = clear ? -1 : hoveredPoint;
  setValue(100.f);
  valueChanged();
}

// 42·v is truncated toward zero. A remainder of 2 steps down when rateFlagA is off, then a
// remainder of 1 when rateFlagB is off. For example, v = 0.55 gives 23, then 22, then 21 with both
// flags off. A negative k has a remainder of 0, -1 or -2, so it never steps.
float LFODisplay::CalcRateTime(float v) {
  const float f = 42.f * v;
  int k = std::isfinite(f) ? (int)std::clamp(f, -1e6f, 1e6f) : 0;
  if (k % 3 == 2 && !rateFlagA) k--;
  if (k % 3 == 1 && !rateFlagB) k--;
  return (float)k;
}

void LFODisplay::reportToListener() {
  if (listener) listener->valueChanged(this);
}

void LFODisplay::setCursor(CCursorType type) {
  if (CFrame* frame = getFrame()) frame->setCursor(type);
}
