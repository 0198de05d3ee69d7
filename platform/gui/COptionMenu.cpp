/*
 * Implements menu rows as reference-counted items and the option menu control that owns them. The
 * menu holds one reference per item in items, each item holds one on its submenu, and the menu
 * holds one on the menu of the last pick when that is a submenu. Changes to entries, marks or the
 * current entry bump changeCount and mark the control dirty so an open menu knows to redraw; the
 * current entry follows the control value through setValue. popup() hands the menu to the frame, a
 * pick comes back through applyPick and the close through popupClosed.
 */
#include "platform/gui/COptionMenu.h"

#include <cmath>
#include <cstring>

#include "platform/gui/CFrame.h"

namespace VSTGUI {

CMenuItem::CMenuItem(const char* t, COptionMenu* sub, int32 f) : title(t ? t : ""), flags(f) {
  // The separator bit is added on top of whatever flags were passed, so a "-" title is a separator
  // in every case.
  if (title == "-") flags.fetch_or(kSeparator, std::memory_order_relaxed);
  setSubmenu(sub);
}

CMenuItem::~CMenuItem() {
  if (submenu) submenu->forget();
}

void CMenuItem::setTitle(const char* t) { title = t ? t : ""; }

void CMenuItem::setSubmenu(COptionMenu* sub) {
  // The new submenu is remembered before the old is forgotten, so setting the same submenu again
  // never drops its last reference in between.
  if (sub) sub->remember();
  if (submenu) submenu->forget();
  submenu = sub;
}

void CMenuItem::setFlag(int32 flag, bool state) {
  // Atomic read-modify-write, so flipping one bit on another thread cannot undo a concurrent flip
  // of a different bit.
  if (state)
    flags.fetch_or(flag, std::memory_order_relaxed);
  else
    flags.fetch_and(~flag, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------

COptionMenu::COptionMenu(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background,
                         CBitmap* backgroundWhenClicked, int32 style)
    : CParamDisplay(size, listener, tag, background, style), menuStyle(style) {
  setBackgroundWhenClicked(backgroundWhenClicked);
  // The range starts at 0..0; entriesChanged widens the maximum to entries - 1 as rows arrive.
  setMin(0);
  setMax(0);
  setWantsFocus(false);
}

COptionMenu::COptionMenu() : COptionMenu(CRect(0, 0, 0, 0), nullptr, -1) {}

COptionMenu::~COptionMenu() {
  removeAllEntry();
  if (bgWhenClick) bgWhenClick->forget();
  // lastMenu carries a reference only when it is another menu, matching what applyPick took.
  if (lastMenu && lastMenu != this) lastMenu->forget();
}

void COptionMenu::setBackgroundWhenClicked(CBitmap* bitmap) {
  if (bitmap) bitmap->remember();
  if (bgWhenClick) bgWhenClick->forget();
  bgWhenClick = bitmap;
  setDirty(true);
}

CMenuItem* COptionMenu::addEntry(CMenuItem* item, int32 index) {
  if (!item) return nullptr;
  // Any negative index or one past the end appends: with 3 entries, -1 or 7 both insert at
  // position 3.
  if (index < 0 || index > getNbEntries()) index = getNbEntries();
  items.insert(items.begin() + index, item);
  entriesChanged();
  return item;
}

CMenuItem* COptionMenu::addEntry(const char* title, int32 index, int32 itemFlags) {
  return addEntry(new CMenuItem(title, nullptr, itemFlags), index);
}

CMenuItem* COptionMenu::addEntry(COptionMenu* submenu, const char* title) {
  return addEntry(new CMenuItem(title, submenu));
}

CMenuItem* COptionMenu::addSeparator(int32 index) {
  return addEntry(new CMenuItem("-", nullptr, CMenuItem::kSeparator), index);
}

bool COptionMenu::removeEntry(int32 index) {
  if (!indexValid(index)) return false;
  CMenuItem* item = items[index];
  items.erase(items.begin() + index);
  // The current index survives only if still in range: with 3 entries and current 2, removing any
  // row leaves 2 past the end, so it becomes -1.
  if (!indexValid(currentIndex)) currentIndex = -1;
  // Released only after leaving the vector, so nothing walking items can reach it during its
  // release.
  item->forget();
  entriesChanged();
  return true;
}

bool COptionMenu::removeAllEntry() {
  std::vector<CMenuItem*> old;
  // Swapping into a local empties items before any release runs, so a release that frees submenus
  // never sees a half-emptied list.
  old.swap(items);
  for (CMenuItem* item : old) item->forget();
  currentIndex = -1;
  entriesChanged();
  return true;
}

void COptionMenu::entriesChanged() {
  // Five entries give a range of 0..4; an empty menu stays at 0..0 rather than -1.
  setMax(static_cast<float>(getNbEntries() > 0 ? getNbEntries() - 1 : 0));
  changeCount.fetch_add(1, std::memory_order_relaxed);
  setDirty(true);
}

CMenuItem* COptionMenu::getEntry(int32 index) const { return indexValid(index) ? items[index] : nullptr; }

COptionMenu* COptionMenu::getSubMenu(int32 index) const {
  CMenuItem* item = getEntry(index);
  return item ? item->getSubmenu() : nullptr;
}

void COptionMenu::setValue(float val) {
  CParamDisplay::setValue(val);
  // A NaN leaves the current index as it was.
  if (std::isnan(val)) return;
  // The index comes from the value the base class stored, truncated: 2.7 selects entry 2, and
  // anything outside the rows leaves no current entry.
  int32 index = static_cast<int32>(getValue());
  currentIndex = indexValid(index) ? index : -1;
  changeCount.fetch_add(1, std::memory_order_relaxed);
}

int32 COptionMenu::getCurrentIndex(bool countSeparator) const {
  // Counting without separators: rows A, -, B with current 2 give 1, since only A precedes B among
  // the non-separator rows.
  if (countSeparator || currentIndex < 0) return currentIndex;
  int32 index = 0;
  for (int32 i = 0; i < currentIndex; ++i)
    if (!items[i]->isSeparator()) ++index;
  return index;
}

bool COptionMenu::setCurrent(int32 index, bool countSeparator) {
  // Turns a position among non-separator rows into a row index: with A, -, B, index 1 becomes 2.
  if (!countSeparator) {
    for (int32 i = 0, n = 0; i < getNbEntries(); ++i) {
      if (items[i]->isSeparator()) continue;
      if (n++ == index) {
        index = i;
        break;
      }
    }
  }
  if (!indexValid(index)) return false;
  setValue(static_cast<float>(index));
  setDirty(true);
  return true;
}

bool COptionMenu::checkEntry(int32 index, bool state) {
  CMenuItem* item = getEntry(index);
  if (!item || item->isSeparator()) return false;
  item->setChecked(state);
  changeCount.fetch_add(1, std::memory_order_relaxed);
  setDirty(true);
  return true;
}

bool COptionMenu::checkEntryAlone(int32 index) {
  // Every row is rewritten: only the row at index gets a mark, a separator there gets none, and an
  // index outside the rows unchecks all and returns false.
  for (int32 i = 0; i < getNbEntries(); ++i) items[i]->setChecked(i == index && !items[i]->isSeparator());
  changeCount.fetch_add(1, std::memory_order_relaxed);
  setDirty(true);
  return indexValid(index);
}

bool COptionMenu::isCheckEntry(int32 index) const {
  CMenuItem* item = getEntry(index);
  return item && item->isChecked();
}

bool COptionMenu::showsCheckMark(int32 index) const {
  CMenuItem* item = getEntry(index);
  if (!item || item->isSeparator()) return false;
  if (item->isChecked()) return true;
  // In single check style the current row shows a mark without its kChecked flag;
  // kMultipleCheckStyle includes the kCheckStyle bit, so that style shows only flagged rows.
  return isCheckStyle() && !isMultipleCheckStyle() && index == currentIndex;
}

COptionMenu* COptionMenu::getLastItemMenu(int32& idxInMenu) const {
  idxInMenu = lastMenu ? lastResult : -1;
  return lastMenu;
}

bool COptionMenu::popup() {
  CFrame* frame = getFrame();
  if (!frame || getNbEntries() == 0) return false;
  // The pressed background shows only after the frame has actually opened the menu.
  if (!frame->openPopupMenu(this, getViewSizeInFrame())) return false;
  drawClicked = true;
  setDirty(true);
  return true;
}

bool COptionMenu::isPopupOpen() const {
  CFrame* frame = getFrame();
  return frame && frame->getOpenMenu() == this;
}

void COptionMenu::closePopup() {
  if (isPopupOpen()) getFrame()->closePopupMenu();
}

void COptionMenu::popupClosed() {
  drawClicked = false;
  setDirty(true);
}

void COptionMenu::applyPick(COptionMenu* menu, int32 index) {
  // Rows out of range, disabled, titles or separators are ignored, with no valueChanged.
  if (!menu || !menu->indexValid(index) || !menu->items[index]->isPickable()) return;
  // Both guards keep this menu and the picked one alive while the listener runs, since its handler
  // may release either.
  CBaseObjectGuard keep(this);
  CBaseObjectGuard keepMenu(menu);
  if (menu->isMultipleCheckStyle()) menu->items[index]->setChecked(!menu->items[index]->isChecked());
  menu->setValue(static_cast<float>(index));
  menu->setDirty(true);
  // A reference is taken only on a submenu; holding one on this menu would make it keep itself
  // alive. The new menu is remembered before the old one is forgotten.
  if (menu != lastMenu) {
    if (menu != this) menu->remember();
    if (lastMenu && lastMenu != this) lastMenu->forget();
    lastMenu = menu;
  }
  lastResult = index;
  // The listener sees one begin/change/end on this menu even for a pick in a submenu, and finds
  // which one through getLastItemMenu.
  beginEdit();
  valueChanged();
  endEdit();
  setDirty(true);
}

void COptionMenu::draw(CDrawContext* context) {
  if (style & kNoDrawStyle) {
    setDirty(false);
    return;
  }
  // The pressed bitmap replaces the normal background only while the popup is open and one was
  // set.
  drawBack(context, drawClicked && bgWhenClick ? bgWhenClick : nullptr);
  if (CMenuItem* item = getCurrent())
    if (!item->isSeparator()) drawPlatformText(context, item->getTitle());
  setDirty(false);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & (kLButton | kRButton | kApple))) return kMouseEventNotHandled;
  // Stored before popup() so getLastButton reads this press while the menu is open.
  lastButton = buttons;
  popup();
  return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool COptionMenu::removed(CView* parent) {
  // Closes an open popup so the frame keeps no open menu for a control leaving its parent.
  closePopup();
  return CParamDisplay::removed(parent);
}

bool COptionMenu::isTypeOf(IdStringPtr s) const {
  return (s && strcmp(s, "COptionMenu") == 0) || CParamDisplay::isTypeOf(s);
}

}  // namespace VSTGUI
