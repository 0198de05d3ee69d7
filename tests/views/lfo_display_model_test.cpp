// The graph view's model: shapes rendered into the cycle against the closed form of the curve
// law, the selection's limits, grid sizes, the loop index through inserts and removals, the
// selection colours, and indices from outside held to the view's 2..64 points.
#include <cmath>
#include <limits>

#include "tests/views/LFODisplayFixture.h"

namespace {

using namespace lfotest;

constexpr float kSentinel = -7.0f;

// The value of a segment from v0 to v1 after j of its n samples, with the power from pow()
// rather than the renderer's running product.
double closedForm(double v0, double v1, double curve, long n, long j) {
  double m, s;
  if (curve <= 0) {
    m = 2e-14;
    s = m * m * m / 2;
  } else if (curve == 0.5) {
    m = 0.9999999996;
    s = m * m * m / 2;
  } else if (curve >= 1) {
    m = 1.9999999996;
    s = 1 - std::pow(2 - m, 3) / 2;
  } else if (curve > 0.5) {
    s = 1 - std::pow(2 - 2 * curve, 3) / 2;
  } else {
    s = std::pow(2 * curve, 3) / 2;
  }
  const double D = M_PI / std::log(1 / s - 1);
  const double G = std::exp(-2 * M_PI / (n * D));
  return v0 + (v1 - v0) * (1 - std::pow(G, (double)j)) / (1 - std::pow(G, (double)n));
}

TEST_F(GraphViewTest, ThreePointsWithTheDefaultCurveFallStraight) {
  setGraph(view, {{0, 1.0}, {0.5, 0.5}, {1, 0.0}});
  EXPECT_EQ(view->cycle[0], 1.0f);
  EXPECT_NEAR(view->cycle[32768], 0.5, 1e-6);
  // The last sample lies one sample short of the closing point.
  EXPECT_NEAR(view->cycle[65535], 0.5 / 32768, 1e-6);
  double worst = 0;
  for (int i = 0; i < 65536; i++) worst = std::max(worst, std::fabs(view->cycle[i] - (1.0 - i / 65536.0)));
  EXPECT_LT(worst, 1e-6);
}

TEST_F(GraphViewTest, EveryCurveValueFollowsTheClosedForm) {
  // Segments over 8, 48, 80, 64 and 188 pixels: every sample against the closed form.
  const std::vector<GraphPoint> pts = {{0, 0.2},        {8 / kW, 0.9},   {56 / kW, 0.1},
                                       {136 / kW, 0.7}, {200 / kW, 0.0}, {1, 0.2}};
  const std::vector<double> curves = {0.25, 0.0, 1.0, 0.8, 0.4999998};
  setGraph(view, pts, curves);
  const double s = 65536 / kW;
  long p = 0;
  for (size_t c = 0; c + 1 < pts.size(); c++) {
    const long n = (long)((pts[c + 1].position - pts[c].position) * kW * s + 0.5);
    double worst = 0;
    for (long j = 1; j <= n && p + j < 65536; j++)
      worst =
          std::max(worst, std::fabs(view->cycle[p + j] - closedForm(pts[c].value, pts[c + 1].value, curves[c], n, j)));
    EXPECT_LT(worst, 2e-6) << "segment " << c;
    p += n;
  }
}

TEST_F(GraphViewTest, CurveShapesAtTellingSamples) {
  struct Case {
    const char* name;
    double curve;
    int sample;       // into a fall from 1 at the start to 0 at the middle
    double expected;  // the cycle there
    double tolerance;
  };
  const Case cases[] = {
      {"quarter curve at the quarter", 0.25, 16384, 0.0625, 1e-6},
      {"curve 0 near the start", 0.0, 3277, 0.0, 2e-3},
      {"curve 1 near the end", 1.0, 29491, 1.0, 2e-3},
      {"default curve at the quarter", LFODisplay::kStraightCurve, 16384, 0.5, 1e-6},
      {"exactly 0.5 at the quarter", 0.5, 16384, 0.5, 5e-4},
  };
  for (const Case& c : cases) {
    setGraph(view, {{0, 1}, {0.5, 0}, {1, 1}}, {c.curve, 0.5});
    EXPECT_NEAR(view->cycle[c.sample], c.expected, c.tolerance) << c.name;
  }
}

TEST_F(GraphViewTest, ZeroWidthSegmentRepeatsOneSampleAndHasNoHandle) {
  for (int i = 0; i < 65536; i++) view->cycle[i] = kSentinel;
  setGraph(view, {{0, 0.2}, {0.5, 0.9}, {0.5, 0.1}, {1, 0.2}});
  EXPECT_EQ(view->cycle[32768], view->cycle[32767]);
  // The sample after the jump is not written in this pass; the next segment starts after it.
  EXPECT_EQ(view->cycle[32769], kSentinel);
  EXPECT_NEAR(view->cycle[32770], 0.1, 1e-4);
  EXPECT_EQ(view->curveHandleRects[1], CRect(-1, -1, -1, -1));
  // The other segments' handles sit on the curve halfway along.
  const CRect h = view->curveHandleRects[0];
  EXPECT_NEAR((h.left + h.right) / 2, kW / 4, 1e-9);
  EXPECT_NEAR((h.top + h.bottom) / 2, (1 - 0.55) * kH, 0.05);
  // Samples after the closing point repeat the last one; the slack stays zero.
  for (int i = 65536; i < 65546; i++) EXPECT_EQ(view->cycle[i], 0.0f);
}

TEST_F(GraphViewTest, SelectionHoldsSixtyFourEntriesAtMost) {
  setGraph(view, {{0, 0.5}, {0.5, 0.2}, {1, 0.5}});
  for (int i = 0; i < 64; i++) EXPECT_EQ(view->AllocateSelPoint(i % 3, 0.5f), i + 1);
  EXPECT_EQ(view->AllocateSelPoint(1, 0.5f), -1);
  EXPECT_EQ(view->selection.size(), 64u);
  view->cancelMultiSelection();
  EXPECT_EQ(view->AllocateSelPoint(1, std::numeric_limits<float>::quiet_NaN()), 1);
  EXPECT_EQ(view->AllocateSelPoint(1, 3.f), 2);
  EXPECT_EQ(view->AllocateSelPoint(1, -1.f), 3);
  // An index from outside reads inside the point array.
  EXPECT_EQ(view->AllocateSelPoint(100000, 1.f), 4);
  EXPECT_EQ(view->selection[0].weight, 0.f);
  EXPECT_EQ(view->selection[1].weight, 1.f);
  EXPECT_EQ(view->selection[2].weight, 0.f);
  EXPECT_EQ(view->selection[0].pos, view->points[1]);
  EXPECT_EQ(view->selection[3].index, 63);
}

TEST_F(GraphViewTest, GridSizeIsHeldToTwoToThirtyTwo) {
  view->backgroundValid = true;
  view->SetGridSize(8);  // the current size: nothing to rebuild
  EXPECT_TRUE(view->backgroundValid);
  const int cases[][2] = {{1, 2}, {40, 32}, {-5, 2}, {16, 16}};
  for (const auto& c : cases) {
    view->SetGridSize(c[0]);
    EXPECT_EQ(view->gridSize, c[1]) << c[0];
    EXPECT_FALSE(view->backgroundValid);
    view->backgroundValid = true;
  }
}

TEST_F(GraphViewTest, LoopIndexFollowsInsertsAndRemovals) {
  setGraph(view, {{0, 0.5}, {0.25, 0.2}, {0.5, 0.8}, {0.75, 0.3}, {1, 0.5}});
  // No loop point: 512 moves but still means none.
  view->InsertEnvPoint(1);
  EXPECT_EQ(view->loopIndex, 513);
  view->RemoveEnvPoint(1);
  view->RemoveEnvPoint(1);
  EXPECT_EQ(view->loopIndex, 511);
  setGraph(view, {{0, 0.5}, {0.25, 0.2}, {0.5, 0.8}, {0.75, 0.3}, {1, 0.5}});
  view->loopIndex = 2;
  view->startIndex = 3;
  view->InsertEnvPoint(2);  // at the loop point: it moves up with its point
  EXPECT_EQ(view->loopIndex, 3);
  EXPECT_EQ(view->startIndex, 4);
  EXPECT_EQ(view->points[3], view->points[2]);
  EXPECT_EQ(view->lastIndex, 4);  // the caller counts the new point
  view->InsertEnvPoint(5);        // above both
  EXPECT_EQ(view->loopIndex, 3);
  view->RemoveEnvPoint(1);
  EXPECT_EQ(view->loopIndex, 2);
  EXPECT_EQ(view->startIndex, 3);
  EXPECT_EQ(view->lastIndex, 3);
}

TEST_F(GraphViewTest, RemovingNeverLeavesFewerThanTwoPoints) {
  setGraph(view, {{0, 0.5}, {0.5, 0.2}, {1, 0.5}});
  view->RemoveEnvPoint(1);
  EXPECT_EQ(view->lastIndex, 1);
  view->RemoveEnvPoint(0);
  view->RemoveEnvPoint(1);
  EXPECT_EQ(view->lastIndex, 1);
  const CRect before = view->handleRects[3];
  view->MakeEnvHandle(64);
  view->MakeEnvHandle(-1);
  EXPECT_EQ(view->handleRects[3], before);
  view->InsertEnvPoint(-3);
  view->InsertEnvPoint(64);
  EXPECT_EQ(view->lastIndex, 1);
}

// The editor fills the point count from the engine's graph store, which reads files, and
// writes the grid size directly.
TEST_F(GraphViewTest, CountsFromOutsideAreHeldToTheView) {
  struct Case {
    int written, held;
  };
  const Case cases[] = {{64, 63}, {480, 63}, {0, 1}, {-7, 1}, {std::numeric_limits<int>::max(), 63}};
  for (const Case& c : cases) {
    view->lastIndex = c.written;
    view->RenderShape();
    EXPECT_EQ(view->lastIndex, c.held) << c.written;
    view->lastIndex = c.written;
    view->CheckIfMouseOverAnyPoint(CPoint(200, 100));
    EXPECT_EQ(view->lastIndex, c.held);
    view->lastIndex = c.written;
    view->AllocateSelPoint(c.written, 1.f);
    view->selectionPresent = true;
    view->clearSelectedPoints();
    EXPECT_EQ(view->lastIndex, c.held);
    view->lastIndex = c.written;
    view->setDirty(true);
    frame->paintDirty();
    EXPECT_EQ(view->lastIndex, c.held);
    view->lastIndex = c.written;
    view->gridSize = c.written;  // the editor writes the grid size directly too
    view->backgroundValid = false;
    down(200, 100, kLButton | kShift);
    up(200, 100, kLButton | kShift);
    EXPECT_GE(view->gridSize, 2);
    EXPECT_LE(view->gridSize, 32);
    view->setDirty(true);
    frame->paintDirty();
    view->lastIndex = c.written;
    down(200, 100, kLButton | kDoubleClick);
    up(200, 100, kLButton);
    EXPECT_LE(view->lastIndex, 63);
    EXPECT_GE(view->lastIndex, 1);
  }
}

TEST_F(GraphViewTest, DeletingTheSelectionKeepsTheEndsAndReports) {
  setGraph(view, {{0, 0.5}, {0.2, 0.2}, {0.4, 0.8}, {0.6, 0.3}, {0.8, 0.9}, {1, 0.5}});
  for (int i : {0, 1, 3, 5}) view->AllocateSelPoint(i, 1.f);
  view->selectionPresent = true;
  const CPoint kept2 = view->points[2], kept4 = view->points[4];
  view->clearSelectedPoints();
  EXPECT_EQ(view->lastIndex, 3);
  EXPECT_EQ(view->points[1], kept2);
  EXPECT_EQ(view->points[2], kept4);
  EXPECT_TRUE(view->selection.empty());
  EXPECT_FALSE(view->selectionPresent);
  ASSERT_EQ(listener.reports.size(), 1u);
  // Rendered again: the cycle passes through the kept points.
  EXPECT_NEAR(view->cycle[(int)(0.4 * 65536)], 0.8, 1e-3);
}

TEST_F(GraphViewTest, SelectionColourRampTellingEntries) {
  struct Entry {
    int index;
    uint8 r, g, b;
  };
  const Entry entries[] = {{0, 178, 10, 71},   {25, 121, 18, 127}, {50, 84, 14, 165},  {75, 40, 13, 204},
                           {100, 13, 22, 237}, {125, 2, 57, 245},  {150, 2, 96, 244},  {175, 0, 135, 240},
                           {200, 0, 176, 236}, {225, 1, 212, 231}, {250, 1, 243, 227}, {275, 6, 250, 178},
                           {300, 7, 251, 117}, {325, 3, 253, 57},  {350, 7, 253, 4},   {375, 94, 250, 0},
                           {400, 178, 246, 1}, {425, 253, 238, 0}, {450, 253, 202, 1}, {475, 253, 164, 0},
                           {500, 253, 128, 0}, {525, 252, 91, 1},  {550, 253, 54, 0},  {585, 254, 2, 0}};
  for (const Entry& e : entries) EXPECT_EQ(view->colorRamp[e.index], CColor(e.r, e.g, e.b, 255)) << "entry " << e.index;
  // Between the telling entries the sweep is smooth: no step above a few levels.
  for (int k = 1; k < LFODisplay::kRampSize; k++) {
    const CColor a = view->colorRamp[k - 1], b = view->colorRamp[k];
    EXPECT_LE(std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue), 12) << k;
  }
}

}  // namespace
