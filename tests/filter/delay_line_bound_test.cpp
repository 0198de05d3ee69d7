// The delay lines at any rate: up to the table rate where the period of MIDI note 0 reaches the
// longest line (about 2.14 MHz), the delay types read the period; above it they read the longest
// delay the lines hold, and the lines stop growing. Measured from an impulse: the flanger's echo
// and the allpass chain's arrival, which a delay longer than its line would bring early
// (wrapped through the mask) or not at all. Each rate runs in a child with a budget of address
// space: lines sized by the rate would take gigabytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "filter/VFilter.h"
#include "tests/filter/address_space_budget.h"
#include "tests/filter/deadline_child.h"
#include "tests/filter/filter_test_support.h"

namespace {

constexpr size_t kBudgetBytes = size_t{256} << 20;
constexpr float kImpulse = 0.1f;
// The period of MIDI note 0 in samples at a table rate, as the table rounds it.
float noteZeroPeriod(double tableRate) { return (float)(tableRate / (440.0 * 0.018581361171917516)); }

// What one table rate gives, measured in a child.
struct Measured {
  double echoCentre = 0, echoSum = 0, beforeEcho = 0;  // flanger
  long arrival = 0;                                    // allpass chain
  long mainLine = 0, networkLine = 0;
};

std::string measure(float tableRate) {
  if (!budget::limitGrowthTo(kBudgetBytes) && budget::kAvailable) return "no budget";
  auto table = ftest::makeTable(tableRate);
  auto f = ftest::makeFilter(table.get(), 2.0f * tableRate);
  const float D = std::min(noteZeroPeriod(tableRate), VFilter::kLongestPeriod);
  const size_t whole = (size_t)D;

  Measured m;
  m.mainLine = (long)f->delayMain.length;
  m.networkLine = (long)std::max(f->combLine[0].length, f->allpassLine[0].length);
  // "Flg +" at resonance 0 gives the delayed input once, at the period (cutoff 0: row 8192).
  std::vector<float> in(whole + 16, 0.0f);
  in[0] = kImpulse;
  std::vector<float> out = ftest::run(*f, ftest::Params().type(50).cutoff(0.0f).res(0.0f).mix(1.0f), in, 4096);
  for (size_t i = 2; i + 3 < whole; ++i) m.beforeEcho = std::max(m.beforeEcho, (double)std::fabs(out[i]));
  double sum = 0, moment = 0;
  for (size_t i = whole - 3; i < whole + 5; ++i) {
    sum += out[i];
    moment += out[i] * (double)i;
  }
  m.echoSum = sum;
  m.echoCentre = moment / sum;

  // "Allpasses" without feedback and damping: each stage delays by its length.
  f->clear();
  in.assign(2 * whole + 16, 0.0f);
  in[0] = kImpulse;
  out = ftest::run(*f, ftest::Params().type(84).cutoff(0.0f).res(0.0f).var(0.0f).mix(1.0f), in, 4096);
  m.arrival = -1;
  for (size_t i = 1; i < out.size() && m.arrival < 0; ++i)
    if (std::fabs(out[i]) > 0.5f * kImpulse) m.arrival = (long)i;

  std::ostringstream text;
  text.precision(17);
  text << m.echoCentre << ' ' << m.echoSum << ' ' << m.beforeEcho << ' ' << m.arrival << ' ' << m.mainLine << ' '
       << m.networkLine;
  return text.str();
}

struct Case {
  float tableRate;
  bool bounded;  // the period of MIDI note 0 is longer than the lines hold
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.tableRate << " Hz"; }

class DelayLineBound : public testing::TestWithParam<Case> {};

TEST_P(DelayLineBound, DelaysReadThePeriodUpToTheLongestLineAndStayInside) {
  const Case c = GetParam();
  const deadline::Outcome o = deadline::inChild([&] { return measure(c.tableRate); });
  ASSERT_TRUE(o.returned) << o.failure;
  Measured m;
  std::istringstream text(o.result);
  ASSERT_TRUE(text >> m.echoCentre >> m.echoSum >> m.beforeEcho >> m.arrival >> m.mainLine >> m.networkLine)
      << o.result;

  const float period = noteZeroPeriod(c.tableRate);
  ASSERT_EQ(period > VFilter::kLongestPeriod, c.bounded) << period;
  const float D = c.bounded ? VFilter::kLongestPeriod : period;
  // The lines hold the delay with the cubic read's taps, and no more than the longest line.
  EXPECT_GE(m.mainLine, (long)D + 3);
  EXPECT_LE(m.mainLine, VFilter::kLongestLine);
  EXPECT_LE(m.networkLine, VFilter::kLongestLine / 2);

  // One whole echo of half the input at the delay, nothing before it.
  EXPECT_NEAR(m.echoCentre, D, 0.02);
  EXPECT_NEAR(m.echoSum, 0.5 * kImpulse, 1e-4);
  EXPECT_LT(m.beforeEcho, 1e-5);

  // The four allpass lengths, each shorter than its line, add up.
  long lengths = 0;
  for (float ratio : {0.403483f, 0.320029f, 0.24746f, 0.16328f}) lengths += (long)(D * 1.0f * ratio + 0.5f);
  EXPECT_EQ(m.arrival, lengths);
}

// The standard rates up to 768 kHz and twice that keep the period; from just past the bound up
// to half the largest float (the filter then runs at the largest) the delays stop growing.
INSTANTIATE_TEST_SUITE_P(TableRates, DelayLineBound,
                         testing::Values(Case{44100.0f, false}, Case{768000.0f, false}, Case{1536000.0f, false},
                                         Case{2.1e6f, false}, Case{2.2e6f, true}, Case{1e9f, true}, Case{1e12f, true},
                                         Case{1e30f, true}, Case{0.5f * FLT_MAX, true}),
                         [](const testing::TestParamInfo<Case>& info) {
                           char text[32];
                           std::snprintf(text, sizeof text, "%g", (double)info.param.tableRate);
                           std::string name;
                           for (const char* c = text; *c; c++) name += (*c == '+' ? '_' : *c == '.' ? 'p' : *c);
                           return name + "Hz";
                         });

}  // namespace
