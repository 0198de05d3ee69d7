// The graph view in a real X window (private Xvfb), edited with synthetic input from the XTest
// extension as a user edits it: drags, snapping, band selection, double-click and Ctrl-click,
// the closing point, a curve bend, the wheel and the cursor, with the window's pixels read back.
#include <memory>

#include "tests/views/LFODisplayFixture.h"
// Xlib's macros clash with names above, so it comes last.
#include "tests/gui/XTestInput.h"

namespace {

using namespace lfotest;

// Points at x = 0, 97, 194, 291, 388 and y = 120, 48, 192, 96, 120.
const std::vector<GraphPoint> kFivePoints = {{0, 0.5}, {0.25, 0.8}, {0.5, 0.2}, {0.75, 0.6}, {1, 0.5}};

class GraphWindowTest : public HostWindowTest<> {
 protected:
  void SetUp() override {
    openHostWindow((unsigned)kViewW, (unsigned)kViewH, 0);
    if (IsSkipped() || HasFatalFailure()) return;
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor))
      GTEST_FAIL() << "the X server has no XTest extension";
    input = std::make_unique<XTestInput>(display);
    frame = new CFrame(CRect(0, 0, kViewW, kViewH));
    CPoint offset;
    view = new LFODisplay(CRect(0, 0, kViewW, kViewH), &listener, 88, kW, kH, nullptr, offset, 1);
    frame->addView(view);
    ASSERT_TRUE(frame->open(reinterpret_cast<void*>(hostWindow)));
    window = frame->getSystemWindowId();
    setGraph(view, kFivePoints);
    pump();
  }
  void TearDown() override {
    if (frame) frame->forget();
    input.reset();
    HostWindowTest<>::TearDown();
  }

  // Runs the frame's idle until it has handled what was sent and repainted.
  void pump() {
    XSync(display, False);
    XTestInput::settle(frame);
  }
  // The pointer goes to a point of the view (the host window lies at the root's origin).
  void pointer(double x, double y) {
    int rx, ry;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), (int)x, (int)y, &rx, &ry, &child);
    XTestFakeMotionEvent(display, -1, rx, ry, CurrentTime);
    pump();
  }
  void button(unsigned b, bool press) {
    XTestFakeButtonEvent(display, b, press, CurrentTime);
    pump();
  }
  void key(KeySym sym, bool press) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), press, CurrentTime);
    pump();
  }
  // A drag in a few steps, as a hand moves.
  void drag(CPoint from, CPoint to) {
    pointer(from.x, from.y);
    button(1, true);
    for (int s = 1; s <= 4; s++) pointer(from.x + (to.x - from.x) * s / 4, from.y + (to.y - from.y) * s / 4);
    button(1, false);
  }
  // A click of its own, no double-click with the press before.
  void click(CPoint at) {
    XTestInput::pause();
    pointer(at.x, at.y);
    button(1, true);
    button(1, false);
  }
  // Two presses close enough in time for the kit's double-click.
  void doubleClick(CPoint at) {
    click(at);
    button(1, true);
    button(1, false);
  }
  CColor windowPixel(int x, int y) {
    const unsigned long p = pixel(window, x, y);
    return CColor((p >> 16) & 255, (p >> 8) & 255, p & 255, 255);
  }

  std::unique_ptr<XTestInput> input;  // times the presses
  RecordingListener listener;
  CFrame* frame = nullptr;
  LFODisplay* view = nullptr;
  Window window = 0;
};

bool near(const CColor& a, const CColor& b, int tolerance) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

TEST_F(GraphWindowTest, DraggingAnInnerPointMovesItAndReports) {
  drag(CPoint(194, 192), CPoint(230, 150));
  EXPECT_EQ(view->points[2], CPoint(230, 150));
  ASSERT_GE(listener.reports.size(), 3u);
  // The moves report the point as automatable, the release ends the edit, and a last report
  // with value 0 closes the press.
  EXPECT_TRUE(listener.reports[1].automatableEdit);
  EXPECT_EQ(listener.reports[1].clickedTarget, 2);
  const Report& ended = listener.reports[listener.reports.size() - 2];
  EXPECT_TRUE(ended.automatableEditEnded);
  EXPECT_EQ(listener.reports.back().value, 0.f);
  // The editor renders after an edit; the window then shows the point where it was dropped,
  // white while the mouse is over it.
  view->RenderShape();
  view->plotDirty = true;
  view->invalid();
  pump();
  EXPECT_EQ(view->hoverTarget, 2);
  EXPECT_TRUE(near(windowPixel(230, 150), kWhiteCColor, 8));
}

TEST_F(GraphWindowTest, AltDragSnapsThePointToTheGrid) {
  key(XK_Alt_L, true);
  drag(CPoint(194, 192), CPoint(150, 100));
  key(XK_Alt_L, false);
  // Grid 8: x to 3/8 of 388, y to 3/8 of 240.
  EXPECT_EQ(view->points[2], CPoint(145.5, 90));
}

TEST_F(GraphWindowTest, BandSelectsThePointsItEncloses) {
  pointer(150, 10);
  button(1, true);
  pointer(220, 120);
  pointer(300, 230);
  EXPECT_TRUE(view->bandActive);
  // The band shows live: a yellow frame over the graph.
  EXPECT_TRUE(near(windowPixel(150, 100), kYellowCColor, 40));
  button(1, false);
  ASSERT_TRUE(view->selectionPresent);
  ASSERT_EQ(view->selection.size(), 2u);
  EXPECT_EQ(view->selection[0].index, 2);
  EXPECT_EQ(view->selection[1].index, 3);
  // Selected points show in the ramp's colour for their weight (1: red).
  EXPECT_TRUE(near(windowPixel(291, 96), view->colorRamp[585], 8));
}

TEST_F(GraphWindowTest, DoubleClickInsertsAndCtrlClickRemovesDownToTwoPoints) {
  doubleClick(CPoint(150, 200));
  ASSERT_EQ(view->lastIndex, 5);
  EXPECT_EQ(view->points[2], CPoint(150, 200));
  key(XK_Control_L, true);
  for (int k : {2, 1, 1, 1}) click(CPoint(view->points[k].x, view->points[k].y));
  EXPECT_EQ(view->lastIndex, 1);
  // Two points left: a Ctrl-click on either changes nothing.
  click(CPoint(view->points[1].x, view->points[1].y));
  key(XK_Control_L, false);
  EXPECT_EQ(view->lastIndex, 1);
}

TEST_F(GraphWindowTest, TheClosingPointNeverMovesSideways) {
  drag(CPoint(388, 120), CPoint(300, 60));
  EXPECT_EQ(view->points[4], CPoint(kW, 60));
  EXPECT_EQ(view->points[0], CPoint(0, 60));  // tied ends
}

TEST_F(GraphWindowTest, CurveDragReachingOneHalfStoresJustBelowIt) {
  // Segment 1 falls on screen (y 48 to 192); dragging its handle up by a quarter of the
  // height from 0.25 reaches 0.5 exactly.
  setGraph(view, kFivePoints, {0.5, 0.25, 0.5, 0.5});
  const CPoint at = handleOf(view, 1);
  drag(at, CPoint(at.x, at.y - 60));
  EXPECT_EQ(view->curves[1], 0.499999999998);
}

TEST_F(GraphWindowTest, TheWheelChangesNothing) {
  pointer(194, 192);
  const size_t reports = listener.reports.size();
  for (unsigned b : {4u, 5u}) {
    button(b, true);
    button(b, false);
  }
  EXPECT_EQ(listener.reports.size(), reports);
  EXPECT_EQ(view->points[2], CPoint(194, 192));
  EXPECT_EQ(view->curves[1], LFODisplay::kStraightCurve);
}

TEST_F(GraphWindowTest, CursorFollowsWhatThePressHolds) {
  struct Case {
    const char* name;
    CPoint at;
    CCursorType cursor;
  };
  const Case cases[] = {
      {"inner point", {194, 192}, kCursorSizeAll},
      {"closing point", {388, 120}, kCursorVSize},
      {"curve handle", handleOf(view, 2), kCursorVSize},
      {"empty space", {150, 10}, kCursorDefault},
  };
  for (const Case& c : cases) {
    pointer(c.at.x, c.at.y);
    button(1, true);
    EXPECT_EQ(frame->getCursor(), c.cursor) << c.name;
    button(1, false);
    // After a release the arrow comes back.
    EXPECT_EQ(frame->getCursor(), kCursorDefault) << c.name;
  }
  // Shift over the graph shows the open hand.
  key(XK_Shift_L, true);
  pointer(120, 20);
  EXPECT_EQ(frame->getCursor(), kCursorHand);
  key(XK_Shift_L, false);
  pointer(125, 20);
  EXPECT_EQ(frame->getCursor(), kCursorDefault);
}

}  // namespace
