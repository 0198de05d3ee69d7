// Soak of every filter type: ten seconds of full-scale noise at 48 kHz through the
// engine's path (2x up-sampler, filter at 96 kHz in place, down-sampler) in
// 12-sample sub-blocks, with cutoff and variable parameter sweeping, at resonance
// 0, 0.5 and 1 and drive 0 and 1. The output must stay finite and inside a fixed
// bound, and no state the filter keeps may be left denormal.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filter/HalfBandSampler.h"
#include "filter/Filter2p.h"
#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"

namespace {

// A case's name: its filter type.
std::string typeName(const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); }

constexpr float kHostRate = 48000.0f;
constexpr long kSubBlock = 12;
constexpr long kSeconds = 10;
// Largest output magnitude any type may produce on full-scale input. The
// highest levels come from the equalisers' +18 dB boost of a self-oscillating
// band at resonance 1 and from the comb bank's eight lines summed at feedback
// 0.99; everything else stays within a few units.
constexpr float kBound = 64.0f;

bool isDenormal(float v) { return v != 0.0f && std::fabs(v) < FLT_MIN; }

// Every float of state the filter carries between blocks.
std::string firstBadState(const VFilter& f) {
  std::vector<std::pair<std::string, float>> s;
  auto sec = [&](const char* n, const SvfSection& x) {
    const float v[7] = {x.low, x.band, x.high, x.notch, x.f, x.k, x.q};
    for (int i = 0; i < 7; ++i) s.push_back({std::string(n) + "[" + std::to_string(i) + "]", v[i]});
  };
  sec("secA", f.secA);
  sec("secB", f.secB);
  for (int i = 0; i < 10; ++i) s.push_back({"stage" + std::to_string(i), f.stage[i]});
  for (int i = 0; i < 8; ++i) s.push_back({"stageIn" + std::to_string(i), f.stageIn[i]});
  for (int i = 0; i < 3; ++i) s.push_back({"morphWeight" + std::to_string(i), f.morphWeight[i]});
  for (int i = 0; i < 8; ++i) s.push_back({"dampState" + std::to_string(i), f.dampState[i]});
  for (int i = 0; i < 8; ++i) s.push_back({"meanState" + std::to_string(i), f.meanState[i]});
  s.push_back({"heldValue", f.heldValue});
  s.push_back({"smoother.current", f.smoother.current});
  for (int k = 0; k < VFilter::kNumFormants; ++k) {
    const dsp::Filter2p& p = *f.formant[k];
    s.push_back({"formant x0", p.x[0]});
    s.push_back({"formant x1", p.x[1]});
    s.push_back({"formant y0", p.y[0]});
    s.push_back({"formant y1", p.y[1]});
  }
  for (auto& [name, v] : s)
    if (!std::isfinite(v) || isDenormal(v)) return name + " = " + std::to_string(v);
  auto line = [&](const char* n, const DelayLine& d) -> std::string {
    for (int64_t i = 0; i < d.length; ++i)
      if (!std::isfinite(d.buffer[i]) || isDenormal(d.buffer[i]))
        return std::string(n) + "[" + std::to_string(i) + "] = " + std::to_string(d.buffer[i]);
    return {};
  };
  std::string bad = line("delayMain", f.delayMain);
  for (int k = 0; bad.empty() && k < VFilter::kNumCombLines; ++k) bad = line("combLine", f.combLine[k]);
  for (int k = 0; bad.empty() && k < VFilter::kNumAllpassLines; ++k) bad = line("allpassLine", f.allpassLine[k]);
  return bad;
}

struct Engine {
  std::unique_ptr<VGlobalCoeffs> table{new VGlobalCoeffs};
  std::unique_ptr<VFilter> filter;
  rspl::HalfBandSampler up, down;

  Engine() {
    table->init(440.0f, kHostRate);
    filter.reset(new VFilter(table.get()));
    filter->setSampleRate(2.0f * kHostRate, 1.0f / (2.0f * kHostRate));
    filter->clear();
    up.set_coefs(rspl::kEngineHalfBandCoefs);
    down.set_coefs(rspl::kEngineHalfBandCoefs);
    up.clear_buffers();
    down.clear_buffers();
  }
};

// Feeds `seconds` of noise (or silence) through up-sampler, filter and down-sampler
// and returns the largest output magnitude, or -1 at the first non-finite output.
float runPath(Engine& e, int type, float drive, float res, long seconds, bool silent) {
  uint32_t seed = 0x9E3779B9u * (uint32_t)(type + 1);
  float in[kSubBlock] = {}, work[2 * kSubBlock], out[kSubBlock];
  float peak = 0.0f;
  const long total = (long)kHostRate * seconds;
  for (long done = 0; done < total; done += kSubBlock) {
    if (!silent)
      for (long i = 0; i < kSubBlock; ++i) {
        seed = seed * 1664525u + 1013904223u;
        in[i] = (float)(int32_t)seed * (1.0f / 2147483648.0f);
      }
    // Cutoff sweeps 0..1 every 3 s, the variable parameter every 7 s.
    const float t = (float)done / kHostRate;
    const float cut = std::fabs(std::fmod(t / 1.5f, 2.0f) - 1.0f);
    const float var = std::fabs(std::fmod(t / 3.5f, 2.0f) - 1.0f);
    float p[7] = {drive, 1.0f, (float)type / 92.0f, cut, res, var, 1.0f};
    e.up.upsample_block(work, in, kSubBlock);
    e.filter->processBuffer(p, work, work, 2 * kSubBlock);
    e.down.downsample_block(out, work, kSubBlock);
    for (long i = 0; i < kSubBlock; ++i) {
      if (!std::isfinite(out[i])) return -1.0f;
      const float a = std::fabs(out[i]);
      if (a > peak) peak = a;
    }
  }
  return peak;
}

class TypeSoak : public ::testing::TestWithParam<int> {};

TEST_P(TypeSoak, FullScaleNoiseStaysFiniteBoundedAndFreeOfDenormals) {
  const int type = GetParam();
  for (float drive : {0.0f, 1.0f})
    for (float res : {0.0f, 0.5f, 1.0f}) {
      Engine e;
      const float peak = runPath(e, type, drive, res, kSeconds, false);
      const std::string where =
          "type " + std::to_string(type) + " drive " + std::to_string(drive) + " res " + std::to_string(res);
      EXPECT_GE(peak, 0.0f) << where << ": non-finite output";
      EXPECT_LE(peak, kBound) << where;
      const std::string bad = firstBadState(*e.filter);
      EXPECT_TRUE(bad.empty()) << where << ": " << bad;
      RecordProperty("peak_d" + std::to_string((int)drive) + "_r" + std::to_string((int)(res * 10)),
                     std::to_string(peak));
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, TypeSoak, ::testing::Range(0, VFilter::kNumTypes), typeName);

// Types 42-92 flush their recursive states once per block, so after the noise two
// seconds of silence leave nothing denormal behind, delay lines included.
class TypeSilence : public ::testing::TestWithParam<int> {};

TEST_P(TypeSilence, SilenceAfterNoiseLeavesNoDenormals) {
  const int type = GetParam();
  for (float res : {0.0f, 0.5f, 1.0f}) {
    Engine e;
    runPath(e, type, 0.0f, res, 2, false);
    runPath(e, type, 0.0f, res, 2, true);
    const std::string bad = firstBadState(*e.filter);
    EXPECT_TRUE(bad.empty()) << "type " << type << " res " << res << ": " << bad;
  }
}

INSTANTIATE_TEST_SUITE_P(Types42To92, TypeSilence, ::testing::Range(42, VFilter::kNumTypes), typeName);

}  // namespace
