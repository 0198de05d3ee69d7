// Each band of the crossover on its own, at rates from the standard ones up to 2 MHz and at
// frequencies from the lowest up: the low band (what the crossover hands on) and the high band
// (what it keeps aside, negated) measured from an impulse, against the design worked out in
// double. Both channels side by side, and one channel alone, which takes another path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/AudioPath.h"
#include "tests/engine/crossover_design.h"

namespace {

using xovdesign::crossoverHz;
using xovdesign::Design;
using xovdesign::responseAt;

struct Case {
  float rate;
  float freq;  // Xov Freq
};

std::string nameOf(const Case& c) {
  return std::to_string((int)c.rate) + "Hz_freq" + std::to_string((int)std::lround(c.freq * 100.0f));
}
void PrintTo(const Case& c, std::ostream* os) { *os << nameOf(c); }

class CrossoverBands : public testing::TestWithParam<Case> {
 protected:
  // The impulse response of each band over half a second (the poles have then fallen below
  // 1e-20), in the spans the band buffers hold. The right channel gets half the impulse.
  void measure(bool stereo) {
    const Case c = GetParam();
    Crossover x;
    x.freq = c.freq;
    x.on = 1;
    x.reset(c.rate);
    const int n = (int)(0.5 * c.rate);
    for (auto* v : {&low[0], &low[1], &high[0], &high[1]}) v->assign(n, 0.0f);
    std::vector<float> inL(kBandBufferSize), inR(kBandBufferSize);
    for (int pos = 0; pos < n; pos += kBandBufferSize) {
      const int len = std::min<int>(kBandBufferSize, n - pos);
      std::fill(inL.begin(), inL.end(), 0.0f);
      std::fill(inR.begin(), inR.end(), 0.0f);
      if (pos == 0) {
        inL[0] = 1.0f;
        inR[0] = 0.5f;
      }
      ASSERT_TRUE(x.split(inL.data(), inR.data(), &low[0][pos], &low[1][pos], len, stereo, false));
      for (int ch = 0; ch < (stereo ? 2 : 1); ch++)
        for (int i = 0; i < len; i++) high[ch][pos + i] = -x.band[ch][i];
    }
  }

  void expectDesigned() {
    const Case c = GetParam();
    const Design d = Design::at(c.freq, c.rate);
    const double fc = crossoverHz(c.freq);
    for (double hz : {0.0, 0.1 * fc, 0.5 * fc, fc, 2.0 * fc, 10.0 * fc, 0.4 * c.rate}) {
      if (hz > 0.45 * c.rate) continue;
      const std::complex<double> zInv = xovdesign::zInverse(hz, c.rate);
      for (int ch = 0; ch < 2; ch++) {
        const double scale = ch == 0 ? 1.0 : 2.0;
        const std::complex<double> gotLow = scale * responseAt(low[ch], zInv);
        const std::complex<double> gotHigh = scale * responseAt(high[ch], zInv);
        EXPECT_LT(std::abs(gotLow - d.low(zInv)), 0.002)
            << "channel " << ch << ", low band at " << hz << " Hz: " << gotLow << ", designed " << d.low(zInv);
        EXPECT_LT(std::abs(gotHigh - d.high(zInv)), 0.002)
            << "channel " << ch << ", high band at " << hz << " Hz: " << gotHigh << ", designed " << d.high(zInv);
      }
    }
  }

  std::vector<float> low[2], high[2];
};

// Each band within 0.002 of its design, a fiftieth of a decibel at full level: at DC, around
// the crossover frequency and far above it.
TEST_P(CrossoverBands, EachIsTheDesignedBand) {
  measure(true);
  expectDesigned();
}

// One channel alone takes another path and computes the same samples.
TEST_P(CrossoverBands, OneChannelAloneGivesWhatItGivesBesideAnother) {
  measure(true);
  const std::vector<float> bothLow = low[0], bothHigh = high[0];
  measure(false);
  EXPECT_EQ(low[0], bothLow);
  EXPECT_EQ(high[0], bothHigh);
}

std::vector<Case> cases() {
  std::vector<Case> all;
  const float rates[] = {44100.0f,  48000.0f,  96000.0f,  192000.0f,  277823.0f,
                         346792.0f, 500000.0f, 999983.0f, 1411111.0f, 2000000.0f};
  // The lowest frequency, a few above it, and 0.19 and 0.2, which at 48 kHz lie either side of
  // the frequency below which the bands change form (their poles nearer than 0.01 to z = 1).
  const float freqs[] = {0.0f, 0.04f, 0.1f, 0.19f, 0.2f, 0.4f, 0.7f, 1.0f};
  for (float rate : rates)
    for (float freq : freqs) all.push_back({rate, freq});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Rates, CrossoverBands, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return nameOf(info.param); });

// A host's rate is any positive number. Far past audio, up to the largest float, 64k samples of
// noise within +-1 at the lowest frequency: each band follows the design, run here in double
// as its two first-order sections, to within 1e-5.
class CrossoverFarPastAudio : public testing::TestWithParam<float> {};

TEST_P(CrossoverFarPastAudio, EachBandFollowsTheDesign) {
  const float rate = GetParam();
  Crossover x;
  x.freq = 0.0f;
  x.on = 1;
  x.reset(rate);
  const double t = Design::at(0.0f, rate).t, pole = (1.0 - t) / (1.0 + t), gain = t / (1.0 + t);
  // A first-order low-pass section: y = pole y' + gain (x + x'); the high-pass is x less it.
  struct Section {
    double lastIn = 0.0, lastOut = 0.0;
  } first, low, high;
  auto lowPass = [&](Section& s, double in) {
    s.lastOut = pole * s.lastOut + gain * (in + s.lastIn);
    s.lastIn = in;
    return s.lastOut;
  };
  std::vector<float> in(kBandBufferSize), out(kBandBufferSize);
  uint32_t seed = 99u;
  double worstLow = 0.0, worstHigh = 0.0;
  for (int pass = 0; pass < 4; pass++) {
    for (float& v : in) {
      seed = seed * 1664525u + 1013904223u;
      v = (float)((int32_t)seed >> 8) / 8388608.0f;
    }
    ASSERT_TRUE(x.split(in.data(), in.data(), out.data(), out.data(), kBandBufferSize, true, false));
    for (int i = 0; i < kBandBufferSize; i++) {
      const double l1 = lowPass(first, in[i]), h1 = in[i] - l1;
      const double wantLow = lowPass(low, l1), wantHigh = h1 - lowPass(high, h1);
      const double missLow = std::fabs(out[i] - wantLow), missHigh = std::fabs(-x.band[0][i] - wantHigh);
      if (!(missLow <= worstLow)) worstLow = std::isnan(missLow) ? INFINITY : missLow;
      if (!(missHigh <= worstHigh)) worstHigh = std::isnan(missHigh) ? INFINITY : missHigh;
    }
  }
  EXPECT_LT(worstLow, 1e-5);
  EXPECT_LT(worstHigh, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Rates, CrossoverFarPastAudio, testing::Values(1e7f, 1e9f, 1e15f, 1e30f, FLT_MAX),
                         [](const testing::TestParamInfo<float>& info) {
                           return "1e" + std::to_string((int)std::floor(std::log10(info.param)));
                         });

}  // namespace
