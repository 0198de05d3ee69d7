#pragma once

#include <emmintrin.h>

#include "filter/Denormals.h"

namespace rspl {

// 2x half-band polyphase IIR made of two chains of first-order allpasses
// (sections 0,2,4,6 form chain 0, sections 1,3,5 chain 1). Used both to go up
// (upsample_block) and down (downsample_block) around the filter.
class HalfBandSampler {
 public:
  static constexpr int kNumCoefs = 7;

  HalfBandSampler();
  virtual ~HalfBandSampler() {}

  void set_coefs(const double* coefArr);
  void clear_buffers();

  // n host samples in, 2n out. in and out must not overlap. n <= 0 does nothing.
  void upsample_block(float* out, const float* in, long n);
  // 2n samples in, n out. in and out must not overlap. n <= 0 does nothing.
  void downsample_block(float* out, const float* in, long n);
  // Both channels of a pair in one loop, side by side in the lanes of one
  // register, each with the result of its own call above.
  static void upsample_pair(HalfBandSampler& l, HalfBandSampler& r, float* outL, const float* inL, float* outR,
                            const float* inR, long n);
  static void downsample_pair(HalfBandSampler& l, HalfBandSampler& r, float* outL, const float* inL, float* outR,
                              const float* inR, long n);
  // n in, n out: chain 1 on the input plus chain 0 on silence.
  void phase_block(float* out, const float* in, long n);

  float coef[kNumCoefs];
  float x[2];
  float y[kNumCoefs];
};

// One first-order allpass section: input u, coefficient c, its previous output y and the
// previous input of the section (the previous output of the one before it in the chain).
template <class V>
inline __attribute__((always_inline)) V allpassSection(V u, V y, V c, V previousIn) {
  return (u - y) * c + previousIn;
}

// A sampler's coefficients and states as locals, so loops keep them in
// registers: one step per host sample, up or down. V is float, or a vector
// that runs two samplers side by side in its lanes 0 and 1 (the same IEEE
// operations per lane).
template <class V>
struct HalfBandStateT {
  V c0, c1, c2, c3, c4, c5, c6;
  V x0, x1;
  V y0, y1, y2, y3, y4, y5, y6;

  static V lanes(float l, float r) {
    if constexpr (sizeof(V) == sizeof(float))
      return l;
    else
      return V{l, r, 0.0f, 0.0f};
  }
  HalfBandStateT(const HalfBandSampler& l, const HalfBandSampler& r)
      : c0(lanes(l.coef[0], r.coef[0])),
        c1(lanes(l.coef[1], r.coef[1])),
        c2(lanes(l.coef[2], r.coef[2])),
        c3(lanes(l.coef[3], r.coef[3])),
        c4(lanes(l.coef[4], r.coef[4])),
        c5(lanes(l.coef[5], r.coef[5])),
        c6(lanes(l.coef[6], r.coef[6])),
        x0(lanes(l.x[0], r.x[0])),
        x1(lanes(l.x[1], r.x[1])),
        y0(lanes(l.y[0], r.y[0])),
        y1(lanes(l.y[1], r.y[1])),
        y2(lanes(l.y[2], r.y[2])),
        y3(lanes(l.y[3], r.y[3])),
        y4(lanes(l.y[4], r.y[4])),
        y5(lanes(l.y[5], r.y[5])),
        y6(lanes(l.y[6], r.y[6])) {}
  explicit HalfBandStateT(const HalfBandSampler& d) : HalfBandStateT(d, d) {}

  static void put(float& l, float& r, V v) {
    if constexpr (sizeof(V) == sizeof(float))
      l = v;
    else {
      l = v[0];
      r = v[1];
    }
  }
  void store(HalfBandSampler& l, HalfBandSampler& r) const {
    put(l.x[0], r.x[0], x0);
    put(l.x[1], r.x[1], x1);
    put(l.y[0], r.y[0], y0);
    put(l.y[1], r.y[1], y1);
    put(l.y[2], r.y[2], y2);
    put(l.y[3], r.y[3], y3);
    put(l.y[4], r.y[4], y4);
    put(l.y[5], r.y[5], y5);
    put(l.y[6], r.y[6], y6);
  }
  void store(HalfBandSampler& d) const { store(d, d); }

  // An input out of denormal numbers (vortrel::flushInput, lane by lane).
  static V flush(V v) {
    if constexpr (sizeof(V) == sizeof(float)) {
      return vortrel::flushInput(v);
    } else {
      // Lanes 0 and 1 through double; 2 and 3 carry nothing used. Both lanes at
      // least kFlushKeeps come back as they are.
      const __m128 a = _mm_andnot_ps(_mm_set1_ps(-0.0f), (__m128)v);
      if (__builtin_expect((_mm_movemask_ps(_mm_cmpge_ps(a, _mm_set1_ps(vortrel::kFlushKeeps))) & 3) == 3, 1)) return v;
      const __m128d t = _mm_set1_pd(vortrel::kDenormalOffset);
      const __m128d d = _mm_sub_pd(_mm_cvtps_pd((__m128)v), t);
      return (V)_mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(_mm_cvtpd_ps(d)), t));
    }
  }

  // Chain 0 on a, chain 1 on b; x0 and x1 become the given previous inputs.
  inline __attribute__((always_inline)) void step(V a, V b, V nextX0, V nextX1) {
    const V t0 = allpassSection(a, y0, c0, x0);
    const V t2 = allpassSection(t0, y2, c2, y0);
    const V t4 = allpassSection(t2, y4, c4, y2);
    const V t6 = allpassSection(t4, y6, c6, y4);
    const V t1 = allpassSection(b, y1, c1, x1);
    const V t3 = allpassSection(t1, y3, c3, y1);
    const V t5 = allpassSection(t3, y5, c5, y3);
    x0 = nextX0;
    x1 = nextX1;
    y0 = t0;
    y1 = t1;
    y2 = t2;
    y3 = t3;
    y4 = t4;
    y5 = t5;
    y6 = t6;
  }
  // Down: the two input samples (the earlier first) in, one out.
  inline __attribute__((always_inline)) V down(V first, V second) {
    const V a = 2.0f * second;
    const V b = 2.0f * first;
    step(a, b, a, b);
    return y6 + y5;
  }
  // Up: before the first sample of a call both previous inputs are flushed;
  // chain 0's is always 0 after that, chain 1's is flushed at each step.
  void startUp() {
    x0 = flush(x0);
    x1 = flush(x1);
  }
  // One host sample in, two out (first y5, then y6): chain 0 on silence,
  // chain 1 on half the input.
  inline __attribute__((always_inline)) void up(V in) {
    const V e = 0.5f * in;
    const V zero = lanes(0.0f, 0.0f);
    step(zero, e, zero, flush(e));
  }
  // End of an up call: the last input is stored unflushed (the next call
  // flushes it before its first sample).
  void storeUp(HalfBandSampler& l, HalfBandSampler& r, V lastIn) const {
    store(l, r);
    put(l.x[0], r.x[0], lanes(0.0f, 0.0f));
    put(l.x[1], r.x[1], 0.5f * lastIn);
  }
};
using HalfBandState = HalfBandStateT<float>;

typedef float HalfBandLanes __attribute__((vector_size(16)));

// Two samplers with both chains in one register: lanes 0 and 1 hold the left and right
// sections of chain 0, lanes 2 and 3 those of chain 1, so one operation takes a section of
// each chain for both channels: sections 0|1, 2|3, 4|5, and 6 alone (lanes 2 and 3 of that
// stage carry nothing used). Each lane computes exactly what HalfBandState computes.
struct PackedPairState {
  HalfBandLanes c01, c23, c45, c6;
  HalfBandLanes x;  // previous inputs: chain 0 in lanes 0, 1; chain 1 in lanes 2, 3
  HalfBandLanes y01, y23, y45, y6;

  PackedPairState(const HalfBandSampler& l, const HalfBandSampler& r);
  void store(HalfBandSampler& l, HalfBandSampler& r) const;
  // One section of each chain per operation: 0|1, 2|3, 4|5, 6; x becomes nextX.
  inline __attribute__((always_inline)) void step(HalfBandLanes in, HalfBandLanes nextX) {
    const HalfBandLanes t01 = allpassSection(in, y01, c01, x);
    const HalfBandLanes t23 = allpassSection(t01, y23, c23, y01);
    const HalfBandLanes t45 = allpassSection(t23, y45, c45, y23);
    const HalfBandLanes t6 = allpassSection(t45, y6, c6, y45);
    x = nextX;
    y01 = t01;
    y23 = t23;
    y45 = t45;
    y6 = t6;
  }
  // Up: both previous inputs flushed before the first step of a call, and the last input
  // stored unflushed at its end (HalfBandState::startUp, storeUp).
  void startUp();
  void storeUp(HalfBandSampler& l, HalfBandSampler& r, float lastInL, float lastInR) const;
  // n steps each; the buffers as for upsample_pair and downsample_pair.
  void upRun(float* outL, const float* inL, float* outR, const float* inR, long n);
  void downRun(float* outL, const float* inL, float* outR, const float* inR, long n);
};

// The samplers around a filter run of segments, as a pipeline: the down steps of one
// segment and the up steps of a later one run side by side (with AVX, one 256-bit operation
// takes a section of each). Output and states are exactly those of one upsample_pair and one
// downsample_pair call over the whole run.
class HalfBandPairPipeline {
 public:
  HalfBandPairPipeline(HalfBandSampler& upL, HalfBandSampler& upR, HalfBandSampler& downL, HalfBandSampler& downR);
  // The first segment's up steps: n host samples of each channel in, 2n out.
  void up(float* midL, const float* inL, float* midR, const float* inR, long n);
  // nDown down steps of one segment (2 nDown samples of each channel in midL and midR, nDown
  // out) and nUp up steps of a later one (as up()).
  void downThenUp(float* outL, const float* midL, float* outR, const float* midR, long nDown, float* nextMidL,
                  const float* nextInL, float* nextMidR, const float* nextInR, long nUp);
  // Both pairs of samplers get their states back.
  void finish();

  // Whether the 256-bit path runs (when the processor has AVX). Tests switch it to compare.
  static bool useAvx;

 private:
  void noteUp(const float* inL, const float* inR, long n);

  HalfBandSampler &upL_, &upR_, &downL_, &downR_;
  PackedPairState upState_, downState_;
  bool upStarted_ = false;
  float lastInL_ = 0.0f, lastInR_ = 0.0f;
};

// The coefficients every sampler of the engine uses.
// clang-format off
inline constexpr double kEngineHalfBandCoefs[HalfBandSampler::kNumCoefs] = {
    0.0457281, 0.168088, 0.332501, 0.504486, 0.663202, 0.803781, 0.933856};

} // namespace rspl
// clang-format on
