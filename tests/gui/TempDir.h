// A test's own temporary folder: made with mkdtemp under the system's temporary folder and
// removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vortrel-gui-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern + "/";
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !path.empty(); }
  // The folder, ending in "/".
  const std::string& str() const { return path; }
  std::string operator/(const std::string& name) const { return path + name; }

 private:
  std::string path;
};
