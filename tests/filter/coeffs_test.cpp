#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
