// A crossover-frequency change while signal runs through the bands, filter off: the output
// never rises above what the two band pairs can give for the input. The bound is the sum of
// |h| of the low band (with the centre pan gain) plus the negated high band, from a design in
// double precision made here; the output is also held to the larger of the peaks the two
// frequencies give when held, and ends as the new frequency's output. Standard rates and far
// above them, steps across the whole range both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio_test_support.h"

namespace {

using audiotest::Engine;

constexpr double kCentrePanGain = 1.0003273;

// The crossover's band pair at the value v: bilinear second-order low- and high-pass with Q 0.5
// at the prewarped frequency, pi taken as 22/7 as the engine takes it.
struct BandPair {
  double lp[3], hp[3], a1, a2;
};

BandPair design(double v, double rate) {
  const double f = std::clamp(std::exp(std::log(20.0) + 6.9077549 * v), 20.0, 20000.0);
  const double pi = 22.0 / 7.0;
  const double w = 2.0 * pi;
  const double K = w / std::tan(pi * f / rate);
  const double n = 1.0 / (K * K + w * w + 2.0 * w * K);
  return {{w * w * n, 2.0 * w * w * n, w * w * n},
          {K * K * n, -2.0 * K * K * n, K * K * n},
          (2.0 * w * w - 2.0 * K * K) * n,
          (w * w - 2.0 * w * K + K * K) * n};
}

// The largest output of gain x low band - high band for an input within +-1.
double largestGain(const BandPair& p) {
  double l1 = 0.0, l2 = 0.0, h1 = 0.0, h2 = 0.0, sum = 0.0;
  for (int i = 0; i < (1 << 20); i++) {
    const double x = i == 0 ? 1.0 : 0.0;
    const double yl = p.lp[0] * x + l1;
    l1 = p.lp[1] * x + l2 - p.a1 * yl;
    l2 = p.lp[2] * x - p.a2 * yl;
    const double yh = p.hp[0] * x + h1;
    h1 = p.hp[1] * x + h2 - p.a1 * yh;
    h2 = p.hp[2] * x - p.a2 * yh;
    sum += std::fabs(kCentrePanGain * yl - yh);
  }
  return sum;
}

double peak(const std::vector<float>& v, size_t from = 0) {
  double m = 0.0;
  for (size_t i = from; i < v.size(); i++) m = std::max(m, (double)std::fabs(v[i]));
  return m;
}

struct Step {
  float rate;
  float from, to;
};

std::string stepName(const testing::TestParamInfo<Step>& info) {
  auto part = [](float v) { return std::to_string((int)std::lround(v * 100.0f)); };
  return std::to_string((int)info.param.rate) + "Hz_" + part(info.param.from) + "_to_" + part(info.param.to);
}

class CrossoverStep : public testing::TestWithParam<Step> {
 protected:
  // Noise through the crossover at `from`, switched to `to` at sample `at` (a block start).
  std::vector<float> run(const std::vector<float>& in, float from, float to, int at) {
    audiotest::resetTransport();
    Engine e;
    AEffect* a = e.aeffect();
    a->dispatcher(a, effMainsChanged, 0, 0, nullptr, 0.0f);
    a->dispatcher(a, effSetSampleRate, 0, 0, nullptr, GetParam().rate);
    a->dispatcher(a, effMainsChanged, 0, 1, nullptr, 0.0f);
    a->setParameter(a, kParamXovOn, 1.0f);
    a->setParameter(a, kParamXovFreq, from);
    constexpr int kBlock = 512;
    std::vector<float> l(in), r(in), outL(in.size()), outR(in.size());
    for (int pos = 0; pos < (int)in.size(); pos += kBlock) {
      if (pos == at) a->setParameter(a, kParamXovFreq, to);
      const int n = std::min(kBlock, (int)in.size() - pos);
      e.process(l.data() + pos, r.data() + pos, outL.data() + pos, outR.data() + pos, n);
    }
    return outL;
  }
};

TEST_P(CrossoverStep, OutputStaysWithinWhatTheBandsCanSumTo) {
  const Step s = GetParam();
  const double rate = s.rate < 44000.0f ? 44100.0 : s.rate;
  const int at = ((int)(0.25 * rate) / 512) * 512;
  const std::vector<float> in = audiotest::noise((int)(0.75 * rate), 99, 0.5f);

  const std::vector<float> stepped = run(in, s.from, s.to, at);
  const std::vector<float> heldFrom = run(in, s.from, s.from, -1);
  const std::vector<float> heldTo = run(in, s.to, s.to, -1);

  const double bound = std::max(largestGain(design(s.from, rate)), largestGain(design(s.to, rate))) * peak(in);
  EXPECT_LE(peak(stepped), bound * (1.0 + 1e-4)) << "bound " << bound;
  EXPECT_LE(peak(stepped), std::max(peak(heldFrom), peak(heldTo)) * 1.02);

  // Up to the change the output is the old frequency's; the last 0.1 s is the new one's, apart
  // from the single-precision rounding of two histories (about 1e-3 for 20 Hz at 192 kHz).
  for (int i = 0; i < at; i++) ASSERT_EQ(stepped[i], heldFrom[i]) << i;
  double worst = 0.0;
  for (size_t i = in.size() - (size_t)(0.1 * rate); i < in.size(); i++)
    worst = std::max(worst, (double)std::fabs(stepped[i] - heldTo[i]));
  EXPECT_LT(worst, 0.01 * peak(in));
}

std::vector<Step> steps() {
  std::vector<Step> all;
  for (float rate : {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f, 346792.0f, 2000000.0f})
    for (auto [from, to] : {std::pair{1.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 0.52f}, {0.2f, 0.9f}, {0.95f, 0.1f}})
      all.push_back({rate, from, to});
  return all;
}

INSTANTIATE_TEST_SUITE_P(RatesAndSteps, CrossoverStep, testing::ValuesIn(steps()), stepName);

// The host's thread only stores the frequency: the sections change at the next block.
TEST(CrossoverStepTiming, TheAudioThreadTakesTheFrequencyAtTheBlockStart) {
  audiotest::resetTransport();
  Engine e;
  LfoDSP* d = e.dsp;
  d->setParameter(kParamXovOn, 1.0f);
  std::vector<float> in = audiotest::noise(512), l(512), r(512);
  std::vector<float> a(in), b(in);
  e.process(a.data(), b.data(), l.data(), r.data(), 512);
  const XovSection before = d->audio.xov.left;
  d->setParameter(kParamXovFreq, 0.1f);
  EXPECT_EQ(d->audio.xov.left.lpB0, before.lpB0);
  EXPECT_EQ(d->audio.xov.left.lpS1, before.lpS1);
  EXPECT_FLOAT_EQ(d->getParameter(kParamXovFreq), 0.1f);
  a = in;
  b = in;
  e.process(a.data(), b.data(), l.data(), r.data(), 512);
  EXPECT_TRUE(d->audio.xov.changing());
}

}  // namespace
