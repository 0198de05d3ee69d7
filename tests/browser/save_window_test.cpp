// The save buttons and the presets folder in the window, on a private X server with real
// input: stand-ins for the save dialog program and the desktop's opener on PATH, the real
// plug-in object writing the files, and what the window says when something cannot be done.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/WindowLayout.h"
#include "platform/gui/COptionMenu.h"
#include "views/GUI_MoskDialog.h"
#include "tests/browser/ProgramEnds.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

namespace {

class SaveWindow : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    std::filesystem::create_directories(dir / "bin");
    // The stand-ins, and the tools their scripts use; no real dialog or opener.
    setEnv("PATH", (dir / "bin") + ":/usr/bin:/bin");
    openOnScreen();
  }
  void script(const std::string& name, const std::string& body) {
    const std::string path = dir / ("bin/" + name);
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
  }
  void clickControl(int tag) {
    CControl* c = editor->controlOf(tag);
    ASSERT_NE(c, nullptr) << tag;
    const CPoint p = c->getViewSizeInFrame().getCenter();
    clickAt(p.x, p.y);
  }
  // Picks a row of the main menu with the pointer.
  void pickInMainMenu(int row) {
    auto* menu = static_cast<COptionMenu*>(editor->controlOf(kTagMainMenu));
    clickControl(kTagMainMenu);
    std::vector<ShownPopup> levels;
    ASSERT_TRUE(idleUntil([&] { return !(levels = shownPopups(display)).empty(); }));
    const CPoint p = rowCentre(levels[0], layoutOf(menu), row);
    input->click(int(p.x), int(p.y));
    settle();
  }
  moskDialog* shownDialog() {
    moskDialog* d = editor->getDialog();
    return d && d->isAttached() ? d : nullptr;
  }
  std::string bodyShown() { return shownDialog() ? shownDialog()->getBody() : ""; }
  static long sizeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
  }
};

}  // namespace

// Both save dialogs open at once, answered in the order they were opened: each answer is saved
// as the kind of its own dialog, in its own folder.
TEST_F(SaveWindow, EachOfTwoOpenDialogsSavesItsOwnKind) {
  if (!display) return;
  const std::string go = dir / "go";
  // Answers "Mine" in the folder it was opened in, once told to go.
  script("zenity",
         "for a in \"$@\"; do case \"$a\" in --filename=*) start=\"${a#--filename=}\";; esac; done\n"
         "while [ ! -e '" +
             go +
             "' ]; do sleep 0.02; done\n"
             "printf '%s\\n' \"${start}Mine\"\n");
  clickControl(kTagSavePreset);
  clickControl(kTagSaveShape);
  std::ofstream(go) << "";
  const std::string base = presetsFolder();
  ASSERT_TRUE(idleUntil([&] { return sizeOf(base + "Mine.fxp") > 0 && sizeOf(base + "Shapes/Mine.shp") > 0; }));
  settle();
  EXPECT_EQ(sizeOf(base + "Mine.fxp"), 18884);
  EXPECT_EQ(sizeOf(base + "Shapes/Mine.shp"), 11592);
  EXPECT_EQ(sizeOf(base + "Mine.shp"), -1);
  EXPECT_EQ(sizeOf(base + "Shapes/Mine.fxp"), -1);
  EXPECT_EQ(shownDialog(), nullptr);
}

// Without the dialog program neither save button is silent: the window says why.
TEST_F(SaveWindow, NoDialogProgramIsSaidInTheWindow) {
  if (!display) return;
  setEnv("PATH", dir / "bin");
  for (int button : {int(kTagSavePreset), int(kTagSaveShape)}) {
    SCOPED_TRACE(button);
    clickControl(button);
    ASSERT_NE(shownDialog(), nullptr);
    EXPECT_STREQ(shownDialog()->getTitle(), "No save dialog");
    EXPECT_NE(bodyShown().find("\"zenity\" is not installed"), std::string::npos) << bodyShown();
    // Its OK button takes it away.
    const CRect panel = shownDialog()->getViewSize();
    clickAt(panel.right - 165, panel.bottom - 40);
    EXPECT_EQ(shownDialog(), nullptr);
  }
}

// The presets folder shown with the desktop's opener: an opener that is missing, or that ends
// with a failure, is told in the window; one that succeeds is not.
TEST_F(SaveWindow, OpenerFailuresAreSaidInTheWindow) {
  if (!display) return;
  const std::string base = presetsFolder();
  // No opener on PATH at all.
  setEnv("PATH", dir / "bin");
  pickInMainMenu(vortrel::kMenuShowPresetsFolder);
  ASSERT_NE(shownDialog(), nullptr);
  EXPECT_STREQ(shownDialog()->getTitle(), "Could not open");
  EXPECT_NE(bodyShown().find(base), std::string::npos) << bodyShown();
  EXPECT_NE(bodyShown().find("\"xdg-open\" could not be started"), std::string::npos) << bodyShown();
  editor->getFrame()->removeView(shownDialog(), false);

  // An opener that fails once told to: said once it has ended, read without waiting for it.
  setEnv("PATH", (dir / "bin") + ":/usr/bin:/bin");
  const std::string go = dir / "go";
  script("xdg-open", "while [ ! -e '" + go + "' ]; do sleep 0.01; done\nexit 4\n");
  pickInMainMenu(vortrel::kMenuShowPresetsFolder);
  EXPECT_EQ(shownDialog(), nullptr);
  std::ofstream(go) << "go";
  ASSERT_TRUE(idleUntil([&] { return shownDialog() != nullptr; }));
  EXPECT_STREQ(shownDialog()->getTitle(), "Could not open");
  EXPECT_NE(bodyShown().find(base), std::string::npos) << bodyShown();
  EXPECT_NE(bodyShown().find("status 4"), std::string::npos) << bodyShown();
  editor->getFrame()->removeView(shownDialog(), false);

  // One that succeeds says nothing.
  const std::string opened = dir / "opened";
  script("xdg-open", "printf '%s' \"$1\" > '" + opened + "'\n");
  pickInMainMenu(vortrel::kMenuShowPresetsFolder);
  ASSERT_TRUE(idleUntil([&] { return sizeOf(opened) > 0; }));
  idleFor(std::chrono::milliseconds(150));  // time to hear of its end
  EXPECT_EQ(shownDialog(), nullptr);
  std::ifstream f(opened);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), base);
}

// Programs the window started that still run when it closes (the opener, and a save dialog
// that does not end when the close tells it to) leave no zombie once they end.
TEST_F(SaveWindow, ProgramsThatOutliveTheWindowLeaveNoZombie) {
  if (!display) return;
  const std::string go = dir / "go";
  // Each writes its process id and runs until told to go.
  const auto waitingScript = [&](const std::string& name, const std::string& first) {
    const std::string pidFile = dir / (name + ".pid");
    script(name, first + "echo $$ > '" + pidFile + ".tmp'\nmv '" + pidFile + ".tmp' '" + pidFile + "'\nwhile [ ! -e '" +
                     go + "' ]; do sleep 0.01; done\n");
    return pidFile;
  };
  const std::string openerFile = waitingScript("xdg-open", "");
  const std::string dialogFile = waitingScript("zenity", "trap '' TERM\n");
  pickInMainMenu(vortrel::kMenuShowPresetsFolder);
  clickControl(kTagSavePreset);
  ASSERT_TRUE(
      programends::waitFor([&] { return programends::pidIn(openerFile) > 0 && programends::pidIn(dialogFile) > 0; }));
  const pid_t opener = programends::pidIn(openerFile), dialog = programends::pidIn(dialogFile);
  closeEditor();
  std::ofstream(go) << "";
  for (const pid_t program : {opener, dialog}) {
    SCOPED_TRACE(program == opener ? "opener" : "dialog");
    ASSERT_TRUE(programends::waitForEnd(program));
    EXPECT_FALSE(programends::leftAsOurZombie(program));
  }
}
