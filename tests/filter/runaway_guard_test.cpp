// The runaway guard: the scan that ends an oversampled run finds any non-finite sample or
// any sample past the bound, wherever it sits, and a run it rejects comes out silent with
// the pair and its samplers started again, so the next run sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "filter/HalfBandSampler.h"
#include "filter/RunawayGuard.h"
#include "filter/VFilter.h"
#include "filter_test_support.h"

namespace {

using vortrel::kRunawayBound;
using vortrel::withinRunawayBound;

TEST(RunawayGuard, ScanFindsEveryBadSampleInEitherChannel) {
  const float inf = std::numeric_limits<float>::infinity();
  const float past = std::nextafter(kRunawayBound, inf);
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, past, -past};
  // Lengths around the scan's stride of 8 and its tail.
  for (long n : {1L, 7L, 8L, 9L, 13L, 24L, 512L}) {
    std::vector<float> a(n), b(n);
    for (long i = 0; i < n; ++i) {
      a[i] = std::sin(0.3f * (float)i);
      b[i] = std::cos(0.2f * (float)i);
    }
    EXPECT_TRUE(withinRunawayBound(a.data(), b.data(), n)) << n;
    for (long at : {0L, n / 2, n - 1})
      for (int channel = 0; channel < 2; ++channel) {
        std::vector<float>& x = channel == 0 ? a : b;
        const float kept = x[at];
        for (float v : bad) {
          x[at] = v;
          EXPECT_FALSE(withinRunawayBound(a.data(), b.data(), n)) << n << " " << at << " " << channel << " " << v;
        }
        // The bound itself is inside.
        for (float v : {kRunawayBound, -kRunawayBound}) {
          x[at] = v;
          EXPECT_TRUE(withinRunawayBound(a.data(), b.data(), n)) << n << " " << at << " " << channel << " " << v;
        }
        x[at] = kept;
      }
  }
  EXPECT_TRUE(withinRunawayBound(nullptr, nullptr, 0));
}

// "Formant-III" holds a NaN in its sections' history for good; the rejected run is silent
// and the next run, on clean input, is finite and not silent.
TEST(RunawayGuard, RejectedRunIsSilentAndTheNextOneSounds) {
  constexpr float kHostRate = 48000.0f;
  constexpr int kFrames = 48, kSegment = 12, kSegments = kFrames / kSegment;
  auto table = ftest::makeTable(2.0f * kHostRate);
  auto l = ftest::makeFilter(table.get(), 2.0f * kHostRate);
  auto r = ftest::makeFilter(table.get(), 2.0f * kHostRate);
  rspl::HalfBandSampler samplers[4];
  for (auto& s : samplers) {
    s.set_coefs(rspl::kEngineHalfBandCoefs);
    s.clear_buffers();
  }
  const ftest::Params p = ftest::Params().type(91).cutoff(0.3f).res(0.9f).var(0.5f);
  float params[kSegments][7];
  int lengths[kSegments];
  for (int k = 0; k < kSegments; ++k) {
    for (int i = 0; i < 7; ++i) params[k][i] = p.p[i];
    lengths[k] = kSegment;
  }
  std::vector<float> bufL(kFrames), bufR(kFrames), midL(2 * kFrames), midR(2 * kFrames);
  auto runOnce = [&](float poison) {
    for (int i = 0; i < kFrames; ++i) {
      bufL[i] = 0.5f * std::sin(0.05f * (float)i);
      bufR[i] = 0.5f * std::cos(0.07f * (float)i);
    }
    bufL[kFrames / 2] = poison;
    VFilter::processOversampledRun(*l, *r, samplers[0], samplers[1], samplers[2], samplers[3], params, lengths,
                                   kSegments, bufL.data(), bufR.data(), midL.data(), midR.data());
  };
  runOnce(0.0f);
  runOnce(std::numeric_limits<float>::quiet_NaN());
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_EQ(bufL[i], 0.0f) << i;
    ASSERT_EQ(bufR[i], 0.0f) << i;
  }
  for (int run = 0; run < 4; ++run) {
    runOnce(0.0f);
    float peak = 0.0f;
    for (int i = 0; i < kFrames; ++i) {
      ASSERT_TRUE(std::isfinite(bufL[i]) && std::isfinite(bufR[i])) << run << " " << i;
      peak = std::max(peak, std::fabs(bufL[i]));
    }
    EXPECT_GT(peak, 0.0f) << run;
  }
}

}  // namespace
