// The folder scan: walks a folder and its subfolders and fills the browser's two tables of one
// type with the files of that type's extension and the folders that get a submenu.
//
// Entries are ordered by their paths compared without regard to case, a folder's path taken
// with "/" appended, so a folder comes directly before its contents. Folder ids count per level
// (level = folders between the scanned folder and the entry); a file belongs to the folder last
// given an id one level up. Names starting with "." are not listed, nor folders named
// "__MACOSX...", nor (presets) the "Shapes" folder and what lies directly in a folder whose name
// starts with "Shapes"; a folder that is not listed is still walked.
//
// Bounds: ids exist for levels 0 to 12 and 4095 folders per level; a deeper folder, or one
// past that count, is skipped with its contents, and files from level 12 on are skipped, but
// the scan goes on. A file whose full path would not fit a path buffer is skipped. The walk
// reads at most kMaxScanEntries entries (files and folders of any name) and keeps what it found
// up to there, so no folder's content can make a scan slow.
//
// Only files a load can read are listed: regular files and links to them, not FIFOs, devices
// or dangling links. A symbolic link to a folder is walked only when the folder it leads to
// lies inside the scanned folder and the walk has not been in it yet (no cycles).
#pragma once

#include <cstddef>
#include <vector>

#include "editor/browser/BrowserRecords.h"

constexpr size_t kMaxScanEntries = 5000;

// folder: the scanned folder (a path buffer's worth, "/" at its end or not). Empties and fills
// files and folders; the folders' menus are left null.
void scanBrowserFolder(const char* folder, BrowserType type, std::vector<MenuEntry>& files,
                       std::vector<SubMenuEntry>& folders);
