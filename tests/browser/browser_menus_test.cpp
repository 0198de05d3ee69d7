// The menus built from a presets tree, picking from them, stepping with the next and previous
// buttons, the check marks and the finder of the current file.
#include <cstdio>
#include <functional>
#include <set>

#include "tests/browser/BrowserFixture.h"

namespace {

class BrowserMenusTest : public BrowserFixture {
 protected:
  // Top level: [Bass] [Keys] [Pads] a b; Bass: b1 b2; Keys: empty; Pads: [Soft] p1; Soft: s1.
  void makeTree() {
    file("a.fxp");
    file("b.fxp");
    file("Bass/b1.fxp");
    file("Bass/b2.fxp");
    folder("Keys");
    file("Pads/p1.fxp");
    file("Pads/Soft/s1.fxp");
  }
  VSTGUI::COptionMenu* bass() { return submenu(presetMenu, "Bass"); }
  VSTGUI::COptionMenu* pads() { return submenu(presetMenu, "Pads"); }
  VSTGUI::COptionMenu* soft() { return submenu(pads(), "Soft"); }
  std::pair<int, int> presetPositions() const { return {positions[0], positions[2]}; }
  void step(int direction) { browser->LoadTheNextOrPrevMenuItem(kPresetBrowser, direction); }
};

}  // namespace

TEST_F(BrowserMenusTest, PartExampleListsTheFolderRowFirst) {
  file("a.fxp");
  file("Bass Lead.fxp");
  file("Bass/x.fxp");
  open();
  EXPECT_EQ(rows(presetMenu), (std::vector<std::string>{"[Bass]", "a", "Bass Lead"}));
  EXPECT_EQ(rows(submenu(presetMenu, "Bass")), (std::vector<std::string>{"x"}));
  EXPECT_EQ(submenu(presetMenu, "Bass")->getTag(), 83);
  EXPECT_EQ(presetMenu->getValue(), 0.0f);
}

TEST_F(BrowserMenusTest, SubmenusFollowTheFolders) {
  makeTree();
  file("Shapes/Round.shp");
  file("Shapes/Odd/Spike.shp");
  open();
  EXPECT_EQ(rows(presetMenu), (std::vector<std::string>{"[Bass]", "[Keys]", "[Pads]", "a", "b"}));
  EXPECT_EQ(rows(bass()), (std::vector<std::string>{"b1", "b2"}));
  EXPECT_TRUE(rows(submenu(presetMenu, "Keys")).empty());
  EXPECT_EQ(rows(pads()), (std::vector<std::string>{"[Soft]", "p1"}));
  EXPECT_EQ(rows(soft()), (std::vector<std::string>{"s1"}));
  EXPECT_EQ(rows(shapeMenu), (std::vector<std::string>{"[Odd]", "Round"}));
  EXPECT_EQ(submenu(shapeMenu, "Odd")->getTag(), 77);
}

TEST_F(BrowserMenusTest, RescanReplacesTheSubmenus) {
  makeTree();
  open();
  file("Bass/b3.fxp");
  file("Leads/l.fxp");
  browser->updatePresetMenu();
  EXPECT_EQ(rows(presetMenu), (std::vector<std::string>{"[Bass]", "[Keys]", "[Leads]", "[Pads]", "a", "b"}));
  EXPECT_EQ(rows(bass()), (std::vector<std::string>{"b1", "b2", "b3"}));
}

TEST_F(BrowserMenusTest, NamesThatLookLikeMenuSyntaxStayRows) {
  file("-.fxp");
  open();
  ASSERT_EQ(presetMenu->getNbEntries(), 1);
  EXPECT_FALSE(presetMenu->getEntry(0)->isSeparator());
  pick(kPresetBrowser, presetMenu, 0);
  EXPECT_EQ(lastLoad(), base + "-.fxp");
}

TEST_F(BrowserMenusTest, PickInsideAFolderLoadsItsFileAndChecksThePath) {
  makeTree();
  open();
  pick(kPresetBrowser, bass(), 1);
  EXPECT_EQ(lastLoad(), base + "Bass/b2.fxp");
  EXPECT_EQ(presetPositions(), (std::pair<int, int>{1, 1}));
  EXPECT_EQ(host.shown.back(), "b2");
  EXPECT_EQ(checked(bass()), (std::vector<int>{1}));
  EXPECT_EQ(checked(presetMenu), (std::vector<int>{0}));
  EXPECT_STREQ(presetName, "b2");

  pick(kPresetBrowser, soft(), 0);
  EXPECT_EQ(lastLoad(), base + "Pads/Soft/s1.fxp");
  EXPECT_EQ(presetPositions(), (std::pair<int, int>{8193, 0}));
  EXPECT_EQ(checked(soft()), (std::vector<int>{0}));
  EXPECT_EQ(checked(pads()), (std::vector<int>{0}));  // the row that opens Soft
  EXPECT_EQ(checked(presetMenu), (std::vector<int>{2}));
  EXPECT_TRUE(checked(bass()).empty());
}

TEST_F(BrowserMenusTest, PickFromTheTopLevelLoadsTheStoredName) {
  file("Warm Pad.FXP");
  std::string longName(150, 'w');
  file(longName + ".fxp");
  open();
  pick(kPresetBrowser, presetMenu, 0);
  EXPECT_EQ(lastLoad(), base + "Warm Pad.FXP");
  EXPECT_EQ(presetPositions(), (std::pair<int, int>{PresetBrowser::kTopLevel, 0}));
  EXPECT_EQ(checked(presetMenu), (std::vector<int>{0}));
  EXPECT_STREQ(presetName, "Warm Pad");
  pick(kPresetBrowser, presetMenu, 1);
  EXPECT_EQ(lastLoad(), base + longName + ".fxp");
  EXPECT_EQ(host.shown.back(), std::string(30, 'w'));
  EXPECT_EQ(std::strlen(presetName), 63u);
}

TEST_F(BrowserMenusTest, ShapePickLeavesThePresetPlaceAlone) {
  makeTree();
  file("Shapes/Round.shp");
  file("Shapes/Odd/Spike.shp");
  open();
  pick(kPresetBrowser, bass(), 0);
  pick(kShapeBrowser, shapeMenu, 1);
  EXPECT_EQ(lastLoad(), base + "Shapes/Round.shp");
  EXPECT_EQ(presetPositions(), (std::pair<int, int>{1, 0}));
  EXPECT_EQ(positions[1], PresetBrowser::kTopLevel);
  EXPECT_EQ(positions[3], 1);
  pick(kShapeBrowser, submenu(shapeMenu, "Odd"), 0);
  EXPECT_EQ(lastLoad(), base + "Shapes/Odd/Spike.shp");
  EXPECT_EQ(checked(shapeMenu), (std::vector<int>{0}));
  EXPECT_STREQ(presetName, "b1");  // shapes do not name the preset
}

TEST_F(BrowserMenusTest, StepsCrossFoldersBothWays) {
  makeTree();
  open();
  pick(kPresetBrowser, bass(), 0);
  const std::vector<std::pair<int, std::string>> walk = {
      {+1, "Bass/b2.fxp"}, {+1, "Pads/p1.fxp"},  // Keys holds nothing
      {+1, "Bass/b1.fxp"},                       // past the last folder: folder 1
      {-1, "b.fxp"},                             // before folder 1: the top level's last row
      {-1, "a.fxp"},       {-1, "b.fxp"},        // before the first file row: the last row again
      {+1, "a.fxp"},                             // past the end: the first file row
  };
  for (const auto& [direction, expected] : walk) {
    const size_t before = host.loads.size();
    step(direction);
    ASSERT_EQ(host.loads.size(), before + 1);
    EXPECT_EQ(lastLoad(), base + expected);
  }
  EXPECT_EQ(presetPositions(), (std::pair<int, int>{0, 3}));
  EXPECT_EQ(checked(presetMenu), (std::vector<int>{3}));
}

TEST_F(BrowserMenusTest, StepBackFromAFolderPassesEmptyFolders) {
  makeTree();
  open();
  pick(kPresetBrowser, pads(), 1);
  step(-1);
  EXPECT_EQ(lastLoad(), base + "Bass/b2.fxp");
  EXPECT_EQ(presetPositions(), (std::pair<int, int>{1, 1}));
  EXPECT_EQ(checked(bass()), (std::vector<int>{1}));
  EXPECT_TRUE(checked(pads()).empty());
  EXPECT_EQ(checked(presetMenu), (std::vector<int>{0}));
}

TEST_F(BrowserMenusTest, StepOutOfANestedFolderWrapsToFolderOne) {
  makeTree();
  open();
  pick(kPresetBrowser, soft(), 0);
  step(+1);
  EXPECT_EQ(lastLoad(), base + "Bass/b1.fxp");
  pick(kPresetBrowser, soft(), 0);
  step(-1);
  EXPECT_EQ(lastLoad(), base + "Bass/b2.fxp");
}

// What the README and docs/behaviour.md say of "<", ">" and the shape rocker, for presets and
// shapes alike: steps from the top level go round the top level's files and those of the
// folders directly in it, however long they go on in either direction, and never into a
// folder further down; a file picked down there is stepped on from within its own folder, and
// a step out of it goes on at folder 1.
TEST_F(BrowserMenusTest, StepsReachTheTopLevelAndTheFirstFoldersOnly) {
  // In both menus: top level [A] [B] a b; A: [Deep] a1; A/Deep: d1 d2; B: [Mid] b1; B/Mid/Low: l1.
  for (const char* name : {"a", "b", "A/a1", "A/Deep/d1", "A/Deep/d2", "B/b1", "B/Mid/Low/l1"}) {
    file(std::string(name) + ".fxp");
    file("Shapes/" + std::string(name) + ".shp");
  }
  open();
  for (const BrowserType type : {kPresetBrowser, kShapeBrowser}) {
    const std::string folder = type == kShapeBrowser ? "Shapes/" : "", ext = type == kShapeBrowser ? ".shp" : ".fxp";
    SCOPED_TRACE(ext);
    std::set<std::string> loaded;
    const auto stepOften = [&](int direction) {
      for (int i = 0; i < 12; i++) {
        browser->LoadTheNextOrPrevMenuItem(type, direction);
        const std::string path = lastLoad().substr(base.size() + folder.size());
        loaded.insert(path.substr(0, path.size() - ext.size()));
      }
    };
    // From the top level, and from a file of folder 2, each way.
    for (const int direction : {+1, -1}) {
      stepOften(direction);
      pick(type, submenu(browser->menu(type), "B"), 1);
      stepOften(direction);
    }
    EXPECT_EQ(loaded, (std::set<std::string>{"a", "b", "A/a1", "B/b1"}));
    VSTGUI::COptionMenu* deep = submenu(submenu(browser->menu(type), "A"), "Deep");
    ASSERT_NE(deep, nullptr);
    const std::vector<std::pair<int, std::string>> walk = {
        {+1, "A/Deep/d2"},
        {+1, "A/a1"},  // through its own folder, then folder 1
        {-1, "b"},     // and on from there as from any file of folder 1
    };
    pick(type, deep, 0);
    for (const auto& [direction, expected] : walk) {
      browser->LoadTheNextOrPrevMenuItem(type, direction);
      EXPECT_EQ(lastLoad(), base + folder + expected + ext);
    }
    pick(type, deep, 0);
    browser->LoadTheNextOrPrevMenuItem(type, -1);  // before its first file: folder 1's last
    EXPECT_EQ(lastLoad(), base + folder + "A/a1" + ext);
  }
}

// Without files in the top level, stepping back from folder 1 lands on row 0's side of the
// menu and goes on round to the last folder at once.
TEST_F(BrowserMenusTest, StepBackWithoutTopLevelFilesGoesRoundAtOnce) {
  file("One/x.fxp");
  file("Two/y1.fxp");
  file("Two/y2.fxp");
  open();
  pick(kPresetBrowser, submenu(presetMenu, "One"), 0);
  step(-1);
  EXPECT_EQ(lastLoad(), base + "Two/y2.fxp");
  step(+1);
  EXPECT_EQ(lastLoad(), base + "One/x.fxp");
}

TEST_F(BrowserMenusTest, StepFromNoPositionStartsAtTheTopLevel) {
  file("a.fxp");
  file("b.fxp");
  open();
  step(+1);
  EXPECT_EQ(lastLoad(), base + "a.fxp");
  step(-1);
  EXPECT_EQ(lastLoad(), base + "b.fxp");
  EXPECT_EQ(checked(presetMenu), (std::vector<int>{1}));
}

TEST_F(BrowserMenusTest, StepInEmptyMenusDoesNothing) {
  folder("Empty");
  open();
  step(+1);
  step(-1);
  browser->LoadTheNextOrPrevMenuItem(kShapeBrowser, +1);
  EXPECT_TRUE(host.loads.empty());
  EXPECT_EQ(presetPositions(), (std::pair<int, int>{-1, -1}));
}

TEST_F(BrowserMenusTest, CheckMarksFollowAFileTheHostLoaded) {
  makeTree();
  open();
  pick(kPresetBrowser, bass(), 1);
  // A load the browser did not make: the engine's notification only refreshes the marks.
  browser->updateTableMenuCheckmarks(kPresetBrowser);
  EXPECT_EQ(checked(bass()), (std::vector<int>{1}));
  // The window opens again after a load of Pads/p1 from elsewhere (a default preset).
  std::strcpy(host.lastPreset, (base + "Pads/p1.fxp").c_str());
  browser->releaseMenus();
  browser->attachMenus(presetMenu, shapeMenu, nullptr);
  browser->openMenus();
  EXPECT_EQ(presetPositions(), (std::pair<int, int>{3, 0}));
  EXPECT_EQ(checked(pads()), (std::vector<int>{1}));
  EXPECT_EQ(checked(presetMenu), (std::vector<int>{2}));
  EXPECT_STREQ(presetName, "p1");
}

TEST_F(BrowserMenusTest, FinderPlacesTheEnginesLastFile) {
  makeTree();
  open();
  struct Case {
    std::string lastPath, presetName;
    std::pair<int, int> expected;
  };
  const std::vector<Case> cases = {
      {base + "Pads/Soft/s1.fxp", "", {8193, 0}},
      {base + "b.fxp", "", {PresetBrowser::kTopLevel, 4}},
      {base + "Gone/z.fxp", "", {PresetBrowser::kNotFound, PresetBrowser::kNotFound}},
      {"", "b2", {1, 1}},                              // no path: by the preset name
      {"", "nothing", {PresetBrowser::kTopLevel, 4}},  // no match: the item stays
  };
  for (const Case& c : cases) {
    positions[0] = 3;
    positions[2] = 4;
    std::strcpy(host.lastPreset, c.lastPath.c_str());
    std::strcpy(presetName, c.presetName.c_str());
    browser->RescanForCurrentWaveTableFile(kPresetBrowser);
    EXPECT_EQ(presetPositions(), c.expected) << c.lastPath << " / " << c.presetName;
  }
}

TEST_F(BrowserMenusTest, FinderWithoutFoldersChangesNothing) {
  file("a.fxp");
  open();
  pick(kPresetBrowser, presetMenu, 0);
  std::strcpy(host.lastPreset, (base + "elsewhere.fxp").c_str());
  browser->RescanForCurrentWaveTableFile(kPresetBrowser);
  EXPECT_EQ(presetPositions(), (std::pair<int, int>{PresetBrowser::kTopLevel, 0}));
  EXPECT_EQ(checked(presetMenu), (std::vector<int>{0}));
}

TEST_F(BrowserMenusTest, RelativePathOfAFolderAndOfMissingFiles) {
  makeTree();
  open();
  char path[kBrowserPathSize] = "/base/";
  EXPECT_EQ(browser->AcquireRelativePath(kPresetBrowser, soft(), -1, path, sizeof(path)), 8193);
  EXPECT_STREQ(path, "/base/Pads/Soft");
  std::strcpy(path, "/base/");
  EXPECT_EQ(browser->AcquireRelativePath(kPresetBrowser, bass(), 5, path, sizeof(path)), -1);
  EXPECT_STREQ(path, "");
  std::strcpy(path, "/base/");
  EXPECT_EQ(browser->AcquireRelativePath(kPresetBrowser, presetMenu, 0, path, sizeof(path)), -1);
  char small[12] = "/base/";
  EXPECT_EQ(browser->AcquireRelativePath(kPresetBrowser, bass(), 0, small, sizeof(small)), -1);
  EXPECT_STREQ(small, "");
}

TEST_F(BrowserMenusTest, PickOfAFileGoneFromTheTablesLoadsNothing) {
  makeTree();
  open();
  VSTGUI::COptionMenu* oldBass = bass();
  oldBass->remember();
  browser->updatePresetMenu();  // the old submenus are released
  presetMenu->applyPick(oldBass, 0);
  browser->menuPicked(kPresetBrowser);
  EXPECT_TRUE(host.loads.empty());
  oldBass->forget();
}

// A file that does not load, picked or stepped to, is said by its path; the positions, the
// check marks, the name shown and the preset name stay those of the file loaded before. A load
// that works says nothing.
TEST_F(BrowserMenusTest, AFileThatDoesNotLoadIsSaidAndNotMarked) {
  makeTree();
  file("Shapes/Round.shp");
  open();
  pick(kPresetBrowser, bass(), 0);
  ASSERT_EQ(presetPositions(), (std::pair<int, int>{1, 0}));
  host.refused = {base + "Bass/b2.fxp", base + "a.fxp", base + "Shapes/Round.shp"};
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string file, title;
  };
  const std::vector<Case> cases = {
      {"step", [&] { step(+1); }, "Bass/b2.fxp", "Preset not loaded"},
      {"pick in a folder", [&] { pick(kPresetBrowser, bass(), 1); }, "Bass/b2.fxp", "Preset not loaded"},
      {"pick in the top level", [&] { pick(kPresetBrowser, presetMenu, 3); }, "a.fxp", "Preset not loaded"},
      {"shape pick", [&] { pick(kShapeBrowser, shapeMenu, 0); }, "Shapes/Round.shp", "Shape not loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t loads = host.loads.size(), messages = host.messages.size();
    c.act();
    ASSERT_EQ(host.loads.size(), loads + 1);
    EXPECT_EQ(lastLoad(), base + c.file);
    ASSERT_EQ(host.messages.size(), messages + 1);
    EXPECT_EQ(host.messages.back().first, c.title);
    EXPECT_EQ(host.messages.back().second, base + c.file + " could not be read as a " +
                                               (c.file.find(".shp") != std::string::npos ? "shape" : "preset") +
                                               ", so nothing was changed.");
    EXPECT_EQ(presetPositions(), (std::pair<int, int>{1, 0}));
    EXPECT_EQ(checked(bass()), (std::vector<int>{0}));
    EXPECT_EQ(checked(presetMenu), (std::vector<int>{0}));
    EXPECT_STREQ(presetName, "b1");
    EXPECT_EQ(host.shown, (std::vector<std::string>{"b1"}));
    EXPECT_EQ(positions[1], -1);
    EXPECT_EQ(positions[3], -1);
    EXPECT_TRUE(checked(shapeMenu).empty());
  }

  host.refused.clear();
  pick(kPresetBrowser, bass(), 1);
  EXPECT_EQ(lastLoad(), base + "Bass/b2.fxp");
  EXPECT_EQ(presetPositions(), (std::pair<int, int>{1, 1}));
  EXPECT_EQ(checked(bass()), (std::vector<int>{1}));
  EXPECT_STREQ(presetName, "b2");
  EXPECT_EQ(host.messages.size(), cases.size());
}

// "<" and ">" go on past a file that does not load, both ways, while the marks and the name
// stay with the file loaded last; a rescan forgets where the failed load was.
TEST_F(BrowserMenusTest, StepsPassAFileThatDoesNotLoad) {
  makeTree();
  open();
  pick(kPresetBrowser, bass(), 0);
  host.refused = {base + "Bass/b2.fxp"};
  step(+1);
  EXPECT_EQ(lastLoad(), base + "Bass/b2.fxp");
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(presetPositions(), (std::pair<int, int>{1, 0}));
  EXPECT_STREQ(presetName, "b1");
  step(+1);
  EXPECT_EQ(lastLoad(), base + "Pads/p1.fxp");
  EXPECT_EQ(checked(pads()), (std::vector<int>{1}));
  EXPECT_STREQ(presetName, "p1");
  step(-1);
  EXPECT_EQ(lastLoad(), base + "Bass/b2.fxp");
  EXPECT_EQ(host.messages.size(), 2u);
  step(-1);
  EXPECT_EQ(lastLoad(), base + "Bass/b1.fxp");
  EXPECT_STREQ(presetName, "b1");
  EXPECT_EQ(host.messages.size(), 2u);

  step(+1);  // fails on b2 again
  browser->updateMenu(kPresetBrowser);
  step(+1);  // from the positions: b1's next, b2, once more
  EXPECT_EQ(lastLoad(), base + "Bass/b2.fxp");
  EXPECT_EQ(host.messages.size(), 4u);
}

// More folders at one level than 4095 each get a submenu of their own; picks, steps and check
// marks reach the last of them.
TEST_F(BrowserMenusTest, ThousandsOfFoldersAtTheTopEachGetTheirSubmenu) {
  for (int i = 0; i < 4100; i++) {
    char name[8];
    std::snprintf(name, sizeof(name), "F%04d", i);
    file(std::string(name) + "/p.fxp");
  }
  open();
  ASSERT_EQ(presetMenu->getNbEntries(), 4100);
  VSTGUI::COptionMenu* last = submenu(presetMenu, "F4099");
  ASSERT_NE(last, nullptr);
  pick(kPresetBrowser, last, 0);
  EXPECT_EQ(lastLoad(), base + "F4099/p.fxp");
  EXPECT_EQ(presetPositions(), (std::pair<int, int>{4100, 0}));
  EXPECT_EQ(checked(presetMenu), (std::vector<int>{4099}));
  EXPECT_EQ(checked(last), (std::vector<int>{0}));
  step(-1);
  EXPECT_EQ(lastLoad(), base + "F4098/p.fxp");
  step(+1);
  step(+1);  // past the last folder: folder 1
  EXPECT_EQ(lastLoad(), base + "F0000/p.fxp");
  step(-1);  // before folder 1, with no file in the top level: the last folder
  EXPECT_EQ(lastLoad(), base + "F4099/p.fxp");
  EXPECT_EQ(checked(submenu(presetMenu, "F4098")), std::vector<int>{});
}

TEST_F(BrowserMenusTest, PresetMenuTitle) {
  open();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "- Presets -"},
      {"Warm Pad", "Warm Pad"},
      {std::string(40, 'x'), std::string(32, 'x')},
      {"\tTab", "- Presets -"},
      {"\xC3\xA9t\xC3\xA9", "- Presets -"},
  };
  for (const auto& [name, title] : cases) {
    std::strcpy(presetName, name.c_str());
    char out[40];
    browser->presetMenuTitle(out, sizeof(out));
    EXPECT_EQ(std::string(out), title);
  }
}
