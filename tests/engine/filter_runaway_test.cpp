// No filter type runs away: whatever the settings, automation, block size and rate, the
// plug-in's output stays finite and within the filter's sane range (times the pan law's
// largest gain), through the engine as a host drives it. A formant runaway is held to the
// formant bound from its first run, a switch into it included, and a bounded moving formant
// chain is never cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "audio_test_support.h"
#include "fast_voice_lane.h"
#include "filter/RunawayGuard.h"

namespace {

using audiotest::Engine;
using audiotest::FastVoiceLane;
using audiotest::runFastVoiceLane;
using audiotest::startAt;

// The pan law's largest gain (hard left or right); the filter run's output is bounded before it.
constexpr float kPanGainMax = 1.413f;
constexpr float kOutputBound = vortrel::kRunawayBound * kPanGainMax;
// The pan law's gain at the centre, where it stays without a pan lane.
constexpr float kPanGainCentre = 1.0003273f;
// The formant sections' gain at F.Drive 0 (drive 1, plus 0.02).
constexpr float kDefaultSectionGain = 1.02f;

struct Peak {
  float peak = 0.0f;
  long firstNonFinite = -1;
  void take(const float* x, int n, long at) {
    for (int i = 0; i < n; i++) {
      if (!std::isfinite(x[i])) {
        if (firstNonFinite < 0) firstNonFinite = at + i;
      } else {
        peak = std::max(peak, std::fabs(x[i]));
      }
    }
  }
};

// "Formant-III" with its voice swept by a fast free-running LFO at resonance 0.95, on noise of
// +-0.5: its sections' coefficients move every sub-block and the sum grows to infinity within
// half a second unless the run is caught. It is caught while still within the bound that a
// formant type's input sets, not only within the fixed one.
TEST(FilterRunaway, FormantThreeUnderAFastVoiceLaneStaysBounded) {
  for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
    Engine e;
    startAt(e, rate);
    AEffect* a = e.aeffect();
    const std::pair<int, float> settings[] = {
        {kParamRate, 0.694582f},        {kParamBpmSync, 0.185076f}, {kParamResonance, 0.952373f},
        {kParamLaneGraphVar, 0.28583f}, {warpParam(3), 0.828489f},  {kParamFilterVar, 0.0f},
        {kParamFilterType, 0.98913f},   {kParamFilterOn, 1.0f},     {kParamDepthVar, 0.0f}};
    for (auto [index, value] : settings) a->setParameter(a, index, value);
    const std::vector<float> in = audiotest::noise((int)rate, 77);
    std::vector<float> l, r;
    e.run(in, l, r, 512);
    Peak p;
    p.take(l.data(), (int)l.size(), 0);
    p.take(r.data(), (int)r.size(), 0);
    EXPECT_EQ(p.firstNonFinite, -1) << rate;
    EXPECT_LE(p.peak, kOutputBound) << rate;
    float inputPeak = 0.0f;
    for (float x : in) inputPeak = std::max(inputPeak, std::fabs(x));
    EXPECT_LE(p.peak, vortrel::kFormantRunawayGain * kDefaultSectionGain * inputPeak * kPanGainMax) << rate;
    // The filter still sounds before it runs away.
    float early = 0.0f;
    for (int i = 0; i < 2048; i++) early = std::max(early, std::fabs(l[i]));
    EXPECT_GT(early, 0.01f) << rate;
  }
}

// Silent stretches of at least 64 frames on both channels: the runs the guard cut.
long silentStretches(const std::vector<float>& l, const std::vector<float>& r) {
  long stretches = 0, zeros = 0;
  for (size_t i = 0; i < l.size(); i++) {
    zeros = l[i] == 0.0f && r[i] == 0.0f ? zeros + 1 : 0;
    stretches += zeros == 64;
  }
  return stretches;
}

// "Formant-III" with its voice under a 440 Hz lane at resonance 0.95, on noise of +-0.5: it
// runs away within a run. Switched in from "Low 24" every 12000 frames (every 0.25 s at 48
// kHz), or set before the first block, it is held to the formant bound from its first run: it
// once blasted out 25000 (+88 dBFS) from the run of the switch and the one after.
std::vector<float> runFastVoiceLane(const FastVoiceLane& c, bool switching, std::vector<float>& l,
                                    std::vector<float>& r) {
  auto switchType = [](AEffect* a, int pos) {
    a->setParameter(a, kParamFilterType, (pos / 12000) % 2 == 0 ? 0.108696f : 0.98913f);
  };
  return runFastVoiceLane(c, switching ? switchType : std::function<void(AEffect*, int)>(), l, r);
}

TEST(FilterRunaway, ASwitchIntoAFormantRunawayIsHeldFromItsFirstRun) {
  for (const FastVoiceLane& c :
       {FastVoiceLane{48000.0f, 512}, FastVoiceLane{48000.0f, 1024}, FastVoiceLane{44100.0f, 4096}}) {
    std::vector<float> l, r;
    const std::vector<float> in = runFastVoiceLane(c, true, l, r);
    Peak p;
    p.take(l.data(), (int)l.size(), 0);
    p.take(r.data(), (int)r.size(), 0);
    float inputPeak = 0.0f;
    for (float x : in) inputPeak = std::max(inputPeak, std::fabs(x));
    EXPECT_EQ(p.firstNonFinite, -1) << c.rate << " " << c.block;
    EXPECT_LE(p.peak, vortrel::kFormantRunawayGain * kDefaultSectionGain * inputPeak * kPanGainCentre)
        << c.rate << " " << c.block;
    EXPECT_GT(silentStretches(l, r), 0) << c.rate << " " << c.block;  // it does run away
  }
}

TEST(FilterRunaway, AFormantRunawayIsHeldFromTheFirstBlock) {
  for (const FastVoiceLane& c : {FastVoiceLane{48000.0f, 512}, FastVoiceLane{44100.0f, 4096}}) {
    std::vector<float> l, r;
    const std::vector<float> in = runFastVoiceLane(c, false, l, r);
    const int first = (int)(0.05f * c.rate);
    Peak p;
    p.take(l.data(), first, 0);
    p.take(r.data(), first, 0);
    float inputPeak = 0.0f;
    for (int i = 0; i < first; i++) inputPeak = std::max(inputPeak, std::fabs(in[i]));
    EXPECT_EQ(p.firstNonFinite, -1) << c.rate << " " << c.block;
    EXPECT_LE(p.peak, vortrel::kFormantRunawayGain * kDefaultSectionGain * inputPeak * kPanGainCentre)
        << c.rate << " " << c.block;
  }
}

// The formant sections' gain at F.Drive d (0..1): (1 + d)^4 + 0.02.
float sectionGain(float drive) { return std::pow(1.0f + drive, 4.0f) + 0.02f; }

// One loud but finite input sample (3e38, 100 or 50) in that runaway, and in the slower one under
// a 139 Hz lane, at F.Drive 0 and 100: whatever bound it raises falls back within a quarter of a
// second, after which the runaway is held to the bound the noise sets. It once held the bound up
// for two seconds, and the runaway reached 45000 (+93 dBFS).
TEST(FilterRunaway, OneLoudInputSampleRaisesTheBoundOnlyBriefly) {
  for (float lane : {1.0f, 0.75f})
    for (float drive : {0.0f, 1.0f})
      for (float loud : {3e38f, 100.0f, 50.0f}) {
        const FastVoiceLane c{48000.0f, 512, drive, lane};
        std::vector<float> in = audiotest::noise((int)(2.0f * c.rate), 91);
        float inputPeak = 0.0f;
        for (float x : in) inputPeak = std::max(inputPeak, std::fabs(x));
        const int at = (int)(0.5f * c.rate) + 77;
        in[at] = loud;
        std::vector<float> l, r;
        runFastVoiceLane(c, nullptr, l, r, in);
        const int from = at + (int)(0.25f * c.rate);
        Peak p;
        p.take(l.data() + from, (int)l.size() - from, from);
        p.take(r.data() + from, (int)r.size() - from, from);
        EXPECT_EQ(p.firstNonFinite, -1) << drive << " " << loud;
        EXPECT_LE(p.peak, vortrel::kFormantRunawayGain * sectionGain(drive) * inputPeak * kPanGainCentre)
            << "lane " << lane << ", F.Drive " << drive * 100.0f << ", one sample of " << loud;
      }
}

// A loud second (noise of +-16) through the slower chain with its lane at no depth, which stays
// bounded; then the filter off for two seconds while the input falls to +-0.5 and the lane
// gets its depth, which runs the chain away; then on again. The level held from the loud
// second falls while the filter is off, so the runaway is held to the bound the quiet input
// and what is left of that level set (it once started from the loud second's level, 32 times
// higher).
TEST(FilterRunaway, TheHeldLevelFallsWhileTheFilterIsOff) {
  const FastVoiceLane c{48000.0f, 512, 0.0f, 0.75f};
  const int second = (int)c.rate;
  std::vector<float> in = audiotest::noise(4 * second, 91);
  for (int i = 0; i < second; i++) in[i] *= 32.0f;
  auto offAndOn = [&](AEffect* a, int pos) {
    a->setParameter(a, kParamDepthVar, pos < second ? 0.5f : 0.0f);
    a->setParameter(a, kParamFilterOn, pos >= second && pos < 3 * second ? 0.0f : 1.0f);
  };
  std::vector<float> l, r;
  runFastVoiceLane(c, offAndOn, l, r, in);
  float loudPeak = 0.0f, quietPeak = 0.0f;
  for (int i = 0; i < (int)in.size(); i++) {
    float& peak = i < second ? loudPeak : quietPeak;
    peak = std::max(peak, std::fabs(in[i]));
  }
  // The level held falls with a time constant of half a second: by e^-4 over the two seconds.
  const float held = std::max(quietPeak, loudPeak * std::exp(-4.0f));
  Peak loudRun, after;
  loudRun.take(l.data(), second, 0);
  after.take(l.data() + 3 * second, second, 3 * second);
  after.take(r.data() + 3 * second, second, 3 * second);
  EXPECT_EQ(silentStretches({l.begin(), l.begin() + second}, {r.begin(), r.begin() + second}), 0);
  EXPECT_GT(loudRun.peak, 4.0f);  // the loud second sounds
  EXPECT_EQ(after.firstNonFinite, -1);
  EXPECT_LE(after.peak, vortrel::kFormantRunawayGain * kDefaultSectionGain * held * kPanGainCentre);
  EXPECT_GT(silentStretches({l.begin() + 3 * second, l.end()}, {r.begin() + 3 * second, r.end()}), 0);
}

// "Formant-III" at F.Drive 100, its voice stepped between 0 and 0.8 by a square graph on the
// variable-parameter lane, on a steady 2500 Hz sine of 0.5: each step rings to about 120 times
// the input and dies away, a bounded chain the guard must never cut (it once cut 25 runs in
// 10 s). Resonance 50 and 0.
TEST(FilterRunaway, ABoundedFormantChainUnderASquareVoiceLaneIsNeverCut) {
  for (float resonance : {0.5f, 0.0f}) {
    Engine e;
    startAt(e, 48000.0f);
    LfoDSP* d = e.dsp;
    d->graphs.count[2] = 4;
    const double pos[5] = {0, 32768, 32768, 65535, 65536};
    const double level[5] = {0.0, 0.0, 1.0, 1.0, 0.0};  // stored inverted: 1 on the first half
    for (int i = 0; i < 5; i++) {
      d->graphs.pos[2][i] = pos[i];
      d->graphs.level[2][i] = level[i];
      d->graphs.curve[2][i] = 0.5;
    }
    d->graphs.render(2);
    AEffect* a = e.aeffect();
    const std::pair<int, float> settings[] = {{kParamFilterType, 0.98913f}, {kParamDrive, 1.0f},
                                              {kParamResonance, resonance}, {kParamCutoff, 0.5f},
                                              {kParamFilterVar, 0.3f},      {kParamLaneGraphVar, 2.0f / 11.0f},
                                              {kParamDepthVar, 1.0f},       {kParamFilterOn, 1.0f}};
    for (auto [index, value] : settings) a->setParameter(a, index, value);
    std::vector<float> in(3 * 48000), l, r;
    for (size_t i = 0; i < in.size(); i++) in[i] = 0.5f * (float)std::sin(2.0 * M_PI * 2500.0 * (double)i / 48000.0);
    e.run(in, l, r, 512);
    Peak p;
    p.take(l.data(), (int)l.size(), 0);
    p.take(r.data(), (int)r.size(), 0);
    EXPECT_EQ(silentStretches(l, r), 0) << resonance;
    EXPECT_GT(p.peak, 40.0f) << resonance;  // the steps' transients, far over the steady output
    EXPECT_LT(p.peak, vortrel::kFormantRunawayGain * 16.02f * 0.5f) << resonance;
  }
}

// Half a second of one type under seeded random automation: it starts from random settings
// with a fast free-running LFO, every lane at full depth one way or the other and a high
// resonance (where moving coefficients do the most), then sets a random parameter to a random
// value about 30 times a second, in blocks of random size from 1 to 4096 frames, on full-scale
// noise.
Peak runAutomated(float rate, int type, unsigned seed) {
  Engine e;
  startAt(e, rate);
  AEffect* a = e.aeffect();
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u01(0.0f, 1.0f);
  auto set = [&](int index, float value) {
    if (index != kParamFilterType && index != kParamFilterOn) a->setParameter(a, index, value);
  };
  for (int index = 0; index < kNumHostParams; index++) set(index, u01(rng));
  set(kParamRate, 0.55f + 0.3f * u01(rng));
  set(kParamBpmSync, 0.2f);
  set(kParamResonance, 0.85f + 0.15f * u01(rng));
  set(kParamLfoDepth, 1.0f);
  set(kParamNoteRetrig, 0.0f);
  set(kParamNoteGate, 0.0f);
  for (int depth = kParamDepthCut; depth <= kParamDepthVar; depth++) set(depth, u01(rng) < 0.5f ? 0.0f : 1.0f);
  a->setParameter(a, kParamFilterType, (float)type / 92.0f);
  a->setParameter(a, kParamFilterOn, 1.0f);

  const long total = (long)(rate * 0.5f);
  const float changesPerFrame = 30.0f / rate;
  std::vector<float> inL(4096), inR(4096), outL(4096), outR(4096);
  Peak p;
  for (long pos = 0; pos < total;) {
    int block = std::clamp((int)std::exp(u01(rng) * std::log(4097.0f)), 1, 4096);
    block = (int)std::min<long>(block, total - pos);
    for (float due = changesPerFrame * (float)block; u01(rng) < due; due -= 1.0f)
      set((int)(u01(rng) * (float)kNumHostParams) % kNumHostParams, u01(rng));
    for (int i = 0; i < block; i++) {
      inL[i] = 2.0f * u01(rng) - 1.0f;
      inR[i] = 2.0f * u01(rng) - 1.0f;
    }
    e.process(inL.data(), inR.data(), outL.data(), outR.data(), block);
    p.take(outL.data(), block, pos);
    p.take(outR.data(), block, pos);
    pos += block;
  }
  return p;
}

// Every type at 44.1 and 96 kHz, two seeds each.
TEST(FilterRunaway, NoTypeLeavesTheBoundUnderRandomAutomation) {
  for (float rate : {44100.0f, 96000.0f})
    for (int type = 0; type < 93; type++)
      for (unsigned k = 0; k < 2; k++) {
        const unsigned seed = 1000u * (unsigned)type + (unsigned)rate + 7u * k;
        const Peak p = runAutomated(rate, type, seed);
        EXPECT_EQ(p.firstNonFinite, -1) << "type " << type << " at " << rate << ", seed " << seed;
        EXPECT_LE(p.peak, kOutputBound) << "type " << type << " at " << rate << ", seed " << seed;
      }
}

}  // namespace
