#pragma once
// The check that ends every oversampled run of a filter pair. A direct-form section whose
// coefficients move every sub-block at high Q can gain energy from the movement itself (the
// formant types under a fast lane do) and grow without end; no per-sample clamp is wanted
// there, so each run's output is tested once:
//  - every type: each sample finite and within kRunawayBound, which no stable type reaches;
//  - the formant types, from their first run on: within kFormantRunawayGain times the level
//    of the input they got lately, as their sections' gain drives it. Moving formant chains
//    that stay bounded peak under it, and a runaway is cut before it is heard far over it.
// A run that fails comes out silent, and the pair and its samplers start again from silence.
// The figures behind both bounds are measured in docs/behaviour.md.
#include <emmintrin.h>

#include <cfloat>
#include <cmath>

namespace rspl {
class HalfBandSampler;
}

namespace vortrel {

inline constexpr float kRunawayBound = 65536.0f;
inline constexpr float kFormantRunawayGain = 64.0f;  // per unit of the sections' gain
inline constexpr float kFormantLevelTime = 0.5f;     // seconds
// Below it the held level counts as this, so silence in and a faint tail out never trip.
inline constexpr float kFormantLevelFloor = 1e-6f;

// Whether every sample of both channels is finite and within the bound (NaN fails the
// unordered compare), in one pass; four running flags keep the loop off one dependency chain.
inline bool withinRunawayBound(const float* a, const float* b, long n, float limit = kRunawayBound) {
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128 bound = _mm_set1_ps(limit);
  auto over = [&](const float* x) { return _mm_cmpnle_ps(_mm_and_ps(_mm_loadu_ps(x), magnitude), bound); };
  __m128 o0 = _mm_setzero_ps(), o1 = o0, o2 = o0, o3 = o0;
  long i = 0;
  for (; i + 8 <= n; i += 8) {
    o0 = _mm_or_ps(o0, over(a + i));
    o1 = _mm_or_ps(o1, over(a + i + 4));
    o2 = _mm_or_ps(o2, over(b + i));
    o3 = _mm_or_ps(o3, over(b + i + 4));
  }
  bool fine = _mm_movemask_ps(_mm_or_ps(_mm_or_ps(o0, o1), _mm_or_ps(o2, o3))) == 0;
  for (; i < n; ++i) fine &= std::fabs(a[i]) <= limit && std::fabs(b[i]) <= limit;
  return fine;
}

// The largest finite magnitude in both channels: an infinity or NaN counts as nothing, so one
// bad sample cannot hold a level up for good (the output scan catches what it does).
inline float finitePeak(const float* a, const float* b, long n) {
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128 largest = _mm_set1_ps(FLT_MAX);
  auto level = [&](const float* x) {
    const __m128 m = _mm_and_ps(_mm_loadu_ps(x), magnitude);
    return _mm_and_ps(m, _mm_cmple_ps(m, largest));
  };
  __m128 m0 = _mm_setzero_ps(), m1 = m0, m2 = m0, m3 = m0;
  long i = 0;
  for (; i + 8 <= n; i += 8) {
    m0 = _mm_max_ps(level(a + i), m0);
    m1 = _mm_max_ps(level(a + i + 4), m1);
    m2 = _mm_max_ps(level(b + i), m2);
    m3 = _mm_max_ps(level(b + i + 4), m3);
  }
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, _mm_max_ps(_mm_max_ps(m0, m1), _mm_max_ps(m2, m3)));
  float peak = std::fmax(std::fmax(lanes[0], lanes[1]), std::fmax(lanes[2], lanes[3]));
  for (; i < n; ++i) {
    if (std::fabs(a[i]) <= FLT_MAX) peak = std::fmax(peak, std::fabs(a[i]));
    if (std::fabs(b[i]) <= FLT_MAX) peak = std::fmax(peak, std::fabs(b[i]));
  }
  return peak;
}

// The formant types' bound for a filter pair. The level is the larger of a run's input peak
// times the sections' gain and the level held from the runs before, which decays with
// kFormantLevelTime; infinite and NaN input samples count as nothing. A switch into the
// formant types clears the filters, so what the chain then holds from before is in the
// samplers alone: the first run counts the up-sampler's state as input and allows for what
// the down-sampler still carries of the other type's output.
class RunawayGuard {
 public:
  // The pair and its samplers start again from silence.
  void reset() {
    held_ = carry_ = 0.0f;
    fresh_ = true;
  }
  // A stretch of other types ran: the next formant run starts afresh.
  void otherTypes() { fresh_ = true; }
  // The driven input level held for the next run (for inspection).
  float heldLevel() const { return held_; }
  // The bound for a run of formant types over `frames` host samples at hostRate, whose
  // sections' gain is at most `gain` (at least 1); the input is read before the run
  // overwrites it, the samplers' state before the run.
  float formantBound(const float* inL, const float* inR, long frames, float hostRate, float gain,
                     const rspl::HalfBandSampler& upL, const rspl::HalfBandSampler& upR,
                     const rspl::HalfBandSampler& downL, const rspl::HalfBandSampler& downR);

 private:
  float held_ = 0.0f;   // driven input level held from earlier runs
  float carry_ = 0.0f;  // bound on the down-sampler's tail of another type's output
  bool fresh_ = true;
};

}  // namespace vortrel
