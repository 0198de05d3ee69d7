// A desktop program (the save dialog, the opener of files and folders) started so that its end
// is read without waiting and leaves no zombie, whatever kind of process hosts the plug-in;
// the host's handling of SIGCHLD is left alone and nothing waits for "any child".
//
// The start spawns a starter, the shell ("/bin/sh") running a fixed script (the program's path and
// arguments passed to it as arguments, never read as shell text), in a session of its own. The
// starter's subshell, the waiter, runs the program in its foreground, so the program starts with no
// blocked signals and every signal's default disposition (but for the C library's two internal
// signals, which posix_spawn leaves ignored). Once the waiter and the program have said they are
// there, start() ends the starter and collects it, so the waiter is taken over by whoever takes
// over orphans: the system's init (or a reaper above the host), or the host itself when it is a
// child subreaper or the first process of a pid namespace; start() finds out which. The waiter
// writes the program's exit status to a socket that ended() reads without waiting, then waits to be
// let go; only a waiter that is this process's child is collected, by its own id, once let go.
//
// A program released while it runs keeps running. Its waiter, when it is this process's child,
// is kept and collected once the program has ended (by a later start() or ended(), by
// collectReleased(), or when the plug-in is unloaded); one whose program still runs when the
// plug-in is unloaded stays asleep after its program's end until the host ends, rather than
// become a zombie nobody collects.
//
// The program's output may go to a descriptor of the caller's; its standard input and error
// are /dev/null, and it gets none of the host's other descriptors.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

class DetachedProgram {
 public:
  // What start() did.
  enum Start { kStarted = 0, kNoProgram, kNoShell, kNotStarted, kShellNotRunnable };

  DetachedProgram() = default;
  // The program runs on; only its end is no longer read.
  ~DetachedProgram() { release(); }
  DetachedProgram(DetachedProgram&& other) noexcept;
  DetachedProgram& operator=(DetachedProgram&& other) noexcept;
  DetachedProgram(const DetachedProgram&) = delete;
  DetachedProgram& operator=(const DetachedProgram&) = delete;

  // Starts argv[0] (looked up on PATH as execvp does) with argv; its standard output goes to
  // outputFd, or /dev/null when it is -1. kNoProgram when the program is not on PATH, kNoShell
  // when the shell that starts it is missing, kShellNotRunnable when that shell is there but
  // may not be run (not executable, or on a file system that runs nothing).
  Start start(const std::vector<std::string>& argv, int outputFd = -1);
  // The id of the process group of the waiter and the program (the starter's process id); -1
  // when nothing runs.
  pid_t id() const { return group; }

  // Without waiting: nothing while the program runs; once it has ended, its exit status, -1
  // when it ended by a signal or its end could not be read.
  std::optional<int> ended();
  // Ends the program (SIGTERM to its process group) unless it has ended, and stops reading its
  // end.
  void terminate();
  // Stops reading the program's end; the program runs on.
  void release();

  // Collects the waiters of released programs that have ended.
  static void collectReleased();
  // Why a start failed, in words for the user naming what is at fault: the program that is
  // missing, or the shell that starts it, missing or not executable.
  static std::string whyNotStarted(Start result, const std::string& program);
  // The shell the starter runs in, "/bin/sh" unless set (for tests).
  static void setShell(const char* path);

 private:
  pid_t group = -1;
  // The waiter's process id while it is this process's child, else -1.
  pid_t waiter = -1;
  int channel = -1;
  std::string statusText;
  std::optional<int> status;
};
