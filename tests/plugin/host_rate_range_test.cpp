// A host's rate is any positive number it sets. The built bundles, loaded by the test host and
// resumed at rates from the smallest positive float to the largest: the resume returns without
// taking memory that grows with the rate, and every filter type that reads a delay line then
// runs noise at its longest delays (F.Cutoff 0, an LFO moving the cutoff, the crossover on and
// changing its frequency) with finite output, every block returning. Each rate runs in a child
// with a deadline and a budget of address space far above what the plug-in needs at any
// standard rate, so an allocation that follows the rate fails the test instead of the machine.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>

#include "host/VstHost.h"
#include "tests/filter/address_space_budget.h"
#include "tests/filter/deadline_child.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

constexpr VstInt32 kBpmSync = 9, kCutoff = 12, kResonance = 13, kFilterOn = 14, kDepthCut = 4, kRate = 0;
constexpr VstInt32 kFilterType = 66, kXovOn = 67, kXovFreq = 69;
// What the resume may map beyond the loaded plug-in: four times what it takes at the highest
// rates (the two filters' delay lines at their longest and a coefficient table, 16 MiB).
constexpr size_t kBudgetBytes = size_t{64} << 20;

// The types that read a delay line: combs and flangers, the flanger-phasers, the delay
// networks and the French low-pass.
constexpr int kDelayTypes[] = {42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 72, 73, 83, 84, 85, 86};

// Resumes the bundle at `rate` and runs each delay type, then resumes it at 44100 Hz again and
// runs the first; "" when all went well, else what did not.
std::string runAt(const char* bundle, float rate) {
  std::string error;
  auto p = vhost::Plugin::load(vhost::bundlePath(bundle), vhost::HostConfig(), &error);
  if (!p) return "did not load: " + error;
  p->setParameter(kCutoff, 0.0f);
  p->setParameter(kResonance, 0.9f);
  p->setParameter(kFilterOn, 1.0f);
  p->setParameter(kDepthCut, 1.0f);
  p->setParameter(kXovOn, 1.0f);
  p->setParameter(kFilterType, 42.0f / 92.0f);
  if (p->parameterDisplay(kFilterType) != "Cmb +") return "type shown as " + p->parameterDisplay(kFilterType);
  if (!budget::limitGrowthTo(kBudgetBytes) && budget::kAvailable) return "no budget set";

  uint32_t seed = 777u;
  vhost::AudioBuffers buf(2, 2, 2048);
  std::string report;
  int k = 0;
  auto run = [&](int type) {
    p->setParameter(kFilterType, (float)type / 92.0f);
    // Every other type a free-running LFO (whose step follows the host rate) instead of a synced one.
    p->setParameter(kBpmSync, k % 2 ? 0.0f : 1.0f);
    p->setParameter(kRate, 0.2f + 0.03f * (float)k);
    p->setParameter(kXovFreq, (float)(k % 5) / 4.0f);
    k++;
    long nonFinite = 0;
    for (int block = 0; block < 3; block++) {
      for (auto& ch : buf.in)
        for (float& x : ch) {
          seed = seed * 1664525u + 1013904223u;
          x = (float)((int32_t)seed >> 8) / 16777216.0f;
        }
      p->process(buf);
      for (const auto& ch : buf.out)
        for (float y : ch) nonFinite += std::isfinite(y) ? 0 : 1;
    }
    if (nonFinite)
      report += p->parameterDisplay(kFilterType) + ": " + std::to_string(nonFinite) + " samples not finite; ";
  };
  for (float at : {rate, 44100.0f}) {
    p->setSampleRate(at);
    p->suspend();
    p->resume();
    if (at == rate)
      for (int type : kDelayTypes) run(type);
    else
      run(kDelayTypes[0]);
  }
  return report;
}

class HostRateRange : public testing::TestWithParam<std::tuple<const char*, float>> {};

TEST_P(HostRateRange, ResumeStaysBoundedAndEveryDelayTypeRunsFinite) {
  const char* bundle = std::get<0>(GetParam());
  const float rate = std::get<1>(GetParam());
  const deadline::Outcome o = deadline::inChild([&] { return runAt(bundle, rate); }, std::chrono::seconds(120));
  ASSERT_TRUE(o.returned) << bundle << " at " << rate << " Hz: " << o.failure;
  EXPECT_EQ(o.result, "") << bundle << " at " << rate << " Hz";
}

std::string rateName(float rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", (double)rate);
  std::string name;
  for (const char* c = text; *c; c++) name += (*c == '.' ? 'p' : *c == '-' ? 'm' : *c == '+' ? '_' : *c);
  return name + "Hz";
}

// From the smallest positive float through the standard rates and the highest a real host
// uses, either side of where the delays stop growing (about 2.14 MHz), up to the largest float.
INSTANTIATE_TEST_SUITE_P(Rates, HostRateRange,
                         testing::Combine(bundles::kBoth,
                                          testing::Values(FLT_TRUE_MIN, 1e-3f, 1.0f, 8000.0f, 44100.0f, 768000.0f,
                                                          2.1e6f, 2.2e6f, 1e7f, 1e9f, 1e12f, 1e30f, FLT_MAX)),
                         [](const testing::TestParamInfo<std::tuple<const char*, float>>& info) {
                           return std::string(std::get<0>(info.param)) + "_" + rateName(std::get<1>(info.param));
                         });

}  // namespace
