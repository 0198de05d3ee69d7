/*
 * Checks the half-band sampler against fixed numbers and against itself. The single-sampler tests
 * pin a new object's placeholder coefficients, the up-sampler's impulse and constant responses,
 * and the flat magnitude of up-then-down and of phase_block. They also pin the down-sampler's stop
 * band and its pass-band gain of 4, and check that calls with no samples change nothing. The
 * comparison tests run copies of the same sampler state through two call forms: pair calls beside
 * single calls, and one run of segments beside one run per segment. They require equal bits in
 * outputs and stored state. engineSampler gives each test the engine's coefficients with cleared
 * buffers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "filter/HalfBandSampler.h"
#include "filter_test_support.h"

namespace {

// Returned by value; the tests copy its result so that both sides of a comparison start from the
// same coefficients and cleared state.
rspl::HalfBandSampler engineSampler() {
  rspl::HalfBandSampler s;
  s.set_coefs(rspl::kEngineHalfBandCoefs);
  s.clear_buffers();
  return s;
}

TEST(Oversampler, FreshObjectWaitsForCoefficients) {
  rspl::HalfBandSampler s;
  // A new object holds 12345 in coef[0] and zeros in the rest until set_coefs replaces them.
  EXPECT_EQ(s.coef[0], 12345.0f);
  for (int i = 1; i < 7; ++i) EXPECT_EQ(s.coef[i], 0.0f);
  s.set_coefs(rspl::kEngineHalfBandCoefs);
  EXPECT_EQ(s.coef[6], 0.933856f);
}

TEST(Oversampler, UpsampledImpulse) {
  // out starts at -1, so an output slot the call never wrote fails the checks below.
  auto up = engineSampler();
  std::vector<float> in(64, 0.0f), out(128, -1.0f);
  in[0] = 1.0f;
  up.upsample_block(out.data(), in.data(), 64);
  // The first output is half the product of three of the engine's coefficients: 0.5 x 0.168088 x
  // 0.504486 x 0.803781 = 0.0340796, the same value as even[0] below.
  const double c1 = 0.168088f, c3 = 0.504486f, c5 = 0.803781f;
  EXPECT_NEAR(out[0], 0.5 * c1 * c3 * c5, 1e-7);
  const double even[] = {0.0340796, 0.262387, 0.329488, -0.152861};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[2 * i], even[i], 1e-6) << i;
  // Every odd output is exactly zero for this single impulse, not just small.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(out[2 * i + 1], 0.0f) << i;
}

TEST(Oversampler, ConstantSettles) {
  auto up = engineSampler();
  auto down = engineSampler();
  std::vector<float> in(4096, 1.0f), mid(8192), out(4096);
  // 4096 ones settle long before the end: the last even doubled-rate sample is 0.5, the last odd
  // one exactly 0, and down-sampling brings the level back to 1.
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
    // Each step writes 64 doubled-rate samples for 32 inputs and down-samples them at once, so up
    // and down alternate over 128 blocks rather than one long call each.
    up.upsample_block(mid.data() + 2 * i, in.data() + i, 32);
    down.downsample_block(out.data() + i, mid.data() + 2 * i, 32);
  }
  // 201 frequencies from 0 to 24000 Hz in steps of 120 Hz; at each, the impulse response's DTFT
  // magnitude must stay within 1e-5 of 1.
  for (int k = 0; k <= 200; ++k) {
    const double hz = rate * 0.5 * k / 200.0;
    EXPECT_NEAR(std::abs(ftest::dtft(out, hz, rate)), 1.0, 1e-5) << hz;
  }
}

// What leaves the filter above 0.55 of the host rate does not fold back.
TEST(Oversampler, DownsamplerStopband) {
  const double host = 48000, fast = 2 * host;
  // A sine at the doubled rate of 96000 Hz; at 0.55 it is 26400 Hz, which would fold to 48000 -
  // 26400 = 21600 Hz.
  for (double frac : {0.55, 0.57, 0.6, 0.7, 0.8, 0.9, 0.97}) {
    const double hz = frac * host;   // a signal at the doubled rate
    const double alias = host - hz;  // where it would fold to
    auto down = engineSampler();
    const size_t n = 48000;
    std::vector<float> in(2 * n), out(n);
    for (size_t i = 0; i < 2 * n; ++i) in[i] = (float)std::sin(2 * M_PI * hz * (double)i / fast);
    down.downsample_block(out.data(), in.data(), (long)n);
    double s = 0, c = 0;
    // The first 4800 output samples, a tenth of a second, are skipped so the start-up transient is
    // not measured.
    const size_t start = 4800;
    for (size_t i = start; i < n; ++i) {
      // Correlating with a sine and a cosine at the alias frequency picks out that component
      // whatever its phase; 2 x hypot / count is its amplitude.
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
  // An impulse through phase_block; its DTFT magnitude must be 1 from 0 Hz to just under 24000 Hz,
  // the highest frequency at 48000.
  for (double hz : {0.0, 1000.0, 10000.0, 20000.0, 23999.0})
    EXPECT_NEAR(std::abs(ftest::dtft(out, hz, 48000)), 1.0, 1e-5) << hz;
}

TEST(Oversampler, EmptyBlocksTouchNothing) {
  auto s = engineSampler();
  std::vector<float> in(4, 1.0f);
  // Four ones leave nonzero state to compare against; the temporary output vector is discarded.
  s.upsample_block(std::vector<float>(8).data(), in.data(), 4);  // some state
  const rspl::HalfBandSampler before = s;
  float guardIn[4] = {7, 7, 7, 7}, guardOut[4] = {9, 9, 9, 9};
  // Zero and negative counts must write nothing: the output canaries stay 9 and every stored x and
  // y value is unchanged.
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

// Bit-pattern comparison tells -0.0 from 0.0, which == treats as equal.
uint32_t bitsOf(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

void expectSameState(const rspl::HalfBandSampler& a, const rspl::HalfBandSampler& b, const char* what) {
  for (int i = 0; i < 2; ++i) EXPECT_EQ(bitsOf(a.x[i]), bitsOf(b.x[i])) << what << " x" << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(bitsOf(a.y[i]), bitsOf(b.y[i])) << what << " y" << i;
}

// The pair calls run both channels and both chains side by side; each channel must get exactly
// what its own call gives, through calls of every length, loud and tiny inputs (the tiny ones
// take the flush's round trip through double) and silence.
TEST(Oversampler, PairCallsGiveEachChannelItsOwnCallsBits) {
  rspl::HalfBandSampler upL = engineSampler(), upR = engineSampler(), downL = engineSampler(), downR = engineSampler();
  // Copies taken before any call, so each single-channel sampler starts with the same state as its
  // pair-call twin.
  rspl::HalfBandSampler upL1 = upL, upR1 = upR, downL1 = downL, downR1 = downR;
  std::vector<float> left(600), right(600);
  uint32_t seed = 7;
  for (size_t i = 0; i < left.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float v = (float)((seed >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    // Samples 0..199 are loud (scale 0.8), 200..399 tiny (scale 1e-30) and 400..599 silent. The
    // right channel is zero every third sample and -0.5 times the left otherwise.
    const float scale = i < 200 ? 0.8f : i < 400 ? 1e-30f : 0.0f;
    left[i] = scale * v;
    right[i] = i % 3 == 0 ? 0.0f : -0.5f * scale * v;
  }
  size_t at = 0;
  // The lengths add up to exactly 600, and the running start goes 0, 1, 13, 20, 200, 202, 400,
  // 600. Calls therefore end right on the loud-to-tiny and tiny-to-silent borders.
  for (long n : {1L, 12L, 7L, 180L, 2L, 198L, 200L}) {
    std::vector<float> midL(2 * n), midR(2 * n), midL1(2 * n), midR1(2 * n);
    rspl::HalfBandSampler::upsample_pair(upL, upR, midL.data(), left.data() + at, midR.data(), right.data() + at, n);
    upL1.upsample_block(midL1.data(), left.data() + at, n);
    upR1.upsample_block(midR1.data(), right.data() + at, n);
    for (long i = 0; i < 2 * n; ++i) {
      ASSERT_EQ(bitsOf(midL[i]), bitsOf(midL1[i])) << "up left at " << at << "+" << i;
      ASSERT_EQ(bitsOf(midR[i]), bitsOf(midR1[i])) << "up right at " << at << "+" << i;
    }
    std::vector<float> outL(n), outR(n), outL1(n), outR1(n);
    // The down calls take the up calls' outputs, already checked equal, so any difference here
    // comes from the down-sampling.
    rspl::HalfBandSampler::downsample_pair(downL, downR, outL.data(), midL.data(), outR.data(), midR.data(), n);
    downL1.downsample_block(outL1.data(), midL1.data(), n);
    downR1.downsample_block(outR1.data(), midR1.data(), n);
    for (long i = 0; i < n; ++i) {
      ASSERT_EQ(bitsOf(outL[i]), bitsOf(outL1[i])) << "down left at " << at << "+" << i;
      ASSERT_EQ(bitsOf(outR[i]), bitsOf(outR1[i])) << "down right at " << at << "+" << i;
    }
    at += (size_t)n;
  }
  // After all 600 samples the stored states of all four pairs must be identical too.
  expectSameState(upL, upL1, "up left");
  expectSameState(upR, upR1, "up right");
  expectSameState(downL, downL1, "down left");
  expectSameState(downR, downR1, "down right");
}

// One filter run over several segments, each with its own settings, is the same as one run per
// segment: the samplers carry nothing that depends on where a run ends.
TEST(Oversampler, ARunOfSegmentsIsOneRunPerSegment) {
  auto table = ftest::makeTable(48000.0f);
  // The segment lengths add up to total, 54; the 5 and the 1 are shorter than a full segment of
  // 12.
  const int lengths[] = {12, 12, 5, 12, 1, 12};
  constexpr int kSegments = 6;
  const int total = 54;
  // Twelve types across the range, each with fresh filters and samplers.
  for (int type : {0, 6, 10, 22, 40, 45, 62, 75, 81, 86, 87, 90}) {
    auto l = ftest::makeFilter(table.get(), 96000.0f), r = ftest::makeFilter(table.get(), 96000.0f);
    auto l1 = ftest::makeFilter(table.get(), 96000.0f), r1 = ftest::makeFilter(table.get(), 96000.0f);
    rspl::HalfBandSampler upL = engineSampler(), upR = engineSampler(), downL = engineSampler(),
                          downR = engineSampler();
    rspl::HalfBandSampler upL1 = upL, upR1 = upR, downL1 = downL, downR1 = downR;
    float params[kSegments][7];
    for (int k = 0; k < kSegments; ++k) {
      // Per segment, parameter 0 rises by 0.1 and parameter 3 by 0.08, and segment 3 alone has
      // parameter 6 at 0.6, so the settings differ from segment to segment.
      const float p[7] = {0.1f * (float)k,     1.0f, (float)type / 92.0f, 0.3f + 0.08f * (float)k, 0.5f, 0.4f,
                          k == 3 ? 0.6f : 1.0f};
      std::memcpy(params[k], p, sizeof p);
    }
    std::vector<float> left(total), right(total);
    for (int i = 0; i < total; ++i) {
      left[i] = 0.5f * std::sin(0.3f * (float)i);
      right[i] = 0.4f * std::cos(0.17f * (float)i);
    }
    // mid is scratch for both paths: the left channel's doubled-rate samples at the start and the
    // right's from 2*total on.
    std::vector<float> left1(left), right1(right), mid(4 * total);
    // Separate guards, so each path's guard state follows only its own calls.
    vortrel::RunawayGuard guard, guard1;
    VFilter::processOversampledRun(*l, *r, guard, upL, upR, downL, downR, params, lengths, kSegments, left.data(),
                                   right.data(), mid.data(), mid.data() + 2 * total);
    // The same segments with one call each, at input offsets 0, 12, 24, 29, 41 and 42.
    for (int k = 0, at = 0; k < kSegments; at += lengths[k++])
      VFilter::processOversampledRun(*l1, *r1, guard1, upL1, upR1, downL1, downR1, params + k, lengths + k, 1,
                                     left1.data() + at, right1.data() + at, mid.data(), mid.data() + 2 * total);
    for (int i = 0; i < total; ++i) {
      ASSERT_EQ(bitsOf(left[i]), bitsOf(left1[i])) << "type " << type << " left " << i;
      ASSERT_EQ(bitsOf(right[i]), bitsOf(right1[i])) << "type " << type << " right " << i;
    }
  }
}

}  // namespace
