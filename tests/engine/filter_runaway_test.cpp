// No filter type runs away: whatever the settings, automation, block size and rate, the
// plug-in's output stays finite and within the filter's sane range (times the pan law's
// largest gain), through the engine as a host drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "audio_test_support.h"
#include "filter/RunawayGuard.h"

namespace {

using audiotest::Engine;

// The pan law's largest gain (hard left or right); the filter run's output is bounded before it.
constexpr float kPanGainMax = 1.413f;
constexpr float kOutputBound = vortrel::kRunawayBound * kPanGainMax;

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

void startAt(Engine& e, float rate) {
  audiotest::resetTransport();
  audiotest::transport().sampleRate = rate;
  AEffect* a = e.aeffect();
  a->dispatcher(a, effSetSampleRate, 0, 0, nullptr, rate);
  a->dispatcher(a, effSetBlockSize, 0, 4096, nullptr, 0.0f);
  a->dispatcher(a, effMainsChanged, 0, 1, nullptr, 0.0f);
}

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
    EXPECT_LE(p.peak, vortrel::kFormantRunawayGain * inputPeak * kPanGainMax) << rate;
    // The filter still sounds before it runs away.
    float early = 0.0f;
    for (int i = 0; i < 2048; i++) early = std::max(early, std::fabs(l[i]));
    EXPECT_GT(early, 0.01f) << rate;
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
