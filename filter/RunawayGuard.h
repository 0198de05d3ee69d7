#pragma once
// The check that a filter run stayed in a sane range. A direct-form section whose
// coefficients move every sub-block at high Q can gain energy from the movement itself
// (the formant types under a fast LFO do), grow without end and reach infinity; no
// per-sample clamp is wanted there, so the run's output is tested once instead.
//
// The bound: what no stable type reaches, the 2x stage included. The loudest is "Reverb",
// whose input is soft-clipped to at most 1: eight combs at feedback 0.99 sum to at most 800
// times it, four allpasses of gain 0.5 at most 2 times theirs each, wet 1/4: 3200 at the
// filter's rate; the down-sampler adds at most the sum of its impulse response's magnitudes
// (13.7), about 44000 in all. The formant types take the raw input: five sections of peak
// gain 16.02 give at most about 100 times it, about 1100 times a host input through both
// samplers. 65536 (2^16, 96 dB over full scale) clears all of that, for the formant types up
// to inputs of 60 times full scale, and a runaway passes it long before float overflow.
//
// The formant types have a second bound, relative to the input they got lately: a runaway
// there starts from the input's own level and is caught long before the fixed bound. The
// level is the larger of the run's input peak and the level held from before, which decays
// with kFormantLevelTime. A time-invariant chain's output stays within its input's peak times
// the sum of the magnitudes of its impulse response; with the held level each past sample
// counts as if weighted by exp(age / kFormantLevelTime), so the sums are taken weighted alike.
// Measured over the engine's settings (resonance 0..1, drive up to 16, every voice, vowel and
// scale on a fine grid, host rates 22.05..192 kHz), the formant bank alone sums to at most
// 52.9 (Formant-III at its lowest scale and resonance; Formant-I 50.4, Formant-II 35.5). The
// samplers sum to 1.54 (up) and 13.7 (down), but the whole chain from host input to host
// output, the bound that matters, sums to about what the bank does, at most 52.9 at those
// rates: the samplers are near unity where the bank passes anything. kFormantRunawayGain
// leaves half as much again for settings that move as a stable filter's do: sweeps of vowel
// and voice at up to 32 Hz, moved every sub-block, reach 13 times a full-scale noise input.
// kFormantLevelTime: the slowest ring-down of a formant section, q / (pi f) = (resonance +
// 0.5) / (pi bandwidth), is 12 ms (bandwidth 40 Hz, resonance 1), 40 times shorter; the
// weighting then adds under 0.5% to the sums above.
#include <emmintrin.h>

#include <cmath>

namespace vortrel {

inline constexpr float kRunawayBound = 65536.0f;
inline constexpr float kFormantRunawayGain = 80.0f;
inline constexpr float kFormantLevelTime = 0.5f;  // seconds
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

// The largest magnitude in both channels; a NaN counts as nothing (the output scan catches it).
inline float peakMagnitude(const float* a, const float* b, long n) {
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  auto level = [&](const float* x) { return _mm_and_ps(_mm_loadu_ps(x), magnitude); };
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
  for (; i < n; ++i) peak = std::fmax(peak, std::fmax(std::fabs(a[i]), std::fabs(b[i])));
  return peak;
}

}  // namespace vortrel
