#include "filter/HalfBandSampler.h"

namespace rspl {

namespace {

typedef float Lanes __attribute__((vector_size(16)));

// Two samplers with both chains in one register: lanes 0 and 1 hold the left and right
// sections of chain 0, lanes 2 and 3 those of chain 1, so one operation takes a section of
// each chain for both channels: sections 0|1, 2|3, 4|5, and 6 alone (lanes 2 and 3 of that
// stage carry nothing used). Each lane computes exactly what HalfBandState computes.
struct PackedPairState {
  Lanes c01, c23, c45, c6;
  Lanes x;  // previous inputs: chain 0 in lanes 0, 1; chain 1 in lanes 2, 3
  Lanes y01, y23, y45, y6;

  PackedPairState(const HalfBandSampler& l, const HalfBandSampler& r)
      : c01{l.coef[0], r.coef[0], l.coef[1], r.coef[1]},
        c23{l.coef[2], r.coef[2], l.coef[3], r.coef[3]},
        c45{l.coef[4], r.coef[4], l.coef[5], r.coef[5]},
        c6{l.coef[6], r.coef[6], 0.0f, 0.0f},
        x{l.x[0], r.x[0], l.x[1], r.x[1]},
        y01{l.y[0], r.y[0], l.y[1], r.y[1]},
        y23{l.y[2], r.y[2], l.y[3], r.y[3]},
        y45{l.y[4], r.y[4], l.y[5], r.y[5]},
        y6{l.y[6], r.y[6], 0.0f, 0.0f} {}

  void store(HalfBandSampler& l, HalfBandSampler& r) const {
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

  // Chain 0 on lanes 0, 1 of in, chain 1 on lanes 2, 3; x becomes nextX.
  inline __attribute__((always_inline)) void step(Lanes in, Lanes nextX) {
    const Lanes t01 = allpassSection(in, y01, c01, x);
    const Lanes t23 = allpassSection(t01, y23, c23, y01);
    const Lanes t45 = allpassSection(t23, y45, c45, y23);
    const Lanes t6 = allpassSection(t45, y6, c6, y45);
    x = nextX;
    y01 = t01;
    y23 = t23;
    y45 = t45;
    y6 = t6;
  }
};

// Lanes 2, 3 of v in lanes 0, 1.
inline Lanes high(Lanes v) { return (Lanes)_mm_movehl_ps((__m128)v, (__m128)v); }
// Lanes 0, 1 of v in lanes 2, 3, with 0 in lanes 0, 1.
inline Lanes toHigh(Lanes v) { return (Lanes)_mm_movelh_ps(_mm_setzero_ps(), (__m128)v); }

}  // namespace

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
  for (long i = 0; i < n; ++i) {
    // {first L, first R, second L, second R}, then the halves swapped: chain 0 takes the
    // second sample, chain 1 the first, each doubled.
    const __m128 pl = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(inL + 2 * i));
    const __m128 pr = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(inR + 2 * i));
    const __m128 firstSecond = _mm_unpacklo_ps(pl, pr);
    const Lanes in = 2.0f * (Lanes)_mm_shuffle_ps(firstSecond, firstSecond, _MM_SHUFFLE(1, 0, 3, 2));
    s.step(in, in);
    const Lanes y = s.y6 + high(s.y45);
    outL[i] = y[0];
    outR[i] = y[1];
  }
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
  // Both previous inputs flushed before the first sample (HalfBandState::startUp).
  using Pair = HalfBandStateT<Lanes>;
  s.x = (Lanes)_mm_movelh_ps((__m128)Pair::flush(s.x), (__m128)Pair::flush(high(s.x)));
  for (long i = 0; i < n; ++i) {
    // Chain 0 on silence, chain 1 on half the input (HalfBandState::up).
    const Lanes e = 0.5f * Lanes{inL[i], inR[i], 0.0f, 0.0f};
    s.step(toHigh(e), toHigh(Pair::flush(e)));
    // {y5 L, y6 L, y5 R, y6 R}
    const __m128 out = _mm_unpacklo_ps((__m128)high(s.y45), (__m128)s.y6);
    _mm_storel_pi(reinterpret_cast<__m64*>(outL + 2 * i), out);
    _mm_storeh_pi(reinterpret_cast<__m64*>(outR + 2 * i), out);
  }
  s.store(l, r);
  // The last input stored unflushed (HalfBandState::storeUp).
  l.x[0] = r.x[0] = 0.0f;
  l.x[1] = 0.5f * inL[n - 1];
  r.x[1] = 0.5f * inR[n - 1];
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
