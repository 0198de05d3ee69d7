// The runaway guard: the scan that ends an oversampled run finds any non-finite sample or
// any sample past the bound, wherever it sits, and a run it rejects comes out silent with
// the pair and its samplers started again, so the next run sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "filter/Filter2p.h"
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

namespace {

// A fixed formant setting is a stable filter: whatever it is fed, the input-relative bound
// never trips. Each case runs through processOversampledRun and, beside it, through the plain
// chain (up-sampler, filter pair, down-sampler, one call per segment), which has no guard;
// the two must agree bit for bit, so a single rejected run would show. Resonance and drive
// are at their largest, where the bank's gain is highest; the hot cases show the bound
// follows the input.
struct OversampledPair {
  std::unique_ptr<VGlobalCoeffs> table;
  std::unique_ptr<VFilter> l, r;
  rspl::HalfBandSampler samplers[4];
  explicit OversampledPair(float hostRate) : table(ftest::makeTable(2.0f * hostRate)) {
    l = ftest::makeFilter(table.get(), 2.0f * hostRate);
    r = ftest::makeFilter(table.get(), 2.0f * hostRate);
    for (auto& s : samplers) {
      s.set_coefs(rspl::kEngineHalfBandCoefs);
      s.clear_buffers();
    }
  }
};

enum class Input { Noise, FormantSine, BurstThenSilence };

std::vector<float> formantInput(Input kind, float level, float sineHz, float hostRate, uint32_t seed) {
  const long frames = (long)(1.2f * hostRate);
  std::vector<float> x(2 * frames);  // left then right
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (long i = 0; i < frames; ++i) {
    float a = 0.0f, b = 0.0f;
    if (kind == Input::FormantSine) {
      a = std::sin(2.0f * (float)M_PI * sineHz * (float)i / hostRate);
      b = std::cos(2.0f * (float)M_PI * sineHz * (float)i / hostRate);
    } else if (kind == Input::Noise || i < (long)(0.1f * hostRate)) {
      a = u(rng);
      b = u(rng);
    }
    x[i] = level * a;
    x[frames + i] = level * b;
  }
  return x;
}

constexpr float kHostRate = 48000.0f;
constexpr int kSegment = 12, kSegments = 42;  // runs of 504 frames, as the engine plans them
constexpr long kRun = kSegment * kSegments;

// Runs left and right (whole runs of them) through processOversampledRun and through the plain
// chain with p fixed; the number of samples where the two differ, and the plain chain's peak.
long samplesTheGuardChanged(const ftest::Params& p, std::vector<float> gl, std::vector<float> gr, float& plainPeak) {
  OversampledPair guarded(kHostRate), plain(kHostRate);
  const long checked = (long)gl.size() / kRun * kRun;
  std::vector<float> pl = gl, pr = gr, midL(2 * kRun), midR(2 * kRun);
  float params[kSegments][7];
  int lengths[kSegments];
  for (int k = 0; k < kSegments; ++k) {
    std::copy(p.p, p.p + 7, params[k]);
    lengths[k] = kSegment;
  }
  for (long at = 0; at < checked; at += kRun)
    VFilter::processOversampledRun(*guarded.l, *guarded.r, guarded.samplers[0], guarded.samplers[1],
                                   guarded.samplers[2], guarded.samplers[3], params, lengths, kSegments, gl.data() + at,
                                   gr.data() + at, midL.data(), midR.data());
  float mid[2][2 * kSegment];
  for (long at = 0; at < checked; at += kSegment) {
    plain.samplers[0].upsample_block(mid[0], pl.data() + at, kSegment);
    plain.samplers[1].upsample_block(mid[1], pr.data() + at, kSegment);
    VFilter::processBufferPair(*plain.l, *plain.r, p.p, mid[0], mid[0], mid[1], mid[1], 2 * kSegment);
    plain.samplers[2].downsample_block(pl.data() + at, mid[0], kSegment);
    plain.samplers[3].downsample_block(pr.data() + at, mid[1], kSegment);
  }
  long differ = 0;
  plainPeak = 0.0f;
  for (long i = 0; i < checked; ++i) {
    differ += gl[i] != pl[i] || gr[i] != pr[i];
    plainPeak = std::max({plainPeak, std::fabs(pl[i]), std::fabs(pr[i])});
  }
  return differ;
}

TEST(RunawayGuard, FixedFormantSettingsNeverTripTheInputBound) {
  for (int type : {89, 90, 91})
    for (float cutoff : {0.0f, 0.3f, 0.7f, 1.0f})
      for (float var : {0.0f, 0.5f, 1.0f})
        for (Input kind : {Input::Noise, Input::FormantSine, Input::BurstThenSilence})
          for (float level : {1.0f, 8.0f}) {
            const ftest::Params p = ftest::Params().type(type).drive(1.0f).cutoff(cutoff).res(1.0f).var(var);
            OversampledPair probe(kHostRate);
            probe.l->processParamIn(p.p);
            const float sineHz = probe.l->formant[0]->f0;  // the lowest formant
            const std::vector<float> x = formantInput(kind, level, sineHz, kHostRate, (uint32_t)(type * 31 + var * 7));
            const long frames = (long)x.size() / 2;
            float peak = 0.0f;
            EXPECT_EQ(samplesTheGuardChanged(p, {x.begin(), x.begin() + frames}, {x.begin() + frames, x.end()}, peak),
                      0)
                << "type " << type << " cutoff " << cutoff << " var " << var << " input " << (int)kind << " level "
                << level;
          }
}

// The input that drives a time-invariant chain furthest: the signs of its impulse response,
// time-reversed, give at their end the sum of that response's magnitudes. At the setting
// where it is largest ("Formant-III" at its lowest scale and resonance, drive at its top)
// that is about 53 times the input, and still the guard lets it through.
TEST(RunawayGuard, TheWorstInputOfTheLoudestFormantSettingPasses) {
  const ftest::Params p = ftest::Params().type(91).drive(1.0f).cutoff(0.2f).res(0.0f).var(0.0f);
  const long frames = 12 * kRun;
  std::vector<float> impulse(frames, 0.0f), silence(frames, 0.0f);
  impulse[0] = 1.0f;
  std::vector<float> h = impulse;
  {
    // The chain's impulse response, through processOversampledRun.
    OversampledPair pair(kHostRate);
    float params[1][7];
    std::copy(p.p, p.p + 7, params[0]);
    std::vector<float> hr = silence, midL(2 * kRun), midR(2 * kRun);
    const int length = (int)kRun;
    for (long at = 0; at < frames; at += kRun)
      VFilter::processOversampledRun(*pair.l, *pair.r, pair.samplers[0], pair.samplers[1], pair.samplers[2],
                                     pair.samplers[3], params, &length, 1, h.data() + at, hr.data() + at, midL.data(),
                                     midR.data());
  }
  float peak = 0.0f;
  ASSERT_EQ(samplesTheGuardChanged(p, impulse, silence, peak), 0);
  const long span = frames - kRun;  // the response has died away well before
  std::vector<float> x(frames, 0.0f);
  double sum = 0.0;
  for (long i = 0; i < span; ++i) {
    x[span - 1 - i] = h[i] < 0.0f ? -1.0f : 1.0f;
    sum += std::fabs(h[i]);
  }
  EXPECT_GT(sum, 50.0);
  EXPECT_LT(sum, vortrel::kFormantRunawayGain);
  EXPECT_EQ(samplesTheGuardChanged(p, x, x, peak), 0);
  EXPECT_GT(peak, 0.99f * (float)sum);
}

}  // namespace
