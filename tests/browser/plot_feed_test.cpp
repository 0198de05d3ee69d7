// The filter-response plot feed: the curve against the filter's response measured here with a
// direct Fourier sum, the flat lines of mix 0 and the sample-and-hold types, the columns it
// writes, and how often it measures.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "editor/plot/FilterPlotFeed.h"
#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"

namespace {

constexpr float kUntouched = 99.0f;

std::vector<float> params(float type, float cutoff, float resonance, float mix = 1.0f) {
  return {0.0f, 1.0f, type / 92.0f, cutoff, resonance, 0.5f, mix};
}

FilterPlotFeed::Controls on(const std::vector<float>& engine, float mix) {
  return {engine.data(), true, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, mix};
}

// |H(f)| of the filter's response to the plot's impulse, by a direct sum (double precision).
double magnitudeAt(const std::vector<float>& response, double hz) {
  const double w = 2.0 * M_PI * hz / 44100.0;
  std::complex<double> sum = 0.0;
  for (size_t n = 0; n < response.size(); n++) sum += double(response[n]) * std::polar(1.0, -w * double(n));
  return std::abs(sum);
}

// The frequency of the plot's axis at column c of a view k columns wide. The plot reads bin
// f x 16384 / 44100 of the 32768-point spectrum there, which holds the response at f / 2: the
// engine's own filter runs at twice the rate its tables were made for and sounds an octave up,
// and the axis follows the engine.
double columnHz(int c, int k) {
  const double x = c / (k * 0.985);
  return std::exp(std::log(21.5332) + x * (std::log(20000.0) - std::log(21.5332)));
}

}  // namespace

TEST(PlotFeed, MixZeroDrawsTheImpulseFlat) {
  FilterPlotFeed feed;
  std::vector<float> columns(388, kUntouched);
  feed.measure(params(10, 0.5f, 0.3f, 0.0f).data(), columns.data(), 388);
  const float flat = 0.5f * std::log10(0.125f) + 0.5f;
  EXPECT_NEAR(flat, 0.048455f, 1e-5f);
  for (int c = 0; c <= 382; c++) ASSERT_NEAR(columns[c], flat, 1e-5f) << c;
}

TEST(PlotFeed, SampleAndHoldTypesDrawZero) {
  FilterPlotFeed feed;
  for (int type : {81, 82}) {
    std::vector<float> columns(300, kUntouched);
    feed.measure(params(type, 0.5f, 0.5f).data(), columns.data(), 300);
    for (float v : columns) ASSERT_EQ(v, 0.0f) << type;
  }
}

TEST(PlotFeed, WritesUpTo98AndAHalfPercentOfTheWidth) {
  FilterPlotFeed feed;
  for (const auto& [width, last] : std::vector<std::pair<int, int>>{{388, 382}, {400, 394}, {819, 807}}) {
    std::vector<float> columns(width, kUntouched);
    feed.measure(params(0, 0.5f, 0.1f).data(), columns.data(), width);
    for (int c = 0; c <= last; c++) ASSERT_NE(columns[c], kUntouched) << width << " column " << c;
    for (int c = last + 1; c < width; c++) ASSERT_EQ(columns[c], kUntouched) << width << " column " << c;
  }
}

// The curve of a low-pass type against the same filter's response taken independently: equal
// within the width of a column, and falling above the cutoff.
TEST(PlotFeed, LowPassCurveMatchesTheFiltersMeasuredResponse) {
  const std::vector<float> p = params(10, 0.5f, 0.1f);  // "Low 24"
  FilterPlotFeed feed;
  const int k = 388;
  std::vector<float> columns(k, kUntouched);
  feed.measure(p.data(), columns.data(), k);

  auto coeffs = std::make_unique<VGlobalCoeffs>();
  coeffs->init(440.0f, 44100.0f);
  VFilter filter(coeffs.get());
  filter.setSampleRate(44100.0f, 1.0f / 44100.0f);
  filter.clear();
  std::vector<float> impulse(32768, 0.0f), response(32768, 0.0f);
  impulse[0] = 0.125f;
  filter.processBuffer(p.data(), impulse.data(), response.data(), 32768);

  for (int c = 60; c <= 380; c += 20) {
    const double expected = 0.5 * std::log10(magnitudeAt(response, columnHz(c, k) / 2.0)) + 0.5;
    EXPECT_NEAR(columns[c], expected, 0.03) << "column " << c << " at " << columnHz(c, k) << " Hz";
  }
  // Well below the cutoff the level is the impulse's; far above it, far below.
  EXPECT_NEAR(columns[20], 0.5 * std::log10(0.125) + 0.5, 0.05);
  EXPECT_LT(columns[380], columns[20] - 1.0f);
  for (int c = 250; c < 380; c += 10) EXPECT_LT(columns[c + 10], columns[c]) << c;
}

TEST(PlotFeed, NoTypeGivesAColumnThatIsNotANumber) {
  FilterPlotFeed feed;
  std::vector<float> columns(400);
  for (int type = 0; type < VFilter::kNumTypes; type++) {
    for (float cutoff : {0.0f, 0.5f, 1.0f}) {
      feed.measure(params(float(type), cutoff, 0.9f).data(), columns.data(), 400);
      for (int c = 0; c <= 394; c++) ASSERT_FALSE(std::isnan(columns[c])) << "type " << type << " column " << c;
    }
  }
}

TEST(PlotFeed, UnchangedSettingsMeasureOnEveryTenthIdle) {
  struct Case {
    const char* name;
    float mix;
    bool filterOn;
  };
  for (const Case& c : {Case{"mix 1", 1.0f, true}, Case{"mix below 1", 0.4f, true}, Case{"filter off", 0.4f, false}}) {
    FilterPlotFeed feed;
    const std::vector<float> engine = params(8, 0.6f, 0.2f);  // the engine's block says mix 1
    FilterPlotFeed::Controls controls = on(engine, c.mix);
    controls.filterOn = c.filterOn;
    controls.type = 30.0f / 92.0f;  // the knobs differ from the engine's modulated values
    controls.cutoff = 0.3f;
    std::vector<float> columns(388);
    std::vector<int> measured;
    for (int idle = 0; idle < 50; idle++)
      if (feed.idle(controls, columns.data(), 388)) measured.push_back(idle);
    EXPECT_EQ(measured, (std::vector<int>{0, 10, 20, 30, 40})) << c.name;
    EXPECT_EQ(feed.colorSet(), c.filterOn ? 1 : 0) << c.name;
    EXPECT_EQ(feed.parameters()[FilterPlotFeed::kMix], c.mix) << c.name;
    EXPECT_EQ(feed.parameters()[FilterPlotFeed::kCutoff], c.filterOn ? 0.6f : 0.3f) << c.name;
  }
}

TEST(PlotFeed, ChangingSettingsMeasureOnEveryIdle) {
  FilterPlotFeed feed;
  std::vector<float> engine = params(8, 0.5f, 0.2f);
  std::vector<float> columns(388);
  int measured = 0;
  for (int idle = 0; idle < 20; idle++) {
    engine[FilterPlotFeed::kCutoff] = 0.3f + 0.01f * idle;
    measured += feed.idle(on(engine, 1.0f), columns.data(), 388);
  }
  EXPECT_EQ(measured, 20);
}

TEST(PlotFeed, FilterOffKeepsItsOnValueAndSwitchingRedrawsAtOnce) {
  FilterPlotFeed feed;
  std::vector<float> engine = params(8, 0.5f, 0.2f);
  std::vector<float> columns(388);
  ASSERT_TRUE(feed.idle(on(engine, 1.0f), columns.data(), 388));
  FilterPlotFeed::Controls off = on(engine, 1.0f);
  off.filterOn = false;
  off.type = engine[FilterPlotFeed::kType];
  off.cutoff = 0.5f;
  off.resonance = 0.2f;
  off.variable = 0.5f;
  engine[FilterPlotFeed::kOn] = 0.25f;               // not taken while the filter is off
  EXPECT_TRUE(feed.idle(off, columns.data(), 388));  // same values, other colours
  EXPECT_EQ(feed.colorSet(), 0);
  EXPECT_EQ(feed.parameters()[FilterPlotFeed::kOn], 1.0f);
}

TEST(PlotFeed, ValueThatIsNotANumberCountsAsUnchanged) {
  FilterPlotFeed feed;
  std::vector<float> engine = params(8, 0.5f, 0.2f);
  std::vector<float> columns(388);
  ASSERT_TRUE(feed.idle(on(engine, 1.0f), columns.data(), 388));
  engine[FilterPlotFeed::kResonance] = NAN;
  EXPECT_FALSE(feed.idle(on(engine, 1.0f), columns.data(), 388));
}
