// The programs the window starts (the desktop's opener and the save dialog) in each kind of host
// a test process can be, one table: each program ends while the window is open and is heard of,
// ends because the window closes (the dialog, which the close tells to end), and outlives the
// window; none is left a zombie of the host, and in the end the host has no child left. Hosts of
// the kinds a test process cannot become run program_host instead.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gui/CFrame.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/ProgramEnds.h"

namespace {

enum class HostKind { Ordinary, ChildSubreaper };
enum class Program { Opener, SaveDialog };

// The dialog's end reaches the browser through the editor's notify.
struct DialogDelegate : VSTGUI::CBaseObject {
  VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, VSTGUI::IdStringPtr message) override {
    ends++;
    return browser && browser->fileSelectorEnded(sender, message) ? VSTGUI::kMessageNotified : VSTGUI::kMessageUnknown;
  }
  PresetBrowser* browser = nullptr;
  int ends = 0;
};

class StartedProgramTest : public BrowserFixture, public ::testing::WithParamInterface<std::tuple<HostKind, Program>> {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    makeFolders(dir / "bin");
    // Only the stand-ins can be found: their scripts use the shell's builtins alone, so that no
    // process of theirs is left for a host that takes over orphans when a signal ends them.
    searchPath = std::make_unique<ScopedEnv>("PATH", dir / "bin");
    ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
    openWindow();
  }
  void TearDown() override {
    if (frame) closeWindow();
    ::close(::open(go.c_str(), O_WRONLY | O_NONBLOCK));  // lets a stand-in a failure left waiting go
    searchPath.reset();
    BrowserFixture::TearDown();
  }

  Program program() const { return std::get<1>(GetParam()); }
  const char* programName() const { return program() == Program::Opener ? "xdg-open" : "zenity"; }

  // The browser with its menus and the real launcher, and a frame for the dialog.
  void openWindow() {
    if (presetMenu) presetMenu->forget();
    if (shapeMenu) shapeMenu->forget();
    if (!frame) frame = new VSTGUI::CFrame(VSTGUI::CRect(0, 0, 100, 100));
    browser = std::make_unique<PresetBrowser>(host, fields(), roots);
    presetMenu = new VSTGUI::COptionMenu(VSTGUI::CRect(0, 0, 100, 12), nullptr, 83, nullptr, nullptr, 0x4401);
    shapeMenu = new VSTGUI::COptionMenu(VSTGUI::CRect(0, 0, 30, 12), nullptr, 77, nullptr, nullptr, 0x4A00);
    browser->attachMenus(presetMenu, shapeMenu, nullptr);
    browser->openMenus();
    delegate.browser = browser.get();
  }
  // The window closes: the browser lets its menus, dialogs and openers go, and its frame goes.
  void closeWindow() {
    browser->releaseMenus();
    frame->forget();
    frame = nullptr;
    delegate.browser = nullptr;
  }
  // The stand-in for the program, a shell script.
  void standIn(const std::string& body) {
    const std::string path = dir / ("bin/" + std::string(programName()));
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
  }
  // Starts the program as the window does: the folder opened, or the preset save dialog.
  bool start() {
    if (program() == Program::Opener) return browser->openWithDesktop(base.c_str());
    return browser->runFileSelector(frame, &delegate, kPresetBrowser, "Please choose a name for Preset");
  }
  // One idle of the window: the frame's pump reads the dialog, the browser's the opener.
  void idle() {
    if (frame) frame->idle();
    browser->idle();
  }
  // A stand-in that ignores SIGTERM when told to, writes its process id and then waits for a
  // line on the pipe "go"; started, its process id (0 when none came).
  pid_t startWaiting(bool ignoringTerm) {
    const std::string pidFile = dir / "pid";
    std::remove(pidFile.c_str());
    standIn(std::string(ignoringTerm ? "trap '' TERM\n" : "") + "echo $$ > '" + pidFile + "'\nread line < '" + go +
            "'\n");
    if (!start()) return 0;
    programends::waitFor([&] { return programends::pidIn(pidFile) > 0; });
    return programends::pidIn(pidFile);
  }
  // Lets the stand-in waiting on "go" go: the pipe opens (once it waits there) and closes.
  static bool letGo(const std::string& pipe) {
    return programends::waitFor([&] {
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      return fd >= 0 && ::close(fd) == 0;
    });
  }

  const std::string go = dir / "go";
  std::unique_ptr<ScopedEnv> searchPath;
  VSTGUI::CFrame* frame = nullptr;
  DialogDelegate delegate;
};

}  // namespace

TEST_P(StartedProgramTest, EndsLeaveNoZombieAndNoChild) {
  std::optional<programends::ChildSubreaper> reaper;
  if (std::get<0>(GetParam()) == HostKind::ChildSubreaper) {
    reaper.emplace();
    ASSERT_TRUE(reaper->set);
  }
  const bool closeEndsIt = program() == Program::SaveDialog;
  for (const std::string& shell : programends::starterShells()) {
    SCOPED_TRACE(shell);
    programends::StarterShell starter(shell);
    const std::vector<pid_t> before = programends::children(false);
    host.messages.clear();
    host.saves.clear();
    const int endsBefore = delegate.ends;

    // It ends while the window is open, and the window hears how: the opener's failure is said,
    // the dialog's answer saved.
    if (program() == Program::Opener)
      standIn("exit 4\n");
    else
      standIn("printf '%s\\n' '" + base + "Mine.fxp'\n");
    ASSERT_TRUE(start());
    EXPECT_TRUE(programends::waitFor([&] {
      idle();
      return !host.messages.empty() || !host.saves.empty();
    }));
    if (program() == Program::Opener) {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_NE(host.messages[0].second.find("status 4"), std::string::npos) << host.messages[0].second;
    } else {
      EXPECT_EQ(host.saves, std::vector<std::string>{base + "Mine.fxp"});
      EXPECT_TRUE(host.messages.empty());
    }

    // The close tells the dialog to end, and it does.
    if (closeEndsIt) {
      const pid_t ended = startWaiting(false);
      ASSERT_GT(ended, 0);
      closeWindow();
      ASSERT_TRUE(programends::waitForEnd(ended));
      EXPECT_FALSE(programends::leftAsOurZombie(ended));
      openWindow();
    }

    // It outlives the window (the opener is not told to end; the dialog ignores it), and ends
    // later.
    const pid_t late = startWaiting(true);
    ASSERT_GT(late, 0);
    closeWindow();
    EXPECT_EQ(kill(late, 0), 0);
    EXPECT_TRUE(letGo(go));
    ASSERT_TRUE(programends::waitForEnd(late));
    EXPECT_FALSE(programends::leftAsOurZombie(late));
    openWindow();

    EXPECT_TRUE(programends::waitFor([&] { return programends::noNewLiveChild(before); }));
    EXPECT_EQ(programends::newZombies(before), std::vector<pid_t>{});
    EXPECT_EQ(programends::children(false), before);
    // Nothing more is told: a program that outlives the window is not heard of, and a dialog
    // the close ended is not answered.
    EXPECT_EQ(host.messages.size(), program() == Program::Opener ? 1u : 0u);
    EXPECT_EQ(delegate.ends - endsBefore, program() == Program::SaveDialog ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(HostKindByProgram, StartedProgramTest,
                         ::testing::Combine(::testing::Values(HostKind::Ordinary, HostKind::ChildSubreaper),
                                            ::testing::Values(Program::Opener, Program::SaveDialog)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == HostKind::Ordinary ? "OrdinaryHost"
                                                                                            : "ChildSubreaper") +
                                  (std::get<1>(info.param) == Program::Opener ? "_Opener" : "_SaveDialog");
                         });

namespace {

// Hosts of the kinds a test process cannot become (the first process of a pid namespace, as in
// a container) run program_host, which starts programs as the window does: one whose end it
// reads, one it lets go while it runs and one it tells to end that does not. The ordinary and
// the child-subreaper host run it too, as the same program in every row.
struct ProgramHostKind {
  const char* name;
  std::string command;     // what runs program_host, the folder it makes "go" in appended
  bool needsPidNamespace;  // skipped where the system gives no new pid namespace
};

const std::string kProgramHost = VORTREL_BINARY_DIR "/tests/program_host";

std::vector<ProgramHostKind> programHostKinds() {
  const std::string unshare = geteuid() == 0 ? "unshare --pid --fork --kill-child "
                                             : "unshare --user --map-root-user --pid --fork --kill-child ";
  return {{"OrdinaryHost", kProgramHost, false},
          {"ChildSubreaper", kProgramHost + " --subreaper", false},
          {"FirstProcessOfAPidNamespace", unshare + kProgramHost, true}};
}

class ProgramHostTest : public BrowserFixture, public ::testing::WithParamInterface<ProgramHostKind> {};

}  // namespace

TEST_P(ProgramHostTest, NoZombieAndNoChildLeft) {
  const std::string folder = dir / "host";
  makeFolders(folder);
  std::string output;
  FILE* out = popen((GetParam().command + " '" + folder + "' 2>&1").c_str(), "r");
  ASSERT_NE(out, nullptr);
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), out)) output += buffer;
  const int status = pclose(out);
  if (GetParam().needsPidNamespace) {
    if (output.find("host pid ") == std::string::npos) GTEST_SKIP() << "no new pid namespace here: " << output;
    EXPECT_NE(output.find("host pid 1\n"), std::string::npos) << output;
  }
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("no zombie, no child left"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(HostKinds, ProgramHostTest, ::testing::ValuesIn(programHostKinds()),
                         [](const auto& info) { return std::string(info.param.name); });
