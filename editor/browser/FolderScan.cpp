#include "editor/browser/FolderScan.h"

#include <juce_core/juce_core.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "editor/browser/BrowserNames.h"

namespace {

constexpr int kLevels = 13;  // ids exist for levels 0 .. 12
constexpr int kIdsPerLevel = 4096;

struct Found {
  juce::String key;  // the relative path, with "/" appended for a folder
  std::string path;  // the relative path as bytes
  std::string name;
  std::string parentName;
  int level;
  bool folder;
};

// FilesByName: a comes before b (paths without regard to case).
bool FilesByName(const Found& a, const Found& b) { return a.key.compareIgnoreCase(b.key) < 0; }

// What the walk makes of an entry.
enum class Kind { Folder, File, Other };

class Walk {
 public:
  Walk(std::string root, size_t pathRoom, std::string realRoot)
      : rootPath(std::move(root)), room(pathRoom), insideRoot(std::move(realRoot)) {
    if (insideRoot.empty() || insideRoot.back() != '/') insideRoot += '/';
  }

  void folder(const std::string& absolute, const std::string& relative, const std::string& name, int level) {
    const juce::File dir(juce::String::fromUTF8(absolute.data(), int(absolute.size())));
    for (const juce::DirectoryEntry& entry :
         juce::RangedDirectoryIterator(dir, false, "*", juce::File::findFilesAndDirectories)) {
      if (entries >= kMaxScanEntries) return;
      ++entries;
      const juce::String fileName = entry.getFile().getFileName();
      const std::string child(fileName.toRawUTF8(), fileName.getNumBytesAsUTF8());
      const std::string path = relative + child;
      const std::string full = absolute + "/" + child;
      if (rootPath.size() + path.size() > room) continue;  // its full path would not fit a buffer
      const Kind kind = kindOf(full);
      if (kind == Kind::Folder) {
        if (level >= kLevels || !firstVisit(full)) continue;
        found.push_back(
            {juce::String::fromUTF8((path + "/").data(), int(path.size() + 1)), path, child, name, level, true});
        if (level + 1 < kLevels) this->folder(full, path + "/", child, level + 1);
      } else if (kind == Kind::File && level < kLevels - 1) {
        found.push_back({juce::String::fromUTF8(path.data(), int(path.size())), path, child, name, level, false});
      }
    }
  }

  // Folders are told apart by device and inode, so a link back into the tree is seen.
  bool firstVisit(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    return visited.insert({st.st_dev, st.st_ino}).second;
  }

  std::vector<Found> found;

 private:
  // Only what a load can read is listed (a regular file, or a link to one), and a link to a
  // folder is walked only when that folder lies inside the scanned one.
  Kind kindOf(const std::string& full) const {
    struct stat st;
    if (lstat(full.c_str(), &st) != 0) return Kind::Other;
    const bool link = S_ISLNK(st.st_mode);
    if (link && stat(full.c_str(), &st) != 0) return Kind::Other;  // a dangling link
    if (S_ISREG(st.st_mode)) return Kind::File;
    if (!S_ISDIR(st.st_mode)) return Kind::Other;
    if (!link) return Kind::Folder;
    char real[PATH_MAX];
    if (!realpath(full.c_str(), real)) return Kind::Other;
    return std::strncmp(real, insideRoot.c_str(), insideRoot.size()) == 0 ? Kind::Folder : Kind::Other;
  }

  std::string rootPath;
  size_t room;
  std::string insideRoot;  // the scanned folder with its links resolved, "/" at its end
  size_t entries = 0;
  std::set<std::pair<dev_t, ino_t>> visited;
};

}  // namespace

void scanBrowserFolder(const char* folder, BrowserType type, std::vector<MenuEntry>& files,
                       std::vector<SubMenuEntry>& folders) {
  files.clear();
  folders.clear();
  if (!folder || !folder[0] || (type != kPresetBrowser && type != kShapeBrowser)) return;
  const bool presets = type == kPresetBrowser;
  const char* extension = presets ? ".fxp" : ".shp";

  std::string root(folder);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const std::string rootName = root.substr(root.rfind('/') + 1);
  // A file loads from the scanned folder, "/" and its relative path.
  char realRoot[PATH_MAX];
  if (!realpath(root.c_str(), realRoot)) return;
  Walk walk(root + "/", size_t(kBrowserPathSize) - 1, realRoot);
  if (!walk.firstVisit(root)) return;
  walk.folder(root, "", rootName, 0);
  std::sort(walk.found.begin(), walk.found.end(), FilesByName);

  int32_t counter[kLevels];
  for (int level = 0; level < kLevels; level++) counter[level] = level * kIdsPerLevel;
  std::vector<int32_t> fileCount(size_t(kLevels) * kIdsPerLevel, 0);
  // The records are large: room is made once rather than the tables moved as they grow.
  size_t fileRows = 0, folderRows = 0;
  for (const Found& e : walk.found) {
    if (e.folder)
      ++folderRows;
    else if (hasExtensionIgnoringCase(e.name.c_str(), extension))
      ++fileRows;
  }
  files.reserve(fileRows);
  folders.reserve(folderRows);

  for (const Found& e : walk.found) {
    if (e.name[0] == '.') continue;
    if (presets && e.parentName.rfind("Shapes", 0) == 0) continue;
    const int level = e.level;
    if (e.folder) {
      if (presets && e.name == "Shapes") continue;
      if (e.name.rfind("__MACOSX", 0) == 0) continue;
      if (counter[level] - level * kIdsPerLevel >= kIdsPerLevel - 1) continue;  // no id left at this level
      SubMenuEntry s{};
      s.id = ++counter[level];
      s.parentId = level == 0 ? 0 : counter[level - 1];
      copyUtf8Bounded(s.name, sizeof(s.name), e.name.c_str(), sizeof(s.name) - 1);
      copyUtf8Bounded(s.pathName, sizeof(s.pathName), e.name.c_str(), sizeof(s.pathName) - 1);
      s.menu = nullptr;
      folders.push_back(s);
    } else if (hasExtensionIgnoringCase(e.name.c_str(), extension)) {
      MenuEntry m{};
      m.folderId = level == 0 ? 0 : counter[level - 1];
      m.fileIndex = fileCount[size_t(m.folderId)]++;
      copyUtf8Bounded(m.displayName, sizeof(m.displayName), e.name.c_str(), sizeof(m.displayName) - 1);
      removeExtension(m.displayName);
      std::memcpy(m.relativePath, e.path.c_str(), e.path.size() + 1);
      files.push_back(m);
    }
  }
}
