// The folder scan: walks a folder and its subfolders and fills the browser's two tables of one
// type with the files of that type's extension and the folders that get a submenu.
//
// Entries are ordered by their paths compared without regard to case, a folder's path taken
// with "/" appended, so a folder comes directly before its contents; names equal but for case
// are ordered by their bytes, so the order never depends on the file system's. Folder ids
// count per level (level = folders between the scanned folder and the entry); a file belongs
// to the folder last given an id one level up. Names starting with "." are not listed, nor
// folders named "__MACOSX...", nor (presets) the "Shapes" folder and what lies directly in a
// folder whose name starts with "Shapes"; a folder that is not listed is still walked, except
// that the preset scan never enters the shape scan's own "Shapes" folder.
//
// Bounds: ids exist for levels 0 to 12 and 8191 folders per level (more than ScanLimits takes
// in all); a deeper folder, or one past that count, is skipped with its contents, and files from
// level 12 on are skipped, but the scan goes on. A file whose full path would not fit a path
// buffer is skipped. The work is bounded by ScanLimits. Every entry of a folder is read, as far
// as the count of entries read goes: what is listed is chosen by name among the entries read,
// so neither other files (anything that is not listed: shapes for the preset scan, samples) nor
// the file system's order change it; they cost only their reading.
//
// Only files a load can read are listed: regular files and links to them, not FIFOs, devices
// or dangling links. A symbolic link to a folder outside the scanned folder is not followed.
// A folder shows once, in its own place and under its own name: a link to a folder inside that
// the scan reaches by its own path is left out (so it neither hides the folder nor lists its
// presets twice, and no link makes a cycle); a link to a folder inside that the scan does not
// reach (one deeper than the scan goes) is walked in the link's place.
#pragma once

#include <cstddef>
#include <vector>

#include "editor/browser/BrowserRecords.h"

struct ScanLimits {
  // Entries read in the whole scan (of any kind), folders entered, and files listed; each is
  // spent in menu order, so what is left out is what sorts last. Only in the folder where the
  // entries run out does the file system's order choose which of its entries were read.
  size_t entries = 1000000;
  size_t folders = 5000;
  size_t listed = 10000;
};

// folder: the scanned folder (a path buffer's worth, "/" at its end or not). Empties and fills
// files and folders; the folders' menus are left null.
void scanBrowserFolder(const char* folder, BrowserType type, std::vector<MenuEntry>& files,
                       std::vector<SubMenuEntry>& folders, const ScanLimits& limits = ScanLimits());
