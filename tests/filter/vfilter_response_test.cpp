// Measured responses of types 0-41 against what their design says they must be.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "filter/VFilter.h"
#include "filter/VFilterBlocks.h"
#include "filter_test_support.h"

using ftest::Params;

namespace {

// Cutoff parameter whose pitch row has nominal frequency hz (reference 440).
float cutoffFor(double hz) {
  const double row = 12608.0 + 768.0 * std::log2(hz / 440.0);
  return (float)((row - 8192.0) / 8192.0);
}

std::vector<float> impulseResponse(VFilter& f, const Params& p, size_t n, float amp = 1e-3f) {
  std::vector<float> x(n, 0.0f);
  x[0] = amp;
  auto y = ftest::run(f, p, x, 48);
  for (float& v : y) v /= amp;
  return y;
}

// Frequency of the extreme of |H| within [lo, hi] (log grid, then refined).
double extremeFrequency(const std::vector<float>& h, double rate, double lo, double hi, bool maximum) {
  double best = lo, bestMag = maximum ? -1.0 : 1e300;
  for (int pass = 0; pass < 3; ++pass) {
    const int steps = 60;
    for (int i = 0; i <= steps; ++i) {
      const double hz = lo * std::pow(hi / lo, (double)i / steps);
      const double m = std::abs(ftest::dtft(h, hz, rate));
      if (maximum ? m > bestMag : m < bestMag) {
        bestMag = m;
        best = hz;
      }
    }
    const double span = std::pow(hi / lo, 2.0 / steps);
    lo = best / span;
    hi = best * span;
  }
  return best;
}

// Types 0-2 compute their coefficient from the filter's own rate: the band-pass
// peaks at exp(6.526007 v + 3.069596) Hz whatever table the filter was given
// (limited to a quarter of the rate). The damping pulls the resonance of this
// structure up by a fraction of a percent at high cutoffs.
TEST(SvfTypes, TunedInHzAtTheFiltersOwnRate) {
  struct {
    float v;
    double hz;
  } cases[] = {{0.0f, 21.5332}, {0.5f, 562.6}, {1.0f, 14700.0}};
  struct {
    float tableRate, filterRate;
  } setups[] = {{44100, 88200}, {48000, 96000}, {44100, 44100}};
  for (auto s : setups) {
    auto table = ftest::makeTable(s.tableRate);
    for (auto c : cases) {
      auto f = ftest::makeFilter(table.get(), s.filterRate);
      Params p;
      p.type(1).cutoff(c.v).res(1.0f);
      const double hz = std::min(c.hz, s.filterRate / 4.0);
      const auto h = impulseResponse(*f, p, 1 << 18);
      const double peak = extremeFrequency(h, s.filterRate, hz * 0.8, hz * 1.25, true);
      EXPECT_NEAR(peak / hz, 1.0, hz < 1000 ? 0.001 : 0.01) << "v " << c.v << " at " << s.filterRate;
    }
  }
}

TEST(SvfTypes, LowAndHighPassGains) {
  auto table = ftest::makeTable(44100.0f);
  const double rate = 88200;
  auto lp = ftest::makeFilter(table.get(), (float)rate);
  Params p;
  p.type(0).cutoff(0.5f);  // 562.6 Hz
  EXPECT_NEAR(ftest::sineGain(*lp, p, 30.0, rate), 1.0, 0.01);
  EXPECT_LT(ftest::dB(ftest::sineGain(*lp, p, 9000.0, rate)), -40.0);  // 12 dB/oct, 4 octaves up
  auto hp = ftest::makeFilter(table.get(), (float)rate);
  p.type(2);
  EXPECT_NEAR(ftest::sineGain(*hp, p, 15000.0, rate), 1.0, 0.02);
  EXPECT_LT(ftest::dB(ftest::sineGain(*hp, p, 35.0, rate)), -40.0);
}

TEST(SvfTypes, InputIsClampedAndDryIsTheClampedInput) {
  auto table = ftest::makeTable(44100.0f);
  auto f = ftest::makeFilter(table.get(), 88200.0f);
  Params p;
  p.type(0).mix(0.0f).drive(1.0f);  // no drive gain either
  float x[4] = {2.0f, -5.0f, 0.5f, 0.9999f}, y[4];
  f->processBuffer(p.p, x, y, 4);
  EXPECT_FLOAT_EQ(y[0], 0.9999f);
  EXPECT_FLOAT_EQ(y[1], -0.9999f);
  EXPECT_FLOAT_EQ(y[2], 0.5f);
  EXPECT_FLOAT_EQ(y[3], 0.9999f);
}

// Table-driven types realise the row's frequency times filter rate / table rate.
TEST(NotchTypes, Notch12SitsOnTheRowScaledToTheFilterRate) {
  struct {
    float tableRate, filterRate;
    double rowHz;
  } setups[] = {{44100, 88200, 440.0}, {48000, 96000, 440.0}, {44100, 44100, 440.0}, {44100, 88200, 2000.0}};
  for (auto s : setups) {
    auto table = ftest::makeTable(s.tableRate);
    auto f = ftest::makeFilter(table.get(), s.filterRate);
    Params p;
    p.type(19).cutoff(cutoffFor(s.rowHz)).res(0.0f);
    const auto h = impulseResponse(*f, p, 1 << 16);
    const double expected = s.rowHz * s.filterRate / s.tableRate;
    const double notch = extremeFrequency(h, s.filterRate, expected * 0.8, expected * 1.25, false);
    EXPECT_NEAR(notch / expected, 1.0, 0.002) << s.filterRate << " " << s.rowHz;
    EXPECT_LT(ftest::dB(std::abs(ftest::dtft(h, notch, s.filterRate))), -40.0);
    EXPECT_NEAR(std::abs(ftest::dtft(h, 5.0, s.filterRate)), 1.0, 0.01);  // passes away from it
  }
}

// The ladder loses 1 / (1 + k) at DC to its feedback; at V = 1 the gain restores it.
TEST(LadderTypes, DcGain) {
  auto table = ftest::makeTable(44100.0f);
  for (int t = 3; t <= 6; ++t) {
    for (float res : {0.0f, 0.3f, 0.6f}) {
      const double k = table->ladder[vfb::resonanceRow(res)].resK;
      for (float V : {0.0f, 1.0f}) {
        auto f = ftest::makeFilter(table.get(), 88200.0f);
        Params p;
        p.type(t).cutoff(0.4f).res(res).var(V);
        std::vector<float> x(20000, 0.01f);
        const auto y = ftest::run(*f, p, x, 24);
        const double g = y.back() / vfb::softClip(0.01f);
        EXPECT_NEAR(g, V == 1.0f ? 1.0 : 1.0 / (1.0 + k), 2e-3) << t << " " << res << " " << V;
      }
    }
  }
}

TEST(LadderTypes, GainAndSlopes) {
  auto table = ftest::makeTable(44100.0f);
  auto f = ftest::makeFilter(table.get(), 88200.0f);
  float x[1] = {0}, y[1];
  Params p;
  p.type(6).res(0.0f).var(0.0f);
  f->processBuffer(p.p, x, y, 1);
  EXPECT_FLOAT_EQ(f->gain, 1.0f);
  p.res(1.0f).var(1.0f);
  f->processBuffer(p.p, x, y, 1);
  EXPECT_NEAR(f->gain, 5.0, 0.001);
  // Each stage adds 6 dB per octave well above the cutoff.
  const double rate = 88200, fc = 2 * 150.0;
  for (int t = 3; t <= 6; ++t) {
    auto g = ftest::makeFilter(table.get(), (float)rate);
    Params q;
    q.type(t).cutoff(cutoffFor(150.0)).res(0.0f);
    const double a = ftest::dB(ftest::sineGain(*g, q, 8 * fc, rate));
    const double b = ftest::dB(ftest::sineGain(*g, q, 16 * fc, rate));
    EXPECT_NEAR(a - b, 6.0 * (t - 2), 1.0) << t;
  }
}

// Each tap averages three half-step values with weights 1/4, 1/2, 1/4, a gentle
// low-pass cos^2(pi f / (2 rate)) on top of the section's own response.
double tapKernel(double hz, double rate) {
  const double c = std::cos(M_PI * hz / (2.0 * rate));
  return c * c;
}

// One-pole and state-variable cascades: pass band, slope and "Fat" gain.
TEST(SingleCutoffTypes, PassBandsAndSlopes) {
  auto table = ftest::makeTable(44100.0f);
  const double rate = 88200;
  struct {
    int type;
    int order;
    bool low;
  } cases[] = {{7, 1, true},   {8, 2, true},   {9, 3, true},   {10, 4, true},
               {11, 1, false}, {12, 2, false}, {13, 3, false}, {14, 4, false}};
  for (auto c : cases) {
    Params p;
    p.type(c.type).res(0.0f).var(1.0f);
    double pass, a, b;
    if (c.low) {
      p.cutoff(cutoffFor(250.0));  // realised at 500 Hz
      auto f = ftest::makeFilter(table.get(), (float)rate);
      pass = ftest::sineGain(*f, p, 20.0, rate);
      a = ftest::dB(ftest::sineGain(*f, p, 4000.0, rate));
      b = ftest::dB(ftest::sineGain(*f, p, 8000.0, rate));
    } else {
      p.cutoff(cutoffFor(250.0));  // realised at 500 Hz
      auto f = ftest::makeFilter(table.get(), (float)rate);
      pass = ftest::sineGain(*f, p, 6000.0, rate) / tapKernel(6000.0, rate);
      a = ftest::dB(ftest::sineGain(*f, p, 62.5, rate));
      b = ftest::dB(ftest::sineGain(*f, p, 31.25, rate));
    }
    EXPECT_NEAR(pass, 1.0, 0.03) << c.type;
    EXPECT_NEAR(a - b, 6.0 * c.order, 1.2) << c.type;
  }
}

TEST(SingleCutoffTypes, FatGainFollowsResonanceAtVZero) {
  auto table = ftest::makeTable(44100.0f);
  const double rate = 88200;
  // R = 10240: resComp = 1 / (1 + 2.0001).
  for (int t : {8, 10}) {
    for (float V : {0.0f, 1.0f}) {
      auto f = ftest::makeFilter(table.get(), (float)rate);
      Params p;
      p.type(t).cutoff(0.6f).res(0.5f).var(V);
      const double expect = V == 0.0f ? 1.0 / (1.0 + 10240 * 4.8 / 24575) : 1.0;
      EXPECT_NEAR(ftest::sineGain(*f, p, 20.0, rate), expect, 0.01) << t << " " << V;
    }
  }
}

TEST(SingleCutoffTypes, BandAndPeakCentreOnTheRow) {
  auto table = ftest::makeTable(44100.0f);
  const double rate = 88200;
  for (int t : {15, 16, 17, 18}) {
    auto f = ftest::makeFilter(table.get(), (float)rate);
    Params p;
    p.type(t).cutoff(cutoffFor(1000.0)).res(0.9f).var(1.0f);
    const auto h = impulseResponse(*f, p, 1 << 16);
    const double peak = extremeFrequency(h, rate, 1500.0, 2700.0, true);
    EXPECT_NEAR(peak / 2000.0, 1.0, 0.01) << t;
  }
}

TEST(SingleCutoffTypes, IgnoredParameters) {
  auto table = ftest::makeTable(44100.0f);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> d(-0.5f, 0.5f);
  std::vector<float> x(4096);
  for (float& v : x) v = d(rng);
  auto out = [&](int t, float res, float var) {
    auto f = ftest::makeFilter(table.get(), 88200.0f);
    Params p;
    p.type(t).cutoff(0.5f).res(res).var(var);
    return ftest::run(*f, p, x);
  };
  for (int t : {7, 11}) {
    EXPECT_EQ(out(t, 0.0f, 0.0f), out(t, 0.9f, 0.0f)) << t;
    EXPECT_EQ(out(t, 0.0f, 0.0f), out(t, 0.0f, 1.0f)) << t;
  }
  for (int t : {19, 20}) {
    EXPECT_EQ(out(t, 0.7f, 0.0f), out(t, 0.7f, 1.0f)) << t;
    EXPECT_NE(out(t, 0.0f, 0.0f), out(t, 0.7f, 0.0f)) << t;
  }
}

// Two cutoffs: the variable parameter is the second cutoff on the cutoff's scale.
TEST(TwoCutoffTypes, LowThenHighMakesABand) {
  auto table = ftest::makeTable(44100.0f);
  const double rate = 88200;
  for (int t : {21, 22}) {
    auto f = ftest::makeFilter(table.get(), (float)rate);
    Params p;
    // Low-pass realised at 8 kHz, high-pass at 200 Hz.
    p.type(t).cutoff(cutoffFor(4000.0)).var(cutoffFor(100.0)).res(0.0f);
    EXPECT_NEAR(ftest::sineGain(*f, p, 1300.0, rate), 1.0, 0.08) << t;
    EXPECT_LT(ftest::sineGain(*f, p, 20.0, rate), 0.2) << t;
    EXPECT_LT(ftest::sineGain(*f, p, 40000.0, rate), 0.3) << t;
  }
}

TEST(TwoCutoffTypes, NotchSectionIgnoresResonance) {
  auto table = ftest::makeTable(44100.0f);
  for (int t : {25, 28, 30, 32}) {
    for (float res : {0.0f, 1.0f}) {
      auto f = ftest::makeFilter(table.get(), 88200.0f);
      Params p;
      p.type(t).cutoff(0.3f).var(0.6f).res(res);
      float x[1] = {0}, y[1];
      f->processBuffer(p.p, x, y, 1);
      EXPECT_EQ(f->secB.q, table->svf[vfb::pitchRow(0.6f)].maxDamp) << t << " " << res;
    }
  }
  // Type 33 notches at both cutoffs.
  auto f = ftest::makeFilter(table.get(), 88200.0f);
  Params p;
  p.type(33).cutoff(cutoffFor(300.0)).var(cutoffFor(3000.0)).res(0.0f);
  const auto h = impulseResponse(*f, p, 1 << 16);
  EXPECT_NEAR(extremeFrequency(h, 88200, 480, 750, false) / 600.0, 1.0, 0.005);
  EXPECT_NEAR(extremeFrequency(h, 88200, 4800, 7500, false) / 6000.0, 1.0, 0.005);
}

// A settled morph at 0, 0.5 or 1 is exactly the matching single response.
TEST(MorphTypes, SettledMorphsEqualTheirSingleTypes) {
  auto table = ftest::makeTable(44100.0f);
  std::mt19937 rng(8);
  std::uniform_real_distribution<float> d(-0.4f, 0.4f);
  std::vector<float> x(88200 * 4);
  for (float& v : x) v = d(rng);
  struct {
    int morph;
    float v;
    int single;
  } cases[] = {
      {34, 0.0f, 8},  {34, 0.5f, 15}, {34, 1.0f, 12}, {35, 0.0f, 10}, {35, 0.5f, 16}, {35, 1.0f, 14},
      {36, 0.5f, 17}, {37, 0.5f, 18}, {38, 0.5f, 19}, {39, 0.5f, 20}, {40, 0.0f, 15}, {40, 0.5f, 17},
      {40, 1.0f, 19}, {41, 0.0f, 16}, {41, 0.5f, 18}, {41, 1.0f, 20},
  };
  for (auto c : cases) {
    auto fm = ftest::makeFilter(table.get(), 88200.0f);
    auto fs = ftest::makeFilter(table.get(), 88200.0f);
    Params pm, ps;
    pm.type(c.morph).cutoff(0.55f).res(0.6f).var(c.v);
    ps.type(c.single).cutoff(0.55f).res(0.6f).var(1.0f);  // "Fat" gain 1, like the morphs
    const auto ym = ftest::run(*fm, pm, x, 24);
    const auto ys = ftest::run(*fs, ps, x, 24);
    double worst = 0;
    for (size_t i = x.size() - 8192; i < x.size(); ++i) worst = std::max(worst, (double)std::fabs(ym[i] - ys[i]));
    // The float smoother settles within about 1e-4 of its target.
    EXPECT_LT(worst, 2e-4) << c.morph << " at " << c.v << " vs " << c.single;
  }
}

TEST(MorphTypes, WeightsGlideAtFiveHertz) {
  auto table = ftest::makeTable(44100.0f);
  auto f = ftest::makeFilter(table.get(), 88200.0f);
  Params p;
  p.type(34).var(0.0f);
  std::vector<float> x(88200, 0.0f);
  ftest::run(*f, p, x, 24);
  EXPECT_NEAR(f->morphWeight[0], 1.0, 1e-6);
  p.var(1.0f);
  // 1 / (2 pi 5 Hz) = 31.8 ms = 2807 samples at 88200.
  std::vector<float> step(2807, 0.0f);
  ftest::run(*f, p, step, 1);
  EXPECT_NEAR(f->morphWeight[2], 1.0 - std::exp(-1.0), 0.003);
  EXPECT_NEAR(f->morphWeight[0], std::exp(-1.0), 0.003);
  // initMix sets them at once.
  f->initMix(0.25f);
  EXPECT_FLOAT_EQ(f->morphWeight[0], 0.5f);
  EXPECT_FLOAT_EQ(f->morphWeight[1], 0.5f);
  EXPECT_FLOAT_EQ(f->morphWeight[2], 0.0f);
  // A rate change puts them back to the first response.
  f->setSampleRate(96000.0f, 1.0f / 96000.0f);
  EXPECT_EQ(f->morphWeight[0], 1.0f);
  EXPECT_EQ(f->morphWeight[2], 0.0f);
}

// Nothing calls the standalone ladder, but it must be the "MG Low 24" loop.
TEST(LadderTypes, MoogL24MatchesType6) {
  auto table = ftest::makeTable(44100.0f);
  auto a = ftest::makeFilter(table.get(), 88200.0f);
  auto b = ftest::makeFilter(table.get(), 88200.0f);
  Params p;
  p.type(6).cutoff(0.5f).res(0.5f).var(0.5f);
  std::vector<float> x(512, 0.0f), ya(512), yb(512);
  x[0] = 0.5f;
  a->processBuffer(p.p, x.data(), ya.data(), 512);
  b->type = 6;
  b->clear();
  b->gain = 1.0f;
  b->drive = 1.0f;
  Params q = p;
  q.res(0.5f * 20480.0f / 24576.0f);  // its own resonance scale
  b->setMoogL24(q.p);
  b->processMoogL24(x.data(), yb.data(), 512);
  for (int i = 0; i < 512; ++i) ASSERT_NEAR(ya[i], yb[i], 1e-7) << i;
}

}  // namespace
