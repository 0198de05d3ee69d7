// Types 0-41: state-variable filters, ladder, one- and two-cutoff cascades, morphs.
#include <cmath>
#include <array>
#include <type_traits>
#include <utility>

#include "filter/VFilter.h"
#include "filter/VFilterBlocks.h"
#include "filter/VGlobalCoeffs.h"

using vfb::clampf;
using vfb::Tap;

namespace {

// "Fat": at V = 0 the gain follows the resonance's compensation, at V = 1 it is 1.
inline float fatGain(const VGlobalCoeffs& c, int R, float V) { return (1.0f - V) * c.svf[R].resComp + V; }

}  // namespace

// ---- types 0-2: state-variable filters with their own saturation ------------

void VFilter::setSvf(const float* p) {
  // The raw drive is p[0] times 10 and goes unscaled into SvfKernel as the cubic term d, which is
  // subtracted as d·B³ from the band state twice per sample.
  driveRaw = 10.0f * p[0];
  const float r = 0.9f * clampf(p[4], 0.0f, 1.0f) + 0.01f;
  // Cutoff in Hz rises exponentially with p[3]: p[3] = 0 gives about 21.5 Hz and p[3] = 1 about
  // 14700 Hz.
  const float fc = std::exp(6.526007f * p[3] + 3.069596f);
  const float quarter = sampleRate / 4.0f;
  // The cutoff is capped at a quarter of the rate, so the sine's argument stays at or below pi/8;
  // at 48000 Hz any cutoff above 12000 Hz gives g = sin(pi/8) ≈ 0.383.
  const float g = std::sin(3.14159265358979f * (fc < quarter ? fc : quarter) / (2.0f * sampleRate));
  secA.f = 2.0f * g;
  // The damping may not exceed 1/g - g, nor 2; for g ≈ 0.383 the bound is about 2.23, so 2 is
  // kept.
  float q = 1.0f / g - g;
  if (!(q <= 2.0f)) q = 2.0f;  // also where g is 0
  // Resonance damping falls as p[4] rises: r runs from 0.01 to 0.91, giving rq from about 1.37
  // down to about 0.047, and the smaller of the two limits is used.
  const float rq = 2.0f - 2.0f * std::sqrt(std::sqrt(r));
  secA.q = q < rq ? q : rq;
  vfb::setWetDry(*this, p[6]);
}

namespace {

template <int T>
struct SvfKernel {
  // Coefficients are copied from the object once per block; L, B and H hold the low, band and high
  // states from stage[1..3] and go back through store().
  const float f, q, d, w, dr;
  float L, B, H;

  explicit SvfKernel(const VFilter& v)
      : f(v.secA.f), q(v.secA.q), d(v.driveRaw), w(v.wet), dr(v.dry), L(v.stage[1]), B(v.stage[2]), H(v.stage[3]) {}
  // The band state is advanced twice per sample, each time losing d·B³ and being clamped to ±1,
  // with the low and high states updated between the two halves; the input is first clamped just
  // inside ±1.
  VFB_INLINE float step(float in) {
    const float x = clampf(in, -0.9999f, 0.9999f);
    const float L1 = f * B + L;
    const float B1 = clampf(B + f * (x - q * B - L1) - d * B * B * B, -1.0f, 1.0f);
    L = B1 * f + L1;
    H = x - q * B1 - L;
    float B2 = B1 - d * B1 * B1 * B1 + f * H;
    B2 = vfb::flushTiny(B2);
    B = clampf(B2, -1.0f, 1.0f);
    // T picks the output: 0 low, 1 band, 2 high; the dry part mixes the clamped input.
    const float o = T == 0 ? L : (T == 1 ? B : H);
    return w * o + dr * x;
  }
  void store(VFilter& v) const {
    v.stage[1] = L;
    v.stage[2] = B;
    v.stage[3] = H;
  }
};

}  // namespace

template <int T>
void VFilter::processSvf(const float* in, float* out, long n) {
  vfb::runKernel<SvfKernel<T>>(*this, in, out, n);
}

// ---- types 3-6: four-stage ladder --------------------------------------------

void VFilter::setLadder(const float* p) {
  const VGlobalCoeffs& c = *coeffs;
  const int P = vfb::pitchRow(p[3]);
  const int R = vfb::resonanceRow(p[4]);
  const float V = clampf(p[5], 0.0f, 1.0f);
  ladderA = c.ladder[P].a;
  ladderB = c.ladder[P].b;
  ladderC = c.ladder[P].c;
  // Feedback comes from the resonance row while a, b and c come from the pitch row, so the two
  // knobs index the same table independently.
  feedback = c.ladder[R].resK;
  // Gain blends from 1 at V = 0 to feedback + 1 at V = 1; with feedback 2.4 and V = 0.5 it is 0.5
  // · 3.4 + 0.5 = 2.2.
  gain = (feedback + 1.0f) * V + (1.0f - V);
  vfb::setWetDry(*this, p[6]);
}

namespace {

template <int T>
struct LadderKernel {
  static constexpr int J = T - 2;  // stage whose output is heard, 1..4
  // Both feedback-summed inputs to the first stage are clamped to ±lim.
  static constexpr float lim = 1.6666666f;
  const float a, b, c, k, dv, g, w, dr;
  float s1, s2, s3, s4, i1, i2, i3, i4;

  explicit LadderKernel(const VFilter& v)
      : a(v.ladderA),
        b(v.ladderB),
        c(v.ladderC),
        k(v.feedback),
        dv(v.drive),
        g(v.gain),
        w(v.wet),
        dr(v.dry),
        s1(v.stage[1]),
        s2(v.stage[2]),
        s3(v.stage[3]),
        s4(v.stage[4]),
        i1(v.stageIn[0]),
        i2(v.stageIn[1]),
        i3(v.stageIn[2]),
        i4(v.stageIn[3]) {}
  // Each sample runs the four stages twice: the m pass feeds back the stored s4, the n pass
  // re-sums the input with m4, and each stage output is b times its previous input minus c times
  // its previous output plus a times its new input.
  VFB_INLINE float step(float in) {
    const float y = vfb::softClip(dv * in);
    const float u = g * y;
    const float x1 = clampf(u - k * s4, -lim, lim);
    const float m1 = b * i1 - c * s1 + a * x1;
    const float m2 = b * i2 - c * s2 + a * m1;
    const float m3 = b * i3 - c * s3 + a * m2;
    const float m4 = b * i4 - c * s4 + a * m3;
    const float x2 = clampf(u - k * m4, -lim, lim);
    const float n1 = b * x1 - c * m1 + a * x2;
    const float n2 = b * m1 - c * m2 + a * n1;
    const float n3 = b * m2 - c * m3 + a * n2;
    const float n4 = b * m3 - c * m4 + a * n3;
    float o;
    // The heard stage J mixes its old state, the m pass and the n pass with weights 0.25, 0.5 and
    // 0.25, which sum to 1.
    if constexpr (J == 1)
      o = 0.25f * (s1 + n1) + 0.5f * m1;
    else if constexpr (J == 2)
      o = 0.25f * (s2 + n2) + 0.5f * m2;
    else if constexpr (J == 3)
      o = 0.25f * (s3 + n3) + 0.5f * m3;
    else
      o = 0.25f * (s4 + n4) + 0.5f * m4;
    // Stages keep the second pass's outputs, and i1..i4 keep that pass's stage inputs (x2, n1, n2,
    // n3) for the b term of the next sample.
    s1 = n1;
    s2 = n2;
    s3 = n3;
    s4 = n4;
    i1 = x2;
    i2 = n1;
    i3 = n2;
    i4 = n3;
    // The dry path takes the driven, soft-clipped input y, not the raw sample.
    return w * o + dr * y;
  }
  void store(VFilter& v) const {
    v.stage[1] = s1;
    v.stage[2] = s2;
    v.stage[3] = s3;
    v.stage[4] = s4;
    v.stageIn[0] = i1;
    v.stageIn[1] = i2;
    v.stageIn[2] = i3;
    v.stageIn[3] = i4;
  }
};

}  // namespace

template <int T>
void VFilter::processLadder(const float* in, float* out, long n) {
  vfb::runKernel<LadderKernel<T>>(*this, in, out, n);
}

void VFilter::setMoogL24(const float* p) {
  const VGlobalCoeffs& c = *coeffs;
  const int P = vfb::pitchRow(p[3]);
  // Here p[4] is scaled to the full row count before tableRow maps it, where setLadder uses
  // resonanceRow instead.
  const int R = vfb::tableRow(24576.0f * p[4]);
  const float V = clampf(p[5], 0.0f, 1.0f);
  ladderA = c.ladder[P].a;
  ladderB = c.ladder[P].b;
  ladderC = c.ladder[P].c;
  feedback = c.ladder[R].resK;
  gain *= (feedback + 1.0f) * V + (1.0f - V);
  vfb::setWetDry(*this, p[6]);
}

// MoogL24 reuses the type-6 ladder kernel, which outputs the fourth stage.
void VFilter::processMoogL24(const float* in, float* out, long n) { processLadder<6>(in, out, n); }

// ---- types 7-20: one cutoff, one or two sections -------------------------------

namespace {

enum class First { OnePole, Resonant };
enum class Second { None, Resonant, Pair };

// Sections, tap and gain law of each type.
struct SingleLayout {
  // Whether the first section is a one-pole or a resonant section set from the pitch and resonance
  // rows.
  First first;
  // None leaves secB unset and unused; Resonant sets it like the first section; Pair sets it from
  // the first section's damping.
  Second second;
  Tap tap;
  // Types with fat set gain through fatGain; the others leave gain as it was.
  bool fat;
};

// Types 19 and 20 differ only in the second section; the default covers 20 and any type not
// listed.
constexpr SingleLayout singleLayout(int t) {
  switch (t) {
    case 7: return {First::OnePole, Second::None, Tap::Low, false};
    case 8: return {First::Resonant, Second::None, Tap::Low, true};
    case 9: return {First::OnePole, Second::Resonant, Tap::Low, true};
    case 10: return {First::Resonant, Second::Pair, Tap::Low, true};
    case 11: return {First::OnePole, Second::None, Tap::High, false};
    case 12: return {First::Resonant, Second::None, Tap::High, true};
    case 13: return {First::OnePole, Second::Resonant, Tap::High, true};
    case 14: return {First::Resonant, Second::Pair, Tap::High, true};
    case 15: return {First::Resonant, Second::None, Tap::Band, true};
    case 16: return {First::Resonant, Second::Pair, Tap::Band, true};
    case 17: return {First::Resonant, Second::None, Tap::Peak, true};
    case 18: return {First::Resonant, Second::Pair, Tap::Peak, true};
    case 19: return {First::Resonant, Second::None, Tap::Notch, false};
    default: return {First::Resonant, Second::Pair, Tap::Notch, false};
  }
}

}  // namespace

void VFilter::setSingleCutoff(const float* p) {
  const VGlobalCoeffs& c = *coeffs;
  const SingleLayout S = singleLayout((int)type);
  const int P = vfb::pitchRow(p[3]);
  const int R = vfb::resonanceRow(p[4]);
  const float V = clampf(p[5], 0.0f, 1.0f);
  // A one-pole first section needs only its coefficient f, taken from the pitch row.
  if (S.first == First::OnePole)
    secA.f = vfb::onePoleCoef(c, P);
  else
    vfb::setResonantSection(secA, c, P, R);
  // Both sections sit on the same row.
  if (S.second == Second::Resonant)
    vfb::setResonantSection(secB, c, P, R);
  else if (S.second == Second::Pair)
    vfb::setPairSection(secB, c, P, secA.q);
  // With V = 0.5 and a resComp of 0.5, gain = 0.5 · 0.5 + 0.5 = 0.75.
  if (S.fat) gain = fatGain(c, R, V);
  vfb::setWetDry(*this, p[6]);
}

namespace {

// Settings and the two sections of the kernels of types 7-33.
template <class V>
struct TwoSectionKernel {
  // Templated on V so the same kernel runs one channel as float or both channels packed into
  // vfb::Lanes.
  const V dv, g, w, dr;
  SvfSectionT<V> a, b;

  // Packs the left object's values into one lane and the right's into the other; the one-object
  // form passes the same object twice.
  TwoSectionKernel(const VFilter& l, const VFilter& r)
      : dv(vfb::lanesOf<V>(l.drive, r.drive)),
        g(vfb::lanesOf<V>(l.gain, r.gain)),
        w(vfb::lanesOf<V>(l.wet, r.wet)),
        dr(vfb::lanesOf<V>(l.dry, r.dry)),
        a(vfb::lanesOf<V>(l.secA, r.secA)),
        b(vfb::lanesOf<V>(l.secB, r.secB)) {}
  explicit TwoSectionKernel(const VFilter& v) : TwoSectionKernel(v, v) {}
  // Writes each lane's section state back to its own object; with one object both lanes land in
  // the same place.
  void store(VFilter& l, VFilter& r) const {
    vfb::storeLanes(l.secA, r.secA, a);
    vfb::storeLanes(l.secB, r.secB, b);
  }
  void store(VFilter& v) const { store(v, v); }
};

template <int T, class V = float>
struct SingleCutoffKernel : TwoSectionKernel<V> {
  using Base = TwoSectionKernel<V>;
  using Base::Base, Base::dv, Base::g, Base::w, Base::dr, Base::a, Base::b;
  // The layout is fixed at compile time, so each type's step keeps only its own branches.
  static constexpr SingleLayout S = singleLayout(T);
  VFB_INLINE V step(V in) {
    const V y = vfb::softClip(dv * in);
    const V u = g * y;
    V o;
    // One-pole rows use only the Low or High tap, so any tap other than Low falls to high here.
    if constexpr (S.first == First::OnePole) {
      const vfb::OnePoleTapsT<V> t = vfb::onePoleStep(a, u);
      if constexpr (S.tap == Tap::Low)
        o = t.low;
      else
        o = t.high;
    } else {
      o = vfb::tap<S.tap>(vfb::svfStep<true>(a, u));
    }
    // The second section runs at the same tap as the first and is fed the soft-clipped output of
    // the first.
    if constexpr (S.second == Second::Resonant)
      o = vfb::tap<S.tap>(vfb::svfStep<true>(b, vfb::softClip(o)));
    else if constexpr (S.second == Second::Pair)
      o = vfb::tap<S.tap>(vfb::svfStep<false>(b, vfb::softClip(o)));
    return w * o + dr * y;
  }
};

}  // namespace

template <int T>
void VFilter::processSingleCutoff(const float* in, float* out, long n) {
  vfb::runKernel<SingleCutoffKernel<T>>(*this, in, out, n);
}

// ---- types 21-33: two cutoffs ----------------------------------------------------

namespace {

// Taps and sections of each type.
struct TwoLayout {
  bool onePoles;  // type 21: one-pole low then one-pole high
  Tap first, second;
  // When true, the second section is set without the resonance row, so only the first section
  // resonates.
  bool plainSecond;
};

constexpr TwoLayout twoLayout(int t) {
  switch (t) {
    case 21: return {true, Tap::Low, Tap::High, false};
    case 22: return {false, Tap::Low, Tap::High, false};
    case 23: return {false, Tap::Low, Tap::Band, false};
    case 24: return {false, Tap::Low, Tap::Peak, false};
    case 25: return {false, Tap::Low, Tap::Notch, true};
    case 26: return {false, Tap::High, Tap::Band, false};
    case 27: return {false, Tap::High, Tap::Peak, false};
    case 28: return {false, Tap::High, Tap::Notch, true};
    case 29: return {false, Tap::Band, Tap::Peak, false};
    case 30: return {false, Tap::Band, Tap::Notch, true};
    case 31: return {false, Tap::Peak, Tap::Peak, false};
    case 32: return {false, Tap::Peak, Tap::Notch, true};
    default: return {false, Tap::Notch, Tap::Notch, false};
  }
}

}  // namespace

void VFilter::setTwoCutoffs(const float* p) {
  const VGlobalCoeffs& c = *coeffs;
  const TwoLayout S = twoLayout((int)type);
  const int P = vfb::pitchRow(p[3]);
  // In these types p[5] is the second cutoff rather than a gain amount, and gain is not set here.
  const int P2 = vfb::pitchRow(p[5]);
  const int R = vfb::resonanceRow(p[4]);
  if (S.onePoles) {
    secA.f = vfb::onePoleCoef(c, P);
    secB.f = vfb::onePoleCoef(c, P2);
  } else {
    vfb::setResonantSection(secA, c, P, R);
    if (S.plainSecond)
      vfb::setPlainSection(secB, c, P2);
    else
      vfb::setResonantSection(secB, c, P2, R);
  }
  vfb::setWetDry(*this, p[6]);
}

namespace {

template <int T, class V = float>
struct TwoCutoffsKernel : TwoSectionKernel<V> {
  using Base = TwoSectionKernel<V>;
  using Base::Base, Base::dv, Base::g, Base::w, Base::dr, Base::a, Base::b;
  static constexpr TwoLayout S = twoLayout(T);
  VFB_INLINE V step(V in) {
    const V y = vfb::softClip(dv * in);
    const V u = g * y;
    V o;
    // The first one-pole's low output, soft-clipped, feeds the second one-pole, whose high output
    // is heard.
    if constexpr (S.onePoles) {
      o = vfb::onePoleStep(a, u).low;
      o = vfb::onePoleStep(b, vfb::softClip(o)).high;
    } else {
      o = vfb::tap<S.first>(vfb::svfStep<true>(a, u));
      // Each section has its own tap; the second is fed the soft-clipped output of the first.
      o = vfb::tap<S.second>(vfb::svfStep<true>(b, vfb::softClip(o)));
    }
    return w * o + dr * y;
  }
};

}  // namespace

template <int T>
void VFilter::processTwoCutoffs(const float* in, float* out, long n) {
  vfb::runKernel<TwoCutoffsKernel<T>>(*this, in, out, n);
}

// ---- types 34-41: morphs ------------------------------------------------------------

void VFilter::setMorph(const float* p) {
  const VGlobalCoeffs& c = *coeffs;
  const int P = vfb::pitchRow(p[3]);
  const int R = vfb::resonanceRow(p[4]);
  vfb::setResonantSection(secA, c, P, R);
  if (type & 1) vfb::setPairSection(secB, c, P, secA.q);  // the 24 dB types are odd
  const float v = clampf(p[5], 0.0f, 1.0f);
  // With v clamped to 0..1 this is m = 2v, so m runs from 0 to 2.
  const float m = std::fabs(v) + 1.0f - std::fabs(v - 1.0f);
  // The three targets form crossfading triangles that sum to 1: v = 0 gives (1, 0, 0), v = 0.25
  // gives (0.5, 0.5, 0), v = 0.5 gives (0, 1, 0) and v = 1 gives (0, 0, 1).
  const float w0 = 1.0f - m, w2 = m - 1.0f;
  morphTarget[0] = w0 > 0.0f ? w0 : 0.0f;
  morphTarget[1] = m < 1.0f ? m : 2.0f - m;
  morphTarget[2] = w2 > 0.0f ? w2 : 0.0f;
  vfb::setWetDry(*this, p[6]);
}

namespace {

struct MorphTaps {
  Tap r0, r1, r2;
};

// Each even/odd pair of types shares its three taps, and the odd one adds a second section; the
// default covers 40 and 41.
constexpr MorphTaps morphTaps(int t) {
  switch (t) {
    case 34:
    case 35: return {Tap::Low, Tap::Band, Tap::High};
    case 36:
    case 37: return {Tap::Low, Tap::Peak, Tap::High};
    case 38:
    case 39: return {Tap::Low, Tap::Notch, Tap::High};
    default: return {Tap::Band, Tap::Peak, Tap::Notch};
  }
}

template <Tap A, Tap B, Tap C, class V>
VFB_INLINE V blend(const vfb::SvfTapsT<V>& t, const V* w) {
  return w[0] * vfb::tap<A>(t) + w[1] * vfb::tap<B>(t) + w[2] * vfb::tap<C>(t);
}

template <int T, class V = float>
struct MorphKernel {
  static constexpr MorphTaps M = morphTaps(T);
  // Odd types run the second section, matching the secB that setMorph sets only for odd types.
  static constexpr bool pair = (T & 1) != 0;
  const V dv, g, w, dr, pole, inGain, t0, t1, t2;
  // Smoothed tap weights, carried across blocks in morphWeight.
  V mw[3];
  SvfSectionT<V> a, b;

  MorphKernel(const VFilter& l, const VFilter& r)
      : dv(vfb::lanesOf<V>(l.drive, r.drive)),
        g(vfb::lanesOf<V>(l.gain, r.gain)),
        w(vfb::lanesOf<V>(l.wet, r.wet)),
        dr(vfb::lanesOf<V>(l.dry, r.dry)),
        pole(vfb::lanesOf<V>(l.morphSmoothPole, r.morphSmoothPole)),
        inGain(vfb::lanesOf<V>(l.morphSmoothIn, r.morphSmoothIn)),
        t0(vfb::lanesOf<V>(l.morphTarget[0], r.morphTarget[0])),
        t1(vfb::lanesOf<V>(l.morphTarget[1], r.morphTarget[1])),
        t2(vfb::lanesOf<V>(l.morphTarget[2], r.morphTarget[2])),
        mw{vfb::lanesOf<V>(l.morphWeight[0], r.morphWeight[0]), vfb::lanesOf<V>(l.morphWeight[1], r.morphWeight[1]),
           vfb::lanesOf<V>(l.morphWeight[2], r.morphWeight[2])},
        a(vfb::lanesOf<V>(l.secA, r.secA)),
        b(vfb::lanesOf<V>(l.secB, r.secB)) {}
  explicit MorphKernel(const VFilter& v) : MorphKernel(v, v) {}
  VFB_INLINE V step(V in) {
    // Each weight moves toward its target by a one-pole step, so a change of p[5] glides instead
    // of jumping.
    mw[0] = mw[0] * pole + t0 * inGain;
    mw[1] = mw[1] * pole + t1 * inGain;
    mw[2] = mw[2] * pole + t2 * inGain;
    const V y = vfb::softClip(dv * in);
    const V u = g * y;
    V o = blend<M.r0, M.r1, M.r2>(vfb::svfStep<true>(a, u), mw);
    // The second section sees the soft-clipped blend and is blended again with the same weights.
    if constexpr (pair) o = blend<M.r0, M.r1, M.r2>(vfb::svfStep<false>(b, vfb::softClip(o)), mw);
    return w * o + dr * y;
  }
  void store(VFilter& l, VFilter& r) const {
    // Saving the weights lets the glide continue in the next block.
    for (int i = 0; i < 3; ++i) vfb::storeLanes(l.morphWeight[i], r.morphWeight[i], mw[i]);
    vfb::storeLanes(l.secA, r.secA, a);
    vfb::storeLanes(l.secB, r.secB, b);
  }
  void store(VFilter& v) const { store(v, v); }
};

}  // namespace

template <int T>
void VFilter::processMorph(const float* in, float* out, long n) {
  vfb::runKernel<MorphKernel<T>>(*this, in, out, n);
}

// The dispatch in VFilter.cpp instantiates these.
#define VF_INST(fn, t) template void VFilter::fn<t>(const float*, float*, long)
VF_INST(processSvf, 0);
VF_INST(processSvf, 1);
VF_INST(processSvf, 2);
VF_INST(processLadder, 3);
VF_INST(processLadder, 4);
VF_INST(processLadder, 5);
VF_INST(processLadder, 6);
VF_INST(processSingleCutoff, 7);
VF_INST(processSingleCutoff, 8);
VF_INST(processSingleCutoff, 9);
VF_INST(processSingleCutoff, 10);
VF_INST(processSingleCutoff, 11);
VF_INST(processSingleCutoff, 12);
VF_INST(processSingleCutoff, 13);
VF_INST(processSingleCutoff, 14);
VF_INST(processSingleCutoff, 15);
VF_INST(processSingleCutoff, 16);
VF_INST(processSingleCutoff, 17);
VF_INST(processSingleCutoff, 18);
VF_INST(processSingleCutoff, 19);
VF_INST(processSingleCutoff, 20);
VF_INST(processTwoCutoffs, 21);
VF_INST(processTwoCutoffs, 22);
VF_INST(processTwoCutoffs, 23);
VF_INST(processTwoCutoffs, 24);
VF_INST(processTwoCutoffs, 25);
VF_INST(processTwoCutoffs, 26);
VF_INST(processTwoCutoffs, 27);
VF_INST(processTwoCutoffs, 28);
VF_INST(processTwoCutoffs, 29);
VF_INST(processTwoCutoffs, 30);
VF_INST(processTwoCutoffs, 31);
VF_INST(processTwoCutoffs, 32);
VF_INST(processTwoCutoffs, 33);
VF_INST(processMorph, 34);
VF_INST(processMorph, 35);
VF_INST(processMorph, 36);
VF_INST(processMorph, 37);
VF_INST(processMorph, 38);
VF_INST(processMorph, 39);
VF_INST(processMorph, 40);
VF_INST(processMorph, 41);
#undef VF_INST

// ---- two channels in one pass ------------------------------------------------------

namespace {

// Maps a type to its kernel by range: 0-2 SVF, 3-6 ladder, 7-20 single cutoff, 21-33 two cutoffs,
// 34 and up morph.
template <int T>
using KernelOf = std::conditional_t<
    T <= 2, SvfKernel<T>,
    std::conditional_t<T <= 6, LadderKernel<T>,
                       std::conditional_t<T <= 20, SingleCutoffKernel<T>,
                                          std::conditional_t<T <= 33, TwoCutoffsKernel<T>, MorphKernel<T>>>>>;

using PairFn = void (*)(VFilter&, VFilter&, const float*, float*, const float*, float*, long);

// Types 7-41 run both channels in the lanes of one register; 0-6 (with their
// per-sample flush and clamps) as two overlapping scalar chains.
template <int T>
using LanesKernelOf =
    std::conditional_t<T <= 20, SingleCutoffKernel<T, vfb::Lanes>,
                       std::conditional_t<T <= 33, TwoCutoffsKernel<T, vfb::Lanes>, MorphKernel<T, vfb::Lanes>>>;

template <int T>
void runPair(VFilter& l, VFilter& r, const float* inL, float* outL, const float* inR, float* outR, long n) {
  if constexpr (T <= 6)
    vfb::runKernelPair<KernelOf<T>>(l, r, inL, outL, inR, outR, n);
  else
    vfb::runKernelLanes<LanesKernelOf<T>>(l, r, inL, outL, inR, outR, n);
}

template <int... T>
constexpr auto pairTable(std::integer_sequence<int, T...>) {
  return std::array<PairFn, sizeof...(T)>{&runPair<T>...};
}

// Entry t holds runPair<t>, so the type indexes the table directly.
constexpr auto kPairFns = pairTable(std::make_integer_sequence<int, 42>());

}  // namespace

// Only l's type is checked and used; both channels run that type's kernel.
bool VFilter::processPairTypes0To41(VFilter& l, VFilter& r, const float* inL, float* outL, const float* inR,
                                    float* outR, long n) {
  // Types outside 0-41 return false with the buffers untouched.
  if (l.type < 0 || l.type > 41) return false;
  kPairFns[(size_t)l.type](l, r, inL, outL, inR, outR, n);
  return true;
}
