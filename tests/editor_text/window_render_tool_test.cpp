// The window_render tool run as a user runs it: a resources folder that is missing or holds
// no skins is refused with a message and no picture; the real one gives the picture.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/gui/TempDir.h"

// Passed to posix_spawn so the tool runs with the test's own environment.
extern char** environ;

namespace {

// exitCode stays -1 when the spawn fails or the child ends by a signal rather than by exiting.
struct ToolRun {
  int exitCode = -1;
  std::string errors;
};

ToolRun runTool(const TempDir& dir, const std::string& resources, const std::string& out) {
  const std::string tool = VORTREL_BINARY_DIR "/tests/window_render";
  const std::string errors = dir / "stderr";
  const char* argv[] = {tool.c_str(), resources.c_str(), out.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard error goes to one file in dir; O_TRUNC keeps one run's messages from
  // carrying into the next.
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ToolRun run;
  if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // If the file cannot be opened, errors is left empty.
  std::ifstream f(errors);
  run.errors.assign(std::istreambuf_iterator<char>(f), {});
  return run;
}

// Only that something exists at the path; the picture's contents are not read.
bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(WindowRenderTool, RefusesResourcesWithoutSkins) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  mkdir((dir / "empty").c_str(), 0755);
  for (const std::string& resources : {dir / "no-such-folder", dir / "empty"}) {
    SCOPED_TRACE(resources);
    // Both refused runs share this path, so a picture written by the first would also fail the
    // second's check.
    const std::string out = dir / "window.png";
    const ToolRun run = runTool(dir, resources, out);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find(resources), std::string::npos) << run.errors;
    EXPECT_FALSE(exists(out));
  }
  // Runs after the refused ones, so a picture found here was written by this run.
  const ToolRun run = runTool(dir, VORTREL_SOURCE_DIR "/resources", dir / "window.png");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(exists(dir / "window.png"));
}
