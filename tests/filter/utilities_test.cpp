/*
 * Unit tests for the small building blocks behind the filter: an exponential value mapper, a
 * logarithmic parameter smoother, the state-variable settings holder, and allpass and half-band
 * sections. Each object is built directly and fed set values or an impulse, and the results are
 * checked against hand-computed numbers. Frequency checks take a DTFT of the impulse response with
 * the rate set to 1, so 0.5 is half the sample rate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "filter/CExpMapper.h"
#include "filter/FilterUtils.h"
#include "filter/VFilter.h"
#include "filter/VSmoothLog.h"
#include "filter_test_support.h"

using Lumafern::Utility::CExpMapper;

namespace {

TEST(ExpMapper, MapsExponentiallyAndClampsTheOutput) {
  // Built at position 0, the value starts at the minimum. Position 1 reaches the maximum, and 0.5
  // gives sqrt(21.5332 × 20000) ≈ 656.3.
  CExpMapper m(21.5332f, 20000.0f, 0.0f);
  EXPECT_NEAR(m.getValue(), 21.5332f, 1e-4);
  EXPECT_LE(m.setAndGetValue(1.0f), 20000.0f);
  EXPECT_NEAR(m.getValue(), 20000.0f, 0.05);
  // Half way is the geometric mean.
  EXPECT_NEAR(m.setAndGetValue(0.5f), std::sqrt(21.5332 * 20000.0), 0.05);

  // With the minimum replaced by 1, position 0.5 gives sqrt(1 × 20000) ≈ 141.42.
  CExpMapper z(0.0f, 20000.0f, 0.5f);  // non-positive minimum: range starts at 1
  EXPECT_NEAR(z.getValue(), std::sqrt(20000.0), 0.01);
  EXPECT_EQ(z.minValue, 1.0f);

  CExpMapper r(20.0f, 20000.0f, 0.5f);
  // The positions 2 and −1 are outside 0–1, and the value clamps to the range ends.
  r.setValue(2.0f);
  EXPECT_EQ(r.getValue(), 20000.0f);
  r.setValue(-1.0f);
  EXPECT_EQ(r.getValue(), 20.0f);
  // curLog is log(min) + v·log(max/min) taken with the raw v. For v = −1 that is log 20 − log
  // 1000, even though the value itself was clamped to 20.
  EXPECT_NEAR(r.curLog, -1.0 * std::log(1000.0) + std::log(20.0), 1e-4);  // input not clamped

  r.setValue(0.5f);
  const float before = r.getValue();
  // setRange only stores the new bounds. After the next setValue, 0.5 maps to sqrt(100 × 10000) =
  // 1000.
  r.setRange(100.0f, 10000.0f);
  EXPECT_EQ(r.getValue(), before);  // kept until the next setValue
  EXPECT_NEAR(r.setAndGetValue(0.5f), 1000.0f, 0.01);
}

TEST(SmoothLog, FilterSetsItUpAndRateGivesTheCoefficient) {
  auto table = ftest::makeTable(44100.0f);
  auto f = ftest::makeFilter(table.get(), 88200.0f);
  EXPECT_EQ(f->smoother.freq, 50.0f);
  EXPECT_EQ(f->smoother.current, 0.0f);
  // The coefficient is π/2 · 50 Hz / 88200 ≈ 0.00089, so it depends on the filter's rate, not the
  // table's.
  EXPECT_NEAR(f->smoother.coef, M_PI / 2 * 50 / 88200, 1e-9);
  EXPECT_EQ(f->smoother.invRate, 1.0f / 88200.0f);
  EXPECT_STREQ(f->smoother.name(), "VSmoothLog");
  EXPECT_STREQ(f->smoother.nameShort(), "SmoothLog");
}

TEST(SmoothLog, BlockAndSampleSteps) {
  VSmoothLog s;
  s.coef = 0.01f;
  float target = 1.0f, out[4] = {-1, -1, -1, -1};
  // One call moves current toward the target by coef × count, which is 0.01 × 10 = 0.1 here. With
  // count 1000 the product would be 10, but the step is limited to the full distance.
  s.processBuffer(&target, out, nullptr, nullptr, 10);
  EXPECT_NEAR(out[0], 0.1f, 1e-6);  // whole block in one step: 10 x 0.01
  EXPECT_EQ(out[1], -1.0f);         // only out[0] is written
  s.processBuffer(&target, out, nullptr, nullptr, 1000);
  EXPECT_NEAR(out[0], 1.0f, 1e-6);  // step capped at 1

  VSmoothLog m;
  m.coef = 0.5f;
  std::vector<float> in(8, 2.0f), y(8);
  // Per sample, current moves half way to the target 1 (0.5, then 0.75, …), and each output is
  // input × current. After 8 samples current is 1 − 0.5⁸.
  m.multiplyBuffer(1.0f, in.data(), y.data(), 8);
  EXPECT_NEAR(y[0], 1.0f, 1e-6);  // current 0.5
  EXPECT_NEAR(y[1], 1.5f, 1e-6);  // current 0.75
  EXPECT_NEAR(y[7], 2.0f * (1.0f - std::pow(0.5f, 8.0f)), 1e-6);
  const float cur = m.current;
  // A zero or negative count must leave the smoother's state untouched.
  m.multiplyBuffer(0.0f, in.data(), y.data(), 0);
  m.multiplyBuffer(0.0f, in.data(), y.data(), -3);
  EXPECT_EQ(m.current, cur);
}

TEST(Utilities, TovinSvfDefaults) {
  TovinSVF t(1.0f, 2);
  for (float v : t.state) EXPECT_EQ(v, 0.0f);
  const float expect[7] = {4422.0f, 0.05f, 50.0f, 256.0f, 0.15f, 0.01f, 2.0f};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(t.settings[i], expect[i]);
}

TEST(Utilities, AllpassIsAllpass) {
  CAllPassFilter a(0.4f);
  std::vector<float> h(2048);
  // The impulse response's first tap equals the coefficient. The DTFT magnitude must be 1 at every
  // tested frequency.
  for (size_t i = 0; i < h.size(); ++i) h[i] = a.process(i == 0 ? 1.0f : 0.0f);
  EXPECT_NEAR(h[0], 0.4f, 1e-7);
  EXPECT_EQ(h[1], 0.0f);  // a second-order allpass in z^-2
  for (double w : {0.0, 0.1, 0.25, 0.4}) EXPECT_NEAR(std::abs(ftest::dtft(h, w, 1.0)), 1.0, 1e-5);

  const float coefs[2] = {0.3f, 0.7f};
  CAllPassFilterCascade c(coefs, 2);
  EXPECT_EQ(c.count, 2);
  CAllPassFilterCascade none(coefs, 0);
  // A cascade built with zero sections returns its input unchanged.
  EXPECT_EQ(none.process(0.25f), 0.25f);  // no sections: passes through
}

// Every coefficient set is a half-band low-pass: unit gain low down, deep
// rejection near the top. The soft order-12 set is the deepest of all.
TEST(Utilities, HalfBandFilters) {
  // stopFrom is where the stop band begins, in cycles per sample, and minRejection is the required
  // attenuation in dB.
  struct {
    int order;
    bool steep;
    double stopFrom;
    double minRejection;
  } cases[] = {
      {4, true, 0.3, 50},    {6, true, 0.3, 50},    {8, true, 0.3, 65},  {10, true, 0.3, 85},
      {12, true, 0.3, 100},  {4, false, 0.3, 65},   {6, false, 0.3, 78}, {8, false, 0.3, 100},
      {10, false, 0.3, 100}, {12, false, 0.3, 135}, {7, true, 0.3, 35},
  };
  for (auto c : cases) {
    CHalfBandFilter f(c.order, c.steep);
    // Each even order gives order / 2 sections in cascadeA, while order 7 gives one.
    EXPECT_EQ(f.cascadeA->count, c.order == 7 ? 1 : c.order / 2);
    std::vector<float> h(1 << 14);
    for (size_t i = 0; i < h.size(); ++i) h[i] = f.process(i == 0 ? 1.0f : 0.0f);
    EXPECT_NEAR(std::abs(ftest::dtft(h, 0.0, 1.0)), 1.0, 1e-4) << c.order << c.steep;
    EXPECT_NEAR(std::abs(ftest::dtft(h, 0.05, 1.0)), 1.0, 1e-3) << c.order << c.steep;
    // The worst stop-band magnitude is taken over 101 points from stopFrom to 0.5. For example, at
    // stopFrom 0.3 the step is 0.002. The limit is capped at 125 dB, so the soft order-12 case is
    // held to 125 dB, not 135.
    double worst = 0;
    for (int k = 0; k <= 100; ++k) {
      const double w = c.stopFrom + (0.5 - c.stopFrom) * k / 100.0;
      worst = std::max(worst, std::abs(ftest::dtft(h, w, 1.0)));
    }
    // Float arithmetic floors the measurement near -140 dB.
    EXPECT_LT(ftest::dB(worst), -std::min(c.minRejection, 125.0)) << c.order << " steep " << c.steep;
  }
}

}  // namespace
