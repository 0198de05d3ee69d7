// Types 42-73: feedback combs, flangers, phasers and the flanger-phaser.
//
// Even types are the "+" variants, odd types the "-" variants. The combs invert
// only their feedback; the flangers, phasers and flanger-phasers also invert the
// wet signal. Wet gain is half the mix, and the dry gain falls with the
// feedback (1 / (1 + |feedback|)) so that the resonant peaks stay in range.
#include "filter/VFilter.h"
#include "filter/VFilterBlocks.h"
#include "filter/VGlobalCoeffs.h"

using namespace vfb;

namespace {

inline bool isMinus(int64_t type) { return (type & 1) != 0; }

// Front filters of the delay and allpass paths, by label.
enum Front { kPlain = 0, kLowPass = 1, kHighPass = 2, kHighLow = 3 };

// One-pole coefficients of the front filters; the "-" label runs a 1 Hz DC blocker.
// LP Frq and HP Frq sit on row 8192 (c + 2v) (the pitch row at v = 0.5); HL Wid
// places its high-pass 8192 v rows below the pitch row and its low-pass as far above.
void setFront(VFilter& f, int front, float c, float v) {
  const VGlobalCoeffs& t = *f.coeffs;
  switch (front) {
    case kPlain: f.secA.f = t.svfOneHz; break;
    case kLowPass:
      f.secA.f = t.svfOneHz;
      f.secB.f = onePoleCoef(t, tableRow(8192.0f * (c + 2.0f * v)));
      break;
    case kHighPass: f.secA.f = onePoleCoef(t, tableRow(8192.0f * (c + 2.0f * v))); break;
    default:
      f.secA.f = onePoleCoef(t, tableRow(8192.0f * (c - v) + 8192.0f));
      f.secB.f = onePoleCoef(t, tableRow(8192.0f * (c + v) + 8192.0f));
      break;
  }
}

template <int FrontKind>
inline float frontFilter(SvfSection& a, SvfSection& b, float x) {
  if constexpr (FrontKind == kPlain)
    return dcBlock(a, x);
  else if constexpr (FrontKind == kLowPass)
    return onePoleStep(b, dcBlock(a, x)).low;
  else if constexpr (FrontKind == kHighPass)
    return onePoleStep(a, x).high;
  else
    return onePoleStep(b, onePoleStep(a, x).high).low;
}

// Delay target, snapped without glide and with an emptied line on a type change.
void setDelayTarget(VFilter& f, int P, bool typeChanged) {
  f.smoother.target = f.delayPeriod(P);
  if (typeChanged) {
    f.smoother.current = f.smoother.target;
    zeroLine(f.delayMain);
  }
}

// wet = mix / 2, dry = (1 - wet) / (1 + F(R)); the sign of wet by variant.
void setDelayMix(VFilter& f, int R, float m, bool invertWet) {
  const float w = clampf(0.5f * m, 0.0f, 1.0f);
  f.dry = (1.0f - w) * f.coeffs->delay[R].resInv;
  f.wet = invertWet ? -w : w;
}

// Combs (Flanger false) scale the delayed value by g before the clamp and feed
// the filtered value back unscaled; flangers clamp the plain delayed value and
// feed back g times the filtered value. The dry signal is the previous input.
template <int FrontKind, bool Flanger>
void combLoop(VFilter& f, const float* in, float* out, long n) {
  DelayLine& d = f.delayMain;
  float* const buf = d.buffer;
  const int64_t mask = d.mask;
  int64_t w = f.writeIndex;
  const float g = f.delayFeedback, wet = f.wet, dry = f.dry, drive = f.drive;
  float yp = f.stageIn[0];
  SvfSection a = f.secA, b = f.secB;
  for (long i = 0; i < n; ++i) {
    const float y = softClip(drive * in[i]);
    w &= mask;
    const float value = delayWriteGlideRead(d, w, f.smoother, y);
    const float s = Flanger ? clamp56(value) : clamp56(value * g);
    const float u = frontFilter<FrontKind>(a, b, s);
    buf[(w - 1) & mask] += Flanger ? g * u : u;
    out[i] = u * wet + yp * dry;
    yp = y;
    ++w;
  }
  f.writeIndex = w;
  f.stageIn[0] = yp;
  flushSection(a);
  flushSection(b);
  f.secA = a;
  f.secB = b;
}

// The allpass chain's input (clamped, with feedback from the last stage) is
// kept in stage[0], the stage outputs in stage[1..N], their inputs in stageIn.
template <int N, int FrontKind>
void phaserLoop(VFilter& f, const float* in, float* out, long n) {
  float o[N + 1], ip[N];
  for (int k = 0; k <= N; ++k) o[k] = f.stage[k];
  for (int k = 0; k < N; ++k) ip[k] = f.stageIn[k];
  const float q = f.feedback, a = f.ladderA, wet = f.wet, dry = f.dry, drive = f.drive;
  SvfSection sa = f.secA, sb = f.secB;
  for (long i = 0; i < n; ++i) {
    const float y = softClip(drive * in[i]);
    const float h = frontFilter<FrontKind>(sa, sb, y);
    const float s = clamp56(h + q * o[N]);
    o[0] = s;
    const float last = allpassChain<N>(o, ip, a, s);
    out[i] = last * wet + y * dry;
  }
  for (int k = 0; k <= N; ++k) f.stage[k] = flushTiny(o[k]);
  for (int k = 0; k < N; ++k) f.stageIn[k] = flushTiny(ip[k]);
  flushSection(sa);
  flushSection(sb);
  f.secA = sa;
  f.secB = sb;
}

}  // namespace

// ---- 42-57 ------------------------------------------------------------------

void VFilter::setCombFlanger(const float* p, bool typeChanged) {
  const float c = p[3], r = p[4], v = p[5], m = p[6];
  const int P = pitchRow(c), R = resonanceRow(r);
  setDelayTarget(*this, P, typeChanged);
  const float F = coeffs->delay[R].resLin;
  delayFeedback = isMinus(type) ? -F : F;
  setFront(*this, (int)((type - 42) >> 1) & 3, c, v);
  setDelayMix(*this, R, m, type >= 50 && isMinus(type));
}

void VFilter::processCombFlanger(const float* in, float* out, long n) {
  switch ((type - 42) >> 1) {
    case 0: combLoop<kPlain, false>(*this, in, out, n); break;
    case 1: combLoop<kLowPass, false>(*this, in, out, n); break;
    case 2: combLoop<kHighPass, false>(*this, in, out, n); break;
    case 3: combLoop<kHighLow, false>(*this, in, out, n); break;
    case 4: combLoop<kPlain, true>(*this, in, out, n); break;
    case 5: combLoop<kLowPass, true>(*this, in, out, n); break;
    case 6: combLoop<kHighPass, true>(*this, in, out, n); break;
    default: combLoop<kHighLow, true>(*this, in, out, n); break;
  }
}

// ---- 58-71 ------------------------------------------------------------------
// The allpass coefficient tan(pi w / 2) - 1 puts the phasers' notches an octave
// below the row frequency that the other types sit on.

void VFilter::setPhaser(const float* p, bool typeChanged) {
  const float c = p[3], r = p[4], v = p[5], m = p[6];
  const int P = pitchRow(c), R = resonanceRow(r);
  const int front = type < 66 ? kPlain : (int)((type - 64) >> 1);
  setFront(*this, front, c, v);
  const float F = coeffs->delay[R].resLin;
  feedback = isMinus(type) ? -F : F;
  ladderA = coeffs->delay[P].tanHalfPiW - 1.0f;
  setDelayMix(*this, R, m, isMinus(type));
}

void VFilter::processPhaser(const float* in, float* out, long n) {
  switch (type) {
    case 58:
    case 59: phaserLoop<2, kPlain>(*this, in, out, n); break;
    case 60:
    case 61: phaserLoop<4, kPlain>(*this, in, out, n); break;
    case 62:
    case 63: phaserLoop<6, kPlain>(*this, in, out, n); break;
    case 64:
    case 65: phaserLoop<8, kPlain>(*this, in, out, n); break;
    case 66:
    case 67: phaserLoop<8, kLowPass>(*this, in, out, n); break;
    case 68:
    case 69: phaserLoop<8, kHighPass>(*this, in, out, n); break;
    default: phaserLoop<8, kHighLow>(*this, in, out, n); break;
  }
}

// ---- 72-73 ------------------------------------------------------------------
// Delay line, high-pass, low-pass and two allpass stages; g times the last stage
// goes back into the line. The previous input for the dry path is in stageIn[2].

void VFilter::setFlangerPhaser(const float* p, bool typeChanged) {
  const float c = p[3], r = p[4], v = p[5], m = p[6];
  const int P = pitchRow(c), R = resonanceRow(r);
  setDelayTarget(*this, P, typeChanged);
  setFront(*this, kHighLow, c, v);
  const float F = coeffs->delay[R].resLin;
  delayFeedback = isMinus(type) ? -F : F;
  feedback = 0.0f;
  ladderA = coeffs->delay[P].tanHalfPiW - 1.0f;
  setDelayMix(*this, R, m, isMinus(type));
}

void VFilter::processFlangerPhaser(const float* in, float* out, long n) {
  DelayLine& d = delayMain;
  float* const buf = d.buffer;
  const int64_t mask = d.mask;
  int64_t w = writeIndex;
  const float g = delayFeedback, q = feedback, a = ladderA;
  const float wt = wet, dr = dry, dv = drive;
  float o[3] = {stage[0], stage[1], stage[2]};
  float ip[2] = {stageIn[0], stageIn[1]};
  float yp = stageIn[2];
  SvfSection sa = secA, sb = secB;
  for (long i = 0; i < n; ++i) {
    const float y = softClip(dv * in[i]);
    w &= mask;
    const float value = delayWriteGlideRead(d, w, smoother, y);
    const float L = frontFilter<kHighLow>(sa, sb, clamp56(value));
    const float s = clamp56(L + q * o[2]);
    o[0] = s;
    const float last = allpassChain<2>(o, ip, a, s);
    buf[(w - 1) & mask] += g * last;
    out[i] = last * wt + yp * dr;
    yp = y;
    ++w;
  }
  writeIndex = w;
  for (int k = 0; k < 3; ++k) stage[k] = flushTiny(o[k]);
  stageIn[0] = flushTiny(ip[0]);
  stageIn[1] = flushTiny(ip[1]);
  stageIn[2] = yp;
  flushSection(sa);
  flushSection(sb);
  secA = sa;
  secB = sb;
}
