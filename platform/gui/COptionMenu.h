// Pop-up menus: entries, separators, titles, check marks and submenus. Closed, the menu draws
// in its control's rectangle as a parameter display of its current entry; a click opens it
// beside the control in windows of its own (see X11MenuPopup), and a pick reaches the
// listener as one valueChanged of this menu, with the picked menu and index readable
// afterwards through getLastItemMenu and getLastResult.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/gui/CParamDisplay.h"

namespace VSTGUI {

class COptionMenu;
class MenuPopup;

class CMenuItem : public CBaseObject {
 public:
  enum Flags : int32 { kNoFlags = 0, kDisabled = 1 << 0, kTitle = 1 << 1, kChecked = 1 << 3, kSeparator = 1 << 4 };

  // A title of "-" makes a separator. The item keeps its own reference to the submenu.
  explicit CMenuItem(const char* title, COptionMenu* submenu = nullptr, int32 flags = kNoFlags);
  ~CMenuItem() override;

  void setTitle(const char* title);
  const char* getTitle() const { return title.c_str(); }
  void setSubmenu(COptionMenu* submenu);
  COptionMenu* getSubmenu() const { return submenu; }
  bool hasSubmenu() const { return submenu != nullptr; }

  void setChecked(bool state) { setFlag(kChecked, state); }
  bool isChecked() const { return (getFlags() & kChecked) != 0; }
  void setEnabled(bool state) { setFlag(kDisabled, !state); }
  bool isEnabled() const { return (getFlags() & kDisabled) == 0; }
  void setIsTitle(bool state) { setFlag(kTitle, state); }
  bool isTitle() const { return (getFlags() & kTitle) != 0; }
  bool isSeparator() const { return (getFlags() & kSeparator) != 0; }
  int32 getFlags() const { return flags.load(std::memory_order_relaxed); }
  // Separators, titles and disabled rows cannot be picked.
  bool isPickable() const { return (getFlags() & (kDisabled | kTitle | kSeparator)) == 0; }

 private:
  void setFlag(int32 flag, bool state);

  std::string title;
  COptionMenu* submenu = nullptr;
  // Check marks may be set while an open menu shows them.
  std::atomic<int32> flags;
};

class COptionMenu : public CParamDisplay {
 public:
  // The menu's behaviour bits (check, multiple check, pop-up) come from style and stay when
  // setStyle later changes how the closed control draws.
  COptionMenu(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background = nullptr,
              CBitmap* backgroundWhenClicked = nullptr, int32 style = 0);
  // A zero-sized menu without a listener, as a submenu.
  COptionMenu();
  ~COptionMenu() override;

  // Entries. addEntry(CMenuItem*) takes over the caller's reference; index -1 appends.
  CMenuItem* addEntry(CMenuItem* item, int32 index = -1);
  CMenuItem* addEntry(const char* title, int32 index = -1, int32 itemFlags = CMenuItem::kNoFlags);
  // A row that opens submenu; the menu keeps its own reference to it.
  CMenuItem* addEntry(COptionMenu* submenu, const char* title);
  CMenuItem* addSeparator(int32 index = -1);
  bool removeEntry(int32 index);
  bool removeAllEntry();
  int32 getNbEntries() const { return static_cast<int32>(items.size()); }
  CMenuItem* getEntry(int32 index) const;
  COptionMenu* getSubMenu(int32 index) const;

  // The current entry follows the value (0 .. entries - 1), -1 when there is none.
  void setValue(float val) override;
  int32 getCurrentIndex(bool countSeparator = true) const;
  CMenuItem* getCurrent() const { return getEntry(currentIndex); }
  bool setCurrent(int32 index, bool countSeparator = true);

  // Check marks (any thread: they only flip flags and mark the menu dirty).
  bool checkEntry(int32 index, bool state);
  // Checks index and unchecks every other entry; an index out of range unchecks all.
  bool checkEntryAlone(int32 index);
  bool isCheckEntry(int32 index) const;

  // Rows per column of the open menu; 32 unless set.
  void setNbItemsPerColumn(int32 val) { nbItemsPerColumn = val > 0 ? val : 32; }
  int32 getNbItemsPerColumn() const { return nbItemsPerColumn; }

  // The last pick: its index inside the menu it was made in (submenu rows counted), and that
  // menu (this menu or one of its submenus). -1 and null before the first pick.
  int32 getLastResult() const { return lastResult; }
  COptionMenu* getLastItemMenu(int32& idxInMenu) const;
  // The button state of the press that last opened the menu.
  CButtonState getLastButton() const { return lastButton; }

  int32 getMenuStyle() const { return menuStyle; }
  void setMenuStyle(int32 s) { menuStyle = s; }
  bool isCheckStyle() const { return (menuStyle & kCheckStyle) != 0; }
  bool isMultipleCheckStyle() const { return (menuStyle & kMultipleCheckStyle) == kMultipleCheckStyle; }
  bool isPopupStyle() const { return (menuStyle & kPopupStyle) != 0; }
  // Whether the open menu shows a check mark at index.
  bool showsCheckMark(int32 index) const;

  CBitmap* getBackgroundWhenClicked() const { return bgWhenClick; }
  void setBackgroundWhenClicked(CBitmap* bitmap);

  // Opens the menu below the control (over it in pop-up style) on the frame's screen.
  // Returns at once; false when the control is not in an open frame, has no entries or
  // another menu is open. Nothing blocks: the open menu runs from the frame's idle pump.
  bool popup();
  bool isPopupOpen() const;
  // Closes an open menu with no pick.
  void closePopup();
  // The frame tells the menu that its open menu has gone (picked or not).
  void popupClosed();
  // What a pick of index in menu (this menu or one of its submenus) does: the picked menu's
  // value becomes index (a multiple-check menu toggles the entry's mark), the last result and
  // menu are stored, and this menu reports one valueChanged. The open menu calls it after it
  // has closed; tests may call it to stand in for the user.
  void applyPick(COptionMenu* menu, int32 index);
  // Bumped at every change of entries or marks, so an open menu knows to redraw.
  uint32 getChangeCount() const { return changeCount.load(std::memory_order_relaxed); }

  void draw(CDrawContext* context) override;
  // A left or right press (or Control-click) opens the menu.
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  bool removed(CView* parent) override;
  bool isTypeOf(IdStringPtr s) const override;

 protected:
  void entriesChanged();
  bool indexValid(int32 index) const { return index >= 0 && index < getNbEntries(); }

  std::vector<CMenuItem*> items;
  CBitmap* bgWhenClick = nullptr;
  // Written by setValue, which may run on any thread.
  std::atomic<int32> currentIndex{-1};
  CButtonState lastButton = kRButton;
  int32 lastResult = -1;
  COptionMenu* lastMenu = nullptr;
  int32 nbItemsPerColumn = 32;
  int32 menuStyle;
  bool drawClicked = false;
  std::atomic<uint32> changeCount{0};
};

}  // namespace VSTGUI
