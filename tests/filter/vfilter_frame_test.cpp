// The frame shared by all types: parameter decoding, bypass, type changes,
// sample-rate set-up, block handling, value texts, and robustness against wild
// parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "filter/VFilter.h"
#include "filter/VFilterBlocks.h"
#include "filter/VStrings.h"
#include "filter_test_support.h"

using ftest::Params;

namespace {

// Every test starts from a table built at 44100 Hz and a filter running at 88200 Hz. Tests that
// need a clean filter or another rate build their own.
class FilterFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    table = ftest::makeTable(44100.0f);
    filter = ftest::makeFilter(table.get(), 88200.0f);
  }
  // The start text is copied in first, because getParamInInfo can leave it unchanged (indices 8
  // and −1 do) or append to it (the cutoff does). 64 bytes leaves room for both.
  std::string info(long index, float value, const char* start = "") {
    char text[64];
    std::strcpy(text, start);
    filter->getParamInInfo(index, value, text);
    return text;
  }
  std::unique_ptr<VGlobalCoeffs> table;
  std::unique_ptr<VFilter> filter;
};

// A fixed seed makes every run get the same uniform noise in [−amp, amp]. This lets outputs be
// compared exactly across separately built filters.
std::vector<float> noise(size_t n, float amp, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-amp, amp);
  std::vector<float> x(n);
  for (float& v : x) v = d(rng);
  return x;
}

TEST(FilterRows, PitchAndResonanceRows) {
  // The row is 8192 + 8192·v, clamped to 0–24575. NaN and −∞ go to row 0, while +∞ and huge values
  // go to the top row.
  EXPECT_EQ(vfb::pitchRow(0.0f), 8192);
  EXPECT_EQ(vfb::pitchRow(1.0f), 16384);
  EXPECT_EQ(vfb::pitchRow(-1.0f), 0);
  EXPECT_EQ(vfb::pitchRow(2.0f), 24575);
  EXPECT_EQ(vfb::pitchRow(1e30f), 24575);
  EXPECT_EQ(vfb::pitchRow(std::numeric_limits<float>::infinity()), 24575);
  EXPECT_EQ(vfb::pitchRow(-std::numeric_limits<float>::infinity()), 0);
  EXPECT_EQ(vfb::pitchRow(std::nanf("")), 0);
  EXPECT_EQ(vfb::resonanceRow(1.0f), 20480);
  EXPECT_EQ(vfb::resonanceRow(-0.5f), 0);
  EXPECT_EQ(vfb::resonanceRow(std::nanf("")), 0);
}

TEST(FilterRows, SoftClip) {
  EXPECT_FLOAT_EQ(vfb::softClip(1.5f), 1.0f);
  EXPECT_FLOAT_EQ(vfb::softClip(-1.5f), -1.0f);
  EXPECT_FLOAT_EQ(vfb::softClip(100.0f), 1.0f);
  EXPECT_FLOAT_EQ(vfb::softClip(0.0f), 0.0f);
  EXPECT_NEAR(vfb::softClip(1e-3f) / 1e-3f, 1.0, 1e-4);  // slope 1 at 0
  // Below the clip point the curve is x − (4/27)x³. At 0.75 that is 0.75 − (4/27)·0.421875. At 1.5
  // it reaches exactly 1 and stays there.
  EXPECT_NEAR(vfb::softClip(0.75f), 0.75 - 4.0 / 27.0 * 0.421875, 1e-6);
}

TEST_F(FilterFrame, TypeDecoding) {
  float x[8] = {}, y[8];
  struct {
    float v;
    int64_t type;
  } cases[] = {
      {0.0f, 0},  {0.5f, 46},        {1.0f, 92},         {7.0f, 92},
      {-3.0f, 0}, {3.0f / 92.0f, 3}, {std::nanf(""), 0}, {std::numeric_limits<float>::infinity(), 92},
  };
  for (auto c : cases) {
    Params p;
    // Slot 2 carries the type. The type follows v × 92 held to 0–92, so 0.5 gives 46 and NaN gives
    // 0.
    p.p[2] = c.v;
    filter->processBuffer(p.p, x, y, 8);
    EXPECT_EQ(filter->type, c.type) << c.v;
  }
}

TEST_F(FilterFrame, OnSwitchAndBypass) {
  float x[8] = {0.1f, -0.5f, 1.0f, 2.0f, -3.0f, 0.25f, 0.0f, 1.2f}, y[8];
  Params p;
  p.on(0.5f);
  filter->processBuffer(p.p, x, y, 8);
  // 0.5 and NaN both keep the filter on, but 0.4999 switches it to bypass, which shows up as type
  // −1.
  EXPECT_EQ(filter->type, 0);  // 0.5 keeps the filter on
  p.on(std::nanf(""));
  filter->processBuffer(p.p, x, y, 8);
  EXPECT_EQ(filter->type, 0);  // so does NaN
  p.on(0.4999f).drive(0.5f);
  filter->processBuffer(p.p, x, y, 8);
  EXPECT_EQ(filter->type, -1);
  // In bypass the output is softClip(gain · x), where drive 0.5 gives a gain of 1.5⁴ = 5.0625.
  const float d = std::pow(1.5f, 4.0f);
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(y[i], vfb::softClip(d * x[i])) << i;
  // Drive -1 silences bypass too.
  p.drive(-1.0f);
  filter->processBuffer(p.p, x, y, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(y[i], 0.0f);
}

TEST_F(FilterFrame, DriveDecoding) {
  float x[1] = {0}, y[1];
  struct {
    // The gain behaves as (1 + v)⁴ with v held to −1…1: 1 gives 16, −1 gives 0, and NaN acts as 0
    // and gives 1.
    float v, gain;
  } cases[] = {
      {0.0f, 1.0f},  {1.0f, 16.0f},   {-1.0f, 0.0f},         {5.0f, 16.0f},
      {-5.0f, 0.0f}, {0.5f, 5.0625f}, {std::nanf(""), 1.0f}, {1e30f, 16.0f},
  };
  for (auto c : cases) {
    Params p;
    p.type(8).drive(c.v);
    filter->processBuffer(p.p, x, y, 1);
    EXPECT_FLOAT_EQ(filter->drive, c.gain) << c.v;
  }
}

TEST_F(FilterFrame, LeavingBypassClearsEvenForTheSameType) {
  const auto x = noise(2048, 0.5f);
  Params p;
  p.type(10).cutoff(0.3f).res(0.7f);
  auto warm = ftest::run(*filter, p, x);  // leaves state behind
  Params off = p;
  off.on(0.0f);
  // One pass in bypass, then the same type again. The result must match a never-used filter sample
  // for sample, so leaving bypass must wipe the state left by the warm run.
  ftest::run(*filter, off, x);
  const auto again = ftest::run(*filter, p, x);
  auto fresh = ftest::makeFilter(table.get(), 88200.0f);
  const auto ref = ftest::run(*fresh, p, x);
  ASSERT_EQ(again.size(), ref.size());
  for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(again[i], ref[i]) << i;
}

TEST_F(FilterFrame, AfterSetSampleRateTypeZeroKeepsStateOthersStartCleared) {
  const auto x = noise(1024, 0.5f, 7);
  const std::vector<float> silence(64, 0.0f);
  for (int t : {0, 8}) {
    auto f = ftest::makeFilter(table.get(), 88200.0f);
    Params p;
    p.type(t).cutoff(0.2f).res(0.9f);
    ftest::run(*f, p, x);
    // The rate is set again to the same value. The silent tail then differs from a clean filter
    // only for type 0, which keeps its state across the call.
    f->setSampleRate(88200.0f, 1.0f / 88200.0f);
    const auto tail = ftest::run(*f, p, silence);
    auto fresh = ftest::makeFilter(table.get(), 88200.0f);
    const auto clean = ftest::run(*fresh, p, silence);
    double diff = 0;
    for (size_t i = 0; i < tail.size(); ++i) diff += std::fabs((double)tail[i] - clean[i]);
    if (t == 0)
      EXPECT_GT(diff, 1e-3) << "type 0 rings on after setSampleRate";
    else
      EXPECT_EQ(diff, 0.0) << "type " << t << " starts from a cleared state";
  }
}

TEST_F(FilterFrame, DelayLinesAreSizedFromTheTable) {
  for (float rate : {44100.0f, 88200.0f, 192000.0f, 8000.0f}) {
    auto f = ftest::makeFilter(table.get(), rate);
    // Lengths are powers of two with mask = length − 1. They are sized from the table's rate
    // alone, so every filter rate here gives the same sizes, while a 96000 Hz table doubles them.
    EXPECT_EQ(f->delayMain.length, 8192) << rate;  // period of note 0 is 5394 samples
    EXPECT_EQ(f->delayMain.mask, 8191);
    for (const auto& d : f->combLine) EXPECT_EQ(d.length, 4096);
    for (const auto& d : f->allpassLine) EXPECT_EQ(d.length, 4096);
  }
  auto t96 = ftest::makeTable(96000.0f);
  auto f = ftest::makeFilter(t96.get(), 192000.0f);
  EXPECT_EQ(f->delayMain.length, 16384);  // 11742 samples
  EXPECT_EQ(f->combLine[0].length, 8192);
}

TEST_F(FilterFrame, BlockCountsOutsideTheRangeStayInsideTheBuffers) {
  const float guard = 12345.0f;
  std::vector<float> in(8, 0.3f), out(8, guard);
  Params p;
  p.type(8);
  // Zero, negative and LONG_MIN counts must write nothing. Every guard value stays in place.
  filter->processBuffer(p.p, in.data(), out.data(), 0);
  filter->processBuffer(p.p, in.data(), out.data(), -5);
  filter->processBuffer(p.p, in.data(), out.data(), std::numeric_limits<long>::min());
  for (float v : out) EXPECT_EQ(v, guard);

  // A block longer than the scratch buffers is processed whole, in several passes,
  // and nothing past it is touched.
  for (int t : {0, 8, 35, 85, 89, 90, 91}) {
    const long n = 40000;
    const auto x = noise((size_t)n, 0.5f, 3);
    std::vector<float> y((size_t)n + 64, guard);
    auto f1 = ftest::makeFilter(table.get(), 88200.0f);
    Params q;
    q.type(t).cutoff(0.4f).res(0.5f).var(0.3f);
    // The guard values past n catch writes beyond the block. The whole block in one call must
    // equal a kMaxBlock call followed by a call for the rest.
    f1->processBuffer(q.p, x.data(), y.data(), n);
    for (long i = n; i < n + 64; ++i) ASSERT_EQ(y[(size_t)i], guard) << t;
    auto f2 = ftest::makeFilter(table.get(), 88200.0f);
    std::vector<float> z((size_t)n);
    f2->processBuffer(q.p, x.data(), z.data(), VFilter::kMaxBlock);
    f2->processBuffer(q.p, x.data() + VFilter::kMaxBlock, z.data() + VFilter::kMaxBlock, n - VFilter::kMaxBlock);
    for (long i = 0; i < n; ++i) ASSERT_EQ(y[(size_t)i], z[(size_t)i]) << "type " << t << " at " << i;
  }
}

// No parameter value, however wild, may crash a filter or make it output NaN or
// infinity.
TEST_F(FilterFrame, WildParametersNeverGiveNonFiniteOutput) {
  const float inf = std::numeric_limits<float>::infinity();
  // Every value covers a parameter slot other than the type, one slot at a time and then all at
  // once. One filter is reused across all cases, so state from earlier wild runs carries into
  // later ones. Each case is run with inputs at amplitude 1 and at amplitude 30.
  const float wild[] = {std::nanf(""), inf, -inf, 1e30f, -1e30f, 3.4e38f, -3.4e38f, 1e6f, -7.0f, 2.5f};
  const auto x = noise(256, 1.0f, 11);
  const auto loud = noise(256, 30.0f, 12);
  std::vector<float> y(256);
  for (int t = 0; t < VFilter::kNumTypes; ++t) {
    auto f = ftest::makeFilter(table.get(), 88200.0f);
    for (int idx = 0; idx < 7; ++idx) {
      for (float w : wild) {
        Params p;
        p.type(t).res(0.8f);
        if (idx != 2) p.p[idx] = w;
        for (const auto* in : {&x, &loud}) {
          f->processBuffer(p.p, in->data(), y.data(), 256);
          for (float v : y) ASSERT_TRUE(std::isfinite(v)) << "type " << t << " param " << idx << " = " << w;
        }
      }
    }
    // Everything wild at once.
    for (float w : wild) {
      Params p;
      for (int idx = 0; idx < 7; ++idx)
        if (idx != 2) p.p[idx] = w;
      p.type(t);
      f->processBuffer(p.p, loud.data(), y.data(), 256);
      for (float v : y) ASSERT_TRUE(std::isfinite(v)) << "type " << t << " all = " << w;
    }
  }
}

// At full resonance (and past it, up to the last resonance row), with loud input,
// every one of the first 42 types stays bounded.
TEST_F(FilterFrame, FullResonanceStaysBounded) {
  const auto x = noise(88200, 4.0f, 5);
  for (int t = 0; t <= 41; ++t) {
    for (float res : {1.0f, 1.2f}) {
      for (float cut : {-0.5f, 0.0f, 0.3f, 0.7f, 1.0f, 1.5f}) {
        for (float var : {0.0f, 1.0f}) {
          // Every combination gets a fresh filter and runs in blocks of 24 over one second of loud
          // noise. The peak must be finite and below 50.
          auto f = ftest::makeFilter(table.get(), 88200.0f);
          Params p;
          p.type(t).cutoff(cut).res(res).var(var).drive(1.0f);
          const auto y = ftest::run(*f, p, x, 24);
          float peak = 0;
          for (float v : y) peak = std::max(peak, std::fabs(v));
          EXPECT_TRUE(std::isfinite(peak)) << t;
          EXPECT_LT(peak, 50.0f) << "type " << t << " cutoff " << cut << " res " << res << " var " << var;
        }
      }
    }
  }
}

TEST_F(FilterFrame, TypeNamesAndLabels) {
  EXPECT_EQ(VFilter::kNumTypes, 93);
  // The type slot lists 93 entries, while slot 0 lists none.
  EXPECT_EQ(filter->getNumEntries(2), 93);
  EXPECT_EQ(filter->getNumEntries(0), 0);
  struct {
    float v;
    const char* name;
  } names[] = {
      {0.0f, "SVF LP"},          {0.5f, "Cmb H6+"},           {1.0f, "Bandreject"},
      {9.0f, "Bandreject"},      {-2.0f, "SVF LP"},           {3 / 92.0f, "MG Low 6"},
      {41 / 92.0f, "B/P/N 24"},  {73 / 92.0f, "FPhs 12HL6-"}, {91 / 92.0f, "Formant-III"},
      {86 / 92.0f, "French LP"},
  };
  // Slot 2 returns the type's name, with the value clamped like the type, so 9.0 gives the last
  // name and −2 gives the first. Slot 5 returns the label of the variable parameter for that type.
  for (auto c : names) EXPECT_EQ(info(2, c.v), c.name) << c.v;
  struct {
    float v;
    const char* label;
  } labels[] = {
      {0.0f, "-"},
      {2 / 92.0f, "-"},
      {1.0f, "Width"},
      {3 / 92.0f, "Fat"},
      {7 / 92.0f, "-"},
      {21 / 92.0f, "Freq"},
      {34 / 92.0f, "Morph"},
      {44 / 92.0f, "LP Frq"},
      {74 / 92.0f, "dB +/-"},
      {80 / 92.0f, "Spread"},
      {86 / 92.0f, "Boeuf"},
      {88 / 92.0f, "Thru"},
      {89 / 92.0f, "Formnt"},
  };
  for (auto c : labels) EXPECT_EQ(info(5, c.v), c.label) << c.v;
  // Only group boundaries are checked: 0–20 Normal, 21–41 Multi, 42–73 Flanges and 74–92 Misc.
  EXPECT_STREQ(VFilter::kTypeGroups[0], "Normal");
  EXPECT_STREQ(VFilter::kTypeGroups[20], "Normal");
  EXPECT_STREQ(VFilter::kTypeGroups[21], "Multi");
  EXPECT_STREQ(VFilter::kTypeGroups[41], "Multi");
  EXPECT_STREQ(VFilter::kTypeGroups[42], "Flanges");
  EXPECT_STREQ(VFilter::kTypeGroups[73], "Flanges");
  EXPECT_STREQ(VFilter::kTypeGroups[74], "Misc");
  EXPECT_STREQ(VFilter::kTypeGroups[92], "Misc");
  EXPECT_STREQ(filter->name(), "VFilter");
  EXPECT_STREQ(filter->nameShort(), "Filt");
}

TEST_F(FilterFrame, ValueTexts) {
  // Slot 0 shows the drive gain in dB. −1 or below is shown as UTF-8 "∞", 1 gives 20·log10(16) ≈
  // 24.08, and NaN reads as 0.
  EXPECT_EQ(info(0, -1.0f), "\xE2\x88\x9E");
  EXPECT_EQ(info(0, -7.0f), "\xE2\x88\x9E");
  EXPECT_EQ(info(0, 0.0f), "0.000000");
  EXPECT_EQ(info(0, 1.0f), "24.08239");
  EXPECT_EQ(info(0, std::nanf("")), "0.000000");
  EXPECT_EQ(info(1, 0.5f), "off");
  EXPECT_EQ(info(1, 0.51f), "on");
  EXPECT_EQ(info(4, 0.25f), "0.250000");
  EXPECT_EQ(info(7, 12.5f), "12.50000");
  EXPECT_EQ(info(6, 0.3f), "dry/wet");
  EXPECT_EQ(info(8, 0.3f, "keep"), "keep");
  EXPECT_EQ(info(-1, 0.3f, "keep"), "keep");
  // Cutoff: the row's frequency at the table's rate, appended after two spaces.
  const std::string c = info(3, (12608.0f - 8192.0f) / 8192.0f, "Cut");
  ASSERT_EQ(c.substr(0, 5), "Cut  ");
  EXPECT_NEAR(std::stod(c.substr(5)), 440.0, 1e-3);
  EXPECT_EQ(info(3, 2.0f), "  22050.00");
  // Even for NaN, the text is two spaces plus eight characters.
  EXPECT_EQ(info(3, std::nanf("")).size(), 10u);
}

TEST(FilterFormat, Float2String) {
  const float inf = std::numeric_limits<float>::infinity();
  struct {
    float v;
    const char* text;
  } cases[] = {
      {0.0f, "0.000000"},       {12.5f, "12.50000"},      {-3.25f, "-3.25000"},     {440.0f, "440.0000"},
      {1234567.0f, "1234567."}, {9999999.0f, "9999999."}, {-999999.0f, "-999999."}, {100000000.0f, "Huge!"},
      {-10000000.0f, "Huge!"},  {99999999.0f, "Huge!"},   {10000000.0f, "Huge!"},   {-1000000.0f, "Huge!"},
      {std::nanf(""), "Huge!"}, {inf, "Huge!"},           {-inf, "Huge!"},          {1e-40f, "0.000000"},
      {0.5f, "0.500000"},
  };
  for (auto c : cases) {
    char text[9];
    // The text fits eight characters and a terminator. Positive values up to 9999999 print, but
    // negatives must be above −1000000 because the sign takes a place. Larger magnitudes, NaN and
    // infinities give "Huge!", and denormals print as zero.
    float2string(c.v, text);
    EXPECT_STREQ(text, c.text) << c.v;
    strings::float2string(c.v, text);
    EXPECT_STREQ(text, c.text) << c.v;
  }
}

TEST(FilterFormat, FormattersStayInsideNineBytes) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<uint32_t> bits;
  // A 25-byte buffer filled with 0x5A is used. Bytes from index 9 onward must be unchanged, and
  // the string must be at most eight characters.
  auto check = [](auto fn, auto v) {
    char buf[9 + 16];
    std::memset(buf, 0x5A, sizeof buf);
    fn(v, buf);
    for (size_t i = 9; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0x5A) << v;
    ASSERT_LE(std::strlen(buf), 8u) << v;
  };
  for (int i = 0; i < 200000; ++i) {
    uint32_t b = bits(rng);
    float v;
    std::memcpy(&v, &b, 4);
    // Odd iterations replace raw bit patterns with scaled integers near ±1e7, where the "Huge!"
    // cut-off lies.
    if (i % 2) v = std::ldexp((float)(b % 20000000) - 10000000.0f, (int)(b % 7) - 3);
    check(strings::float2string, v);
    check(strings::dB2string, v);
    check(strings::Hz2string, v);
    check(strings::ms2string, v);
    check(::float2string, v);
    check(strings::long2string, (long)(int32_t)b * ((i % 3) ? 1 : 100000));
  }
  // The extremes of long must also stay within nine bytes.
  for (long v : {std::numeric_limits<long>::min(), std::numeric_limits<long>::max(), -99999999L, 99999999L})
    check(strings::long2string, v);
}

TEST(FilterFormat, StringsFunctions) {
  char t[9];
  strings::dB2string(0.0f, t);
  EXPECT_STREQ(t, "-oo");
  strings::dB2string(10.0f, t);
  EXPECT_STREQ(t, "20.00000");
  strings::Hz2string(0.0f, t);
  EXPECT_STREQ(t, "0.000000");
  // Both expectations read the input against 44100: 44100 / 100 = 441, and 44100 samples = 1000
  // ms.
  strings::Hz2string(100.0f, t);
  EXPECT_STREQ(t, "441.0000");
  strings::ms2string(44100.0f, t);
  EXPECT_STREQ(t, "1000.000");
  // Longs are right-aligned in seven characters. Over-long negatives are cut to eight characters,
  // and 100000000 gives "Huge!".
  strings::long2string(123, t);
  EXPECT_STREQ(t, "    123");
  strings::long2string(100000000, t);
  EXPECT_STREQ(t, "Huge!");
  strings::long2string(-123456789, t);
  EXPECT_STREQ(t, "-1234567");
}

}  // namespace
