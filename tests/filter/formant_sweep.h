#pragma once
// Moving formant chains, for the runaway guard's tests and its measuring tool
// (tests/filter/tool/runaway_sweep.cpp). A setting is a formant type whose voice, vowel or both
// step (a square lane) or swing (a sine lane) between two values at a lane rate, read once per
// 12-frame sub-block as the engine reads its lanes, on a sine or noise of peak 0.5. It runs
// through processOversampledRun, the guarded path, in runs of 504 frames as the engine plans
// them, and beside it through the plain chain (up-sampler, filter pair, down-sampler, one call
// per segment), which has no guard: where the guard cuts nothing the two agree bit for bit.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "filter/HalfBandSampler.h"
#include "filter/RunawayGuard.h"
#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"
#include "filter_test_support.h"

namespace fsweep {

// A filter pair and its four samplers as the engine sets them up.
struct OversampledPair {
  std::unique_ptr<VGlobalCoeffs> table;
  std::unique_ptr<VFilter> l, r;
  rspl::HalfBandSampler samplers[4];
  vortrel::RunawayGuard guard;
  explicit OversampledPair(float hostRate) : table(ftest::makeTable(2.0f * hostRate)) {
    l = ftest::makeFilter(table.get(), 2.0f * hostRate);
    r = ftest::makeFilter(table.get(), 2.0f * hostRate);
    for (auto& s : samplers) {
      s.set_coefs(rspl::kEngineHalfBandCoefs);
      s.clear_buffers();
    }
  }
  // One run of segments through processOversampledRun, in place.
  void run(const float (*params)[7], const int* lengths, int count, float* left, float* right) {
    long frames = 0;
    for (int k = 0; k < count; ++k) frames += lengths[k];
    mid[0].resize(2 * (size_t)frames);
    mid[1].resize(2 * (size_t)frames);
    VFilter::processOversampledRun(*l, *r, guard, samplers[0], samplers[1], samplers[2], samplers[3], params, lengths,
                                   count, left, right, mid[0].data(), mid[1].data());
  }
  // One segment through the plain chain, in place (at most 32 frames).
  void plainSegment(const float* params, float* left, float* right, int frames) {
    float up[2][64];
    samplers[0].upsample_block(up[0], left, frames);
    samplers[1].upsample_block(up[1], right, frames);
    VFilter::processBufferPair(*l, *r, params, up[0], up[0], up[1], up[1], 2 * (long)frames);
    samplers[2].downsample_block(left, up[0], frames);
    samplers[3].downsample_block(right, up[1], frames);
  }
  std::vector<float> mid[2];
};

struct Setting {
  int type = 91;
  float laneHz = 8.0f;
  float voiceFrom = 0.0f, voiceTo = 0.6f;  // the variable parameter's two ends
  float vowelFrom = 0.5f, vowelTo = 0.5f;  // the cutoff's
  bool square = true;
  float inputHz = 1200.0f;  // 0: noise
  float resonance = 1.0f;
  float drive = 1.0f;  // parameter 0; 1 gives the sections their largest gain, 16.02
  float hostRate = 48000.0f;
  float seconds = 1.0f;
  // Input samples of this magnitude (0: none), with the sign of the input there, from a
  // quarter of the time on, for loudFrames samples.
  float loud = 0.0f;
  long loudFrames = 1;
};

// A square lane of laneHz moving the voice and the vowel, each from the first of its pair to
// the second, on a sine of inputHz (noise at 0).
inline Setting laneSetting(int type, float laneHz, const std::array<float, 4>& voiceAndVowel, float inputHz) {
  Setting s;
  s.type = type;
  s.laneHz = laneHz;
  s.voiceFrom = voiceAndVowel[0];
  s.voiceTo = voiceAndVowel[1];
  s.vowelFrom = voiceAndVowel[2];
  s.vowelTo = voiceAndVowel[3];
  s.inputHz = inputHz;
  return s;
}

inline std::string describe(const Setting& s) {
  return "type " + std::to_string(s.type) + ", lane " + std::to_string(s.laneHz) + " Hz " +
         (s.square ? "square" : "sine") + ", voice " + std::to_string(s.voiceFrom) + ".." + std::to_string(s.voiceTo) +
         ", vowel " + std::to_string(s.vowelFrom) + ".." + std::to_string(s.vowelTo) + ", input " +
         std::to_string(s.inputHz) + " Hz, resonance " + std::to_string(s.resonance) + ", drive " +
         std::to_string(s.drive) + " at " + std::to_string(s.hostRate);
}

struct Outcome {
  float inputLevel = 0.0f;   // the input's peak, loud samples left out
  float sectionGain = 0.0f;  // drive + 0.02
  float plainPeak = 0.0f;    // the unguarded chain's largest output; infinite once it overflowed
  float guardedPeak = 0.0f;  // the largest output that passed the guard
  long changed = 0;          // samples where the guarded output differs from the plain one
  bool guardedFinite = true;
  // From the first loud sample on: the largest output that passed the guard, and the time to
  // the last one over kFormantRunawayGain times the driven input level.
  float heardAfterLoud = 0.0f;
  float overAfterLoud = 0.0f;  // seconds
  // The unguarded chain grew past 10^4 times its driven input within the setting's time.
  bool ranAway() const { return !(plainPeak < 1e4f * sectionGain * inputLevel); }
};

constexpr int kSegment = 12, kSegmentsPerRun = 42;
using Params = std::array<float, 7>;

// Both channels through both paths: segment k (kSegment frames) set by params[k], the guarded
// path in runs of kSegmentsPerRun segments. The input's length is a whole number of segments.
struct Paths {
  std::vector<float> guarded[2], plain[2];
  Paths(const std::vector<Params>& params, const std::vector<float>& left, const std::vector<float>& right,
        float hostRate)
      : guarded{left, right}, plain{left, right} {
    OversampledPair g(hostRate), p(hostRate);
    const long segments = (long)params.size();
    int lengths[kSegmentsPerRun];
    std::fill(lengths, lengths + kSegmentsPerRun, kSegment);
    const auto* table = reinterpret_cast<const float(*)[7]>(params.data());
    for (long k = 0; k < segments; k += kSegmentsPerRun)
      g.run(table + k, lengths, (int)std::min<long>(kSegmentsPerRun, segments - k), guarded[0].data() + k * kSegment,
            guarded[1].data() + k * kSegment);
    for (long k = 0; k < segments; ++k)
      p.plainSegment(table[k], plain[0].data() + k * kSegment, plain[1].data() + k * kSegment, kSegment);
  }
};

// A sine (left) and cosine (right) of peak 0.5, or noise within +-0.5 where hz is 0.
inline void makeInput(float hz, float hostRate, long frames, uint32_t seed, std::vector<float>& left,
                      std::vector<float>& right) {
  left.resize(frames);
  right.resize(frames);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  for (long i = 0; i < frames; ++i) {
    const double phase = 2.0 * M_PI * hz * (double)i / hostRate;
    left[i] = hz > 0.0f ? 0.5f * (float)std::sin(phase) : noise(rng);
    right[i] = hz > 0.0f ? 0.5f * (float)std::cos(phase) : noise(rng);
  }
}

inline float sectionGain(float drive) { return std::pow(std::clamp(drive, -1.0f, 1.0f) + 1.0f, 4.0f) + 0.02f; }

inline Outcome run(const Setting& s) {
  const long frames = (long)(s.seconds * s.hostRate) / (kSegment * kSegmentsPerRun) * (kSegment * kSegmentsPerRun);
  std::vector<float> in[2];
  makeInput(s.inputHz, s.hostRate, frames, (uint32_t)(s.type * 7919 + s.inputHz * 13 + s.laneHz * 101), in[0], in[1]);
  const long loudAt = s.loud != 0.0f ? frames / 4 : frames;
  const long loudEnd = std::min(frames, loudAt + s.loudFrames);
  std::vector<Params> params(frames / kSegment);
  for (size_t k = 0; k < params.size(); ++k) {
    const double phase = std::fmod((double)k * kSegment / s.hostRate * s.laneHz, 1.0);
    const float w = s.square ? (phase < 0.5 ? 0.0f : 1.0f) : (float)(0.5 - 0.5 * std::cos(2.0 * M_PI * phase));
    params[k] = {s.drive,
                 1.0f,
                 (float)s.type / 92.0f,
                 s.vowelFrom + (s.vowelTo - s.vowelFrom) * w,
                 s.resonance,
                 s.voiceFrom + (s.voiceTo - s.voiceFrom) * w,
                 1.0f};
  }
  Outcome o;
  for (int c = 0; c < 2; ++c)
    for (long i = 0; i < frames; ++i) {
      if (i >= loudAt && i < loudEnd)
        in[c][i] = std::copysign(s.loud, in[c][i]);
      else
        o.inputLevel = std::max(o.inputLevel, std::fabs(in[c][i]));
    }
  const Paths out(params, in[0], in[1], s.hostRate);
  o.sectionGain = sectionGain(s.drive);
  const float over = vortrel::kFormantRunawayGain * o.sectionGain * o.inputLevel;
  long lastOver = loudAt;
  for (int c = 0; c < 2; ++c)
    for (long i = 0; i < frames; ++i) {
      const float g = out.guarded[c][i], p = out.plain[c][i];
      if (i >= loudAt) {
        o.heardAfterLoud = std::max(o.heardAfterLoud, std::fabs(g));
        if (std::fabs(g) > over) lastOver = std::max(lastOver, i);
      }
      o.guardedPeak = std::max(o.guardedPeak, std::fabs(g));
      o.guardedFinite &= std::isfinite(g);
      o.plainPeak = std::isfinite(p) ? std::max(o.plainPeak, std::fabs(p)) : std::numeric_limits<float>::infinity();
      o.changed += g != p;
    }
  o.overAfterLoud = (float)(lastOver - loudAt) / s.hostRate;
  return o;
}

}  // namespace fsweep
