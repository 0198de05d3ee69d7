#pragma once

// Building blocks shared by the VFilter types. Everything is inline and single
// precision; each type's sample loop calls these so that no type carries its own
// copy of a section, delay read or allpass.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <xmmintrin.h>

#include "filter/Denormals.h"
#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"
#include "filter/VSmoothLog.h"

namespace vfb {

// The sample loops are built from these small steps; a loop running two
// channels is large enough for the compiler to stop inlining them on its own,
// and a call there keeps the filter states in memory.
#define VFB_INLINE inline __attribute__((always_inline))

inline constexpr int kLastRow = VGlobalCoeffs::kRows - 1;
inline constexpr float kBound56 = 0.8333333f;     // feedback bound, 5/6
inline constexpr float kOnePoleMax = 1.4142135f;  // one-pole coefficient bound, sqrt 2
inline constexpr float kSeed = 1e-7f;

// Two channels side by side: lanes 0 and 1 of an SSE register (2 and 3 stay 0).
// Each lane computes exactly what the float code computes for its channel: the
// same IEEE operations in the same order, selects instead of branches.
typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t LaneMask __attribute__((vector_size(16)));

VFB_INLINE Lanes splat(float v) { return Lanes{v, v, v, v}; }
VFB_INLINE float absf(float x) { return std::fabs(x); }
VFB_INLINE Lanes absf(Lanes x) { return (Lanes)((LaneMask)x & 0x7fffffff); }

// min(max(v, lo), hi) with a NaN taken as lo.
VFB_INLINE float clampf(float v, float lo, float hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

VFB_INLINE float clamp56(float x) { return clampf(x, -kBound56, kBound56); }
// The same on lanes with one maxps and one minps (v > l ? v : l, then
// a < h ? a : h; a NaN gives l, as in clampf). With bounds that are not 0 these
// differ from clampf only where v equals a bound, and give that value there.
// The bound is seldom reached: a predicted branch on "every lane inside" lets
// the processor carry on with v instead of waiting for the max and min.
VFB_INLINE Lanes clamp56(Lanes v) {
  const __m128 x = (__m128)v, l = (__m128)splat(-kBound56), h = (__m128)splat(kBound56);
  if (__builtin_expect(_mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(x, l), _mm_cmple_ps(x, h))) == 15, 1)) return v;
  return (Lanes)_mm_min_ps(_mm_max_ps(x, l), h);
}

// clampf on lanes for bounds that are not 0 (the same reasoning as clamp56).
VFB_INLINE Lanes clampNonZeroBounds(Lanes v, float lo, float hi) {
  return (Lanes)_mm_min_ps(_mm_max_ps((__m128)v, (__m128)splat(lo)), (__m128)splat(hi));
}

// x clamped to +-1.5, then x - (4/27) x^3: +-1 with zero slope at +-1.5.
template <class V>
VFB_INLINE V softClip(V x) {
  const V t = absf(x + 1.5f) - absf(x - 1.5f);
  const V h = t * 0.5f;
  return h - h * h * t * 0.074074075f;
}

// Filter states out of denormal numbers (filter/Denormals.h).
VFB_INLINE float flushTiny(float x) { return vortrel::flushState(x); }

// flushTiny on the four states of a section; the types of the delay, equaliser
// and network groups run it once per block so that silence decays to 0.
inline void flushSection(SvfSection& s) {
  s.low = flushTiny(s.low);
  s.band = flushTiny(s.band);
  s.high = flushTiny(s.high);
  s.notch = flushTiny(s.notch);
}

// Table row of x: integer part of (clamp(x, 0, 24575) + 0.5); NaN gives row 0.
inline int tableRow(float x) { return (int)(clampf(x, 0.0f, (float)kLastRow) + 0.5f); }
// Pitch row of a cutoff-scaled value v (0 -> row 8192 = MIDI note 0, 1 -> 16384).
inline int pitchRow(float v) { return tableRow(8192.0f * v + 8192.0f); }
// Resonance row (1 -> row 20480).
inline int resonanceRow(float v) { return tableRow(20480.0f * v); }

// Mix parameter m: wet = clamp(m, 0, 1), dry = 1 - wet.
inline void setWetDry(VFilter& f, float m) {
  f.wet = clampf(m, 0.0f, 1.0f);
  f.dry = 1.0f - f.wet;
}

// ---- state-variable section ------------------------------------------------

// Tap outputs of one two-half-step section step: 0.25 (old + new) + 0.5 half.
template <class V>
struct SvfTapsT {
  V low, band, high, notch, peak;
  V lowHalf;  // the low state between the two half steps
};
using SvfTaps = SvfTapsT<float>;

// One sample of a state-variable section (two half steps on the same input).
// Nonlinear: the band increments are clamped to +-5/6 and the cubic k B^3 is
// taken off the band state. Linear: neither.
// svfStepSplit feeds u to the first half step and u2 to the second ("Add Bass"
// hears a folded copy of its input there); svfStep is the usual case u2 = u.
// The band state after one half step with increment d.
template <bool Nonlinear, class V>
VFB_INLINE V bandHalfStep(V B, V k, V d) {
  if constexpr (Nonlinear) {
    const V b = B + clamp56(d);
    return b - k * b * b * b;
  } else {
    return B + d;
  }
}

template <bool Nonlinear, class V>
VFB_INLINE SvfTapsT<V> svfStepSplit(SvfSectionT<V>& s, std::type_identity_t<V> u, std::type_identity_t<V> u2) {
  const V f = s.f, k = s.k, q = s.q;
  const V L = s.low, B = s.band, H = s.high, N = s.notch;
  const V L1 = f * B + L;
  const V nHalf = u - q * B;
  const V h1 = nHalf - L1;
  const V B1 = bandHalfStep<Nonlinear>(B, k, f * h1);
  const V N2 = u2 - q * B1;
  const V L2 = f * B1 + L1;
  const V H2 = N2 - L2;
  const V B2 = bandHalfStep<Nonlinear>(B1, k, f * H2);
  s.low = L2;
  s.band = B2;
  s.high = H2;
  s.notch = N2;
  SvfTapsT<V> t;
  t.low = 0.25f * (L + L2) + 0.5f * L1;
  t.band = 0.25f * (B + B2) + 0.5f * B1;
  t.high = 0.25f * (H + H2) + 0.5f * h1;
  t.notch = 0.25f * (N + N2) + 0.5f * nHalf;
  t.peak = 0.25f * ((B + N) + (B2 + N2)) + 0.5f * (B1 + nHalf);
  t.lowHalf = L1;
  return t;
}

template <bool Nonlinear, class V>
VFB_INLINE SvfTapsT<V> svfStep(SvfSectionT<V>& s, std::type_identity_t<V> u) {
  return svfStepSplit<Nonlinear, V>(s, u, u);
}

enum class Tap { Low, Band, High, Notch, Peak };

template <Tap T, class V>
VFB_INLINE V tap(const SvfTapsT<V>& t) {
  if constexpr (T == Tap::Low)
    return t.low;
  else if constexpr (T == Tap::Band)
    return t.band;
  else if constexpr (T == Tap::High)
    return t.high;
  else if constexpr (T == Tap::Notch)
    return t.notch;
  else
    return t.peak;
}

// Coefficient recipes. P: pitch row, R: resonance row.
// Resonant: q = min(resDamp[R], maxDamp[P]).
inline void setResonantSection(SvfSection& s, const VGlobalCoeffs& c, int P, int R) {
  s.f = c.svf[P].f;
  s.k = s.f * 0.5f;
  const float rd = c.svf[R].resDamp, md = c.svf[P].maxDamp;
  s.q = rd < md ? rd : md;
}
// Plain: q = maxDamp[P].
inline void setPlainSection(SvfSection& s, const VGlobalCoeffs& c, int P) {
  s.f = c.svf[P].f;
  s.k = s.f * 0.5f;
  s.q = c.svf[P].maxDamp;
}
// Second section of a 24 dB pair, D being the first section's damping.
inline void setPairSection(SvfSection& s, const VGlobalCoeffs& c, int P, float D) {
  s.f = c.svf[P].f;
  s.k = s.f * 0.5f;
  const float a = 1.0f + D * D / 4.0f, md = c.svf[P].maxDamp;
  s.q = a < md ? a : md;
}
// One-pole coefficient of row P: min(svf f, sqrt 2).
inline float onePoleCoef(const VGlobalCoeffs& c, int P) {
  const float f = c.svf[P].f;
  return f < kOnePoleMax ? f : kOnePoleMax;
}

// ---- one-pole and DC blocker ------------------------------------------------

template <class V>
struct OnePoleTapsT {
  V low, high;
};

// Two-half-step one-pole with state z = low, e = high and coefficient f.
template <class V>
VFB_INLINE OnePoleTapsT<V> onePoleStep(SvfSectionT<V>& s, std::type_identity_t<V> u) {
  const V f = s.f, z = s.low, e = s.high;
  const V m = e * f + z;
  const V z2 = (u - m) * f + m;
  const V e2 = u - z2;
  s.low = z2;
  s.high = e2;
  OnePoleTapsT<V> t;
  t.low = 0.25f * (z + z2) + 0.5f * m;
  t.high = 0.25f * (e + e2) + 0.5f * (u - m);
  return t;
}

// z += f e; e = x - z; returns e.
VFB_INLINE float dcBlock(SvfSection& s, float x) {
  s.low = s.low + s.f * s.high;
  s.high = x - s.low;
  return s.high;
}

// ---- allpass ---------------------------------------------------------------

// First-order allpass stage with output state o and previous input i.
VFB_INLINE float allpassStage(float& o, float& i, float a, float x) {
  o = (x - o) * a + i;
  i = x;
  return o;
}

// Stages 1..N of a chain: outputs in o[1..N], previous inputs in i[0..N-1].
template <int N>
VFB_INLINE float allpassChain(float* o, float* i, float a, float x) {
  for (int s = 0; s < N; ++s) x = allpassStage(o[s + 1], i[s], a, x);
  return x;
}

// ---- delay line --------------------------------------------------------------

// Empties a line (one without a buffer has nothing to empty).
inline void zeroLine(DelayLine& d) {
  if (d.buffer) std::memset(d.buffer, 0, sizeof(float) * (size_t)d.length);
}

// Catmull-Rom read at fractional position p (in samples, wrapped by the mask).
VFB_INLINE float cubicRead(const float* buf, int64_t mask, float p) {
  const float fl = std::floor(p);
  const int64_t i = (int64_t)fl;
  const float t = p - (float)i;
  const float x0 = buf[(i - 1) & mask];
  const float x1 = buf[i & mask];
  const float x2 = buf[(i + 1) & mask];
  const float x3 = buf[(i + 2) & mask];
  const float c1 = 0.5f * (x2 - x0);
  const float c3 = 1.5f * (x1 - x2) + 0.5f * (x3 - x0);
  const float c2 = x0 - x1 + c1 - c3;
  return ((c3 * t + c2) * t + c1) * t + x1;
}

// Writes y at w (already masked), glides the delay time one step with the
// smoother and returns the interpolated value `current` samples behind w.
VFB_INLINE float delayWriteGlideRead(DelayLine& d, int64_t w, VSmoothLog& sm, float y) {
  d.buffer[w] = y;
  const float cur = sm.step();
  return cubicRead(d.buffer, d.mask, (float)w - cur);
}

// ---- sample loops --------------------------------------------------------------

// A setting or state of the left and right filters as lanes; for float, the
// left one (the two are the same filter then).
template <class V>
VFB_INLINE V lanesOf(float l, float r) {
  if constexpr (std::is_same_v<V, float>)
    return l;
  else
    return V{l, r, 0.0f, 0.0f};
}
template <class V>
VFB_INLINE SvfSectionT<V> lanesOf(const SvfSection& l, const SvfSection& r) {
  return {lanesOf<V>(l.low, r.low),     lanesOf<V>(l.band, r.band), lanesOf<V>(l.high, r.high),
          lanesOf<V>(l.notch, r.notch), lanesOf<V>(l.f, r.f),       lanesOf<V>(l.k, r.k),
          lanesOf<V>(l.q, r.q)};
}
// Writes lanes back to the left and right filters.
template <class V>
VFB_INLINE void storeLanes(float& l, float& r, V v) {
  if constexpr (std::is_same_v<V, float>)
    l = v;
  else {
    l = v[0];
    r = v[1];
  }
}
template <class V>
VFB_INLINE void storeLanes(SvfSection& l, SvfSection& r, const SvfSectionT<V>& s) {
  storeLanes(l.low, r.low, s.low);
  storeLanes(l.band, r.band, s.band);
  storeLanes(l.high, r.high, s.high);
  storeLanes(l.notch, r.notch, s.notch);
  storeLanes(l.f, r.f, s.f);
  storeLanes(l.k, r.k, s.k);
  storeLanes(l.q, r.q, s.q);
}

// A type's sample half as a kernel: built from a filter (local copies of its
// settings and states, so the loop keeps them in registers), step() per sample,
// store() writes the states back at the end of the block.
template <class K>
inline void runKernel(VFilter& f, const float* in, float* out, long n) {
  K k(f);
  for (long i = 0; i < n; ++i) out[i] = k.step(in[i]);
  k.store(f);
}

// Two channels in one loop. Their recursions are independent, so the processor
// overlaps the two chains; each channel computes exactly what runKernel would.
template <class K>
inline void runKernelPair(VFilter& l, VFilter& r, const float* inL, float* outL, const float* inR, float* outR,
                          long n) {
  K kl(l), kr(r);
  for (long i = 0; i < n; ++i) {
    const float xl = inL[i], xr = inR[i];
    outL[i] = kl.step(xl);
    outR[i] = kr.step(xr);
  }
  kl.store(l);
  kr.store(r);
}

// Two channels in the lanes of one register: the kernel K works on Lanes.
template <class K>
inline void runKernelLanes(VFilter& l, VFilter& r, const float* inL, float* outL, const float* inR, float* outR,
                           long n) {
  K k(l, r);
  for (long i = 0; i < n; ++i) {
    const Lanes y = k.step(Lanes{inL[i], inR[i], 0.0f, 0.0f});
    outL[i] = y[0];
    outR[i] = y[1];
  }
  k.store(l, r);
}

}  // namespace vfb
