// The audio block: pan law, crossover, filter mix, volume gating, block-size independence,
// long host blocks, the scope rings and the pause.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <limits>
#include <thread>

#include "audio_test_support.h"

namespace {

using audiotest::Engine;
using audiotest::noise;
using audiotest::transport;

class AudioPath : public ::testing::Test {
 protected:
  void SetUp() override { audiotest::resetTransport(); }
};

// Magnitude in dB of the DFT of h at frequency f.
double magnitudeDb(const std::vector<float>& h, double f, double rate) {
  std::complex<double> acc = 0;
  for (size_t n = 0; n < h.size(); n++) acc += (double)h[n] * std::polar(1.0, -2.0 * M_PI * f * (double)n / rate);
  return 20.0 * std::log10(std::abs(acc));
}

TEST_F(AudioPath, DefaultsPassDcWithTheCentrePanGain) {
  Engine e;
  std::vector<float> in(2000, 1.0f), l, r;
  e.run(in, l, r, 512);
  for (int i = 0; i < 2000; i++) {
    ASSERT_FLOAT_EQ(l[i], 1.0003273f) << i;
    ASSERT_FLOAT_EQ(r[i], 1.0003273f) << i;
  }
}

TEST_F(AudioPath, CrossoverWithTheFilterOffIsAnAllpass) {
  Engine e;
  e.dsp->setParameter(67, 1.0f);  // Xov On, Xov Freq 0.5: 632.46 Hz
  std::vector<float> in(32768, 0.0f), l, r;
  in[0] = 1.0f;
  e.run(in, l, r, 512);
  double lo = 1e9, hi = -1e9;
  for (double f = 20.0; f < 20000.0; f *= 1.05) {
    const double m = magnitudeDb(l, f, 44100.0);
    lo = std::min(lo, m);
    hi = std::max(hi, m);
  }
  // The centre pan gain (+0.0028 dB) applies to the low band only.
  EXPECT_LT(hi - lo, 0.003);
  EXPECT_NEAR(hi, 20 * std::log10(1.0003273), 0.0005);
  // Both channels alike.
  for (int i = 0; i < 4096; i++) ASSERT_EQ(l[i], r[i]);
  // Not a plain copy: the phase turns around the crossover frequency.
  EXPECT_LT(l[0], 0.5f);
}

TEST_F(AudioPath, MixBlendsDryAndFilteredSignal) {
  const std::vector<float> in = noise(6000);
  std::vector<float> wetL, wetR, dryL, dryR, mixL, mixR;
  for (int which = 0; which < 3; which++) {
    Engine e;
    e.dsp->setParameter(66, 10 / 92.0f);  // "Low 24"
    e.dsp->setParameter(12, 0.4f);
    e.dsp->setParameter(14, which == 1 ? 0.0f : 1.0f);
    e.dsp->setParameter(40, which == 2 ? 0.25f : 1.0f);
    e.run(in, which == 0 ? wetL : which == 1 ? dryL : mixL, which == 0 ? wetR : which == 1 ? dryR : mixR, 256);
  }
  double diffWetDry = 0;
  for (size_t i = 0; i < in.size(); i++) {
    ASSERT_NEAR(mixL[i], 0.75f * dryL[i] + 0.25f * wetL[i], 2e-6) << i;
    ASSERT_NEAR(mixR[i], 0.75f * dryR[i] + 0.25f * wetR[i], 2e-6) << i;
    diffWetDry = std::max(diffWetDry, (double)std::fabs(wetL[i] - dryL[i]));
  }
  EXPECT_GT(diffWetDry, 0.05);  // the filter did something
}

// Graph 1: output 1 on the first half of the cycle, 0 on the second.
void squareGraph(LfoDSP* d, int g) {
  d->graphs.count[g] = 4;
  const double pos[5] = {0, 32768, 32768, 65535, 65536};
  const double lev[5] = {0.0, 0.0, 1.0, 1.0, 0.0};
  for (int i = 0; i < 5; i++) {
    d->graphs.pos[g][i] = pos[i];
    d->graphs.level[g][i] = lev[i];
    d->graphs.curve[g][i] = 0.5;
  }
  d->graphs.render(g);
}

TEST_F(AudioPath, VolumeLaneOnASquareGraphGatesAtTheBreakpoints) {
  Engine e;
  LfoDSP* d = e.dsp;
  squareGraph(d, 1);
  d->setParameter(0, 0.5f);        // 11025 samples per cycle
  d->setParameter(23, 1 / 11.0f);  // volume lane reads graph 1
  d->setParameter(6, 1.0f);        // >vol full: volume = graph value
  std::vector<float> in(3 * 11025, 1.0f), l, r;
  e.run(in, l, r, 64);
  for (int cycle = 0; cycle < 3; cycle++) {
    for (int i = 0; i < 11025; i++) {
      const int x = cycle * 11025 + i;
      // The breakpoint at phase 0.5 lies between samples 5512 and 5513 of each cycle; the
      // volume follows from the sample after the LFO read it.
      if (i >= 2 && i <= 5511) {
        ASSERT_FLOAT_EQ(l[x], 1.0003273f) << x;
      }
      if (i >= 5515 && i <= 11022) {
        ASSERT_EQ(l[x], 0.0f) << x;
      }
    }
  }
}

struct Setup {
  bool modulate;
  bool volPanOnly;
};

void configure(LfoDSP* d, const Setup& s) {
  d->setParameter(14, 1.0f);        // filter on
  d->setParameter(66, 10 / 92.0f);  // "Low 24"
  d->setParameter(13, 0.5f);
  d->setParameter(67, 1.0f);  // crossover on
  d->setParameter(0, 0.55f);
  if (s.modulate) {
    d->setParameter(6, 0.9f);  // >vol
    d->setParameter(7, 0.1f);  // >pan
    if (!s.volPanOnly) {
      d->setParameter(4, 0.9f);   // >cut
      d->setParameter(5, 0.8f);   // >res
      d->setParameter(8, 0.8f);   // >var
      d->setParameter(16, 0.3f);  // Smooth
    }
    for (int lane = 0; lane < 5; lane++) d->setParameter(21 + lane, lane / 11.0f);
  }
}

// A tempo at which one sample is exactly 2^-15 quarter notes at 44100 Hz, so the host
// position and the engine's per-sample count agree to the bit whatever the block size.
constexpr double kDyadicTempo = 44100.0 * 60.0 / 32768.0;

std::vector<float> render(const Setup& s, const std::vector<float>& in, int block) {
  audiotest::resetTransport();
  transport().tempo = kDyadicTempo;
  Engine e;
  configure(e.dsp, s);
  std::vector<float> l, r;
  e.run(in, l, r, block);
  l.insert(l.end(), r.begin(), r.end());
  return l;
}

TEST_F(AudioPath, HostBlockSizeDoesNotChangeTheOutput) {
  const std::vector<float> in = noise(40000);
  // Lanes at zero depth: every host block size gives the same samples.
  const std::vector<float> ref = render({false, false}, in, 512);
  for (int block : {1, 7, 16384, 40000}) EXPECT_EQ(render({false, false}, in, block), ref) << block;

  // Volume and pan run per sample: still identical.
  const std::vector<float> vp = render({true, true}, in, 512);
  for (int block : {1, 7, 16384}) EXPECT_EQ(render({true, true}, in, block), vp) << block;

  // Cutoff, resonance and variable parameter change per sub-block of 12: blocks that keep
  // the sub-block boundaries (multiples of 12) are identical...
  const std::vector<float> mod = render({true, false}, in, 480);
  for (int block : {12, 16380, 40000}) EXPECT_EQ(render({true, false}, in, block), mod) << block;
  // ...and other sizes move the modulation by less than one sub-block: the difference stays
  // a small fraction of the signal.
  double sig = 0;
  for (float v : mod) sig += (double)v * v;
  for (int block : {1, 7, 512}) {
    const std::vector<float> o = render({true, false}, in, block);
    double diff = 0;
    for (size_t i = 0; i < o.size(); i++) diff += (double)(o[i] - mod[i]) * (o[i] - mod[i]);
    const double rel = std::sqrt(diff / sig);
    EXPECT_LT(rel, 0.01) << block;
    EXPECT_GT(rel, 0.0) << block;
  }
}

TEST_F(AudioPath, ScopeRingsFillGapsWithBoundedWork) {
  Engine e;
  LfoDSP* d = e.dsp;
  d->scope.waveformDisplay = 1;
  d->setParameter(0, 1.0f);  // octave 14: the index jumps far every sample
  d->clock.speedMult[0] = 16.0;
  for (int i = 0; i < kEnvTableSize; i++) d->scope.out[i] = -7.0f;
  std::vector<float> in(64, 1.0f), l, r;
  e.run(in, l, r, 64);
  int written = 0;
  for (int i = 0; i < kEnvTableSize; i++) written += d->scope.out[i] != -7.0f;
  EXPECT_GT(written, 64);
  EXPECT_LE(written, 64 * 257);

  // At an ordinary rate the gaps between successive indices are filled completely.
  audiotest::resetTransport();
  Engine slow;
  slow.dsp->scope.waveformDisplay = 1;
  slow.dsp->setParameter(0, 0.5f);
  for (int i = 0; i < kEnvTableSize; i++) slow.dsp->scope.out[i] = -7.0f;
  std::vector<float> in2(5000, 1.0f);
  slow.run(in2, l, r, 256);
  const int last = slow.dsp->scope.outLast;
  for (int i = 1; i <= last; i++) ASSERT_FLOAT_EQ(slow.dsp->scope.out[i], 1.0003273f) << i;
}

// Layouts from the wrapper's 'sAIO' request: the block touches only the channels the layout
// has (the host passes no others), with the crossover and the scope rings on.
TEST_F(AudioPath, EveryIoLayoutStaysInsideItsChannels) {
  const VstInt32 sAIO = ('s' << 24) | ('A' << 16) | ('I' << 8) | 'O';
  const int layouts[][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
  for (const auto& io : layouts) {
    for (float xov : {0.0f, 1.0f}) {
      Engine e;
      LfoDSP* d = e.dsp;
      d->vendorSpecific(sAIO, io[0], reinterpret_cast<void*>((intptr_t)io[1]), 0.0f);
      ASSERT_EQ(d->io.numInputs, io[0]);
      ASSERT_EQ(d->io.numOutputs, io[1]);
      d->scope.waveformDisplay = 1;
      d->setParameter(67, xov);
      d->setParameter(14, 1.0f);
      std::vector<float> inA(300, 0.5f), inB(300, -0.5f), outA(300, 9.0f), outB(300, 9.0f);
      float* ins[2] = {inA.data(), io[0] == 2 ? inB.data() : nullptr};
      float* outs[2] = {outA.data(), io[1] == 2 ? outB.data() : nullptr};
      AEffect* a = e.aeffect();
      a->processReplacing(a, ins, outs, 300);
      for (int i = 0; i < 300; i++) ASSERT_TRUE(std::isfinite(outA[i]) && outA[i] != 9.0f);
      if (io[1] == 2) {
        for (int i = 0; i < 300; i++) ASSERT_TRUE(std::isfinite(outB[i]) && outB[i] != 9.0f);
      }
    }
  }
}

// Smoothing: the cutoff keeps a fraction c = min(Smooth + 0.1, 0.99) of its old value per
// sub-block; pan and volume move by k = 0.06 (1 - Smooth)^3 per sample (at once at Smooth 0,
// not at all at Smooth 1).
TEST_F(AudioPath, SmoothingOfCutoffPanAndVolume) {
  struct Case {
    float smooth;
    float cutoffAfterOneSubBlock;  // from 0.5 toward F.Cutoff 0.9
    bool panMoves, panJumps;
  };
  // clang-format off
  const Case cases[] = {
      {0.0f, 0.9f + (0.5f - 0.9f) * 0.1f, true, true},
      {0.5f, 0.9f + (0.5f - 0.9f) * 0.6f, true, false},
      {1.0f, 0.9f + (0.5f - 0.9f) * 0.99f, false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    audiotest::resetTransport();
    Engine e;
    LfoDSP* d = e.dsp;
    d->setParameter(16, c.smooth);
    d->setParameter(12, 0.9f);
    d->setParameter(7, 0.0f);  // >pan: full depth, inverted
    d->setParameter(0, 0.5f);
    std::vector<float> in(12, 1.0f), l, r;
    e.run(in, l, r, 12);
    EXPECT_FLOAT_EQ(d->audio.smoothCut, c.cutoffAfterOneSubBlock) << c.smooth;
    const float target = d->audio.panTarget;
    EXPECT_NE(target, 0.5f);
    if (c.panJumps)
      EXPECT_EQ(d->audio.smoothPan, target) << c.smooth;
    else if (c.panMoves)
      EXPECT_TRUE(d->audio.smoothPan != 0.5f && d->audio.smoothPan != target) << c.smooth;
    else
      EXPECT_EQ(d->audio.smoothPan, 0.5f) << c.smooth;
  }
}

// Host parameters are not clamped on the way in: whatever a host sends for any of them, the
// block stays inside its tables and channels and its controller value stays defined.
TEST_F(AudioPath, HostileParameterValuesKeepTheBlockDefined) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {nan, inf, -inf, -5.0f, 1e9f, 7.5f};
  for (float v : values) {
    Engine e;
    LfoDSP* d = e.dsp;
    d->scope.waveformDisplay = 1;
    d->midiOut.ccNumber = 74;
    d->setParameter(14, 1.0f);
    d->setParameter(67, 1.0f);
    for (int i = 0; i < 42; i++) d->setParameter(i, v);
    d->setParameter(69, v);
    std::vector<float> in = noise(3000), l, r;
    e.run(in, l, r, 256);
    EXPECT_GE(d->clock.shownTableIndex, 0);
    EXPECT_LT(d->clock.shownTableIndex, kEnvTableSize);
    EXPECT_GE(d->audio.smoothCut, 0.0f);
    EXPECT_LE(d->audio.smoothCut, 1.0f);
    EXPECT_GE(d->midiOut.lastCCValue, 0);
  }
}

// A mono input feeding two outputs in place (the host's input buffer is also output 0): both
// outputs are split from the input as it came in.
TEST_F(AudioPath, MonoInputInPlaceFeedsBothOutputsAlike) {
  const VstInt32 sAIO = ('s' << 24) | ('A' << 16) | ('I' << 8) | 'O';
  for (float xov : {0.0f, 1.0f}) {
    Engine e;
    e.dsp->vendorSpecific(sAIO, 1, reinterpret_cast<void*>((intptr_t)2), 0.0f);
    e.dsp->setParameter(67, xov);
    std::vector<float> buf = noise(1000), other(1000, 9.0f);
    float* ins[2] = {buf.data(), nullptr};
    float* outs[2] = {buf.data(), other.data()};
    AEffect* a = e.aeffect();
    a->processReplacing(a, ins, outs, 1000);
    for (int i = 0; i < 1000; i++) ASSERT_EQ(buf[i], other[i]) << i;
  }
}

TEST_F(AudioPath, PausedBlockIsSilentAndLeavesEverythingElseAlone) {
  Engine e;
  LfoDSP* d = e.dsp;
  static std::atomic<int>* counter = nullptr;
  static std::atomic<int>* blocksRun = nullptr;
  std::atomic<int> c{0}, blocks{0};
  counter = &c;
  blocksRun = &blocks;
  // Each of the writer's sleeps lasts until the audio loop has run another block (at most 1 s),
  // so the wait cannot time out on a loaded machine.
  d->pause.sleep = [](unsigned) {
    counter->fetch_add(1);
    const int seen = blocksRun->load();
    for (int i = 0; i < 10000 && blocksRun->load() == seen; i++)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  };

  std::vector<float> in(256, 0.5f), l(256), r(256);
  std::vector<float> li(in), ri(in);
  e.process(li.data(), ri.data(), l.data(), r.data(), 256);

  // A writer on another thread raises the pause; blocks keep coming until it is acknowledged.
  std::atomic<bool> done{false};
  std::atomic<bool> release{false};
  bool safe = false;
  std::thread writer([&] {
    safe = d->setAndWaitForSafety();
    done = true;
    while (!release) std::this_thread::sleep_for(std::chrono::microseconds(100));
    d->resume_DSP();
  });
  while (!done) {
    li = in;
    ri = in;
    e.process(li.data(), ri.data(), l.data(), r.data(), 256);
    blocks.fetch_add(1);
  }
  EXPECT_TRUE(safe);
  EXPECT_EQ(d->pause.paused.load(), 1);

  // Held: queued notes stay, queued MIDI output stays, the LFO stands, the output is zero.
  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.byteSize = sizeof(VstMidiEvent);
  note.deltaFrames = 3;
  note.midiData[0] = (char)0x90;
  note.midiData[1] = 60;
  note.midiData[2] = 100;
  VstEvents events{};
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<VstEvent*>(&note);
  d->processEvents(&events);
  d->midiOut.ccNumber = 74;
  d->config.ccSpacing = 0;
  d->sendMidiOutEvent(0xB0, 74, 10, 0);
  const size_t queued = d->midiOut.queue->size();
  const size_t waiting = d->midiIn.waitingNotes.size();
  const double beat = d->clock.lfoBeatPos;
  const double phase = d->clock.phase;
  d->graphs.renderRequest0 = 1;
  const std::vector<float> sentinel(kEnvTableSize, 5.0f);
  d->graphs.writeTable(0, sentinel.data());
  for (int b = 0; b < 3; b++) {
    l.assign(256, 9.0f);
    r.assign(256, 9.0f);
    li = in;
    ri = in;
    e.process(li.data(), ri.data(), l.data(), r.data(), 256);
    for (int i = 0; i < 256; i++) {
      ASSERT_EQ(l[i], 0.0f);
      ASSERT_EQ(r[i], 0.0f);
    }
  }
  EXPECT_EQ(d->midiOut.queue->size(), queued);
  EXPECT_EQ(d->midiIn.waitingNotes.size(), waiting);
  EXPECT_EQ(d->clock.lfoBeatPos, beat);
  EXPECT_EQ(d->clock.phase, phase);
  // The graph-0 render request waits: the writer holding the pause may be rewriting graph 0.
  EXPECT_EQ(d->graphs.renderRequest0.load(), 1);
  EXPECT_EQ(d->graphs.table(0)[100], 5.0f);

  // Only the writer's own release ends the pause.
  d->resume_DSP();
  EXPECT_EQ(d->pause.paused.load(), 1);
  release = true;
  writer.join();
  li = in;
  ri = in;
  e.process(li.data(), ri.data(), l.data(), r.data(), 256);
  EXPECT_FLOAT_EQ(l[100], 0.5f * 1.0003273f);
  EXPECT_TRUE(d->midiIn.waitingNotes.empty());
  // The first processed block serves the render request.
  EXPECT_EQ(d->graphs.renderRequest0.load(), 0);
  EXPECT_NE(d->graphs.table(0)[100], 5.0f);
}

}  // namespace
