#pragma once

namespace rspl {

// 2x half-band polyphase IIR made of two chains of first-order allpasses
// (sections 0,2,4,6 form chain 0, sections 1,3,5 chain 1). Used both to go up
// (mosk_upsampleblock) and down (downsample_block) around the filter.
class Downsampler2Flt {
public:
    static constexpr int kNumCoefs = 7;

    Downsampler2Flt();
    virtual ~Downsampler2Flt() {}

    void set_coefs(const double* coefArr);
    void clear_buffers();

    // n host samples in, 2n out. in and out must not overlap. n <= 0 does nothing.
    void mosk_upsampleblock(float* out, const float* in, long n);
    // 2n samples in, n out. in and out must not overlap. n <= 0 does nothing.
    void downsample_block(float* out, const float* in, long n);
    // Both channels of a pair in one loop (their chains overlap), each with the
    // result of its own call above.
    static void upsample_pair(Downsampler2Flt& l, Downsampler2Flt& r, float* outL, const float* inL,
                              float* outR, const float* inR, long n);
    static void downsample_pair(Downsampler2Flt& l, Downsampler2Flt& r, float* outL, const float* inL,
                                float* outR, const float* inR, long n);
    // n in, n out: chain 1 on the input plus chain 0 on silence.
    void phase_block(float* out, const float* in, long n);

    float coef[kNumCoefs];
    float x[2];
    float y[kNumCoefs];
};

// The coefficients every sampler of the engine uses.
inline constexpr double kEngineHalfBandCoefs[Downsampler2Flt::kNumCoefs] = {
    0.0457281, 0.168088, 0.332501, 0.504486, 0.663202, 0.803781, 0.933856};

} // namespace rspl
