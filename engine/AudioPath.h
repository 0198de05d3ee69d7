#pragma once
// The audio path's part of the engine: the crossover, the filter pair with its 2x samplers,
// the filter settings, pan and volume with their smoothing, the work buffers, and the values
// of the latest sub-block that the editor shows (lane outputs, filter parameters).
//
// The engine runs it in LfoDSP::processReplacing; this part owns the data and the steps that
// need nothing else.
#include <cstdint>
#include <memory>

#include "engine/EngineSizes.h"
#include "engine/ParamIndex.h"
#include "engine/Relaxed.h"
#include "filter/CExpMapper.h"
#include "filter/HalfBandSampler.h"
#include "filter/RunawayGuard.h"

class VFilter;
class VGlobalCoeffs;

// One crossover section: a low-pass and a high-pass second-order section sharing a1, a2 (the
// direct form), or, where its double pole is too near z = 1 for that form in float, the same
// pair run as first-order stages (Crossover::design says where and why).
struct XovSection {
  // direct form
  float lpB0, lpB1, lpB2;
  float hpB0, hpB1, hpB2;
  float a1, a2;
  // design values
  float twoPi, twoPiSq, twoTwoPiSq, K, KSq, twoKSq, fourPiK, norm, piF, rate;
  // state: the direct form's, and the last outputs of either form
  float lpS1, lpS2, hpS1, hpS2, lastLp, lastHp;
  // The stages' states: the first stage, shared (its low-pass output is the low band's first
  // stage, the rest the high band's), then each band's second stage.
  float splitS, lowS, highS;
  float stageStep;  // 2t / (1 + t), t = tan(pi f / rate): the poles' distance from z = 1
  bool stages;      // the pair runs as stages
};

// Splits the input into two bands; one goes through the filter path, the other around it.
//
// The host's threads only store the frequency; the audio thread takes it at a block start.
// A change while signal runs through the sections fades to a second pair designed for the new
// frequency: it starts from silence, runs unheard until its start has died away, and is then
// faded in. Each output sample is thus a mix of what the two band pairs give for the input,
// never more than either can (coefficients swapped under a running state would ring far
// above the input).
struct Crossover {
  Crossover();
  ~Crossover();
  Crossover(const Crossover&) = delete;
  Crossover& operator=(const Crossover&) = delete;

  // Designs both sections for the frequency value freq at the given rate, state zeroed
  // (construction and resume, while no block runs).
  void reset(float rate);
  // Audio thread, at a block start: follows a new frequency value.
  void beginBlock(float rate);
  // Audio thread: splits len samples of each channel. out* receive the processed band and the
  // band buffers the other; in and out may be the same buffers. inR and outR are used only
  // when stereo. An input sample that is not finite is split as silence. A finite one so large
  // that the sections overflow would leave them NaN for good: they start again from silence,
  // and split returns false, its outputs then holding samples that may not be finite.
  bool split(const float* inL, const float* inR, float* outL, float* outR, int len, bool stereo, bool invert);
  bool changing() const { return fadeLength_ > 0; }

  XovSection left{}, right{};  // the sections the output comes from
  float* band[2];              // kBandBufferSize floats each: the band that bypasses the filter
  vortrel::Relaxed<float> freq{paramDefault(kParamXovFreq)};
  vortrel::Relaxed<uint8_t> on{0};      // kParamXovOn
  vortrel::Relaxed<uint8_t> invert{0};  // kParamXovInvert: the high band is processed
  Lumafern::Utility::CExpMapper mapper{20.0f, 20000.0f, 0.0f};

 private:
  // The sections designed for f from silence, with no fade under way.
  void restartAt(float f, float rate);
  // Both sections get the coefficients for the frequency value v at the rate; state kept.
  void design(XovSection& l, XovSection& r, float v, float rate);
  template <bool kStereo>
  void splitChanging(const float* inL, const float* inR, float* outL, float* outR, int len, bool invert);
  void finishChange();

  // The audio thread's: the value left and right are designed for, whether they have run since
  // they were cleared, and the change under way (the new pair and its value, samples it still
  // runs unheard, fade position and length; length 0: no change).
  float designedFreq_ = paramDefault(kParamXovFreq);
  bool holdsSignal_ = false;
  XovSection nextLeft_{}, nextRight_{};
  float nextFreq_ = 0.0f;
  int settleLeft_ = 0;
  int fadeDone_ = 0;
  int fadeLength_ = 0;
};

struct AudioPath {
  AudioPath();
  ~AudioPath();
  AudioPath(const AudioPath&) = delete;
  AudioPath& operator=(const AudioPath&) = delete;

  // The output of a lane (kLaneCut ... kLaneVar) in the latest sub-block, for the meters.
  float laneOutput(int lane) const;
  // The first block's work: filters and the start of the work buffers cleared, once.
  void firstBlockSetup();

  using RelaxedF = vortrel::Relaxed<float>;

  // The host rate raised to 44100 below 44000 and held to half the largest float: the rate of
  // the filter's tables and of the crossover (the filter runs at twice it).
  RelaxedF engineRate{44100.0f};

  // Filter settings: written on the host's threads (and by MIDI on the audio thread).
  RelaxedF filterOnOff{paramDefault(kParamFilterOn)};
  vortrel::Relaxed<uint8_t> filterOn{0};  // int(filterOnOff + 0.5)
  RelaxedF cutoff{paramDefault(kParamCutoff)};
  RelaxedF smooth{paramDefault(kParamSmooth)};
  RelaxedF resonance{paramDefault(kParamResonance)};
  RelaxedF modCutoff{paramDefault(kParamCutoff)};  // unsmoothed modulated cutoff, for the editor
  RelaxedF drive{paramDefault(kParamDrive)};
  RelaxedF filterType{paramDefault(kParamFilterType)};
  RelaxedF filterVar{paramDefault(kParamFilterVar)};
  RelaxedF filterMix{paramDefault(kParamFilterMix)};

  // The filter pair (made at the first resume) on the shared coefficient table of the rate, its samplers
  // (up left, up right, down left, down right) and its runaway guard.
  std::shared_ptr<const VGlobalCoeffs> coeffs;
  std::unique_ptr<VFilter> filterL, filterR;
  rspl::HalfBandSampler upL, upR, downL, downR;
  vortrel::RunawayGuard guard;
  // The host rate the pair runs at, which its guard counts in: engineRate as of the latest
  // resume (suspend takes the host's new rate before the pair follows it there).
  float filterRate() const;
  // Drive, on, type, cutoff, resonance, variable parameter, mix of the latest filtered
  // sub-block, for the editor's response plot.
  RelaxedF filterParams[7];

  // Modulation is worked out per sub-block of kSubBlock frames. A block goes through in
  // sections of whole sub-blocks: first the modulation of every sub-block of the section (the
  // filter settings, and per frame the pan and volume gains and the shown graph's index), then
  // the section's audio, with one filter run over consecutive filtered sub-blocks.
  static constexpr int kSubBlock = 12;
  static constexpr int kSectionSubBlocks = 42;
  static constexpr int kSectionFrames = kSectionSubBlocks * kSubBlock;
  struct SectionPlan {
    int count = 0;         // sub-blocks planned so far
    bool scoping = false;  // the editor's scopes are filled
    int length[kSectionSubBlocks];
    bool filtered[kSectionSubBlocks];
    float mix[kSectionSubBlocks];
    float params[kSectionSubBlocks][7];
    // Per frame of the section.
    float gainL[kSectionFrames], gainR[kSectionFrames], vol[kSectionFrames];
    int32_t shown[kSectionFrames];
  };
  SectionPlan plan;

  // The section's channels (0, 1), dry copies (2, 3) and the filters' 2x buffers (4, 5).
  float* work[6];                               // kWorkBufferBytes each
  vortrel::Relaxed<uint8_t> firstBlockDone{0};  // graph 0's points follow their parameters from then on

  // Pan and volume, and the lane outputs of the latest sub-block (the editor's meters).
  RelaxedF panTarget{0.5f};
  RelaxedF panGainR{kCentrePanGain};
  RelaxedF panGainL{kCentrePanGain};
  RelaxedF smoothVol{1.0f};
  RelaxedF smoothCut{paramDefault(kParamCutoff)};
  RelaxedF curRes{paramDefault(kParamResonance)};
  RelaxedF smoothPan{0.5f};
  RelaxedF curVar{paramDefault(kParamFilterVar)};

  Crossover xov;

  // The pan law at the middle.
  static constexpr float kCentrePanGain = 1.0003273f;
};
