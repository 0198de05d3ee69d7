// The graph view's editing rules, driven through an offscreen frame: band and soft selection,
// multi-point drags, removal, loop point, context click, curve bends over all segments, column
// drawing, which edits count as automatable, drops, presses that move nothing, and the faults
// the view mends.
#include <cmath>

#include "tests/views/LFODisplayFixture.h"

namespace {

using namespace lfotest;

constexpr int32 kLeft = kLButton;
constexpr int32 kCommandLeft = kLButton | kControl;
constexpr int32 kShiftLeft = kLButton | kShift;

// Points at x = 0, 97, 194, 291, 388 and y = 120, 48, 192, 96, 120.
const std::vector<GraphPoint> kFivePoints = {{0, 0.5}, {0.25, 0.8}, {0.5, 0.2}, {0.75, 0.6}, {1, 0.5}};

std::vector<int> selectedIndices(const LFODisplay* v) {
  std::vector<int> out;
  for (const MultiSelectPoint& e : v->selection) out.push_back(e.index);
  return out;
}

TEST_F(GraphViewTest, BandStartsBeyondTenPixelsAndTakesTheClosingPointOnlyAtRelease) {
  setGraph(view, kFivePoints);
  down(150, 10, kLeft);
  moveTo(158, 18, kLeft);
  EXPECT_FALSE(view->bandActive);
  EXPECT_TRUE(view->selection.empty());
  moveTo(300, 230, kLeft);
  EXPECT_TRUE(view->bandActive);
  EXPECT_EQ(view->bandRect, CRect(150, 10, 300, 230));
  EXPECT_EQ(selectedIndices(view), (std::vector<int>{2, 3}));
  up(300, 230, kLeft);
  EXPECT_TRUE(view->selectionPresent);
  EXPECT_FALSE(view->bandActive);

  // A band around the closing point alone: ignored while live, selected at the release.
  down(370, 100, kLeft);
  moveTo(399, 140, kLeft);
  EXPECT_TRUE(view->selection.empty());
  up(399, 140, kLeft);
  EXPECT_EQ(selectedIndices(view), (std::vector<int>{4}));
  EXPECT_TRUE(view->selectionPresent);
}

TEST_F(GraphViewTest, SoftSelectionWeighsByDistanceAndAMultiDragFollowsTheWeights) {
  setGraph(view, kFivePoints);
  // Command held while dragging away from point 2: the mouse's distance is the reach.
  down(194, 192, kLeft);
  moveTo(194 + 194, 192, kCommandLeft);
  up(194 + 194, 192, kCommandLeft);
  ASSERT_TRUE(view->selectionPresent);
  ASSERT_EQ(view->selection.size(), 5u);
  const float expected[] = {0.f, 0.5f, 1.f, 0.5f, 0.f};
  for (const MultiSelectPoint& e : view->selection) EXPECT_FLOAT_EQ(e.weight, expected[e.index]) << e.index;

  // Pressing a selected point drags the selection; each point moves by its weight.
  listener.reports.clear();
  down(194, 192, kLeft);
  moveTo(194 + 20, 192 - 40, kLeft);
  EXPECT_NEAR(view->points[2].x, 214, 1e-3);
  EXPECT_NEAR(view->points[2].y, 152, 1e-3);
  EXPECT_NEAR(view->points[1].x, 107, 1e-3);
  EXPECT_NEAR(view->points[1].y, 28, 1e-3);
  EXPECT_NEAR(view->points[3].y, 76, 1e-3);
  EXPECT_EQ(view->points[0], CPoint(0, 120));
  EXPECT_EQ(view->points[4], CPoint(kW, 120));
  up(214, 152, kLeft);
  EXPECT_EQ(listener.reports.back().value, 2.5f);
  EXPECT_EQ(view->clickedTarget, 2);  // kept until the next press
  EXPECT_EQ(view->selection[2].pos, view->points[2]);
}

TEST_F(GraphViewTest, MultiDragKeepsTheEndsTiedAndThePointsInOrder) {
  setGraph(view, kFivePoints);
  for (int i : {0, 1, 2}) view->AllocateSelPoint(i, 1.f);
  view->selectionPresent = true;
  down(97, 48, kLeft);
  moveTo(97 + 150, 48 + 30, kLeft);
  EXPECT_EQ(view->points[0].x, 0);
  EXPECT_EQ(view->points[4].y, view->points[0].y);  // the closing point follows point 0's level
  for (int k = 1; k <= 4; k++) EXPECT_LE(view->points[k - 1].x, view->points[k].x) << k;
}

// A press that moves nothing keeps every point and curve bit for bit, wherever between pixels the
// editor placed them from the engine: a point, a curve handle, a selected point. The first move
// drags as always.
TEST_F(GraphViewTest, APressThatMovesNothingKeepsPointsAndCurvesExactly) {
  setGraph(view, {{0, 0.5}, {0.3001, 0.7003}, {0.6007, 0.2009}, {1, 0.5}}, {0.3001, 0.7707, 0.5003});
  std::vector<CPoint> points(view->points, view->points + 4);
  const std::vector<double> curves(view->curves, view->curves + 3);
  auto expectKept = [&](const char* what) {
    for (int k = 0; k < 4; k++) EXPECT_EQ(view->points[k], points[k]) << what << ", point " << k;
    for (int j = 0; j < 3; j++) EXPECT_EQ(view->curves[j], curves[j]) << what << ", curve " << j;
  };
  auto press = [&](CPoint at) {
    down(std::round(at.x), std::round(at.y), kLeft);
    up(std::round(at.x), std::round(at.y), kLeft);
  };
  press(points[1]);
  expectKept("a point");
  press(handleOf(view, 1));
  expectKept("a curve handle");
  // A band over points 1 and 2, then a press on one of them.
  drag(CPoint(100, 5), CPoint(300, 235), kLeft);
  ASSERT_EQ(selectedIndices(view), (std::vector<int>{1, 2}));
  press(points[2]);
  expectKept("a selected point");
  EXPECT_TRUE(view->selectionPresent);

  // Moved, the selection follows the pointer; straight up, the positions stay exact.
  down(std::round(points[2].x), std::round(points[2].y), kLeft);
  moveTo(std::round(points[2].x), std::round(points[2].y) - 10, kLeft);
  up(std::round(points[2].x), std::round(points[2].y) - 10, kLeft);
  for (int k : {1, 2}) {
    EXPECT_EQ(view->points[k].x, points[k].x) << k;
    EXPECT_NEAR(view->points[k].y, points[k].y - 10, 1e-3) << k;
  }
  // A plain point drag takes the point to the pointer from its first move.
  down(150, 5, kLeft);  // ends the selection
  up(150, 5, kLeft);
  points.assign(view->points, view->points + 4);
  down(std::round(points[1].x), std::round(points[1].y), kLeft);
  moveTo(std::round(points[1].x) + 5, std::round(points[1].y), kLeft);
  EXPECT_EQ(view->points[1], CPoint(std::round(points[1].x) + 5, std::round(points[1].y)));
  up(std::round(points[1].x) + 5, std::round(points[1].y), kLeft);
}

TEST_F(GraphViewTest, CommandClickAndDoubleClickRemoveInnerPointsOnly) {
  struct Case {
    const char* name;
    std::vector<GraphPoint> graph;
    CPoint click;
    int32 state;
    int lastIndexAfter;
  };
  const Case cases[] = {
      {"command-click inner point", {{0, 0.5}, {0.5, 0.2}, {1, 0.5}}, {194, 192}, kCommandLeft, 1},
      {"double-click inner point", {{0, 0.5}, {0.5, 0.2}, {1, 0.5}}, {194, 192}, kLeft | kDoubleClick, 1},
      {"command-click first point", {{0, 0.5}, {0.5, 0.2}, {1, 0.5}}, {0, 120}, kCommandLeft, 2},
      {"double-click last point", {{0, 0.5}, {0.5, 0.2}, {1, 0.5}}, {388, 120}, kLeft | kDoubleClick, 2},
      {"two points stay", {{0, 0.5}, {1, 0.2}}, {388, 192}, kCommandLeft, 1},
  };
  for (const Case& c : cases) {
    setGraph(view, c.graph, {0.1, 0.9});
    down(c.click.x, c.click.y, c.state);
    up(c.click.x, c.click.y, c.state);
    EXPECT_EQ(view->lastIndex, c.lastIndexAfter) << c.name;
    if (c.lastIndexAfter == 1 && c.graph.size() == 3) {
      EXPECT_EQ(view->curves[0], LFODisplay::kStraightCurve) << c.name;  // the merged segment
    }
  }
  // Command-click on a curve handle straightens its segment.
  setGraph(view, {{0, 0.9}, {0.5, 0.1}, {1, 0.9}}, {0.2, 0.5});
  const CPoint h = handleOf(view, 0);
  down(h.x, h.y, kCommandLeft);
  EXPECT_EQ(view->curves[0], LFODisplay::kStraightCurve);
}

TEST_F(GraphViewTest, ShiftCommandClickMakesTheLoopPointAndContextClicksReport) {
  setGraph(view, kFivePoints);
  EXPECT_EQ(frame->platformOnMouseDown(CPoint(291, 96), kLeft | kShift | kControl),
            kMouseDownEventHandledButDontNeedMovedOrUpEvents);
  EXPECT_EQ(view->loopIndex, 3);
  ASSERT_EQ(listener.reports.size(), 1u);
  EXPECT_EQ(listener.reports[0].value, 100.f);
  for (int32 state : {(int32)kRButton, (int32)(kLButton | kApple)}) {
    listener.reports.clear();
    CPoint at(50, 50);
    EXPECT_EQ(view->onMouseDown(at, state), kMouseEventNotHandled);
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].value, 0.6666f);
  }
}

TEST_F(GraphViewTest, OptionBendShapesEverySegmentAlikeAndCommandOptionStraightensAll) {
  // Segments alternate: rising, falling, rising, falling on screen.
  setGraph(view, {{0, 0.5}, {0.25, 0.9}, {0.5, 0.1}, {0.75, 0.9}, {1, 0.5}}, {0.3, 0.3, 0.3, 0.3});
  const CPoint h = handleOf(view, 1);
  drag(h, CPoint(h.x, h.y + 24), kLeft | kAlt);
  const double v = view->curves[1];
  EXPECT_NE(v, 0.3);
  EXPECT_DOUBLE_EQ(view->curves[3], v);
  EXPECT_DOUBLE_EQ(view->curves[0], 1 - v);
  EXPECT_DOUBLE_EQ(view->curves[2], 1 - v);
  setGraph(view, {{0, 0.5}, {0.25, 0.9}, {0.5, 0.1}, {0.75, 0.9}, {1, 0.5}}, {0.3, 0.3, 0.3, 0.3});
  // Command+Option taken up during a curve drag straightens every segment.
  down(h.x, h.y, kLeft);
  moveTo(h.x, h.y + 24, kLeft | kAlt | kControl);
  for (int k = 0; k < 4; k++) EXPECT_EQ(view->curves[k], LFODisplay::kStraightCurve) << k;
}

TEST_F(GraphViewTest, CurveBendIsClampedInsideTheOpenRange) {
  struct Case {
    double atPress, dy;
    bool invert;
    double stored;
  };
  // Segment 0 falls on screen (from y 24 to 216): dragging up raises the curve value.
  const Case cases[] = {{0.25, -60, false, 0.499999999998},
                        {0.25, 60, true, 0.499999999998},
                        {0.9, -200, false, 0.999999999998},
                        {0.1, 200, false, 1e-13}};
  for (const Case& c : cases) {
    setGraph(view, {{0, 0.9}, {0.5, 0.1}, {1, 0.9}}, {c.atPress, 0.5});
    view->invertCurveDrag = c.invert;
    const CPoint h = handleOf(view, 0);
    drag(h, CPoint(h.x, h.y + c.dy), kLeft);
    EXPECT_EQ(view->curves[0], c.stored) << c.atPress << " " << c.dy;
  }
}

TEST_F(GraphViewTest, ColumnDrawingReplacesOneGridColumn) {
  struct Case {
    const char* name;
    int32 state;
    std::vector<CPoint> points;
  };
  // Grid 8 on 388 pixels: column 2 starts at 97 (2 x 48.5) and is 48 pixels wide.
  const Case cases[] = {
      {"step", kShiftLeft, {{0, 120}, {97, 120}, {97, 65}, {145, 65}, {145, 120}, {kW, 120}}},
      {"snapped step", kShiftLeft | kAlt, {{0, 120}, {97, 120}, {97, 60}, {145, 60}, {145, 120}, {kW, 120}}},
      {"rising ramp", kShiftLeft | kControl, {{0, 120}, {97, 120}, {97, 90}, {145.5, 60}, {kW, 120}}},
      {"falling ramp", kShiftLeft | kControl | kAlt, {{0, 120}, {97, 120}, {97, 60}, {145.5, 90}, {kW, 120}}},
  };
  for (const Case& c : cases) {
    setGraph(view, {{0, 0.5}, {1, 0.5}});
    down(100, 65, c.state);
    up(100, 65, c.state);
    ASSERT_EQ(view->lastIndex + 1, (int)c.points.size()) << c.name;
    for (size_t i = 0; i < c.points.size(); i++) {
      EXPECT_NEAR(view->points[i].x, c.points[i].x, 1e-3) << c.name << " point " << i;
      EXPECT_NEAR(view->points[i].y, c.points[i].y, 1e-3) << c.name << " point " << i;
    }
  }
  // The first column moves the first point and keeps the old closing level up to the end.
  setGraph(view, {{0, 0.5}, {1, 0.5}});
  down(10, 200, kShiftLeft);
  EXPECT_EQ(view->points[0], CPoint(0, 200));
  EXPECT_EQ(view->points[view->lastIndex].y, 200);  // tied ends
  EXPECT_EQ(view->points[view->lastIndex - 1], CPoint(kW, 120));
}

TEST_F(GraphViewTest, AutomatableEditsAreTheFirstEightPointsTheEndsAndSevenCurves) {
  std::vector<GraphPoint> graph;
  for (int i = 0; i <= 10; i++) graph.push_back({i / 10.0, i % 2 ? 0.8 : 0.2});
  struct Case {
    const char* name;
    int target;  // point index, or 65 + segment
    bool automatable;
  };
  const Case cases[] = {{"point 1", 1, true},       {"point 7", 7, true},     {"point 8", 8, false},
                        {"first point", 0, true},   {"last point", 10, true}, {"curve 6", 65 + 6, true},
                        {"curve 7", 65 + 7, false}, {"curve 0", 65, true}};
  for (const Case& c : cases) {
    setGraph(view, graph, std::vector<double>(10, 0.3));
    const CPoint at =
        c.target >= 65 ? view->curveHandleRects[c.target - 65].getCenter() : view->points[c.target] + CPoint(0.5, 0.5);
    listener.reports.clear();
    drag(at, at + CPoint(0, 5), kLeft);
    ASSERT_GE(listener.reports.size(), 3u) << c.name;
    const Report& moved = listener.reports[listener.reports.size() - 3];
    EXPECT_EQ(moved.clickedTarget, c.target) << c.name;
    EXPECT_EQ(moved.automatableEdit, c.automatable) << c.name;
    // The release reports once more with the end flag while an automatable edit ends.
    const Report& ended = listener.reports[listener.reports.size() - 2];
    EXPECT_EQ(ended.automatableEditEnded, c.automatable) << c.name;
    EXPECT_EQ(listener.reports.back().value, 0.f);
  }
}

struct OneItemPackage : IDataPackage {
  Type type;
  explicit OneItemPackage(Type t) : type(t) {}
  uint32 getCount() const override { return 1; }
  uint32 getDataSize(uint32) const override { return 4; }
  Type getDataType(uint32) const override { return type; }
  uint32 getData(uint32, const void*& buffer, Type& t) const override {
    buffer = "abc";
    t = type;
    return 4;
  }
};

TEST_F(GraphViewTest, DropsOfKnownTypesGoToTheListener) {
  for (auto type : {IDataPackage::kFilePath, IDataPackage::kText, IDataPackage::kBinary}) {
    OneItemPackage p(type);
    EXPECT_TRUE(view->onDrop(&p, CPoint(10, 10)));
  }
  OneItemPackage bad(IDataPackage::kError);
  EXPECT_FALSE(view->onDrop(&bad, CPoint(10, 10)));
  EXPECT_EQ(listener.drops, 3);
  view->onDragLeave(&bad, CPoint(10, 10));
  EXPECT_EQ(frame->getCursor(), kCursorNotAllowed);
}

TEST_F(GraphViewTest, DoubleClickInTheMarginPlacesThePointOnTheGraphEdge) {
  setGraph(view, {{0, 0.5}, {1, 0.5}});
  down(396, 243, kLeft | kDoubleClick);
  ASSERT_EQ(view->lastIndex, 2);
  EXPECT_EQ(view->points[1], CPoint(kW, kH));
  EXPECT_EQ(view->points[2].x, kW);
}

// Faults the view mends.
TEST_F(GraphViewTest, DoubleClickOnAFullGraphStartsNoBandFromAnOlderPress) {
  std::vector<GraphPoint> full;
  for (int i = 0; i < 64; i++) full.push_back({i / 63.0, 0.95});
  setGraph(view, full);
  down(20, 230, kLeft);  // an earlier press far away
  up(20, 230, kLeft);
  listener.reports.clear();
  down(300, 200, kLeft | kDoubleClick);
  EXPECT_EQ(view->lastIndex, 63);  // no room: nothing inserted
  EXPECT_FALSE(listener.reports.empty());
  moveTo(304, 203, kLeft);
  EXPECT_FALSE(view->bandActive);
  moveTo(330, 225, kLeft);  // a real drag from the double-click bands from there
  EXPECT_TRUE(view->bandActive);
  EXPECT_EQ(view->bandRect, CRect(300, 200, 330, 225));
}

TEST_F(GraphViewTest, SegmentsTooShortToRenderHaveNoHandleToGrab) {
  // Segment 1 has zero width; its handle rectangle is only the "none" marker near (0, 0).
  setGraph(view, {{0, 0.9}, {0.5, 0.9}, {0.5, 0.1}, {1, 0.9}});
  ASSERT_EQ(view->curveHandleRects[1], CRect(-1, -1, -1, -1));
  down(2, 2, kLeft);
  EXPECT_EQ(view->clickedTarget, -1);
  moveTo(2, 60, kLeft);
  EXPECT_EQ(view->curves[1], LFODisplay::kStraightCurve);
}

TEST_F(GraphViewTest, LeavingTheViewDropsTheHover) {
  setGraph(view, kFivePoints);
  moveTo(97, 48, 0);
  EXPECT_EQ(view->hoverTarget, 1);
  EXPECT_EQ(view->hoveredPoint, 1);
  frame->platformOnMouseExited(CPoint(-5, -5), 0);
  EXPECT_EQ(view->hoverTarget, -1);
  EXPECT_EQ(view->hoveredPoint, 1);
}

}  // namespace
