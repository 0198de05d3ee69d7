// One input sample of an oversampled run that is not finite, or so large that the up-sampler
// overflows, for every type: from the run after it on the output is finite, and no state of the
// pair or its samplers keeps a value that is not finite. The state-variable types clamp their
// input, so their run's output stays finite while the up-samplers would keep the sample for good.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "filter/Filter2p.h"
#include "filter/HalfBandSampler.h"
#include "filter/VFilter.h"
#include "filter_test_support.h"

namespace {

// The first state of f that is not finite, or "" when all are.
std::string nonFiniteState(const VFilter& f) {
  auto bad = [](const float* v, int64_t n) {
    for (int64_t i = 0; i < n; ++i)
      if (!std::isfinite(v[i])) return true;
    return false;
  };
  if (bad(&f.secA.low, 7) || bad(&f.secB.low, 7)) return "sections";
  if (bad(f.stage, 10) || bad(f.stageIn, 8)) return "stages";
  if (bad(f.dampState, 8) || bad(f.meanState, 8) || bad(&f.heldValue, 1)) return "network or hold";
  for (const DelayLine* d :
       {&f.delayMain, &f.combLine[0], &f.combLine[1], &f.combLine[2], &f.combLine[3], &f.combLine[4], &f.combLine[5],
        &f.combLine[6], &f.combLine[7], &f.allpassLine[0], &f.allpassLine[1], &f.allpassLine[2], &f.allpassLine[3]})
    if (d->buffer && bad(d->buffer, d->length)) return "delay line";
  for (const dsp::Filter2p* s : f.formant)
    if (bad(s->x, 2) || bad(s->y, 2)) return "formant section";
  return "";
}

TEST(OversampledRunInput, ABadSampleLeavesNoStateNonFinite) {
  constexpr float kHostRate = 48000.0f;
  constexpr int kSegment = 12, kSegments = 20, kFrames = kSegment * kSegments, kBadRun = 3;
  auto table = ftest::makeTable(2.0f * kHostRate);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY, 3e38f}) {
    for (int type = 0; type < VFilter::kNumTypes; ++type) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", input " << bad);
      auto l = ftest::makeFilter(table.get(), 2.0f * kHostRate);
      auto r = ftest::makeFilter(table.get(), 2.0f * kHostRate);
      rspl::HalfBandSampler samplers[4];
      for (auto& s : samplers) {
        s.set_coefs(rspl::kEngineHalfBandCoefs);
        s.clear_buffers();
      }
      const ftest::Params p = ftest::Params().type(type).cutoff(0.6f).res(0.7f).var(0.4f);
      float params[kSegments][7];
      int lengths[kSegments];
      for (int k = 0; k < kSegments; ++k) {
        for (int i = 0; i < 7; ++i) params[k][i] = p.p[i];
        lengths[k] = kSegment;
      }
      std::vector<float> bufL(kFrames), bufR(kFrames), midL(2 * kFrames), midR(2 * kFrames);
      vortrel::RunawayGuard guard;
      for (int run = 0; run < kBadRun + 8; ++run) {
        for (int i = 0; i < kFrames; ++i) {
          bufL[i] = 0.5f * std::sin(0.05f * (float)(i + run * kFrames));
          bufR[i] = 0.5f * std::cos(0.07f * (float)(i + run * kFrames));
        }
        if (run == kBadRun) bufL[100] = bad;
        VFilter::processOversampledRun(*l, *r, guard, samplers[0], samplers[1], samplers[2], samplers[3], params,
                                       lengths, kSegments, bufL.data(), bufR.data(), midL.data(), midR.data());
        if (run < kBadRun) continue;
        SCOPED_TRACE(testing::Message() << "run " << run);
        if (run > kBadRun) {
          for (int i = 0; i < kFrames; ++i) ASSERT_TRUE(std::isfinite(bufL[i]) && std::isfinite(bufR[i])) << i;
        }
        ASSERT_EQ(nonFiniteState(*l), "");
        ASSERT_EQ(nonFiniteState(*r), "");
        for (const auto& s : samplers)
          for (float v : {s.x[0], s.x[1], s.y[0], s.y[1], s.y[2], s.y[3], s.y[4], s.y[5], s.y[6]})
            ASSERT_TRUE(std::isfinite(v)) << "sampler " << (&s - samplers);
      }
    }
  }
}

}  // namespace
