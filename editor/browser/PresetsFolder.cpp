/*
 * Builds the ordered list of candidate presets folders from the data-home, home and /usr roots,
 * and picks the one to use. fromEnvironment fills the roots, presetsFolderCandidates turns each
 * absolute root into a path, and findPresetsFolder keeps the candidates short enough for a path
 * buffer and returns the first that exists. makeFolders creates a folder and its parents only when
 * a file must be written.
 */
#include "editor/browser/PresetsFolder.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "editor/browser/BrowserRecords.h"

namespace {

const char* const kFolderName = "Vortrel Presets/";

bool absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool isFolder(const std::string& path) {
  DIR* d = opendir(path.c_str());
  if (!d) return false;
  closedir(d);
  return true;
}

}  // namespace

PresetsFolderRoots PresetsFolderRoots::fromEnvironment() {
  PresetsFolderRoots roots;
  // A set HOME is taken even when relative; the password database is read only when HOME is unset.
  if (const char* home = std::getenv("HOME")) {
    roots.home = home;
  } else if (const passwd* pw = getpwuid(getuid())) {
    if (pw->pw_dir) roots.home = pw->pw_dir;
  }
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored; the fallback needs an absolute home.
  if (data && data[0] == '/')
    roots.dataHome = data;
  else if (absolute(roots.home))
    roots.dataHome = roots.home + "/.local/share";
  return roots;
}

std::vector<std::string> presetsFolderCandidates(const PresetsFolderRoots& r) {
  const std::pair<const std::string*, const char*> places[] = {
      {&r.dataHome, "/Qorv Records/"},
      {&r.usrLocal, "/share/Qorv Records/"},
      {&r.home, "/.vst/"},
      {&r.usrLocal, "/lib/vst/"},
      {&r.home, "/.lxvst/"},
      {&r.usr, "/lib/lxvst/"},
  };
  std::vector<std::string> out;
  for (const auto& [root, under] : places) {
    if (!absolute(*root)) continue;
    std::string folder = *root;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    out.push_back(folder + under + kFolderName);
  }
  return out;
}

std::string findPresetsFolder(const PresetsFolderRoots& roots, int first) {
  const std::vector<std::string> candidates = presetsFolderCandidates(roots);
  // Leave room for "Shapes/" and a file name.
  auto fits = [](const std::string& c) { return c.size() + 64 < size_t(kBrowserPathSize); };
  std::string fallback;
  // A negative first starts at 0; a first past the end yields an empty result.
  for (size_t i = first > 0 ? size_t(first) : 0; i < candidates.size(); i++) {
    if (!fits(candidates[i])) continue;
    if (isFolder(candidates[i])) return candidates[i];
    if (fallback.empty()) fallback = candidates[i];
  }
  return fallback;
}

bool makeFolders(const std::string& path) {
  if (!absolute(path)) return false;
  std::string partial;
  size_t at = 1;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    partial = path.substr(0, slash);
    // An entry that already exists passes here, even a file; the final isFolder check decides. For
    // "/a/b/" the loop makes "/a", then "/a/b", then "/a/b/" again.
    if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    at = slash + 1;
  }
  return isFolder(path);
}
