#include "editor/browser/ShellOpen.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

extern char** environ;

namespace {

// Children started and not yet seen to end. Plug-in instances may start them on different
// host threads.
std::mutex& childrenLock() {
  static std::mutex lock;
  return lock;
}
std::vector<pid_t>& children() {
  static std::vector<pid_t> pids;
  return pids;
}

void reapEnded() {
  auto& pids = children();
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](pid_t pid) {
                              int status;
                              const pid_t r = waitpid(pid, &status, WNOHANG);
                              return r == pid || (r < 0 && errno == ECHILD);
                            }),
             pids.end());
}

}  // namespace

bool spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: the host's terminal signals do not reach the viewer it opens.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  std::lock_guard<std::mutex> guard(childrenLock());
  reapEnded();
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  children().push_back(pid);
  return true;
}
