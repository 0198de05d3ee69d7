#include "filter/HalfBandSampler.h"

namespace rspl {

namespace {

typedef HalfBandLanes Lanes;
using Pair = HalfBandStateT<Lanes>;

// Lanes 2, 3 of v in lanes 0, 1.
inline Lanes high(Lanes v) { return (Lanes)_mm_movehl_ps((__m128)v, (__m128)v); }
// Lanes 0, 1 of v in lanes 2, 3, with 0 in lanes 0, 1.
inline Lanes toHigh(Lanes v) { return (Lanes)_mm_movelh_ps(_mm_setzero_ps(), (__m128)v); }

// A down step's input: {first L, first R, second L, second R}, then the halves swapped: chain 0
// takes the second sample, chain 1 the first, each doubled.
inline __attribute__((always_inline)) Lanes downInput(const float* inL, const float* inR) {
  const __m128 pl = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(inL));
  const __m128 pr = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(inR));
  const __m128 firstSecond = _mm_unpacklo_ps(pl, pr);
  return 2.0f * (Lanes)_mm_shuffle_ps(firstSecond, firstSecond, _MM_SHUFFLE(1, 0, 3, 2));
}

// An up step's half input {left, right} (HalfBandState::up: chain 0 on silence, chain 1 on it).
inline __attribute__((always_inline)) Lanes upInput(float inL, float inR) { return 0.5f * Lanes{inL, inR, 0.0f, 0.0f}; }

// {y5 L, y6 L, y5 R, y6 R} of an up step to two samples of each channel.
inline __attribute__((always_inline)) void putUp(float* outL, float* outR, Lanes y5y6) {
  _mm_storel_pi(reinterpret_cast<__m64*>(outL), (__m128)y5y6);
  _mm_storeh_pi(reinterpret_cast<__m64*>(outR), (__m128)y5y6);
}

typedef float Lanes8 __attribute__((vector_size(32)));

__attribute__((target("avx"))) inline Lanes8 join(Lanes low, Lanes high) {
  return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}
__attribute__((target("avx"))) inline Lanes lowHalf(Lanes8 v) { return __builtin_shufflevector(v, v, 0, 1, 2, 3); }
__attribute__((target("avx"))) inline Lanes highHalf(Lanes8 v) { return __builtin_shufflevector(v, v, 4, 5, 6, 7); }

// Whether flushInput keeps every half input of inL[0, n) and inR[0, n) as it is (its own test).
bool upInputsNeedNoFlush(const float* inL, const float* inR, long n) {
  const __m128 sign = _mm_set1_ps(-0.0f), keeps = _mm_set1_ps(vortrel::kFlushKeeps);
  __m128 all = _mm_castsi128_ps(_mm_set1_epi32(-1));
  long i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 eL = (__m128)(0.5f * (Lanes)_mm_loadu_ps(inL + i)), eR = (__m128)(0.5f * (Lanes)_mm_loadu_ps(inR + i));
    all = _mm_and_ps(
        all, _mm_and_ps(_mm_cmpge_ps(_mm_andnot_ps(sign, eL), keeps), _mm_cmpge_ps(_mm_andnot_ps(sign, eR), keeps)));
  }
  bool keepsRest = true;
  for (; i < n; ++i)
    keepsRest &= std::fabs(0.5f * inL[i]) >= vortrel::kFlushKeeps && std::fabs(0.5f * inR[i]) >= vortrel::kFlushKeeps;
  return keepsRest && _mm_movemask_ps(all) == 15;
}

// n down steps of one pair (lanes 0-3) and n up steps of another (lanes 4-7) in one register:
// each operation is the one downRun and upRun do on their four lanes. The samplers' steps wait
// on their own previous ones, so two pairs in one register take about the time of one.
// kFlush: some up input is one flushInput changes.
template <bool kFlush>
__attribute__((target("avx"))) void downAndUpAvx(PackedPairState& down, PackedPairState& up, float* outL,
                                                 const float* midL, float* outR, const float* midR, float* nextMidL,
                                                 const float* nextInL, float* nextMidR, const float* nextInR, long n) {
  const Lanes8 c01 = join(down.c01, up.c01), c23 = join(down.c23, up.c23), c45 = join(down.c45, up.c45),
               c6 = join(down.c6, up.c6);
  Lanes8 x = join(down.x, up.x), y01 = join(down.y01, up.y01), y23 = join(down.y23, up.y23),
         y45 = join(down.y45, up.y45), y6 = join(down.y6, up.y6);
  for (long i = 0; i < n; ++i) {
    const Lanes d = downInput(midL + 2 * i, midR + 2 * i);
    const Lanes e = upInput(nextInL[i], nextInR[i]);
    const Lanes8 in = join(d, toHigh(e));
    // PackedPairState::step on eight lanes, spelled out: 256-bit values may not be passed to a
    // function not built for AVX.
    const Lanes8 t01 = (in - y01) * c01 + x;
    const Lanes8 t23 = (t01 - y23) * c23 + y01;
    const Lanes8 t45 = (t23 - y45) * c45 + y23;
    const Lanes8 t6 = (t45 - y6) * c6 + y45;
    x = kFlush ? join(d, toHigh(Pair::flush(e))) : in;
    y01 = t01;
    y23 = t23;
    y45 = t45;
    y6 = t6;
    // Sections 5 in lanes 0, 1 of each half.
    const Lanes8 y5 = __builtin_shufflevector(y45, y45, 2, 3, 2, 3, 6, 7, 6, 7);
    const Lanes downOut = lowHalf(y6) + lowHalf(y5);
    outL[i] = downOut[0];
    outR[i] = downOut[1];
    putUp(nextMidL + 2 * i, nextMidR + 2 * i, highHalf(__builtin_shufflevector(y5, y6, 0, 8, 1, 9, 4, 12, 5, 13)));
  }
  down.x = lowHalf(x);
  down.y01 = lowHalf(y01);
  down.y23 = lowHalf(y23);
  down.y45 = lowHalf(y45);
  down.y6 = lowHalf(y6);
  up.x = highHalf(x);
  up.y01 = highHalf(y01);
  up.y23 = highHalf(y23);
  up.y45 = highHalf(y45);
  up.y6 = highHalf(y6);
}

bool hasAvx() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
}

}  // namespace

PackedPairState::PackedPairState(const HalfBandSampler& l, const HalfBandSampler& r)
    : c01{l.coef[0], r.coef[0], l.coef[1], r.coef[1]},
      c23{l.coef[2], r.coef[2], l.coef[3], r.coef[3]},
      c45{l.coef[4], r.coef[4], l.coef[5], r.coef[5]},
      c6{l.coef[6], r.coef[6], 0.0f, 0.0f},
      x{l.x[0], r.x[0], l.x[1], r.x[1]},
      y01{l.y[0], r.y[0], l.y[1], r.y[1]},
      y23{l.y[2], r.y[2], l.y[3], r.y[3]},
      y45{l.y[4], r.y[4], l.y[5], r.y[5]},
      y6{l.y[6], r.y[6], 0.0f, 0.0f} {}

void PackedPairState::store(HalfBandSampler& l, HalfBandSampler& r) const {
  l.x[0] = x[0];
  r.x[0] = x[1];
  l.x[1] = x[2];
  r.x[1] = x[3];
  const Lanes* ys[3] = {&y01, &y23, &y45};
  for (int k = 0; k < 3; ++k) {
    l.y[2 * k] = (*ys[k])[0];
    r.y[2 * k] = (*ys[k])[1];
    l.y[2 * k + 1] = (*ys[k])[2];
    r.y[2 * k + 1] = (*ys[k])[3];
  }
  l.y[6] = y6[0];
  r.y[6] = y6[1];
}

void PackedPairState::startUp() { x = (Lanes)_mm_movelh_ps((__m128)Pair::flush(x), (__m128)Pair::flush(high(x))); }

void PackedPairState::storeUp(HalfBandSampler& l, HalfBandSampler& r, float lastInL, float lastInR) const {
  store(l, r);
  l.x[0] = r.x[0] = 0.0f;
  l.x[1] = 0.5f * lastInL;
  r.x[1] = 0.5f * lastInR;
}

void PackedPairState::upRun(float* outL, const float* inL, float* outR, const float* inR, long n) {
  PackedPairState s = *this;
  for (long i = 0; i < n; ++i) {
    const Lanes e = upInput(inL[i], inR[i]);
    s.step(toHigh(e), toHigh(Pair::flush(e)));
    putUp(outL + 2 * i, outR + 2 * i, (Lanes)_mm_unpacklo_ps((__m128)high(s.y45), (__m128)s.y6));
  }
  *this = s;
}

void PackedPairState::downRun(float* outL, const float* inL, float* outR, const float* inR, long n) {
  PackedPairState s = *this;
  for (long i = 0; i < n; ++i) {
    const Lanes in = downInput(inL + 2 * i, inR + 2 * i);
    s.step(in, in);
    const Lanes y = s.y6 + high(s.y45);
    outL[i] = y[0];
    outR[i] = y[1];
  }
  *this = s;
}

HalfBandSampler::HalfBandSampler() : coef{12345.0f, 0, 0, 0, 0, 0, 0}, x{0, 0}, y{0, 0, 0, 0, 0, 0, 0} {}

void HalfBandSampler::set_coefs(const double* coefArr) {
  for (int i = 0; i < kNumCoefs; ++i) coef[i] = (float)coefArr[i];
}

void HalfBandSampler::clear_buffers() {
  x[0] = x[1] = 0.0f;
  for (float& v : y) v = 0.0f;
}

// Each section: y = (u - y1) c + u1, the allpass (c + z^-1) / (1 + c z^-1). Within
// a chain a section's previous input is the previous output of the one before.
// The steps are HalfBandState's (header).

void HalfBandSampler::downsample_block(float* out, const float* in, long n) {
  HalfBandState s(*this);
  for (long i = 0; i < n; ++i) out[i] = s.down(in[2 * i], in[2 * i + 1]);
  s.store(*this);
}

void HalfBandSampler::downsample_pair(HalfBandSampler& l, HalfBandSampler& r, float* outL, const float* inL,
                                      float* outR, const float* inR, long n) {
  PackedPairState s(l, r);
  s.downRun(outL, inL, outR, inR, n);
  s.store(l, r);
}

void HalfBandSampler::upsample_block(float* out, const float* in, long n) {
  if (n <= 0) return;
  HalfBandState s(*this);
  s.startUp();
  for (long i = 0; i < n; ++i) {
    s.up(in[i]);
    out[2 * i] = s.y5;
    out[2 * i + 1] = s.y6;
  }
  s.storeUp(*this, *this, in[n - 1]);
}

void HalfBandSampler::upsample_pair(HalfBandSampler& l, HalfBandSampler& r, float* outL, const float* inL, float* outR,
                                    const float* inR, long n) {
  if (n <= 0) return;
  PackedPairState s(l, r);
  s.startUp();
  s.upRun(outL, inL, outR, inR, n);
  s.storeUp(l, r, inL[n - 1], inR[n - 1]);
}

bool HalfBandPairPipeline::useAvx = hasAvx();

HalfBandPairPipeline::HalfBandPairPipeline(HalfBandSampler& upL, HalfBandSampler& upR, HalfBandSampler& downL,
                                           HalfBandSampler& downR)
    : upL_(upL), upR_(upR), downL_(downL), downR_(downR), upState_(upL, upR), downState_(downL, downR) {}

void HalfBandPairPipeline::noteUp(const float* inL, const float* inR, long n) {
  if (!upStarted_) upState_.startUp();
  upStarted_ = true;
  lastInL_ = inL[n - 1];
  lastInR_ = inR[n - 1];
}

void HalfBandPairPipeline::up(float* midL, const float* inL, float* midR, const float* inR, long n) {
  if (n <= 0) return;
  noteUp(inL, inR, n);
  upState_.upRun(midL, inL, midR, inR, n);
}

void HalfBandPairPipeline::downThenUp(float* outL, const float* midL, float* outR, const float* midR, long nDown,
                                      float* nextMidL, const float* nextInL, float* nextMidR, const float* nextInR,
                                      long nUp) {
  long both = 0;
  if (nUp > 0) {
    noteUp(nextInL, nextInR, nUp);
    if (useAvx && nDown > 0) {
      both = nDown < nUp ? nDown : nUp;
      if (upInputsNeedNoFlush(nextInL, nextInR, both))
        downAndUpAvx<false>(downState_, upState_, outL, midL, outR, midR, nextMidL, nextInL, nextMidR, nextInR, both);
      else
        downAndUpAvx<true>(downState_, upState_, outL, midL, outR, midR, nextMidL, nextInL, nextMidR, nextInR, both);
    }
  }
  downState_.downRun(outL + both, midL + 2 * both, outR + both, midR + 2 * both, nDown - both);
  if (nUp > both) upState_.upRun(nextMidL + 2 * both, nextInL + both, nextMidR + 2 * both, nextInR + both, nUp - both);
}

void HalfBandPairPipeline::finish() {
  downState_.store(downL_, downR_);
  if (upStarted_) upState_.storeUp(upL_, upR_, lastInL_, lastInR_);
}

void HalfBandSampler::phase_block(float* out, const float* in, long n) {
  HalfBandState s(*this);
  for (long i = 0; i < n; ++i) {
    s.step(0.0f, in[i], 0.0f, in[i]);
    out[i] = s.y6 + s.y5;
  }
  s.store(*this);
}

}  // namespace rspl
