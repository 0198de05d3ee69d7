#pragma once

#include <cstdint>

#include "filter/FormantTables.h"
#include "filter/RunawayGuard.h"
#include "filter/VSmoothLog.h"

class VGlobalCoeffs;
namespace dsp {
class Filter2p;
}
namespace rspl {
class HalfBandSampler;
}

// Seven floats. A section used as a one-pole keeps its state in low (z) and
// high (e) and its coefficient in f. The sample loops also run it on two
// channels side by side (V a vector of lanes).
template <class V>
struct SvfSectionT {
  V low, band, high, notch;
  V f, k, q;
};
using SvfSection = SvfSectionT<float>;

// Power-of-two delay line; length and mask are 0 while empty.
struct DelayLine {
  float* buffer;
  int64_t length;
  int64_t mask;
  float lengthF;
};

// The multimode filter: one mono signal, 93 types (0..92) or bypass (-1), driven
// by the seven-float parameter array
//   [0] drive, [1] on, [2] type, [3] cutoff, [4] resonance, [5] variable, [6] mix.
//
// Each type has a setting half (once per block, from set()) and a sample half
// (processFilter()). Both are dispatched by `type` in VFilter.cpp.
class VFilter {
 public:
  static constexpr int kNumTypes = 93;
  static constexpr long kMaxBlock = 32768;  // scratch length; longer blocks are split
  static constexpr int kNumCombLines = 8;
  static constexpr int kNumAllpassLines = 4;
  static constexpr int kNumFormants = 5;
  // The longest delay line, in samples; the comb and allpass lines hold half as many. The
  // lines hold the period of MIDI note 0 at the table's rate, which grows with the rate: this
  // many samples cover it up to a table rate of about 2.14 MHz, so at the standard rates (768
  // kHz the highest) and at twice that the lines and delays are what the period gives. Above
  // that rate the delays stop growing with it and the lowest delay pitches rise, instead of a
  // resume taking memory and time without bound.
  static constexpr int64_t kLongestLine = int64_t{1} << 18;
  // The longest delay any type reads: the cubic read's four taps stay in the last
  // kLongestLine samples, a step of rounding in the smoother's glide included.
  static constexpr float kLongestPeriod = (float)(kLongestLine - 3);

  // Name, variable-parameter label and menu group of each type.
  static const char* const kTypeNames[kNumTypes];
  static const char* const kTypeLabels[kNumTypes];
  static const char* const kTypeGroups[kNumTypes];
  // Text of drive -1 (infinitely attenuated): the infinity sign, "-oo" where
  // the host's font may lack it (the MIDI-effect build sets that).
  static const char* driveOffText;
  // Voice tables of the formant types 89-91 (FormantTables.cpp).
  static const VoiceRecord VOICE_LIST[kVoiceCount];
  static const FrmntVoiceRecord FRMNT_VOICE_LIST[kFrmntVoiceCount];
  static const Frmnt3VoiceRecord FRMNT3_VOICE_LIST[kFrmnt3VoiceCount];

  explicit VFilter(const VGlobalCoeffs* coeffs);
  VFilter(const VFilter&) = delete;
  VFilter& operator=(const VFilter&) = delete;

  virtual const char* name() { return "VFilter"; }
  virtual const char* nameShort() { return "Filt"; }
  virtual ~VFilter();
  // in and out may be the same buffer. n <= 0 writes nothing.
  virtual void processBuffer(const float* paramIn, const float* in, float* out, long n);
  virtual void getParamInInfo(long index, float value, char* text);
  virtual long getNumEntries(long index);
  virtual void setSampleRate(float rate, float invRate);

  // Both channels of a stereo pair, set by the same parameters, in one pass where the
  // type has a two-channel loop (the others run one channel after the other). Each
  // channel's output and state are exactly what its own processBuffer gives. Each
  // channel may be in place; the two channels' buffers must not overlap.
  static void processBufferPair(VFilter& l, VFilter& r, const float* paramIn, const float* inL, float* outL,
                                const float* inR, float* outR, long n);

  // The engine's 2x-oversampled pair over a run of segments: the host samples of each
  // channel, in place in bufL and bufR, go up (upL, upR) into midL and midR (twice as many
  // floats), through the filters and down (downL, downR). Segment k has segLen[k] host samples
  // and sets the filters by params[k] first. Output and state are those of one such call per
  // segment: the samplers carry nothing that depends on where a call ends. A run whose output
  // leaves the sane range (filter/RunawayGuard.h; for the formant types also the range their
  // input level allows) comes out silent, and the pair, its samplers and `guard` start again
  // from silence; a run that switches between the formant types and others is checked in a
  // stretch of each. `guard` is the pair's: it keeps what the bound needs from run to run.
  static void processOversampledRun(VFilter& l, VFilter& r, vortrel::RunawayGuard& guard, rspl::HalfBandSampler& upL,
                                    rspl::HalfBandSampler& upR, rspl::HalfBandSampler& downL,
                                    rspl::HalfBandSampler& downR, const float (*params)[7], const int* segLen,
                                    int count, float* bufL, float* bufR, float* midL, float* midR);

  void clear();
  // The type a parameter array selects, as processParamIn decodes it: -1 when off.
  static int64_t selectedType(const float* paramIn);
  // paramIn must be finite here (processBuffer hands set() a sanitised copy).
  void set(const float* paramIn, bool typeChanged);
  // 0 <= n <= kMaxBlock.
  void processFilter(const float* in, float* out, long n);
  void processParamIn(const float* paramIn);
  // processParamIn for both filters of a stereo pair.
  static void processParamInPair(VFilter& l, VFilter& r, const float* paramIn);
  void initMix(float value);
  void setMoogL24(const float* paramIn);
  void processMoogL24(const float* in, float* out, long n);
  void setFormantTWBParams(float cutoff, float variable, float resonance);
  // The table's delay period of a row as the delay types read it: at most kLongestPeriod.
  float delayPeriod(int row) const;

  // ---- per-type halves -------------------------------------------------
  // Types 0-41 (VFilterTypes.cpp).
  void setSvf(const float* p);  // 0-2
  template <int T>
  void processSvf(const float* in, float* out, long n);
  void setLadder(const float* p);  // 3-6
  template <int T>
  void processLadder(const float* in, float* out, long n);
  void setSingleCutoff(const float* p);  // 7-20
  template <int T>
  void processSingleCutoff(const float* in, float* out, long n);
  void setTwoCutoffs(const float* p);  // 21-33
  template <int T>
  void processTwoCutoffs(const float* in, float* out, long n);
  void setMorph(const float* p);  // 34-41
  template <int T>
  void processMorph(const float* in, float* out, long n);

  // Types 42-92, in their own sources.
  void setCombFlanger(const float* p, bool typeChanged);  // 42-57
  void processCombFlanger(const float* in, float* out, long n);
  void setPhaser(const float* p, bool typeChanged);  // 58-71
  void processPhaser(const float* in, float* out, long n);
  void setFlangerPhaser(const float* p, bool typeChanged);  // 72-73
  void processFlangerPhaser(const float* in, float* out, long n);
  void setEqualiser(const float* p, bool typeChanged);  // 74-78
  void processEqualiser(const float* in, float* out, long n);
  void setRingMod(const float* p, bool typeChanged);  // 79-80
  void processRingMod(const float* in, float* out, long n);
  void setSampleHold(const float* p, bool typeChanged);  // 81-82
  void processSampleHold(const float* in, float* out, long n);
  void setNetwork(const float* p, bool typeChanged);  // 83-85
  void processNetwork(const float* in, float* out, long n);
  void setFrenchLP(const float* p, bool typeChanged);  // 86
  void processFrenchLP(const float* in, float* out, long n);
  void setGermanLP(const float* p, bool typeChanged);  // 87
  void processGermanLP(const float* in, float* out, long n);
  void setAddBass(const float* p, bool typeChanged);  // 88
  void processAddBass(const float* in, float* out, long n);
  void setFormant(const float* p, bool typeChanged);  // 89-91
  void processFormant(const float* in, float* out, long n);
  void setBandreject(const float* p, bool typeChanged);  // 92
  void processBandreject(const float* in, float* out, long n);

  // Two-channel loops of processBufferPair; false for a type they do not cover.
  static bool processPairTypes0To41(VFilter& l, VFilter& r, const float* inL, float* outL, const float* inR,
                                    float* outR, long n);
  static bool processPairLowPasses(VFilter& l, VFilter& r, const float* inL, float* outL, const float* inR, float* outR,
                                   long n);  // 86, 87

  // ---- members ---------------------------------------------------------
  const VGlobalCoeffs* coeffs;  // not owned
  float* scratch1;              // kMaxBlock floats each (formant types)
  float* scratch2;
  float sampleRate, invSampleRate;
  int64_t type;  // 0..92, or -1 for bypass
  SvfSection secA, secB;
  float stage[10];
  float stageIn[8];
  float morphWeight[3];
  float wet, dry;
  float morphTarget[3];
  float morphSmoothIn, morphSmoothPole;
  float ladderA, ladderB, ladderC;
  float feedback;
  float eqGain;
  float heldValue;
  double holdPhase, holdIncrement;
  float holdLevels;
  VSmoothLog smoother;
  DelayLine delayMain;
  float delayFeedback;
  int64_t writeIndex;
  float gain;
  float drive;
  float driveRaw;
  DelayLine combLine[kNumCombLines];
  int64_t combLength[kNumCombLines];
  DelayLine allpassLine[kNumAllpassLines];
  int64_t allpassLength[kNumAllpassLines];
  float dampState[8], meanState[8];
  float netInputGain, combScale, allpassScale, combFeedback, allpassGain;
  dsp::Filter2p* formant[kNumFormants];
  bool rateKnown;  // setSampleRate has run once

 private:
  static void processPairBlocks(VFilter& l, VFilter& r, const float* inL, float* outL, const float* inR, float* outR,
                                long n);
  void processBlocks(const float* in, float* out, long n);
};

// Free formatter of the filter's value texts: at most 8 characters plus the
// terminator; "Huge!" for what does not fit.
void float2string(float value, char* text);
