#include "platform/gui/DetachedProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

extern char** environ;

namespace {

// Run by the starter with the program's path and arguments as "$@". The subshell, the waiter,
// writes an empty line, by which the caller learns its id. It runs the program in its foreground,
// in a subshell (where the waiter's trap is back to the default) that writes another empty line
// just before it becomes the program: once the caller has read that, a SIGTERM to the process group
// reaches the program. The caller then ends the starter, which waits for the waiter in the
// foreground, so the waiter is left to whoever takes over orphans, and the program, never a
// background job, keeps the default dispositions of SIGINT and SIGQUIT. The waiter outlives a
// SIGTERM to the group (a caught signal is back to its default in the program) to say how the
// program ended, then waits for a line, or the end of the socket, before it ends: a waiter that is
// the caller's child must not end while nobody is there to collect it. The "exit" keeps the
// subshell a process of its own.
constexpr const char* kStarterScript =
    "(\n"
    "  trap : TERM\n"
    "  echo >&3 || exit\n"
    "  (echo >&3 && exec \"$@\" 3>&-)\n"
    "  status=$?\n"
    "  trap - TERM\n"
    "  exec >/dev/null\n"
    "  echo \"$status\" >&3\n"
    "  read -r go <&3\n"
    ")\n"
    "exit 1\n";

std::string& shellPath() {
  static std::string path = "/bin/sh";
  return path;
}

// The program's path as execvp finds it: a name with a "/" as it is, else the first
// executable regular file of that name in PATH.
bool findProgram(const std::string& name, std::string& path) {
  const auto runnable = [](const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) {
    path = name;
    return runnable(path);
  }
  const char* env = std::getenv("PATH");
  const std::string list = env ? env : "/bin:/usr/bin";
  for (size_t start = 0;;) {
    const size_t end = list.find(':', start);
    path.assign(list, start, end == std::string::npos ? std::string::npos : end - start);
    if (path.empty()) path.push_back('.');  // an empty entry is the working folder
    path.append("/").append(name);
    if (runnable(path)) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// A descriptor above the standard ones and the waiter's socket, so that setting those up never
// overwrites it.
bool moveAboveStandardDescriptors(int& fd) {
  if (fd > 3) return true;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 4);
  close(fd);
  fd = moved;
  return fd >= 0;
}

// The waiter's first line, which is empty, and the id of the process that wrote it as the
// kernel gives it (in this process's pid namespace); -1 when the waiter ended without it.
pid_t readFirstLineSender(int channel) {
  char byte = 0;
  iovec part{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof(control);
  ssize_t n;
  while ((n = recvmsg(channel, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {}
  if (n != 1 || byte != '\n') return -1;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_CREDENTIALS) continue;
    ucred sender;
    std::memcpy(&sender, CMSG_DATA(c), sizeof(sender));
    return sender.pid > 0 ? sender.pid : -1;
  }
  return -1;
}

// One line, waiting for it, without reading beyond it; false at the socket's end before it.
bool readLine(int channel, std::string& line) {
  for (char byte; line.size() < 16;) {
    const ssize_t n = read(channel, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    line.push_back(byte);
    if (byte == '\n') return true;
  }
  return false;
}

// Reads what the waiter wrote, without waiting, into text: true once its status line is
// there or it has ended.
bool readStatus(int channel, std::string& text) {
  char buffer[32];
  for (;;) {
    const ssize_t n = read(channel, buffer, sizeof(buffer));
    if (n > 0) {
      if (text.size() < 16) text.append(buffer, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n == 0 || text.find('\n') != std::string::npos;
  }
}

// The exit status in the waiter's line; -1 for none, or for a program ended by signal n (the
// shell gives 128 + n).
int statusIn(const std::string& text) {
  const size_t line = text.find('\n');
  if (line == std::string::npos || line == 0 || line > 3 || text.find_first_not_of("0123456789") != line) return -1;
  const int value = std::atoi(text.c_str());
  return value > 128 ? -1 : value;
}

// Lets the waiter end, and collects it when it is this process's child (ourChild: its id,
// else -1). A line rather than only the socket's end, so that a copy of the descriptor in a
// process the host forked cannot hold it. It has nothing left to do but end, so the wait is
// short.
void letGo(pid_t ourChild, int channel) {
  send(channel, "\n", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  close(channel);
  if (ourChild > 0)
    while (waitpid(ourChild, nullptr, 0) < 0 && errno == EINTR) {}
}

// The waiters of released programs that are this process's children: each is collected once
// its program has ended. Plug-in instances may run on different host threads.
struct Released {
  pid_t waiter;
  int channel;
  std::string text;
};
struct ReleasedWaiters {
  std::mutex lock;
  std::vector<Released> waiters;

  void add(Released r) {
    std::lock_guard<std::mutex> guard(lock);
    waiters.push_back(std::move(r));
  }
  void collect() {
    std::lock_guard<std::mutex> guard(lock);
    for (size_t i = 0; i < waiters.size();) {
      Released& r = waiters[i];
      if (!readStatus(r.channel, r.text)) {
        i++;
        continue;
      }
      letGo(r.waiter, r.channel);
      waiters.erase(waiters.begin() + long(i));
    }
  }
};

// Never destroyed, so that a program released while statics are torn down still has a place;
// the plug-in's unloading collects what has ended. A waiter whose program still runs then keeps
// its socket open in the host: it goes on waiting after its program's end and ends with the
// host (its socket's end), to be collected by whoever takes it over then.
ReleasedWaiters& released() {
  static ReleasedWaiters* all = new ReleasedWaiters;
  static struct AtUnload {
    ~AtUnload() { all->collect(); }
  } atUnload;
  return *all;
}

}  // namespace

DetachedProgram::DetachedProgram(DetachedProgram&& other) noexcept { *this = std::move(other); }

DetachedProgram& DetachedProgram::operator=(DetachedProgram&& other) noexcept {
  if (this != &other) {
    release();
    group = std::exchange(other.group, -1);
    waiter = std::exchange(other.waiter, -1);
    channel = std::exchange(other.channel, -1);
    statusText = std::move(other.statusText);
    status = std::exchange(other.status, std::nullopt);
  }
  return *this;
}

void DetachedProgram::setShell(const char* path) { shellPath() = path && path[0] ? path : "/bin/sh"; }

std::string DetachedProgram::whyNotStarted(Start result, const std::string& program) {
  switch (result) {
    case kStarted: return "";
    case kNoProgram: return "the program \"" + program + "\" is not installed";
    case kNoShell: return "\"" + shellPath() + "\", which starts the program \"" + program + "\", is missing";
    case kShellNotRunnable:
      return "\"" + shellPath() + "\", which starts the program \"" + program + "\", is not executable";
    case kNotStarted: break;
  }
  return "the program \"" + program + "\" could not be started";
}

DetachedProgram::Start DetachedProgram::start(const std::vector<std::string>& argv, int outputFd) {
  release();
  ReleasedWaiters& waiters = released();
  waiters.collect();
  if (argv.empty() || argv[0].empty()) return kNotStarted;
  std::string path;
  if (!findProgram(argv[0], path)) return kNoProgram;
  const std::string shell = shellPath();
  std::vector<std::string> args = {shell, "-c", kStarterScript, "vortrel-waiter", path};
  args.insert(args.end(), argv.begin() + 1, argv.end());
  std::vector<char*> raw;
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);

  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return kNotStarted;
  const int on = 1;
  if (setsockopt(ends[0], SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) != 0 || !moveAboveStandardDescriptors(ends[1])) {
    close(ends[0]);
    if (ends[1] >= 0) close(ends[1]);
    return kNotStarted;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outputFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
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
  const int spawnError = posix_spawn(&starter, shell.c_str(), &actions, &attributes, raw.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (spawnError != 0) {
    close(ends[0]);
    if (spawnError == ENOENT || spawnError == ENOTDIR) return kNoShell;
    if (spawnError == EACCES || spawnError == EPERM || spawnError == ENOEXEC) return kShellNotRunnable;
    return kNotStarted;
  }
  // The waiter says it is there at once, and then the program, or, when that could not start,
  // the waiter its status; each line comes at once or not at all, so the reads do not wait
  // for long. Only then is the starter ended, while it is still this process's child and not
  // collected, so that its id is still its own (a host that collects every child may have
  // collected a starter that ended by itself).
  const pid_t sender = readFirstLineSender(ends[0]);
  std::string second;
  const bool said = sender > 0 && sender != starter && readLine(ends[0], second);
  if (waitpid(starter, nullptr, WNOHANG) == 0) {
    kill(starter, SIGKILL);
    while (waitpid(starter, nullptr, 0) < 0 && errno == EINTR) {}
  }
  if (!said) {
    close(ends[0]);
    return kNotStarted;
  }
  // The waiter is alive (it waits for a line before it ends), so its id is still its own:
  // this process's child when the host takes over orphans (a child subreaper, or the first
  // process of its pid namespace), else someone else's.
  const pid_t probe = waitpid(sender, nullptr, WNOHANG);
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  group = starter;
  waiter = probe == 0 ? sender : -1;
  channel = ends[0];
  // A program that could not start: the waiter's status came instead.
  if (second != "\n") statusText = second;
  return kStarted;
}

std::optional<int> DetachedProgram::ended() {
  if (status) return status;
  if (channel < 0) return -1;  // nothing started
  released().collect();
  if (!readStatus(channel, statusText)) return std::nullopt;
  status = statusIn(statusText);
  letGo(waiter, channel);
  channel = -1;
  waiter = -1;
  return status;
}

void DetachedProgram::terminate() {
  // While its status is not there, the waiter has not ended, so the process group the starter
  // made is still there and still its own.
  if (group > 0 && !ended()) kill(-group, SIGTERM);
  release();
}

void DetachedProgram::release() {
  if (channel >= 0) {
    if (waiter > 0)
      released().add(Released{waiter, channel, std::move(statusText)});
    else
      letGo(-1, channel);  // the waiter ends with the program, and is not this process's to collect
  }
  group = -1;
  waiter = -1;
  channel = -1;
  statusText.clear();
  status.reset();
}

void DetachedProgram::collectReleased() { released().collect(); }
