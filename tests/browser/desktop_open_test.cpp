// Opening the presets folder and the manual with the desktop: one argument vector, no shell,
// so a folder name full of shell syntax reaches the program unchanged.
#include <signal.h>

#include <chrono>
#include <cstdlib>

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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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
    // Ended: nothing is left of the process group it was started in.
    const auto ended = [&] { return kill(-started, 0) != 0; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ended() && std::chrono::steady_clock::now() < deadline) usleep(2000);
    browser->idle();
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!(status = childEnded(child)) && std::chrono::steady_clock::now() < deadline) usleep(2000);
  EXPECT_EQ(status, std::optional<int>(3));
  EXPECT_EQ(childEnded(child), std::optional<int>(-1));  // forgotten: no longer known
  EXPECT_EQ(spawnWatched({"vortrel-no-such-program-here"}), -1);
}

// An opener still running when the window closes leaves no zombie once it ends: it is never
// this process's child, so nothing waits for a later start to collect it.
TEST_F(DesktopOpenTest, OpenerThatOutlivesTheWindowLeavesNoZombie) {
  makeFolders(dir / "bin");
  const std::string pidFile = dir / "pid", go = dir / "go";
  {
    std::ofstream f(dir / "bin/xdg-open");
    f << "#!/bin/sh\necho $$ > '" << pidFile << ".tmp'\nmv '" << pidFile << ".tmp' '" << pidFile << "'\n"
      << "while [ ! -e '" << go << "' ]; do sleep 0.01; done\n";
  }
  chmod((dir / "bin/xdg-open").c_str(), 0755);
  ScopedEnv path("PATH", ((dir / "bin") + ":/usr/bin:/bin").c_str());
  browser = std::make_unique<PresetBrowser>(host, fields(), roots);  // the real launcher
  ASSERT_TRUE(browser->openWithDesktop(base.c_str()));
  ASSERT_TRUE(programends::waitFor([&] { return programends::pidIn(pidFile) > 0; }));
  const pid_t opener = programends::pidIn(pidFile);
  browser->releaseMenus();  // the window closes
  std::ofstream(go) << "";
  ASSERT_TRUE(programends::waitForEnd(opener));
  EXPECT_FALSE(programends::leftAsOurZombie(opener));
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
  for (const Row row : {Row{"exit 3", 3}, Row{"exit 0", 0}, Row{"kill -TERM $$", -1}}) {
    SCOPED_TRACE(row.script);
    const pid_t program = spawnWatched({"sh", "-c", row.script});
    ASSERT_GT(program, 0);
    std::optional<int> status;
    EXPECT_TRUE(programends::waitFor([&] { return bool(status = childEnded(program)); }));
    EXPECT_EQ(status, std::optional<int>(row.status));
  }
}
