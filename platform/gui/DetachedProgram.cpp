#include "platform/gui/DetachedProgram.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

extern char** environ;

namespace {

// Runs "$@" (the program's path, then its arguments) without the status pipe and writes its
// exit status there.
constexpr const char* kWaiterScript = "\"$@\" 3>&-; echo \"$?\" >&3";
constexpr const char* kShell = "/bin/sh";

// The program's path as execvp finds it: a name with a "/" as it is, else the first
// executable regular file of that name in PATH.
int findProgram(const std::string& name, std::string& path) {
  const auto runnable = [](const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) {
    path = name;
    return runnable(path) ? 0 : ENOENT;
  }
  const char* env = std::getenv("PATH");
  const std::string list = env ? env : "/bin:/usr/bin";
  for (size_t start = 0;;) {
    const size_t end = list.find(':', start);
    path.assign(list, start, end == std::string::npos ? std::string::npos : end - start);
    if (path.empty()) path.push_back('.');  // an empty entry is the working folder
    path.append("/").append(name);
    if (runnable(path)) return 0;
    if (end == std::string::npos) return ENOENT;
    start = end + 1;
  }
}

// A descriptor above the standard ones and the status descriptor of the waiter, so that
// setting those up never overwrites it.
bool moveAboveStandardDescriptors(int& fd) {
  if (fd > 3) return true;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 4);
  close(fd);
  fd = moved;
  return fd >= 0;
}

// What the starter needs, all made before it runs.
struct Starter {
  const posix_spawn_file_actions_t* actions;
  const posix_spawnattr_t* attributes;
  char* const* argv;
  int startedFd;  // the waiter's process id goes here
};

int runStarter(void* argument) {
  const Starter* s = static_cast<const Starter*>(argument);
  pid_t started = -1;
  if (posix_spawn(&started, kShell, s->actions, s->attributes, s->argv, environ) != 0) return 1;
  return write(s->startedFd, &started, sizeof(started)) == sizeof(started) ? 0 : 1;
}

// Runs the starter as posix_spawn runs its own child: a process on a stack of its own in this
// process's memory, this thread waiting until it has ended. Nothing of the host is copied, as
// a fork would copy it. Its process id, or -1.
pid_t startStarter(Starter& starter) {
  constexpr size_t kStackSize = 256 * 1024;
  void* stack = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return -1;
  const pid_t id =
      clone(runStarter, static_cast<char*>(stack) + kStackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, &starter);
  const int error = errno;
  munmap(stack, kStackSize);
  errno = error;
  return id;
}

}  // namespace

DetachedProgram::DetachedProgram(DetachedProgram&& other) noexcept { *this = std::move(other); }

DetachedProgram& DetachedProgram::operator=(DetachedProgram&& other) noexcept {
  if (this != &other) {
    release();
    waiter = std::exchange(other.waiter, -1);
    statusFd = std::exchange(other.statusFd, -1);
    statusText = std::move(other.statusText);
    status = std::exchange(other.status, std::nullopt);
  }
  return *this;
}

int DetachedProgram::start(const std::vector<std::string>& argv, int outputFd) {
  release();
  if (argv.empty() || argv[0].empty()) return EINVAL;
  std::string path;
  if (const int error = findProgram(argv[0], path)) return error;
  std::vector<std::string> args = {"sh", "-c", kWaiterScript, "vortrel-waiter", path};
  args.insert(args.end(), argv.begin() + 1, argv.end());
  std::vector<char*> raw;
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);

  int statusPipe[2], startedPipe[2];
  if (pipe2(statusPipe, O_CLOEXEC) != 0) return errno;
  if (!moveAboveStandardDescriptors(statusPipe[1])) {
    const int error = errno;
    close(statusPipe[0]);
    return error;
  }
  // Read without waiting: only the starter writes it, before it ends.
  if (pipe2(startedPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int error = errno;
    for (int fd : statusPipe) close(fd);
    return error;
  }
  // Everything the starter uses is made here: it shares this process's memory and may only
  // start the waiter, write and end.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outputFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, statusPipe[1], 3);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The host's own descriptors stay with the host.
  posix_spawn_file_actions_addclosefrom_np(&actions, 4);
  // No signal handler of the host may run in the starter: every signal is blocked while it
  // runs, and the waiter gets this thread's own mask back.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &previous);
  // Its own session: the host's terminal signals do not reach it, and terminate() reaches the
  // waiter and the program as one process group.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  Starter starter{&actions, &attributes, raw.data(), startedPipe[1]};
  const pid_t starterId = startStarter(starter);
  const int startError = starterId < 0 ? errno : 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(statusPipe[1]);
  close(startedPipe[1]);
  // The starter has ended. A host that collects every child may have collected it first;
  // what it wrote tells all the same.
  if (starterId > 0)
    while (waitpid(starterId, nullptr, 0) < 0 && errno == EINTR) {}
  pid_t started = -1;
  const bool ok = !startError && read(startedPipe[0], &started, sizeof(started)) == sizeof(started) && started > 0;
  close(startedPipe[0]);
  if (!ok) {
    close(statusPipe[0]);
    return startError ? startError : EAGAIN;
  }
  fcntl(statusPipe[0], F_SETFL, fcntl(statusPipe[0], F_GETFL) | O_NONBLOCK);
  waiter = started;
  statusFd = statusPipe[0];
  return 0;
}

std::optional<int> DetachedProgram::ended() {
  if (status) return status;
  if (statusFd < 0) return -1;  // nothing started
  bool closed = false;
  char buffer[32];
  for (;;) {
    const ssize_t n = read(statusFd, buffer, sizeof(buffer));
    if (n > 0) {
      if (statusText.size() < 16) statusText.append(buffer, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    closed = n == 0;
    break;
  }
  const size_t line = statusText.find('\n');
  if (line == std::string::npos && !closed) return std::nullopt;
  int value = -1;
  if (line != std::string::npos && line > 0 && line <= 3 && statusText.find_first_not_of("0123456789") == line)
    value = std::atoi(statusText.c_str());
  // The shell gives 128 + n for a program ended by signal n.
  status = value > 128 ? -1 : value;
  close(statusFd);
  statusFd = -1;
  return status;
}

void DetachedProgram::terminate() {
  // While its status is not there, the waiter has not ended, so its process group is still
  // its own.
  if (waiter > 0 && !ended()) kill(-waiter, SIGTERM);
  release();
}

void DetachedProgram::release() {
  if (statusFd >= 0) close(statusFd);
  statusFd = -1;
  waiter = -1;
  statusText.clear();
  status.reset();
}
