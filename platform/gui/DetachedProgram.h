// A desktop program (the save dialog, the opener of files and folders) started so that it is
// never this process's child once the start has returned: nothing has to collect it, and the
// host's handling of SIGCHLD is left alone.
//
// The start runs a starter, "/bin/sh" with a fixed script (the program's path and arguments
// passed to it as arguments, never read as shell text), in a session of its own. It puts a
// waiter in the background and ends at once, and is collected before start returns. The
// waiter, left to the system's init, runs the program, waits for it and writes its exit
// status to a pipe that ended() reads without waiting. The program's output may go to a
// descriptor of the caller's; its standard input and error are /dev/null, it gets none of the
// host's other descriptors, no blocked signals and every signal's default disposition.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

class DetachedProgram {
 public:
  DetachedProgram() = default;
  // The program runs on; only its end is no longer read.
  ~DetachedProgram() { release(); }
  DetachedProgram(DetachedProgram&& other) noexcept;
  DetachedProgram& operator=(DetachedProgram&& other) noexcept;
  DetachedProgram(const DetachedProgram&) = delete;
  DetachedProgram& operator=(const DetachedProgram&) = delete;

  // Starts argv[0] (looked up on PATH as execvp does) with argv; its standard output goes to
  // outputFd, or /dev/null when it is -1. 0 when it started; else an errno value, ENOENT when
  // the program is not on PATH.
  int start(const std::vector<std::string>& argv, int outputFd = -1);
  // The id of the process group of the waiter and the program (the starter's process id); -1
  // when nothing runs.
  pid_t id() const { return waiter; }

  // Without waiting: nothing while the program runs; once it has ended, its exit status, -1
  // when it ended by a signal or its end could not be read.
  std::optional<int> ended();
  // Ends the program (SIGTERM to its session's process group) unless it has ended, and stops
  // reading its end.
  void terminate();
  // Stops reading the program's end; the program runs on.
  void release();

 private:
  pid_t waiter = -1;
  int statusFd = -1;
  std::string statusText;
  std::optional<int> status;
};
