/*
 * Decodes a seven-element parameter array into one of 93 filter types, or the bypass type -1, plus
 * that type's settings, then runs the matching per-type routine over blocks of at most kMaxBlock
 * samples. setSampleRate sizes the delay lines and derives the rate-dependent poles.
 * processParamIn must run before processBlocks on each buffer, because a change of type clears the
 * states before the new settings are decoded. Left and right filters of a pair share decoding
 * where they can, and may run through joint pair loops. An oversampled run passes through
 * half-band samplers, and each stretch ends with a RunawayGuard check that silences the pair and
 * restarts it from silence on failure.
 */
#include "filter/VFilter.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "filter/HalfBandSampler.h"
#include "filter/RunawayGuard.h"
#include "filter/Filter2p.h"
#include "filter/VFilterBlocks.h"
#include "filter/VGlobalCoeffs.h"
#include "filter/VStrings.h"

using vfb::clampf;

// clang-format off
const char* const VFilter::kTypeNames[kNumTypes] = {
    "SVF LP", "SVF BP", "SVF HP", "MG Low 6", "MG Low 12", "MG Low 18", "MG Low 24",
    "Low 6", "Low 12", "Low 18", "Low 24", "High 6", "High 12", "High 18", "High 24",
    "Band 12", "Band 24", "Peak 12", "Peak 24", "Notch 12", "Notch 24",
    "LH 6", "LH 12", "LB 12", "LP 12", "LN 12", "HB 12", "HP 12", "HN 12", "BP 12", "BN 12",
    "PP 12", "PN 12", "NN 12",
    "L/B/H 12", "L/B/H 24", "L/P/H 12", "L/P/H 24", "L/N/H 12", "L/N/H 24", "B/P/N 12", "B/P/N 24",
    "Cmb +", "Cmb -", "Cmb L6+", "Cmb L6-", "Cmb H6+", "Cmb H6-", "Cmb HL6+", "Cmb HL6-",
    "Flg +", "Flg -", "Flg L6+", "Flg L6-", "Flg H6+", "Flg H6-", "Flg HL6+", "Flg HL6-",
    "Phs 12+", "Phs 12-", "Phs 24+", "Phs 24-", "Phs 36+", "Phs 36-", "Phs 48+", "Phs 48-",
    "Phs 48L6+", "Phs 48L6-", "Phs 48H6+", "Phs 48H6-", "Phs 48HL6+", "Phs 48HL6-",
    "FPhs 12HL6+", "FPhs 12HL6-",
    "Low EQ 6", "Low EQ 12", "Band EQ 12", "High EQ 6", "High EQ 12",
    "Ring Mod", "Ring Modx2", "SampHold", "SampHold-",
    "Combs", "Allpasses", "Reverb", "French LP", "German LP", "Add Bass",
    "Formant-I", "Formant-II", "Formant-III", "Bandreject",
};
// clang-format on

// clang-format off
const char* const VFilter::kTypeLabels[kNumTypes] = {
    "-", "-", "-", "Fat", "Fat", "Fat", "Fat",
    "-", "Fat", "Fat", "Fat", "-", "Fat", "Fat", "Fat",
    "Fat", "Fat", "Fat", "Fat", "Fat", "Fat",
    "Freq", "Freq", "Freq", "Freq", "Freq", "Freq", "Freq", "Freq", "Freq", "Freq",
    "Freq", "Freq", "Freq",
    "Morph", "Morph", "Morph", "Morph", "Morph", "Morph", "Morph", "Morph",
    "-", "-", "LP Frq", "LP Frq", "HP Frq", "HP Frq", "HL Wid", "HL Wid",
    "-", "-", "LP Frq", "LP Frq", "HP Frq", "HP Frq", "HL Wid", "HL Wid",
    "-", "-", "-", "-", "-", "-", "-", "-",
    "LP Frq", "LP Frq", "HP Frq", "HP Frq", "HL Wid", "HL Wid",
    "HL Wid", "HL Wid",
    "dB +/-", "dB +/-", "dB +/-", "dB +/-", "dB +/-",
    "-", "Spread", "-", "-",
    "Damp", "Damp", "Damp", "Boeuf", "-", "Thru",
    "Formnt", "Formnt", "Formnt", "Width",
};
// clang-format on

// clang-format off
const char* const VFilter::kTypeGroups[kNumTypes] = {
#define G4(g) g, g, g, g
#define G8(g) G4(g), G4(g)
    // 0-20
    G8("Normal"), G8("Normal"), G4("Normal"), "Normal",
    // 21-41
    G8("Multi"), G8("Multi"), G4("Multi"), "Multi",
    // 42-73
    G8("Flanges"), G8("Flanges"), G8("Flanges"), G8("Flanges"),
    // 74-92
    G8("Misc"), G8("Misc"), "Misc", "Misc", "Misc",
#undef G8
#undef G4
};
// clang-format on

const char* VFilter::driveOffText = "\xE2\x88\x9E";  // the infinity sign in UTF-8

namespace {

// The seed that clear() gives every field of both state-variable sections for types 79 and 80; all
// other types get vfb::kSeed.
constexpr float kRingSeed = 0.01f;
// Anything larger than this in the parameter array is meaningless; bounding it
// keeps every formula finite (no inf - inf, no huge cancellations).
constexpr float kParamBound = 1e6f;

// Element i of the parameter array as the decoders read it: a NaN counts as 0 (except for the
// on switch, where it keeps the filter on) and every value is bounded.
float sanitisedParam(const float* paramIn, int i) {
  const float v = paramIn[i];
  // Only NaN fails v != v, so infinities are clamped rather than zeroed. For example, 2e7 and +inf
  // both become 1e6, and -inf becomes -1e6.
  return v != v ? (i == 1 ? 1.0f : 0.0f) : clampf(v, -kParamBound, kParamBound);
}

// The drive gain of a sanitised element 0: (clamp(v, -1, 1) + 1)^4, where
// (|v + 1| - |v - 1|) / 2 + 1 is clamp(v, -1, 1) + 1.
float driveGain(float v) {
  // Branch-free, so its range is 0 to 16. v = 0 gives 1, v = -1 gives 0 (silence), v = 0.5 gives
  // 1.5^4 = 5.0625, and v = 1e6 gives ((1e6 + 1) - (1e6 - 1)) / 2 + 1 = 2, so 16.
  float d = (std::fabs(v + 1.0f) - std::fabs(v - 1.0f)) * 0.5f + 1.0f;
  d = d * d;
  return d * d;
}

// Smallest power of two not below v (1 for v < 2).
int64_t powerOfTwoAtLeast(int64_t v) {
  // Worked values: v = 5 gives 8, v = 8 gives 8, and any v <= 1 gives 1.
  int64_t len = 1;
  while (len < v) len <<= 1;
  return len;
}

void resizeLine(DelayLine& d, int64_t length) {
  // An unchanged length keeps the existing buffer and its contents; only a new length reallocates.
  if (d.length == length && d.buffer) return;
  delete[] d.buffer;
  // The trailing () zero-fills the new buffer. The lengths passed in come from powerOfTwoAtLeast,
  // which is what makes length - 1 usable as a wrap mask.
  d.buffer = new float[(size_t)length]();
  d.length = length;
  d.mask = length - 1;
  d.lengthF = (float)length;
}

}  // namespace

// sampleRate stays 0 and rateKnown stays false until setSampleRate runs. The delay-line buffers
// start null and are only allocated there.
VFilter::VFilter(const VGlobalCoeffs* c)
    : coeffs(c),
      scratch1(nullptr),
      scratch2(nullptr),
      sampleRate(0.0f),
      invSampleRate(0.0f),
      type(0),
      secA{},
      secB{},
      stage{},
      stageIn{},
      morphWeight{1.0f, 0.0f, 0.0f},
      wet(1.0f),
      dry(0.0f),
      morphTarget{},
      morphSmoothIn(1.0f),
      morphSmoothPole(0.0f),
      ladderA(0),
      ladderB(0),
      ladderC(0),
      feedback(0),
      eqGain(0),
      heldValue(0),
      holdPhase(0),
      holdIncrement(0),
      holdLevels(1.0f),
      smoother(),
      delayMain{},
      delayFeedback(0),
      writeIndex(0),
      gain(1.0f),
      drive(1.0f),
      driveRaw(0),
      combLine{},
      combLength{},
      allpassLine{},
      allpassLength{},
      dampState{},
      meanState{},
      netInputGain(0),
      combScale(1.0f),
      allpassScale(1.0f),
      combFeedback(0),
      allpassGain(0),
      formant{},
      rateKnown(false) {
  // smoother.coef is set only in setSampleRate, derived from this freq.
  smoother.freq = 50.0f;
  smoother.target = 0.0f;
  smoother.current = 0.0f;
  smoother.noise = 1e-18f;
  // The formant sections and both scratch buffers are owned by this object and released in the
  // destructor.
  for (auto& f : formant) f = new dsp::Filter2p();
  scratch1 = (float*)std::calloc((size_t)kMaxBlock, sizeof(float));
  scratch2 = (float*)std::calloc((size_t)kMaxBlock, sizeof(float));
}

// delete[] on a line that setSampleRate never sized deletes a null buffer, which does nothing.
VFilter::~VFilter() {
  for (auto& f : formant) delete f;
  std::free(scratch1);
  std::free(scratch2);
  delete[] delayMain.buffer;
  for (auto& d : combLine) delete[] d.buffer;
  for (auto& d : allpassLine) delete[] d.buffer;
}

// Capping the period at kLongestPeriod bounds every delay-line length derived from it.
float VFilter::delayPeriod(int row) const { return std::fmin(coeffs->delay[row].period, kLongestPeriod); }

void VFilter::setSampleRate(float rate, float invRate) {
  // The period of row 8192, rounded. The main line takes the next power of two at or above it, and
  // the comb and allpass lines take the one at or above half of it. For example, v = 3000 gives
  // 4096 and 2048.
  const int64_t v = (int64_t)(delayPeriod(8192) + 0.5f);
  resizeLine(delayMain, powerOfTwoAtLeast(v));
  // Every call resets the type and the hold phase, even at an unchanged rate. The coefficients
  // below are recomputed only on the first call or when the inverse rate changes.
  type = 0;
  holdPhase = 0.0;
  holdIncrement = 0.0;
  const int64_t half = powerOfTwoAtLeast(v / 2);
  for (auto& d : combLine) resizeLine(d, half);
  for (auto& d : allpassLine) resizeLine(d, half);
  combScale = 1.0f;
  allpassScale = 1.0f;

  if (!rateKnown || invRate != invSampleRate) {
    rateKnown = true;
    sampleRate = rate;
    invSampleRate = invRate;
    // The pole is a = exp(-(pi/2) * x / rate). At 48000 or 44100, x is 20, so a ≈ 0.99935 at
    // 48000. At 22050, x equals the rate, so a = exp(-pi/2) ≈ 0.208.
    const float x = rate > 43999.0f ? 20.0f : rate;
    float a = (float)std::exp(-(M_PI / 2.0) * (double)invRate * (double)x);
    // A NaN or a pole above 1 (from a negative invRate) becomes 1. That makes morphSmoothIn 0, so
    // the morph weights stop moving.
    if (!(a <= 1.0f)) a = 1.0f;
    morphSmoothPole = a;
    morphSmoothIn = 1.0f - a;
    morphWeight[0] = 1.0f;
    morphWeight[1] = 0.0f;
    morphWeight[2] = 0.0f;
    smoother.invRate = invRate;
    // coef = (pi/2) * freq / rate, capped at 1. At 48000 this is about 0.00164.
    const float k = invRate * (float)(M_PI / 2.0) * smoother.freq;
    smoother.coef = k < 1.0f ? k : 1.0f;
    // Each formant section takes the new rate and recomputes its coefficients through
    // update_digital.
    for (auto* f : formant) {
      f->sampleRate = rate;
      f->update_digital();
    }
  }
}

void VFilter::clear() {
  // Types 79 and 80 are seeded with kRingSeed, all other types with vfb::kSeed. clear() leaves
  // delayMain's contents as they are; silenceRunaway zeroes it separately.
  const float s = (type == 79 || type == 80) ? kRingSeed : vfb::kSeed;
  secA = SvfSection{s, s, s, s, s, s, s};
  secB = secA;
  for (float& v : stage) v = vfb::kSeed;
  for (float& v : stageIn) v = vfb::kSeed;
  morphTarget[0] = morphTarget[1] = morphTarget[2] = 0.0f;
  eqGain = 0.0f;
  heldValue = 0.0f;
  holdPhase = 0.0;
  writeIndex = 0;
  for (auto& d : combLine) vfb::zeroLine(d);
  vfb::zeroLine(allpassLine[0]);
  vfb::zeroLine(allpassLine[1]);
  for (int i = 0; i < 8; ++i) dampState[i] = meanState[i] = 0.0f;
  for (auto* f : formant) f->clear_history();
}

void VFilter::processParamIn(const float* paramIn) {
  // No decode below meets a NaN or an infinity.
  float p[7];
  // Sanitising first means that no decode below meets a NaN or an infinity.
  for (int i = 0; i < 7; ++i) p[i] = sanitisedParam(paramIn, i);

  // Drive is decoded even when the filter is off, because the bypass path in processFilter applies
  // it.
  drive = driveGain(p[0]);
  driveRaw = p[0];

  // Off skips decoding and clear(). Turning back on then always finds type -1 differing from the
  // new type, so the states are cleared before set runs.
  if (p[1] < 0.5f) {
    type = -1;
    return;
  }
  // Each type owns a band of width 1/92 centred on t/92. For example, 0.5 gives 46.5, truncated to
  // 46, and 0.97 gives 89.74, truncated to 89 (Formant-I).
  const int64_t t = (int64_t)(92.0f * clampf(p[2], 0.0f, 1.0f) + 0.5f);
  // Clearing before set means the new type's setter, called with typeChanged, starts from seeded
  // states.
  if (t != type) {
    type = t;
    clear();
    set(p, true);
  } else {
    set(p, false);
  }
}

// Reads the raw array without touching any state. It gives the same on/off result and the same
// type as processParamIn would: a NaN type parameter gives 0, and infinities clamp to the ends of
// the range.
int64_t VFilter::selectedType(const float* paramIn) {
  // NaN: on (it fails the compare) and type 0.
  if (paramIn[1] < 0.5f) return -1;
  const float v = paramIn[2];
  return (int64_t)(92.0f * (v != v ? 0.0f : clampf(v, 0.0f, 1.0f)) + 0.5f);
}

void VFilter::processParamInPair(VFilter& l, VFilter& r, const float* paramIn) {
  l.processParamIn(paramIn);
  // Both filters of a pair always get the same parameters. Where the type stays and its
  // settings follow from the parameters and the table alone (types 7-33), the right one takes
  // the left one's instead of decoding them again.
  if (l.type >= 7 && l.type <= 33 && r.type == l.type && r.coeffs == l.coeffs) {
    r.drive = l.drive;
    r.driveRaw = l.driveRaw;
    r.gain = l.gain;
    r.wet = l.wet;
    r.dry = l.dry;
    // Only the sections' f, k and q are copied; their states stay r's own.
    for (auto [to, from] : {std::pair{&r.secA, &l.secA}, std::pair{&r.secB, &l.secB}}) {
      to->f = from->f;
      to->k = from->k;
      to->q = from->q;
    }
    return;
  }
  r.processParamIn(paramIn);
}

void VFilter::processBuffer(const float* paramIn, const float* in, float* out, long n) {
  processParamIn(paramIn);
  processBlocks(in, out, n);
}

void VFilter::processBufferPair(VFilter& l, VFilter& r, const float* paramIn, const float* inL, float* outL,
                                const float* inR, float* outR, long n) {
  processParamInPair(l, r, paramIn);
  processPairBlocks(l, r, inL, outL, inR, outR, n);
}

// Joint loops run only for 0 < n <= kMaxBlock and matching types. If neither pair routine reports
// that it handled the type, each filter runs alone.
void VFilter::processPairBlocks(VFilter& l, VFilter& r, const float* inL, float* outL, const float* inR, float* outR,
                                long n) {
  if (n > 0 && n <= kMaxBlock && l.type == r.type &&
      (processPairTypes0To41(l, r, inL, outL, inR, outR, n) || processPairLowPasses(l, r, inL, outL, inR, outR, n)))
    return;
  l.processBlocks(inL, outL, n);
  r.processBlocks(inR, outR, n);
}

namespace {

// A run that left the sane range: both filters of the pair (their pair loops share history)
// and their samplers start again from silence, every delay line included, and the run's
// output is silence. The type and its settings stay.
void silenceRunaway(VFilter& l, VFilter& r, std::initializer_list<rspl::HalfBandSampler*> samplers, float* bufL,
                    float* bufR, long n) {
  // clear() keeps delayMain, so it is zeroed here along with every allpass line. The type and its
  // settings are untouched.
  for (VFilter* f : {&l, &r}) {
    f->clear();
    vfb::zeroLine(f->delayMain);
    for (auto& d : f->allpassLine) vfb::zeroLine(d);
  }
  for (auto* s : samplers) s->clear_buffers();
  // Only this run's n frames of both buffers are zeroed.
  std::memset(bufL, 0, sizeof(float) * (size_t)n);
  std::memset(bufR, 0, sizeof(float) * (size_t)n);
}

}  // namespace

// bufL and bufR hold count segments of segLen[k] host frames each. Each segment is filtered with
// params[k] and overwritten with its output. midL and midR hold the twice-as-long oversampled
// signal between the samplers.
void VFilter::processOversampledRun(VFilter& l, VFilter& r, vortrel::RunawayGuard& guard, rspl::HalfBandSampler& upL,
                                    rspl::HalfBandSampler& upR, rspl::HalfBandSampler& downL,
                                    rspl::HalfBandSampler& downR, const float (*params)[7], const int* segLen,
                                    int count, float* bufL, float* bufR, float* midL, float* midR) {
  // The samplers go up one segment ahead and down one behind: the steps run after a segment's
  // filter wait on nothing it computes, so they overlap with it. Each down segment's steps run
  // beside the next up segment's.
  auto filterStretch = [&](const float(*p)[7], const int* len, int n, float* L, float* R) {
    // Example with n = 2 and len {64, 32}. Up-sample segment 0 into mid 0..127. At k = 0, filter
    // those frames, down-sample nothing, and up-sample segment 1 into mid 128..191. At k = 1,
    // filter those and down-sample segment 0 into L 0..63. After the loop, segment 1 goes down
    // into L 64..95. The lambda returns 96. It needs n >= 1, since it reads len[n - 1].
    rspl::HalfBandPairPipeline samplers(upL, upR, downL, downR);
    samplers.up(midL, L, midR, R, len[0]);
    long at = 0, before = 0;  // first frames of segments k and k - 1
    for (int k = 0; k < n; ++k) {
      processParamInPair(l, r, p[k]);
      processPairBlocks(l, r, midL + 2 * at, midL + 2 * at, midR + 2 * at, midR + 2 * at, 2 * (long)len[k]);
      const long next = at + len[k];
      samplers.downThenUp(L + before, midL + 2 * before, R + before, midR + 2 * before, k > 0 ? len[k - 1] : 0,
                          midL + 2 * next, L + next, midR + 2 * next, R + next, k + 1 < n ? len[k + 1] : 0);
      before = at;
      at = next;
    }
    samplers.downThenUp(L + before, midL + 2 * before, R + before, midR + 2 * before, len[n - 1], nullptr, nullptr,
                        nullptr, nullptr, 0);
    samplers.finish();
    return at;
  };
  auto isFormant = [](const float* p) {
    const int64_t t = selectedType(p);
    return t >= 89 && t <= 91;
  };
  // The on switch and the type, as bits: segments whose bits match select the same type.
  auto typeBits = [](const float* p) {
    // Copies p[1] and p[2] as one 8-byte value. Equal bits select the same type. Unequal bits
    // (such as 0.5 and 0.501) may still select it, and are only treated as mixed.
    uint64_t bits;
    std::memcpy(&bits, p + 1, sizeof bits);
    return bits;
  };
  uint64_t mixed = 0;  // nonzero when the run may change type
  // Each segment is compared with segment 0; any bit difference marks the run as mixed.
  for (int k = 1; k < count; ++k) mixed |= typeBits(params[k]) ^ typeBits(params[0]);

  // Stretches of segments of one kind, formant types or others; the formant types' bound
  // reads the input, before the stretch overwrites it.
  long at = 0;
  for (int b = 0; b < count;) {
    const bool formant = isFormant(params[b]);
    // An unmixed run is one stretch. Otherwise a stretch grows while each next segment either
    // matches its neighbour's bits or has the same kind. For example, kinds F, F, N, N, F give the
    // stretches [0, 2), [2, 4) and [4, 5).
    int e = mixed ? b + 1 : count;
    while (e < count && (typeBits(params[e]) == typeBits(params[e - 1]) || isFormant(params[e]) == formant)) ++e;
    float bound = vortrel::kRunawayBound;
    if (formant) {
      // The sections' output is proportional to their gain (the drive + 0.02); the bound
      // follows its largest value in the stretch, and at least unity passes the dry share.
      float gain = 1.0f;
      long frames = 0;
      for (int k = b; k < e; ++k) {
        // The gain is recomputed only where the drive element changes from the segment before. For
        // example, a drive of 0.5 gives 5.0625 + 0.02 = 5.0825.
        if (k == b || params[k][0] != params[k - 1][0])
          gain = std::fmax(gain, driveGain(sanitisedParam(params[k], 0)) + 0.02f);
        frames += segLen[k];
      }
      // The filters run on twice the host frames, so half their rate is the host rate the guard
      // counts frames at.
      bound = guard.formantBound(bufL + at, bufR + at, frames, 0.5f * l.sampleRate, gain, upL, upR, downL, downR);
    } else {
      // Marks the guard fresh, so the next formant stretch counts the samplers' states instead of
      // the held levels.
      guard.otherTypes();
    }
    const long frames = filterStretch(params + b, segLen + b, e - b, bufL + at, bufR + at);
    // A type that clamps its input (the state-variable types) turns an overflowing input into
    // finite output while the up-samplers would keep the overflow for good: their states are
    // tested too, for finiteness only.
    const bool upFinite = vortrel::withinRunawayBound(upL.x, upR.x, 2, FLT_MAX) &&
                          vortrel::withinRunawayBound(upL.y, upR.y, rspl::HalfBandSampler::kNumCoefs, FLT_MAX);
    // On failure only this stretch's output is silenced. Stretches after it start from cleared
    // filters and samplers and from a reset guard.
    if (__builtin_expect(!upFinite || !vortrel::withinRunawayBound(bufL + at, bufR + at, frames, bound), 0)) {
      silenceRunaway(l, r, {&upL, &upR, &downL, &downR}, bufL + at, bufR + at, frames);
      guard.reset();
    }
    at += frames;
    b = e;
  }
}

void VFilter::processBlocks(const float* in, float* out, long n) {
  // An empty block still runs once: several types update their states per block.
  if (n <= 0) {
    processFilter(in, out, 0);
    return;
  }
  // The formant types work on whole blocks in the scratch buffers.
  for (long done = 0; done < n; done += kMaxBlock) {
    // For example, n = 2.5 * kMaxBlock runs as two full blocks and one half block.
    const long m = n - done < kMaxBlock ? n - done : kMaxBlock;
    processFilter(in + done, out + done, m);
  }
}

// ---- dispatch ------------------------------------------------------------

void VFilter::set(const float* p, bool typeChanged) {
  // Each setter starts from unity gain and may change it.
  gain = 1.0f;
  switch (type) {
    case 0:
    case 1:
    case 2: setSvf(p); break;
    case 3:
    case 4:
    case 5:
    case 6: setLadder(p); break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20: setSingleCutoff(p); break;
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33: setTwoCutoffs(p); break;
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41: setMorph(p); break;
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
    // Only the delay, modulation and network types take typeChanged, so they can tell a new type
    // from a settings change.
    case 57: setCombFlanger(p, typeChanged); break;
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71: setPhaser(p, typeChanged); break;
    case 72:
    case 73: setFlangerPhaser(p, typeChanged); break;
    case 74:
    case 75:
    case 76:
    case 77:
    case 78: setEqualiser(p, typeChanged); break;
    case 79:
    case 80: setRingMod(p, typeChanged); break;
    case 81:
    case 82: setSampleHold(p, typeChanged); break;
    case 83:
    case 84:
    case 85: setNetwork(p, typeChanged); break;
    case 86: setFrenchLP(p, typeChanged); break;
    case 87: setGermanLP(p, typeChanged); break;
    case 88: setAddBass(p, typeChanged); break;
    case 89:
    case 90:
    case 91: setFormant(p, typeChanged); break;
    case 92: setBandreject(p, typeChanged); break;
    // processParamIn leaves type at -1 or at 0 to 92, so only -1 reaches this case.
    default:  // bypass (-1): nothing to set
      break;
  }
}

void VFilter::processFilter(const float* in, float* out, long n) {
  if (n < 0) n = 0;
  // Capped at kMaxBlock because the formant types work in scratch buffers of that size.
  if (n > kMaxBlock) n = kMaxBlock;
  switch (type) {
    case 0: processSvf<0>(in, out, n); break;
    case 1: processSvf<1>(in, out, n); break;
    case 2: processSvf<2>(in, out, n); break;
    case 3: processLadder<3>(in, out, n); break;
    case 4: processLadder<4>(in, out, n); break;
    case 5: processLadder<5>(in, out, n); break;
    case 6: processLadder<6>(in, out, n); break;
    case 7: processSingleCutoff<7>(in, out, n); break;
    case 8: processSingleCutoff<8>(in, out, n); break;
    case 9: processSingleCutoff<9>(in, out, n); break;
    case 10: processSingleCutoff<10>(in, out, n); break;
    case 11: processSingleCutoff<11>(in, out, n); break;
    case 12: processSingleCutoff<12>(in, out, n); break;
    case 13: processSingleCutoff<13>(in, out, n); break;
    case 14: processSingleCutoff<14>(in, out, n); break;
    case 15: processSingleCutoff<15>(in, out, n); break;
    case 16: processSingleCutoff<16>(in, out, n); break;
    case 17: processSingleCutoff<17>(in, out, n); break;
    case 18: processSingleCutoff<18>(in, out, n); break;
    case 19: processSingleCutoff<19>(in, out, n); break;
    case 20: processSingleCutoff<20>(in, out, n); break;
    case 21: processTwoCutoffs<21>(in, out, n); break;
    case 22: processTwoCutoffs<22>(in, out, n); break;
    case 23: processTwoCutoffs<23>(in, out, n); break;
    case 24: processTwoCutoffs<24>(in, out, n); break;
    case 25: processTwoCutoffs<25>(in, out, n); break;
    case 26: processTwoCutoffs<26>(in, out, n); break;
    case 27: processTwoCutoffs<27>(in, out, n); break;
    case 28: processTwoCutoffs<28>(in, out, n); break;
    case 29: processTwoCutoffs<29>(in, out, n); break;
    case 30: processTwoCutoffs<30>(in, out, n); break;
    case 31: processTwoCutoffs<31>(in, out, n); break;
    case 32: processTwoCutoffs<32>(in, out, n); break;
    case 33: processTwoCutoffs<33>(in, out, n); break;
    case 34: processMorph<34>(in, out, n); break;
    case 35: processMorph<35>(in, out, n); break;
    case 36: processMorph<36>(in, out, n); break;
    case 37: processMorph<37>(in, out, n); break;
    case 38: processMorph<38>(in, out, n); break;
    case 39: processMorph<39>(in, out, n); break;
    case 40: processMorph<40>(in, out, n); break;
    case 41: processMorph<41>(in, out, n); break;
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
    case 57: processCombFlanger(in, out, n); break;
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71: processPhaser(in, out, n); break;
    case 72:
    case 73: processFlangerPhaser(in, out, n); break;
    case 74:
    case 75:
    case 76:
    case 77:
    case 78: processEqualiser(in, out, n); break;
    case 79:
    case 80: processRingMod(in, out, n); break;
    case 81:
    case 82: processSampleHold(in, out, n); break;
    case 83:
    case 84:
    case 85: processNetwork(in, out, n); break;
    case 86: processFrenchLP(in, out, n); break;
    case 87: processGermanLP(in, out, n); break;
    case 88: processAddBass(in, out, n); break;
    case 89:
    case 90:
    case 91: processFormant(in, out, n); break;
    case 92: processBandreject(in, out, n); break;
    default:  // bypass (-1): the driven, soft-clipped input
      // Bypass still applies the decoded drive, so a drive of -1 silences the output even when the
      // filter is off.
      for (long i = 0; i < n; ++i) out[i] = vfb::softClip(drive * in[i]);
      break;
  }
}

// ---- texts -----------------------------------------------------------------

long VFilter::getNumEntries(long index) { return index == 2 ? kNumTypes : 0; }

// Writes the display text for parameter index, decoding value as processParamIn would where the
// two overlap.
void VFilter::getParamInInfo(long index, float value, char* text) {
  switch (index) {
    case 0: {
      // This is the same curve as driveGain. A NaN input shows 0 dB, and 1 shows 16, or about
      // 24.08 dB.
      float d = clampf(value, -1.0f, 1.0f) + 1.0f;
      if (value != value) d = 1.0f;
      d = d * d;
      d = d * d;
      // d is 0 only for value <= -1. log10 of 0 would give -inf, so the off text is shown instead.
      if (d > 0.0f)
        ::float2string((float)(20.0 * std::log10((double)d)), text);
      else
        std::strcpy(text, driveOffText);
      break;
    }
    case 1: std::strcpy(text, value > 0.5f ? "on" : "off"); break;
    case 2: {
      const float v = value != value ? 0.0f : clampf(value, 0.0f, 1.0f);
      // Uses the same rounding as processParamIn, so the name shown is the type that will run.
      const int t = (int)(92.0f * v + 0.5f);
      std::strcpy(text, t >= 0 && t < kNumTypes ? kTypeNames[t] : "-");
      break;
    }
    case 3: {
      const float v = value != value ? 0.0f : value;
      // The text is appended with strcat, so text must already hold a terminated string. It shows
      // sampleRate * halfW of the pitch row.
      const int P = vfb::pitchRow(v);
      char num[16];
      ::float2string(coeffs->sampleRate * coeffs->halfW[P], num);
      std::strcat(text, "  ");
      std::strcat(text, num);
      break;
    }
    case 4:
    case 7: ::float2string(value, text); break;
    case 5: {
      const float v = value != value ? 0.0f : clampf(value, 0.0f, 1.0f);
      const int t = (int)(92.0f * v + 0.5f);
      // Types 0 to 2 show "-".
      std::strcpy(text, t <= 2 ? "-" : kTypeLabels[t]);
      break;
    }
    case 6: std::strcpy(text, "dry/wet"); break;
    default: break;
  }
}

void VFilter::initMix(float value) {
  const float v = clampf(value, 0.0f, 1.0f);
  // For v in [0, 1], m = v + 1 - (1 - v) = 2v, in [0, 2]. The three weights always sum to 1. For
  // example, v = 0.25 gives 0.5, 0.5, 0; v = 0.5 gives 0, 1, 0; v = 0.75 gives 0, 0.5, 0.5.
  const float m = std::fabs(v) + 1.0f - std::fabs(v - 1.0f);
  const float w0 = 1.0f - m, w2 = m - 1.0f;
  morphWeight[0] = w0 > 0.0f ? w0 : 0.0f;
  morphWeight[1] = m < 1.0f ? m : 2.0f - m;
  morphWeight[2] = w2 > 0.0f ? w2 : 0.0f;
}

// Forwards to strings::float2string.
void float2string(float value, char* text) { strings::float2string(value, text); }
