#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "filter/VGlobalCoeffs.h"
#include "filter_test_support.h"

namespace {

// Row frequency in Hz, as read back through halfW (h = f / rate).
double rowHz(const VGlobalCoeffs& t, int j) { return (double)t.halfW[j] * t.sampleRate; }

TEST(Coeffs, RowsArePitchesOfTheReference) {
  for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
    auto t = ftest::makeTable(rate);
    EXPECT_NEAR(rowHz(*t, 8192), 8.1758, 1e-4) << rate;    // MIDI note 0
    EXPECT_NEAR(rowHz(*t, 12288), 329.628, 1e-3) << rate;  // MIDI note 64
    EXPECT_NEAR(rowHz(*t, 12608), 440.0, 1e-3) << rate;    // MIDI note 69
    // 64 rows a semitone.
    EXPECT_NEAR(rowHz(*t, 12608 + 768) / rowHz(*t, 12608), 2.0, 1e-5);
  }
}

TEST(Coeffs, RowsAtHalfTheRateSaturate) {
  auto t = ftest::makeTable(44100.0f);
  // 22050 Hz is 7.6 octaves above 440 Hz; the last row is far above.
  const int j = VGlobalCoeffs::kRows - 1;
  EXPECT_FLOAT_EQ(t->halfW[j], 0.5f);
  EXPECT_FLOAT_EQ(t->hold[j].w, 1.0f);
  EXPECT_NEAR(t->svf[j].f, std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(t->svf[j].maxDamp, std::sqrt(2.0) - 1.0 / std::sqrt(2.0), 1e-6);
  EXPECT_FLOAT_EQ(t->delay[j].period, 3.0f);
  EXPECT_NEAR(t->delay[j].tanHalfPiW, M_PI / 2, 1e-6);
}

TEST(Coeffs, ResonanceRows) {
  auto t = ftest::makeTable(44100.0f);
  EXPECT_FLOAT_EQ(t->svf[0].resDamp, 2.0f);
  EXPECT_FLOAT_EQ(t->svf[0].resComp, 1.0f);
  EXPECT_FLOAT_EQ(t->ladder[0].resK, 0.0f);
  EXPECT_FLOAT_EQ(t->hold[0].resCurve, 4194304.0f);
  EXPECT_FLOAT_EQ(t->hold[24575].resCurve, 1.0f);
  EXPECT_LT(t->svf[20480].resDamp, 0.0f);
  EXPECT_NEAR(t->svf[20480].resDamp, -0.00002, 1e-5);
  EXPECT_NEAR(t->svf[20480].resComp, 1.0 / 5.0002, 1e-5);
  EXPECT_NEAR(t->ladder[20480].resK, 4.0002, 1e-4);
  EXPECT_NEAR(t->delay[20480].resLin, 1.00004, 1e-5);
  EXPECT_NEAR(t->delay[24575].resLin, 1.2, 1e-6);
}

TEST(Coeffs, DelayPeriodIsClampedAtNoteZero) {
  auto t = ftest::makeTable(44100.0f);
  const double p0 = 44100.0 / 8.175798915643707;  // period of MIDI note 0
  EXPECT_NEAR(t->delay[8192].period, p0, 0.05);
  EXPECT_FLOAT_EQ(t->delay[0].period, t->delay[8192].period);
  EXPECT_FLOAT_EQ(t->delay[4000].period, t->delay[8192].period);
  // Above note 0 the period is 2 / w + 1, the period plus one sample.
  EXPECT_NEAR(t->delay[12608].period, 44100.0 / 440.0 + 1.0, 1e-3);
}

TEST(Coeffs, LadderStageIsAUnityGainOnePole) {
  // y = a x + b x[-1] - c y[-1]: DC gain (a + b) / (1 + c) must be 1 on every row.
  auto t = ftest::makeTable(44100.0f);
  // (Below MIDI note 0, 1 + c falls under the float resolution of c.)
  for (int j = 8192; j < VGlobalCoeffs::kRows; j += 97) {
    const auto& r = t->ladder[j];
    EXPECT_NEAR((r.a + r.b) / (1.0 + r.c), 1.0, 1e-3) << j;
    EXPECT_LT(std::fabs(r.c), 1.0f) << j;  // stable
  }
}

TEST(Coeffs, StaticsFollowTheLatestInit) {
  auto a = ftest::makeTable(44100.0f);
  EXPECT_NEAR(VGlobalCoeffs::svf1Hz, 0.00014248, 1e-8);
  EXPECT_NEAR(VGlobalCoeffs::svf10Hz, 2 * std::sin(10 * M_PI / 44100), 1e-9);
  auto b = ftest::makeTable(96000.0f);
  EXPECT_NEAR(VGlobalCoeffs::svf1Hz, 2 * std::sin(M_PI / 96000), 1e-9);
}

// A rate nothing in this process has asked for yet, so that the build counts are exact: idle
// tables stay for later requests, also from an earlier test or an earlier run of the same one.
// Never a whole number of hertz (which other tests use), and rate + 1 is unheard as well.
float unheardRate() {
  static float next = 50000.5f;
  const float rate = next;
  next += 2.0f;
  return rate;
}

TEST(SharedCoeffs, OneTablePerRateEqualToAFreshInit) {
  for (float rate : {unheardRate(), unheardRate(), unheardRate()}) {
    SCOPED_TRACE(rate);
    const long before = VGlobalCoeffs::sharedBuilds();
    auto a = VGlobalCoeffs::shared(440.0f, rate);
    auto b = VGlobalCoeffs::shared(440.0f, rate);
    EXPECT_EQ(a, b);
    EXPECT_EQ(VGlobalCoeffs::sharedBuilds(), before + 1);
    EXPECT_NE(VGlobalCoeffs::shared(440.0f, rate + 1.0f), a);
    // Every byte as a table of its own would have it, the rate's 1 Hz coefficient included.
    auto fresh = ftest::makeTable(rate);
    EXPECT_EQ(std::memcmp(a.get(), fresh.get(), sizeof(VGlobalCoeffs)), 0);
    EXPECT_NEAR(a->svfOneHz, 2 * std::sin(M_PI / rate), 1e-9);
  }
}

TEST(SharedCoeffs, IdleTablesStayForTheNextRequestAFewAtMost) {
  const float idleRate = unheardRate(), heldRate = unheardRate();
  const long before = VGlobalCoeffs::sharedBuilds();
  const VGlobalCoeffs* first = VGlobalCoeffs::shared(440.0f, idleRate).get();  // released at once
  EXPECT_EQ(VGlobalCoeffs::shared(440.0f, idleRate).get(), first);
  EXPECT_EQ(VGlobalCoeffs::sharedBuilds(), before + 1);
  // A held table stays however many others come and go; idle ones beyond a few are dropped,
  // the least recently used first, and built again when asked for.
  auto held = VGlobalCoeffs::shared(440.0f, heldRate);
  float last = 0.0f;
  for (int i = 0; i < 10; i++) VGlobalCoeffs::shared(440.0f, last = unheardRate());
  const long afterMany = VGlobalCoeffs::sharedBuilds();
  EXPECT_EQ(VGlobalCoeffs::shared(440.0f, heldRate), held);
  EXPECT_EQ(VGlobalCoeffs::shared(440.0f, last)->sampleRate, last);
  EXPECT_EQ(VGlobalCoeffs::sharedBuilds(), afterMany);
  VGlobalCoeffs::shared(440.0f, idleRate);
  EXPECT_EQ(VGlobalCoeffs::sharedBuilds(), afterMany + 1);
}

TEST(SharedCoeffs, ThreadsTakingTablesAtOnceGetOneWholeTablePerRate) {
  const float rates[] = {unheardRate(), unheardRate(), unheardRate()};
  constexpr int kThreads = 6, kTakes = 40;
  const long before = VGlobalCoeffs::sharedBuilds();
  std::vector<std::vector<std::shared_ptr<const VGlobalCoeffs>>> taken(kThreads);
  std::vector<std::thread> threads;
  for (int n = 0; n < kThreads; n++)
    threads.emplace_back([&, n] {
      for (int i = 0; i < kTakes; i++) taken[n].push_back(VGlobalCoeffs::shared(440.0f, rates[(n + i) % 3]));
    });
  for (auto& t : threads) t.join();
  std::map<float, std::set<const VGlobalCoeffs*>> byRate;
  for (const auto& list : taken)
    for (const auto& t : list) byRate[t->sampleRate].insert(t.get());
  ASSERT_EQ(byRate.size(), 3u);
  for (float rate : rates) {
    ASSERT_EQ(byRate[rate].size(), 1u) << rate;
    const VGlobalCoeffs& t = **byRate[rate].begin();
    EXPECT_NEAR(t.halfW[12608], 440.0 / rate, 1e-6);
  }
  EXPECT_EQ(VGlobalCoeffs::sharedBuilds(), before + 3);
}

}  // namespace
