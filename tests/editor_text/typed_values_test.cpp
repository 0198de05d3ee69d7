// Typed values: the text typed into the value-entry field against the value it sets, and typed
// frequencies read back through the engine's own display text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "editor/TypedValues.h"
#include "engine/ParamIndex.h"
#include "engine/VortrelDSP.h"
#include "host/StubHost.h"

namespace {

struct Engine {
  explicit Engine(float rate = 44100.0f) {
    vhost::HostConfig quiet;
    quiet.timeInfoAvailable = false;
    vhost::resetStubHost(quiet);
    dsp = std::make_unique<LfoDSP>(vhost::stubHostCallback);
    dsp->suspend();
    dsp->setSampleRate(rate);
    dsp->resume();
  }
  void filterType(int t) { dsp->setParameter(kParamFilterType, t * kFilterTypeValueStep); }
  // Types text for tag, sets the value, and reads the display text back as a number.
  long typeAndShow(int tag, const char* text) {
    const std::optional<float> v = parseTypedValue(tag, text, typedValueSourceOf(*dsp));
    EXPECT_TRUE(v.has_value());
    dsp->setParameter(tag, v.value_or(0.0f));
    char shown[64] = "";
    dsp->getParameterDisplay(tag, shown);
    return std::atol(shown);
  }
  std::unique_ptr<LfoDSP> dsp;
};

TypedValueSource synced() { return {}; }
TypedValueSource freeRunning() {
  TypedValueSource s;
  s.freeRunning = true;
  return s;
}

TEST(TypedValues, EachTagsRulesSetTheirValue) {
  struct Case {
    int tag;
    const char* text;
    TypedValueSource source;
    float value;
  } cases[] = {
      // Per cent anywhere in the text, on any control.
      {kParamSwing, "50%", synced(), 0.5f},
      {kParamRate, "50 %", synced(), 0.5f},
      {kParamSmooth, "200%", synced(), 1.0f},
      // Synced rate: the first name found wins; dotted and triplet marks are not read.
      {kParamRate, "1/4 t", synced(), 6.0f / 14},
      {kParamRate, "1/256", synced(), 12.0f / 14},
      {kParamRate, "Bar", synced(), 4.0f / 14},
      {kParamRate, "16 BAR", synced(), 0.0f},
      {kParamRate, "12 bar", synced(), 3.0f / 14},
      {kParamRate, "1/16.", synced(), 8.0f / 14},
      {kParamRate, "1/128", synced(), 11.0f / 14},
      {kParamRate, "Fast", synced(), 13.0f / 14},
      {kParamRate, "8", synced(), 24.0f / 42},
      {kParamRate, "", synced(), 0.0f},
      // Free rate: the fourth root of n / 440; a negative rate has none and gives 0.
      {kParamRate, "440", freeRunning(), 1.0f},
      {kParamRate, "27.5", freeRunning(), 0.5f},
      {kParamRate, "0", freeRunning(), 0.0f},
      {kParamRate, "-27.5", freeRunning(), 0.0f},
      {kParamRate, "1/4", freeRunning(), 0.2183f},  // the number 1, not a name
      // Bipolar per cent, degrees, graph numbers, samples, grid, controller number.
      {kParamSwing, "-50", synced(), 0.25f},
      {kParamPwm, "100", synced(), 1.0f},
      {kParamDepthVar, "abc", synced(), 0.5f},
      {kParamPhase, "90", synced(), 0.25f},
      {kParamLaneGraphCut, "1", synced(), 0.0f},
      {kParamLaneGraphVar, "12", synced(), 1.0f},
      {kParamTiming, "-2048", synced(), 0.25f},
      {kCmdGridSize, "8", synced(), 7.0f / 15},
      {kCmdCcNumber, "64", synced(), 0.5f},
      {kParamResonance, "30", synced(), 0.3f},
      // Out of range, not a number, or too large for any integer: held to 0..1.
      {kParamPhase, "720", synced(), 1.0f},
      {kParamLfoDepth, "-5", synced(), 0.0f},
      {kParamSwing, "nan", synced(), 0.5f},
      {kParamRate, "1e30", synced(), 1.0f},
      {kParamRate, "-1e30", freeRunning(), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tag " << c.tag << " \"" << c.text << "\"");
    const std::optional<float> v = parseTypedValue(c.tag, c.text, c.source);
    ASSERT_TRUE(v.has_value());
    EXPECT_NEAR(*v, c.value, 1e-4f);
  }
}

TEST(TypedValues, NothingForANegativeTagNoTextOrNoFrequencySource) {
  EXPECT_FALSE(parseTypedValue(-1, "50", synced()));
  EXPECT_FALSE(parseTypedValue(kParamSwing, nullptr, synced()));
  EXPECT_FALSE(parseTypedValue(kParamCutoff, "1000", synced()));
  EXPECT_FALSE(parseTypedValue(kParamXovFreq, "1000", synced()));
  // Per cent needs no frequency search.
  EXPECT_EQ(parseTypedValue(kParamCutoff, "25%", synced()), 0.25f);
}

TEST(TypedValues, FrequencySearchFindsTheFirstNearestAndStartsFromInfinity) {
  // A display that climbs 0..65535 Hz in steps of one per value step.
  TypedValueSource s;
  s.displayedHz = [](int, float v) { return static_cast<long>(v * 65536.0f); };
  EXPECT_EQ(parseTypedValue(kParamCutoff, "1000", s), 1000 / 65536.0f);
  // Far above the top: the top, not the bottom.
  EXPECT_EQ(parseTypedValue(kParamCutoff, "200000", s), 65535 / 65536.0f);
  EXPECT_EQ(parseTypedValue(kParamXovFreq, "1e38", s), 65535 / 65536.0f);
  EXPECT_EQ(parseTypedValue(kParamXovFreq, "-7", s), 0.0f);
  // A plateau: the first value that shows it.
  s.displayedHz = [](int, float v) { return v < 0.25f ? 10L : 20L; };
  EXPECT_EQ(parseTypedValue(kParamXovFreq, "19", s), 0.25f);
  EXPECT_EQ(parseTypedValue(kParamXovFreq, "15", s), 0.0f);
}

TEST(TypedValues, EngineSourceFollowsTheSyncButton) {
  Engine e;
  EXPECT_FALSE(typedValueSourceOf(*e.dsp).freeRunning);
  e.dsp->setParameter(kParamBpmSync, 0.0f);
  EXPECT_TRUE(typedValueSourceOf(*e.dsp).freeRunning);
  EXPECT_NEAR(parseTypedValue(kParamRate, "440", typedValueSourceOf(*e.dsp)).value_or(0.0f), 1.0f, 1e-6f);
}

TEST(TypedValues, CutoffAtTheStateVariableTypesAndCrossoverReadBackAsTyped) {
  Engine e;
  e.filterType(0);
  // 1000 Hz is the first value whose text shows 1000 (the text truncates).
  const std::optional<float> v = parseTypedValue(kParamCutoff, "1000", typedValueSourceOf(*e.dsp));
  ASSERT_TRUE(v.has_value());
  EXPECT_NEAR(*v, 0.5881f, 1e-4f);
  EXPECT_EQ(e.dsp->displayedHz(kParamCutoff, *v), 1000);
  EXPECT_EQ(e.dsp->displayedHz(kParamCutoff, *v - 1 / 65536.0f), 999);
  // Up to about 10 kHz neighbouring values differ by less than 1 Hz: every whole hertz shows.
  for (const char* hz : {"22", "100", "440", "1000", "5000", "9000"}) {
    SCOPED_TRACE(hz);
    EXPECT_EQ(e.typeAndShow(kParamCutoff, hz), std::atol(hz));
  }
  // The bottom and the top of the search (the last value, 65535 / 65536), however far past them.
  EXPECT_EQ(e.typeAndShow(kParamCutoff, "43700"), 14698);
  EXPECT_EQ(e.dsp->getParameter(kParamCutoff), 65535 / 65536.0f);
  EXPECT_EQ(e.typeAndShow(kParamCutoff, "5"), 21);
  EXPECT_EQ(e.dsp->getParameter(kParamCutoff), 0.0f);

  EXPECT_EQ(parseTypedValue(kParamXovFreq, "20", typedValueSourceOf(*e.dsp)), 0.0f);
  for (const char* hz : {"20", "100", "440", "1000", "2500"}) {
    SCOPED_TRACE(hz);
    EXPECT_EQ(e.typeAndShow(kParamXovFreq, hz), std::atol(hz));
  }
  EXPECT_EQ(e.typeAndShow(kParamXovFreq, "43700"), 19998);
  EXPECT_EQ(e.dsp->getParameter(kParamXovFreq), 65535 / 65536.0f);
}

TEST(TypedValues, CutoffAtTheTableTypesReadsBackAsTypedAtEveryRate) {
  // The text of a table-driven type reads the engine's cutoff table at its rate; the search
  // reads the same, so what was typed is what is shown.
  for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
    SCOPED_TRACE(rate);
    Engine e(rate);
    e.filterType(10);
    // Below about 1 kHz neighbouring rows differ by less than 1 Hz: every whole hertz shows.
    for (const char* hz : {"9", "20", "100", "440", "1000"}) {
      SCOPED_TRACE(hz);
      EXPECT_EQ(e.typeAndShow(kParamCutoff, hz), std::atol(hz));
    }
    // Above, the nearest row: within half a row (1/1536 of an octave).
    for (long hz : {5000L, 12000L}) {
      SCOPED_TRACE(hz);
      EXPECT_NEAR(e.typeAndShow(kParamCutoff, std::to_string(hz).c_str()), hz, hz * 0.00046 + 1);
    }
    // Past the top: the top row.
    const long top = e.dsp->displayedHz(kParamCutoff, 65535 / 65536.0f);
    EXPECT_EQ(e.typeAndShow(kParamCutoff, "43700"), top);
  }
}

TEST(TypedValues, CaseInsensitiveSearch) {
  struct Case {
    const char* text;
    const char* part;
    long at;
  } cases[] = {
      {"1/4 T", "1/4", 0}, {"xxBAR", "bar", 2}, {"16 Bar", "16 BAR", 0}, {"abc", "", 0},     {"", "", 0},
      {"ab", "abc", -1},   {"", "a", -1},       {"1/2", "1/256", -1},    {"bbar", "BAR", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" \"" << c.part << "\"");
    EXPECT_EQ(ci_find_substr(c.text, c.part, std::locale::classic()), c.at);
  }
}

TEST(TypedValues, PopupTextFromADisplayText) {
  struct Case {
    const char* display;
    const char* text;
  } cases[] = {
      {"1/4 (sync)", "1/4 "},
      {"Rate: 12.5 Hz", "12.5 Hz"},
      {"12345.678 Hz", "12345.67"},
      {"  -50", "-50"},
      {"FILT ON", ""},
      {"(1/4)", ""},
      {"x.5", ".5"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    char text[kPopupTextSize];
    popupTextFromDisplay(c.display, text);
    EXPECT_STREQ(text, c.text);
  }
  char text[kPopupTextSize] = "stale";
  popupTextFromDisplay(nullptr, text);
  EXPECT_STREQ(text, "");
}

}  // namespace
