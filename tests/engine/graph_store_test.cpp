// Graph store and renderer: the default shape, the segment law against a closed-form
// reference, one-sample segments, the slots past the point count, and the clipboard.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "audio_test_support.h"
#include "editor/LFOGUI.h"
#include "filter/CurveLaw.h"

namespace {

using audiotest::Engine;

constexpr float kSentinel = -12345.0f;

// The output level of a segment by the closed form level(j) = y0 + d (1 - a^j) / (1 - a^n),
// with a^j from pow rather than the renderer's running product.
double referenceLevel(double y0, double y1, double curve, long n, long j) {
  const double v = vortrel::curveLawSteepness(curve);
  const double K = M_PI / std::log(1.0 / v - 1.0);
  const double a = std::exp(-2.0 * M_PI / ((double)n * K));
  return y0 + (y1 - y0) * (1.0 - std::pow(a, (double)j)) / (1.0 - std::pow(a, (double)n));
}

void setGraph(LfoDSP* dsp, int g, const std::vector<double>& pos, const std::vector<double>& level,
              const std::vector<double>& curve) {
  const int count = (int)pos.size();
  dsp->graphs.count[g] = count;
  for (int i = 0; i < count; i++) {
    dsp->graphs.pos[g][i] = pos[i];
    dsp->graphs.level[g][i] = level[i];
    dsp->graphs.curve[g][i] = curve[i];
  }
  dsp->graphs.pos[g][count] = 65536.0;
  dsp->graphs.level[g][count] = level[0];
}

// Both buffers of the graph's table hold v, so a render that left a sample out would show it.
void fillTable(LfoDSP* dsp, int g, float v) {
  const std::vector<float> fill(kEnvTableSize, v);
  dsp->graphs.writeTable(g, fill.data());
  dsp->graphs.writeTable(g, fill.data());
}

int countSentinels(LfoDSP* dsp, int g) {
  int n = 0;
  for (int i = 0; i < kEnvTableSize; i++) n += dsp->graphs.table(g)[i] == kSentinel;
  return n;
}

TEST(GraphStore, DefaultShapeFallsToZeroAtTheMiddleAndRisesBack) {
  Engine e;
  const float* t = e.dsp->graphs.table(0);
  EXPECT_EQ(t[0], 1.0f);
  EXPECT_NEAR(t[32768], 0.0f, 1e-6);
  EXPECT_NEAR(t[65535], 1.0f, 1e-4);
  // Nearly straight: within 1e-5 of the line through the three points.
  double worst = 0;
  for (int j = 0; j < kEnvTableSize; j++) {
    const double line = j <= 32768 ? 1.0 - j / 32768.0 : (j - 32768) / 32768.0;
    worst = std::max(worst, std::fabs(t[j] - line));
  }
  EXPECT_LT(worst, 1e-5);
  // Every graph gets the default shape.
  for (int g = 1; g < kNumEnvs; g++)
    for (int j = 0; j < kEnvTableSize; j += 4099) EXPECT_EQ(e.dsp->graphs.table(g)[j], t[j]);
}

TEST(GraphStore, SegmentsFollowTheCurveLaw) {
  Engine e;
  LfoDSP* d = e.dsp;
  // Segments of several lengths and curve values, including both ends of the curve range.
  const std::vector<double> pos = {0, 4000, 4100, 20000, 41000, 60000};
  const std::vector<double> lev = {0.2, 0.9, 0.1, 0.7, 0.0, 1.0};
  const std::vector<double> cur = {0.5, 0.25, 0.0, 1.0, 0.8, 0.4999999701976776};
  setGraph(d, 5, pos, lev, cur);
  fillTable(d, 5, kSentinel);
  d->graphs.render(5);
  const float* t = d->graphs.table(5);
  EXPECT_EQ(countSentinels(d, 5), 0);
  EXPECT_EQ(t[0], 1.0f - 0.2f);
  std::vector<double> all = pos;
  all.push_back(65536.0);
  std::vector<double> allLev = lev;
  allLev.push_back(lev[0]);
  long p = 0;
  double worst = 0;
  for (size_t c = 0; c < pos.size(); c++) {
    const long n = (long)(all[c + 1] + 0.5 - all[c]);
    // Near 0.5 the law is a near-singular limit: the running product can drift by up to
    // about 0.04 % of the rise over a long segment.
    const double tol = std::fabs(cur[c] - 0.5) < 1e-6 ? 5e-4 * std::fabs(allLev[c + 1] - allLev[c]) + 1e-6 : 2e-6;
    for (long j = 1; j <= n && p + j < kEnvTableSize; j++) {
      const double ref = 1.0 - referenceLevel(allLev[c], allLev[c + 1], cur[c], n, j);
      worst = std::max(worst, std::fabs(t[p + j] - ref));
    }
    // Each segment ends on its end point's level.
    if (p + n < kEnvTableSize) {
      EXPECT_NEAR(t[p + n], 1.0 - allLev[c + 1], tol) << "segment " << c;
    }
    p += n;
    EXPECT_LT(worst, tol) << "segment " << c;
    worst = 0;
  }
}

TEST(GraphStore, CurveValuesBendTowardEitherEnd) {
  Engine e;
  LfoDSP* d = e.dsp;
  struct Case {
    double curve;
    double levelAtTenth;  // output level 1/10 into a 0 -> 1 rise
    double levelAtNine;   // and 9/10 into it
    double tolerance;
  };
  // clang-format off
  const Case cases[] = {
      {0.0, 1.0, 1.0, 2e-3},                 // reaches the end level almost at once
      {1.0, 0.0, 0.0, 2e-3},                 // holds the start level almost to the end
      {0.5, 0.1, 0.9, 5e-4},                 // straight, up to the drift of the running product
      {0.4999999701976776, 0.1, 0.9, 1e-5},  // the default: straight
  };
  // clang-format on
  for (const Case& c : cases) {
    // Output falls from 1 to 0 over the first half: stored levels 0 -> 1.
    setGraph(d, 2, {0, 32768}, {0.0, 1.0}, {c.curve, 0.5});
    d->graphs.render(2);
    const float* t = d->graphs.table(2);
    EXPECT_NEAR(1.0 - t[3277], c.levelAtTenth, c.tolerance + 1e-4) << c.curve;
    EXPECT_NEAR(1.0 - t[29491], c.levelAtNine, c.tolerance + 1e-4) << c.curve;
  }
}

TEST(GraphStore, OneSampleSegmentLeavesNoStaleSample) {
  Engine e;
  LfoDSP* d = e.dsp;
  setGraph(d, 3, {0, 32768, 32769}, {0.0, 1.0, 0.25}, {0.5, 0.5, 0.5});
  fillTable(d, 3, kSentinel);
  d->graphs.render(3);
  const float* t = d->graphs.table(3);
  EXPECT_EQ(countSentinels(d, 3), 0);
  // The one-sample segment holds the sample before it...
  EXPECT_EQ(t[32768], t[32767]);
  // ...and the next segment starts from its own start level, not from a stale value.
  EXPECT_FLOAT_EQ(t[32769], 0.75f);
  EXPECT_NEAR(t[32770], 0.75, 1e-4);
  EXPECT_NEAR(t[65535], 1.0, 1e-4);

  // Several zero-width segments in a row, and one at the very start.
  setGraph(d, 4, {0, 0, 100, 100, 100, 5000}, {0.5, 0.0, 0.3, 0.9, 0.2, 0.6}, std::vector<double>(6, 0.5));
  fillTable(d, 4, kSentinel);
  d->graphs.render(4);
  EXPECT_EQ(countSentinels(d, 4), 0);
  for (int i = 0; i < kEnvTableSize; i++) ASSERT_TRUE(std::isfinite(d->graphs.table(4)[i])) << i;
}

TEST(GraphStore, SlotsPastTheCountStayDefined) {
  Engine e;
  LfoDSP* d = e.dsp;
  for (int g = 0; g < kNumEnvs; g++) {
    const int count = d->graphs.count[g];
    EXPECT_EQ(d->graphs.pos[g][count], 65536.0);
    EXPECT_EQ(d->graphs.level[g][count], d->graphs.level[g][0]);
    for (int i = kChunkEnvPoints; i < kMaxEnvPoints; i++) {
      ASSERT_EQ(d->graphs.pos[g][i], 0.0) << g << " " << i;
      ASSERT_EQ(d->graphs.level[g][i], 0.0) << g << " " << i;
    }
  }
  d->initEnv(7);
  for (int i = kChunkEnvPoints; i < kMaxEnvPoints; i++) ASSERT_EQ(d->graphs.pos[7][i], 0.0);

  // A paste of a full 64-point graph puts the closing point just past the carried slots.
  for (int i = 0; i < 64; i++) {
    d->graphs.clip.pos[i] = i * 1000.0;
    d->graphs.clip.level[i] = (i % 2) * 0.5;
    d->graphs.clip.curve[i] = 0.5;
  }
  d->graphs.clip.count = 64;
  d->pasteEnv(6);
  EXPECT_EQ(d->graphs.count[6], 64);
  EXPECT_EQ(d->graphs.pos[6][64], 65536.0);
  EXPECT_EQ(d->graphs.level[6][64], d->graphs.level[6][0]);
}

TEST(GraphStore, HostileGraphsRenderFiniteTablesAndTerminate) {
  Engine e;
  LfoDSP* d = e.dsp;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int count;
    std::vector<double> pos, level, curve;
  };
  // clang-format off
  const Case cases[] = {
      {3, {0, 50000, 10000}, {0.1, 0.9, 0.4}, {0.5, 0.5, 0.5}},  // decreasing positions
      {3, {0, nan, 30000}, {0.1, 0.9, 0.4}, {nan, 2.0, -1.0}},    // NaN position and curves
      {2, {0, 1e300}, {0.0, 1.0}, {0.5, 0.5}},                     // position far outside
      {0, {0}, {0.5}, {0.5}},                                      // no points at all
      {100000, {0, 1000}, {0.2, 0.8}, {0.5, 0.5}},                 // count beyond the arrays
  };
  // clang-format on
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.pos.size(); i++) {
      d->graphs.pos[8][i] = c.pos[i];
      d->graphs.level[8][i] = c.level[i];
      d->graphs.curve[8][i] = c.curve[i];
    }
    d->graphs.count[8] = c.count;
    fillTable(d, 8, kSentinel);
    d->graphs.render(8);
    EXPECT_EQ(countSentinels(d, 8), 0) << c.count;
    d->initEnv(8);
  }
}

// Rendering every graph copies a table where a graph has the shape of the one before it: the
// tables must be those each graph's own render gives, including where shapes differ only past
// the closing point (slots the renderer reads) or only in the sign of a zero.
TEST(GraphStore, RenderAllGivesEachGraphItsOwnRender) {
  Engine copied, rendered;
  for (Engine* e : {&copied, &rendered}) {
    LfoDSP* d = e->dsp;
    setGraph(d, 3, {0.0, 20000.0, 40000.0}, {0.2, 0.9, 0.4}, {0.3, 0.7, 0.5});
    setGraph(d, 4, {0.0, 20000.0, 40000.0}, {0.2, 0.9, 0.4}, {0.3, 0.7, 0.5});  // as graph 3
    setGraph(d, 5, {0.0, 20000.0, 40000.0}, {0.2, 0.9, 0.4}, {0.3, 0.7, 0.5});
    d->graphs.pos[5][5] = 1000.0;  // differs only two slots past the closing point
    setGraph(d, 7, {0.0, 32768.0}, {-0.0, 1.0}, {0.5, 0.5});
    setGraph(d, 8, {0.0, 32768.0}, {0.0, 1.0}, {0.5, 0.5});  // as graph 7 but for a zero's sign
    for (int g = 0; g < kNumEnvs; g++) fillTable(d, g, kSentinel);
  }
  copied.dsp->graphs.renderAll();
  for (int g = 0; g < kNumEnvs; g++) rendered.dsp->graphs.render(g);
  for (int g = 0; g < kNumEnvs; g++) {
    SCOPED_TRACE(g);
    EXPECT_EQ(countSentinels(copied.dsp, g), 0);
    EXPECT_EQ(std::memcmp(copied.dsp->graphs.table(g), rendered.dsp->graphs.table(g), sizeof(float) * kEnvTableSize),
              0);
  }
  EXPECT_TRUE(copied.dsp->graphs.sameShape(4, 3));
  EXPECT_FALSE(copied.dsp->graphs.sameShape(5, 4));
  EXPECT_FALSE(copied.dsp->graphs.sameShape(8, 7));
}

TEST(GraphStore, EnsurePointRangeClampsEachField) {
  Engine e;
  LfoDSP* d = e.dsp;
  struct Case {
    int i;
    double prevPos, pos, level, curve;
    double wantPos, wantLevel, wantCurve;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 500, 0.3, 0.2, 0, 0.3, 0.2},                  // point 0 sits at 0
      {1, 1000, 500, 1.5, 1.2, 1000, 1.0, vortrel::kDefaultCurve},     // below its predecessor, out of range
      {1, 1000, 70000, -0.5, -0.1, 65536, 0.0, vortrel::kDefaultCurve},
      {1, 0, 30000, 0.5, 0.75, 30000, 0.5, 0.75},          // already in range: unchanged
  };
  // clang-format on
  for (const Case& c : cases) {
    if (c.i > 0) d->graphs.pos[9][c.i - 1] = c.prevPos;
    d->graphs.pos[9][c.i] = c.pos;
    d->graphs.level[9][c.i] = c.level;
    d->graphs.curve[9][c.i] = c.curve;
    d->ensurePointRange(9, c.i);
    EXPECT_EQ(d->graphs.pos[9][c.i], c.wantPos);
    EXPECT_EQ(d->graphs.level[9][c.i], c.wantLevel);
    EXPECT_EQ(d->graphs.curve[9][c.i], c.wantCurve);
  }
}

// Counts the engine's "graph data changed" notifications (85) reaching the editor object.
class NotificationCounter : public LFOGUI {
 public:
  explicit NotificationCounter(void* effect) : LFOGUI(effect) {}
  void setParameter(int index, float value) override {
    if (index == 85) graphDataChanged++;
    LFOGUI::setParameter(index, value);
  }
  int graphDataChanged = 0;
};

NotificationCounter* countNotifications(LfoDSP* d) {
  LFOGUI* old = LFOGUI::of(d);
  auto* counter = new NotificationCounter(d);
  d->setEditor(counter);
  delete old;
  return counter;
}

TEST(GraphStore, CopyAndPasteCarryPointsWarpAndSpeed) {
  Engine e;
  LfoDSP* d = e.dsp;
  NotificationCounter* notes = countNotifications(d);
  // An empty clipboard pastes nothing.
  const float before = d->graphs.table(4)[1000];
  d->setParameter(78, 4 / 11.0f);  // show graph 4
  notes->graphDataChanged = 0;
  d->setParameter(76, 0.0f);
  d->setParameter(76, 1000.0f);
  EXPECT_EQ(d->graphs.count[4], 2);
  EXPECT_EQ(d->graphs.table(4)[1000], before);
  EXPECT_EQ(notes->graphDataChanged, 0);

  setGraph(d, 3, {0, 10000, 40000}, {0.0, 1.0, 0.3}, {0.5, 0.2, 0.7});
  d->graphs.render(3);
  d->lfo.warp[3] = 13 / 16.9999f;  // "2x "
  d->clock.speedMult[3] = 2.0;
  d->setParameter(78, 3 / 11.0f);
  d->setParameter(75, 1.0f);  // copy the shown graph
  EXPECT_EQ(d->graphs.clip.count, 3);

  notes->graphDataChanged = 0;
  d->setParameter(76, 1000.0f);  // paste into all twelve
  EXPECT_EQ(notes->graphDataChanged, 12);
  for (int g = 0; g < kNumEnvs; g++) {
    EXPECT_EQ(d->graphs.count[g], 3) << g;
    EXPECT_EQ(d->clock.speedMult[g], 2.0) << g;
    EXPECT_EQ(d->lfo.warp[g], d->lfo.warp[3]) << g;
    for (int j = 0; j < kEnvTableSize; j += 997)
      ASSERT_EQ(d->graphs.table(g)[j], d->graphs.table(3)[j]) << "graph " << g << " sample " << j;
  }
}

}  // namespace
