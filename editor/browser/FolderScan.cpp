#include "editor/browser/FolderScan.h"

#include <dirent.h>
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
// Ids per level, more than a scan takes folders in all (ScanLimits::folders), so every folder
// it takes gets one, however many lie at one level.
constexpr int kIdsPerLevel = 8192;

struct Found {
  std::string path;  // the relative path as bytes
  std::string name;
  std::string parentName;
  int level;
  bool folder;
};

// An entry of one folder that may be listed: a file with the extension, or a folder to walk.
struct Candidate {
  std::string name;
  std::u32string key;  // the name's characters in upper case, "/" appended for a folder
  bool folder = false;
};

// JUCE's case-insensitive comparison decodes each name and compares its characters in upper
// case; the key holds them so, made once per name rather than at every comparison.
std::u32string sortKey(const std::string& name, bool folder) {
  std::u32string key;
  juce::CharPointer_UTF8 p(name.c_str());
  while (const juce::juce_wchar c = p.getAndAdvance()) key += char32_t(juce::CharacterFunctions::toUpperCase(c));
  if (folder) key += U'/';
  return key;
}

// FilesByName: a comes before b. Names equal but for case go by their bytes, so that the order
// is the same whatever order the file system reads them in.
bool FilesByName(const Candidate& a, const Candidate& b) {
  if (a.key != b.key) return a.key < b.key;
  return a.name < b.name;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Keeps the first `room` candidates by name of those offered, in any order they come. Past
// twice the room the surplus is dropped, so what a folder of many entries costs stays bounded.
class FirstByName {
 public:
  explicit FirstByName(size_t n) : room(n) {}
  void offer(const char* name, bool folder) {
    if (room == 0) return;
    Candidate c{name, sortKey(name, folder), folder};
    if (trimmed && !FilesByName(c, last)) return;  // it could be kept only past the room
    kept.push_back(std::move(c));
    if (kept.size() < 2 * room) return;
    std::nth_element(kept.begin(), kept.begin() + long(room) - 1, kept.end(), FilesByName);
    kept.resize(room);
    last = kept.back();  // the greatest that is kept
    trimmed = true;
  }
  // What is kept, in name order, appended to out.
  void moveInto(std::vector<Candidate>& out) {
    std::sort(kept.begin(), kept.end(), FilesByName);
    if (kept.size() > room) kept.resize(room);
    for (Candidate& c : kept) out.push_back(std::move(c));
  }

 private:
  size_t room;
  bool trimmed = false;
  Candidate last;
  std::vector<Candidate> kept;
};

class Walk {
 public:
  Walk(std::string root, std::string realRoot, size_t pathRoom, bool presetScan, const ScanLimits& l)
      : rootPath(std::move(root)), insideRoot(std::move(realRoot)), room(pathRoom), presets(presetScan), limits(l) {
    if (insideRoot.empty() || insideRoot.back() != '/') insideRoot += '/';
  }

  // Reads the folder at absolute (relative to the scanned folder: relative, "/" at its end
  // unless empty; its own name: name) and walks its entries in name order.
  void folder(const std::string& absolute, const std::string& relative, const std::string& name, int level) {
    for (const Candidate& c : read(absolute, relative, name, level)) {
      const std::string path = relative + c.name;
      const std::string full = absolute + "/" + c.name;
      if (!c.folder) {
        if (listed >= limits.listed) continue;
        ++listed;
        found.push_back({path, c.name, name, level, false});
        continue;
      }
      if (foldersTaken >= limits.folders || !firstVisit(full)) continue;
      ++foldersTaken;
      found.push_back({path, c.name, name, level, true});
      if (level + 1 < kLevels) this->folder(full, path + "/", c.name, level + 1);
    }
  }

  // Folders are told apart by device and inode, so a folder reached twice (a bind mount, a
  // link) is walked once.
  bool firstVisit(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    return visited.insert({st.st_dev, st.st_ino}).second;
  }

  std::vector<Found> found;

 private:
  // The folder's candidates in name order. Every entry is read, as far as the scan's count of
  // entries goes; of the files and the folders only as many are kept as the listed and folder
  // counts have left, those first by name (the rest could never be listed), so neither other
  // files nor the file system's order change what is listed. Only links and entries of unknown
  // type cost a look at the entry itself.
  std::vector<Candidate> read(const std::string& absolute, const std::string& relative, const std::string& name,
                              int level) {
    std::vector<Candidate> out;
    DIR* dir = opendir(absolute.c_str());
    if (!dir) return out;
    // Files directly in a folder whose name starts with "Shapes" are never presets, and files
    // from the last level on have no folder id to belong to.
    const bool filesListed = !(presets && startsWith(name, "Shapes")) && level < kLevels - 1;
    const char* extension = presets ? ".fxp" : ".shp";
    FirstByName files(filesListed ? limits.listed - listed : 0), folders(limits.folders - foldersTaken);
    // A name longer than this would not fit a path buffer with the scanned folder's path.
    const size_t longest = rootPath.size() + relative.size() < room ? room - rootPath.size() - relative.size() : 0;
    while (entriesRead < limits.entries) {
      const dirent* e = readdir(dir);
      if (!e) break;
      const char* child = e->d_name;
      if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0) continue;
      ++entriesRead;
      if (strnlen(child, longest + 1) > longest) continue;
      const bool fileWanted = filesListed && child[0] != '.' && hasExtensionIgnoringCase(child, extension);
      Kind kind = Kind::Other;
      if (e->d_type == DT_REG)
        kind = Kind::File;
      else if (e->d_type == DT_DIR)
        kind = Kind::Folder;
      else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN)
        kind = kindOf(absolute + "/" + child, fileWanted);
      if (kind == Kind::Folder && presets && level == 0 && std::strcmp(child, "Shapes") == 0)
        continue;  // the shape scan's folder
      if (kind == Kind::Folder)
        folders.offer(child, true);
      else if (kind == Kind::File && fileWanted)
        files.offer(child, false);
    }
    closedir(dir);
    files.moveInto(out);
    const size_t firstFolder = out.size();
    folders.moveInto(out);
    std::inplace_merge(out.begin(), out.begin() + long(firstFolder), out.end(), FilesByName);
    return out;
  }

  enum class Kind { Folder, File, Other };

  // What a link or an entry of unknown type is: only what a load can read counts as a file (a
  // regular file, or a link to one), and a link to a folder counts as one only when the walk
  // would not reach that folder by its own path.
  Kind kindOf(const std::string& full, bool fileWanted) const {
    struct stat st;
    if (lstat(full.c_str(), &st) != 0) return Kind::Other;
    const bool link = S_ISLNK(st.st_mode);
    if (link && stat(full.c_str(), &st) != 0) return Kind::Other;  // a dangling link
    if (S_ISREG(st.st_mode)) return fileWanted ? Kind::File : Kind::Other;
    if (!S_ISDIR(st.st_mode)) return Kind::Other;
    if (!link) return Kind::Folder;
    char real[PATH_MAX];
    if (!realpath(full.c_str(), real) || std::strncmp(real, insideRoot.c_str(), insideRoot.size()) != 0)
      return Kind::Other;  // outside the scanned folder (or the scanned folder itself)
    const std::string inside(real + insideRoot.size());
    if (presets && (inside == "Shapes" || startsWith(inside, "Shapes/"))) return Kind::Other;
    // The folder's own level: a walk through real folders lists it there.
    const long level = std::count(inside.begin(), inside.end(), '/');
    return level < kLevels ? Kind::Other : Kind::Folder;
  }

  std::string rootPath;    // the scanned folder, "/" at its end
  std::string insideRoot;  // the scanned folder with its links resolved, "/" at its end
  size_t room;
  bool presets;
  ScanLimits limits;
  size_t entriesRead = 0, foldersTaken = 0, listed = 0;
  std::set<std::pair<dev_t, ino_t>> visited;
};

}  // namespace

void scanBrowserFolder(const char* folder, BrowserType type, std::vector<MenuEntry>& files,
                       std::vector<SubMenuEntry>& folders, const ScanLimits& limits) {
  files.clear();
  folders.clear();
  if (!folder || !folder[0] || (type != kPresetBrowser && type != kShapeBrowser)) return;
  const bool presets = type == kPresetBrowser;

  std::string root(folder);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const std::string rootName = root.substr(root.rfind('/') + 1);
  // A file loads from the scanned folder, "/" and its relative path.
  char realRoot[PATH_MAX];
  if (!realpath(root.c_str(), realRoot)) return;
  Walk walk(root + "/", realRoot, size_t(kBrowserPathSize) - 1, presets, limits);
  if (!walk.firstVisit(root)) return;
  // The walk takes each folder's entries in name order, so it finds them sorted.
  walk.folder(root, "", rootName, 0);

  int32_t counter[kLevels];
  for (int level = 0; level < kLevels; level++) counter[level] = level * kIdsPerLevel;
  // Files are counted per folder id, with a counter per id in use rather than per possible id:
  // one per level's starting id (level 0's, 0, is the top level's) and one per folder.
  // counterOf[level]: the counter of the id in counter[level].
  size_t counterOf[kLevels];
  for (int level = 0; level < kLevels; level++) counterOf[level] = size_t(level);
  // The records are large: room is made once rather than the tables moved as they grow.
  size_t fileRows = 0, folderRows = 0;
  for (const Found& e : walk.found) (e.folder ? folderRows : fileRows)++;
  files.reserve(fileRows);
  folders.reserve(folderRows);
  std::vector<int32_t> fileCount(size_t(kLevels) + folderRows, 0);

  int skippedLevel = -1;  // a folder left out with its contents: what lies deeper follows it
  for (const Found& e : walk.found) {
    if (skippedLevel >= 0) {
      if (e.level > skippedLevel) continue;
      skippedLevel = -1;
    }
    if (e.name[0] == '.') continue;
    if (presets && startsWith(e.parentName, "Shapes")) continue;
    const int level = e.level;
    if (e.folder) {
      if (presets && e.name == "Shapes") continue;
      if (startsWith(e.name, "__MACOSX")) continue;
      if (counter[level] - level * kIdsPerLevel >= kIdsPerLevel - 1) {  // no id left at this level
        skippedLevel = level;
        continue;
      }
      SubMenuEntry s{};
      s.id = ++counter[level];
      counterOf[level] = size_t(kLevels) + folders.size();
      s.parentId = level == 0 ? 0 : counter[level - 1];
      copyUtf8Bounded(s.name, sizeof(s.name), e.name.c_str(), sizeof(s.name) - 1);
      copyUtf8Bounded(s.pathName, sizeof(s.pathName), e.name.c_str(), sizeof(s.pathName) - 1);
      s.menu = nullptr;
      folders.push_back(s);
    } else {
      MenuEntry m{};
      m.folderId = level == 0 ? 0 : counter[level - 1];
      m.fileIndex = fileCount[level == 0 ? 0 : counterOf[level - 1]]++;
      copyUtf8Bounded(m.displayName, sizeof(m.displayName), e.name.c_str(), sizeof(m.displayName) - 1);
      removeExtension(m.displayName);
      std::memcpy(m.relativePath, e.path.c_str(), e.path.size() + 1);
      files.push_back(m);
    }
  }
}
