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

// A path in a message: whole when it fits; else its folder part loses its middle (at slashes
// where that costs little), and the name, the start and the texts around it stay whole.
TEST(BrowserNames, AMessageKeepsTheNameAndShortensTheFolderInItsMiddle) {
  const std::string mark = "\xE2\x80\xA6";
  const std::string after = " could not be written.";
  EXPECT_EQ(messageNaming("", "/home/u/a.fxp", after, 80), "/home/u/a.fxp" + after);

  std::string folder = "/home/u";
  for (int i = 0; i < 20; i++) folder += "/deep" + std::to_string(i);
  folder += "/folder/";
  EXPECT_EQ(messageNaming("", folder + "name.fxp", after, 80),
            std::string("/home/u/deep0/").append(mark).append("/deep17/deep18/deep19/folder/name.fxp") + after);
  // A folder named at the end keeps its own name.
  EXPECT_EQ(messageNaming("Is not in ", folder, "", 60),
            std::string("Is not in /home/u/").append(mark).append("/deep16/deep17/deep18/deep19/folder/"));

  struct Case {
    std::string folder, name;
    size_t limit;
  };
  // Folders without slashes to cut at, characters of two and three bytes, a name too long to
  // leave the folder any room.
  const std::string wide = "\xC3\xA9\xE2\x82\xAC";  // é €
  const Case cases[] = {
      {std::string(1, '/').append(600, 'x') + "/", "p.fxp", 511},
      {std::string(1, '/').append(300, 'x').append(1, '/').append(300, 'y') + "/", "p.fxp", 200},
      {[&] {
         std::string f = "/";
         for (int i = 0; i < 100; i++) f += wide;
         return f + "/";
       }(),
       std::string(wide).append(".fxp"), 101},
      {"/a/", std::string(300, 'n').append(".fxp"), 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    const std::string text = messageNaming("Saved ", c.folder + c.name, after, c.limit);
    EXPECT_LE(text.size(), c.limit);
    EXPECT_GE(text.size(), c.limit - 8);  // a cut at a character or a slash costs a few bytes
    EXPECT_EQ(text.substr(0, 7), "Saved /");
    EXPECT_EQ(text.substr(text.size() - after.size()), after);
    EXPECT_NE(text.find(mark), std::string::npos);
    const std::string end = c.name.size() < c.limit / 2 ? c.name : c.name.substr(c.name.size() - 8);
    EXPECT_EQ(text.substr(text.size() - after.size() - end.size(), end.size()), end);
    // Whole characters only: every sequence has as many continuation bytes as its first byte
    // says.
    for (size_t i = 0; i < text.size();) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      ASSERT_NE(c & 0xC0, 0x80) << "a character cut at " << i;
      for (size_t k = 1; k < n; k++) ASSERT_EQ(static_cast<unsigned char>(text[i + k]) & 0xC0, 0x80) << i;
      i += n;
    }
  }
}
