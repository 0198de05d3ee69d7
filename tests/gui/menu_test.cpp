// Pop-up menus: entries, marks and picks without a window, and the open menu on a real X
// server driven by XTest (click, hover into submenus, keys, clicks outside), with its pixels
// and its pointer grab checked from the outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/gui/MenuLayout.h"
#include "platform/gui/vstgui.h"
// Xlib's macros clash with names above, so it comes last.
#include "tests/gui/HostWindowTest.h"
#include "tests/gui/XTestInput.h"

using namespace VSTGUI;

namespace {

struct Pick {
  CControl* control;
  COptionMenu* menu;
  int32 index;
};

struct PickRecorder : IControlListener {
  std::vector<Pick> picks;
  int begins = 0, ends = 0;
  void valueChanged(CControl* c) override {
    int32 index = -1;
    COptionMenu* menu = static_cast<COptionMenu*>(c)->getLastItemMenu(index);
    picks.push_back(Pick{c, menu, index});
  }
  void controlBeginEdit(CControl*) override { ++begins; }
  void controlEndEdit(CControl*) override { ++ends; }
};

COptionMenu* makeSubmenu(const char* prefix, int entries) {
  COptionMenu* m = new COptionMenu(CRect(0, 0, 0, 0), nullptr, 66, nullptr, nullptr, kMultipleCheckStyle);
  for (int i = 0; i < entries; ++i) m->addEntry((std::string(prefix) + " " + std::to_string(i)).c_str());
  return m;
}

// 40 entries: a title, two submenus (rows 2 and 3), a separator (row 6) and plain rows.
COptionMenu* makeBigMenu(IControlListener* listener, const CRect& r, COptionMenu** subA, COptionMenu** subB) {
  COptionMenu* menu = new COptionMenu(r, listener, 83, nullptr, nullptr, kMultipleCheckStyle);
  menu->addEntry("Presets", -1, CMenuItem::kTitle);
  menu->addEntry("Init");
  *subA = makeSubmenu("Bass", 10);
  *subB = makeSubmenu("Lead", 5);
  menu->addEntry(*subA, "Bass");
  menu->addEntry(*subB, "Lead");
  (*subA)->forget();  // the menu keeps them
  (*subB)->forget();
  menu->addEntry("Pad");
  menu->addEntry("Disabled", -1, CMenuItem::kDisabled);
  menu->addSeparator();
  for (int i = menu->getNbEntries(); i < 40; ++i) menu->addEntry(("Preset " + std::to_string(i)).c_str());
  return menu;
}

// Pixels of the hover colour in the part of a shown level that is on the screen.
int hoverPixels(Display* display, const ShownPopup& level) {
  XSync(display, False);
  const int left = std::max(0, level.x), top = std::max(0, level.y);
  const int right = std::min(level.x + level.width, DisplayWidth(display, DefaultScreen(display)));
  const int bottom = std::min(level.y + level.height, DisplayHeight(display, DefaultScreen(display)));
  XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, unsigned(right - left),
                            unsigned(bottom - top), AllPlanes, ZPixmap);
  if (!image) return -1;
  int n = 0;
  for (int y = 0; y < bottom - top; ++y)
    for (int x = 0; x < right - left; ++x) n += (XGetPixel(image, x, y) & 0xFFFFFF) == 0x1070C4;
  XDestroyImage(image);
  return n;
}

// A row of pixels of a shown menu level, as 0xRRGGBB.
std::vector<unsigned long> shownRow(Display* display, const ShownPopup& level, int y) {
  std::vector<unsigned long> row;
  XSync(display, False);
  XImage* image = XGetImage(display, level.window, 0, y, unsigned(level.width), 1, AllPlanes, ZPixmap);
  if (!image) return row;
  for (int x = 0; x < level.width; ++x) row.push_back(XGetPixel(image, x, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return row;
}

// The same row as the level draws it, scrolled by scroll, nothing highlighted.
std::vector<unsigned long> rowAsDrawn(const MenuLevelLayout& layout, CCoord scroll, int width, int height, int y) {
  CBitmap* image = new CBitmap(width, height);
  {
    COffscreenContext context(image);
    context.beginDraw();
    layout.draw(context, -1, scroll, width);
    context.endDraw();
  }
  std::vector<unsigned long> row;
  for (int x = 0; x < width; ++x) {
    const CColor c = image->getPixel(x, y);
    row.push_back((unsigned long)c.red << 16 | (unsigned long)c.green << 8 | c.blue);
  }
  image->forget();
  return row;
}

}  // namespace

TEST(OptionMenu, EntriesMarksAndPicksWithoutAWindow) {
  PickRecorder listener;
  COptionMenu* subA = nullptr;
  COptionMenu* subB = nullptr;
  COptionMenu* menu = makeBigMenu(&listener, CRect(0, 0, 100, 20), &subA, &subB);
  EXPECT_EQ(menu->getNbEntries(), 40);
  EXPECT_EQ(menu->getNbItemsPerColumn(), 32);
  EXPECT_TRUE(menu->getEntry(6)->isSeparator());
  EXPECT_TRUE(menu->getEntry(0)->isTitle());
  EXPECT_FALSE(menu->getEntry(0)->isPickable());
  EXPECT_FALSE(menu->getEntry(5)->isPickable());
  EXPECT_EQ(menu->getSubMenu(2), subA);
  EXPECT_EQ(menu->getLastResult(), -1);
  int32 index = 99;
  EXPECT_EQ(menu->getLastItemMenu(index), nullptr);
  EXPECT_EQ(menu->getMax(), 39.f);

  // The value is the current entry; counting without separators skips row 6.
  menu->setValue(10);
  EXPECT_EQ(menu->getCurrentIndex(), 10);
  EXPECT_EQ(menu->getCurrentIndex(false), 9);
  EXPECT_TRUE(menu->setCurrent(9, false));
  EXPECT_EQ(menu->getCurrentIndex(), 10);

  // Marks: alone, then one more; an index out of range clears them all.
  EXPECT_TRUE(menu->checkEntryAlone(4));
  EXPECT_TRUE(menu->checkEntry(7, true));
  EXPECT_FALSE(menu->checkEntry(6, true));  // a separator takes no mark
  std::vector<int32> marked;
  for (int32 i = 0; i < 40; ++i)
    if (menu->isCheckEntry(i)) marked.push_back(i);
  EXPECT_EQ(marked, (std::vector<int32>{4, 7}));
  EXPECT_FALSE(menu->checkEntryAlone(-1));
  for (int32 i = 0; i < 40; ++i) EXPECT_FALSE(menu->showsCheckMark(i)) << i;

  // A pick inside a submenu: one report of the top menu inside an edit; the submenu's value
  // and mark follow (multiple-check style toggles the mark).
  menu->applyPick(subA, 3);
  ASSERT_EQ(listener.picks.size(), 1u);
  EXPECT_EQ(listener.picks[0].control, menu);
  EXPECT_EQ(listener.picks[0].menu, subA);
  EXPECT_EQ(listener.picks[0].index, 3);
  EXPECT_EQ(listener.begins, 1);
  EXPECT_EQ(listener.ends, 1);
  EXPECT_EQ(subA->getValue(), 3.f);
  EXPECT_TRUE(subA->isCheckEntry(3));
  EXPECT_EQ(menu->getCurrentIndex(), 10);  // the top menu's entry stays
  menu->applyPick(subA, 3);
  EXPECT_FALSE(subA->isCheckEntry(3));
  // Rows that cannot be picked report nothing.
  menu->applyPick(menu, 0);
  menu->applyPick(menu, 5);
  menu->applyPick(menu, 6);
  menu->applyPick(menu, 40);
  EXPECT_EQ(listener.picks.size(), 2u);
  menu->applyPick(menu, 12);
  EXPECT_EQ(menu->getLastItemMenu(index), menu);
  EXPECT_EQ(index, 12);
  EXPECT_EQ(menu->getCurrentIndex(), 12);

  // A plain check-style menu marks its current entry.
  COptionMenu* plain = makeSubmenu("x", 3);
  plain->setMenuStyle(kCheckStyle);
  plain->setValue(1);
  EXPECT_TRUE(plain->showsCheckMark(1));
  EXPECT_FALSE(plain->showsCheckMark(0));
  // Without an open frame the menu cannot open.
  EXPECT_FALSE(plain->popup());
  plain->forget();

  EXPECT_TRUE(menu->removeAllEntry());
  EXPECT_EQ(menu->getNbEntries(), 0);
  EXPECT_EQ(menu->getCurrentIndex(), -1);
  menu->forget();
}

TEST(OptionMenu, ClosedMenuDrawsItsCurrentEntryUnlessTextIsOff) {
  CFrame* frame = new CFrame(CRect(0, 0, 120, 24));
  COptionMenu* menu = new COptionMenu(CRect(0, 0, 120, 24), nullptr, 1);
  menu->addEntry("MMMMMMMM");
  menu->setFontColor(kWhiteCColor);
  menu->setBackColor(kBlackCColor);
  menu->setValue(0);
  frame->addView(menu);
  auto whitePixels = [&] {
    frame->invalid();
    frame->idle();
    int n = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 120; ++x) n += frame->getBackBuffer()->getPixel(x, y).red > 200;
    return n;
  };
  EXPECT_GT(whitePixels(), 40);
  menu->setStyle(kNoTextStyle);
  EXPECT_EQ(whitePixels(), 0);
  frame->forget();
}

class MenuWindow : public FrameWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(openFrame(400, 300, 0x151515) || IsSkipped());
    if (!frame) return;
    input->moveTo(390, 290);
    frame->setBackgroundColor(CColor(21, 21, 21, 255));
    menu = makeBigMenu(&listener, CRect(20, 20, 140, 40), &subA, &subB);
    frame->addView(menu);
    frame->idle();
  }

  // Clicks the control and waits for the top level to show.
  ShownPopup open() {
    input->click(30, 30);
    EXPECT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).size() == 1; }));
    auto shown = shownPopups(display);
    return shown.empty() ? ShownPopup{} : shown[0];
  }
  // Another client can grab the pointer only when the menu has let it go.
  bool pointerIsFree() {
    bool ok = XGrabPointer(display, hostWindow, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                           CurrentTime) == GrabSuccess;
    if (ok) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return ok;
  }

  PickRecorder listener;
  COptionMenu* menu = nullptr;
  COptionMenu* subA = nullptr;
  COptionMenu* subB = nullptr;
};

TEST_F(MenuWindow, ClickOpensWalkIntoASubmenuAndPick) {
  ShownPopup top = open();
  EXPECT_EQ(frame->getOpenMenu(), menu);
  // Below the control, on the screen.
  EXPECT_EQ(top.x, 20);
  EXPECT_EQ(top.y, 40);
  EXPECT_FALSE(pointerIsFree());
  MenuLevelLayout layout = layoutOf(menu);
  EXPECT_EQ(top.width, (int)std::ceil(layout.getWidth()));
  // 40 rows at 32 per column: two columns.
  EXPECT_GT(layout.getRowRect(35).left, layout.getRowRect(3).left);

  // Hovering row 2 opens its submenu beside the row; moving along the row into it and
  // clicking its row 4 picks.
  CPoint row2 = rowCentre(top, layout, 2);
  input->moveTo((int)row2.x, (int)row2.y);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).size() == 2; }));
  ShownPopup sub{};
  for (const ShownPopup& p : shownPopups(display))
    if (p.window != top.window) sub = p;
  EXPECT_EQ(sub.x, top.x + (int)layout.getRowRect(2).right - 1);
  EXPECT_NEAR(sub.y, top.y + layout.getRowRect(2).top - MenuMetrics::kPadding, 1);
  MenuLevelLayout subLayout = layoutOf(subA);
  CPoint target = rowCentre(sub, subLayout, 4);
  input->moveTo((int)target.x, (int)row2.y);
  input->moveTo((int)target.x, (int)target.y);
  XTestInput::settle(frame);
  EXPECT_TRUE(listener.picks.empty());
  input->click((int)target.x, (int)target.y);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return !listener.picks.empty(); }));
  XTestInput::settle(frame);
  ASSERT_EQ(listener.picks.size(), 1u);
  EXPECT_EQ(listener.picks[0].control, menu);
  EXPECT_EQ(listener.picks[0].menu, subA);
  EXPECT_EQ(listener.picks[0].index, 4);
  EXPECT_EQ(subA->getCurrentIndex(), 4);
  EXPECT_EQ(frame->getOpenMenu(), nullptr);
  EXPECT_TRUE(shownPopups(display).empty());
  EXPECT_TRUE(pointerIsFree());
}

TEST_F(MenuWindow, EscapeAndAClickOutsidePickNothing) {
  // A view under the outside click must not see it.
  struct Probe : CView {
    using CView::CView;
    CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override {
      ++downs;
      return kMouseEventHandled;
    }
    int downs = 0;
  };
  Probe* probe = new Probe(CRect(300, 200, 400, 300));
  frame->addView(probe);

  open();
  input->key(XK_Escape);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).empty(); }));
  EXPECT_EQ(frame->getOpenMenu(), nullptr);
  EXPECT_TRUE(pointerIsFree());

  ShownPopup top = open();
  // Hover a row first: the close must still pick nothing.
  CPoint row = rowCentre(top, layoutOf(menu), 4);
  input->moveTo((int)row.x, (int)row.y);
  XTestInput::settle(frame);
  input->click(350, 250);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).empty(); }));
  XTestInput::settle(frame);
  EXPECT_TRUE(listener.picks.empty());
  EXPECT_EQ(probe->downs, 0);
  EXPECT_TRUE(pointerIsFree());
  // The release of the opening click over a row picks nothing either.
  ShownPopup again = open();
  EXPECT_EQ(again.y, 40);
  XTestInput::settle(frame);
  EXPECT_TRUE(listener.picks.empty());
  EXPECT_EQ(frame->getOpenMenu(), menu);
  input->key(XK_Escape);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).empty(); }));
}

TEST_F(MenuWindow, CheckMarksOfCheckEntryAloneAreDrawnOnTheirRow) {
  menu->checkEntryAlone(4);
  ShownPopup top = open();
  MenuLevelLayout layout = layoutOf(menu);
  auto brightInGutter = [&](int32 row) {
    const CRect& r = layout.getRowRect(row);
    int n = 0;
    for (int y = (int)r.top + 2; y < (int)r.bottom - 2; ++y)
      for (int x = (int)r.left + 4; x < (int)r.left + MenuMetrics::kCheckGutter - 2; ++x) {
        unsigned long p = pixel(DefaultRootWindow(display), top.x + x, top.y + y);
        n += ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) > 150;
      }
    return n;
  };
  EXPECT_GT(brightInGutter(4), 6);
  for (int32 row : {1, 3, 7, 8, 20, 33}) EXPECT_EQ(brightInGutter(row), 0) << row;
  // A mark set while the menu is open shows at the next idle.
  menu->checkEntryAlone(7);
  XTestInput::settle(frame);
  EXPECT_EQ(brightInGutter(4), 0);
  EXPECT_GT(brightInGutter(7), 6);
  input->key(XK_Escape);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).empty(); }));
}

TEST_F(MenuWindow, TwelveSubmenusDeepByKeysStayOnTheScreen) {
  // A chain of 13 levels: in each, row 0 is plain and row 1 opens the next level.
  std::vector<COptionMenu*> chain;
  for (int level = 0; level <= 12; ++level) {
    COptionMenu* m = level == 0 ? new COptionMenu(CRect(200, 20, 300, 40), &listener, 7) : new COptionMenu();
    m->addEntry(("Item of " + std::to_string(level)).c_str());
    chain.push_back(m);
  }
  for (int level = 12; level >= 1; --level) {
    chain[level - 1]->addEntry(chain[level], ("Level " + std::to_string(level)).c_str());
    chain[level]->forget();
  }
  COptionMenu* deep = chain[0];
  frame->addView(deep);
  input->click(210, 30);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).size() == 1; }));
  // Down twice reaches the submenu row; Right opens it and enters it.
  input->key(XK_Down);
  input->key(XK_Down);
  for (int level = 1; level <= 12; ++level) {
    input->key(XK_Right);
    if (level < 12) input->key(XK_Down);
  }
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).size() == 13; }));
  for (const ShownPopup& p : shownPopups(display)) {
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x + p.width, DisplayWidth(display, DefaultScreen(display)));
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.y + p.height, DisplayHeight(display, DefaultScreen(display)));
  }
  // Left closes the deepest; Return picks the hovered row of the level below it.
  input->key(XK_Left);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).size() == 12; }));
  input->key(XK_Up);
  input->key(XK_Return);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return !listener.picks.empty(); }));
  EXPECT_EQ(listener.picks[0].control, deep);
  EXPECT_EQ(listener.picks[0].menu, chain[11]);  // row 0 of the twelfth level
  EXPECT_EQ(listener.picks[0].index, 0);
  EXPECT_TRUE(pointerIsFree());
}

TEST_F(MenuWindow, RemovingTheMenuWhileOpenClosesItCleanly) {
  open();
  menu->remember();
  frame->removeView(menu);
  EXPECT_EQ(frame->getOpenMenu(), nullptr);
  EXPECT_TRUE(shownPopups(display).empty());
  EXPECT_TRUE(pointerIsFree());
  menu->forget();  // gone now
  input->click(30, 30);
  input->key(XK_Escape);
  XTestInput::settle(frame);
  EXPECT_TRUE(listener.picks.empty());
  // The frame's window closing takes an open menu with it.
  COptionMenu* other = makeBigMenu(&listener, CRect(20, 60, 140, 80), &subA, &subB);
  frame->addView(other);
  input->click(30, 70);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).size() == 1; }));
  frame->close();
  EXPECT_TRUE(shownPopups(display).empty());
  EXPECT_TRUE(pointerIsFree());
  EXPECT_EQ(frame->getOpenMenu(), nullptr);
  EXPECT_TRUE(listener.picks.empty());
}

// A folder of 1000 entries (32 rows a column: wider than the screen) opened beside its row:
// it stays on the screen, shows no highlight until the pointer moves, and its last columns are
// brought in by resting the pointer at the screen's edge, so its last entry can be picked.
TEST_F(MenuWindow, ASubmenuWiderThanTheScreenStaysOnItAndScrolls) {
  COptionMenu* big = makeSubmenu("Preset", 1000);
  menu->addEntry(big, "Thousand");
  big->forget();
  const int32 row = menu->getNbEntries() - 1;
  const int screenWidth = DisplayWidth(display, DefaultScreen(display));
  const int screenHeight = DisplayHeight(display, DefaultScreen(display));
  ShownPopup top = open();
  const CPoint p = rowCentre(top, layoutOf(menu), row);
  input->moveTo((int)p.x, (int)p.y);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).size() == 2; }));
  XTestInput::settle(frame);
  ShownPopup sub{};
  for (const ShownPopup& s : shownPopups(display))
    if (s.window != top.window) sub = s;
  EXPECT_GE(sub.x, 0);
  EXPECT_LE(sub.x + sub.width, screenWidth);
  EXPECT_GE(sub.y, 0);
  EXPECT_LE(sub.y + sub.height, screenHeight);
  // Opened under the pointer: nothing is highlighted yet.
  EXPECT_EQ(hoverPixels(display, sub), 0);

  // Resting at the right edge scrolls column by column to the last one.
  const MenuLevelLayout layout = layoutOf(big);
  const CRect last = layout.getRowRect(999);
  const int lastY = (int)(last.top + last.bottom) / 2;
  CCoord scrolled = 0;
  for (CCoord next; (next = layout.scrolledByColumn(scrolled, sub.width, 1)) != scrolled;) scrolled = next;
  ASSERT_GT(scrolled, 0);
  input->moveTo(screenWidth - 1, sub.y + lastY);
  // Done when the last entry's row shows as the level draws it scrolled to its end.
  const std::vector<unsigned long> scrolledRow = rowAsDrawn(layout, scrolled, sub.width, sub.height, lastY);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownRow(display, sub, lastY) == scrolledRow; }));
  const int x = sub.x + (int)((last.left + last.right) / 2 - scrolled);
  ASSERT_GE(x, 0);
  input->moveTo(x - 3, (int)(sub.y + (last.top + last.bottom) / 2));
  input->click(x, (int)(sub.y + (last.top + last.bottom) / 2));
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return !listener.picks.empty(); }));
  EXPECT_EQ(listener.picks[0].menu, big);
  EXPECT_EQ(listener.picks[0].index, 999);
  EXPECT_TRUE(pointerIsFree());
}

// A pop-up style menu opens with its current entry over the control, under the pointer: the
// release of the opening click neither highlights that row nor opens its submenu; the first
// move of the pointer does.
TEST_F(MenuWindow, AMenuOpenedUnderThePointerHighlightsNothingUntilItMoves) {
  COptionMenu* popup = new COptionMenu(CRect(200, 120, 300, 140), &listener, 9, nullptr, nullptr, kPopupStyle);
  popup->addEntry("First");
  COptionMenu* folder = makeSubmenu("Inner", 3);
  popup->addEntry(folder, "Folder");
  folder->forget();
  popup->addEntry("Last");
  popup->setValue(1);
  frame->addView(popup);
  // Let go only once the menu shows, as a hand does.
  input->moveTo(250, 130);
  input->press();
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).size() == 1; }));
  input->release();
  XTestInput::settle(frame);
  ASSERT_EQ(shownPopups(display).size(), 1u);
  const ShownPopup top = shownPopups(display)[0];
  const CPoint row = rowCentre(top, layoutOf(popup), 1);
  EXPECT_NEAR(row.y, 130, 2);  // the current entry lies under the pointer
  EXPECT_EQ(hoverPixels(display, top), 0);
  EXPECT_TRUE(listener.picks.empty());

  input->moveTo(252, 131);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).size() == 2; }));
  EXPECT_GT(hoverPixels(display, top), 0);
  input->key(XK_Escape);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).empty(); }));
  EXPECT_TRUE(listener.picks.empty());
}

// Right opens the hovered row's submenu and enters it; on a file's row it does nothing, as in
// other menus: it neither picks the row nor closes the menu. Return picks.
TEST_F(MenuWindow, RightOnAFileRowPicksNothing) {
  open();
  input->key(XK_Down);  // row 1, "Init" (row 0 is the title)
  input->key(XK_Right);
  XTestInput::settle(frame);
  EXPECT_TRUE(listener.picks.empty());
  ASSERT_EQ(shownPopups(display).size(), 1u);
  input->key(XK_Down);  // row 2 opens "Bass"
  input->key(XK_Right);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).size() == 2; }));
  input->key(XK_Right);  // on "Bass 0"
  XTestInput::settle(frame);
  EXPECT_TRUE(listener.picks.empty());
  EXPECT_EQ(shownPopups(display).size(), 2u);
  input->key(XK_Return);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return !listener.picks.empty(); }));
  EXPECT_EQ(listener.picks[0].menu, subA);
  EXPECT_EQ(listener.picks[0].index, 0);
}

// A folder of 400 entries is wider than the screen and opens over its parent, under the
// pointer that opened it. Neither the row that lies there nor a click on it counts until the
// pointer has moved within the folder's level; motion that reached the server before the level
// showed is not such a move. Then the row under the pointer is highlighted and picked.
TEST_F(MenuWindow, AFolderOpenedOverItsParentWaitsForAMoveWithinIt) {
  COptionMenu* big = makeSubmenu("Big", 400);
  menu->addEntry(big, "Big");
  big->forget();
  const int32 row = menu->getNbEntries() - 1;
  ShownPopup top = open();
  const CPoint p = rowCentre(top, layoutOf(menu), row);
  // Along the row to its middle, the moves kept apart by a key between them, as the time spent
  // opening the level would: the first opens it, the others were made before it showed.
  for (int dx : {-6, -3, 0}) {
    input->moveTo((int)p.x + dx, (int)p.y);
    if (dx) input->key(XK_Shift_L);
  }
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return shownPopups(display).size() == 2; }));
  XTestInput::settle(frame);
  ShownPopup sub{};
  for (const ShownPopup& s : shownPopups(display))
    if (s.window != top.window) sub = s;
  ASSERT_TRUE(CRect(sub.x, sub.y, sub.x + sub.width, sub.y + sub.height).pointInside(p));
  EXPECT_EQ(hoverPixels(display, sub), 0);

  // The click meant for the folder's row picks nothing and leaves both levels open.
  input->click((int)p.x, (int)p.y);
  XTestInput::settle(frame);
  EXPECT_TRUE(listener.picks.empty());
  EXPECT_EQ(shownPopups(display).size(), 2u);
  EXPECT_EQ(hoverPixels(display, sub), 0);

  // Moved within the level: the row under the pointer is highlighted, and a click picks it.
  input->moveTo((int)p.x + 3, (int)p.y);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return hoverPixels(display, sub) > 0; }));
  input->click((int)p.x + 3, (int)p.y);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return !listener.picks.empty(); }));
  EXPECT_EQ(listener.picks[0].menu, big);
  const int32 under = layoutOf(big).rowAt(CPoint(p.x + 3 - sub.x, p.y - sub.y));
  EXPECT_GE(under, 0);
  EXPECT_EQ(listener.picks[0].index, under);
  EXPECT_TRUE(pointerIsFree());
}
