// Types 83-88 and 92: comb bank, allpass chain, reverb, the French and German
// low-passes, the bass enhancer and the band-reject.
#include <cmath>

#include "filter/MinusZeroTimes.h"
#include "filter/VFilter.h"
#include "filter/VFilterBlocks.h"
#include "filter/VGlobalCoeffs.h"

using namespace vfb;

namespace {

// Length ratios of the eight combs and four allpasses to the pitch period.
// clang-format off
constexpr float kCombRatio[VFilter::kNumCombLines] = {
    0.809869f, 0.862119f, 0.926705f, 0.984035f, 1.03193f, 1.082f, 1.1299f, 1.17344f};
constexpr float kAllpassRatio[VFilter::kNumAllpassLines] = {0.403483f, 0.320029f, 0.24746f, 0.16328f};

inline int64_t lineLength(float period, float scale, float ratio)
{
    return (int64_t)(period * scale * ratio + 0.5f);
}
// clang-format on

// The comb bank shared by "Combs" and "Reverb": returns the sum of the delayed
// values; each line is fed its damped, scaled output plus u. The lengths wrap
// modulo the line size at the lowest cutoffs.
inline float combBank(VFilter& f, int64_t W, float u, float damping, float fb) {
  float sum = 0.0f;
  for (int k = 0; k < VFilter::kNumCombLines; ++k) {
    DelayLine& d = f.combLine[k];
    const float r = d.buffer[(W - f.combLength[k]) & d.mask];
    f.dampState[k] = f.dampState[k] + (r - f.dampState[k]) * damping;
    d.buffer[W & d.mask] = f.dampState[k] * fb + u;
    sum = sum + r;
  }
  return sum;
}

// Damped delay stage of "Allpasses" and of the French low-pass feedback path:
// the damped read with its slow mean removed, minus g times the input; the line
// takes g times that plus the input. Works on local copies of the line and its
// states so the loops keep them in registers.
struct DampedStage {
  float* buf;
  int64_t mask, length;
  float damp, mean;

  DampedStage(const VFilter& f, int k)
      : buf(f.allpassLine[k].buffer),
        mask(f.allpassLine[k].mask),
        length(f.allpassLength[k]),
        damp(f.dampState[k]),
        mean(f.meanState[k]) {}
  void store(VFilter& f, int k) const {
    f.dampState[k] = flushTiny(damp);
    f.meanState[k] = flushTiny(mean);
  }
  VFB_INLINE float run(int64_t W, float a, float damping, float g) {
    damp = damp + (buf[(W - length) & mask] - damp) * damping;
    mean = mean + 0.01f * (damp - mean);
    const float o = (damp - mean) - g * a;
    buf[W & mask] = g * o + a;
    return o;
  }
};

}  // namespace

// ---- 83-85 ------------------------------------------------------------------

void VFilter::setNetwork(const float* p, bool typeChanged) {
  const float c = p[3], r = p[4], v = p[5], m = p[6];
  const int P = pitchRow(c);
  const float D = delayPeriod(P);
  const bool combs = type != 84, allpasses = type != 83;
  if (combs)
    for (int k = 0; k < kNumCombLines; ++k) combLength[k] = lineLength(D, combScale, kCombRatio[k]);
  if (allpasses)
    for (int k = 0; k < kNumAllpassLines; ++k) allpassLength[k] = lineLength(D, allpassScale, kAllpassRatio[k]);

  float fbk = 0.99f * r;
  if (!(fbk > 0.0f)) fbk = 0.0f;
  float g;
  if (fbk >= 1.0f) {
    // Frozen: the lines recirculate undamped and take no input.
    g = 1.0f;
    netInputGain = 0.0f;
    secA.f = 1.0f;
  } else {
    g = fbk;
    netInputGain = 1.0f;
    secA.f = 1.0f - clampf(v, 0.0f, 1.0f);
  }
  if (type == 84)
    allpassGain = g;
  else
    combFeedback = g;
  if (type == 85) allpassGain = 0.5f;

  if (typeChanged) {
    if (combs)
      for (auto& d : combLine) zeroLine(d);
    if (allpasses)
      for (auto& d : allpassLine) zeroLine(d);
    for (int k = 0; k < 8; ++k) dampState[k] = meanState[k] = 0.0f;
  }
  if (type == 84) {
    setWetDry(*this, m);
  } else {
    const float mm = clampf(m, 0.0f, 1.0f);
    wet = mm / 4.0f;
    dry = 1.0f - mm;
  }
}

void VFilter::processNetwork(const float* in, float* out, long n) {
  const int64_t M = delayMain.mask;
  int64_t W = writeIndex;
  const float damping = secA.f, in_g = netInputGain, wt = wet, dr = dry, dv = drive;
  if (type == 83) {
    const float fb = combFeedback;
    for (long i = 0; i < n; ++i) {
      W = (W + 1) & M;
      const float y = softClip(dv * in[i]);
      const float sum = combBank(*this, W, in_g * y, damping, fb);
      out[i] = sum * wt + y * dr;
    }
    // Once per block, empty blocks included: a slow mean of each damping
    // state is tracked and taken off it, which keeps DC out of the loops.
    for (int k = 0; k < kNumCombLines; ++k) {
      meanState[k] = meanState[k] + 0.01f * (dampState[k] - meanState[k]);
      dampState[k] = dampState[k] - meanState[k];
    }
  } else if (type == 84) {
    const float g = allpassGain;
    DampedStage st[kNumAllpassLines] = {{*this, 0}, {*this, 1}, {*this, 2}, {*this, 3}};
    for (long i = 0; i < n; ++i) {
      W = (W + 1) & M;
      const float y = softClip(dv * in[i]);
      float a = in_g * y;
      for (int k = 0; k < kNumAllpassLines; ++k) a = st[k].run(W, a, damping, g);
      out[i] = a * wt + y * dr;
    }
    for (int k = 0; k < kNumAllpassLines; ++k) st[k].store(*this, k);
  } else {
    const float fb = combFeedback, g = allpassGain;
    for (long i = 0; i < n; ++i) {
      W = (W + 1) & M;
      const float y = softClip(dv * in[i]);
      float a = combBank(*this, W, in_g * y, damping, fb);
      for (int k = 0; k < kNumAllpassLines; ++k) {
        DelayLine& d = allpassLine[k];
        const float o = d.buffer[(W - allpassLength[k]) & d.mask] - g * a;
        d.buffer[W & d.mask] = g * o + a;
        a = o;
      }
      out[i] = a * wt + y * dr;
    }
  }
  writeIndex = W;
  for (int k = 0; k < 8; ++k) {
    dampState[k] = flushTiny(dampState[k]);
    meanState[k] = flushTiny(meanState[k]);
  }
}

// ---- 86 "French LP" -----------------------------------------------------------
// Two saturated sections in series; their output runs through two damped delay
// lines and comes back, scaled by "Boeuf", before the input's second drive.

void VFilter::setFrenchLP(const float* p, bool typeChanged) {
  const float c = p[3], r = p[4], v = p[5], m = p[6];
  const int P = pitchRow(c), R = resonanceRow(r);
  setResonantSection(secA, *coeffs, P, R);
  // The second section is damped like the second half of a 24 dB pair, so the
  // resonance stays with the first section and the pair stays a low-pass.
  setPairSection(secB, *coeffs, P, secA.q);
  const float D = delayPeriod(P);
  allpassLength[0] = lineLength(D, allpassScale, kAllpassRatio[0]);
  allpassLength[1] = lineLength(D, allpassScale, kAllpassRatio[1]);
  allpassGain = 0.0f;
  gain = clampf(v, 0.0f, 1.0f);
  if (typeChanged) {
    zeroLine(allpassLine[0]);
    zeroLine(allpassLine[1]);
  }
  setWetDry(*this, m);
}

namespace {

// "French LP" on one channel (V = float) or on both channels of a pair in the lanes of one
// register (V = Lanes). The two filters of a pair share the write index, masks and line
// lengths (same parameters, same history), so only the line reads and writes are per channel.
template <class V>
struct FrenchLPKernel {
  static constexpr bool kPair = !std::is_same_v<V, float>;

  // A damped delay stage of the feedback path: DampedStage with g = 0, per lane.
  struct Stage {
    float* bufL;
    float* bufR;  // the left line again on one channel
    int64_t mask, length;
    V damp, mean;

    Stage(const VFilter& l, const VFilter& r, int k)
        : bufL(l.allpassLine[k].buffer),
          bufR(r.allpassLine[k].buffer),
          mask(l.allpassLine[k].mask),
          length(l.allpassLength[k]),
          damp(lanesOf<V>(l.dampState[k], r.dampState[k])),
          mean(lanesOf<V>(l.meanState[k], r.meanState[k])) {}
    VFB_INLINE V read(int64_t i) const {
      if constexpr (kPair)
        return V{bufL[i], bufR[i], 0.0f, 0.0f};
      else
        return bufL[i];
    }
    VFB_INLINE void write(int64_t i, V w) {
      if constexpr (kPair) {
        bufL[i] = w[0];
        bufR[i] = w[1];
      } else {
        bufL[i] = w;
      }
    }
    VFB_INLINE V run(int64_t at, V in, V rate) {
      damp = damp + (read((at - length) & mask) - damp) * rate;
      mean = mean + 0.01f * (damp - mean);
      // The feedback meets the sample it follows only through 0 * in.
      const V o = minusZeroTimes(damp - mean, in);
      write(at & mask, 0.0f * o + in);
      return o;
    }
    void store(VFilter& l, VFilter& r, int k) const {
      if constexpr (kPair) {
        l.dampState[k] = flushTiny(damp[0]);
        r.dampState[k] = flushTiny(damp[1]);
        l.meanState[k] = flushTiny(mean[0]);
        r.meanState[k] = flushTiny(mean[1]);
      } else {
        l.dampState[k] = flushTiny(damp);
        l.meanState[k] = flushTiny(mean);
      }
    }
  };

  // Both filters of a pair hold the same lines' shape; otherwise each runs on its own.
  static bool fits(const VFilter& l, const VFilter& r) {
    for (int k = 0; k < 2; ++k)
      if (l.allpassLine[k].mask != r.allpassLine[k].mask || l.allpassLength[k] != r.allpassLength[k] ||
          !l.allpassLine[k].buffer || !r.allpassLine[k].buffer)
        return false;
    return l.writeIndex == r.writeIndex && l.delayMain.mask == r.delayMain.mask;
  }

  static VFB_INLINE V clampUnit(V v) {
    if constexpr (kPair)
      return clampNonZeroBounds(v, -1.0f, 1.0f);
    else
      return clampf(v, -1.0f, 1.0f);
  }

  const int64_t M;
  int64_t W;
  const V dv, wt, dr, back, damping;
  V fbState;
  SvfSectionT<V> a, b;
  Stage d0, d1;

  FrenchLPKernel(const VFilter& l, const VFilter& r)
      : M(l.delayMain.mask),
        W(l.writeIndex),
        dv(lanesOf<V>(l.drive, r.drive)),
        wt(lanesOf<V>(l.wet, r.wet)),
        dr(lanesOf<V>(l.dry, r.dry)),
        back(lanesOf<V>(l.gain > 0.2f ? l.gain : 0.2f, r.gain > 0.2f ? r.gain : 0.2f)),
        damping(lanesOf<V>(l.secA.f, r.secA.f)),
        fbState(lanesOf<V>(l.stage[8], r.stage[8])),
        a(lanesOf<V>(l.secA, r.secA)),
        b(lanesOf<V>(l.secB, r.secB)),
        d0(l, r, 0),
        d1(l, r, 1) {}
  explicit FrenchLPKernel(const VFilter& f) : FrenchLPKernel(f, f) {}

  VFB_INLINE V step(V x) {
    W = (W + 1) & M;
    const V y = softClip(dv * x);
    const V u1 = softClip(dv * (back * fbState + y));
    const V L1 = svfStep<true>(a, u1).low;
    const V u2 = softClip(L1);
    const SvfTapsT<V> tb = svfStep<true>(b, u2);
    const V sum = L1 + 0.25f * b.low + 0.5f * tb.lowHalf;
    const V u3 = softClip(sum);
    fbState = d1.run(W, d0.run(W, u3, damping), damping);
    return clampUnit(0.25f * wt * sum) + y * dr;
  }

  // The states go back flushed once per filter.
  void store(VFilter& l, VFilter& r) const {
    l.writeIndex = r.writeIndex = W;
    d0.store(l, r, 0);
    d1.store(l, r, 1);
    if constexpr (kPair) {
      l.stage[8] = flushTiny(fbState[0]);
      r.stage[8] = flushTiny(fbState[1]);
      storeLanes(l.secA, r.secA, a);
      storeLanes(l.secB, r.secB, b);
      flushSection(l.secA);
      flushSection(l.secB);
      flushSection(r.secA);
      flushSection(r.secB);
    } else {
      l.stage[8] = flushTiny(fbState);
      SvfSection sa = a, sb = b;
      flushSection(sa);
      flushSection(sb);
      l.secA = sa;
      l.secB = sb;
    }
  }
  void store(VFilter& f) const { store(f, f); }
};

}  // namespace

void VFilter::processFrenchLP(const float* in, float* out, long n) {
  runKernel<FrenchLPKernel<float>>(*this, in, out, n);
}

// ---- 87 "German LP" -----------------------------------------------------------
// Four-stage ladder solved without a unit delay in the feedback, each stage
// saturated by a rational tanh. Its dry signal is the raw input.

void VFilter::setGermanLP(const float* p, bool typeChanged) {
  const float c = p[3], r = p[4], m = p[6];
  if (typeChanged) {
    stage[1] = stage[2] = stage[3] = stage[4] = 0.0f;
    stage[9] = 0.0f;
  }
  const float F = coeffs->svf[tableRow(8192.0f * c + 7393.2803f)].f;
  secB.f = clampf(std::tan(2.0943952f * F), 0.0f, 1.0f);
  // The resonance is bounded like every resonance row (0 to 24575/20480): a
  // negative one would turn the feedback around and make the ladder's
  // denominator vanish, a huge one would drive it past any bound.
  secA.q = 4.4444447f * clampf(r, 0.0f, 1.2f);
  setWetDry(*this, m);
}

namespace {

// "German LP" on one channel (V = float) or on both channels of a pair in the lanes of one
// register (V = Lanes); its double-precision parts then run on both channels in one register
// of two doubles, with the same operations in the same order per lane.
template <class V>
struct GermanLPKernel {
  static constexpr bool kPair = !std::is_same_v<V, float>;
  typedef double DoubleLanes __attribute__((vector_size(16)));
  using D = std::conditional_t<kPair, DoubleLanes, double>;

  static VFB_INLINE D widen(V v) {
    if constexpr (kPair)
      return (D)_mm_cvtps_pd((__m128)v);
    else
      return (double)v;
  }
  static VFB_INLINE V narrow(D d) {
    if constexpr (kPair)
      return (V)_mm_cvtpd_ps((__m128d)d);
    else
      return (float)d;
  }
  struct Ratio {
    D num, den;
  };
  // Rational approximation of tanh(z) / z from z squared, in double precision:
  // (z^4 + 105 z^2 + 945) / (15 z^4 + 420 z^2 + 945), kept as its two halves.
  static VFB_INLINE Ratio ratio(V z) {
    const D zd = widen(z);
    const D z2 = zd * zd;
    const D z4 = z2 * z2;
    return {z4 + 105.0 * z2 + 945.0, 15.0 * z4 + 420.0 * z2 + 945.0};
  }

  const V g, k, dv, wt, dr, g2;
  const D gd;
  V s0, s1, s2, s3, prev;

  GermanLPKernel(const VFilter& l, const VFilter& r)
      : g(lanesOf<V>(l.secB.f, r.secB.f)),
        k(lanesOf<V>(l.secA.q, r.secA.q)),
        dv(lanesOf<V>(l.drive, r.drive)),
        wt(lanesOf<V>(l.wet, r.wet)),
        dr(lanesOf<V>(l.dry, r.dry)),
        g2(lanesOf<V>(2.0f * l.secB.f, 2.0f * r.secB.f)),
        gd(widen(g)),
        s0(lanesOf<V>(l.stage[1], r.stage[1])),
        s1(lanesOf<V>(l.stage[2], r.stage[2])),
        s2(lanesOf<V>(l.stage[3], r.stage[3])),
        s3(lanesOf<V>(l.stage[4], r.stage[4])),
        prev(lanesOf<V>(l.stage[9], r.stage[9])) {}
  explicit GermanLPKernel(const VFilter& f) : GermanLPKernel(f, f) {}

  VFB_INLINE V step(V x) {
    const V y = softClip(dv * x);
    const V a = 0.5f * (prev + y);
    prev = y;
    // Stage i needs t_i = T(s_i) only as t_i / (1 + g t_i) and 1 / (1 + g t_i)
    // (t_3 also alone): one division in double per stage, none of them
    // waiting on another.
    const Ratio r0 = ratio(s0), r1 = ratio(s1), r2 = ratio(s2), r3 = ratio(s3);
    const D q0 = 1.0 / (r0.den + gd * r0.num), q1 = 1.0 / (r1.den + gd * r1.num);
    const D q2 = 1.0 / (r2.den + gd * r2.num), q3 = 1.0 / (r3.den + gd * r3.num);
    const V ti0 = narrow(r0.num * q0), ti1 = narrow(r1.num * q1), ti2 = narrow(r2.num * q2);
    const V i3 = narrow(r3.den * q3);
    const V t3 = narrow(r3.num / r3.den);
    const Ratio ru = ratio(a - k * s3);
    const V tu = narrow(ru.num / ru.den);
    const V G3 = g * ti2 * i3;
    const V G2 = G3 * g * ti1;
    const V G1 = G2 * g * ti0;
    const V G0 = G1 * g * tu;
    const V y4 = (G0 * y + G1 * s0 + G2 * s1 + G3 * s2 + s3 * i3) / (1.0f + k * G0);
    const V p0 = (y - k * y4) * tu;
    const V p1 = (g * p0 + s0) * ti0;
    const V p2 = (g * p1 + s1) * ti1;
    const V p3 = (g * p2 + s2) * ti2;
    s0 = s0 + g2 * (p0 - p1);
    s1 = s1 + g2 * (p1 - p2);
    s2 = s2 + g2 * (p2 - p3);
    s3 = s3 + g2 * (p3 - t3 * y4);
    return y4 * wt + x * dr;
  }
  void store(VFilter& l, VFilter& r) const {
    if constexpr (kPair) {
      const V* s[4] = {&s0, &s1, &s2, &s3};
      for (int i = 0; i < 4; ++i) {
        l.stage[1 + i] = flushTiny((*s[i])[0]);
        r.stage[1 + i] = flushTiny((*s[i])[1]);
      }
      l.stage[9] = prev[0];
      r.stage[9] = prev[1];
    } else {
      l.stage[1] = flushTiny(s0);
      l.stage[2] = flushTiny(s1);
      l.stage[3] = flushTiny(s2);
      l.stage[4] = flushTiny(s3);
      l.stage[9] = prev;
    }
  }
  void store(VFilter& f) const { store(f, f); }
};

}  // namespace

void VFilter::processGermanLP(const float* in, float* out, long n) {
  runKernel<GermanLPKernel<float>>(*this, in, out, n);
}

bool VFilter::processPairLowPasses(VFilter& l, VFilter& r, const float* inL, float* outL, const float* inR, float* outR,
                                   long n) {
  if (l.type == 86 && FrenchLPKernel<Lanes>::fits(l, r))
    runKernelLanes<FrenchLPKernel<Lanes>>(l, r, inL, outL, inR, outR, n);
  else if (l.type == 86)
    runKernelPair<FrenchLPKernel<float>>(l, r, inL, outL, inR, outR, n);
  else if (l.type == 87)
    runKernelLanes<GermanLPKernel<Lanes>>(l, r, inL, outL, inR, outR, n);
  else
    return false;
  return true;
}

// ---- 88 "Add Bass" --------------------------------------------------------------
// A resonant section whose second half step hears sin(pi u): its low-pass adds
// the folded bass under the "Thru" part of the input.

void VFilter::setAddBass(const float* p, bool typeChanged) {
  const float c = p[3], r = p[4], v = p[5], m = p[6];
  ladderA = v;
  const int j = tableRow(6553.6f * c + 9830.4f);
  setResonantSection(secA, *coeffs, j, resonanceRow(r));
  setWetDry(*this, m);
}

void VFilter::processAddBass(const float* in, float* out, long n) {
  const float thru = ladderA, gn = gain, dv = drive, wt = wet, dr = dry;
  SvfSection a = secA;
  for (long i = 0; i < n; ++i) {
    const float x = in[i];
    const float y = softClip(dv * x);
    const float u = gn * y;
    const float L = svfStepSplit<true>(a, u, std::sin(3.14159265f * u)).low;
    out[i] = (thru * y - L) * 0.5f * wt + x * dr;
  }
  flushSection(a);
  secA = a;
}

// ---- 92 "Bandreject" ------------------------------------------------------------
// A low-pass below and a high-pass above the cutoff, 2 h apart in cutoff units.

void VFilter::setBandreject(const float* p, bool typeChanged) {
  const float c = p[3], r = p[4], v = p[5], m = p[6];
  const float h = 0.495f * v + 0.005f;
  const float lo = c - h > 0.0f ? c - h : 0.0f;
  const float hi = c + h > 0.0f ? c + h : 0.0f;
  const int R = resonanceRow(r);
  setResonantSection(secA, *coeffs, tableRow(8192.0f * lo + 8192.0f), R);
  setResonantSection(secB, *coeffs, tableRow(8192.0f * hi + 8192.0f), R);
  setWetDry(*this, m);
}

void VFilter::processBandreject(const float* in, float* out, long n) {
  SvfSection a = secA, b = secB;
  const float gn = gain, dv = drive, wt = wet, dr = dry;
  for (long i = 0; i < n; ++i) {
    const float y = softClip(dv * in[i]);
    const float u = gn * y;
    const float lp = svfStep<true>(a, u).low;
    const float hp = svfStep<true>(b, u).high;
    out[i] = (lp + hp) * wt + y * dr;
  }
  flushSection(a);
  flushSection(b);
  secA = a;
  secB = b;
}
