#pragma once
// "Formant-III" with its voice under a free-running lane at resonance 0.952373, through the
// plug-in as a host drives it: with the Rate parameter at 1 (a 440 Hz lane) it runs away within
// a run on noise of +-0.5, at 0.75 (139 Hz) in about half a second. The filter tests and
// build/tests/runaway_pulse drive it.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "audio_test_support.h"

namespace audiotest {

// The host's sample rate, its largest block and the start of processing.
inline void startAt(Engine& e, float rate) {
  resetTransport();
  transport().sampleRate = rate;
  AEffect* a = e.aeffect();
  a->dispatcher(a, effSetSampleRate, 0, 0, nullptr, rate);
  a->dispatcher(a, effSetBlockSize, 0, 4096, nullptr, 0.0f);
  a->dispatcher(a, effMainsChanged, 0, 1, nullptr, 0.0f);
}

struct FastVoiceLane {
  float rate;  // the host's
  int block;
  float drive = 0.0f;  // F.Drive, 0 to 1
  float lane = 1.0f;   // the Rate parameter: v^4 x 440 Hz
};

// The chain on `in` (both channels; the noise when empty) for 1.5 s, or as long as `in` is;
// eachBlock runs before each block, with its first frame.
inline std::vector<float> runFastVoiceLane(const FastVoiceLane& c, const std::function<void(AEffect*, int)>& eachBlock,
                                           std::vector<float>& l, std::vector<float>& r, std::vector<float> in = {}) {
  Engine e;
  startAt(e, c.rate);
  AEffect* a = e.aeffect();
  const std::pair<int, float> settings[] = {
      {kParamRate, c.lane},           {kParamBpmSync, 0.0f},     {kParamResonance, 0.952373f}, {kParamFilterVar, 0.0f},
      {kParamLaneGraphVar, 0.28583f}, {warpParam(3), 0.828489f}, {kParamFilterOn, 1.0f},       {kParamDepthVar, 0.0f},
      {kParamFilterType, 0.98913f},   {kParamDrive, c.drive}};
  for (auto [index, value] : settings) a->setParameter(a, index, value);
  if (in.empty()) in = audiotest::noise((int)(1.5f * c.rate), 91);
  const int frames = (int)in.size();
  l.assign(frames, 0.0f);
  r.assign(frames, 0.0f);
  std::vector<float> inL(in), inR(in);
  for (int pos = 0; pos < frames; pos += c.block) {
    if (eachBlock) eachBlock(a, pos);
    e.process(inL.data() + pos, inR.data() + pos, l.data() + pos, r.data() + pos, std::min(c.block, frames - pos));
  }
  return in;
}

}  // namespace audiotest
