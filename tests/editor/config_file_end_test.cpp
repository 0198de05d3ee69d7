// Where the configuration file stops being read for numbers, on both sides of each edge the
// docs name: a "[" counts only before the last four bytes, a digit is read up to the first of
// them, and a file past the read limit counts as its first part.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "editor/VortrelConfig.h"
#include "tests/gui/TempDir.h"

namespace {

// Value 1, the least spacing of the output controller: missing reads 0, "[]" reads 0 too, so
// each case below holds digits.
// head followed by the file's last four bytes.
int spacingOf(std::string head, const char (&lastFour)[5]) {
  const std::string text = head.append(lastFour, 4);
  vortrel::VortrelConfig config;
  vortrel::parseVortrelConfig(text.data(), text.size(), "/presets/", config);
  return config.midiSpacing;
}

}  // namespace

// "[12" and then four bytes with "3" at each place in them: only at the first is it read.
TEST(ConfigFileEnd, OnlyTheFirstOfTheLastFourBytesIsReadForADigit) {
  EXPECT_EQ(spacingOf("[12", "3\n#\n"), 123);
  EXPECT_EQ(spacingOf("[12", "x3#\n"), 12);
  EXPECT_EQ(spacingOf("[12", "xx3\n"), 12);
  EXPECT_EQ(spacingOf("[12", "xxx3"), 12);
  // A "]" there ends the number as anywhere else.
  EXPECT_EQ(spacingOf("[12", "]3\n\n"), 12);
}

// A "[" in the fifth byte from the end opens a number, whose digit in the next byte is read;
// one in the fourth byte from the end, or later, counts as missing.
TEST(ConfigFileEnd, ABracketCountsOnlyBeforeTheLastFourBytes) {
  EXPECT_EQ(spacingOf("x[", "5\n#\n"), 5);
  EXPECT_EQ(spacingOf("x", "[5\n#"), 0);
  EXPECT_EQ(spacingOf("x", "\n[5\n"), 0);
  EXPECT_EQ(spacingOf("x", "\n\n[5"), 0);
}

// Only the first MiB of a longer file is read, and its last four bytes are the ones that
// count: a digit on the first of them is read, one a byte later is not.
TEST(ConfigFileEnd, ALongerFileIsReadAsItsFirstMebibyte) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const size_t edge = vortrel::kConfigMaxBytes - 4;
  for (const size_t digitAt : {edge, edge + 1}) {
    SCOPED_TRACE(digitAt);
    // "[1", then "2" on the first of those bytes or "x2" a byte later; read whole, the file
    // would give 12 both times.
    std::string text(vortrel::kConfigMaxBytes + 100, '\n');
    text.replace(edge - 2, 3, "[1x");
    text[digitAt] = '2';
    std::ofstream(dir / vortrel::kConfigFileName, std::ios::binary) << text;
    vortrel::VortrelConfig config;
    ASSERT_TRUE(vortrel::readVortrelConfig(dir.str().c_str(), config));
    EXPECT_EQ(config.midiSpacing, digitAt == edge ? 12 : 1);
  }
}
