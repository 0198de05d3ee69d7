// The 70 host parameters through the test host: names, labels, display texts at the defaults
// and after changes, read-back, and hostile values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

// clang-format off
const char* const kNames[70] = {
    "Rate",     "Swing",    "Phase",    "PWM",      ">cut",     ">res",     ">vol",     ">pan",     ">var",
    "BPMSync",  "Dotted",   "Triplet",  "F.Cutoff", "F.Reso",   "F.On Off", "F.Drive",  "Smooth",   "In>Rerig",
    "In>Gate",  "InVel>PW", "In>Rate",  "LFOn>Fil", "LFOn>Res", "LFOn>Vol", "LFOn>Pan", "LFOn>Var", "Warp 01",
    "Warp 02",  "Warp 03",  "Warp 04",  "Warp 05",  "Warp 06",  "Warp 07",  "Warp 08",  "Warp 09",  "Warp 10",
    "Warp 11",  "Warp 12",  "LFO Depth", "VF Var",  "VF Mix",   "Timing",   "Point Y0", "Point X0", "Curve  1",
    "Point Y1", "Point X1", "Curve  2", "Point Y2", "Point X2", "Curve  3",  "Point Y3", "Point X3", "Curve  4",
    "Point Y4", "Point X4", "Curve  5", "Point Y5", "Point X5", "Curve  6",  "Point Y6", "Point X6", "Curve  7",
    "Point Y7", "Point X7", "Curve  8", "FilType",  "Xov On",   "Xov Inv",  "Xov Freq"};

// Display texts right after loading. Graph 0 has its default shape: point 0 at level 1,
// point 1 at the middle at level 0, the unused points at the end at level 1.
const char* const kDefaultDisplays[70] = {
    "1/8",   "    0", "    0", "    0", "    0", "    0", "    0", "    0", "    0", "Beat",  "Yes ",  "Yes ",
    "  562", "  1",   "FILT OFF", "    0", "    0", "OFF", "OFF",  "OFF",   "OFF",   "    1", "    1", "    1",
    "    1", "    1", "1x ",  "1x ",   "1x ",   "1x ",   "1x ",   "1x ",   "1x ",   "1x ",   "1x ",   "1x ",
    "1x ",  "1x ",   "  100", "   50", "  100", "   0",
    // points 0..7: level, position, curve
    "  100", "    0", "   50", "    0", "   50", "   50", "  100", "  100", "   50", "  100", "  100", "   50",
    "  100", "  100", "   50", "  100", "  100", "   50", "  100", "  100", "   50", "  100", "  100", "   50",
    "SVF LP", "OFF", "LF_PROC", "632"};

const float kDefaults[70] = {
    0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f, 0.01f, 0.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.46666667f, 0.46666667f, 0.46666667f, 0.46666667f,
    0.46666667f, 0.46666667f, 0.46666667f, 0.46666667f, 0.46666667f, 0.46666667f, 0.46666667f, 0.46666667f,
    1.0f, 0.5f, 1.0f, 0.5f,
    // 42-65, the default graph 0: level, position and curve of points 0 to 7
    1, 0, 0.5f, 0, 0.5f, 0.5f, 1, 1, 0.5f, 1, 1, 0.5f, 1, 1, 0.5f, 1, 1, 0.5f, 1, 1, 0.5f, 1, 1, 0.5f,
    0.0f, 0.0f, 0.0f, 0.5f};

class Params : public bundles::BundleTest {
 protected:
  void SetUp() override {
    p = load();
    ASSERT_TRUE(p);
  }
  std::unique_ptr<vhost::Plugin> p;
};
// clang-format on

TEST_P(Params, NamesAndLabels) {
  for (int i = 0; i < 70; i++) {
    EXPECT_EQ(p->parameterName(i), kNames[i]) << i;
    EXPECT_EQ(p->parameterLabel(i), (i >= 42 && i <= 65) ? "%" : "  ") << i;
    EXPECT_TRUE(p->canBeAutomated(i)) << i;
  }
  EXPECT_FALSE(p->textOverrun());
}

TEST_P(Params, DefaultValuesAndDisplays) {
  for (int i = 0; i < 70; i++) {
    EXPECT_FLOAT_EQ(p->getParameter(i), kDefaults[i]) << i;
    EXPECT_EQ(p->parameterDisplay(i), kDefaultDisplays[i]) << i << " " << kNames[i];
  }
  EXPECT_FALSE(p->textOverrun());
}

// Display texts after setting one parameter (each case on the defaults).
TEST_P(Params, DisplayTextsAfterChanges) {
  struct Case {
    int index;
    float value;
    const char* text;
    // clang-format off
  } cases[] = {
      {0, 0.0f, "16 bar"},  {0, 1.0f, "fast"},     {0, 0.488f, "1/8 t"},   {0, 0.375f, "1/2"},
      {1, 0.25f, "  -50"},  {1, 1.0f, "  100"},    {2, 0.25f, "   90"},   {3, 1.0f, "  100"},
      {3, 0.0f, " -100"},   {4, 0.0f, " -100"},    {8, 0.75f, "   50"},   {9, 0.999f, "Free"},
      {10, 0.0f, "No  "},   {11, 0.0f, "No  "},    {12, 1.0f, "14700"},   {12, 0.0f, "   21"},
      {13, 0.5f, " 50"},    {13, 1.0f, "100"},     {14, 1.0f, "FILT ON"}, {14, 0.49f, "FILT OFF"},
      {14, 0.5f, "FILT ON"}, {15, 0.5f, "   50"},  {16, 1.0f, "  100"},   {17, 0.5f, "Trig"},
      {17, 1.0f, "Env"},    {17, 0.2f, "OFF"},     {18, 1.0f, "ON "},     {19, 1.0f, "ON "},
      {20, 1.0f, "ON "},    {21, 1.0f, "   12"},   {22, 0.5f, "    7"},   {25, 0.09090909f, "    2"},
      {27, 1.0f, "16x"},    {27, 0.0f, "1/16"},    {30, 0.82f, "3x "},    {38, 0.5f, "   50"},
      {39, 0.25f, "   25"}, {40, 0.0f, "    0"},   {41, 1.0f, "4096"},    {41, 0.0f, "-4096"},
      {66, 1.0f, "Bandreject"}, {66, 0.5f, "Cmb H6+"}, {67, 1.0f, "ON "}, {68, 1.0f, "HF_PROC"},
      {69, 0.0f, "20"},     {69, 1.0f, "20000"},   {69, 0.25f, "112"},
      // Values outside 0..1 are held to it.
      {14, -2.0f, "FILT OFF"}, {14, 7.0f, "FILT ON"}, {15, -1.0f, "    0"}, {40, -1e30f, "    0"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " = " << c.value);
    auto q = bundles::load(GetParam());
    ASSERT_TRUE(q);
    q->setParameter(c.index, c.value);
    EXPECT_EQ(q->parameterDisplay(c.index), c.text);
    EXPECT_FALSE(q->textOverrun());
  }
}

TEST_P(Params, SyncedRateNameFollowsTripletAndDotted) {
  p->setParameter(0, 0.488f);  // a triplet row
  EXPECT_EQ(p->parameterDisplay(0), "1/8 t");
  p->setParameter(11, 0.0f);
  EXPECT_EQ(p->parameterDisplay(0), "1/8.");
  p->setParameter(10, 0.0f);
  EXPECT_EQ(p->parameterDisplay(0), "1/4");
  p->setParameter(0, 0.5f);  // a plain row whatever the switches
  EXPECT_EQ(p->parameterDisplay(0), "1/8");
}

// Every row of the synced rate table, and every speed name, through the display texts.
TEST_P(Params, EveryRateRowAndSpeedHasItsName) {
  // clang-format off
  const char* const rows[39] = {
      "16 bar", "12 bar", "8 bar t", "8 bar",  "6 bar",  "4bar t",  "4 bar",  "3 bar",  "2bar t",  "2 bar",
      "1.5 bar", "bar t", "bar",     "1/2.",   "1/2 t",  "1/2",     "1/4.",   "1/4 t",  "1/4",     "1/8.",
      "1/8 t",  "1/8",    "1/16.",   "1/16 t", "1/16",   "1/32.",   "1/32 t", "1/32",   "1/48.",   "1/48 t",
      "1/64",   "1/64.",  "1/64 t",  "1/128",  "1/128.", "1/128 t", "1/256",  "1/256.", "1/256 t"};
  for (int g = 0; g < 39; g++) {
    p->setParameter(0, (g + 0.5f) / 42.0f);
    EXPECT_EQ(p->parameterDisplay(0), rows[g]) << g;
  }
  // clang-format on
  // Triplet and Dotted off: a triplet row falls to the plain row below its dotted one.
  p->setParameter(11, 0.0f);
  p->setParameter(10, 0.0f);
  for (int g = 0; g < 39; g++) {
    p->setParameter(0, (g + 0.5f) / 42.0f);
    EXPECT_EQ(p->parameterDisplay(0), rows[g - g % 3]) << g;
  }
  const char* const speeds[18] = {"1/16", "1/8",  "1/4",  "1/3",  "3/8", "1/2", "2/3", "3/4", "1x ",
                                  "1.25", "1.33", "1.5x", "1.66", "2x ", "3x ", "4x ", "8x ", "16x"};
  for (int w = 0; w < 18; w++) {
    p->setParameter(27, w / 16.9999f);  // graph 1, not the shown graph
    EXPECT_EQ(p->parameterDisplay(27), speeds[w]) << w;
  }
}

TEST_P(Params, OnlyExactlyOneSelectsSync) {
  p->setParameter(9, 0.999f);
  EXPECT_EQ(p->getParameter(9), 0.0f);
  EXPECT_EQ(p->parameterDisplay(9), "Free");
  EXPECT_EQ(p->parameterDisplay(0), "27.500 Hz");  // 0.5^4 x 440
  p->setParameter(9, 1.0f);
  EXPECT_EQ(p->getParameter(9), 1.0f);
  EXPECT_EQ(p->parameterDisplay(9), "Beat");
}

TEST_P(Params, CutoffTextOfTableDrivenTypesIsTheRowFrequencyAtEveryHostRate) {
  // Type 3 ("MG Low 6") reads the table: cutoff 0.5 is pitch row 12288, 329.63 Hz.
  for (float rate : {44100.0f, 48000.0f, 96000.0f, 22050.0f}) {
    SCOPED_TRACE(rate);
    vhost::HostConfig config;
    config.sampleRate = rate;
    auto q = bundles::load(GetParam(), config);
    ASSERT_TRUE(q);
    q->setParameter(66, 3.0f / 92.0f);
    EXPECT_EQ(q->parameterDisplay(66), "MG Low 6");
    EXPECT_EQ(q->parameterDisplay(12), "  330");
    q->setParameter(12, 0.0f);  // row 8192, MIDI note 0
    EXPECT_EQ(q->parameterDisplay(12), "    8");
  }
}

TEST_P(Params, LaneGraphsAreHeldToTheTwelveGraphs) {
  const float values[] = {-1.0f, 2.0f, 1.0e9f, -1.0e9f, 1.1f};
  for (float v : values) {
    p->setParameter(21, v);
    const float back = p->getParameter(21);
    EXPECT_GE(back, 0.0f) << v;
    EXPECT_LE(back, 1.0f + 1e-6f) << v;
    const std::string text = p->parameterDisplay(21);
    const int shown = std::stoi(text);
    EXPECT_GE(shown, 1) << v;
    EXPECT_LE(shown, 12) << v;
  }
}

TEST_P(Params, WarpOutOfRangeIsHeldToTheRange) {
  p->setParameter(30, 3.0f);
  EXPECT_FLOAT_EQ(p->getParameter(30), 1.0f);
  EXPECT_EQ(p->parameterDisplay(30), "16x");
  p->setParameter(30, -2.0f);
  EXPECT_FLOAT_EQ(p->getParameter(30), 0.0f);
  EXPECT_EQ(p->parameterDisplay(30), "1/16");
  // Graph 0 is the shown graph: its warp goes through command 92.
  p->setParameter(26, 3.0f);
  EXPECT_FLOAT_EQ(p->getParameter(26), 1.0f);
  EXPECT_EQ(p->parameterDisplay(26), "16x");
}

// Hostile values: every index the host can name (the layer drops those outside 0-69), with
// values a broken host might send. The object keeps working and reads back defined values.
TEST_P(Params, HostileSetParameterValues) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f, 1.0f, -1.0f, 2.0f, nan, inf, -inf};
  vhost::AudioBuffers audio(2, 2, 256);
  for (int round = 0; round < 2; round++) {
    // Round 0 runs before the first audio block (points not taken), round 1 after it.
    if (round == 1) {
      audio.fillInput(0.25f);
      p->process(audio);
    }
    for (int index = -5; index <= 200; index++) {
      for (float v : values) {
        p->setParameter(index, v);
        for (int i = 0; i < 70; i++) ASSERT_TRUE(std::isfinite(p->getParameter(i))) << index << "=" << v << " -> " << i;
      }
    }
    for (int i = -5; i <= 200; i++) {
      std::string t = p->parameterDisplay(i);
      EXPECT_LE(t.size(), 23u) << i;
      p->parameterName(i);
      p->parameterLabel(i);
    }
    EXPECT_FALSE(p->textOverrun());
  }
  // Still answering and processing.
  EXPECT_EQ(p->effectName(), "Vortrel");
  audio.fillInput(0.25f);
  p->process(audio);
}

TEST_P(Params, HostileValuesLeaveTheAudioFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  vhost::AudioBuffers audio(2, 2, 256);
  audio.fillInput(0.25f);
  p->process(audio);
  for (float v : {0.0f, 1.0f, -1.0f, 2.0f, nan, inf}) {
    for (int index = 0; index < 70; index++) p->setParameter(index, v);
    for (int b = 0; b < 4; b++) {
      audio.fillInput(0.25f);
      p->process(audio);
      for (int c = 0; c < 2; c++)
        for (int i = 0; i < audio.frames; i++) ASSERT_TRUE(std::isfinite(audio.out[c][i])) << "value " << v;
    }
  }
}

INSTANTIATE_FOR_BOTH_BUNDLES(Params);

}  // namespace
