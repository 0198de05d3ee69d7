#include "filter/HalfBandSampler.h"

namespace rspl {

namespace {
// Two samplers side by side in lanes 0 and 1.
typedef float Lanes __attribute__((vector_size(16)));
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
  HalfBandStateT<Lanes> s(l, r);
  for (long i = 0; i < n; ++i) {
    const Lanes y =
        s.down(Lanes{inL[2 * i], inR[2 * i], 0.0f, 0.0f}, Lanes{inL[2 * i + 1], inR[2 * i + 1], 0.0f, 0.0f});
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
  HalfBandStateT<Lanes> s(l, r);
  s.startUp();
  for (long i = 0; i < n; ++i) {
    s.up(Lanes{inL[i], inR[i], 0.0f, 0.0f});
    outL[2 * i] = s.y5[0];
    outL[2 * i + 1] = s.y6[0];
    outR[2 * i] = s.y5[1];
    outR[2 * i + 1] = s.y6[1];
  }
  s.storeUp(l, r, Lanes{inL[n - 1], inR[n - 1], 0.0f, 0.0f});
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
