// program_host [--subreaper] <folder>: a host of the programs the window starts, for the
// kinds of host a test process cannot become itself (the first process of a pid namespace,
// run under unshare). It starts, as DetachedPrograms, one program whose end it reads, one it
// lets go while it runs and one it tells to end that does not; lets them end (by making
// <folder>/go); and then waits until it has no child left. It prints its process id first,
// and exits 0 when no child of it was ever left a zombie, else 1 naming the zombie.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/DetachedProgram.h"

namespace {

bool waitUntil(const auto& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(2000);
  }
  return true;
}

int fail(const std::string& why) {
  std::printf("%s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool subreaper = argc == 3 && std::strcmp(argv[1], "--subreaper") == 0;
  if (argc != 2 && !subreaper) return fail("usage: program_host [--subreaper] <folder>");
  const std::string folder = argv[argc - 1], go = folder + "/go";
  if (subreaper && prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return fail("could not become a child subreaper");
  std::printf("host pid %d\n", int(getpid()));
  std::fflush(stdout);
  // The two that run until "go" (or until the folder is gone, should this host fail first)
  // write their process ids first (after the trap), so that they are let go and told to end
  // only once they run, and seen to end (their waiter collects them at once) before this host
  // looks at its children and ends: in an ordinary host they are not its own.
  const auto untilGo = [&](const std::string& name, const std::string& first) {
    return first + "echo $$ > '" + folder + "/" + name + "'; while [ ! -e '" + go + "' ] && [ -d '" + folder +
           "' ]; do sleep 0.01; done";
  };
  const auto pidIn = [&](const std::string& name) {
    std::ifstream f(folder + "/" + name);
    std::string line;
    return std::getline(f, line) && f.good() ? pid_t(std::atoi(line.c_str())) : pid_t(0);
  };
  DetachedProgram read, released, told;
  if (read.start({"sh", "-c", "exit 3"}) != DetachedProgram::kStarted ||
      released.start({"sh", "-c", untilGo("released", "")}) != DetachedProgram::kStarted ||
      told.start({"sh", "-c", untilGo("told", "trap '' TERM; ")}) != DetachedProgram::kStarted)
    return fail("a program did not start");
  std::optional<int> status;
  if (!waitUntil([&] { return bool(status = read.ended()); }) || *status != 3) return fail("no status 3");
  if (!waitUntil([&] { return pidIn("released") > 0 && pidIn("told") > 0; })) return fail("no process ids");
  released.release();
  told.terminate();
  close(open(go.c_str(), O_WRONLY | O_CREAT, 0600));
  if (!waitUntil([&] { return kill(pidIn("released"), 0) != 0 && kill(pidIn("told"), 0) != 0; }))
    return fail("the programs did not end");

  // Looks at the children without collecting any: a zombie is a failure; none at all, done.
  std::string zombie;
  const bool noneLeft = waitUntil([&] {
    DetachedProgram::collectReleased();
    siginfo_t child{};
    if (waitid(P_ALL, 0, &child, WEXITED | WNOHANG | WNOWAIT) != 0) return errno == ECHILD;
    if (child.si_pid != 0) zombie = "zombie child " + std::to_string(child.si_pid);
    return !zombie.empty();
  });
  if (!zombie.empty()) return fail(zombie);
  if (!noneLeft) return fail("children still running");
  std::printf("no zombie, no child left\n");
  return 0;
}
