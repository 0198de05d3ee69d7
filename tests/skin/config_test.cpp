// The configuration file, read from a presets folder in a temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "TempFolder.h"
#include "editor/VortrelConfig.h"

using vortrel::VortrelConfig;

namespace {

// What a case expects; -2 leaves a field unchecked.
struct Expect {
  // Seven scalar fields follow the file's order, except that the preset is the file's third value
  // but is kept last here. A -2 in any field, or in any colour, makes check skip that field.
  int spacing = -2, changeOnly = -2, scope = -2, timer = -2, switchA = -2, width = -2, height = -2;
  // The eight colours form two groups of four. The cases treat the fourth of each group as an
  // alpha, and a zero there brings back that whole group's missing-value colours.
  int colors[8] = {-2, -2, -2, -2, -2, -2, -2, -2};
  int switchB = -2, grid = -2;
  // A null preset skips both the hasDefaultPreset check and the path check. check prefixes a
  // non-empty preset with the presets folder before comparing.
  const char* preset = nullptr;  // relative to the presets folder; "" for none
};

struct Case {
  const char* name;
  std::string text;
  Expect expect;
};

// The eighteen values with one of them replaced.
std::string fileWith(int index, const std::string& value) {
  // The index is 1-based, so index 0 replaces nothing and gives the full example. For example,
  // index 5 with "3.5" writes [3.5] where the timer's [30] stood.
  const char* values[18] = {
      "64", "1", "Bass/Wobble.fxp", "1", "30", "0", "900", "400", "255", "0", "0", "200", "0", "255", "0", "200",
      "0",  "40"};
  std::string text;
  for (int i = 0; i < 18; ++i) text += "[" + (i + 1 == index ? value : std::string(values[i])) + "]";
  // The trailing comment line keeps the eighteenth value clear of the file's final three bytes,
  // which the LastThreeBytes cases show are not read as numbers.
  return text + "\n# comment\n";
}

// The arguments follow Expect's field order, not the file's, so the preset comes last.
Expect values(int spacing, int changeOnly, int scope, int timer, int switchA, int width, int height,
              std::initializer_list<int> colors, int switchB, int grid, const char* preset) {
  Expect e;
  e.spacing = spacing, e.changeOnly = changeOnly, e.scope = scope, e.timer = timer, e.switchA = switchA;
  e.width = width, e.height = height, e.switchB = switchB, e.grid = grid, e.preset = preset;
  std::copy(colors.begin(), colors.end(), e.colors);
  return e;
}

// This is the expectation for the unchanged example: every value is read as written, including the
// preset.
Expect full() { return values(64, 1, 1, 30, 0, 900, 400, {255, 0, 0, 200, 0, 255, 0, 200}, 0, 40, "Bass/Wobble.fxp"); }

// Every value missing: the replacements of the table.
Expect allMissing() { return values(0, 0, 0, 30, 0, 576, 284, {255, 128, 128, 128, 192, 192, 192, 64}, 0, 12, ""); }

// Copies e and overrides one scalar through a pointer to member, as in with(full(),
// &Expect::timer, 35).
Expect with(Expect e, int Expect::*field, int value) {
  e.*field = value;
  return e;
}

Expect colorsOf(Expect e, std::initializer_list<int> c) {
  std::copy(c.begin(), c.end(), e.colors);
  return e;
}

Expect presetOf(Expect e, const char* preset) {
  e.preset = preset;
  return e;
}

std::vector<Case> cases() {
  std::vector<Case> c;
  // Index 0 in fileWith changes nothing.
  c.push_back({"ExampleFile", fileWith(0, ""), full()});
  // This is the example with an empty preset and nothing after the last bracket. The next three
  // cases append zero, one or two characters to it.
  const std::string endsInForty = "[64][1][][1][30][0][900][400][255][0][0][200][0][255][0][200][0][40]";
  // With "\n" appended, the unread final three bytes are "0]\n", so the grid reads only "4". With
  // "\r\n" they are "]\r\n" and 40 is read whole. With nothing appended they are "40]", so the
  // grid falls back to 12.
  c.push_back(
      {"LastThreeBytesNeverRead_OneCharacterAfter", endsInForty + "\n", with(presetOf(full(), ""), &Expect::grid, 4)});
  c.push_back({"LastThreeBytesNeverRead_TwoCharactersAfter", endsInForty + "\r\n", presetOf(full(), "")});
  c.push_back(
      {"LastThreeBytesNeverRead_EndingInTheBracket", endsInForty, with(presetOf(full(), ""), &Expect::grid, 12)});
  // Only digits count. "-12" reads as 12, which is below the width's lower bound, so 576 is
  // expected. "3.5" reads as 35.
  c.push_back({"SignIsSkipped", fileWith(7, "-12"), with(full(), &Expect::width, 576)});
  c.push_back({"DecimalPointIsSkipped", fileWith(5, "3.5"), with(full(), &Expect::timer, 35)});
  // The timer accepts values from 4 upward within its range. Both 1000 and 3 fall outside it and
  // leave 30.
  c.push_back({"TimerOutOfRange", fileWith(5, "1000"), with(full(), &Expect::timer, 30)});
  c.push_back({"TimerAtItsLowerBound", fileWith(5, "4"), with(full(), &Expect::timer, 4)});
  c.push_back({"TimerBelowItsLowerBound", fileWith(5, "3"), with(full(), &Expect::timer, 30)});
  // Value 12 is the first group's alpha and value 16 is the second group's. A zero replaces its
  // group with 255,128,128,128 or 192,192,192,64 respectively.
  c.push_back(
      {"AlphaZeroRestoresTheWholeColour", fileWith(12, "0"), colorsOf(full(), {255, 128, 128, 128, 0, 255, 0, 200})});
  c.push_back({"SecondTraceAlphaZero", fileWith(16, "0"), colorsOf(full(), {255, 0, 0, 200, 192, 192, 192, 64})});
  // Value 10 is the first group's second component, and 300 is held to 255.
  c.push_back(
      {"ColourComponentsStayInAByte", fileWith(10, "300"), colorsOf(full(), {255, 255, 0, 200, 0, 255, 0, 200})});
  // A preset of three characters is not loaded, while four characters are enough.
  c.push_back({"ThreeCharacterPresetIsNotLoaded", fileWith(3, "a/b"), presetOf(full(), "")});
  c.push_back({"FourCharacterPresetIsLoaded", fileWith(3, "a/bc"), presetOf(full(), "a/bc")});
  // The grid is held in 1..127: 300 gives 127, and 0 gives the default 12.
  c.push_back({"GridAboveItsBound", fileWith(18, "300"), with(full(), &Expect::grid, 127)});
  c.push_back({"GridZero", fileWith(18, "0"), with(full(), &Expect::grid, 12)});
  // Width 576 and height 284 are the lowest values accepted, so 283 is raised to 284.
  c.push_back({"WindowAtItsBounds", fileWith(7, "576"), with(full(), &Expect::width, 576)});
  c.push_back({"HeightAtItsBound", fileWith(8, "283"), with(full(), &Expect::height, 284)});
  // Twenty nines overflow an int, and the value stays at INT_MAX.
  c.push_back({"DigitsSaturate", fileWith(1, "99999999999999999999"), with(full(), &Expect::spacing, INT_MAX)});
  c.push_back({"EmptyPairIsZero", fileWith(1, ""), with(full(), &Expect::spacing, 0)});
  // Only the first pair is present, so every later value gets its missing-value replacement.
  c.push_back({"OnlyTheFirstValue", "[100]\nsome text", with(allMissing(), &Expect::spacing, 100)});
  // A four-byte file yields no value at all, the same result as an empty file or a file without
  // brackets.
  c.push_back({"FourBytes", "[99]", allMissing()});
  c.push_back({"EmptyFile", "", allMissing()});
  c.push_back({"NoBrackets", std::string(5000, 'x'), allMissing()});
  // Even without a closing bracket, the value comes out as 12345.
  c.push_back({"UnclosedBracketRunsToTheLimit", "[12345 and so on until the end of the file", [] {
                 Expect e = allMissing();
                 e.spacing = 12345;
                 return e;
               }()});
  // The '[' inside the path begins the fourth value. The path is "Bass/[7" and the scope reads 7,
  // which is expected as 1. The timer then gets [1], below its bound of 4, so 30 stands. The 40
  // goes to switch A and is also expected as 1.
  c.push_back({"BracketInsideThePathStartsValueFour", "[1][0][Bass/[7]Wobble.fxp][1][40]\n\n\n\n", [] {
                 Expect e = allMissing();
                 e.spacing = 1, e.scope = 1, e.timer = 30, e.switchA = 1, e.preset = "Bass/[7";
                 return e;
               }()});
  // The path is read past the limit that numbers stop at.
  c.push_back({"PathReadIntoTheLastFourBytes", "[64][1][Bass/Wobble.fxp]", [] {
                 Expect e = allMissing();
                 e.spacing = 64, e.changeOnly = 1, e.preset = "Bass/Wobble.fxp";
                 return e;
               }()});
  // A path without a closing bracket ends at the end of the file.
  c.push_back({"PathRunsToTheEndOfTheFile", "[1][0][Bass/Wob", [] {
                 Expect e = allMissing();
                 e.spacing = 1, e.preset = "Bass/Wob";
                 return e;
               }()});
  return c;
}

// Each case gets its own temporary folder, passed to the reader as the presets folder and removed
// afterwards.
class ConfigFile : public ::testing::TestWithParam<Case> {
 protected:
  TempFolder presets;
};

// eq compares only the fields whose expectation is not -2.
void check(const VortrelConfig& c, const Expect& e, const std::string& base) {
  auto eq = [](int expected, int actual, const char* what) {
    if (expected != -2) {
      EXPECT_EQ(actual, expected) << what;
    }
  };
  eq(e.spacing, c.midiSpacing, "spacing");
  eq(e.changeOnly, c.midiChangeOnly, "change only");
  eq(e.scope, c.waveformDisplay, "waveform display");
  eq(e.timer, c.timerPeriod, "timer");
  eq(e.switchA, c.noteHandling, "switch A");
  eq(e.width, c.windowWidth, "width");
  eq(e.height, c.windowHeight, "height");
  for (int i = 0; i < 8; ++i) eq(e.colors[i], c.colors[i], "colour");
  eq(e.switchB, c.noteHandling2, "switch B");
  eq(e.grid, c.gridOpacity, "grid");
  // A non-empty preset must set hasDefaultPreset and be stored as the folder followed by the
  // relative path. An empty preset must leave the flag false and the stored path empty.
  if (e.preset) {
    EXPECT_EQ(c.hasDefaultPreset, e.preset[0] != 0);
    EXPECT_STREQ(c.defaultPresetPath, e.preset[0] ? (base + e.preset).c_str() : "");
  }
}

}  // namespace

// The folder path ends in "/", which lets check join it directly to the preset.
TEST_P(ConfigFile, Reads) {
  presets.write(vortrel::kConfigFileName, GetParam().text);
  VortrelConfig config;
  ASSERT_TRUE(vortrel::readVortrelConfig(presets.path().c_str(), config));
  check(config, GetParam().expect, presets.path());
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigFile, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// With no file, the reader returns false and the defaults of a fresh VortrelConfig stand. These
// differ from the missing-value replacements: width 708 instead of 576, height 343 instead of 284,
// and spacing 64 instead of 0.
TEST(ConfigFileAbsent, DefaultsStand) {
  TempFolder presets;
  VortrelConfig config;
  EXPECT_FALSE(vortrel::readVortrelConfig(presets.path().c_str(), config));
  check(config, values(64, 0, 0, 30, 0, 708, 343, {255, 128, 128, 128, 192, 192, 192, 64}, 0, 12, ""), presets.path());
  // A folder of that name, and a FIFO (which would block an ordinary open) are not read.
  ASSERT_EQ(mkdir((presets.path() + vortrel::kConfigFileName).c_str(), 0700), 0);
  EXPECT_FALSE(vortrel::readVortrelConfig(presets.path().c_str(), config));
  // A second folder is needed because the first already holds a directory with the file's name.
  TempFolder other;
  ASSERT_EQ(mkfifo((other.path() + vortrel::kConfigFileName).c_str(), 0600), 0);
  EXPECT_FALSE(vortrel::readVortrelConfig(other.path().c_str(), config));
}

// Every file must be read, and every value must land in its accepted range with the path
// terminated inside its buffer.
TEST(ConfigFileHostile, AnySizeOrContentIsReadSafely) {
  TempFolder presets;
  std::mt19937 random(17);
  std::vector<std::string> files;
  // The 10 MiB of random bytes come from a fixed seed, so any failure repeats.
  std::string binary(10 << 20, 0);
  for (char& c : binary) c = static_cast<char>(random());
  files.push_back(binary);
  files.push_back(std::string(10 << 20, '['));
  files.push_back(std::string(10 << 20, ']'));
  std::string digits = "[";
  digits += std::string(2 << 20, '9');
  files.push_back(digits);
  files.push_back("[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[");
  files.push_back("[1][2][" + std::string(5000, 'p') + "][3]\n\n\n\n");
  // These are files of zero to six '[' characters, at sizes where nothing or almost nothing can be
  // read.
  for (int n = 0; n <= 6; ++n) files.push_back(std::string(n, '['));
  for (const std::string& text : files) {
    presets.write(vortrel::kConfigFileName, text);
    VortrelConfig config;
    ASSERT_TRUE(vortrel::readVortrelConfig(presets.path().c_str(), config));
    EXPECT_GE(config.timerPeriod, 4);
    EXPECT_LE(config.timerPeriod, 500);
    EXPECT_GE(config.windowWidth, 576);
    EXPECT_GE(config.gridOpacity, 1);
    EXPECT_LE(config.gridOpacity, 127);
    for (int c : config.colors) EXPECT_TRUE(c >= 0 && c <= 255);
    EXPECT_LT(strnlen(config.defaultPresetPath, sizeof config.defaultPresetPath), sizeof config.defaultPresetPath);
  }
}

TEST(ConfigFileHostile, PresetPathThatDoesNotFitIsNotLoaded) {
  TempFolder presets;
  const std::string base = presets.path();
  // room is the number of characters left for the relative path after the folder and a terminating
  // null. The loop tries one under, exactly room, one over, and far over.
  const size_t room = vortrel::kConfigPathSize - 1 - base.size();
  for (size_t length : {room - 1, room, room + 1, size_t(5000)}) {
    SCOPED_TRACE(length);
    presets.write(vortrel::kConfigFileName, "[1][1][" + std::string(length, 'p') + "][1]\n\n\n\n");
    VortrelConfig config;
    ASSERT_TRUE(vortrel::readVortrelConfig(base.c_str(), config));
    // Only a path that fits is loaded. A longer path leaves the stored path empty and is kept
    // whole in unfitPresetPath.
    EXPECT_EQ(config.hasDefaultPreset, length <= room);
    EXPECT_EQ(strlen(config.defaultPresetPath), length <= room ? base.size() + length : 0u);
    // Kept whole for the window to say that it was not loaded.
    EXPECT_EQ(config.unfitPresetPath, length <= room ? "" : base + std::string(length, 'p'));
    // The [1] after the path still reaches the waveform display, so reading goes on past an
    // overlong path.
    EXPECT_EQ(config.waveformDisplay, true);
  }
  // A presets folder too long for the file name, or none at all, reads nothing.
  VortrelConfig config;
  // 800 slashes plus the file name exceed the room for a path, so nothing is read.
  EXPECT_FALSE(vortrel::readVortrelConfig(std::string(800, '/').c_str(), config));
  EXPECT_FALSE(vortrel::readVortrelConfig("", config));
  EXPECT_FALSE(vortrel::readVortrelConfig(nullptr, config));
}

TEST(ConfigValue, NextValueStopsAtTheLimit) {
  const char text[] = "ab[12]cd[34";
  int position = 0;
  // In the text, '[' sits at indices 2 and 8 and ']' at 5. Starting from 0, the reader returns 12
  // and leaves the position on the ']' at 5.
  EXPECT_EQ(vortrel::getNextPrefsValue(8, position, text), 12);
  EXPECT_EQ(position, 5);
  // The next '[' lies exactly at limit 8 and its digits lie beyond it, so the value is missing and
  // the position stops at 8.
  EXPECT_EQ(vortrel::getNextPrefsValue(8, position, text), vortrel::kConfigValueMissing);
  EXPECT_EQ(position, 8);
  position = 0;
  EXPECT_EQ(vortrel::getNextPrefsValue(3, position, text), 1);  // the character at the limit is read
  EXPECT_EQ(position, 3);
  position = -5;
  // A negative start position with limit 0 also gives the missing value.
  EXPECT_EQ(vortrel::getNextPrefsValue(0, position, text), vortrel::kConfigValueMissing);
}

// The example users copy from docs/behaviour.md reads as the text there says it does.
TEST(ConfigFileDocumented, TheExampleInTheDocsReadsAsDescribed) {
  std::ifstream docs(VORTREL_SOURCE_DIR "/docs/behaviour.md");
  const std::string text((std::istreambuf_iterator<char>(docs)), {});
  // The example is the first fenced block after the section heading. open + 4 skips the opening
  // fence and its newline.
  const size_t section = text.find("## The configuration file");
  ASSERT_NE(section, std::string::npos);
  const size_t open = text.find("```\n", section);
  ASSERT_NE(open, std::string::npos);
  const size_t close = text.find("```", open + 4);
  ASSERT_NE(close, std::string::npos);
  TempFolder presets;
  presets.write(vortrel::kConfigFileName, text.substr(open + 4, close - open - 4));
  VortrelConfig config;
  ASSERT_TRUE(vortrel::readVortrelConfig(presets.path().c_str(), config));
  // The docs' example must read exactly as full(), the same expectation used for the ExampleFile
  // case.
  check(config, full(), presets.path());
}
