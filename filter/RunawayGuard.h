#pragma once
// The check that ends every oversampled run of a filter pair. A direct-form section whose
// coefficients move every sub-block at high Q can gain energy from the movement itself (the
// formant types under a fast lane do) and grow without end; no per-sample clamp is wanted
// there, so each run's output is tested once:
//  - every type: each sample finite and within kRunawayBound, which no stable type reaches;
//  - the formant types, from their first run on: within kFormantRunawayGain times the level
//    of the input they got lately, as their sections' gain drives it. Moving formant chains
//    that stay bounded peak under it, and a runaway is cut before it is heard far over it.
// A run that fails comes out silent, and the pair, its samplers and its guard start again from
// silence. The figures behind both bounds are measured in docs/behaviour.md.
#include <emmintrin.h>

#include <cfloat>
#include <cmath>

namespace rspl {
class HalfBandSampler;
}

namespace vortrel {

inline constexpr float kRunawayBound = 65536.0f;
inline constexpr float kFormantRunawayGain = 64.0f;  // per unit of the sections' gain
// The driven level the input kept through kFormantSpans whole spans of kFormantSpanTime in a row
// is held with the time constant kFormantLevelTime; the rest, a single sample or a short burst,
// only with kFormantBurstTime, twice the 12 ms in which the slowest formant section rings down.
inline constexpr float kFormantLevelTime = 0.5f;    // seconds
inline constexpr float kFormantBurstTime = 0.025f;  // seconds
inline constexpr float kFormantSpanTime = 0.01f;    // seconds
inline constexpr int kFormantSpans = 3;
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

// The formant types' bound for a filter pair. The driven level is the larger of a run's input
// peak times the sections' gain and the level held from the runs before; infinite and NaN input
// samples count as nothing. What is held falls with time whether the filter runs or not. A
// switch into the formant types clears the filters, so what the chain then holds from before is
// in the samplers alone: the first run counts the up-sampler's state as input and allows for
// what the down-sampler still carries of the other type's output. One guard serves a pair; its
// owner keeps it beside the pair and its samplers.
class RunawayGuard {
 public:
  // For when the pair and its samplers start again from silence (a run cut, the plug-in
  // resumed): they hold nothing from before, so nothing held counts.
  void reset() {
    burst_ = sustained_ = carry_ = 0.0f;
    fresh_ = true;
  }
  // A stretch of other types ran: the next formant run starts afresh.
  void otherTypes() { fresh_ = true; }
  // `frames` host samples at hostRate passed without the filter running: what is held decays as
  // it would have, and the input it did not see counts as silence. The guard counts every frame
  // at the rate of its formant runs; frames at another rate count as the same time at that one.
  void elapse(long frames, float hostRate);
  // The driven input level held for the next run (for inspection).
  float heldLevel() const { return std::fmax(burst_, sustained_); }
  // The bound for a run of formant types over `frames` host samples at hostRate, whose
  // sections' gain is at most `gain` (at least 1); the input is read before the run
  // overwrites it, the samplers' state before the run. A run at a rate other than the runs
  // before carries the span under way over to it, as the same time.
  float formantBound(const float* inL, const float* inR, long frames, float hostRate, float gain,
                     const rspl::HalfBandSampler& upL, const rspl::HalfBandSampler& upR,
                     const rspl::HalfBandSampler& downL, const rspl::HalfBandSampler& downR);

 private:
  // From now on frames count at hostRate: the span under way keeps the time it has counted,
  // short of a whole span.
  void countAt(float hostRate);
  // Counts `frames` of input of the driven peak `driven` into the spans; where that completes a
  // span, returns the level they kept (the smallest driven peak of the last kFormantSpans whole
  // spans), else 0.
  float takeSpans(float driven, long frames);
  void decay(long frames, float hostRate);

  float burst_ = 0.0f;               // driven level of the runs before, falling with kFormantBurstTime
  float sustained_ = 0.0f;           // driven level the input kept, falling with kFormantLevelTime
  float carry_ = 0.0f;               // bound on the down-sampler's tail of another type's output
  float spans_[kFormantSpans] = {};  // driven peaks of the latest whole spans, newest first
  float spanPeak_ = 0.0f;            // and of the span under way
  long spanFilled_ = 0;              // its frames so far, fewer than span_
  float rate_ = 0.0f;                // the host rate frames count at: the formant runs'
  long span_ = 1;                    // frames in a span at rate_
  bool fresh_ = true;
};

}  // namespace vortrel
