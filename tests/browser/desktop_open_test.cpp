// Opening the presets folder and the manual with the desktop: one argument vector, no shell,
// so a folder name full of shell syntax reaches the program unchanged. How the opener ends in
// each kind of host: started_programs_test.cpp.
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "editor/browser/ShellOpen.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/ProgramEnds.h"

namespace {

class DesktopOpenTest : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    // A presets folder whose path means something to a shell.
    roots.dataHome = dir / "da'ta $(touch pwned) \"x\";`touch pwned2`";
    base = roots.dataHome + "/Qorv Records/Vortrel Presets/";
  }
};

}  // namespace

TEST_F(DesktopOpenTest, FolderAndManualGoOutAsOneArgument) {
  PresetBrowser& b = open();
  b.ShowPresetsFolderOrManualInOS(false);
  b.ShowPresetsFolderOrManualInOS(true);
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", base}));
  EXPECT_EQ(launched[1], (std::vector<std::string>{"xdg-open", base + "Vortrel_15_Manual.pdf"}));
  // Showing the folder makes it, so there is something to show.
  struct stat st;
  EXPECT_EQ(stat(base.c_str(), &st), 0);
}

TEST_F(DesktopOpenTest, RealStartPassesTheArgumentUnchanged) {
  makeFolders(dir / "bin");
  const std::string script = dir / "bin/xdg-open";
  {
    std::ofstream f(script);
    f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << (dir / "got.tmp") << "'\nmv '" << (dir / "got.tmp") << "' '"
      << (dir / "got") << "'\n";
  }
  chmod(script.c_str(), 0755);
  ScopedEnv path("PATH", (dir / "bin") + ":/usr/bin:/bin");
  // The default launcher.
  browser = std::make_unique<PresetBrowser>(host, fields(), roots);
  EXPECT_TRUE(browser->openWithDesktop(base.c_str()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  struct stat st;
  while (stat((dir / "got").c_str(), &st) != 0 && std::chrono::steady_clock::now() < deadline) usleep(2000);
  std::ifstream f(dir / "got");
  const std::string got((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(got, "1\n" + base + "\n");
  EXPECT_NE(stat((dir / "pwned").c_str(), &st), 0);
  EXPECT_NE(stat("pwned2", &st), 0);
}

TEST_F(DesktopOpenTest, MissingProgramIsAQuietFailure) {
  EXPECT_FALSE(spawnDetached({"vortrel-no-such-program-here", "x"}));
  EXPECT_FALSE(spawnDetached({}));
}

// The browser tells its host of an opener that cannot start, and of one that ends with a
// failure once it has ended; a successful one is not told of.
TEST_F(DesktopOpenTest, FailuresReachTheHost) {
  browser = std::make_unique<PresetBrowser>(host, fields(), roots, [](const std::vector<std::string>&) { return -1; });
  EXPECT_FALSE(browser->openWithDesktop("/somewhere"));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].first, "Could not open");
  EXPECT_NE(host.messages[0].second.find("/somewhere"), std::string::npos);

  // Real children: "false" ends with status 1, "true" with 0.
  for (const char* program : {"false", "true"}) {
    pid_t started = -1;
    browser = std::make_unique<PresetBrowser>(
        host, fields(), roots, [&](const std::vector<std::string>&) { return started = spawnWatched({program}); });
    host.messages.clear();
    EXPECT_TRUE(browser->openWithDesktop("/elsewhere"));
    ASSERT_GT(started, 0);
    // Once the idle has read its end, no process of the group it was started in runs on.
    EXPECT_TRUE(programends::waitFor([&] {
      browser->idle();
      return !programends::liveInGroup(started);
    }));
    if (std::string(program) == "false") {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_NE(host.messages[0].second.find("/elsewhere"), std::string::npos);
      EXPECT_NE(host.messages[0].second.find("status 1"), std::string::npos) << host.messages[0].second;
    } else {
      EXPECT_TRUE(host.messages.empty());
    }
  }
}

// A watched child's end is reported once, with its exit status, and never waited for.
TEST_F(DesktopOpenTest, ChildEndsAreReportedOnce) {
  const pid_t child = spawnWatched({"sh", "-c", "exit 3"});
  ASSERT_GT(child, 0);
  std::optional<int> status;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(status = childEnded(child)) && std::chrono::steady_clock::now() < deadline) usleep(2000);
  EXPECT_EQ(status, std::optional<int>(3));
  EXPECT_EQ(childEnded(child), std::optional<int>(-1));  // forgotten: no longer known
  EXPECT_EQ(spawnWatched({"vortrel-no-such-program-here"}), -1);
}

// A host that has every child of its process collected at once (SIGCHLD ignored) no longer
// hides how the program ended: the program is not its child, and its status comes by a pipe.
TEST_F(DesktopOpenTest, StatusSurvivesAHostThatCollectsEveryChild) {
  // Put back however the test ends.
  struct IgnoredChildSignal {
    IgnoredChildSignal() {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      set = sigaction(SIGCHLD, &ignore, &previous) == 0;
    }
    ~IgnoredChildSignal() {
      if (set) sigaction(SIGCHLD, &previous, nullptr);
    }
    struct sigaction previous {};
    bool set = false;
  } ignored;
  ASSERT_TRUE(ignored.set);
  struct Row {
    const char* script;
    int status;
  };
  // Also when the waiters are the host's own children (a child subreaper).
  for (const bool subreaper : {false, true}) {
    std::optional<programends::ChildSubreaper> reaper;
    if (subreaper) reaper.emplace();
    for (const Row row : {Row{"exit 3", 3}, Row{"exit 0", 0}, Row{"kill -TERM $$", -1}}) {
      SCOPED_TRACE(std::string(row.script) + (subreaper ? ", subreaper" : ""));
      const pid_t program = spawnWatched({"sh", "-c", row.script});
      ASSERT_GT(program, 0);
      std::optional<int> status;
      EXPECT_TRUE(programends::waitFor([&] { return bool(status = childEnded(program)); }));
      EXPECT_EQ(status, std::optional<int>(row.status));
    }
  }
}

// The opener starts with every signal's default disposition and nothing blocked, whatever the
// host ignores or blocks, and is not made a background job (which ignores SIGINT and SIGQUIT).
TEST_F(DesktopOpenTest, OpenerStartsWithDefaultSignals) {
  // Put back however the test ends.
  static constexpr std::array<int, 5> kIgnored = {SIGINT, SIGQUIT, SIGHUP, SIGPIPE, SIGUSR1};
  struct HostSignals {
    HostSignals() {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      for (size_t i = 0; i < kIgnored.size(); i++) sigaction(kIgnored[i], &ignore, &previous[i]);
      sigset_t block;
      sigemptyset(&block);
      sigaddset(&block, SIGUSR2);
      pthread_sigmask(SIG_BLOCK, &block, &mask);
    }
    ~HostSignals() {
      for (size_t i = 0; i < kIgnored.size(); i++) sigaction(kIgnored[i], &previous[i], nullptr);
      pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    }
    std::array<struct sigaction, kIgnored.size()> previous{};
    sigset_t mask;
  } hostSignals;
  makeFolders(dir / "bin");
  const std::string report = dir / "signals";
  {
    // What the opener's own process (the script's shell) was started with.
    std::ofstream f(dir / "bin/xdg-open");
    f << "#!/bin/sh\nwhile read -r key value; do case \"$key\" in SigIgn:|SigBlk:) echo \"$key $value\" ;; "
         "esac; done < /proc/$$/status > '"
      << report << ".tmp'\nmv '" << report << ".tmp' '" << report << "'\n";
  }
  chmod((dir / "bin/xdg-open").c_str(), 0755);
  ScopedEnv path("PATH", ((dir / "bin") + ":/usr/bin:/bin").c_str());
  for (const std::string& shell : programends::starterShells()) {
    SCOPED_TRACE(shell);
    programends::StarterShell starter(shell);
    std::remove(report.c_str());
    const pid_t opener = spawnWatched({"xdg-open", base});
    ASSERT_GT(opener, 0);
    std::optional<int> status;
    EXPECT_TRUE(programends::waitFor([&] { return bool(status = childEnded(opener)); }));
    EXPECT_EQ(status, std::optional<int>(0));
    std::ifstream f(report);
    std::string key, ignored, blocked;
    ASSERT_TRUE(f >> key >> blocked >> key >> ignored);
    EXPECT_EQ(blocked, "0000000000000000");
    // Only the C library's own signals below SIGRTMIN may be ignored: posix_spawn leaves them
    // so, and a program of that library sets them up for itself.
    uint64_t own = 0;
    for (int sig = __SIGRTMIN; sig < SIGRTMIN; sig++) own |= uint64_t(1) << (sig - 1);
    EXPECT_EQ(std::stoull(ignored, nullptr, 16) & ~own, 0u) << ignored;
  }
}

// What keeps the opener from starting is named: the opener missing, or the shell that starts
// it, missing or there but not executable.
TEST_F(DesktopOpenTest, WhatKeepsTheOpenerFromStartingIsNamed) {
  makeFolders(dir / "bin");
  std::ofstream(dir / "bin/xdg-open") << "#!/bin/sh\nexit 0\n";
  chmod((dir / "bin/xdg-open").c_str(), 0755);
  const std::string noShell = dir / "no such folder/sh", shellNotExecutable = dir / "sh";
  std::filesystem::copy_file("/bin/sh", shellNotExecutable);
  chmod(shellNotExecutable.c_str(), 0644);
  struct Case {
    std::string shell, path, said;
  };
  const Case cases[] = {
      {noShell, dir / "bin", "\"" + noShell + "\", which starts the program \"xdg-open\", is missing."},
      {shellNotExecutable, dir / "bin",
       "\"" + shellNotExecutable + "\", which starts the program \"xdg-open\", is not executable."},
      {"/bin/sh", dir / "empty", "the program \"xdg-open\" is not installed (it comes with xdg-utils)."},
      // Both missing: the opener is looked for first.
      {noShell, dir / "empty", "the program \"xdg-open\" is not installed (it comes with xdg-utils)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    programends::StarterShell starter(c.shell);
    ScopedEnv path("PATH", c.path.c_str());
    host.messages.clear();
    browser = std::make_unique<PresetBrowser>(host, fields(), roots);  // the real launcher
    EXPECT_FALSE(browser->openWithDesktop("/somewhere"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, "Could not open");
    EXPECT_EQ(host.messages[0].second, "/somewhere could not be opened: " + c.said);
  }
}
