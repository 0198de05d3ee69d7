#pragma once

// Building blocks shared by the VFilter types. Everything is inline and single
// precision; each type's sample loop calls these so that no type carries its own
// copy of a section, delay read or allpass.

#include <cmath>
#include <cstdint>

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

// min(max(v, lo), hi) with a NaN taken as lo.
VFB_INLINE float clampf(float v, float lo, float hi)
{
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

VFB_INLINE float clamp56(float x) { return clampf(x, -kBound56, kBound56); }

// x clamped to +-1.5, then x - (4/27) x^3: +-1 with zero slope at +-1.5.
VFB_INLINE float softClip(float x)
{
    const float t = std::fabs(x + 1.5f) - std::fabs(x - 1.5f);
    const float h = t * 0.5f;
    return h - h * h * t * 0.074074075f;
}

// Adds and removes 1e-18 in double precision: values far below it become 0.
// The constant is the float nearest 1e-18, so that 0 stays exactly 0.
inline constexpr double kTiny = (double)1e-18f;
VFB_INLINE float flushTiny(float x)
{
    x = (float)((double)x + kTiny);
    return (float)((double)x - kTiny);
}

// flushTiny on the four states of a section; the types of the delay, equaliser
// and network groups run it once per block so that silence decays to 0.
inline void flushSection(SvfSection& s)
{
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

// ---- state-variable section ------------------------------------------------

// Tap outputs of one two-half-step section step: 0.25 (old + new) + 0.5 half.
struct SvfTaps {
    float low, band, high, notch, peak;
    float lowHalf;   // the low state between the two half steps
};

// One sample of a state-variable section (two half steps on the same input).
// Nonlinear: the band increments are clamped to +-5/6 and the cubic k B^3 is
// taken off the band state. Linear: neither.
// svfStepSplit feeds u to the first half step and u2 to the second ("Add Bass"
// hears a folded copy of its input there); svfStep is the usual case u2 = u.
template <bool Nonlinear>
VFB_INLINE SvfTaps svfStepSplit(SvfSection& s, float u, float u2)
{
    const float f = s.f, k = s.k, q = s.q;
    const float L = s.low, B = s.band, H = s.high, N = s.notch;
    const float L1 = f * B + L;
    const float nHalf = u - q * B;
    const float h1 = nHalf - L1;
    float B1;
    if constexpr (Nonlinear) {
        B1 = B + clamp56(f * h1);
        B1 = B1 - k * B1 * B1 * B1;
    } else {
        B1 = B + f * h1;
    }
    const float N2 = u2 - q * B1;
    const float L2 = f * B1 + L1;
    const float H2 = N2 - L2;
    float B2;
    if constexpr (Nonlinear) {
        B2 = B1 + clamp56(f * H2);
        B2 = B2 - k * B2 * B2 * B2;
    } else {
        B2 = B1 + f * H2;
    }
    s.low = L2;
    s.band = B2;
    s.high = H2;
    s.notch = N2;
    SvfTaps t;
    t.low = 0.25f * (L + L2) + 0.5f * L1;
    t.band = 0.25f * (B + B2) + 0.5f * B1;
    t.high = 0.25f * (H + H2) + 0.5f * h1;
    t.notch = 0.25f * (N + N2) + 0.5f * nHalf;
    t.peak = 0.25f * ((B + N) + (B2 + N2)) + 0.5f * (B1 + nHalf);
    t.lowHalf = L1;
    return t;
}

template <bool Nonlinear>
VFB_INLINE SvfTaps svfStep(SvfSection& s, float u)
{
    return svfStepSplit<Nonlinear>(s, u, u);
}

enum class Tap { Low, Band, High, Notch, Peak };

template <Tap T>
VFB_INLINE float tap(const SvfTaps& t)
{
    if constexpr (T == Tap::Low) return t.low;
    else if constexpr (T == Tap::Band) return t.band;
    else if constexpr (T == Tap::High) return t.high;
    else if constexpr (T == Tap::Notch) return t.notch;
    else return t.peak;
}

// Coefficient recipes. P: pitch row, R: resonance row.
// Resonant: q = min(resDamp[R], maxDamp[P]).
inline void setResonantSection(SvfSection& s, const VGlobalCoeffs& c, int P, int R)
{
    s.f = c.svf[P].f;
    s.k = s.f * 0.5f;
    const float rd = c.svf[R].resDamp, md = c.svf[P].maxDamp;
    s.q = rd < md ? rd : md;
}
// Plain: q = maxDamp[P].
inline void setPlainSection(SvfSection& s, const VGlobalCoeffs& c, int P)
{
    s.f = c.svf[P].f;
    s.k = s.f * 0.5f;
    s.q = c.svf[P].maxDamp;
}
// Second section of a 24 dB pair, D being the first section's damping.
inline void setPairSection(SvfSection& s, const VGlobalCoeffs& c, int P, float D)
{
    s.f = c.svf[P].f;
    s.k = s.f * 0.5f;
    const float a = 1.0f + D * D / 4.0f, md = c.svf[P].maxDamp;
    s.q = a < md ? a : md;
}
// One-pole coefficient of row P: min(svf f, sqrt 2).
inline float onePoleCoef(const VGlobalCoeffs& c, int P)
{
    const float f = c.svf[P].f;
    return f < kOnePoleMax ? f : kOnePoleMax;
}

// ---- one-pole and DC blocker ------------------------------------------------

struct OnePoleTaps {
    float low, high;
};

// Two-half-step one-pole with state z = low, e = high and coefficient f.
VFB_INLINE OnePoleTaps onePoleStep(SvfSection& s, float u)
{
    const float f = s.f, z = s.low, e = s.high;
    const float m = e * f + z;
    const float z2 = (u - m) * f + m;
    const float e2 = u - z2;
    s.low = z2;
    s.high = e2;
    OnePoleTaps t;
    t.low = 0.25f * (z + z2) + 0.5f * m;
    t.high = 0.25f * (e + e2) + 0.5f * (u - m);
    return t;
}

// z += f e; e = x - z; returns e.
VFB_INLINE float dcBlock(SvfSection& s, float x)
{
    s.low = s.low + s.f * s.high;
    s.high = x - s.low;
    return s.high;
}

// ---- allpass ---------------------------------------------------------------

// First-order allpass stage with output state o and previous input i.
VFB_INLINE float allpassStage(float& o, float& i, float a, float x)
{
    o = (x - o) * a + i;
    i = x;
    return o;
}

// Stages 1..N of a chain: outputs in o[1..N], previous inputs in i[0..N-1].
template <int N>
VFB_INLINE float allpassChain(float* o, float* i, float a, float x)
{
    for (int s = 0; s < N; ++s)
        x = allpassStage(o[s + 1], i[s], a, x);
    return x;
}

// ---- delay line --------------------------------------------------------------

// Catmull-Rom read at fractional position p (in samples, wrapped by the mask).
VFB_INLINE float cubicRead(const float* buf, int64_t mask, float p)
{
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
VFB_INLINE float delayWriteGlideRead(DelayLine& d, int64_t w, VSmoothLog& sm, float y)
{
    d.buffer[w] = y;
    const float cur = sm.step();
    return cubicRead(d.buffer, d.mask, (float)w - cur);
}

// ---- sample loops --------------------------------------------------------------

// A type's sample half as a kernel: built from a filter (local copies of its
// settings and states, so the loop keeps them in registers), step() per sample,
// store() writes the states back at the end of the block.
template <class K>
inline void runKernel(VFilter& f, const float* in, float* out, long n)
{
    K k(f);
    for (long i = 0; i < n; ++i) out[i] = k.step(in[i]);
    k.store(f);
}

// Two channels in one loop. Their recursions are independent, so the processor
// overlaps the two chains; each channel computes exactly what runKernel would.
template <class K>
inline void runKernelPair(VFilter& l, VFilter& r, const float* inL, float* outL,
                          const float* inR, float* outR, long n)
{
    K kl(l), kr(r);
    for (long i = 0; i < n; ++i) {
        const float xl = inL[i], xr = inR[i];
        outL[i] = kl.step(xl);
        outR[i] = kr.step(xr);
    }
    kl.store(l);
    kr.store(r);
}

} // namespace vfb
