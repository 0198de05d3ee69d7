#pragma once
// Work that might never return (a loop that does not end) run in a child process of its own,
// waited for up to a deadline far beyond what it takes when it works: work that is still running
// then is killed, and its test fails saying so instead of hanging the run. The child hands back
// what the work returns, as bytes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace deadline {

struct Outcome {
  bool returned = false;  // the work returned and the child ended normally
  std::string result;     // what the work returned
  std::string failure;    // otherwise, what happened instead
};

// The child's exit status when its work throws.
constexpr int kThrew = 3;

template <class Work>
Outcome inChild(Work work, std::chrono::seconds limit = std::chrono::seconds(60)) {
  Outcome outcome;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    outcome.failure = "no pipe";
    return outcome;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    outcome.failure = "no child";
    return outcome;
  }
  if (pid == 0) {
    close(fds[0]);
    std::string result;
    // An exception ends the child here: past this point it would run the rest of the test program.
    try {
      result = work();
    } catch (...) {
      _exit(kThrew);
    }
    for (size_t at = 0; at < result.size();) {
      const ssize_t n = write(fds[1], result.data() + at, result.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(2);
      at += (size_t)n;
    }
    _exit(0);
  }
  close(fds[1]);
  // Read as the child writes (it may write more than a pipe holds) until it closes its end.
  const auto end = std::chrono::steady_clock::now() + limit;
  bool open = true;
  while (open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, (int)left.count());
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) outcome.result.append(buffer, (size_t)n);
    if (n == 0 || (n < 0 && errno != EINTR)) open = false;
  }
  close(fds[0]);
  if (open) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    outcome.failure = "still running after " + std::to_string(limit.count()) + " s: it never returns";
    return outcome;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    outcome.returned = true;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == kThrew) {
    outcome.failure = "threw an exception";
  } else if (WIFSIGNALED(status)) {
    outcome.failure = "ended by signal " + std::to_string(WTERMSIG(status));
  } else {
    outcome.failure = "exited with " + std::to_string(WEXITSTATUS(status));
  }
  return outcome;
}

}  // namespace deadline
