// The runaway guard: the scan that ends an oversampled run finds any non-finite sample or
// any sample past the bound, wherever it sits, and a run it rejects comes out silent with
// the pair and its samplers started again, so the next run sounds. The formant types' bound
// leaves every bounded chain alone, moving ones included, and holds runaways to it from their
// first run, a switch into the formant types included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "filter/Filter2p.h"
#include "filter/HalfBandSampler.h"
#include "filter/RunawayGuard.h"
#include "filter/VFilter.h"
#include "filter_test_support.h"
#include "formant_sweep.h"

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
  vortrel::RunawayGuard guard;
  auto runOnce = [&](float poison) {
    for (int i = 0; i < kFrames; ++i) {
      bufL[i] = 0.5f * std::sin(0.05f * (float)i);
      bufR[i] = 0.5f * std::cos(0.07f * (float)i);
    }
    bufL[kFrames / 2] = poison;
    VFilter::processOversampledRun(*l, *r, guard, samplers[0], samplers[1], samplers[2], samplers[3], params, lengths,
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
using fsweep::OversampledPair;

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
constexpr long kRun = fsweep::kSegment * fsweep::kSegmentsPerRun;  // 504 frames, as the engine plans runs

// Runs left and right (whole runs of them) through processOversampledRun and through the plain
// chain with p fixed; the number of samples where the two differ, and the plain chain's peak.
long samplesTheGuardChanged(const ftest::Params& p, std::vector<float> gl, std::vector<float> gr, float& plainPeak) {
  const long checked = (long)gl.size() / kRun * kRun;
  gl.resize(checked);
  gr.resize(checked);
  fsweep::Params fixed;
  std::copy(p.p, p.p + 7, fixed.begin());
  const fsweep::Paths out(std::vector<fsweep::Params>(checked / fsweep::kSegment, fixed), gl, gr, kHostRate);
  long differ = 0;
  plainPeak = 0.0f;
  for (long i = 0; i < checked; ++i) {
    differ += out.guarded[0][i] != out.plain[0][i] || out.guarded[1][i] != out.plain[1][i];
    plainPeak = std::max({plainPeak, std::fabs(out.plain[0][i]), std::fabs(out.plain[1][i])});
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
      VFilter::processOversampledRun(*pair.l, *pair.r, pair.guard, pair.samplers[0], pair.samplers[1], pair.samplers[2],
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
  EXPECT_LT(sum, vortrel::kFormantRunawayGain * fsweep::sectionGain(1.0f));
  EXPECT_EQ(samplesTheGuardChanged(p, x, x, peak), 0);
  EXPECT_GT(peak, 0.99f * (float)sum);
}

// Moving formant chains that stay bounded are never cut: every type under a square lane on its
// voice, its vowel or both, at a slow and a fast lane rate, on noise and on sines low and high
// in the band, at the largest resonance and drive. Each setting's plain chain is checked to
// stay bounded, and the guarded path must agree with it bit for bit. Steps of voice and vowel
// together reach the highest transients: the last cases, a step of "Formant-III" from voice 1
// and vowel 1 to 0 and 0 on a sine at the first formant it leaves, are the largest found, 28
// times the driven input (tests/filter/tool/runaway_sweep.cpp measures the full sweep).
TEST(RunawayGuard, MovingFormantChainsThatStayBoundedAreNeverCut) {
  std::vector<fsweep::Setting> settings;
  for (int type : {89, 90, 91})
    for (float lane : {4.0f, 32.0f})
      for (const auto& step : {std::array<float, 4>{0, 0.6f, 0.5f, 0.5f}, std::array<float, 4>{0, 1, 0.5f, 0.5f},
                               std::array<float, 4>{0.5f, 1, 0.5f, 0.5f}, std::array<float, 4>{0.5f, 0.5f, 0, 1},
                               std::array<float, 4>{0, 0.9f, 0, 1}})
        for (float hz : {0.0f, 1200.0f, 8000.0f}) {
          settings.push_back(fsweep::laneSetting(type, lane, step, hz));
          settings.back().seconds = 0.5f;
        }
  for (float rate : {44100.0f, 48000.0f}) {
    settings.push_back(fsweep::laneSetting(91, 8.3f, {0, 1, 0, 1}, 2760.0f));
    settings.back().hostRate = rate;
  }
  float largest = 0.0f;
  for (const fsweep::Setting& s : settings) {
    const fsweep::Outcome o = fsweep::run(s);
    ASSERT_FALSE(o.ranAway()) << fsweep::describe(s);
    EXPECT_EQ(o.changed, 0) << fsweep::describe(s);
    largest = std::max(largest, o.plainPeak / (o.sectionGain * o.inputLevel));
  }
  EXPECT_GT(largest, 27.0f);
  EXPECT_LT(largest, vortrel::kFormantRunawayGain);
}

// Loud input never cuts a bounded chain either, however short the guard holds it: moving chains
// as above (lanes of 4 and 32 Hz, steps of the voice, the vowel or both, noise and sines), with
// one sample of 200 times their input, 10 ms of 20 times it, or a tenth of a second of 20 times
// it (a level the input keeps), a quarter of the way in; and the largest step found, with each.
TEST(RunawayGuard, LoudInputNeverCutsABoundedChain) {
  std::vector<fsweep::Setting> settings;
  for (int type : {89, 90, 91})
    for (float lane : {4.0f, 32.0f})
      for (const auto& step : {std::array<float, 4>{0, 1, 0.5f, 0.5f}, std::array<float, 4>{0.5f, 0.5f, 0, 1},
                               std::array<float, 4>{0, 0.9f, 0, 1}})
        for (float hz : {0.0f, 1200.0f}) {
          settings.push_back(fsweep::laneSetting(type, lane, step, hz));
          settings.back().seconds = 0.5f;
        }
  settings.push_back(fsweep::laneSetting(91, 8.3f, {0, 1, 0, 1}, 2760.0f));
  for (fsweep::Setting s : settings)
    for (auto [loud, seconds] : {std::pair{100.0f, 0.0f}, std::pair{10.0f, 0.01f}, std::pair{10.0f, 0.1f}}) {
      s.loud = loud;
      s.loudFrames = std::max(1L, (long)(seconds * s.hostRate));
      const fsweep::Outcome o = fsweep::run(s);
      ASSERT_FALSE(o.ranAway()) << fsweep::describe(s);
      EXPECT_EQ(o.changed, 0) << fsweep::describe(s) << ", " << s.loudFrames << " of " << loud;
    }
}

// Fast lanes run every formant type away, some within a run, some over tens of runs: these
// settings, at F.Drive 0 and 100.
std::vector<fsweep::Setting> runawaySettings() {
  struct Runaway {
    int type;
    float laneHz;
    std::array<float, 4> voiceAndVowel;
    bool square;
    float inputHz, resonance;
  } runaways[] = {
      {89, 440, {1, 1, 0, 1}, false, 5000, 0.95f},
      {89, 440, {0, 0, 0, 0.6f}, true, 100, 0.95f},
      {90, 440, {0, 0, 0, 1}, true, 2500, 1.0f},
      {90, 440, {0.5f, 0.5f, 0, 0.6f}, true, 0, 1.0f},
      {91, 440, {0, 1, 0.5f, 0.5f}, false, 500, 0.95f},
      {91, 100, {0, 1, 0.5f, 0.5f}, true, 2500, 1.0f},
      // Slow ones: they take more than half a second to grow past the bound.
      {91, 200, {0, 1, 0.5f, 0.5f}, false, 2500, 0.95f},
      {91, 200, {0.5f, 0.5f, 0, 1}, true, 500, 0.95f},
  };
  std::vector<fsweep::Setting> settings;
  for (const Runaway& r : runaways)
    for (float drive : {0.0f, 1.0f}) {
      fsweep::Setting s = fsweep::laneSetting(r.type, r.laneHz, r.voiceAndVowel, r.inputHz);
      s.square = r.square;
      s.resonance = r.resonance;
      s.drive = drive;
      settings.push_back(s);
    }
  return settings;
}

// The guard holds each runaway to its bound, the driven input level times
// kFormantRunawayGain, from the first run after the pair starts: no run that passes is louder.
TEST(RunawayGuard, RunawaysAreHeldToTheBoundFromTheFirstRun) {
  for (const fsweep::Setting& s : runawaySettings()) {
    const fsweep::Outcome o = fsweep::run(s);
    ASSERT_TRUE(o.ranAway()) << fsweep::describe(s);
    EXPECT_TRUE(o.guardedFinite) << fsweep::describe(s);
    EXPECT_LE(o.guardedPeak, vortrel::kFormantRunawayGain * o.sectionGain * o.inputLevel) << fsweep::describe(s);
  }
}

// One loud input sample (200 times the input), or a burst of 10 ms of them (20 times it), too
// short to count as a level the input keeps, raises the bound only briefly: a quarter of the way
// in, each runaway above is back under the bound its own input sets within 0.2 s. (A bound held
// for half a second let them through at up to 64 times the loud sample's level.)
TEST(RunawayGuard, ALoudSampleOrShortBurstRaisesTheBoundOnlyBriefly) {
  for (fsweep::Setting s : runawaySettings())
    for (auto [loud, frames] : {std::pair{100.0f, 1L}, std::pair{10.0f, 480L}}) {
      s.loud = loud;
      s.loudFrames = frames;
      const fsweep::Outcome o = fsweep::run(s);
      EXPECT_TRUE(o.guardedFinite) << fsweep::describe(s);
      EXPECT_LE(o.overAfterLoud, 0.2f) << fsweep::describe(s) << ", " << frames << " of " << loud;
    }
}

// A run the guard cuts starts the pair and its samplers from silence, so nothing from before it
// counts: after one sample of 3e38, whose run is cut, each runaway is held to the bound its own
// input sets at once.
TEST(RunawayGuard, ACutRunLeavesNothingHeld) {
  for (fsweep::Setting s : runawaySettings()) {
    s.loud = 3e38f;
    const fsweep::Outcome o = fsweep::run(s);
    EXPECT_TRUE(o.guardedFinite) << fsweep::describe(s);
    EXPECT_LE(o.heardAfterLoud, vortrel::kFormantRunawayGain * o.sectionGain * o.inputLevel) << fsweep::describe(s);
  }
}

// A run that switches from "Low 24" into "Formant-III" under a fast voice lane: its formant
// stretch is held to the bound at once, and so is every run after it, while the chain would
// run away.
TEST(RunawayGuard, ASwitchIntoAFormantTypeIsHeldFromItsFirstRun) {
  const long segments = 40 * fsweep::kSegmentsPerRun;
  std::vector<fsweep::Params> params(segments);
  for (long k = 0; k < segments; ++k) {
    const bool formant = k >= 3 * fsweep::kSegmentsPerRun + 17;  // mid-run
    const float voice = (k / 2) % 2 == 0 ? 0.0f : 1.0f;          // a 1 kHz square at 48 kHz
    params[k] = {0.0f, 1.0f, (formant ? 91.0f : 10.0f) / 92.0f, 0.5f, 0.95f, voice, 1.0f};
  }
  std::vector<float> left, right;
  fsweep::makeInput(0.0f, kHostRate, segments * fsweep::kSegment, 5, left, right);
  const fsweep::Paths out(params, left, right, kHostRate);
  const long from = (3 * fsweep::kSegmentsPerRun + 17) * fsweep::kSegment;
  float plain = 0.0f, guarded = 0.0f, otherType = 0.0f;
  for (int c = 0; c < 2; ++c) {
    for (long i = 0; i < from; ++i) otherType = std::max(otherType, std::fabs(out.guarded[c][i]));
    for (long i = from; i < (long)left.size(); ++i) {
      plain = std::isfinite(out.plain[c][i]) ? std::max(plain, std::fabs(out.plain[c][i])) : INFINITY;
      guarded = std::max(guarded, std::fabs(out.guarded[c][i]));
    }
  }
  ASSERT_GT(plain, 1e6f);  // it runs away
  EXPECT_GT(otherType, 0.05f);
  // The bound for input peaks of 0.5 at drive 0 (gain 1.02), and at the switch the
  // down-sampler's tail of "Low 24" (at most 6 times its state, under 6 times that output).
  EXPECT_LE(guarded, vortrel::kFormantRunawayGain * 1.02f * 0.5f + 6.0f * otherType);
}

// The switch's allowances leave bounded chains alone: into a fixed "Formant-III" setting from
// "Reverb" thousands of times louder than the formant input, and from a full-scale input that
// falls silent right at the switch (only what the up-sampler still holds then sounds in the
// formant bank). Switching mid-run and on a run's border, the guarded path is the plain one; and
// so it is when the same pair ran the formant type before, on its quiet input, and switches
// into it a second time.
TEST(RunawayGuard, ASwitchIntoAFormantTypeDoesNotCutWhatTheSamplersCarry) {
  struct Case {
    const char* name;
    int before;               // the type before the switch
    float beforeDrive;        // -1 silences it: only the up-sampler carries anything over
    float loudIn, formantIn;  // input peaks before and after it
  } cases[] = {{"from Reverb", 85, 1.0f, 1.0f, 1e-4f}, {"into silence", 10, -1.0f, 1.0f, 0.0f}};
  for (const Case& c : cases)
    for (long formantFirst : {0L, 2L * fsweep::kSegmentsPerRun + 5})  // segments of the formant type first
      for (long switchAt : {4L * fsweep::kSegmentsPerRun, 4L * fsweep::kSegmentsPerRun + 20}) {
        const long at = formantFirst + switchAt;
        const long segments = formantFirst + 8 * fsweep::kSegmentsPerRun;
        std::vector<fsweep::Params> params(segments);
        for (long k = 0; k < segments; ++k) {
          const bool other = k >= formantFirst && k < at;
          params[k] = {
              other ? c.beforeDrive : 1.0f, 1.0f, (float)(other ? c.before : 91) / 92.0f, 0.3f, 1.0f, 0.0f, 1.0f};
        }
        std::vector<float> left, right;
        fsweep::makeInput(0.0f, kHostRate, segments * fsweep::kSegment, 9, left, right);
        for (long i = 0; i < (long)left.size(); ++i) {
          const bool other = i >= formantFirst * fsweep::kSegment && i < at * fsweep::kSegment;
          const float scale = other ? 2.0f * c.loudIn : 2.0f * c.formantIn;
          left[i] *= scale;
          right[i] *= scale;
        }
        const fsweep::Paths out(params, left, right, kHostRate);
        float tail = 0.0f;
        long differ = 0;
        for (int ch = 0; ch < 2; ++ch)
          for (long i = 0; i < (long)left.size(); ++i) {
            differ += out.guarded[ch][i] != out.plain[ch][i];
            if (i >= at * fsweep::kSegment) tail = std::max(tail, std::fabs(out.plain[ch][i]));
          }
        EXPECT_EQ(differ, 0) << c.name << " at segment " << at << ", formant type first for " << formantFirst;
        // What the formant stretch outputs is many times its own input's bound.
        EXPECT_GT(tail, 10.0f * vortrel::kFormantRunawayGain * 16.02f * c.formantIn + 0.01f) << c.name;
      }
}

// One bad input sample (infinite or NaN) in a formant run: that run comes out silent, and the
// level held for the next runs stays the input's own, so the runaway that follows is held to
// the bound as before.
TEST(RunawayGuard, ABadInputSampleDoesNotHoldTheLevelUp) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
    const long segments = 60 * fsweep::kSegmentsPerRun;
    std::vector<fsweep::Params> params(segments);
    // "Formant-II" under a 440 Hz square lane on its vowel: it grows past the bound in about
    // ten runs, again and again.
    fsweep::Setting s = fsweep::laneSetting(90, 440.0f, {0, 0, 0, 1}, 2500.0f);
    for (long k = 0; k < segments; ++k) {
      const bool high = std::fmod((double)(k * fsweep::kSegment) / kHostRate * s.laneHz, 1.0) >= 0.5;
      params[k] = {0.0f, 1.0f, 90.0f / 92.0f, high ? 1.0f : 0.0f, 1.0f, 0.0f, 1.0f};
    }
    std::vector<float> left, right;
    fsweep::makeInput(s.inputHz, kHostRate, segments * fsweep::kSegment, 3, left, right);
    const long badAt = 2 * kRun + 100;
    left[badAt] = bad;
    const fsweep::Paths out(params, left, right, kHostRate);
    float after = 0.0f;
    for (int c = 0; c < 2; ++c)
      for (long i = 3 * kRun; i < (long)left.size(); ++i) after = std::max(after, std::fabs(out.guarded[c][i]));
    for (long i = 2 * kRun; i < 3 * kRun; ++i) EXPECT_EQ(out.guarded[0][i], 0.0f) << bad << " " << i;
    EXPECT_LE(after, vortrel::kFormantRunawayGain * 1.02f * 0.5f) << bad;
    EXPECT_GT(after, 0.05f) << bad;
  }
}

// The guard on its own: an input run with an infinity or NaN gives a finite bound from its
// finite samples, and leaves nothing held that a clean run after it would not set.
TEST(RunawayGuard, TheBoundComesFromFiniteInputAlone) {
  rspl::HalfBandSampler quiet[4];
  for (auto& s : quiet) {
    s.set_coefs(rspl::kEngineHalfBandCoefs);
    s.clear_buffers();
  }
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
    vortrel::RunawayGuard guard;
    std::vector<float> l(504, 0.25f), r(504, -0.5f);
    l[17] = bad;
    const float first =
        guard.formantBound(l.data(), r.data(), 504, 48000.0f, 1.0f, quiet[0], quiet[1], quiet[2], quiet[3]);
    EXPECT_EQ(first, vortrel::kFormantRunawayGain * 0.5f) << bad;
    // A second of quiet input later the held level has fallen by e^-2.
    std::vector<float> small(504, 0.01f);
    float later = 0.0f;
    for (int k = 0; k < 96; ++k)
      later =
          guard.formantBound(small.data(), small.data(), 504, 48000.0f, 1.0f, quiet[0], quiet[1], quiet[2], quiet[3]);
    EXPECT_TRUE(std::isfinite(later)) << bad;
    EXPECT_LT(later, vortrel::kFormantRunawayGain * 0.5f * 0.2f) << bad;
  }
}

// The guard on its own, in runs of 480 frames at 48 kHz on input of 0.01: after one sample of 8,
// or 10 ms of 8, what it holds falls with kFormantBurstTime; after a tenth of a second of 8, a
// level the input kept through the spans, with kFormantLevelTime. It falls alike over quiet runs
// and over the same time with the filter off.
TEST(RunawayGuard, WhatIsHeldFallsFastAfterABurstAndSlowlyAfterALevelKept) {
  rspl::HalfBandSampler quiet[4];
  for (auto& s : quiet) {
    s.set_coefs(rspl::kEngineHalfBandCoefs);
    s.clear_buffers();
  }
  constexpr long kRunFrames = 480, kAt = 20 * kRunFrames + 100, kLater = 4800;  // 0.1 s
  auto heldLater = [&](long loudFrames, bool filterOff) {
    vortrel::RunawayGuard guard;
    std::vector<float> in(kAt + loudFrames + kLater, 0.01f);
    std::fill(in.begin() + kAt, in.begin() + kAt + loudFrames, 8.0f);
    const long end = filterOff ? kAt + loudFrames : (long)in.size();
    for (long at = 0; at < end; at += kRunFrames) {
      const long n = std::min(kRunFrames, end - at);
      guard.formantBound(in.data() + at, in.data() + at, n, kHostRate, 1.0f, quiet[0], quiet[1], quiet[2], quiet[3]);
    }
    if (filterOff) guard.elapse((long)in.size() - end, kHostRate);
    return guard.heldLevel();
  };
  for (bool filterOff : {false, true}) {
    // e^-4 after a tenth of a second, from a level held one run longer at most.
    for (long burst : {1L, 480L})
      EXPECT_LT(heldLater(burst, filterOff), 8.0f * std::exp(-(0.1f - 0.01f) / vortrel::kFormantBurstTime))
          << burst << " " << filterOff;
    // e^-0.2 over a tenth of a second.
    const float kept = heldLater(4800, filterOff);
    EXPECT_GT(kept, 8.0f * std::exp(-0.1f / vortrel::kFormantLevelTime) * 0.99f) << filterOff;
    EXPECT_LE(kept, 8.0f) << filterOff;
  }
  for (long burst : {1L, 480L, 4800L})
    EXPECT_NEAR(heldLater(burst, true), heldLater(burst, false), 0.001f * heldLater(burst, false) + 0.0101f) << burst;
}

}  // namespace
