// Audio to graph: synthetic one-cycle recordings turned into graph points, checked for the
// points a person would expect, the graph's invariants and the rendered table's tail.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "audio_test_support.h"

namespace {

using audiotest::Engine;

constexpr int kRing = 65536;

struct Result {
  int count;
  std::vector<double> pos, level, curve;
};

Result convert(LfoDSP& d, const std::function<float(int)>& recording, int g = 0) {
  for (int i = 0; i < kRing; i++) d.scope.out[i] = recording(i);
  d.ConvertBufferToFlex(g);
  Result r;
  r.count = d.graphs.count[g];
  for (int i = 0; i <= r.count; i++) {
    r.pos.push_back(d.graphs.pos[g][i]);
    r.level.push_back(d.graphs.level[g][i]);
    r.curve.push_back(d.graphs.curve[g][i]);
  }
  return r;
}

// What every converted graph must satisfy, whatever the recording.
void expectWellFormed(LfoDSP& d, const Result& r, int g, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_GE(r.count, 2);
  ASSERT_LE(r.count, 63);  // 61 detected points, the first, the hold point at the cycle's end
  EXPECT_EQ(r.pos[0], 0.0);
  for (int i = 1; i <= r.count; i++) EXPECT_GE(r.pos[i], r.pos[i - 1]) << i;
  for (int i = 0; i <= r.count; i++) {
    EXPECT_TRUE(r.level[i] >= 0.0 && r.level[i] <= 1.0) << i;
    EXPECT_TRUE(r.curve[i] >= 1e-11 && r.curve[i] <= 1.0 - 1e-11) << i;
  }
  // Closed: the point at the count ends the cycle at the first point's level.
  EXPECT_EQ(r.pos[r.count], 65536.0);
  EXPECT_EQ(r.level[r.count], r.level[0]);
  // The table holds the last detected point's level from that point to the end of the cycle.
  const int last = r.count - 2;
  const float held = float(1.0 - r.level[last]);
  const int from = int(r.pos[last]) + 1;
  for (int i = from; i < kRing; i++) ASSERT_NEAR(d.graphs.table(g)[i], held, 1e-6f) << "sample " << i;
}

// The one-pole smoothing of the recording, as the conversion computes it.
std::vector<float> smoothed(const std::function<float(int)>& recording) {
  std::vector<float> p(kRing);
  double y = 0;
  for (int i = 0; i < kRing; i++) {
    const double x = double(recording(i) * 0.5f + 0.5f);
    y = (y - x) * 0.999546588083036 + x;
    p[i] = float(y);
  }
  return p;
}

bool hasPointNear(const Result& r, double position, double tolerance) {
  for (int i = 1; i < r.count - 1; i++)
    if (std::fabs(r.pos[i] - position) <= tolerance) return true;
  return false;
}

TEST(AudioToGraph, SineGivesItsCrossingsAndAPointOnEachHalfWave) {
  Engine e;
  auto sine = [](int i) { return float(std::sin(2.0 * M_PI * i / kRing)); };
  const Result r = convert(*e.dsp, sine);
  expectWellFormed(*e.dsp, r, 0, "sine");

  const std::vector<float> p = smoothed(sine);
  const int peak = int(std::max_element(p.begin() + 1000, p.end()) - p.begin());
  const int valley = int(std::min_element(p.begin() + peak, p.end()) - p.begin());
  int down = 0, up = 0;
  for (int i = peak; i < valley; i++)
    if (p[i] >= 0.5f && p[i + 1] < 0.5f) down = i;
  for (int i = 0; i < peak; i++)
    if (p[i] < 0.5f && p[i + 1] >= 0.5f) up = i;
  EXPECT_TRUE(hasPointNear(r, down, 1)) << down;
  EXPECT_TRUE(hasPointNear(r, up, 1)) << up;
  // A turn is seen once the signal moves by more than the flatness tolerance per sample, so
  // the smoothed sine's turns are placed on its slopes past the peak and past the valley.
  bool high = false, low = false;
  for (int i = 1; i < r.count - 1; i++) {
    high |= r.pos[i] > peak && r.pos[i] < down && r.level[i] > 0.7;
    low |= r.pos[i] > valley && r.level[i] < 0.3;
  }
  EXPECT_TRUE(high);
  EXPECT_TRUE(low);
  // A smooth sine needs only a handful of points.
  EXPECT_LE(r.count, 12);
}

TEST(AudioToGraph, SilenceRisesFromNearZeroToTheMiddleLine) {
  Engine e;
  const Result r = convert(*e.dsp, [](int) { return 0.0f; });
  expectWellFormed(*e.dsp, r, 0, "silence");
  EXPECT_NEAR(r.level[0], 0.000227, 1e-6);
  // An upward crossing where the single-precision value first reaches 0.5.
  bool crossing = false;
  for (int i = 1; i < r.count - 1; i++) crossing |= std::fabs(r.level[i] - 0.5) < 1e-6;
  EXPECT_TRUE(crossing);
}

TEST(AudioToGraph, NonFiniteSamplesCountAsSilence) {
  Engine a, b;
  const Result silent = convert(*a.dsp, [](int) { return 0.0f; });
  const Result wild = convert(*b.dsp, [](int i) {
    return i % 3 == 0   ? std::numeric_limits<float>::quiet_NaN()
           : i % 3 == 1 ? std::numeric_limits<float>::infinity()
                        : -std::numeric_limits<float>::infinity();
  });
  EXPECT_EQ(silent.count, wild.count);
  EXPECT_EQ(silent.pos, wild.pos);
  EXPECT_EQ(silent.level, wild.level);
}

TEST(AudioToGraph, ShapesGiveWellFormedGraphs) {
  const struct {
    const char* name;
    std::function<float(int)> f;
    // clang-format off
  } shapes[] = {
      {"square", [](int i) { return i < kRing / 2 ? 0.9f : -0.9f; }},
      {"saw", [](int i) { return 2.0f * float(i) / kRing - 1.0f; }},
      {"spike", [](int i) { return i == 30000 ? 1.0f : 0.0f; }},
      {"busy", [](int i) { return float(std::sin(2.0 * M_PI * 300.0 * i / kRing)); }},
      {"noise", [](int i) { return float((i * 2654435761u) >> 16 & 0xFFFF) / 32768.0f - 1.0f; }},
  };
  // clang-format on
  for (const auto& s : shapes) {
    Engine e;
    const Result r = convert(*e.dsp, s.f, 5);
    expectWellFormed(*e.dsp, r, 5, s.name);
  }
}

TEST(AudioToGraph, SquareStepsNearItsEdge) {
  Engine e;
  auto square = [](int i) { return i < kRing / 2 ? 0.9f : -0.9f; };
  const Result r = convert(*e.dsp, square);
  const std::vector<float> p = smoothed(square);
  int down = 0;
  for (int i = kRing / 2; i < kRing - 1; i++)
    if (p[i] >= 0.5f && p[i + 1] < 0.5f) {
      down = i;
      break;
    }
  EXPECT_TRUE(hasPointNear(r, down, 1)) << down;
}

TEST(AudioToGraph, ConvertedGraphIsShownAndTheRingHoldsTheSmoothedRecording) {
  Engine e;
  e.dsp->setParameter(78, 3 * 0.09090909f);
  auto sine = [](int i) { return float(std::sin(2.0 * M_PI * i / kRing)); };
  const std::vector<float> p = smoothed(sine);
  const Result r = convert(*e.dsp, sine, 3);
  EXPECT_EQ(e.dsp->graphs.shown, 3);
  for (int i = 0; i < kRing; i += 997) ASSERT_EQ(e.dsp->scope.out[i], p[i]) << i;
  // Other graphs are untouched.
  EXPECT_EQ(e.dsp->graphs.count[0], 2);
  EXPECT_GE(r.count, 4);
}

}  // namespace
