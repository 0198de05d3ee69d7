// A private X server for tests: starts Xvfb on a display number it picks itself
// (-displayfd), points DISPLAY at it, and stops it again. Where Xvfb is missing or does not
// come up, available() is false and the window tests fail.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

class XvfbServer {
 public:
  XvfbServer() {
    if (const char* d = getenv("DISPLAY")) {
      hadDisplay = true;
      previousDisplay = d;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fdArg = std::to_string(fds[1]);
    // -noreset: the server must not restart when a test's last client goes, or the next
    // test's connection races the restart.
    const char* argv[] = {"Xvfb",        "-displayfd", fdArg.c_str(), "-screen",  "0",
                          "1280x800x24", "-nolisten",  "tcp",         "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      pid = -1;
      close(fds[0]);
      return;
    }
    // Xvfb writes the display number and a newline once it accepts connections; it closes the
    // pipe if it fails. On a busy machine starting can take long: the deadline is only for a
    // server that hangs.
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char c;
      ssize_t n = read(fds[0], &c, 1);
      if (n <= 0) break;
      if (c == '\n') {
        display = ":" + number;
        break;
      }
      number += c;
    }
    close(fds[0]);
    if (display.empty()) {
      stop();
      return;
    }
    setenv("DISPLAY", display.c_str(), 1);
  }

  ~XvfbServer() {
    stop();
    if (hadDisplay)
      setenv("DISPLAY", previousDisplay.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }

  bool available() const { return !display.empty(); }
  const std::string& name() const { return display; }

 private:
  void stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status;
      waitpid(pid, &status, 0);
      pid = -1;
    }
  }

  pid_t pid = -1;
  std::string display;
  bool hadDisplay = false;
  std::string previousDisplay;
};
