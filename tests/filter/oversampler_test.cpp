#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "filter/HalfBandSampler.h"
#include "filter_test_support.h"

namespace {

rspl::HalfBandSampler engineSampler() {
  rspl::HalfBandSampler s;
  s.set_coefs(rspl::kEngineHalfBandCoefs);
  s.clear_buffers();
  return s;
}

TEST(Oversampler, FreshObjectWaitsForCoefficients) {
  rspl::HalfBandSampler s;
  EXPECT_EQ(s.coef[0], 12345.0f);
  for (int i = 1; i < 7; ++i) EXPECT_EQ(s.coef[i], 0.0f);
  s.set_coefs(rspl::kEngineHalfBandCoefs);
  EXPECT_EQ(s.coef[6], 0.933856f);
}

TEST(Oversampler, UpsampledImpulse) {
  auto up = engineSampler();
  std::vector<float> in(64, 0.0f), out(128, -1.0f);
  in[0] = 1.0f;
  up.upsample_block(out.data(), in.data(), 64);
  const double c1 = 0.168088f, c3 = 0.504486f, c5 = 0.803781f;
  EXPECT_NEAR(out[0], 0.5 * c1 * c3 * c5, 1e-7);
  const double even[] = {0.0340796, 0.262387, 0.329488, -0.152861};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[2 * i], even[i], 1e-6) << i;
  for (int i = 0; i < 64; ++i) EXPECT_EQ(out[2 * i + 1], 0.0f) << i;
}

TEST(Oversampler, ConstantSettles) {
  auto up = engineSampler();
  auto down = engineSampler();
  std::vector<float> in(4096, 1.0f), mid(8192), out(4096);
  up.upsample_block(mid.data(), in.data(), 4096);
  down.downsample_block(out.data(), mid.data(), 4096);
  EXPECT_NEAR(mid[8190], 0.5f, 1e-6);
  EXPECT_EQ(mid[8191], 0.0f);
  EXPECT_NEAR(out[4095], 1.0f, 1e-6);
}

// Up and straight down again is an allpass: unit gain at every frequency.
TEST(Oversampler, RoundTripIsFlat) {
  const double rate = 48000;
  auto up = engineSampler();
  auto down = engineSampler();
  const size_t n = 4096;
  std::vector<float> in(n, 0.0f), mid(2 * n), out(n);
  in[0] = 1.0f;
  // In blocks of 24, as the engine calls them.
  for (size_t i = 0; i < n; i += 32) {
    up.upsample_block(mid.data() + 2 * i, in.data() + i, 32);
    down.downsample_block(out.data() + i, mid.data() + 2 * i, 32);
  }
  for (int k = 0; k <= 200; ++k) {
    const double hz = rate * 0.5 * k / 200.0;
    EXPECT_NEAR(std::abs(ftest::dtft(out, hz, rate)), 1.0, 1e-5) << hz;
  }
}

// What leaves the filter above 0.55 of the host rate does not fold back.
TEST(Oversampler, DownsamplerStopband) {
  const double host = 48000, fast = 2 * host;
  for (double frac : {0.55, 0.57, 0.6, 0.7, 0.8, 0.9, 0.97}) {
    const double hz = frac * host;   // a signal at the doubled rate
    const double alias = host - hz;  // where it would fold to
    auto down = engineSampler();
    const size_t n = 48000;
    std::vector<float> in(2 * n), out(n);
    for (size_t i = 0; i < 2 * n; ++i) in[i] = (float)std::sin(2 * M_PI * hz * (double)i / fast);
    down.downsample_block(out.data(), in.data(), (long)n);
    double s = 0, c = 0;
    const size_t start = 4800;
    for (size_t i = start; i < n; ++i) {
      s += out[i] * std::sin(2 * M_PI * alias * (double)i / host);
      c += out[i] * std::cos(2 * M_PI * alias * (double)i / host);
    }
    // Relative to the pass-band gain of 4 (below).
    const double amp = 2 * std::hypot(s, c) / (double)(n - start) / 4.0;
    EXPECT_LT(ftest::dB(amp), -92.9) << frac;
  }
  // And the pass band arrives whole.
  auto down = engineSampler();
  std::vector<float> in(2 * 48000), out(48000);
  for (size_t i = 0; i < in.size(); ++i) in[i] = (float)std::sin(2 * M_PI * 15000.0 * (double)i / fast);
  down.downsample_block(out.data(), in.data(), 48000);
  double s = 0, c = 0;
  for (size_t i = 4800; i < out.size(); ++i) {
    s += out[i] * std::sin(2 * M_PI * 15000.0 * (double)i / host);
    c += out[i] * std::cos(2 * M_PI * 15000.0 * (double)i / host);
  }
  const double peak = 2 * std::hypot(s, c) / (double)(out.size() - 4800);
  // The sampler is built for zero-stuffed streams, which carry a quarter of the
  // level at low frequencies: a full-rate sine comes out four times as loud.
  EXPECT_NEAR(peak, 4.0, 1e-3);
}

TEST(Oversampler, PhaseBlockIsAnAllpass) {
  auto s = engineSampler();
  std::vector<float> in(4096, 0.0f), out(4096);
  in[0] = 1.0f;
  s.phase_block(out.data(), in.data(), 4096);
  for (double hz : {0.0, 1000.0, 10000.0, 20000.0, 23999.0})
    EXPECT_NEAR(std::abs(ftest::dtft(out, hz, 48000)), 1.0, 1e-5) << hz;
}

TEST(Oversampler, EmptyBlocksTouchNothing) {
  auto s = engineSampler();
  std::vector<float> in(4, 1.0f);
  s.upsample_block(std::vector<float>(8).data(), in.data(), 4);  // some state
  const rspl::HalfBandSampler before = s;
  float guardIn[4] = {7, 7, 7, 7}, guardOut[4] = {9, 9, 9, 9};
  for (long n : {0L, -1L, -1000L}) {
    s.upsample_block(guardOut, guardIn, n);
    s.downsample_block(guardOut, guardIn, n);
    s.phase_block(guardOut, guardIn, n);
  }
  for (float v : guardOut) EXPECT_EQ(v, 9.0f);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(s.y[i], before.y[i]);
  EXPECT_EQ(s.x[0], before.x[0]);
  EXPECT_EQ(s.x[1], before.x[1]);
  // Null buffers are fine with nothing to do.
  s.upsample_block(nullptr, nullptr, 0);
  s.downsample_block(nullptr, nullptr, 0);
  s.phase_block(nullptr, nullptr, 0);
}

}  // namespace
