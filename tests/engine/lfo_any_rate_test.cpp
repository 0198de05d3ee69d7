// The LFO through the plug-in object at host rates below its own frequency and at tempi far
// past any song's, with the host sending the rate again between blocks (each time the free
// running phase starts again from the phase the engine stored): the free running phase after
// every block is the fraction of the cycles elapsed, however many cycles a sample holds, and
// every phase the engine keeps (the one the state chunk stores included) stays a number in 0..1.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "fast_voice_lane.h"

namespace {

using audiotest::Engine;

// The distance of two phases on the cycle.
double cycleDistance(double a, double b) {
  const double d = std::fabs(a - b) - std::floor(std::fabs(a - b));
  return std::min(d, 1.0 - d);
}

void startAt(Engine& e, float rate, double tempo, double ppq = 0.0) {
  audiotest::startAt(e, rate);
  audiotest::transport().tempo = tempo;
  audiotest::transport().ppqPos = ppq;
}

struct FreeCase {
  const char* name;
  float hostRate;
  float rate;         // the Rate parameter
  bool free;          // free running; otherwise synced with the anchor off
  double tempo;       // BPM
  double cyclesPerS;  // the LFO's frequency these give
};

void PrintTo(const FreeCase& c, std::ostream* os) { *os << c.name; }

class LfoFreePhase : public testing::TestWithParam<FreeCase> {};

TEST_P(LfoFreePhase, IsTheFractionOfTheCyclesElapsed) {
  const FreeCase& c = GetParam();
  Engine e;
  startAt(e, c.hostRate, c.tempo);
  LfoDSP& d = *e.dsp;
  AEffect* a = e.aeffect();
  a->setParameter(a, kParamRate, c.rate);
  a->setParameter(a, kParamBpmSync, c.free ? 0.0f : 1.0f);
  if (!c.free) d.setParameter(kCmdAnchor, 0.0f);
  // What one sample moves the phase by, as the host's rate holds it.
  const double step = c.cyclesPerS / (double)c.hostRate;
  const int block = 256;
  std::vector<float> in(block, 0.0f), l, r;
  long double elapsed = 0.0L;
  for (int b = 0; b < 64; b++) {
    e.run(in, l, r, block);
    elapsed += (long double)block * (long double)step;
    const double expected = (double)(elapsed - std::floor(elapsed));
    ASSERT_LT(cycleDistance(d.clock.phase, expected), 1e-4)
        << "block " << b << ": phase " << d.clock.phase << ", expected " << expected;
    ASSERT_TRUE(d.lfo.rawPhase >= 0.0f && d.lfo.rawPhase <= 1.0f) << "block " << b << ": " << d.lfo.rawPhase;
    a->setParameter(a, kParamRate, c.rate);
  }
}

// 27.5 Hz is Rate 0.5 free running, 440 Hz Rate 1; synced, Rate 0.5 is two cycles a beat.
INSTANTIATE_TEST_SUITE_P(RatesAndTempi, LfoFreePhase,
                         testing::Values(FreeCase{"Free27Hz5At44k1", 44100.0f, 0.5f, true, 120.0, 27.5},
                                         FreeCase{"Free27Hz5At3Hz", 3.0f, 0.5f, true, 120.0, 27.5},
                                         FreeCase{"Free440HzAt7Hz", 7.0f, 1.0f, true, 120.0, 440.0},
                                         FreeCase{"Free440HzAtAThousandthHz", 1e-3f, 1.0f, true, 120.0, 440.0},
                                         FreeCase{"Free440HzAtTheSmallestFloat", FLT_TRUE_MIN, 1.0f, true, 120.0,
                                                  440.0},
                                         FreeCase{"UnanchoredAt120BpmAt44k1", 44100.0f, 0.5f, false, 120.0, 4.0},
                                         FreeCase{"UnanchoredAt120BpmAt0Hz3", 0.3f, 0.5f, false, 120.0, 4.0},
                                         FreeCase{"UnanchoredAt1e8BpmAt44k1", 44100.0f, 0.5f, false, 1e8, 1e8 / 30.0}),
                         [](const testing::TestParamInfo<FreeCase>& info) { return std::string(info.param.name); });

// Every mode at the extreme rates and tempi, with swing, the pulse-width bend, the phase offset,
// the fastest warp and the timing offset at their ends: each phase the engine keeps and shows is
// a number in 0..1, and each lane's value and each output sample a number.
TEST(LfoAnyRate, EveryPhaseStaysInItsCycle) {
  for (float hostRate : {FLT_TRUE_MIN, 1e-3f, 3.0f, 44100.0f, 1e12f, FLT_MAX})
    for (double tempo : {1.0, 120.0, 1e8, 1e300})
      for (int mode = 0; mode < 3; mode++) {
        SCOPED_TRACE(testing::Message() << hostRate << " Hz, " << tempo << " BPM, mode " << mode);
        Engine e;
        startAt(e, hostRate, tempo);
        LfoDSP& d = *e.dsp;
        AEffect* a = e.aeffect();
        for (auto [index, value] : {std::pair<int, float>{kParamSwing, 0.1f},
                                    {kParamPwm, 0.95f},
                                    {kParamPhase, 0.7f},
                                    {kParamTiming, 1.0f},
                                    {warpParam(0), 1.0f},
                                    {kParamRate, 1.0f}})
          a->setParameter(a, index, value);
        a->setParameter(a, kParamBpmSync, mode == 0 ? 0.0f : 1.0f);
        if (mode == 2) d.setParameter(kCmdAnchor, 0.0f);
        std::vector<float> in = audiotest::noise(512), l, r;
        for (int b = 0; b < 8; b++) {
          e.run(in, l, r, 128);
          for (double p : {d.clock.phase.load(), (double)d.lfo.rawPhase, (double)d.clock.freePhase})
            ASSERT_TRUE(p >= 0.0 && p <= 1.0) << "block " << b << ": " << p;
          ASSERT_TRUE(d.clock.displayPos >= 0.0f && d.clock.displayPos < 1.0f) << d.clock.displayPos;
          for (int g = 0; g < kNumEnvs; g++) ASSERT_TRUE(std::isfinite(d.lfo.graphValue[g])) << g;
          for (size_t i = 0; i < in.size(); i++) ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
          a->setParameter(a, kParamRate, 1.0f);
        }
      }
}

// A host position so far out that the synced phase at the fastest rate is not a finite number
// counts as the start; one inside it is taken as it is. Switched to free running from there, the
// LFO runs from where the synced one stood.
TEST(LfoAnyRate, AHostPositionPastTheSyncedPhasesReachIsTheStart) {
  for (double ppq : {1e299, 1e306, DBL_MAX, -1e306}) {
    SCOPED_TRACE(ppq);
    Engine e;
    startAt(e, 44100.0f, 120.0, ppq);
    audiotest::transport().advanceTransport = false;
    LfoDSP& d = *e.dsp;
    AEffect* a = e.aeffect();
    a->setParameter(a, kParamRate, 1.0f);
    std::vector<float> in(64, 0.0f), l, r;
    e.run(in, l, r, 64);
    EXPECT_EQ(d.clock.blockBeatPos, ppq == 1e299 ? 1e299 : 0.0);
    ASSERT_TRUE(d.clock.phase >= 0.0 && d.clock.phase <= 1.0) << d.clock.phase;
    const double from = d.lfo.rawPhase;
    a->setParameter(a, kParamBpmSync, 0.0f);
    e.run(in, l, r, 64);
    const double expected = from + 64 * (440.0 / 44100.0);
    EXPECT_LT(cycleDistance(d.clock.phase, expected - std::floor(expected)), 1e-6) << d.clock.phase;
  }
}

}  // namespace
