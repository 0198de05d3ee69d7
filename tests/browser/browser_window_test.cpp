// The browser's menus in a real window: the preset menu opened with a click, a folder's submenu
// opened by hovering its row, a file picked there (XTest input on a private X server), and the
// check marks drawn on the path to it when the menu opens again.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gui/MenuLayout.h"
#include "platform/gui/vstgui.h"
#include "tests/browser/BrowserFixture.h"
// Xlib's macros clash with names above, so it comes last.
#include "tests/gui/XTestInput.h"

using namespace VSTGUI;

namespace {

// The editor's part: a pick of the preset menu goes to the browser.
struct MenuListener : IControlListener {
  void valueChanged(CControl* control) override {
    if (browser && control->getTag() == 83) browser->menuPicked(kPresetBrowser);
  }
  PresetBrowser* browser = nullptr;
};

class BrowserWindow : public FrameWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files.dir.ok());
    ASSERT_TRUE(openFrame(400, 300, 0x151515) || IsSkipped());
    if (!frame) return;
    input->moveTo(390, 290);
    PresetsFolderRoots roots;
    roots.dataHome = files.dir / "data";
    roots.home = files.dir / "home";
    base = files.dir / "data/Qorv Records/Vortrel Presets/";
    for (const std::string f :
         {"Init.fxp", "Caf\xE9 Ol\xE9.fxp", "Bass/Sub Bass.fxp", "Bass/Wobble.fxp", "Pads/Air.fxp"}) {
      makeFolders((base + f).substr(0, (base + f).rfind('/')));
      std::ofstream(base + f) << "x";
    }
    browser = std::make_unique<PresetBrowser>(
        host, PresetBrowser::EngineFields{positions, name, host.lastPreset, host.lastShape}, roots);
    listener.browser = browser.get();
    presetMenu = new COptionMenu(CRect(20, 20, 140, 40), &listener, 83, nullptr, nullptr, 0x4401);
    shapeMenu = new COptionMenu(CRect(150, 20, 180, 40), &listener, 77, nullptr, nullptr, 0x4A00);
    frame->addView(presetMenu);
    frame->addView(shapeMenu);
    browser->attachMenus(presetMenu, shapeMenu, &listener);
    browser->openMenus();
    frame->idle();
  }
  void TearDown() override {
    browser.reset();
    FrameWindowTest::TearDown();
  }
  ShownPopup openPresetMenu() {
    input->click(30, 30);
    EXPECT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).size() == 1; }));
    auto shown = shownPopups(display);
    return shown.empty() ? ShownPopup{} : shown[0];
  }
  // Hovers row of the level shown and waits for its submenu to show.
  ShownPopup hoverIntoSubmenu(const ShownPopup& level, int32 row) {
    const CPoint p = rowCentre(level, layoutOf(presetMenu), row);
    input->moveTo(int(p.x), int(p.y));
    EXPECT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).size() == 2; }));
    for (const ShownPopup& s : shownPopups(display))
      if (s.window != level.window) return s;
    return ShownPopup{};
  }
  int brightInGutter(const ShownPopup& level, const MenuLevelLayout& layout, int32 row) {
    const CRect& r = layout.getRowRect(row);
    int n = 0;
    for (int y = int(r.top) + 2; y < int(r.bottom) - 2; ++y)
      for (int x = int(r.left) + 4; x < int(r.left) + int(MenuMetrics::kCheckGutter) - 2; ++x) {
        const unsigned long p = pixel(DefaultRootWindow(display), level.x + x, level.y + y);
        n += ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) > 150;
      }
    return n;
  }

  struct Files {
    TempDir dir;
  } files;
  std::string base;
  RecordingHost host;
  MenuListener listener;
  int32_t positions[4] = {-1, -1, -1, -1};
  char name[64] = {};
  std::unique_ptr<PresetBrowser> browser;
  COptionMenu* presetMenu = nullptr;
  COptionMenu* shapeMenu = nullptr;
};

}  // namespace

TEST_F(BrowserWindow, PickInAFolderByMouseLoadsItAndMarksThePath) {
  // Rows: [Bass] [Pads] Caf\xE9 Ol\xE9 (Latin-1 bytes, not UTF-8) Init.
  ShownPopup top = openPresetMenu();
  ShownPopup sub = hoverIntoSubmenu(top, 0);
  COptionMenu* bass = presetMenu->getSubMenu(0);
  ASSERT_NE(bass, nullptr);
  const CPoint row0 = rowCentre(top, layoutOf(presetMenu), 0);
  const CPoint target = rowCentre(sub, layoutOf(bass), 1);
  input->moveTo(int(target.x), int(row0.y));
  input->moveTo(int(target.x), int(target.y));
  XTestInput::settle(frame);
  input->click(int(target.x), int(target.y));
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return !host.loads.empty(); }));
  XTestInput::settle(frame);
  EXPECT_EQ(host.loads, (std::vector<std::string>{base + "Bass/Wobble.fxp"}));
  EXPECT_EQ(host.shown.back(), "Wobble");
  EXPECT_EQ(positions[0], 1);
  EXPECT_EQ(positions[2], 1);
  EXPECT_STREQ(name, "Wobble");

  // Opened again: the mark on the folder's row, and inside it on the file's row alone.
  top = openPresetMenu();
  const MenuLevelLayout topLayout = layoutOf(presetMenu);
  EXPECT_GT(brightInGutter(top, topLayout, 0), 6);
  EXPECT_EQ(brightInGutter(top, topLayout, 1), 0);
  EXPECT_EQ(brightInGutter(top, topLayout, 2), 0);
  sub = hoverIntoSubmenu(top, 0);
  const MenuLevelLayout subLayout = layoutOf(bass);
  EXPECT_EQ(brightInGutter(sub, subLayout, 0), 0);
  EXPECT_GT(brightInGutter(sub, subLayout, 1), 6);
  input->key(XK_Escape);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).empty(); }));
  EXPECT_EQ(host.loads.size(), 1u);
}

TEST_F(BrowserWindow, PickInTheTopLevelByMouseEvenOfANameThatIsNotUtf8) {
  for (const auto& [row, file] : std::vector<std::pair<int, std::string>>{{2, "Caf\xE9 Ol\xE9.fxp"}, {3, "Init.fxp"}}) {
    ShownPopup top = openPresetMenu();
    const CPoint p = rowCentre(top, layoutOf(presetMenu), row);
    input->moveTo(int(p.x), int(p.y));
    XTestInput::settle(frame);
    input->click(int(p.x), int(p.y));
    const size_t before = host.loads.size();
    ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return host.loads.size() > before; }));
    EXPECT_EQ(host.loads.back(), base + file);
    EXPECT_EQ(positions[0], PresetBrowser::kTopLevel);
    EXPECT_EQ(positions[2], row);
    EXPECT_TRUE(presetMenu->isCheckEntry(row));
  }
}
