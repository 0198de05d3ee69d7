// The audio path of the built bundles, driven only through the VST 2 interface by the test
// host with time information supplied and the transport playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <set>
#include <string>
#include <vector>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

using bundles::load;

// Runs a mono signal (fed to both inputs) through blocks of the given size.
std::vector<float> run(vhost::Plugin& p, const std::vector<float>& in, int block, std::vector<float>* right = nullptr) {
  std::vector<float> out(in.size());
  if (right) right->assign(in.size(), 0.0f);
  for (size_t pos = 0; pos < in.size(); pos += block) {
    const int n = (int)std::min<size_t>(block, in.size() - pos);
    vhost::AudioBuffers b(2, 2, n);
    for (int i = 0; i < n; i++) b.in[0][i] = b.in[1][i] = in[pos + i];
    p.process(b);
    std::copy(b.out[0].begin(), b.out[0].end(), out.begin() + pos);
    if (right) std::copy(b.out[1].begin(), b.out[1].end(), right->begin() + pos);
  }
  return out;
}

std::vector<float> noise(int n) {
  std::vector<float> v(n);
  uint32_t s = 777;
  for (int i = 0; i < n; i++) {
    s = s * 1664525u + 1013904223u;
    v[i] = 0.5f * ((float)((s >> 8) & 0xFFFF) / 32768.0f - 1.0f);
  }
  return v;
}

// Sample indices where a rising signal crosses the level (linear between samples).
std::vector<double> risingCrossings(const std::vector<float>& x, float level, size_t from = 0) {
  std::vector<double> at;
  for (size_t i = std::max<size_t>(from, 1); i < x.size(); i++)
    if (x[i - 1] < level && x[i] >= level) at.push_back((double)(i - 1) + (level - x[i - 1]) / (x[i] - x[i - 1]));
  return at;
}

TEST(AudioPlugin, DefaultsPassDcWithTheCentrePanGain) {
  auto p = load("Vortrel");
  ASSERT_TRUE(p);
  std::vector<float> right;
  const std::vector<float> left = run(*p, std::vector<float>(4096, 1.0f), 512, &right);
  for (int i = 0; i < 4096; i++) {
    ASSERT_FLOAT_EQ(left[i], 1.0003273f) << i;
    ASSERT_FLOAT_EQ(right[i], 1.0003273f) << i;
  }
}

// The volume lane at full depth on the default graph makes the output follow the LFO:
// 1 at the start of each cycle, 0 in its middle.
TEST(AudioPlugin, SyncedCycleIs11025SamplesAt120BpmAndFreeRateIs27Point5Hz) {
  auto p = load("Vortrel");
  ASSERT_TRUE(p);
  p->setParameter(0, 0.5f);  // Rate
  p->setParameter(6, 1.0f);  // >vol
  const std::vector<float> out = run(*p, std::vector<float>(5 * 11025, 1.0f), 512);
  const std::vector<double> up = risingCrossings(out, 0.5f);
  ASSERT_GE(up.size(), 4u);
  for (size_t i = 1; i < up.size(); i++) EXPECT_NEAR(up[i] - up[i - 1], 11025.0, 0.01) << i;

  p->setParameter(9, 0.0f);  // free running
  const std::vector<float> freeOut = run(*p, std::vector<float>(44100, 1.0f), 512);
  const std::vector<double> f = risingCrossings(freeOut, 0.5f, 2000);
  ASSERT_GE(f.size(), 10u);
  const double period = (f.back() - f.front()) / (double)(f.size() - 1);
  EXPECT_NEAR(44100.0 / period, 27.5, 0.001);
}

TEST(AudioPlugin, ThirtyFrameBlocksRunSubBlocksOf12And12And6) {
  // The modulated cutoff goes out as a controller at the last frame of the sub-block that
  // changed it; notes set the cutoff at chosen frames.
  auto p = load("Vortrel_MFX");
  ASSERT_TRUE(p);
  // The controller number and the note-to-cutoff switch are not host parameters: set them
  // through the state chunk (byte offsets 18796 and 18814 of the record).
  std::vector<uint8_t> chunk = p->getChunk();
  ASSERT_EQ(chunk.size(), 18824u);
  chunk[18796] = 74;
  chunk[18814] = 1;
  p->setChunk(chunk);
  std::set<int> frames;
  const int notes[][2] = {{5, 40}, {15, 90}, {25, 20}, {0, 110}, {13, 60}, {26, 100}, {12, 30}, {24, 70}};
  for (const auto& n : notes) {
    for (int warm = 0; warm < 8; warm++) run(*p, std::vector<float>(30, 0.0f), 30);  // settle
    p->clearRecords();
    vhost::AudioBuffers b(2, 2, 30);
    p->process(b, {vhost::midiEvent(n[0], 0x90, (uint8_t)n[1], 100)});
    for (const VstMidiEvent& e : p->midiOut()) {
      EXPECT_EQ((uint8_t)e.midiData[0], 0xB0);
      frames.insert(e.deltaFrames);
    }
  }
  EXPECT_EQ(frames, (std::set<int>{11, 23, 29}));
}

TEST(AudioPlugin, CrossoverWithTheFilterOffIsFlat) {
  auto p = load("Vortrel");
  ASSERT_TRUE(p);
  p->setParameter(67, 1.0f);  // Xov On at 632.46 Hz
  std::vector<float> in(32768, 0.0f);
  in[0] = 1.0f;
  const std::vector<float> h = run(*p, in, 1024);
  double lo = 1e9, hi = -1e9;
  for (double f = 20.0; f < 20000.0; f *= 1.03) {
    std::complex<double> acc = 0;
    for (size_t n = 0; n < h.size(); n++) acc += (double)h[n] * std::polar(1.0, -2.0 * M_PI * f * (double)n / 44100.0);
    const double db = 20.0 * std::log10(std::abs(acc));
    lo = std::min(lo, db);
    hi = std::max(hi, db);
  }
  EXPECT_LT(hi - lo, 0.003);
}

TEST(AudioPlugin, MixQuarterIsThreeQuartersDryAndAQuarterFiltered) {
  const std::vector<float> in = noise(8192);
  std::vector<std::vector<float>> outs;
  for (float mix : {1.0f, 0.25f}) {
    for (float on : {1.0f, 0.0f}) {
      if (mix < 1.0f && on == 0.0f) continue;
      auto p = load("Vortrel");
      ASSERT_TRUE(p);
      p->setParameter(66, 10 / 92.0f);
      p->setParameter(12, 0.35f);
      p->setParameter(14, on);
      p->setParameter(40, mix);
      outs.push_back(run(*p, in, 512));
    }
  }
  const std::vector<float>& wet = outs[0];
  const std::vector<float>& dry = outs[1];
  const std::vector<float>& mixed = outs[2];
  for (size_t i = 0; i < in.size(); i++) ASSERT_NEAR(mixed[i], 0.75f * dry[i] + 0.25f * wet[i], 2e-6) << i;
}

TEST(AudioPlugin, VolumeLaneOnASquareGraphGatesAtTheBreakpoints) {
  auto p = load("Vortrel");
  ASSERT_TRUE(p);
  run(*p, std::vector<float>(64, 0.0f), 64);  // point automation acts after the first block
  // Graph 0: output 1 held to the middle, then 0 held to the end (curve 1 holds a segment's
  // start level almost to its end).
  p->setParameter(42, 1.0f);  // Point Y0
  p->setParameter(44, 1.0f);  // Curve 1
  p->setParameter(45, 0.0f);  // Point Y1
  p->setParameter(46, 0.5f);  // Point X1
  p->setParameter(47, 1.0f);  // Curve 2
  p->setParameter(0, 0.5f);   // 11025 samples per cycle
  p->setParameter(6, 1.0f);   // >vol: volume = graph value
  p->config().ppqPos = 0.0;
  const std::vector<float> out = run(*p, std::vector<float>(2 * 11025, 1.0f), 256);
  for (int cycle = 0; cycle < 2; cycle++) {
    for (int i = 0; i < 11025; i++) {
      const double phase = i / 11025.0;
      const float v = out[cycle * 11025 + i];
      if (phase > 0.002 && phase < 0.45) {
        ASSERT_GT(v, 0.98f) << i;
      }
      if (phase > 0.502 && phase < 0.95) {
        ASSERT_LT(v, 0.02f) << i;
      }
    }
  }
}

TEST(AudioPlugin, HostBlockSizeDoesNotChangeTheOutputAtZeroDepth) {
  const std::vector<float> in = noise(40000);
  std::vector<float> ref;
  for (int block : {512, 1, 7, 16384, 40000}) {
    auto p = load("Vortrel");
    ASSERT_TRUE(p);
    p->setParameter(14, 1.0f);
    p->setParameter(66, 10 / 92.0f);
    p->setParameter(13, 0.6f);
    p->setParameter(67, 1.0f);
    const std::vector<float> out = run(*p, in, block);
    if (ref.empty())
      ref = out;
    else
      EXPECT_EQ(out, ref) << block;
  }
}

}  // namespace
