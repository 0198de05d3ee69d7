// The save selector against a stand-in dialog program on PATH: the arguments it is started
// with (no shell between), the picked path, a cancel, a missing program, and a frame that goes
// away while the dialog is up. The answer arrives only through the frame's idle pump.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gui/vstgui.h"
#include "tests/browser/ProgramEnds.h"
#include "tests/gui/ScopedEnv.h"
#include "tests/gui/TempDir.h"
#include "tests/gui/XTestInput.h"

using namespace VSTGUI;

namespace {

struct Delegate : CBaseObject {
  CMessageResult notify(CBaseObject* sender, IdStringPtr message) override {
    if (message == CNewFileSelector::kSelectEndMessage && sender->isTypeOf("CNewFileSelector")) {
      auto* s = static_cast<CNewFileSelector*>(sender);
      ++ends;
      path = s->getNumSelectedFiles() > 0 ? s->getSelectedFile(0) : "";
      return kMessageNotified;
    }
    return kMessageUnknown;
  }
  int ends = 0;
  std::string path;
};

class FileSelector : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(mkdir((dir / "bin").c_str(), 0755), 0);
    // Only the stand-in can be found.
    searchPath = std::make_unique<ScopedEnv>("PATH", dir / "bin");
    frame = new CFrame(CRect(0, 0, 100, 100));
  }
  void TearDown() override {
    if (frame) frame->forget();
    searchPath.reset();
  }
  // A stand-in for zenity: records its arguments one per line, prints answer and ends with
  // status. Shell builtins only, as PATH holds nothing else.
  void standIn(const std::string& answer, int status, bool slow = false) {
    std::string script = dir / "bin/zenity";
    std::ofstream f(script);
    f << "#!/bin/sh\n"
      << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (dir / "args") << "'\n";
    if (slow) f << "read line < '" << (dir / "go") << "'\n";
    if (!answer.empty()) f << "printf '%s\\n' '" << answer << "'\n";
    f << "exit " << status << "\n";
    f.close();
    chmod(script.c_str(), 0755);
  }
  std::string args() {
    std::ifstream f(dir / "args");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  CNewFileSelector* saveSelector() {
    CNewFileSelector* s = CNewFileSelector::create(frame, CNewFileSelector::kSelectSaveFile);
    s->setTitle("Please choose a name for Preset");
    s->setDefaultExtension(CFileExtension("Preset", "fxp", "fxp"));
    s->setInitialDirectory((dir / "Presets").c_str());
    s->setDefaultSaveName("My Sound");
    return s;
  }

  TempDir dir;
  std::unique_ptr<ScopedEnv> searchPath;
  CFrame* frame = nullptr;
  Delegate delegate;
};

}  // namespace

TEST_F(FileSelector, PickedPathIsReportedThroughTheIdlePump) {
  standIn(dir / "Presets/new one.fxp", 0);
  CNewFileSelector* s = saveSelector();
  ASSERT_TRUE(s->run(&delegate));
  EXPECT_STREQ(s->getFailure(), "");
  EXPECT_TRUE(s->isRunning());
  s->forget();  // the frame keeps it while it runs
  EXPECT_EQ(delegate.ends, 0);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return delegate.ends > 0; }));
  XTestInput::settle(frame);
  EXPECT_EQ(delegate.ends, 1);
  EXPECT_EQ(delegate.path, dir / "Presets/new one.fxp");
  EXPECT_EQ(args(),
            "--file-selection\n--save\n--confirm-overwrite\n--title=Please choose a name for Preset\n--filename=" +
                (dir / "Presets/My Sound") + "\n--file-filter=Preset (*.fxp) | *.fxp\n--file-filter=All files | *\n");
}

TEST_F(FileSelector, CancelIsReportedWithoutAPath) {
  standIn("", 1);
  CNewFileSelector* s = saveSelector();
  ASSERT_TRUE(s->run(&delegate));
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return delegate.ends > 0; }));
  EXPECT_EQ(s->getNumSelectedFiles(), 0u);
  EXPECT_EQ(s->getSelectedFile(0), nullptr);
  EXPECT_EQ(delegate.path, "");
  s->forget();
}

// What is missing is named: the dialog program, or the shell that starts it.
TEST_F(FileSelector, MissingProgramFailsAtOnceWithAReason) {
  const std::string noShell = dir / "no such folder/sh";
  struct Case {
    bool program;
    std::string shell, said;
  };
  const Case cases[] = {
      {false, "/bin/sh", "No file dialog: the program \"zenity\" is not installed."},
      {true, noShell, "No file dialog: \"" + noShell + "\", which starts the program \"zenity\", is missing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    if (c.program) standIn("", 1);
    programends::StarterShell starter(c.shell);
    CNewFileSelector* s = saveSelector();
    EXPECT_FALSE(s->run(&delegate));
    EXPECT_EQ(std::string(s->getFailure()), c.said);
    EXPECT_FALSE(s->isRunning());
    XTestInput::settle(frame);
    EXPECT_EQ(delegate.ends, 0);
    s->forget();
  }
}

// In a host that takes over orphans (a child subreaper), a dialog that was answered and one
// whose frame went away at once (told to end right after it started) leave no zombie of it,
// and in the end no child at all.
TEST_F(FileSelector, NoZombieInAHostThatTakesOverOrphans) {
  programends::ChildSubreaper reaper;
  ASSERT_TRUE(reaper.set);
  ASSERT_EQ(mkfifo((dir / "go").c_str(), 0600), 0);
  for (const std::string& shell : programends::starterShells()) {
    SCOPED_TRACE(shell);
    programends::StarterShell starter(shell);
    if (!frame) frame = new CFrame(CRect(0, 0, 100, 100));
    delegate.ends = 0;
    const std::vector<pid_t> before = programends::children(false);
    standIn(dir / "Presets/new one.fxp", 0);
    CNewFileSelector* answered = saveSelector();
    ASSERT_TRUE(answered->run(&delegate));
    ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return delegate.ends > 0; }));
    EXPECT_EQ(delegate.path, dir / "Presets/new one.fxp");
    answered->forget();

    standIn(dir / "late.fxp", 0, true);  // waits for its pipe, and ends when told to
    CNewFileSelector* left = saveSelector();
    ASSERT_TRUE(left->run(&delegate));
    frame->forget();
    frame = nullptr;
    left->forget();
    EXPECT_TRUE(programends::waitFor([&] { return programends::noNewLiveChild(before); }));
    EXPECT_EQ(programends::newZombies(before), std::vector<pid_t>{});
    EXPECT_EQ(programends::children(false), before);
    EXPECT_EQ(delegate.ends, 1);
  }
}

TEST_F(FileSelector, TitleWithShellCharactersArrivesAsOneArgument) {
  standIn("", 1);
  CNewFileSelector* s = saveSelector();
  s->setTitle("a; touch x $(y) 'q' \"z\"");
  ASSERT_TRUE(s->run(&delegate));
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return delegate.ends > 0; }));
  EXPECT_NE(args().find("\n--title=a; touch x $(y) 'q' \"z\"\n"), std::string::npos);
  struct stat st;
  EXPECT_NE(stat((dir / "x").c_str(), &st), 0);
  s->forget();
}

TEST_F(FileSelector, OneDialogAtATimeAndNoMessageAfterTheFrameHasGone) {
  standIn(dir / "late.fxp", 0, true);
  ASSERT_EQ(mkfifo((dir / "go").c_str(), 0600), 0);
  CNewFileSelector* s = saveSelector();
  ASSERT_TRUE(s->run(&delegate));
  EXPECT_FALSE(s->run(&delegate));
  EXPECT_STRNE(s->getFailure(), "");
  XTestInput::settle(frame);
  EXPECT_EQ(delegate.ends, 0);  // still waiting for the user
  frame->forget();
  frame = nullptr;
  EXPECT_FALSE(s->isRunning());
  EXPECT_FALSE(s->run(&delegate));
  EXPECT_EQ(delegate.ends, 0);
  s->forget();
}

// The frame going away ends the dialog whether or not its owner still holds the selector: with
// the owner's reference gone first, the frame's is the last, and the selector goes with the
// frame (the sanitizer build sees any use of it after that). No message either way.
TEST_F(FileSelector, AFrameGoingEndsADialogWhoseOwnerLetGoFirst) {
  ASSERT_EQ(mkfifo((dir / "go").c_str(), 0600), 0);
  for (bool ownerLetGoFirst : {true, false}) {
    SCOPED_TRACE(ownerLetGoFirst ? "the owner let go first" : "the frame went first");
    if (!frame) frame = new CFrame(CRect(0, 0, 100, 100));
    const std::vector<pid_t> before = programends::children(false);
    standIn(dir / "late.fxp", 0, true);
    CNewFileSelector* s = saveSelector();
    ASSERT_TRUE(s->run(&delegate));
    if (ownerLetGoFirst) s->forget();
    frame->forget();
    frame = nullptr;
    if (!ownerLetGoFirst) {
      EXPECT_FALSE(s->isRunning());
      s->forget();
    }
    EXPECT_TRUE(programends::waitFor([&] { return programends::noNewLiveChild(before); }));
    EXPECT_EQ(programends::children(false), before);
    EXPECT_EQ(delegate.ends, 0);
  }
}
