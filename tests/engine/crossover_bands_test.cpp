// Each band of the crossover on its own, at rates from the standard ones up to 2 MHz and at
// frequencies from the lowest up: the low band (what the crossover hands on) and the high band
// (what it keeps aside, negated) measured from an impulse, against the design worked out in
// double. Both channels side by side, and one channel alone, which takes another path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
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

}  // namespace
