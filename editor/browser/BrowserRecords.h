// The browser's tables: one record per preset or shape file and one per folder, filled by the
// folder scan and read by the menus, the picking, the stepping and the check marks.
#pragma once

#include <climits>
#include <cstdint>

namespace VSTGUI {
class COptionMenu;
}

// Which browser: presets (".fxp", menu tag 83) or shapes (".shp" in "Shapes", menu tag 77).
enum BrowserType { kPresetBrowser = 0, kShapeBrowser = 1 };

// File paths handed to the engine fit in this many bytes with their terminator: any path the
// system opens (PATH_MAX).
constexpr int kBrowserPathSize = PATH_MAX;

struct MenuEntry {
  int32_t folderId;      // the SubMenuEntry of the folder whose menu lists it; 0: the top level
  int32_t fileIndex;     // among that folder's files, in scan order (folders do not count)
  char displayName[96];  // the row title: the name without its extension (at most 95 bytes)
  // The file's path from the scanned folder. Loads read it rather than joining the menu
  // folders' names, because the files of a skipped folder (a dot folder, for one) are listed
  // under another folder than the one they lie in.
  char relativePath[kBrowserPathSize];
};

struct SubMenuEntry {
  int32_t id;                 // level x 8192 + running number from 1 within the level
  int32_t parentId;           // 0 for a folder directly in the scanned folder
  char name[96];              // the submenu's title (at most 95 bytes)
  char pathName[776];         // the folder's name on disk
  VSTGUI::COptionMenu* menu;  // the folder's submenu once the menu is built
};
