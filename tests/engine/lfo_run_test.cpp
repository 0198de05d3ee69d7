// A run of LFO steps (the audio path's per-sub-block form, two steps at a time where it can)
// against the same number of single steps: every per-step value the audio path reads and every
// bit of the state left behind, over the settings that take different ways through a step.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "audio_test_support.h"

namespace {

using audiotest::Engine;

// One combination of settings. Only the name and beatPos lack defaults, so each case gives those
// two and changes the rest afterwards. The default of 12 steps is even; a case with an odd count
// leaves one step over after the pairs.
struct RunCase {
  std::string name;
  double beatPos;
  double beatStep = 1.0 / 24000.0;
  float rate = 0.55f;  // rate multiplier 128
  float swing = 0.5f;
  float pwm = 0.5f;
  float offset = 0.0f;
  bool gateOpen = true;
  bool freeRunning = false;
  double speed = 1.0;      // graph 0's speed
  double speedStep = 0.0;  // added per graph: lanes and the shown graph at different speeds
  bool envelope = false;
  int steps = 12;
};

// Each case starts from the defaults and changes one or two fields through c.back(). The names
// become test names, so they must stay unique and use only letters, digits and underscores.
std::vector<RunCase> runCases() {
  std::vector<RunCase> c;
  c.push_back({"Plain", 3.25});
  c.push_back({"OddLength", 3.25});
  c.back().steps = 7;
  c.push_back({"OffsetWrapsPastOne", 3.25});
  c.back().offset = 0.7f;
  c.push_back({"OffsetOfOne", 3.25});
  c.back().offset = 1.0f;
  c.push_back({"GateClosed", 3.25});
  c.back().gateOpen = false;
  c.push_back({"NegativePosition", -2.5});
  c.push_back({"FastGraphs", 1.75});
  c.back().speed = 16.0;
  c.push_back({"GraphsAtTheirOwnSpeeds", 1.75});
  c.back().speedStep = 0.5;
  // The shown graph is read where the phase stands, the lanes at phase 0.
  c.push_back({"GateClosedGraphsAtTheirOwnSpeeds", 1.75});
  c.back().speedStep = 0.5;
  c.back().gateOpen = false;
  // 4 * |position| * 128 / 256 crosses 2^31 inside the run, then lies beyond it.
  c.push_back({"CrossesTheShortFloorsRange", 1073741823.9999});
  c.back().beatStep = 2e-5;
  c.push_back({"FarPosition", 3e9});
  c.push_back({"Swing", 3.25});
  c.back().swing = 0.3f;
  c.push_back({"PulseWidthBend", 3.25});
  c.back().pwm = 0.8f;
  c.push_back({"FreeRunning", 3.25});
  c.back().freeRunning = true;
  c.push_back({"EnvelopeEndsInsideTheRun", 0.0});
  c.back().envelope = true;
  c.back().beatStep = 0.05;  // the cycle ends after 0.5 beats
  return c;
}

// Gives each instantiated test its case name as the suffix.
std::string runCaseName(const testing::TestParamInfo<RunCase>& info) { return info.param.name; }
// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class LfoRun : public testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override { audiotest::resetTransport(); }

  // Sets the fields directly, not through setParameter, so both engines start from the same state.
  // freePhase 0.93 with increment 0.013 reaches 1.008 after six increments, so free-running cases
  // wrap inside the run. The lanes take odd graphs 1, 3, 5 and so on while the shown graph is 4,
  // so the shown graph is never a lane graph.
  static void configure(LfoDSP* d, const RunCase& c) {
    d->lfo.rate = c.rate;
    d->lfo.swing = c.swing;
    d->lfo.pwm = c.pwm;
    d->lfo.phaseOffset = c.offset;
    d->lfo.gateOpen = c.gateOpen ? 1 : 0;
    d->lfo.freeRunning = c.freeRunning ? 1 : 0;
    d->clock.anchor = 1;
    d->clock.freePhase = 0.93;
    d->clock.freeIncrement = 0.013;
    for (int g = 0; g < kNumEnvs; g++) d->clock.speedMult[g] = c.speed + c.speedStep * g;
    for (int l = 0; l < kNumLanes; l++) d->lanes.graph[l] = (int8_t)(2 * l + 1);
    d->graphs.shown = 4;
    d->midiIn.noteRetrig = c.envelope ? 1 : 0;
    d->midiIn.envMode = c.envelope ? 1 : 0;
    d->midiIn.envFinished = 0;
    d->clock.envEnd = 0.5;
  }

  // tables is filled in place with each graph's table before lfoStepSettings reads it; the
  // caller's array outlives the calls that use the settings.
  static LfoStepSettings settingsOf(LfoDSP* d, const float** tables) {
    for (int g = 0; g < kNumEnvs; g++) tables[g] = d->graphs.table(g);
    return d->lfoStepSettings(tables);
  }
};

// Copies the value's bytes into a zeroed 64-bit word, so the checks compare bit patterns: -0 and
// +0 differ, and T must be at most 8 bytes.
template <class T>
uint64_t bits(T v) {
  uint64_t b = 0;
  std::memcpy(&b, &v, sizeof v);
  return b;
}

// Runs the same steps two ways on two engines built alike: one call to stepLfoRun, and n calls to
// stepLfo with the beat position set before each. It then compares what each step produced and
// every piece of state left behind.
TEST_P(LfoRun, GivesWhatSingleStepsGiveBitForBit) {
  const RunCase& c = GetParam();
  Engine runEngine, stepEngine;
  LfoDSP* run = runEngine.dsp;
  LfoDSP* step = stepEngine.dsp;
  configure(run, c);
  configure(step, c);
  const float* runTables[kNumEnvs];
  const float* stepTables[kNumEnvs];
  const LfoStepSettings runSettings = settingsOf(run, runTables);
  const LfoStepSettings stepSettings = settingsOf(step, stepTables);

  const int n = c.steps;
  std::vector<float> pan(n), vol(n);
  std::vector<int32_t> shown(n);
  run->stepLfoRun(runSettings, n, c.beatPos, c.beatStep, pan.data(), vol.data(), shown.data());

  double pos = c.beatPos;
  for (int i = 0; i < n; i++) {
    // The position is summed one beatStep at a time, the same sum the final lfoBeatPos check
    // expects the run to reach.
    step->clock.lfoBeatPos = pos;
    step->stepLfo(stepSettings);
    // Lanes are read through laneGraph, so pan and vol compare the graphs those lanes point at.
    EXPECT_EQ(bits(pan[i]), bits((float)step->lfo.graphValue[stepSettings.laneGraph[kLanePan]])) << "step " << i;
    EXPECT_EQ(bits(vol[i]), bits((float)step->lfo.graphValue[stepSettings.laneGraph[kLaneVol]])) << "step " << i;
    EXPECT_EQ(shown[i], (int32_t)step->clock.shownTableIndex) << "step " << i;
    pos += c.beatStep;
  }

  // Every graph must end the same, not just the lane graphs.
  for (int g = 0; g < kNumEnvs; g++)
    EXPECT_EQ(bits((float)run->lfo.graphValue[g]), bits((float)step->lfo.graphValue[g])) << "graph " << g;
  EXPECT_EQ(bits((float)run->lfo.rawPhase), bits((float)step->lfo.rawPhase));
  EXPECT_EQ(bits((double)run->clock.phase), bits((double)step->clock.phase));
  EXPECT_EQ(bits((double)run->clock.freePhase), bits((double)step->clock.freePhase));
  EXPECT_EQ(bits((float)run->clock.displayPos), bits((float)step->clock.displayPos));
  EXPECT_EQ((int32_t)run->clock.shownTableIndex, (int32_t)step->clock.shownTableIndex);
  EXPECT_EQ(bits(run->clock.lfoBeatPos), bits(pos));
  EXPECT_EQ((int)run->midiIn.envFinished, (int)step->midiIn.envFinished);
}

// One test for each RunCase, named by runCaseName.
INSTANTIATE_TEST_SUITE_P(Settings, LfoRun, testing::ValuesIn(runCases()), runCaseName);

}  // namespace
