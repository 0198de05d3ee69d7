// A presets tree in the test's own temporary folder, a browser on it with the candidate roots
// pointed there, a host that records what the browser asks of the editor, and the two menus
// the editor's layout would make.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "editor/browser/PresetBrowser.h"
#include "platform/gui/COptionMenu.h"
#include "tests/gui/ScopedEnv.h"
#include "tests/gui/TempDir.h"

struct RecordingHost : PresetBrowser::Host {
  // A file named in refused does not load, as the engine refuses a file it cannot read.
  bool loadFile(BrowserType type, const char* path) override {
    loads.push_back(path);
    if (std::find(refused.begin(), refused.end(), path) != refused.end()) return false;
    // What the engine records of a load.
    std::strcpy(type == kShapeBrowser ? lastShape : lastPreset, path);
    return true;
  }
  void showFileName(const char* name) override { shown.push_back(name); }
  bool saveFile(BrowserType type, const char* path) override {
    saves.push_back(path);
    std::ofstream f(path);
    f << (type == kShapeBrowser ? "shape" : "preset");
    f.close();
    return !f.fail();
  }
  void showMessage(const char* title, const char* text) override { messages.push_back({title, text}); }
  std::vector<std::string> loads, shown, saves, refused;
  std::vector<std::pair<std::string, std::string>> messages;  // title, text
  char lastPreset[kBrowserPathSize] = {};
  char lastShape[kBrowserPathSize] = {};
};

class BrowserFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    roots.dataHome = dir / "data";
    roots.home = dir / "home";
    roots.usrLocal = dir / "usrlocal";
    roots.usr = dir / "usr";
    base = dir / "data/Qorv Records/Vortrel Presets/";
  }
  void TearDown() override {
    browser.reset();
    for (VSTGUI::COptionMenu* m : {presetMenu, shapeMenu})
      if (m) m->forget();
  }

  // A file (and its folders) under the presets folder.
  void file(const std::string& relative, const std::string& content = "x") {
    makeFolders(parentOf(base + relative));
    std::ofstream(base + relative) << content;
  }
  void folder(const std::string& relative) { makeFolders(base + relative); }
  static std::string parentOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

  // The browser with its menus built, as the window's opening leaves it.
  PresetBrowser& open() {
    browser = std::make_unique<PresetBrowser>(host, fields(), roots, [this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return pid_t(0);
    });
    presetMenu = new VSTGUI::COptionMenu(VSTGUI::CRect(0, 0, 100, 12), nullptr, 83, nullptr, nullptr, 0x4401);
    shapeMenu = new VSTGUI::COptionMenu(VSTGUI::CRect(0, 0, 30, 12), nullptr, 77, nullptr, nullptr, 0x4A00);
    browser->attachMenus(presetMenu, shapeMenu, nullptr);
    browser->openMenus();
    return *browser;
  }
  PresetBrowser::EngineFields fields() {
    PresetBrowser::EngineFields f;
    f.positions = positions;
    f.presetName = presetName;
    f.lastPresetPath = host.lastPreset;
    f.lastShapePath = host.lastShape;
    return f;
  }

  // The titles of a menu's rows; a row that opens a submenu is shown as "[title]".
  static std::vector<std::string> rows(const VSTGUI::COptionMenu* menu) {
    std::vector<std::string> out;
    for (int i = 0; i < menu->getNbEntries(); i++) {
      const VSTGUI::CMenuItem* item = menu->getEntry(i);
      std::string title = item->getTitle();
      out.push_back(item->hasSubmenu() ? std::string("[").append(title).append("]") : title);
    }
    return out;
  }
  // The submenu opened by the row titled title.
  static VSTGUI::COptionMenu* submenu(const VSTGUI::COptionMenu* menu, const std::string& title) {
    for (int i = 0; menu && i < menu->getNbEntries(); i++)
      if (menu->getEntry(i)->hasSubmenu() && title == menu->getEntry(i)->getTitle()) return menu->getSubMenu(i);
    return nullptr;
  }
  // The rows that show a check mark.
  static std::vector<int> checked(const VSTGUI::COptionMenu* menu) {
    std::vector<int> out;
    for (int i = 0; menu && i < menu->getNbEntries(); i++)
      if (menu->isCheckEntry(i)) out.push_back(i);
    return out;
  }
  // The user picks row `row` of `menu` (the top menu of type or one of its submenus).
  void pick(BrowserType type, VSTGUI::COptionMenu* menu, int row) {
    VSTGUI::COptionMenu* top = browser->menu(type);
    top->applyPick(menu, row);
    browser->menuPicked(type);
  }
  std::string lastLoad() const { return host.loads.empty() ? "" : host.loads.back(); }

  TempDir dir;
  PresetsFolderRoots roots;
  std::string base;
  RecordingHost host;
  int32_t positions[4] = {-1, -1, -1, -1};
  char presetName[64] = {};
  std::vector<std::vector<std::string>> launched;
  std::unique_ptr<PresetBrowser> browser;
  VSTGUI::COptionMenu* presetMenu = nullptr;
  VSTGUI::COptionMenu* shapeMenu = nullptr;
};
