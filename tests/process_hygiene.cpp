// Linked into every test program: a test (and a suite, with its set-up and tear-down) must
// leave the process as it found it. The tests run shuffled in one process, so a variable, a
// working folder, a signal disposition, a limit or the child-subreaper setting left behind
// changes what a later test sees. What was changed fails the test that changed it, naming what.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProcessState {
  std::vector<std::string> environment;
  std::string workingFolder;
  mode_t fileMask = 0;
  std::vector<std::string> signalDispositions;
  std::string blockedSignals;
  std::vector<std::string> limits;
  // Whether orphans among the process's descendants become its children.
  int childSubreaper = 0;

  static ProcessState now() {
    ProcessState s;
    for (char** e = environ; e && *e; ++e) s.environment.emplace_back(*e);
    std::sort(s.environment.begin(), s.environment.end());
    std::array<char, 4096> cwd{};
    if (getcwd(cwd.data(), cwd.size())) s.workingFolder = cwd.data();
    s.fileMask = umask(022);
    umask(s.fileMask);
    for (int sig = 1; sig < NSIG; ++sig) {
      struct sigaction action {};
      if (sig == SIGKILL || sig == SIGSTOP || sigaction(sig, nullptr, &action) != 0) continue;
      const void* handler = (action.sa_flags & SA_SIGINFO) ? reinterpret_cast<const void*>(action.sa_sigaction)
                                                           : reinterpret_cast<const void*>(action.sa_handler);
      // Flags mean nothing for the default and the ignoring disposition (and glibc's system()
      // puts those back with flags of its own).
      const bool plain =
          !(action.sa_flags & SA_SIGINFO) && (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN);
      char text[96];
      std::snprintf(text, sizeof text, "signal %d: handler %p flags %#x", sig, handler,
                    plain ? 0u : unsigned(action.sa_flags));
      s.signalDispositions.emplace_back(text);
    }
    sigset_t blocked;
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    for (int sig = 1; sig < NSIG; ++sig)
      if (sigismember(&blocked, sig) == 1) s.blockedSignals += std::to_string(sig) + " ";
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
      rlimit limit{};
      if (getrlimit(__rlimit_resource(resource), &limit) != 0) continue;
      s.limits.push_back("limit " + std::to_string(resource) + ": " + std::to_string(limit.rlim_cur) + "/" +
                         std::to_string(limit.rlim_max));
    }
    prctl(PR_GET_CHILD_SUBREAPER, &s.childSubreaper);
    return s;
  }

  // What differs from before, one line each; empty when nothing does.
  std::string changesSince(const ProcessState& before) const {
    std::string out;
    auto lines = [&](const char* what, const std::vector<std::string>& was, const std::vector<std::string>& is) {
      for (const std::string& l : was)
        if (std::find(is.begin(), is.end(), l) == is.end()) out += std::string(what) + " gone: " + l + "\n";
      for (const std::string& l : is)
        if (std::find(was.begin(), was.end(), l) == was.end()) out += std::string(what) + " new: " + l + "\n";
    };
    lines("environment", before.environment, environment);
    if (workingFolder != before.workingFolder)
      out += "working folder: " + before.workingFolder + " -> " + workingFolder + "\n";
    if (fileMask != before.fileMask) out += "file mask changed\n";
    lines("signal", before.signalDispositions, signalDispositions);
    if (blockedSignals != before.blockedSignals)
      out += "blocked signals: [" + before.blockedSignals + "] -> [" + blockedSignals + "]\n";
    lines("resource", before.limits, limits);
    if (childSubreaper != before.childSubreaper)
      out +=
          "child subreaper: " + std::to_string(before.childSubreaper) + " -> " + std::to_string(childSubreaper) + "\n";
    return out;
  }
};

class ProcessHygiene : public ::testing::EmptyTestEventListener {
  void OnTestSuiteStart(const ::testing::TestSuite&) override { suiteStart = ProcessState::now(); }
  void OnTestStart(const ::testing::TestInfo&) override { testStart = ProcessState::now(); }
  // A failure raised here still counts for the test that just ran.
  void OnTestEnd(const ::testing::TestInfo&) override {
    const std::string changes = ProcessState::now().changesSince(testStart);
    if (!changes.empty()) ADD_FAILURE() << "the test left the process changed:\n" << changes;
  }
  void OnTestSuiteEnd(const ::testing::TestSuite& suite) override {
    const std::string changes = ProcessState::now().changesSince(suiteStart);
    if (!changes.empty()) ADD_FAILURE() << "suite " << suite.name() << " left the process changed:\n" << changes;
  }

  ProcessState suiteStart, testStart;
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessHygiene);
  return true;
}();

}  // namespace
