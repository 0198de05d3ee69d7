#include "editor/browser/PresetBrowser.h"

#include <cstring>
#include <string>

#include "editor/browser/BrowserNames.h"
#include "editor/browser/FolderScan.h"
#include "editor/browser/ShellOpen.h"
#include "platform/gui/COptionMenu.h"

using VSTGUI::COptionMenu;

namespace {

// The name shown in the graph view after a load.
constexpr size_t kShownNameBytes = 30;

}  // namespace

PresetBrowser::PresetBrowser(Host& h, EngineFields fields, PresetsFolderRoots r, Launcher launcher)
    : host(h), engine(fields), roots(std::move(r)), launch(launcher ? std::move(launcher) : Launcher(spawnWatched)) {
  if (!engine.positions) engine.positions = ownPositions;
  if (!engine.presetName) engine.presetName = ownName;
  SetBaseLoadPath(0);
}

PresetBrowser::~PresetBrowser() { releaseMenus(); }

// ---- presets folder ---------------------------------------------------------------------------

void PresetBrowser::SetBaseLoadPath(int depth) {
  const std::string found = findPresetsFolder(roots, depth);
  copyUtf8Bounded(base, sizeof(base), found.c_str(), sizeof(base) - 1);
}

void PresetBrowser::getBasePath(char* out, BrowserType type) const {
  std::memcpy(out, base, sizeof(base));
  if (type == kShapeBrowser && !appendBounded(out, kBrowserPathSize, "Shapes/")) out[0] = 0;
}

bool PresetBrowser::makeFolderForWriting(BrowserType type) const {
  char folder[kBrowserPathSize];
  getBasePath(folder, type);
  return folder[0] && makeFolders(folder);
}

// ---- tables -----------------------------------------------------------------------------------

void PresetBrowser::JUCE_RecursiveScanDirectory(const char* folder, BrowserType type) {
  if (type != kPresetBrowser && type != kShapeBrowser) return;
  releaseSubmenus(type);
  scanBrowserFolder(folder, type, tables[type].files, tables[type].folders);
  index(type);
}

void PresetBrowser::index(BrowserType type) {
  Tables& t = tables[type];
  t.folderById.clear();
  t.filesByFolder.clear();
  t.topFiles.clear();
  for (size_t i = 0; i < t.folders.size(); i++) t.folderById.emplace(t.folders[i].id, i);
  for (size_t i = 0; i < t.files.size(); i++) {
    const MenuEntry& f = t.files[i];
    if (f.folderId < 1)
      t.topFiles.push_back(i);
    else
      t.filesByFolder[f.folderId].push_back(i);  // in scan order, so by file index
  }
}

const SubMenuEntry* PresetBrowser::folderWithId(BrowserType type, int32_t id) const {
  const auto it = tables[type].folderById.find(id);
  return it == tables[type].folderById.end() ? nullptr : &tables[type].folders[it->second];
}

const SubMenuEntry* PresetBrowser::folderWithMenu(BrowserType type, const COptionMenu* menu) const {
  if (!menu) return nullptr;
  for (const SubMenuEntry& s : tables[type].folders)
    if (s.menu == menu) return &s;
  return nullptr;
}

const MenuEntry* PresetBrowser::fileIn(BrowserType type, int32_t folderId, int fileIndex) const {
  if (folderId < 1) return nullptr;
  const auto it = tables[type].filesByFolder.find(folderId);
  if (it == tables[type].filesByFolder.end() || fileIndex < 0 || size_t(fileIndex) >= it->second.size()) return nullptr;
  return &tables[type].files[it->second[size_t(fileIndex)]];
}

const MenuEntry* PresetBrowser::topLevelFile(BrowserType type, int row) const {
  const COptionMenu* top = tables[type].top;
  if (!top || row < 0 || row >= top->getNbEntries() || top->getEntry(row)->hasSubmenu()) return nullptr;
  const size_t k = size_t(row - folderRows(top));
  return k < tables[type].topFiles.size() ? &tables[type].files[tables[type].topFiles[k]] : nullptr;
}

int PresetBrowser::lastFileIndex(BrowserType type, int32_t folderId) const {
  const auto it = tables[type].filesByFolder.find(folderId);
  return it == tables[type].filesByFolder.end() ? -1 : int(it->second.size()) - 1;
}

int PresetBrowser::folderRows(const COptionMenu* menu) {
  int n = 0;
  for (int i = 0; i < menu->getNbEntries(); i++)
    if (menu->getEntry(i)->hasSubmenu()) n++;
  return n;
}

// ---- picking ------------------------------------------------------------------------------------

void PresetBrowser::menuPicked(BrowserType type) {
  COptionMenu* top = tables[type].top;
  if (!top) return;
  int32_t row = -1;
  const COptionMenu* picked = top->getLastItemMenu(row);
  if (!picked) return;
  const int e = picked == top ? row : row - folderRows(picked);
  if (e < 0) return;
  doPresetMenuLoad(type, e);
}

void PresetBrowser::doPresetMenuLoad(BrowserType type, int index) {
  COptionMenu* top = tables[type].top;
  if (!top) return;
  int32_t row = -1;
  const COptionMenu* picked = top->getLastItemMenu(row);
  // The positions change only with a file loaded; a file no longer in the tables loads
  // nothing.
  if (picked && picked != top) {
    const SubMenuEntry* folder = folderWithMenu(type, picked);
    if (const MenuEntry* entry = folder ? fileIn(type, folder->id, index) : nullptr)
      load(type, *entry, folder->id, index);
    return;
  }
  if (const MenuEntry* entry = topLevelFile(type, index)) load(type, *entry, kTopLevel, index);
}

int PresetBrowser::AcquireRelativePath(BrowserType type, const COptionMenu* menu, int index, char* path,
                                       size_t size) const {
  const SubMenuEntry* folder = folderWithMenu(type, menu);
  const MenuEntry* entry = folder && index >= 0 ? fileIn(type, folder->id, index) : nullptr;
  if (!folder || (index >= 0 && !entry)) {
    if (size) path[0] = 0;
    return -1;
  }
  bool fits = true;
  if (entry) {
    fits = appendBounded(path, size, entry->relativePath);
  } else {
    // The folder's own path: its ancestors' names, topmost first. Parents are one level up,
    // so the chain is at most 13 long.
    const SubMenuEntry* chain[16];
    int n = 0;
    for (const SubMenuEntry* f = folder; f && n < 16;) {
      chain[n++] = f;
      f = f->parentId > 0 ? folderWithId(type, f->parentId) : nullptr;
    }
    while (fits && n-- > 0)
      fits = appendBounded(path, size, chain[n]->pathName) && (n == 0 || appendBounded(path, size, "/"));
  }
  if (!fits) {
    path[0] = 0;
    return -1;
  }
  return folder->id;
}

bool PresetBrowser::load(BrowserType type, const MenuEntry& entry, int32_t folder, int32_t item) {
  char path[kBrowserPathSize];
  getBasePath(path, type);
  if (!path[0] || !appendBounded(path, sizeof(path), entry.relativePath)) return false;
  // A file that did not load is not marked or named as the current one; the marks go back to
  // the file loaded before (a pick in a submenu has toggled its row's mark).
  if (!host.loadFile(type, path)) {
    failedLoad[type] = {true, folder, item};
    updateTableMenuCheckmarks(type);
    sayNotLoaded(type, path);
    return false;
  }
  failedLoad[type].set = false;
  folderPosition(type) = folder;
  itemPosition(type) = item;
  char shown[kShownNameBytes + 1];
  copyUtf8Bounded(shown, sizeof(shown), entry.displayName, kShownNameBytes);
  host.showFileName(shown);
  updateTableMenuCheckmarks(type);
  return true;
}

// ---- stepping -----------------------------------------------------------------------------------

// Folder positions count as consecutive numbers, the top level being 0: a step past a folder's
// last file goes to the first file of the next number, a step before its first file to the last
// file of the number before; past the folder count it wraps to 1. In the top level (folder rows
// first, then file rows) a step past the end comes to the first file row, a step before the
// start or onto a folder row to the last row, and with no file row at all the step goes on into
// the folders in its direction. Numbers without files are passed over, each at most once; a
// step never waits, and when no file is found anywhere the positions stay as they were.
void PresetBrowser::LoadTheNextOrPrevMenuItem(BrowserType type, int step) {
  if ((type != kPresetBrowser && type != kShapeBrowser) || !tables[type].top) return;
  const int32_t n = int32_t(tables[type].folders.size());
  const StepOrigin& from = failedLoad[type];
  int32_t folder = from.set ? from.folder : folderPosition(type);
  int item = (from.set ? from.item : itemPosition(type)) + step;
  bool back = step < 0;
  for (int32_t attempt = 0; attempt <= n + 2; attempt++) {
    if (folder <= 0) {
      const COptionMenu* top = tables[type].top;
      const int rows = top->getNbEntries();
      int row = item;
      if (row >= rows)
        row = folderRows(top);
      else if (row < 0 || top->getEntry(row)->hasSubmenu())
        row = rows - 1;
      if (const MenuEntry* entry = topLevelFile(type, row)) {
        load(type, *entry, 0, row);
        return;
      }
      if (n == 0) return;
      folder = back ? n : 1;
      item = back ? lastFileIndex(type, folder) : 0;
      continue;
    }
    if (const MenuEntry* entry = item >= 0 ? fileIn(type, folder, item) : nullptr) {
      load(type, *entry, folder, item);
      return;
    }
    // The press decides the first move; later moves keep going the way the last one went.
    if (attempt > 0 || step == 0) back = item < 0;
    folder = back ? folder - 1 : folder + 1;
    if (folder > n) folder = 1;
    item = folder <= 0 ? -1 : back ? lastFileIndex(type, folder) : 0;
  }
}

void PresetBrowser::sayNotLoaded(BrowserType type, const std::string& path) {
  const bool shape = type == kShapeBrowser;
  const std::string why =
      path.size() >= size_t(kBrowserPathSize)
          ? ": its path is longer than the " + std::to_string(kBrowserPathSize - 1) + " bytes the system allows"
          : std::string(" as a ") + (shape ? "shape" : "preset");
  say(shape ? "Shape not loaded" : "Preset not loaded",
      messageNaming("", path, " could not be read" + why + ", so nothing was changed."));
}

void PresetBrowser::copyPresetName(const char* title) {
  copyUtf8Bounded(engine.presetName, kPresetNameSize, title, kPresetNameSize - 1);
}

void PresetBrowser::presetMenuTitle(char* out, size_t size) const {
  const unsigned char first = static_cast<unsigned char>(engine.presetName[0]);
  if (first >= 32 && first <= 127)
    copyUtf8Bounded(out, size, engine.presetName, 32);
  else
    copyUtf8Bounded(out, size, "- Presets -", 32);
}
