// LFO phase and rate: the rate multiplier, synced and free-running cycles, swing, phase
// offset, pulse-width bend, speed multipliers, the gate, Env mode and the block start.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "audio_test_support.h"

namespace {

using audiotest::Engine;
using audiotest::transport;

class LfoPhase : public ::testing::Test {
 protected:
  void SetUp() override { audiotest::resetTransport(); }

  // The block start followed by n samples of the LFO, as the audio block runs them.
  void runSamples(int n, std::vector<double>* phases = nullptr) {
    LfoDSP* d = e.dsp;
    d->processBlockStart();
    for (int i = 0; i < n; i++) {
      d->ProcessPadLFO();
      if (phases) phases->push_back(d->clock.phase);
      d->clock.lfoBeatPos += d->clock.beatsPerSample;
    }
  }

  // Samples between the first two wraps of the phase.
  static int cycleLength(const std::vector<double>& ph) {
    int first = -1;
    for (size_t i = 1; i < ph.size(); i++)
      if (ph[i] < ph[i - 1] - 0.5) {
        if (first < 0)
          first = (int)i;
        else
          return (int)i - first;
      }
    return -1;
  }

  Engine e;
};

TEST_F(LfoPhase, RateMultiplierRows) {
  struct Case {
    float rate;
    bool triplet, dotted;
    float m;
  };
  // clang-format off
  const Case cases[] = {
      {0.0f, false, false, 1.0f},       // 16 bars per cycle
      {0.5f, true, true, 128.0f},       // plain row of octave 7
      {1.0f, true, true, 16384.0f},     // octave 14
      {0.488f, true, true, 96.0f},      // triplet row of octave 6
      {0.488f, false, true, 64.0f * 1.33333f},
      {0.488f, false, false, 64.0f},
      {0.465f, true, true, 64.0f * 1.33333f},  // dotted row of octave 6
  };
  // clang-format on
  for (const Case& c : cases) {
    e.dsp->lfo.rate = c.rate;
    e.dsp->lfo.triplet = c.triplet;
    e.dsp->lfo.dotted = c.dotted;
    EXPECT_FLOAT_EQ(e.dsp->getRateMultiplier(), c.m) << c.rate << " " << c.triplet << c.dotted;
  }
}

// A host may send any Rate: the octave and row conversions stay in range (the Rate counts as
// at most 2, and as 0 below -1 or when it is not a number), so no conversion is undefined.
TEST_F(LfoPhase, RateMultiplierOfRatesOutsideZeroToOne) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float rate, m;
  };
  // clang-format off
  const Case cases[] = {
      {1e30f, 268435456.0f},  // counts as 2: octave 28
      {inf, 268435456.0f},
      {2.0f, 268435456.0f},
      {1.5f, 2097152.0f},     // octave 21, plain row
      {-1e30f, 1.0f},
      {-inf, 1.0f},
      {nan, 1.0f},
      {-0.5f, 1.0f},
  };
  // clang-format on
  for (const Case& c : cases) {
    e.dsp->lfo.rate = c.rate;
    e.dsp->lfo.triplet = true;
    e.dsp->lfo.dotted = true;
    EXPECT_FLOAT_EQ(e.dsp->getRateMultiplier(), c.m) << c.rate;
  }

  // Through the host parameter, synced and free-running: the LFO still reads inside the table.
  for (float free : {1.0f, 0.0f}) {
    e.dsp->setParameter(9, free);
    e.dsp->setParameter(0, 1e30f);
    runSamples(64);
    EXPECT_GE(e.dsp->clock.shownTableIndex, 0);
    EXPECT_LT(e.dsp->clock.shownTableIndex, kEnvTableSize);
  }
}

TEST_F(LfoPhase, SyncedCycleAt120BpmIs11025Samples) {
  e.dsp->setParameter(0, 0.5f);
  std::vector<double> ph;
  runSamples(40000, &ph);
  EXPECT_EQ(cycleLength(ph), 11025);
  // The phase is the beat position times M/64 cycles per quarter note.
  EXPECT_NEAR(ph[5000], std::fmod(5000.0 / 22050.0 * 2.0, 1.0), 1e-9);
}

TEST_F(LfoPhase, FreeRunningAtRateHalfIs27Point5Hz) {
  e.dsp->setParameter(0, 0.5f);
  e.dsp->setParameter(9, 0.999f);  // only exactly 1.0 selects synced
  EXPECT_EQ(e.dsp->lfo.freeRunning, 1);
  EXPECT_NEAR(e.dsp->clock.freeIncrement * 44100.0, 27.5, 1e-9);
  std::vector<double> ph;
  runSamples(10000, &ph);
  const int len = cycleLength(ph);
  EXPECT_NEAR(len, 44100.0 / 27.5, 1.0);
}

TEST_F(LfoPhase, SwingPhaseOffsetAndPulseWidth) {
  LfoDSP* d = e.dsp;
  d->setParameter(0, 0.5f);  // 11025 samples per cycle
  // Swing 0.25: the first cycle of a pair takes a quarter of the pair's time.
  d->setParameter(1, 0.25f);
  std::vector<double> ph;
  runSamples(2 * 22050 + 10, &ph);
  std::vector<int> wraps;
  for (size_t i = 1; i < ph.size(); i++)
    if (ph[i] < ph[i - 1] - 0.5) wraps.push_back((int)i);
  ASSERT_GE(wraps.size(), 3u);
  EXPECT_NEAR(wraps[1] - wraps[0], 0.75 * 22050, 2);
  EXPECT_NEAR(wraps[2] - wraps[1], 0.25 * 22050, 2);
  d->setParameter(1, 0.5f);

  // Phase 0.25 with the transport stopped reads 0.25.
  transport().playing = false;
  d->setParameter(2, 0.25f);
  runSamples(10);
  EXPECT_NEAR(d->clock.phase, 0.25, 1e-12);

  // PWM 1.0 bends phase 0.5 to 0.996 * 0.5^16 + 0.004 * 0.5.
  d->setParameter(2, 0.5f);
  d->setParameter(3, 1.0f);
  runSamples(1);
  EXPECT_NEAR(d->clock.phase, 0.996 * std::pow(0.5, 16) + 0.004 * 0.5, 1e-6);
}

TEST_F(LfoPhase, SpeedMultiplierAndGate) {
  LfoDSP* d = e.dsp;
  // Distinct values per table index so the read index shows.
  std::vector<float> ramp(kEnvTableSize);
  for (int i = 0; i < kEnvTableSize; i++) ramp[i] = (float)i;
  for (int g = 0; g < kNumEnvs; g++) d->graphs.writeTable(g, ramp.data());
  d->clock.speedMult[2] = 16.0;
  d->lanes.graph[kLaneVol] = 2;
  d->setParameter(0, 0.5f);
  transport().ppqPos = 0.1;  // phase 0.2 at 128 / 64 cycles per quarter note
  runSamples(1);
  const double phase = d->clock.phase;
  EXPECT_EQ(d->lfo.graphValue[2], (float)((int)(16.0 * 65535.0 * phase) % 65536));
  EXPECT_EQ(d->lfo.graphValue[0], (float)(int)(65535.0 * phase));

  // Gate closed: the lanes read sample 0; the shown graph (not a lane here) follows the phase.
  d->graphs.shown = 5;
  d->setParameter(18, 1.0f);
  EXPECT_EQ(d->lfo.gateOpen, 0);
  runSamples(1);
  EXPECT_EQ(d->lfo.graphValue[2], 0.0f);
  EXPECT_EQ(d->lfo.graphValue[0], 0.0f);
  EXPECT_GT(d->lfo.graphValue[5], 0.0f);
  EXPECT_EQ(d->clock.shownTableIndex, 0);
  EXPECT_EQ(d->clock.displayPos, 0.0f);
}

TEST_F(LfoPhase, BlockStartFromTheHostPosition) {
  LfoDSP* d = e.dsp;
  transport().ppqPos = -10.0;
  d->processBlockStart();
  EXPECT_DOUBLE_EQ(d->clock.blockBeatPos, 54.0);
  EXPECT_DOUBLE_EQ(d->clock.beatsPerSample, 2.0 / 44100.0);

  // A very negative position is brought into range at once.
  transport().ppqPos = -1e15;
  const auto t0 = std::chrono::steady_clock::now();
  d->processBlockStart();
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(ms, 1000.0);  // stepping there in whole table lengths would take hours
  EXPECT_GE(d->clock.blockBeatPos, 0.0);
  EXPECT_LT(d->clock.blockBeatPos, 64.0);

  // Positions and tempi that are not numbers give a phase inside the table.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    transport().ppqPos = bad;
    transport().tempo = bad;
    runSamples(3);
    EXPECT_GE(d->clock.shownTableIndex, 0);
    EXPECT_LT(d->clock.shownTableIndex, kEnvTableSize);
  }
}

TEST_F(LfoPhase, TimingPutsTheLfoAheadOfTheHost) {
  LfoDSP* d = e.dsp;
  d->setParameter(0, 0.5f);   // two cycles per quarter note
  d->setParameter(41, 1.0f);  // +4096 samples
  std::vector<double> ph;
  runSamples(1, &ph);
  EXPECT_NEAR(d->clock.blockBeatPos, 4096.0 / 22050.0, 1e-12);
  EXPECT_NEAR(ph[0], std::fmod(2.0 * 4096.0 / 22050.0, 1.0), 1e-9);
  // A retrigger adds the same offset, so the LFO restarts at phase 0.
  d->setParameter(17, 0.5f);
  d->ProcessWaitingNote(60, 0, 100, 0, false);
  runSamples(1, &ph);
  EXPECT_NEAR(ph[1], 0.0, 1e-9);
}

TEST_F(LfoPhase, TransportStopAndMissingTimeInfoCloseTheLanes) {
  LfoDSP* d = e.dsp;
  d->setParameter(6, 0.8f);  // >vol
  d->processBlockStart();
  EXPECT_EQ(d->lanes.on[kLaneVol], 1);
  EXPECT_EQ(d->lanes.on[kLaneCut], 0);  // depth exactly 0.5

  transport().playing = false;
  d->processBlockStart();
  EXPECT_EQ(d->lanes.on[kLaneVol], 0);
  EXPECT_EQ(d->clock.beatsPerSample, 0.0);
  EXPECT_EQ(d->clock.lastTempo, 0.0);

  // With the anchor off the lanes stay open while stopped.
  d->setParameter(74, 0.0f);
  d->processBlockStart();
  EXPECT_EQ(d->lanes.on[kLaneVol], 1);

  transport().timeInfoAvailable = false;
  d->processBlockStart();
  EXPECT_EQ(d->lanes.on[kLaneVol], 0);
  EXPECT_EQ(d->clock.blockBeatPos, 0.0);
}

TEST_F(LfoPhase, EnvModePlaysOneCycleAndHolds) {
  LfoDSP* d = e.dsp;
  d->setParameter(0, 0.5f);   // 11025 samples per cycle
  d->setParameter(17, 1.0f);  // Env mode with note retrigger
  d->processBlockStart();
  d->ProcessWaitingNote(60, 0, 100, 0, false);
  EXPECT_DOUBLE_EQ(d->clock.envEnd, 0.5);
  std::vector<double> ph;
  for (int i = 0; i < 15000; i++) {
    d->ProcessPadLFO();
    ph.push_back(d->clock.phase);
    d->clock.lfoBeatPos += d->clock.beatsPerSample;
  }
  EXPECT_EQ(d->midiIn.envFinished, 1);
  // Rises through one cycle, then holds where it stopped.
  EXPECT_GT(ph[11000], 0.99);
  EXPECT_EQ(ph[14999], ph[11100]);

  // Free running in Env mode holds just below 1.
  d->setParameter(9, 0.0f);
  d->clock.freePhase = 0.0;
  for (int i = 0; i < 2000; i++) d->ProcessPadLFO();
  EXPECT_DOUBLE_EQ(d->clock.freePhase, 0.9999999999999);
}

// Env mode switched on before any note reads the Env-mode end before a note has set it: the
// object starts it at a defined value. Built over memory filled two different ways, the object
// gives the same blocks and the same state: nothing it reads depends on what the memory held.
TEST_F(LfoPhase, EnvModeBeforeAnyNoteDoesNotDependOnWhatTheMemoryHeld) {
  auto runOver = [](unsigned char fill, std::vector<float>& out, std::vector<uint8_t>& state) {
    void* memory =
        std::aligned_alloc(alignof(std::max_align_t), (sizeof(VortrelDSPEdit) + alignof(std::max_align_t) - 1) /
                                                          alignof(std::max_align_t) * alignof(std::max_align_t));
    ASSERT_NE(memory, nullptr);
    std::memset(memory, fill, sizeof(VortrelDSPEdit));
    audiotest::resetTransport();
    transport().ppqPos = 3.25;  // the transport well past the Env-mode end of no note
    auto* fx = new (memory) VortrelDSPEdit(vhost::stubHostCallback);
    fx->setParameter(kParamNoteRetrig, 1.0f);
    fx->setParameter(kParamDepthCut, 0.9f);
    fx->setParameter(kParamFilterOn, 1.0f);
    std::vector<float> l(256), r(256);
    for (int b = 0; b < 8; b++) {
      std::vector<float> in = audiotest::noise(256, 5 + b);
      float* ins[2] = {in.data(), in.data()};
      float* outs[2] = {l.data(), r.data()};
      AEffect* a = fx->getAeffect();
      a->processReplacing(a, ins, outs, 256);
      vhost::stubHost().advance(256);
      out.insert(out.end(), l.begin(), l.end());
    }
    void* chunk = nullptr;
    const VstInt32 size = fx->getChunk(&chunk, false);
    state.assign(static_cast<uint8_t*>(chunk), static_cast<uint8_t*>(chunk) + size);
    fx->~VortrelDSPEdit();
    std::free(memory);
  };
  std::vector<float> outA, outB;
  std::vector<uint8_t> stateA, stateB;
  runOver(0x00, outA, stateA);
  runOver(0x7F, outB, stateB);
  ASSERT_EQ(outA.size(), outB.size());
  for (size_t i = 0; i < outA.size(); i++) ASSERT_EQ(outA[i], outB[i]) << i;
  EXPECT_TRUE(stateA == stateB);
}

}  // namespace
