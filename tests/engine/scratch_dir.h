#pragma once
// A scratch folder of the test's own: made with mkdtemp under the system's temporary folder
// ($TMPDIR or /tmp), so tests of two users or two runs never meet; removed with everything in
// it at the end. A folder that cannot be made fails the test that asked for it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vortrel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()))
      path = pattern;
    else
      ADD_FAILURE() << "cannot make a scratch folder from " << pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string file(const std::string& name) const { return (path / name).string(); }

  std::filesystem::path path;
};
