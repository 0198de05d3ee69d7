// A host input sample that is not finite (NaN, +inf, -inf) is taken as silence where it enters
// the audio path: the run with it gives, sample for sample, what the same run with 0 there
// gives, so nothing after it stays spoilt. Checked for every place that keeps what the input
// left: the crossover, the 2x samplers, the filter pair (delay lines and the formant sections
// included), the lane meters, both scope rings and a graph converted from the output ring,
// with the crossover on, off and changing, the filter off and on over types with different
// kinds of state, each channel layout, and in-place as well as separate buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "filter/Filter2p.h"
#include "filter/VFilter.h"
#include "platform/vst2/FloatMode.h"

namespace {

using audiotest::Engine;

constexpr float kRate = 44100.0f;
constexpr int kBlock = 256;
constexpr int kBlocks = 24;
constexpr int kBadBlock = 8;  // the block that holds the bad sample, at kBadFrame of channel 0
constexpr int kBadFrame = 100;

struct Row {
  const char* name;
  bool xov;
  int type;  // -1: filter off
  int inputs, outputs;
  bool inPlace;
  bool xovChanging = false;  // a crossover change is under way when the bad sample comes
  float xovFreq = 0.45f;     // Xov Freq
  float xovTo = 0.2f;        // Xov Freq after the change
};

// clang-format off
const Row kRows[] = {
    {"xov_filter_off",      true,  -1, 2, 2, false},
    {"xov_svf",             true,   0, 2, 2, true},
    {"xov_low24",           true,  10, 2, 2, false},
    {"xov_comb",            true,  42, 2, 2, true},
    {"xov_reverb",          true,  85, 2, 2, false},
    {"xov_formant",         true,  91, 2, 2, true},
    {"xov_sample_hold",     true,  81, 2, 2, false},
    {"xov_ring_mod",        true,  79, 2, 2, true},
    {"xov_changing",        true,  10, 2, 2, false, true},
    {"xov_changing_mono",   true,  10, 1, 1, true,  true},
    // The lowest frequency: the bands run as one-pole stages.
    {"xov_stages",          true,  10, 2, 2, false, false, 0.0f},
    {"xov_stages_mono",     true,  42, 1, 1, true,  false, 0.0f},
    {"xov_changing_stages", true,  10, 2, 2, true,  true,  0.45f, 0.0f},
    {"xov_mono",            true,  42, 1, 1, false},
    {"xov_mono_to_stereo",  true,  10, 1, 2, true},
    {"filter_off",          false, -1, 2, 2, true},
    {"filter_off_separate", false, -1, 2, 2, false},
    {"svf",                 false,  1, 2, 2, false},
    {"low24",               false, 10, 2, 2, true},
    {"comb",                false, 44, 2, 2, false},
    {"flanger",             false, 50, 2, 2, true},
    {"phaser",              false, 64, 2, 2, false},
    {"reverb",              false, 85, 2, 2, true},
    {"formant",             false, 89, 2, 2, false},
    {"formant_three",       false, 91, 2, 2, true},
    {"sample_hold",         false, 82, 2, 2, true},
    {"ring_mod",            false, 80, 2, 2, false},
    {"mono",                false, 85, 1, 1, true},
    {"mono_to_stereo",      false, 89, 1, 2, false},
};
// clang-format on

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Named groups of values the engine keeps from block to block.
struct Snapshot {
  std::vector<std::pair<std::string, std::vector<float>>> groups;
  void add(const std::string& name, const float* v, size_t n) { groups.push_back({name, {v, v + n}}); }
  template <class T>
  void addRelaxed(const std::string& name, const T* v, size_t n) {
    std::vector<float> copy(n);
    for (size_t i = 0; i < n; i++) copy[i] = v[i];
    groups.push_back({name, copy});
  }
};

void addFilter(Snapshot& s, const std::string& name, const VFilter& f) {
  s.add(name + ".secA", &f.secA.low, 7);
  s.add(name + ".secB", &f.secB.low, 7);
  s.add(name + ".stage", f.stage, 10);
  s.add(name + ".stageIn", f.stageIn, 8);
  s.add(name + ".damp", f.dampState, 8);
  s.add(name + ".mean", f.meanState, 8);
  s.add(name + ".held", &f.heldValue, 1);
  auto line = [&](const std::string& n, const DelayLine& d) {
    if (d.buffer) s.add(name + "." + n, d.buffer, (size_t)d.length);
  };
  line("delayMain", f.delayMain);
  for (int i = 0; i < VFilter::kNumCombLines; i++) line("comb" + std::to_string(i), f.combLine[i]);
  for (int i = 0; i < VFilter::kNumAllpassLines; i++) line("allpass" + std::to_string(i), f.allpassLine[i]);
  for (int i = 0; i < VFilter::kNumFormants; i++) {
    s.add(name + ".formant" + std::to_string(i) + ".x", f.formant[i]->x, 2);
    s.add(name + ".formant" + std::to_string(i) + ".y", f.formant[i]->y, 2);
  }
}

Snapshot snapshot(LfoDSP& d) {
  Snapshot s;
  const AudioPath& a = d.audio;
  // The direct form's states and the stages'.
  static_assert(offsetof(XovSection, splitS) == offsetof(XovSection, lastHp) + sizeof(float));
  static_assert(offsetof(XovSection, highS) == offsetof(XovSection, lpS1) + 8 * sizeof(float));
  s.add("xov.left", &a.xov.left.lpS1, 9);
  s.add("xov.right", &a.xov.right.lpS1, 9);
  const rspl::HalfBandSampler* samplers[] = {&a.upL, &a.upR, &a.downL, &a.downR};
  for (int i = 0; i < 4; i++) {
    s.add("sampler" + std::to_string(i) + ".x", samplers[i]->x, 2);
    s.add("sampler" + std::to_string(i) + ".y", samplers[i]->y, rspl::HalfBandSampler::kNumCoefs);
  }
  addFilter(s, "filterL", *a.filterL);
  addFilter(s, "filterR", *a.filterR);
  const float guardLevel = a.guard.heldLevel();
  s.add("guardLevel", &guardLevel, 1);
  float meters[kNumLanes];
  for (int l = 0; l < kNumLanes; l++) meters[l] = a.laneOutput(l);
  s.add("laneMeters", meters, kNumLanes);
  s.addRelaxed("filterParams", a.filterParams, 7);
  s.addRelaxed("scope.in", d.scope.in, kEnvTableSize);
  s.addRelaxed("scope.out", d.scope.out, kEnvTableSize);
  return s;
}

// A graph converted from the output ring: its points and its rendered table.
Snapshot convertedGraph(LfoDSP& d) {
  constexpr int g = 3;
  d.ConvertBufferToFlex(g);
  Snapshot s;
  const int count = d.graphs.count[g];
  std::vector<float> points;
  for (int i = 0; i <= count; i++)
    for (double v : {d.graphs.pos[g][i], d.graphs.level[g][i], d.graphs.curve[g][i]}) points.push_back((float)v);
  s.add("graph.points", points.data(), points.size());
  s.add("graph.table", d.graphs.table(g), kEnvTableSize);
  return s;
}

struct Recording {
  std::vector<float> out[2];
  Snapshot afterBadBlock, atEnd, graph;
};

// One run of the row with `bad` at the bad sample. The reference (bad = 0) always runs with
// separate buffers, so in-place processing is compared with it too.
Recording run(const Row& row, float bad, bool inPlace) {
  audiotest::resetTransport();
  Engine e;
  AEffect* a = e.aeffect();
  a->dispatcher(a, effSetSampleRate, 0, 0, nullptr, kRate);
  a->dispatcher(a, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
  a->dispatcher(a, effMainsChanged, 0, 1, nullptr, 0.0f);
  LfoDSP* d = e.dsp;
  EXPECT_TRUE(d->io.arrange(row.inputs, row.outputs));
  d->scope.waveformDisplay = 1;
  const std::pair<int, float> settings[] = {
      {kParamXovOn, row.xov ? 1.0f : 0.0f},
      {kParamXovFreq, row.xovFreq},
      {kParamFilterOn, row.type >= 0 ? 1.0f : 0.0f},
      {kParamFilterType, row.type >= 0 ? (float)row.type / 92.0f : 0.0f},
      {kParamCutoff, 0.6f},
      {kParamResonance, 0.7f},
      {kParamFilterVar, 0.4f},
      {kParamFilterMix, 0.8f},
      {kParamSmooth, 0.3f},
      {kParamBpmSync, 0.0f},
      {kParamRate, 0.45f},
      {kParamDepthCut, 0.9f},
      {kParamDepthRes, 0.3f},
      {kParamDepthVol, 0.8f},
      {kParamDepthPan, 0.2f},
      {kParamDepthVar, 0.7f},
  };
  for (auto [index, value] : settings) a->setParameter(a, index, value);

  const int frames = kBlock * kBlocks;
  const std::vector<float> source[2] = {audiotest::noise(frames, 11), audiotest::noise(frames, 23)};
  Recording r;
  for (auto& o : r.out) o.assign(frames, 0.0f);
  std::vector<float> in[2], out[2];
  for (int b = 0; b < kBlocks; b++) {
    // The change to be under way at the bad sample: the new sections settle for longer than
    // the blocks before it.
    if (row.xovChanging && b == kBadBlock - 1) a->setParameter(a, kParamXovFreq, row.xovTo);
    for (int c = 0; c < 2; c++) {
      in[c].assign(source[c].begin() + b * kBlock, source[c].begin() + (b + 1) * kBlock);
      out[c].assign(kBlock, 0.0f);
    }
    if (b == kBadBlock) in[0][kBadFrame] = bad;
    float* ins[2] = {in[0].data(), row.inputs == 2 ? in[1].data() : nullptr};
    float* outs[2] = {inPlace ? in[0].data() : out[0].data(), nullptr};
    if (row.outputs == 2) {
      outs[1] = inPlace ? in[1].data() : out[1].data();
    }
    e.process(ins[0], ins[1], outs[0], outs[1], kBlock);
    for (int c = 0; c < row.outputs; c++) std::memcpy(r.out[c].data() + b * kBlock, outs[c], sizeof(float) * kBlock);
    if (b == kBadBlock) r.afterBadBlock = snapshot(*d);
  }
  if (row.xovChanging) {
    EXPECT_FALSE(d->audio.xov.changing()) << "the change did not end";
  }
  r.atEnd = snapshot(*d);
  r.graph = convertedGraph(*d);
  audiotest::resetTransport();
  return r;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every value of got is finite and, when want is given, the same as want's.
void expectFinite(const Snapshot& got, const Snapshot* want, const char* when) {
  if (want) {
    ASSERT_EQ(got.groups.size(), want->groups.size()) << when;
  }
  for (size_t g = 0; g < got.groups.size(); g++) {
    const auto& [name, v] = got.groups[g];
    if (want) {
      ASSERT_EQ(v.size(), want->groups[g].second.size()) << when << ": " << name;
    }
    for (size_t i = 0; i < v.size(); i++) {
      ASSERT_TRUE(std::isfinite(v[i])) << when << ": " << name << "[" << i << "] is " << v[i];
      if (want) {
        const float w = want->groups[g].second[i];
        ASSERT_TRUE(sameBits(v[i], w)) << when << ": " << name << "[" << i << "] is " << v[i] << ", not " << w;
      }
    }
  }
}

// Every output sample from the block after the bad one on is finite, and every kept value
// after the bad block, at the end and in the converted graph (the same as want's when given).
void expectNothingSpoilt(const Row& row, const Recording& got, const Recording* want) {
  for (int c = 0; c < row.outputs; c++)
    for (int i = (kBadBlock + 1) * kBlock; i < kBlock * kBlocks; i++)
      ASSERT_TRUE(std::isfinite(got.out[c][i])) << "channel " << c << " at " << i << " is " << got.out[c][i];
  expectFinite(got.afterBadBlock, want ? &want->afterBadBlock : nullptr, "after the bad block");
  expectFinite(got.atEnd, want ? &want->atEnd : nullptr, "at the end");
  expectFinite(got.graph, want ? &want->graph : nullptr, "graph converted at the end");
}

using Param = std::tuple<Row, float>;

class NonFiniteInput : public ::testing::TestWithParam<Param> {};

TEST_P(NonFiniteInput, IsTakenAsSilenceAndSpoilsNothingAfterIt) {
  const auto& [row, bad] = GetParam();
  const Recording got = run(row, bad, row.inPlace);
  const Recording want = run(row, 0.0f, false);

  expectNothingSpoilt(row, got, &want);
  // The whole output, the bad block's included, is what silence in its place gives.
  for (int c = 0; c < row.outputs; c++)
    for (int i = 0; i < kBlock * kBlocks; i++)
      ASSERT_TRUE(sameBits(got.out[c][i], want.out[c][i]))
          << "channel " << c << " at " << i << ": " << got.out[c][i] << ", not " << want.out[c][i];
}

std::string caseName(const ::testing::TestParamInfo<Param>& info) {
  const float bad = std::get<1>(info.param);
  return std::string(std::get<0>(info.param).name) + (bad != bad ? "_nan" : bad > 0.0f ? "_plus_inf" : "_minus_inf");
}

INSTANTIATE_TEST_SUITE_P(Rows, NonFiniteInput,
                         ::testing::Combine(::testing::ValuesIn(kRows), ::testing::Values(kNaN, kInf, -kInf)),
                         caseName);

// A finite sample so large that the crossover's sections overflow: they start again from
// silence, so from the next block on nothing is spoilt either.
TEST(CrossoverOverflow, SectionsStartAgainAndSpoilNothingAfterIt) {
  for (const Row& row : kRows) {
    if (!row.xov) continue;
    for (float huge : {3e38f, -std::numeric_limits<float>::max()}) {
      SCOPED_TRACE(testing::Message() << row.name << ", input " << huge);
      const Recording got = run(row, huge, row.inPlace);
      expectNothingSpoilt(row, got, nullptr);
      if (HasFatalFailure()) return;
    }
  }
}

// The other side: finite samples of every kind (signed zeros, denormal numbers, the smallest
// and largest normal ones) pass as they are, in place or not, in every layout. With the
// crossover and filter off and no lane modulating, each output is the input times the centre
// pan gain, with the block's own float mode.
TEST(FiniteInput, EveryKindOfFiniteSamplePassesAsItIs) {
  constexpr float kMax = std::numeric_limits<float>::max();
  constexpr float kMin = std::numeric_limits<float>::min();
  constexpr float kTiny = std::numeric_limits<float>::denorm_min();
  const std::vector<float> in = {0.0f,   -0.0f, kTiny, -kTiny,   kMin * 0.5f, kMin,   -kMin, 1e-30f,        0.25f,
                                 -0.75f, 1.0f,  -1.0f, 12345.0f, 1e30f,       -1e38f, 3e38f, -kMax / 1.001f};
  const int n = (int)in.size();
  std::vector<float> want(n);
  {
    vst2::ScopedFlushDenormals blockMode;
    for (int i = 0; i < n; i++) want[i] = in[i] * AudioPath::kCentrePanGain;
  }
  // Where each output channel lies: apart from the input, on it (in place), or one sample into it.
  const char* const kPlaces[] = {"apart", "in place", "one sample in"};
  const int layouts[][2] = {{2, 2}, {1, 1}, {1, 2}};
  for (const auto& io : layouts) {
    for (int place = 0; place < 3; place++) {
      // One input feeding two outputs is read again for the second after the first is written.
      if (place == 2 && io[0] < io[1]) continue;
      SCOPED_TRACE(testing::Message() << io[0] << " in, " << io[1] << " out, " << kPlaces[place]);
      audiotest::resetTransport();
      Engine e;
      ASSERT_TRUE(e.dsp->io.arrange(io[0], io[1]));
      std::vector<float> inL(in), inR(in), outL(n), outR(n);
      inL.push_back(0.0f);
      inR.push_back(0.0f);
      float* outs[2] = {outL.data(), outR.data()};
      if (place > 0) {
        outs[0] = inL.data() + (place - 1);
        outs[1] = inR.data() + (place - 1);
      }
      e.process(inL.data(), inR.data(), outs[0], outs[1], n);
      for (int c = 0; c < io[1]; c++)
        for (int i = 0; i < n; i++)
          ASSERT_TRUE(sameBits(outs[c][i], want[i])) << "channel " << c << ": " << in[i] << " gave " << outs[c][i];
    }
  }
  audiotest::resetTransport();
}

}  // namespace
