// The folder scan against trees made on disk: order, ids, the skip rules, deep trees, links
// back into the tree, inside it and out of it, files no load can read, names that are not
// UTF-8, paths too long for the engine's buffers, other files beside the presets, and the
// bounds on a scan's work.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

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
  // count empty files named 0, 1, 2 ... with extension in folder (ending in "/").
  static void emptyFiles(const std::string& folder, int count, const std::string& extension) {
    makeFolders(folder);
    for (int i = 0; i < count; i++)
      ::close(::open((folder + std::to_string(i) + extension).c_str(), O_CREAT | O_WRONLY, 0644));
  }
  // A preset at the top and factory folders around it in name order.
  void factoryTree() {
    for (const std::string& p : factoryPaths()) file(p);
  }
  static std::vector<std::string> factoryPaths() {
    return {"Bass/Sub.fxp", "Keys/Organ.fxp", "Pads/Warm.fxp", "Rhythmic/Gate.fxp", "Top.fxp"};
  }
  static std::vector<std::string> names(const std::vector<SubMenuEntry>& folders) {
    std::vector<std::string> out;
    for (const SubMenuEntry& f : folders) out.push_back(f.name);
    return out;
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
  EXPECT_EQ(ids, (std::vector<std::pair<int, int>>{{1, 0}, {8193, 1}, {8194, 1}, {2, 0}, {8195, 2}}));
  ASSERT_EQ(s.files.size(), 3u);
  EXPECT_EQ(s.files[0].folderId, 8193);
  EXPECT_EQ(s.files[1].folderId, 8194);
  EXPECT_EQ(s.files[2].folderId, 8195);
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
  EXPECT_EQ(s.folders.back().id, 12 * 8192 + 1);
  // Files from level 12 on have no folder level above them to belong to: f0 .. f10 stay.
  ASSERT_EQ(s.files.size(), 12u);
  EXPECT_EQ(s.files[10].folderId, 10 * 8192 + 1);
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
  ASSERT_EQ(symlink("Deep/Er", (base + "Er").c_str()), 0);  // inside: Deep/Er is listed
  // The same holds when the presets folder is itself reached through a link.
  ASSERT_EQ(symlink(base.c_str(), (dir / "linked").c_str()), 0);
  for (const std::string& root : {base, dir / "linked/"}) {
    SCOPED_TRACE(root);
    Scan s;
    scanBrowserFolder(root.c_str(), kPresetBrowser, s.files, s.folders);
    std::vector<std::string> paths = s.paths();
    // The folder linked to as "Er" shows in its own place only.
    EXPECT_EQ(paths, (std::vector<std::string>{"A/a.fxp", "Deep/Er/d.fxp"}));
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

// Other files beside the presets (in a folder of their own, or shapes in Shapes/) never push
// presets or folders out of the menu, whichever folder's name comes first in the file
// system's order of the presets folder.
TEST_F(FolderScanTest, OtherFilesNeverPushPresetsOut) {
  struct Row {
    const char* folder;
    const char* extension;
    int count;
    std::vector<std::string> folders;  // the preset menu's folders, in order
  };
  const Row rows[] = {{"Samples", ".wav", 5200, {"Bass", "Keys", "Pads", "Rhythmic", "Samples"}},
                      {"Stems", ".wav", 5200, {"Bass", "Keys", "Pads", "Rhythmic", "Stems"}},
                      {"Recordings", ".wav", 5200, {"Bass", "Keys", "Pads", "Recordings", "Rhythmic"}},
                      {"Bounces", ".wav", 5200, {"Bass", "Bounces", "Keys", "Pads", "Rhythmic"}},
                      {"Shapes", ".shp", 6000, {"Bass", "Keys", "Pads", "Rhythmic"}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.folder);
    std::filesystem::remove_all(base);
    factoryTree();
    emptyFiles(base + row.folder + "/", row.count, row.extension);
    const Scan s = scan(kPresetBrowser);
    EXPECT_EQ(s.paths(), factoryPaths());
    EXPECT_EQ(names(s.folders), row.folders);
    if (std::string(row.folder) == "Shapes") {
      EXPECT_EQ(scan(kShapeBrowser, "Shapes/").files.size(), size_t(row.count));
    }
  }
}

// Every entry of a folder is read, however many other files come before its presets in the file
// system's order (A to M are made before the other files, N to Z after them).
TEST_F(FolderScanTest, OtherFilesInTheSameFolderNeverPushItsPresetsOut) {
  const std::string library = base + "Library/";
  std::vector<std::string> expected;
  for (char c = 'A'; c <= 'M'; c++) file("Library/" + std::string(1, c) + ".fxp");
  emptyFiles(library, 160000, ".wav");
  for (char c = 'N'; c <= 'Z'; c++) file("Library/" + std::string(1, c) + ".fxp");
  for (char c = 'A'; c <= 'Z'; c++) expected.push_back("Library/" + std::string(1, c) + ".fxp");
  EXPECT_EQ(scan(kPresetBrowser).paths(), expected);
}

TEST_F(FolderScanTest, AFolderOfAHundredThousandFilesLeavesTheOthersListed) {
  factoryTree();
  emptyFiles(base + "Library/", 100000, ".wav");
  const Scan s = scan(kPresetBrowser);
  EXPECT_EQ(s.paths(), factoryPaths());
  EXPECT_EQ(names(s.folders), (std::vector<std::string>{"Bass", "Keys", "Library", "Pads", "Rhythmic"}));
}

// A link to one of the presets folder's own folders never hides the folder, whichever of the
// two names the file system gives first; the folder is listed once, in its own place.
TEST_F(FolderScanTest, LinkToAFolderInsideNeverHidesIt) {
  for (const char* link : {"InsideLink", "Alias", "A", "Zz", "0", "rhythmic2", "Rhythmic Link"}) {
    SCOPED_TRACE(link);
    std::filesystem::remove_all(base);
    factoryTree();
    ASSERT_EQ(symlink("Rhythmic", (base + link).c_str()), 0);
    const Scan s = scan(kPresetBrowser);
    EXPECT_EQ(names(s.folders), (std::vector<std::string>{"Bass", "Keys", "Pads", "Rhythmic"}));
    EXPECT_EQ(s.paths(), factoryPaths());
  }
}

// A link to a folder that the scan does not reach by its own path (deeper than it goes) is
// walked in the link's place; the preset scan leaves a link into Shapes/ out as it leaves
// Shapes/ out.
TEST_F(FolderScanTest, LinkToAFolderTheScanDoesNotReachIsWalkedInItsPlace) {
  std::string deep;
  for (int level = 0; level < 14; level++) deep.append("L").append(std::to_string(level)).append("/");
  file(deep + "deep.fxp");
  file("Shapes/odd.fxp");
  ASSERT_EQ(symlink(deep.c_str(), (base + "Deep").c_str()), 0);
  ASSERT_EQ(symlink("Shapes", (base + "ShapeLink").c_str()), 0);
  const Scan s = scan(kPresetBrowser);
  EXPECT_EQ(s.paths(), std::vector<std::string>{"Deep/deep.fxp"});
  std::vector<std::string> folders = names(s.folders);
  EXPECT_EQ(folders.front(), "Deep");
  EXPECT_EQ(folders.size(), 14u);  // Deep and L0 .. L12
  EXPECT_EQ(std::count(folders.begin(), folders.end(), "ShapeLink"), 0);
}

// Names equal but for case come in the order of their bytes, and the comparison is JUCE's,
// in upper case: "_" (after "Z") comes after letters.
TEST_F(FolderScanTest, NamesEqualButForCaseGoByTheirBytes) {
  for (const char* name : {"b.fxp", "_x.fxp", "B.fxp", "a.fxp", "A.fxp"}) file(name);
  EXPECT_EQ(scan(kPresetBrowser).paths(), (std::vector<std::string>{"A.fxp", "a.fxp", "B.fxp", "b.fxp", "_x.fxp"}));
}

// The folder bound holds however the folders lie: all at the top, or more than 4095 at one
// level below it. What is left out is what sorts last.
TEST_F(FolderScanTest, FoldersAreTakenUpToTheFolderBoundAtAnyLevel) {
  const auto folderOfOne = [](const std::string& folder) {
    ::mkdir(folder.c_str(), 0755);
    ::close(::open((folder + "p.fxp").c_str(), O_CREAT | O_WRONLY, 0644));
  };
  const auto name = [](const char* format, int i) {
    char n[16];
    std::snprintf(n, sizeof(n), format, i);
    return std::string(n);
  };
  // 5100 folders at the top level: the first 5000 by name, each with its preset.
  makeFolders(base);
  for (int i = 0; i < 5100; i++) folderOfOne(base + name("F%04d/", i));
  Scan s = scan(kPresetBrowser);
  ASSERT_EQ(s.folders.size(), 5000u);
  ASSERT_EQ(s.files.size(), 5000u);
  for (int i = 0; i < 5000; i++) {
    ASSERT_EQ(s.folders[size_t(i)].name + std::string("/"), name("F%04d/", i));
    ASSERT_EQ(s.folders[size_t(i)].id, i + 1);
    ASSERT_EQ(s.files[size_t(i)].folderId, i + 1);
    ASSERT_EQ(s.files[size_t(i)].relativePath, name("F%04d/p.fxp", i));
  }

  // Two folders of 2050 folders each: 4100 at the second level, all listed in their place.
  const std::string other = dir / "other/";
  for (const char* top : {"A/", "B/"}) {
    makeFolders(other + top);
    for (int i = 0; i < 2050; i++) folderOfOne(other + top + name("%04d/", i));
  }
  scanBrowserFolder(other.c_str(), kPresetBrowser, s.files, s.folders);
  ASSERT_EQ(s.folders.size(), 4102u);
  ASSERT_EQ(s.files.size(), 4100u);
  EXPECT_STREQ(s.folders.back().name, "2049");
  EXPECT_EQ(s.folders.back().parentId, 2);
  EXPECT_EQ(s.files.back().folderId, s.folders.back().id);
  EXPECT_STREQ(s.files.back().relativePath, "B/2049/p.fxp");
  std::set<int> ids;
  for (const SubMenuEntry& f : s.folders) ids.insert(f.id);
  EXPECT_EQ(ids.size(), s.folders.size());
}

// Each bound on the work is spent in menu order, so what it leaves out is what sorts last; only
// in the folder where the entries run out does the file system's order choose what was read.
TEST_F(FolderScanTest, BoundsLeaveOutWhatSortsLast) {
  for (const char* f : {"A", "B", "C", "D"})
    for (int i = 0; i < 5; i++) file(std::string(f) + "/" + std::to_string(i) + ".fxp");
  const auto scanWith = [&](const ScanLimits& limits) {
    Scan s;
    scanBrowserFolder(base.c_str(), kPresetBrowser, s.files, s.folders, limits);
    return s;
  };
  ScanLimits listed;
  listed.listed = 7;
  EXPECT_EQ(scanWith(listed).paths(),
            (std::vector<std::string>{"A/0.fxp", "A/1.fxp", "A/2.fxp", "A/3.fxp", "A/4.fxp", "B/0.fxp", "B/1.fxp"}));
  EXPECT_EQ(names(scanWith(listed).folders), (std::vector<std::string>{"A", "B", "C", "D"}));

  ScanLimits folders;
  folders.folders = 2;
  EXPECT_EQ(names(scanWith(folders).folders), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(scanWith(folders).files.size(), 10u);

  ScanLimits entries;
  entries.entries = 4 + 5 + 5;  // the presets folder's four, then A's and B's
  EXPECT_EQ(names(scanWith(entries).folders), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(scanWith(entries).files.size(), 10u);
  EXPECT_STREQ(scanWith(entries).files.back().relativePath, "B/4.fxp");

  // A folder of more presets and folders than the bounds leave: the first by name, in whatever
  // order they were made, among other files.
  std::filesystem::remove_all(base);
  std::vector<int> order(60);
  for (int i = 0; i < 60; i++) order[size_t(i)] = (i * 37) % 60;
  for (int i : order) {
    const std::string n = std::string(i < 10 ? "0" : "") + std::to_string(i);
    file("p" + n + ".fxp");
    file("n" + n + ".wav");
    folder("F" + n);
  }
  ScanLimits few;
  few.listed = 4;
  few.folders = 3;
  const Scan some = scanWith(few);
  EXPECT_EQ(names(some.folders), (std::vector<std::string>{"F00", "F01", "F02"}));
  EXPECT_EQ(some.paths(), (std::vector<std::string>{"p00.fxp", "p01.fxp", "p02.fxp", "p03.fxp"}));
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
  // The scanned folder lies deep (folders of 100 bytes) and folders of 200 bytes below it: the
  // fourth level's files pass the buffer's size. That tree is made where it is short and moved
  // below the scanned folder, so no path handed to the system passes it, and moved back after.
  std::string deep;
  while (base.size() + deep.size() < size_t(kBrowserPathSize) - 800) deep += std::string(100, 'd') + "/";
  makeFolders(base + deep);
  const std::string longName(200, 'n');
  std::string path;
  for (int i = 0; i < 4; i++) {
    path += longName + std::to_string(i) + "/";
    makeFolders(dir / ("tree/" + path));
    std::ofstream(dir / ("tree/" + path + "p.fxp")) << "x";
  }
  const std::string top = longName + "0";
  ASSERT_EQ(std::rename((dir / ("tree/" + top)).c_str(), (base + deep + top).c_str()), 0);
  const Scan s = scan(kPresetBrowser, deep);
  ASSERT_EQ(std::rename((base + deep + top).c_str(), (dir / ("tree/" + top)).c_str()), 0);
  for (const MenuEntry& f : s.files)
    EXPECT_LT(base.size() + deep.size() + std::strlen(f.relativePath), size_t(kBrowserPathSize));
  EXPECT_EQ(s.files.size(), 3u);
  EXPECT_EQ(s.folders.size(), 3u);
}

TEST_F(FolderScanTest, MissingFolderGivesEmptyTables) {
  const Scan s = scan(kPresetBrowser, "nowhere/");
  EXPECT_TRUE(s.files.empty());
  EXPECT_TRUE(s.folders.empty());
}
