// The crossover of the built bundles at any rate a host sets, odd and far above the standard
// ones, with its frequency at the lowest and above: over many seconds of noise the output stays
// within what the band pair can give, and with the filter off the output's response is what the
// designed bands give, measured from an impulse against the design worked out in double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/VstHost.h"
#include "tests/engine/crossover_design.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

constexpr int kXovOn = 67, kXovInv = 68, kXovFreq = 69, kFilterOn = 14;
constexpr double kCentrePanGain = 1.0003273;

std::string valueName(float v) { return std::to_string((int)std::lround(v * 100.0f)); }

// The rate the engine runs the crossover at: the host's, raised to 44100 below 44000.
double engineRate(float hostRate) { return hostRate < 44000.0f ? 44100.0 : (double)hostRate; }

using xovdesign::crossoverHz;
using xovdesign::Design;
using xovdesign::responseAt;

std::unique_ptr<vhost::Plugin> loadAt(const char* bundle, float rate) {
  vhost::HostConfig config;
  config.sampleRate = rate;
  return bundles::load(bundle, config);
}

// Runs the left input through the plug-in (both inputs get it) in blocks; the left output.
template <class Input>
std::vector<float> runMono(vhost::Plugin& p, int frames, Input input, int block = 1024) {
  std::vector<float> out(frames);
  vhost::AudioBuffers b(2, 2, block);
  for (int pos = 0; pos < frames; pos += block) {
    const int n = std::min(block, frames - pos);
    b.frames = n;
    for (int i = 0; i < n; i++) b.in[0][i] = b.in[1][i] = input(pos + i);
    p.process(b);
    std::copy(b.out[0].begin(), b.out[0].begin() + n, out.begin() + pos);
  }
  return out;
}

// ---- bounded over many seconds of noise ----

struct Noisy {
  const char* bundle;
  float rate;
  float freq;  // Xov Freq
  bool invert;
  bool filter;
};

std::string nameOf(const Noisy& c) {
  return std::string(c.bundle) + "_" + std::to_string((int)c.rate) + "Hz_freq" + valueName(c.freq) +
         (c.invert ? "_inv" : "") + (c.filter ? "_filter" : "");
}

void PrintTo(const Noisy& c, std::ostream* os) { *os << nameOf(c); }
std::string noisyName(const testing::TestParamInfo<Noisy>& info) { return nameOf(info.param); }

class CrossoverNoise : public testing::TestWithParam<Noisy> {};

// Uniform noise within +-1 for 12 s (the runaway once found passed 1e38 within 11 s): no
// output sample goes beyond 4, and the last second carries as much as the first (a band pair
// that ran away and was started again from silence, or went quiet, would not). Without the
// filter the output is the low band less the high band, an all-pass no larger than 3 for any
// input within +-1, which keeps the noise's power; the filter (F.On, its other settings at their
// defaults) adds a gentle low-pass to one band.
TEST_P(CrossoverNoise, OutputStaysBounded) {
  const Noisy c = GetParam();
  auto p = loadAt(c.bundle, c.rate);
  ASSERT_TRUE(p);
  p->setParameter(kXovOn, 1.0f);
  p->setParameter(kXovInv, c.invert ? 1.0f : 0.0f);
  p->setParameter(kXovFreq, c.freq);
  p->setParameter(kFilterOn, c.filter ? 1.0f : 0.0f);
  const int second = (int)engineRate(c.rate);
  uint32_t s = 4242u;
  auto noise = [&s](int) {
    s = s * 1664525u + 1013904223u;
    return (float)((int32_t)s >> 8) / 8388608.0f;
  };
  double peak = 0.0, power[2] = {0.0, 0.0};
  for (int sec = 0; sec < 12; sec++) {
    const std::vector<float> out = runMono(*p, second, noise, 4096);
    for (float y : out) {
      if (!(std::fabs(y) <= peak)) peak = std::isnan(y) ? INFINITY : std::fabs((double)y);
      if (sec == 0 || sec == 11) power[sec / 11] += (double)y * y / second;
    }
    ASSERT_LE(peak, 4.0) << "in second " << sec;
  }
  EXPECT_GT(power[0], 0.0);
  EXPECT_NEAR(power[1] / power[0], 1.0, 0.5) << "first second " << power[0] << ", last " << power[1];
  // Uniform noise within +-1 has a power of 1/3.
  if (!c.filter) {
    EXPECT_NEAR(power[1], 1.0 / 3.0, 0.02);
  }
}

std::vector<Noisy> noisyCases() {
  std::vector<Noisy> all;
  // The rates a runaway was found at, at the lowest frequency: both bundles, every switch.
  for (const char* bundle : {"Vortrel", "Vortrel_MFX"})
    for (float rate : {340000.0f, 346792.0f, 500000.0f})
      for (bool invert : {false, true})
        for (bool filter : {false, true}) all.push_back({bundle, rate, 0.0f, invert, filter});
  // Odd rates from the standard ones up to 2 MHz, at the lowest frequency and a few above it.
  const float rates[] = {44017.0f,  97511.0f,  176400.0f,  277823.0f, 384000.0f,
                         613297.0f, 999983.0f, 1411111.0f, 2000000.0f};
  const float freqs[] = {0.0f, 0.07f, 0.25f};
  int k = 0;
  for (float rate : rates)
    for (float freq : freqs) {
      all.push_back({"Vortrel", rate, freq, k % 2 == 1, k % 3 != 0});
      k++;
    }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Rates, CrossoverNoise, testing::ValuesIn(noisyCases()), noisyName);

// ---- the response is the design's ----

struct Measured {
  float rate;
  float freq;  // Xov Freq
  bool invert;
};

std::string nameOf(const Measured& c) {
  return std::to_string((int)c.rate) + "Hz_freq" + valueName(c.freq) + (c.invert ? "_inv" : "");
}

void PrintTo(const Measured& c, std::ostream* os) { *os << nameOf(c); }
std::string measuredName(const testing::TestParamInfo<Measured>& info) { return nameOf(info.param); }

class CrossoverResponse : public testing::TestWithParam<Measured> {};

// Filter off: the output is the processed band (with the pan law's centre gain) plus the other
// one, the high band negated: g low - high, or with Xov Inv low - g high. Its impulse response
// (half a second: the bands' poles have then fallen below 1e-20), at DC, around the crossover
// frequency and far above it, is the design's within 0.002, a fiftieth of a decibel at full
// level.
TEST_P(CrossoverResponse, IsTheDesignedBandsSum) {
  const Measured c = GetParam();
  auto p = loadAt("Vortrel", c.rate);
  ASSERT_TRUE(p);
  p->setParameter(kXovOn, 1.0f);
  p->setParameter(kXovInv, c.invert ? 1.0f : 0.0f);
  p->setParameter(kXovFreq, c.freq);
  const double rate = engineRate(c.rate);
  const std::vector<float> h = runMono(*p, (int)(0.5 * rate), [](int i) { return i == 0 ? 1.0f : 0.0f; });
  const Design d = Design::at(c.freq, rate);
  const double fc = crossoverHz(c.freq);
  for (double hz : {0.0, 0.1 * fc, 0.5 * fc, fc, 2.0 * fc, 10.0 * fc, 0.4 * rate}) {
    if (hz > 0.45 * rate) continue;
    const std::complex<double> lowGain = c.invert ? 1.0 : kCentrePanGain, highGain = c.invert ? kCentrePanGain : 1.0;
    const std::complex<double> zInv = xovdesign::zInverse(hz, rate);
    const std::complex<double> want = lowGain * d.low(zInv) - highGain * d.high(zInv);
    const std::complex<double> got = responseAt(h, zInv);
    EXPECT_LT(std::abs(got - want), 0.002) << hz << " Hz: got " << got << ", designed " << want;
  }
}

std::vector<Measured> measuredCases() {
  std::vector<Measured> all;
  // Standard rates and the ones the runaway was found at, then odd ones up to 2 MHz.
  const float rates[] = {44100.0f,  48000.0f,  96000.0f, 192000.0f, 340000.0f,  346792.0f,
                         384000.0f, 500000.0f, 53211.0f, 277823.0f, 1000003.0f, 2000000.0f};
  // The lowest frequency, a few above it, and 0.19 and 0.2, which at 48 kHz lie either side of
  // the frequency below which the bands change form (their poles nearer than 0.01 to z = 1).
  const float freqs[] = {0.0f, 0.05f, 0.1f, 0.19f, 0.2f, 0.5f, 1.0f};
  int k = 0;
  for (float rate : rates)
    for (float freq : freqs) all.push_back({rate, freq, k++ % 2 == 1});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Rates, CrossoverResponse, testing::ValuesIn(measuredCases()), measuredName);

}  // namespace
