// The browser's menus: building them from the tables, their check marks, and finding the
// current file's place in them.
#include <cstring>

#include "editor/browser/BrowserNames.h"
#include "editor/browser/PresetBrowser.h"
#include "platform/gui/COptionMenu.h"

using VSTGUI::CMenuItem;
using VSTGUI::COptionMenu;

namespace {

constexpr int32_t kSubmenuStyle = 1025;  // multiple-check: check marks shown
constexpr int32_t kRowsPerColumn = 32;

// A row titled with a name as it is: a file called "-" is not a separator.
void addRow(COptionMenu* menu, const char* title, COptionMenu* submenu = nullptr) {
  auto* item = new CMenuItem("", submenu);
  item->setTitle(title);
  menu->addEntry(item);
}

int rowOpening(const COptionMenu* menu, const COptionMenu* submenu) {
  for (int i = 0; i < menu->getNbEntries(); i++)
    if (menu->getEntry(i)->getSubmenu() == submenu) return i;
  return -1;
}

}  // namespace

void PresetBrowser::attachMenus(COptionMenu* presetMenu, COptionMenu* shapeMenu, VSTGUI::IControlListener* l) {
  releaseMenus();
  tables[kPresetBrowser].top = presetMenu;
  tables[kShapeBrowser].top = shapeMenu;
  listener = l;
}

void PresetBrowser::openMenus() {
  updateMenu(kShapeBrowser);
  updateMenu(kPresetBrowser);
  for (BrowserType type : {kPresetBrowser, kShapeBrowser}) {
    // The ids may have changed with the folders on disk, and a file may have been loaded while
    // the window was closed (the configured default preset, say).
    refind(type);
    updateTableMenuCheckmarks(type);
  }
}

void PresetBrowser::releaseSubmenus(BrowserType type) {
  if (COptionMenu* top = tables[type].top) top->removeAllEntry();
  for (SubMenuEntry& s : tables[type].folders) {
    if (!s.menu) continue;
    s.menu->removeAllEntry();
    s.menu->forget();
    s.menu = nullptr;
  }
}

void PresetBrowser::releaseMenus() {
  for (BrowserType type : {kPresetBrowser, kShapeBrowser}) {
    releaseSubmenus(type);
    tables[type].files.clear();
    tables[type].folders.clear();
    index(type);
    tables[type].top = nullptr;
  }
  listener = nullptr;
  // With the window gone there is nowhere to tell of a dialog's or an opener's end.
  stopWatching();
}

void PresetBrowser::detachMenus() {
  for (BrowserType type : {kPresetBrowser, kShapeBrowser}) {
    releaseSubmenus(type);
    tables[type].top = nullptr;
  }
}

void PresetBrowser::reattachMenus(COptionMenu* presetMenu, COptionMenu* shapeMenu) {
  detachMenus();
  tables[kPresetBrowser].top = presetMenu;
  tables[kShapeBrowser].top = shapeMenu;
  for (BrowserType type : {kPresetBrowser, kShapeBrowser}) {
    PopulateTableMenuOfType(type);
    if (COptionMenu* top = tables[type].top) top->setValue(0);
    updateTableMenuCheckmarks(type);
  }
}

void PresetBrowser::PopulateTableMenuOfType(BrowserType type) {
  if (type != kPresetBrowser && type != kShapeBrowser) return;
  releaseSubmenus(type);
  Tables& t = tables[type];
  if (!t.top) return;
  const int32_t tag = type == kPresetBrowser ? 83 : 77;
  for (SubMenuEntry& s : t.folders) {
    s.menu = new COptionMenu(VSTGUI::CRect(0, 0, 0, 0), listener, tag, nullptr, nullptr, kSubmenuStyle);
    s.menu->setWantsFocus(false);
    s.menu->setNbItemsPerColumn(kRowsPerColumn);
    if (s.parentId == 0) addRow(t.top, s.name, s.menu);
  }
  for (const SubMenuEntry& s : t.folders) {
    if (s.parentId == 0) continue;
    if (const SubMenuEntry* parent = folderWithId(type, s.parentId)) addRow(parent->menu, s.name, s.menu);
  }
  for (const MenuEntry& f : t.files) {
    if (f.folderId < 1)
      addRow(t.top, f.displayName);
    else if (const SubMenuEntry* folder = folderWithId(type, f.folderId))
      addRow(folder->menu, f.displayName);
  }
}

void PresetBrowser::updateMenu(BrowserType type) {
  if (type != kPresetBrowser && type != kShapeBrowser) return;
  char folder[kBrowserPathSize];
  getBasePath(folder, type);
  JUCE_RecursiveScanDirectory(folder, type);
  PopulateTableMenuOfType(type);
  failedLoad[type].set = false;  // its place may name another file now
  if (COptionMenu* top = tables[type].top) top->setValue(0);
}

// The current file's row is checked, and so is every row on the way to it from the top menu;
// nothing else is. For presets the checked title becomes the engine's preset name.
void PresetBrowser::updateTableMenuCheckmarks(BrowserType type) {
  Tables& t = tables[type];
  if (!t.top) return;
  for (const SubMenuEntry& s : t.folders) {
    if (!s.menu) return;  // the menu is not built
    s.menu->checkEntryAlone(-1);
  }
  const int32_t folder = folderPosition(type);
  const int item = itemPosition(type);
  int topRow = -1;
  const char* title = nullptr;
  if (folder > 0 && item >= 0) {
    const SubMenuEntry* s = folderWithId(type, folder);
    const MenuEntry* entry = fileIn(type, folder, item);
    if (s && entry) {
      s->menu->checkEntry(item + folderRows(s->menu), true);
      title = entry->displayName;
      // Ancestors come from lower levels, so the walk ends.
      while (s && s->parentId > 0) {
        const SubMenuEntry* parent = folderWithId(type, s->parentId);
        if (parent) parent->menu->checkEntry(rowOpening(parent->menu, s->menu), true);
        s = parent;
      }
      if (s) topRow = rowOpening(t.top, s->menu);
    }
  } else if ((folder == 0 || folder == kTopLevel) && item >= 0) {
    if (const MenuEntry* entry = topLevelFile(type, item)) {
      topRow = item;
      title = entry->displayName;
    }
  }
  t.top->checkEntryAlone(topRow);
  if (title && type == kPresetBrowser) copyPresetName(title);
}

bool PresetBrowser::findByPath(BrowserType type, const char* path, int32_t& folder, int32_t& item) const {
  const Tables& t = tables[type];
  char folderPath[kBrowserPathSize];
  getBasePath(folderPath, type);
  const size_t baseLength = std::strlen(folderPath);
  if (!t.top || !path || !baseLength || std::strncmp(path, folderPath, baseLength) != 0) return false;
  const char* relative = path + baseLength;
  for (size_t k = 0; k < t.topFiles.size(); k++) {
    if (std::strcmp(t.files[t.topFiles[k]].relativePath, relative) != 0) continue;
    folder = kTopLevel;
    item = folderRows(t.top) + int32_t(k);
    return true;
  }
  for (const MenuEntry& f : t.files) {
    if (f.folderId < 1 || std::strcmp(f.relativePath, relative) != 0) continue;
    if (!folderWithId(type, f.folderId)) return false;
    folder = f.folderId;
    item = f.fileIndex;
    return true;
  }
  return false;
}

void PresetBrowser::refind(BrowserType type) {
  const char* last = type == kPresetBrowser ? engine.lastPresetPath : engine.lastShapePath;
  int32_t folder = 0, item = 0;
  if (last && strnlen(last, kBrowserPathSize) < kBrowserPathSize && findByPath(type, last, folder, item)) {
    folderPosition(type) = folder;
    itemPosition(type) = item;
  }
}

// Finds the engine's last file of type (by its path; by the preset name when no path is
// known) and stores its place as the positions.
void PresetBrowser::RescanForCurrentWaveTableFile(BrowserType type) {
  Tables& t = tables[type];
  if (!t.top || t.folders.empty()) return;
  const char* last = type == kPresetBrowser ? engine.lastPresetPath : engine.lastShapePath;
  const size_t length = last ? strnlen(last, kBrowserPathSize) : 0;
  char name[kBrowserPathSize];
  if (length == 0 || length >= kBrowserPathSize) {
    copyUtf8Bounded(name, sizeof(name), engine.presetName, kPresetNameSize - 1);
    bool found = false;
    for (const SubMenuEntry& s : t.folders) {
      if (!s.menu) return;
      const int rows = folderRows(s.menu);
      for (int r = 0; r < s.menu->getNbEntries(); r++) {
        if (std::strcmp(s.menu->getEntry(r)->getTitle(), name) != 0) continue;
        if (r - rows < 0) return;
        itemPosition(type) = r - rows;
        folderPosition(type) = s.id;
        found = true;
      }
    }
    if (found) return;
  } else {
    char folderPath[kBrowserPathSize];
    getBasePath(folderPath, type);
    const size_t baseLength = std::strlen(folderPath);
    int32_t folder = 0, item = 0;
    if (findByPath(type, last, folder, item)) {
      folderPosition(type) = folder;
      itemPosition(type) = item;
      return;
    }
    std::memcpy(name, last, length + 1);
    EditorFileNameOnly(name, true);
    // Not in the tables: a name one folder down or more is not found; a name at the top
    // level is looked for by title below.
    if (length > baseLength && std::strchr(last + baseLength, '/')) {
      folderPosition(type) = kNotFound;
      itemPosition(type) = kNotFound;
      return;
    }
  }
  folderPosition(type) = kTopLevel;
  for (int r = t.top->getNbEntries() - 1; r >= 0; r--) {
    if (t.top->getEntry(r)->hasSubmenu() || std::strcmp(t.top->getEntry(r)->getTitle(), name) != 0) continue;
    itemPosition(type) = r;
    break;
  }
}
