#include "editor/browser/ShellOpen.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

extern char** environ;

namespace {

// A child started and not yet reported. Plug-in instances may start and look on different
// host threads.
struct Child {
  pid_t pid;
  bool watched;
  bool ended;
  int status;  // exit status once ended; -1 when not known
};

std::mutex& childrenLock() {
  static std::mutex lock;
  return lock;
}
std::vector<Child>& children() {
  static std::vector<Child> all;
  return all;
}

// Notes the ends of children that have ended; drops those nobody watches.
void reapEnded() {
  auto& all = children();
  for (Child& c : all) {
    if (c.ended) continue;
    int status = 0;
    const pid_t r = waitpid(c.pid, &status, WNOHANG);
    if (r == c.pid) {
      c.ended = true;
      c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else if (r < 0 && errno == ECHILD) {
      c.ended = true;
      c.status = -1;
    }
  }
  all.erase(std::remove_if(all.begin(), all.end(), [](const Child& c) { return c.ended && !c.watched; }), all.end());
}

}  // namespace

pid_t spawnWatched(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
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
  if (rc != 0) return -1;
  children().push_back(Child{pid, true, false, 0});
  return pid;
}

std::optional<int> childEnded(pid_t pid) {
  std::lock_guard<std::mutex> guard(childrenLock());
  reapEnded();
  auto& all = children();
  const auto it = std::find_if(all.begin(), all.end(), [pid](const Child& c) { return c.pid == pid; });
  if (it == all.end()) return -1;
  if (!it->ended) return std::nullopt;
  const int status = it->status;
  all.erase(it);
  return status;
}

void unwatchChild(pid_t pid) {
  std::lock_guard<std::mutex> guard(childrenLock());
  for (Child& c : children())
    if (c.pid == pid) c.watched = false;
  reapEnded();
}

bool spawnDetached(const std::vector<std::string>& argv) {
  const pid_t pid = spawnWatched(argv);
  if (pid < 0) return false;
  unwatchChild(pid);
  return true;
}
