// The hint bar's texts: the rows quoted as they stand, the MIDI effect's own rows, the tags
// outside the table, and copies into small buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/ParamHelps.h"
#include "engine/ParamIndex.h"

namespace {

// Fills all 256 bytes with 'x' before the copy, so any byte written at or past size is caught by
// the loop below. The returned string stops at the first NUL, so it holds exactly what the copy
// kept only when the copy ends its text inside size.
std::string hint(int tag, bool midiEffect, std::size_t size = 136) {
  char text[256];
  std::memset(text, 'x', sizeof(text));
  copyHintText(tag, text, size, midiEffect);
  // Nothing past the buffer the caller named.
  for (std::size_t i = size; i < sizeof(text); i++) EXPECT_EQ(text[i], 'x') << "byte " << i << " of tag " << tag;
  return text;
}

TEST(HintTexts, QuotedRowsStandAtTheirTags) {
  struct Case {
    int tag;
    const char* text;
  } cases[] = {
      {kParamRate, "controls the LFO rate."},
      {kParamLaneGraphCut, "Chooses which graph (1-12) controls Cutoff.  Can be controlled from MIDI notes 0-11."},
      {warpParam(0), " 01 "},
      {warpParam(11), " 12 "},
      {pointLevelParam(0), "Point Y1"},
      {pointPositionParam(0), "Point X2"},
      {pointCurveParam(0), "Point C1"},
      {pointLevelParam(1), "Point Y2"},
      {pointCurveParam(1), "Point C2"},
      {pointLevelParam(7), "Point Y8"},
      {pointPositionParam(7), "Point X9"},
      {pointCurveParam(7), "Point C8"},
      {kTagHintBar, "NumParams"},
      {kCmdFilterTypeToName, "VNames"},
      {kNotifyFilterTypeChanged, "VNamesVar"},
      {kNotifyLfoChanged, "1 - you should not see this."},
      {87, "4 - you should not see this."},
      {kTagGraphView, "Graph:  Alt = Snap | Shift-click = draw segments | Double-click = add or remove points."},
      {kCmdPlotLatch, "Clicking in the background of this filter area will latch the freq. plot (filter view) on/off"},
      {kCmdGraphLatch, "Clicking in the background of this routing area will latch the graph view (no filter plot)"},
      {kNotifyWindowSize, "Drag this to resize the window - hold Shift to alter width+height separately."},
      {kTagMainMenu, "Main Menu."},
      {-1, " "},
      {-1000, " "},
      {107, "???"},
      {120, "???"},
  };
  // Each row is checked twice: once as paramHelp returns it, and once as a 136-byte copy. A copy
  // that cut the row short or altered it would differ from the quoted text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_STREQ(paramHelp(c.tag, false), c.text);
    EXPECT_EQ(hint(c.tag, false), c.text);
  }
}

TEST(HintTexts, MidiEffectDiffersInThreeRows) {
  EXPECT_EQ(hint(kParamCutoff, true), "Offset +/- the overall MIDI CC output, if desired");
  EXPECT_EQ(hint(kParamLaneGraphCut, true), "Chooses which graph (1-12) controls MIDI CC output.  ");
  EXPECT_EQ(hint(kCmdCcNumber, true),
            "MIDI CC Out - sends the Cutoff value out as a MIDI CC for controlling other synths, etc.");
  // Runs from -1 through kNumParamHelps inclusive, so one tag on each side of the table is checked
  // too. Outside the three named rows, both modes must give the same text.
  for (int tag = -1; tag <= kNumParamHelps; tag++) {
    if (tag == kParamCutoff || tag == kParamLaneGraphCut || tag == kCmdCcNumber) {
      EXPECT_STRNE(paramHelp(tag, true), paramHelp(tag, false)) << tag;
    } else {
      EXPECT_STREQ(paramHelp(tag, true), paramHelp(tag, false)) << tag;
    }
  }
}

TEST(HintTexts, EveryRowIsWrittenAndFitsTheSmallerHintBuffer) {
  for (bool midiEffect : {false, true}) {
    for (int tag = 0; tag < kNumParamHelps; tag++) {
      SCOPED_TRACE(testing::Message() << "tag " << tag << (midiEffect ? " (MIDI effect)" : ""));
      const char* row = paramHelp(tag, midiEffect);
      ASSERT_NE(row, nullptr);
      EXPECT_GT(std::strlen(row), 1u);
      // The logo's text is the longest: product name and version in front of its row.
      EXPECT_EQ(hint(tag, midiEffect, 128), hint(tag, midiEffect, 136));
      EXPECT_LT(hint(tag, midiEffect, 256).size(), 128u);
    }
  }
}

TEST(HintTexts, LogoShowsProductVersionAndItsClicks) {
  const std::string logo = hint(kTagLogo, false);
  // "Vortrel v1.763" is 14 characters. So substr(14) is what follows the product name and version,
  // and it must equal the logo's own row.
  EXPECT_EQ(logo.rfind("Vortrel v1.763", 0), 0u);
  EXPECT_EQ(logo.substr(14), paramHelp(kTagLogo, false));
  const std::string clicks = " | click = website | shift-click = presets folder";
  EXPECT_EQ(logo.substr(logo.size() - clicks.size()), clicks);
  EXPECT_EQ(hint(kTagLogo, true), logo);
}

TEST(HintTexts, CopiesAreCutToTheBuffer) {
  // A size of n keeps at most n-1 characters and then the NUL. With 8 that leaves "Vortrel", with
  // 17 it is "Vortrel v1.763 (", and with 1 only the terminator is written.
  EXPECT_EQ(hint(kTagLogo, false, 8), "Vortrel");
  EXPECT_EQ(hint(kTagLogo, false, 15), "Vortrel v1.763");
  EXPECT_EQ(hint(kTagLogo, false, 17), "Vortrel v1.763 (");
  EXPECT_EQ(hint(kTagMainMenu, false, 5), "Main");
  EXPECT_EQ(hint(kTagMainMenu, false, 1), "");
  // Size 0 writes nothing at all; a null buffer is ignored.
  char untouched[4] = "abc";
  copyHintText(kTagMainMenu, untouched, 0);
  EXPECT_STREQ(untouched, "abc");
  copyHintText(kTagMainMenu, nullptr, 16);
}

// kHintTextSize is 128 when the build is the MIDI effect and 136 otherwise. A paramHelp call
// without the flag reads the rows of the build's own kind.
TEST(HintTexts, BuildsRowsAndBufferSize) {
  EXPECT_EQ(kMidiEffectHelps, VORTREL_MIDI_EFFECT != 0);
  EXPECT_EQ(kHintTextSize, kMidiEffectHelps ? 128u : 136u);
  EXPECT_STREQ(paramHelp(kParamCutoff), paramHelp(kParamCutoff, kMidiEffectHelps));
}

}  // namespace
