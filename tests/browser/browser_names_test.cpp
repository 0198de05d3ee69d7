// Names and paths in fixed buffers: extension cuts, file names from paths, cuts on character
// boundaries, and appends that refuse to overflow.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/browser/BrowserNames.h"

TEST(BrowserNames, RemoveExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"Bass Lead.fxp", "Bass Lead"}, {"x.ab", "x"},      {"xy.a", "xy"},       {"x.a", ""}, {"xyz.abcd", "xyz.abcd"},
      {"no dot here", "no dot here"}, {"a.b.fxp", "a.b"}, {"wave.FXP", "wave"},
  };
  for (const auto& [in, out] : cases) {
    char name[64];
    std::strcpy(name, in.c_str());
    EXPECT_EQ(removeExtension(name), in.size());
    EXPECT_EQ(std::string(name), out) << in;
  }
}

TEST(BrowserNames, FileNameOnly) {
  struct Case {
    std::string path;
    bool cut;
    std::string name;
  } cases[] = {
      {"/p/Bass/Sub.fxp", true, "Sub"}, {"/p/Bass/Sub.fxp", false, "Sub.fxp"},
      {"C:\\p\\Old.shp", true, "Old"},  {"plain.fxp", true, "plain"},
      {"plain.fxp", false, ""},         {"/p/" + std::string(60, 'n') + ".fxp", true, std::string(43, 'n')},
  };
  for (const Case& c : cases) {
    char path[128];
    std::strcpy(path, c.path.c_str());
    EditorFileNameOnly(path, c.cut);
    EXPECT_EQ(std::string(path), c.name) << c.path;
  }
}

TEST(BrowserNames, CutsKeepCharactersWhole) {
  const std::string text = "ab\xC3\xA9\xE2\x82\xAC!";  // a b é € !
  for (const auto& [max, expected] : std::vector<std::pair<size_t, size_t>>{{2, 2}, {3, 2}, {4, 4}, {6, 4}, {7, 7}}) {
    EXPECT_EQ(utf8Prefix(text.c_str(), max), expected) << max;
  }
  // Bytes that start no sequence count one each.
  EXPECT_EQ(utf8Prefix("\xFF\xFE"
                       "ab",
                       3),
            3u);
  // A full buffer without a terminator is read only up to the limit.
  char full[4] = {'a', 'b', 'c', 'd'};
  char out[8];
  copyUtf8Bounded(out, sizeof(out), full, 4);
  EXPECT_STREQ(out, "abcd");
}

TEST(BrowserNames, AppendRefusesWhatDoesNotFit) {
  char path[8] = "/a/";
  EXPECT_TRUE(appendBounded(path, sizeof(path), "bcd"));
  EXPECT_STREQ(path, "/a/bcd");
  EXPECT_FALSE(appendBounded(path, sizeof(path), "ef"));
  EXPECT_STREQ(path, "/a/bcd");
  EXPECT_TRUE(appendBounded(path, sizeof(path), "e"));
  EXPECT_TRUE(hasExtensionIgnoringCase("x.FxP", ".fxp"));
  EXPECT_FALSE(hasExtensionIgnoringCase("fxp", ".fxp"));
}
