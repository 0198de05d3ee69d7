// The filter sounds at the same frequency for the same displayed cutoff at every host rate: its
// coefficient table is built for the rate it runs at. A resonant band-pass's peak, measured from
// the plug-in's impulse response, must not move when the host rate changes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

// Magnitude of x at frequency f (Goertzel).
double magnitudeAt(const std::vector<float>& x, double f, double rate) {
  const double w = 2.0 * M_PI * f / rate;
  const double c = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (float v : x) {
    const double s0 = v + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2);
}

struct Measured {
  double peakHz;
  std::string display;
};

Measured bandPassPeak(const char* bundle, float rate) {
  vhost::HostConfig config;
  config.sampleRate = rate;
  auto p = bundles::load(bundle, config);
  EXPECT_TRUE(p);
  if (!p) return {0, ""};
  p->setParameter(66, 15.0f / 92.0f);  // "Band 12", table-driven
  p->setParameter(12, 0.5f);
  p->setParameter(13, 0.8f);
  p->setParameter(14, 1.0f);
  Measured m;
  m.display = p->parameterDisplay(12);
  const int block = 512;
  vhost::AudioBuffers buf(2, 2, block);
  for (int i = 0; i < 40; i++) {  // let the smoothed cutoff settle, then silence
    buf.fillInput(0.0f);
    p->process(buf);
  }
  std::vector<float> ir;
  const int length = static_cast<int>(rate / 2);  // half a second
  bool first = true;
  while (static_cast<int>(ir.size()) < length) {
    buf.fillInput(0.0f);
    if (first) buf.in[0][0] = buf.in[1][0] = 0.1f;
    first = false;
    p->process(buf);
    ir.insert(ir.end(), buf.out[0].begin(), buf.out[0].end());
  }
  double best = 0.0;
  m.peakHz = 0.0;
  for (double f = 50.0; f < 5000.0; f *= 1.005) {
    const double a = magnitudeAt(ir, f, rate);
    if (a > best) {
      best = a;
      m.peakHz = f;
    }
  }
  return m;
}

TEST(FilterRate, BandPassPeakStaysPutAcrossHostRates) {
  const Measured ref = bandPassPeak("Vortrel", 44100.0f);
  ASSERT_GT(ref.peakHz, 0.0);
  EXPECT_EQ(ref.display, "  330");
  // Table rows sound one octave above their frequency (the filter runs at twice the rate).
  EXPECT_NEAR(std::log2(ref.peakHz / 330.0), 1.0, 0.1) << ref.peakHz;
  for (float rate : {48000.0f, 88200.0f, 96000.0f}) {
    const Measured m = bandPassPeak("Vortrel", rate);
    EXPECT_EQ(m.display, "  330") << rate;
    EXPECT_NEAR(std::log2(m.peakHz / ref.peakHz), 0.0, 0.05)
        << rate << " Hz: peak " << m.peakHz << " vs " << ref.peakHz;
  }
}

// Below 44000 Hz the filter runs as if at 44100: everything it does moves with the true rate,
// by 32000/44100 at 32 kHz.
TEST(FilterRate, BelowTheFloorTheFilterScalesWithTheTrueRate) {
  const Measured ref = bandPassPeak("Vortrel", 44100.0f);
  const Measured m = bandPassPeak("Vortrel", 32000.0f);
  EXPECT_EQ(m.display, "  330");
  EXPECT_NEAR(std::log2(m.peakHz / ref.peakHz), std::log2(32000.0 / 44100.0), 0.05) << m.peakHz;
}

}  // namespace
