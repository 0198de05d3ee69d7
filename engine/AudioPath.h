#pragma once
// The audio path's part of the engine: the crossover, the filter pair with its 2x samplers,
// the filter settings, pan and volume with their smoothing, the work buffers, and the values
// of the latest sub-block that the editor shows (lane outputs, filter parameters).
//
// The engine runs it sample by sample in LfoDSP::processReplacing; this part owns the data
// and the steps that need nothing else.
#include <cstdint>
#include <memory>

#include "engine/EngineSizes.h"
#include "engine/ParamIndex.h"
#include "filter/CExpMapper.h"
#include "filter/HalfBandSampler.h"

class VFilter;
class VGlobalCoeffs;

// One crossover section: a low-pass and a high-pass second-order section sharing a1, a2.
struct XovSection {
  float lpB0, lpB1, lpB2;
  float hpB0, hpB1, hpB2;
  float a1, a2;
  // design values
  float twoPi, twoPiSq, twoTwoPiSq, K, KSq, twoKSq, fourPiK, norm, piF, rate;
  // state
  float lpS1, lpS2, hpS1, hpS2, lastLp, lastHp;
};
static_assert(sizeof(XovSection) == 24 * sizeof(float));

// Splits the input into two bands; one goes through the filter path, the other around it.
struct Crossover {
  Crossover();
  ~Crossover();
  Crossover(const Crossover&) = delete;
  Crossover& operator=(const Crossover&) = delete;

  // Designs both sections for the mapper's frequency at freq and the given rate; clearState
  // zeroes their state (resume), otherwise it is kept (a frequency change).
  void design(float rate, bool clearState);

  XovSection left{}, right{};
  float* band[2];  // kBandBufferSize floats each: the band that bypasses the filter
  float freq = paramDefault(kParamXovFreq);
  uint8_t on = 0;      // kParamXovOn
  uint8_t invert = 0;  // kParamXovInvert: the high band is processed
  Lumafern::Utility::CExpMapper mapper{20.0f, 20000.0f, 0.0f};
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

  // The host rate raised to 44100 below 44000: the rate of the filter, its tables and the
  // crossover.
  float engineRate = 44100.0f;

  // Filter settings.
  float filterOnOff = paramDefault(kParamFilterOn);
  uint8_t filterOn = 0;  // int(filterOnOff + 0.5)
  float cutoff = paramDefault(kParamCutoff);
  float smooth = paramDefault(kParamSmooth);
  float resonance = paramDefault(kParamResonance);
  float modCutoff = paramDefault(kParamCutoff);  // unsmoothed modulated cutoff
  float drive = paramDefault(kParamDrive);
  float filterType = paramDefault(kParamFilterType);
  float filterVar = paramDefault(kParamFilterVar);
  float filterMix = paramDefault(kParamFilterMix);

  // The filter pair (made at the first resume) on the first coefficient table, and its samplers:
  // up left, up right, down left, down right.
  std::unique_ptr<VGlobalCoeffs> coeffs;
  std::unique_ptr<VFilter> filterL, filterR;
  rspl::HalfBandSampler upL, upR, downL, downR;
  // Drive, on, type, cutoff, resonance, variable parameter, mix of the latest filtered sub-block.
  float filterParams[7] = {};

  // Sub-blocks: the samples gathered so far and where the current one started.
  float* work[6];  // kWorkBufferBytes each
  int8_t subFill = 0;
  int32_t subStart = 0;
  uint8_t firstBlockDone = 0;

  // Pan and volume, and the lane outputs of the latest sub-block.
  float panTarget = 0.5f;
  float panGainR = kCentrePanGain;
  float panGainL = kCentrePanGain;
  float smoothVol = 1.0f;
  float smoothCut = paramDefault(kParamCutoff);
  float curRes = paramDefault(kParamResonance);
  float smoothPan = 0.5f;
  float curVar = paramDefault(kParamFilterVar);

  Crossover xov;

  // The pan law at the middle.
  static constexpr float kCentrePanGain = 1.0003273f;
};
