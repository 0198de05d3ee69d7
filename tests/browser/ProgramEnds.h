// The end of a program the window started (a stand-in for the save dialog or the opener that
// writes its process id to a file): waiting for it, and whether it was left a zombie of this
// process.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace programends
