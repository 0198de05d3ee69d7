// The folder scan against trees made on disk: order, ids, the skip rules, deep trees, links
// back into the tree and out of it, files no load can read, names that are not UTF-8, paths
// too long for the engine's buffers, and folders with more entries than a scan reads.
#include <unistd.h>

#include "editor/browser/FolderScan.h"
#include "tests/browser/BrowserFixture.h"

namespace {

struct Scan {
  std::vector<MenuEntry> files;
  std::vector<SubMenuEntry> folders;
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const MenuEntry& f : files) out.push_back(f.relativePath);
    return out;
  }
};

class FolderScanTest : public BrowserFixture {
 protected:
  Scan scan(BrowserType type, const std::string& folder = "") {
    Scan s;
    scanBrowserFolder((base + folder).c_str(), type, s.files, s.folders);
    return s;
  }
};

}  // namespace

TEST_F(FolderScanTest, SortsWithoutCaseAndPutsAFolderBeforeItsContents) {
  file("a.fxp");
  file("Bass Lead.fxp");
  file("Bass/Sub.fxp");
  file("Zed.fxp");
  const Scan s = scan(kPresetBrowser);
  ASSERT_EQ(s.folders.size(), 1u);
  EXPECT_STREQ(s.folders[0].name, "Bass");
  EXPECT_EQ(s.folders[0].id, 1);
  EXPECT_EQ(s.folders[0].parentId, 0);
  // "bass lead.fxp" sorts before "bass/" (a blank before a slash).
  EXPECT_EQ(s.paths(), (std::vector<std::string>{"a.fxp", "Bass Lead.fxp", "Bass/Sub.fxp", "Zed.fxp"}));
  EXPECT_EQ(s.files[2].folderId, 1);
  EXPECT_EQ(s.files[0].fileIndex, 0);
  EXPECT_EQ(s.files[1].fileIndex, 1);
  EXPECT_EQ(s.files[2].fileIndex, 0);
  EXPECT_EQ(s.files[3].fileIndex, 2);
  EXPECT_STREQ(s.files[1].displayName, "Bass Lead");
}

TEST_F(FolderScanTest, IdsCountPerLevelAndFilesBelongToTheFolderAbove) {
  file("A/B/x.fxp");
  file("A/C/y.fxp");
  file("D/E/z.fxp");
  const Scan s = scan(kPresetBrowser);
  std::vector<std::pair<int, int>> ids;
  for (const SubMenuEntry& f : s.folders) ids.push_back({f.id, f.parentId});
  EXPECT_EQ(ids, (std::vector<std::pair<int, int>>{{1, 0}, {4097, 1}, {4098, 1}, {2, 0}, {4099, 2}}));
  ASSERT_EQ(s.files.size(), 3u);
  EXPECT_EQ(s.files[0].folderId, 4097);
  EXPECT_EQ(s.files[1].folderId, 4098);
  EXPECT_EQ(s.files[2].folderId, 4099);
}

TEST_F(FolderScanTest, ExtensionIgnoresCaseAndOtherFilesAreLeftOut) {
  file("Warm Pad.FXP");
  file("notes.txt");
  file("shape.shp");
  file("x.fxp.bak");
  const Scan s = scan(kPresetBrowser);
  ASSERT_EQ(s.files.size(), 1u);
  EXPECT_STREQ(s.files[0].displayName, "Warm Pad");
  EXPECT_STREQ(s.files[0].relativePath, "Warm Pad.FXP");
}

TEST_F(FolderScanTest, DotAndMacFoldersGetNoSubmenuButTheirFilesStayListed) {
  file(".early/e.fxp");  // sorts before every folder: the top level
  file("Alpha/a.fxp");
  file("__MACOSX_old/m.fxp");  // after Alpha: listed under Alpha
  file(".hidden.fxp");
  const Scan s = scan(kPresetBrowser);
  ASSERT_EQ(s.folders.size(), 1u);
  EXPECT_STREQ(s.folders[0].name, "Alpha");
  EXPECT_EQ(s.paths(), (std::vector<std::string>{".early/e.fxp", "Alpha/a.fxp", "__MACOSX_old/m.fxp"}));
  EXPECT_EQ(s.files[0].folderId, 0);
  EXPECT_EQ(s.files[1].folderId, 1);
  EXPECT_EQ(s.files[2].folderId, 1);
  EXPECT_EQ(s.files[2].fileIndex, 1);
}

TEST_F(FolderScanTest, PresetsLeaveTheShapesFolderToTheShapeScan) {
  file("Shapes/s.shp");
  file("Shapes/odd.fxp");
  file("Shapes Old/o.fxp");  // directly in a folder whose name starts with "Shapes"
  file("Keep/k.fxp");
  file("Shapes/Sub/s2.shp");
  const Scan presets = scan(kPresetBrowser);
  std::vector<std::string> names;
  for (const SubMenuEntry& f : presets.folders) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Keep", "Shapes Old"}));
  EXPECT_EQ(presets.paths(), (std::vector<std::string>{"Keep/k.fxp"}));

  const Scan shapes = scan(kShapeBrowser, "Shapes/");
  ASSERT_EQ(shapes.folders.size(), 1u);
  EXPECT_STREQ(shapes.folders[0].name, "Sub");
  EXPECT_EQ(shapes.paths(), (std::vector<std::string>{"s.shp", "Sub/s2.shp"}));
}

// Level counters exist for 13 levels: a deeper tree is skipped where it gets too deep, and the
// scan goes on with what sorts after it.
TEST_F(FolderScanTest, DeepTreeIsCutAtTheLevelLimitAndTheScanGoesOn) {
  std::string path;
  for (int level = 0; level < 15; level++) {
    const std::string n = std::to_string(level);
    path.append("L").append(n).append("/");
    file(path + std::string("f").append(n) + ".fxp");
  }
  file("zz.fxp");
  const Scan s = scan(kPresetBrowser);
  EXPECT_EQ(s.folders.size(), 13u);  // levels 0 .. 12
  EXPECT_EQ(s.folders.back().id, 12 * 4096 + 1);
  // Files from level 12 on have no folder level above them to belong to: f0 .. f10 stay.
  ASSERT_EQ(s.files.size(), 12u);
  EXPECT_EQ(s.files[10].folderId, 10 * 4096 + 1);
  // The file that sorts after the deep tree is there.
  EXPECT_EQ(s.paths().back(), "zz.fxp");
}

TEST_F(FolderScanTest, LinkLoopIsNotFollowed) {
  file("A/a.fxp");
  ASSERT_EQ(symlink("..", (base + "A/loop").c_str()), 0);
  ASSERT_EQ(symlink(".", (base + "self").c_str()), 0);
  file("B/b.fxp");
  ASSERT_EQ(symlink((base + "B").c_str(), (base + "C").c_str()), 0);  // a second way into B
  const Scan s = scan(kPresetBrowser);
  std::vector<std::string> names;
  for (const SubMenuEntry& f : s.folders) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(s.paths(), (std::vector<std::string>{"A/a.fxp", "B/b.fxp"}));
}

// Links to folders are walked only inside the scanned folder: a preset pack's link to "/" or
// to the user's home must not make the window walk the whole disk.
TEST_F(FolderScanTest, LinkToAFolderOutsideIsNotFollowed) {
  file("A/a.fxp");
  file("Deep/Er/d.fxp");
  makeFolders(dir / "elsewhere/Pads");
  std::ofstream(dir / "elsewhere/Pads/p.fxp") << "x";
  ASSERT_EQ(symlink((dir / "elsewhere/Pads").c_str(), (base + "Pads").c_str()), 0);
  ASSERT_EQ(symlink("/", (base + "Everything").c_str()), 0);
  ASSERT_EQ(symlink("..", (base + "A/Up").c_str()), 0);     // the folder above the presets folder
  ASSERT_EQ(symlink("Deep/Er", (base + "Er").c_str()), 0);  // inside: walked, once
  // The same holds when the presets folder is itself reached through a link.
  ASSERT_EQ(symlink(base.c_str(), (dir / "linked").c_str()), 0);
  for (const std::string& root : {base, dir / "linked/"}) {
    SCOPED_TRACE(root);
    Scan s;
    scanBrowserFolder(root.c_str(), kPresetBrowser, s.files, s.folders);
    std::vector<std::string> paths = s.paths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], "A/a.fxp");
    EXPECT_TRUE(paths[1] == "Deep/Er/d.fxp" || paths[1] == "Er/d.fxp") << paths[1];
    for (const SubMenuEntry& f : s.folders) {
      EXPECT_STRNE(f.name, "Pads");
      EXPECT_STRNE(f.name, "Everything");
      EXPECT_STRNE(f.name, "Up");
    }
  }
}

// A FIFO, a device or a dangling link with the extension would block or fail a load.
TEST_F(FolderScanTest, OnlyFilesALoadCanReadAreListed) {
  file("r.fxp");
  file("Shapes/s.shp");
  ASSERT_EQ(symlink("r.fxp", (base + "l.fxp").c_str()), 0);
  ASSERT_EQ(mkfifo((base + "f.fxp").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((base + "Shapes/f.shp").c_str(), 0600), 0);
  ASSERT_EQ(symlink("gone.fxp", (base + "d.fxp").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (base + "n.fxp").c_str()), 0);
  EXPECT_EQ(scan(kPresetBrowser).paths(), (std::vector<std::string>{"l.fxp", "r.fxp"}));
  EXPECT_EQ(scan(kShapeBrowser, "Shapes/").paths(), std::vector<std::string>{"s.shp"});
}

TEST_F(FolderScanTest, ScanReadsABoundedNumberOfEntries) {
  folder("Many");
  for (size_t i = 0; i < kMaxScanEntries + 50; i++) std::ofstream(base + "Many/" + std::to_string(i) + ".fxp") << "x";
  const Scan s = scan(kPresetBrowser);
  ASSERT_EQ(s.folders.size(), 1u);
  // The folder itself is the first entry read.
  EXPECT_EQ(s.files.size(), kMaxScanEntries - 1);
}

TEST_F(FolderScanTest, NameThatIsNotUtf8KeepsItsBytes) {
  const std::string name = "Caf\xE9 \xFF.fxp";  // Latin-1 bytes
  file(name);
  const Scan s = scan(kPresetBrowser);
  ASSERT_EQ(s.files.size(), 1u);
  EXPECT_EQ(std::string(s.files[0].relativePath), name);
  EXPECT_EQ(std::string(s.files[0].displayName), "Caf\xE9 \xFF");
}

TEST_F(FolderScanTest, LongNamesKeepTheirPathAndCutTheTitleOnACharacter) {
  std::string name;
  for (int i = 0; i < 60; i++) name += "\xC3\xA9";  // 120 bytes of "é"
  file(name + ".fxp");
  const Scan s = scan(kPresetBrowser);
  ASSERT_EQ(s.files.size(), 1u);
  EXPECT_EQ(std::string(s.files[0].relativePath), name + ".fxp");
  EXPECT_EQ(std::strlen(s.files[0].displayName), 94u);  // 47 characters; a 48th would pass 95 bytes
}

TEST_F(FolderScanTest, PathThatWouldNotFitABufferIsSkipped) {
  // Folders of 200 bytes each: the fourth level's files pass 768 bytes with the base.
  const std::string longName(200, 'n');
  std::string path;
  for (int i = 0; i < 4; i++) {
    path += longName + std::to_string(i) + "/";
    file(path + "p.fxp");
  }
  const Scan s = scan(kPresetBrowser);
  for (const MenuEntry& f : s.files) EXPECT_LT(base.size() + std::strlen(f.relativePath), 768u);
  EXPECT_EQ(s.files.size(), 3u);
  EXPECT_EQ(s.folders.size(), 3u);
}

TEST_F(FolderScanTest, MissingFolderGivesEmptyTables) {
  const Scan s = scan(kPresetBrowser, "nowhere/");
  EXPECT_TRUE(s.files.empty());
  EXPECT_TRUE(s.folders.empty());
}
