// Types 74-82: equalisers, ring modulators, sample and hold.
#include <cmath>

#include "filter/VFilter.h"
#include "filter/VFilterBlocks.h"
#include "filter/VGlobalCoeffs.h"

using namespace vfb;

namespace {

// Band of each equaliser: one-pole taps for 74 and 77, section taps otherwise.
template <int T>
inline float eqBand(SvfSection& s, float y) {
  // Types 74 and 77 take the low and high outputs of the one-pole step; 75, 76 and 78 take the
  // low, band and high taps of the resonant section. All five share secA.
  if constexpr (T == 74)
    return onePoleStep(s, y).low;
  else if constexpr (T == 75)
    return svfStep<true>(s, y).low;
  else if constexpr (T == 76)
    return svfStep<true>(s, y).band;
  else if constexpr (T == 77)
    return onePoleStep(s, y).high;
  else
    return svfStep<true>(s, y).high;
}

// out = y + wet * eqGain * band, written as (y + eqGain B) wet + y dry.
template <int T>
void eqLoop(VFilter& f, const float* in, float* out, long n) {
  // The section is copied in and written back after flushSection, so the block runs on a local
  // state.
  SvfSection s = f.secA;
  const float g = f.eqGain, wet = f.wet, dry = f.dry, drive = f.drive;
  for (long i = 0; i < n; ++i) {
    const float y = softClip(drive * in[i]);
    const float B = eqBand<T>(s, y);
    // At v = 1 the band gain is 8, so with wet 1 and dry 0 the output is y + 8 B. At v = 0.5 the
    // gain is 0 and y passes scaled by wet + dry.
    out[i] = (y + g * B) * wet + y * dry;
  }
  flushSection(s);
  f.secA = s;
}

// Sections with negative damping and no input are oscillators; the clamps and
// the cubic term hold their amplitude.
template <bool Two>
void ringLoop(VFilter& f, const float* in, float* out, long n) {
  SvfSection a = f.secA, b = f.secB;
  const float wet = f.wet, dry = f.dry, drive = f.drive;
  for (long i = 0; i < n; ++i) {
    const float y = softClip(drive * in[i]);
    // The oscillator runs from the low tap of secA alone. Type 80 multiplies it by the second
    // oscillator, whose row moves with v.
    float o = svfStep<true>(a, 0.0f).low;
    if constexpr (Two) o = o * svfStep<true>(b, 0.0f).low;
    // At mix 0.5 setRingMod gives wet 1 and dry 0.5, so out = y (o + 0.5). At mix 1 it is 2 o y.
    out[i] = (o * wet + dry) * y;
  }
  f.secA = a;
  f.secB = b;
}

template <bool Minus>
void holdLoop(VFilter& f, const float* in, float* out, long n) {
  double phase = f.holdPhase;
  const double inc = f.holdIncrement;
  const float levels = f.holdLevels, wet = f.wet, dry = f.dry, drive = f.drive;
  float held = f.heldValue;
  for (long i = 0; i < n; ++i) {
    // With an increment of 0.25, phase reaches 1 every fourth sample. Only then is a new value
    // held. Subtracting 1 keeps the fractional remainder.
    phase += inc;
    const float y = softClip(drive * in[i]);
    if (phase >= 1.0) {
      phase -= 1.0;
      // Rounds half up toward zero: negative values quantise unevenly.
      held = std::trunc(levels * y + 0.5f) / levels;
    }
    // The minus variant outputs the quantisation residue y - held instead of the held value.
    out[i] = (Minus ? y - held : held) * wet + y * dry;
  }
  f.holdPhase = phase;
  f.heldValue = held;
}

}  // namespace

// ---- 74-78 ------------------------------------------------------------------

void VFilter::setEqualiser(const float* p, bool typeChanged) {
  const float c = p[3], r = p[4], v = p[5], m = p[6];
  const int P = pitchRow(c), R = resonanceRow(r);
  setResonantSection(secA, *coeffs, P, R);
  // setResonantSection fills the section first. f is then replaced by the one-pole coefficient of
  // the same row, and k is set to half of it.
  secA.f = onePoleCoef(*coeffs, P);
  secA.k = secA.f * 0.5f;
  // b = clamp(2v - 1, -1, 1); the cube of 2b (boost) or b (cut): -1 .. 8.
  const float b = std::fabs(v) - std::fabs(v - 1.0f);
  const float e = b > 0.0f ? 2.0f * b : b;
  // For v = 0.75, b is 0.5, e is 1 and the gain is 1. For v = 0.25, b is -0.5 and the gain is
  // -0.125.
  eqGain = e * e * e;
  setWetDry(*this, m);
}

void VFilter::processEqualiser(const float* in, float* out, long n) {
  switch (type) {
    case 74: eqLoop<74>(*this, in, out, n); break;
    case 75: eqLoop<75>(*this, in, out, n); break;
    case 76: eqLoop<76>(*this, in, out, n); break;
    case 77: eqLoop<77>(*this, in, out, n); break;
    default: eqLoop<78>(*this, in, out, n); break;
  }
}

// ---- 79-80 ------------------------------------------------------------------

void VFilter::setRingMod(const float* p, bool typeChanged) {
  const float c = p[3], v = p[5], m = p[6];
  const int P = pitchRow(c);
  const int P2 = tableRow(8192.0f * (c + 2.0f * v));  // same as P at v = 0.5
  secA.f = coeffs->svf[P].f;
  secA.k = secA.f * 0.5f;
  secA.q = -0.1f;
  secB.f = coeffs->svf[P2].f;
  secB.k = secB.f * 0.5f;
  secB.q = -0.1f;
  // The mix is clamped to [0, 1]. wet runs from 0 to 2 and dry from 1 to 0.
  const float mm = clampf(m, 0.0f, 1.0f);
  wet = 2.0f * mm;
  dry = 1.0f - mm;
}

void VFilter::processRingMod(const float* in, float* out, long n) {
  if (type == 79)
    ringLoop<false>(*this, in, out, n);
  else
    ringLoop<true>(*this, in, out, n);
}

// ---- 81-82 ------------------------------------------------------------------

void VFilter::setSampleHold(const float* p, bool typeChanged) {
  const int P = pitchRow(p[3]), R = resonanceRow(p[4]);
  holdIncrement = (double)coeffs->hold[P].w;
  // The resonance row sets the quantisation steps. With 4 levels, y = 0.3 gives trunc(1.7) / 4 =
  // 0.25.
  holdLevels = coeffs->hold[R].resCurve;
  setWetDry(*this, p[6]);
}

void VFilter::processSampleHold(const float* in, float* out, long n) {
  if (type == 81)
    holdLoop<false>(*this, in, out, n);
  else
    holdLoop<true>(*this, in, out, n);
}
