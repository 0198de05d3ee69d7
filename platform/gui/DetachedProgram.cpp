#include "platform/gui/DetachedProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

extern char** environ;

namespace {

// The starter shell puts a waiter in the background and ends at once. The waiter runs "$@"
// (the program's path, then its arguments) without the status descriptor and writes the
// program's exit status there; the arguments are never read as shell text.
constexpr const char* kStarterScript = "(\"$@\" 3>&-; echo \"$?\" >&3) & exit 0";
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
  std::vector<std::string> args = {"sh", "-c", kStarterScript, "vortrel-waiter", path};
  args.insert(args.end(), argv.begin() + 1, argv.end());
  std::vector<char*> raw;
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);

  int statusPipe[2];
  if (pipe2(statusPipe, O_CLOEXEC) != 0) return errno;
  if (!moveAboveStandardDescriptors(statusPipe[1])) {
    const int error = errno;
    close(statusPipe[0]);
    return error;
  }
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
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The host's ignored signals and blocked mask are not the program's business; its own
  // session keeps the host's terminal signals away, and terminate() reaches the waiter and the
  // program as one process group (the starter's id).
  sigset_t none, every;
  sigemptyset(&none);
  sigfillset(&every);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &every);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t starter = -1;
  const int startError = posix_spawn(&starter, kShell, &actions, &attributes, raw.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(statusPipe[1]);
  if (startError != 0) {
    close(statusPipe[0]);
    return startError;
  }
  // The starter ends as soon as the waiter is in the background; the waiter, left to the
  // system's init, is never this process's child. A host that collects every child may have
  // collected the starter first.
  int starterStatus = 0;
  pid_t waited;
  while ((waited = waitpid(starter, &starterStatus, 0)) < 0 && errno == EINTR) {}
  if (waited == starter && !(WIFEXITED(starterStatus) && WEXITSTATUS(starterStatus) == 0)) {
    close(statusPipe[0]);
    return EAGAIN;
  }
  fcntl(statusPipe[0], F_SETFL, fcntl(statusPipe[0], F_GETFL) | O_NONBLOCK);
  waiter = starter;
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
  // While its status is not there, the waiter has not ended, so the process group the starter
  // made is still there and still its own.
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
