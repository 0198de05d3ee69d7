/*
 * Runs a two-chain allpass half-band sampler at twice the host rate. Each block method copies the
 * coefficients and states into a local HalfBandState, or into a two-lane vector for a channel
 * pair, steps it once per host sample, then writes the states back so the next call continues the
 * recursion. A down step takes two samples and returns y6 + y5. An up step feeds chain 0 silence
 * and chain 1 half the input, emitting y5 then y6.
 */
#include "filter/Downsampler2Flt.h"

namespace rspl {

namespace {
// Two samplers side by side in lanes 0 and 1.
typedef float Lanes __attribute__((vector_size(16)));
}

Downsampler2Flt::Downsampler2Flt() : coef{12345.0f, 0, 0, 0, 0, 0, 0}, x{0, 0}, y{0, 0, 0, 0, 0, 0, 0} {}

void Downsampler2Flt::set_coefs(const double* coefArr)
{
    // coefArr must hold kNumCoefs values; each is narrowed to float.
    for (int i = 0; i < kNumCoefs; ++i) coef[i] = (float)coefArr[i];
}

void Downsampler2Flt::clear_buffers()
{
    x[0] = x[1] = 0.0f;
    for (float& v : y) v = 0.0f;
}

// Each section: y = (u - y1) c + u1, the allpass (c + z^-1) / (1 + c z^-1). Within
// a chain a section's previous input is the previous output of the one before.
// The steps are HalfBandState's (header), shared with the filter's fused loop.

void Downsampler2Flt::downsample_block(float* out, const float* in, long n)
{
    HalfBandState s(*this);
    // in holds 2n samples; in[2i] is the earlier one of each pair.
    for (long i = 0; i < n; ++i) out[i] = s.down(in[2 * i], in[2 * i + 1]);
    // Without this write-back the next block would restart from the old states.
    s.store(*this);
}

void Downsampler2Flt::downsample_pair(Downsampler2Flt& l, Downsampler2Flt& r, float* outL,
                                      const float* inL, float* outR, const float* inR, long n)
{
    // Lanes 0 and 1 carry left and right; lanes 2 and 3 stay 0 and their results are never read.
    HalfBandStateT<Lanes> s(l, r);
    for (long i = 0; i < n; ++i) {
        const Lanes y = s.down(Lanes{inL[2 * i], inR[2 * i], 0.0f, 0.0f},
                               Lanes{inL[2 * i + 1], inR[2 * i + 1], 0.0f, 0.0f});
        outL[i] = y[0];
        outR[i] = y[1];
    }
    s.store(l, r);
}

void Downsampler2Flt::mosk_upsampleblock(float* out, const float* in, long n)
{
    // The guard matters because storeUp reads in[n - 1], which would be in[-1] for n = 0.
    if (n <= 0) return;
    HalfBandState s(*this);
    // The previous up call stored its last input unflushed, so it is flushed here before the first
    // step.
    s.startUp();
    for (long i = 0; i < n; ++i) {
        s.up(in[i]);
        out[2 * i] = s.y5;
        out[2 * i + 1] = s.y6;
    }
    // Leaves x[0] at 0 and x[1] at half the last input, ready for the next call's startUp.
    s.storeUp(*this, *this, in[n - 1]);
}

void Downsampler2Flt::upsample_pair(Downsampler2Flt& l, Downsampler2Flt& r, float* outL,
                                    const float* inL, float* outR, const float* inR, long n)
{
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

void Downsampler2Flt::phase_block(float* out, const float* in, long n)
{
    // Chain 0 runs on silence and its previous input stays 0. Chain 1 runs on the raw input, and
    // its previous input is stored unflushed.
    const float c0 = coef[0], c1 = coef[1], c2 = coef[2], c3 = coef[3], c4 = coef[4], c5 = coef[5], c6 = coef[6];
    float x0 = x[0], x1 = x[1];
    float y0 = y[0], y1 = y[1], y2 = y[2], y3 = y[3], y4 = y[4], y5 = y[5], y6 = y[6];
    for (long i = 0; i < n; ++i) {
        const float b = in[i];
        const float t0 = (0.0f - y0) * c0 + x0;
        const float t2 = (t0 - y2) * c2 + y0;
        const float t4 = (t2 - y4) * c4 + y2;
        const float t6 = (t4 - y6) * c6 + y4;
        const float t1 = (b - y1) * c1 + x1;
        const float t3 = (t1 - y3) * c3 + y1;
        const float t5 = (t3 - y5) * c5 + y3;
        x0 = 0.0f; x1 = b;
        y0 = t0; y1 = t1; y2 = t2; y3 = t3; y4 = t4; y5 = t5; y6 = t6;
        // The output is the sum of the two chain ends, as in a down step.
        out[i] = t6 + t5;
    }
    x[0] = x0; x[1] = x1;
    y[0] = y0; y[1] = y1; y[2] = y2; y[3] = y3; y[4] = y4; y[5] = y5; y[6] = y6;
}

} // namespace rspl
