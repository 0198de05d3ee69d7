#include "filter/Downsampler2Flt.h"

namespace rspl {

namespace {
constexpr double kTiny = (double)1e-18f;
}

Downsampler2Flt::Downsampler2Flt() : coef{12345.0f, 0, 0, 0, 0, 0, 0}, x{0, 0}, y{0, 0, 0, 0, 0, 0, 0} {}

void Downsampler2Flt::set_coefs(const double* coefArr)
{
    for (int i = 0; i < kNumCoefs; ++i) coef[i] = (float)coefArr[i];
}

void Downsampler2Flt::clear_buffers()
{
    x[0] = x[1] = 0.0f;
    for (float& v : y) v = 0.0f;
}

// Each section: y = (u - y1) c + u1, the allpass (c + z^-1) / (1 + c z^-1). Within
// a chain a section's previous input is the previous output of the one before.

namespace {

// Adds and removes the float nearest 1e-18 in double precision: tiny magnitudes
// become 0, and an exact 0 stays exact.
inline float flush(float v)
{
    v = (float)((double)v - kTiny);
    return (float)((double)v + kTiny);
}

// The sampler's coefficients and states as locals, so the loops keep them in
// registers; one step per host sample.
struct Sections {
    float c0, c1, c2, c3, c4, c5, c6;
    float x0, x1;
    float y0, y1, y2, y3, y4, y5, y6;

    explicit Sections(const Downsampler2Flt& d)
        : c0(d.coef[0]), c1(d.coef[1]), c2(d.coef[2]), c3(d.coef[3]), c4(d.coef[4]), c5(d.coef[5]),
          c6(d.coef[6]), x0(d.x[0]), x1(d.x[1]), y0(d.y[0]), y1(d.y[1]), y2(d.y[2]), y3(d.y[3]),
          y4(d.y[4]), y5(d.y[5]), y6(d.y[6]) {}
    void store(Downsampler2Flt& d) const
    {
        d.x[0] = x0; d.x[1] = x1;
        d.y[0] = y0; d.y[1] = y1; d.y[2] = y2; d.y[3] = y3; d.y[4] = y4; d.y[5] = y5; d.y[6] = y6;
    }
    // Chain 0 on a, chain 1 on b; x0 and x1 become the given previous inputs.
    inline __attribute__((always_inline)) void step(float a, float b, float nextX0, float nextX1)
    {
        const float t0 = (a - y0) * c0 + x0;
        const float t2 = (t0 - y2) * c2 + y0;
        const float t4 = (t2 - y4) * c4 + y2;
        const float t6 = (t4 - y6) * c6 + y4;
        const float t1 = (b - y1) * c1 + x1;
        const float t3 = (t1 - y3) * c3 + y1;
        const float t5 = (t3 - y5) * c5 + y3;
        x0 = nextX0; x1 = nextX1;
        y0 = t0; y1 = t1; y2 = t2; y3 = t3; y4 = t4; y5 = t5; y6 = t6;
    }
    // Two input samples in, one out.
    inline __attribute__((always_inline)) float down(const float* in2)
    {
        const float a = 2.0f * in2[1];
        const float b = 2.0f * in2[0];
        step(a, b, a, b);
        return y6 + y5;
    }
};

} // namespace

void Downsampler2Flt::downsample_block(float* out, const float* in, long n)
{
    Sections s(*this);
    for (long i = 0; i < n; ++i) out[i] = s.down(in + 2 * i);
    s.store(*this);
}

void Downsampler2Flt::downsample_pair(Downsampler2Flt& l, Downsampler2Flt& r, float* outL,
                                      const float* inL, float* outR, const float* inR, long n)
{
    Sections sl(l), sr(r);
    for (long i = 0; i < n; ++i) {
        outL[i] = sl.down(inL + 2 * i);
        outR[i] = sr.down(inR + 2 * i);
    }
    sl.store(l);
    sr.store(r);
}

namespace {

// One host sample up: chain 0 on silence, chain 1 on half the input; its
// previous input is flushed before it is used.
inline __attribute__((always_inline)) void upStep(Sections& s, float in, float* out2)
{
    const float e = 0.5f * in;
    s.step(0.0f, e, 0.0f, flush(e));
    out2[0] = s.y5;
    out2[1] = s.y6;
}

} // namespace

void Downsampler2Flt::mosk_upsampleblock(float* out, const float* in, long n)
{
    if (n <= 0) return;
    // Both previous inputs are flushed before each sample; chain 0's is always
    // 0 after the first, so only chain 1's needs it inside the loop.
    Sections s(*this);
    s.x0 = flush(s.x0);
    s.x1 = flush(s.x1);
    for (long i = 0; i < n; ++i) upStep(s, in[i], out + 2 * i);
    s.store(*this);
    // Stored unflushed: the next call flushes it before its first sample.
    x[0] = 0.0f; x[1] = 0.5f * in[n - 1];
}

void Downsampler2Flt::upsample_pair(Downsampler2Flt& l, Downsampler2Flt& r, float* outL,
                                    const float* inL, float* outR, const float* inR, long n)
{
    if (n <= 0) return;
    Sections sl(l), sr(r);
    sl.x0 = flush(sl.x0);
    sl.x1 = flush(sl.x1);
    sr.x0 = flush(sr.x0);
    sr.x1 = flush(sr.x1);
    for (long i = 0; i < n; ++i) {
        upStep(sl, inL[i], outL + 2 * i);
        upStep(sr, inR[i], outR + 2 * i);
    }
    sl.store(l);
    sr.store(r);
    l.x[0] = 0.0f; l.x[1] = 0.5f * inL[n - 1];
    r.x[0] = 0.0f; r.x[1] = 0.5f * inR[n - 1];
}

void Downsampler2Flt::phase_block(float* out, const float* in, long n)
{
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
        out[i] = t6 + t5;
    }
    x[0] = x0; x[1] = x1;
    y[0] = y0; y[1] = y1; y[2] = y2; y[3] = y3; y[4] = y4; y[5] = y5; y[6] = y6;
}

} // namespace rspl
