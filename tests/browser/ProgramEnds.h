// The end of a program the window started (a stand-in for the save dialog or the opener that
// writes its process id to a file): waiting for it, and whether it was left a zombie of this
// process; this process's children, and this process made a host that takes over orphans.
#pragma once

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/DetachedProgram.h"

namespace programends {

// The process's state letter ('Z' for a zombie) and parent from /proc; false when it is gone.
inline bool processState(pid_t pid, char& state, pid_t& parent) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return false;
  // The name in parentheses may hold blanks and parentheses: the fields go on after the last ")".
  std::istringstream rest(line.substr(line.rfind(')') + 1));
  return bool(rest >> state >> parent);
}

// Waits for what done() tells; false when it still does not after a deadline far beyond any
// wait of a working test.
template <class Done>
bool waitFor(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(2000);
  }
  return true;
}

// The process id a stand-in wrote into path (0 while there is none).
inline pid_t pidIn(const std::string& path) {
  std::ifstream f(path);
  long pid = 0;
  return f >> pid ? pid_t(pid) : 0;
}

// Waits until pid has ended: gone, or a zombie.
inline bool waitForEnd(pid_t pid) {
  return waitFor([pid] {
    char state = 0;
    pid_t parent = 0;
    return !processState(pid, state, parent) || state == 'Z';
  });
}

// Whether pid, ended, is left as a zombie of this process. One found is collected, so that no
// test leaves one behind.
inline bool leftAsOurZombie(pid_t pid) {
  char state = 0;
  pid_t parent = 0;
  const bool zombie = processState(pid, state, parent) && state == 'Z' && parent == getpid();
  if (zombie) waitpid(pid, nullptr, WNOHANG);
  return zombie;
}

// Whether a process of the group that has not ended is left (a zombie has ended).
inline bool liveInGroup(pid_t group) {
  bool live = false;
  DIR* proc = opendir("/proc");
  if (!proc) return false;
  while (const dirent* e = readdir(proc)) {
    std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    if (e->d_name[0] < '1' || e->d_name[0] > '9' || !std::getline(f, line)) continue;
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    long parent = 0, processGroup = 0;
    if (rest >> state >> parent >> processGroup && processGroup == group && state != 'Z') live = true;
  }
  closedir(proc);
  return live;
}

// This process's children, from every process's /proc entry: those that are zombies, or all.
inline std::vector<pid_t> children(bool zombiesOnly) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (const dirent* e = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    char state = 0;
    pid_t parent = 0;
    if (pid <= 0 || *end || !processState(pid_t(pid), state, parent) || parent != getpid()) continue;
    if (!zombiesOnly || state == 'Z') found.push_back(pid_t(pid));
  }
  closedir(proc);
  std::sort(found.begin(), found.end());
  return found;
}

// The zombie children there are now and were not in before; they are collected, so that a
// failing test leaves none behind.
inline std::vector<pid_t> newZombies(const std::vector<pid_t>& before) {
  std::vector<pid_t> found;
  for (const pid_t pid : children(true))
    if (!std::binary_search(before.begin(), before.end(), pid)) {
      found.push_back(pid);
      waitpid(pid, nullptr, WNOHANG);
    }
  return found;
}

// The process is a child subreaper while this lives, as service managers and some session
// launchers are: orphans among its descendants become its children, whoever made them. The
// setting before is put back.
struct ChildSubreaper {
  ChildSubreaper() {
    int was = 0;
    if (prctl(PR_GET_CHILD_SUBREAPER, &was) == 0) previous = was;
    set = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
  }
  ~ChildSubreaper() {
    if (set) prctl(PR_SET_CHILD_SUBREAPER, previous);
  }
  ChildSubreaper(const ChildSubreaper&) = delete;
  ChildSubreaper& operator=(const ChildSubreaper&) = delete;
  int previous = 0;
  bool set = false;
};

// Every new child of this process is gone or a zombie: what collects them has had its turn
// (the waiters of released programs are collected once their programs have ended).
inline bool noNewLiveChild(const std::vector<pid_t>& before) {
  DetachedProgram::collectReleased();
  const std::vector<pid_t> zombies = children(true);
  for (const pid_t pid : children(false))
    if (!std::binary_search(before.begin(), before.end(), pid) &&
        !std::binary_search(zombies.begin(), zombies.end(), pid))
      return false;
  return true;
}

// The shell programs are started through, for one test; put back however the test ends.
struct StarterShell {
  explicit StarterShell(const std::string& path) { DetachedProgram::setShell(path.c_str()); }
  ~StarterShell() { DetachedProgram::setShell(nullptr); }
  StarterShell(const StarterShell&) = delete;
  StarterShell& operator=(const StarterShell&) = delete;
};

// The shells the starter's script must work in: the system's /bin/sh, and bash where it is
// another program (it is /bin/sh on some systems).
inline std::vector<std::string> starterShells() {
  std::vector<std::string> shells = {"/bin/sh"};
  struct stat sh, bash;
  if (stat("/bin/bash", &bash) == 0 && stat("/bin/sh", &sh) == 0 && sh.st_ino != bash.st_ino)
    shells.push_back("/bin/bash");
  return shells;
}

}  // namespace programends
