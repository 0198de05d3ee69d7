// The plug-in object at rates from the smallest positive float a host can set to the largest:
// the rates the engine works out from the host's are finite, the filters running at twice the
// engine's rate included, and so is every value a block works out from them (the formant
// sections' coefficients, the LFO clock's steps) and every output sample, with the LFO free
// running at its fastest and synced, the crossover on and a formant type filtering.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fast_voice_lane.h"
#include "filter/Filter2p.h"
#include "filter/VFilter.h"

namespace {

using audiotest::Engine;

class HostRateExtremes : public testing::TestWithParam<float> {};

TEST_P(HostRateExtremes, EveryRateAndWhatABlockWorksOutFromItIsFinite) {
  const float rate = GetParam();
  Engine e;
  audiotest::startAt(e, rate);
  AEffect* a = e.aeffect();
  for (auto [index, value] : {std::pair{kParamFilterType, 90.0f / 92.0f},
                              {kParamFilterOn, 1.0f},
                              {kParamXovOn, 1.0f},
                              {kParamDepthCut, 1.0f},
                              {kParamRate, 1.0f}})
    a->setParameter(a, index, value);
  std::vector<float> in = audiotest::noise(4096, 3), l, r;
  for (float sync : {0.0f, 1.0f}) {
    a->setParameter(a, kParamBpmSync, sync);
    e.run(in, l, r, 1024);
    for (int i = 0; i < (int)in.size(); i++)
      ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << "BPMSync " << sync << ", sample " << i;
  }
  const LfoDSP& dsp = *e.dsp;
  const float engineRate = dsp.audio.engineRate;
  EXPECT_TRUE(std::isfinite(engineRate));
  for (const VFilter* f : {dsp.audio.filterL.get(), dsp.audio.filterR.get()}) {
    EXPECT_TRUE(std::isfinite(f->sampleRate)) << f->sampleRate;
    EXPECT_EQ(f->sampleRate, 2.0f * engineRate);
    int nonFinite = 0;
    for (const dsp::Filter2p* s : f->formant)
      for (float c : {s->b0, s->b1, s->b2, s->a1, s->a2}) nonFinite += std::isfinite(c) ? 0 : 1;
    EXPECT_EQ(nonFinite, 0) << "formant coefficients not finite";
  }
  EXPECT_TRUE(std::isfinite(dsp.clock.freeIncrement) && dsp.clock.freeIncrement > 0.0);
  EXPECT_TRUE(std::isfinite(dsp.clock.beatsPerSample) && dsp.clock.beatsPerSample > 0.0);
  EXPECT_TRUE(std::isfinite(dsp.clock.phase)) << "PHASE " << dsp.clock.phase << " raw " << dsp.lfo.rawPhase;
}

// The smallest positive float and the lowest rates, the standard one, far past it, and the
// rates whose double passes the largest float.
INSTANTIATE_TEST_SUITE_P(Rates, HostRateExtremes,
                         testing::Values(FLT_TRUE_MIN, 1e-3f, 1.0f, 44100.0f, 1e12f, 1e38f, 2e38f, FLT_MAX),
                         [](const testing::TestParamInfo<float>& info) {
                           char text[32];
                           std::snprintf(text, sizeof text, "%g", (double)info.param);
                           std::string name;
                           for (const char* c = text; *c; c++)
                             name += (*c == '+' ? '_' : *c == '.' ? 'p' : *c == '-' ? 'm' : *c);
                           return name + "Hz";
                         });

}  // namespace
