// The save buttons and the presets folder in the window, on a private X server with real
// input: stand-ins for the save dialog program and the desktop's opener on PATH, the real
// plug-in object writing the files, and what the window says when something cannot be done.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
  // The dialog answers name in the folder it was opened in, once the file returned (go) exists.
  std::string dialogAnswering(const std::string& name) {
    const std::string go = dir / "go";
    script("zenity",
           "for a in \"$@\"; do case \"$a\" in --filename=*) start=\"${a#--filename=}\";; esac; done\n"
           "while [ ! -e '" +
               go + "' ]; do sleep 0.02; done\nprintf '%s\\n' \"${start}" + name + "\"\n");
    return go;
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
  const std::string go = dialogAnswering("Mine");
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
  EXPECT_NE(bodyShown().find("the program \"xdg-open\" is not installed (it comes with xdg-utils)."), std::string::npos)
      << bodyShown();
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

  // One that succeeds says nothing. It writes what it was given and its process group, the one
  // its waiter runs in.
  const std::string opened = dir / "opened", groupFile = dir / "group";
  script("xdg-open", "printf '%s' \"$1\" > '" + opened +
                         "'\nread -r pid name state parent group rest < /proc/$$/stat\necho \"$group\" > '" +
                         groupFile + ".tmp'\nmv '" + groupFile + ".tmp' '" + groupFile + "'\n");
  pickInMainMenu(vortrel::kMenuShowPresetsFolder);
  ASSERT_TRUE(idleUntil([&] { return programends::pidIn(groupFile) > 0; }));
  const pid_t group = programends::pidIn(groupFile);
  // The waiter outlives the opener until the window has read how it ended, and the window says
  // a failure in the same idle as it reads it: once nothing of the group runs, it has decided.
  ASSERT_TRUE(idleUntil([&] { return !programends::liveInGroup(group); }));
  settle();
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

namespace {

std::string contentOf(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

// With A.fxp and B.fxp in the presets folder and B loaded, "A" typed in the dialog (which asked
// only about "A") is saved as A.fxp only after OK in the window's question; Cancel leaves A.fxp
// as it was. Both dialogs open at once, each meeting a file: the two questions come one after
// the other, each answered for its own kind.
TEST_F(SaveWindow, ReplacingAFileTheExtensionNamesIsAskedInTheWindow) {
  if (!display) return;
  const std::string base = presetsFolder();
  std::filesystem::create_directories(base + "Shapes");
  std::ofstream(base + "A.fxp") << "preset A";
  std::ofstream(base + "Shapes/A.shp") << "shape A";
  ASSERT_TRUE(dsp->SavePreset((base + "B.fxp").c_str()));
  std::snprintf(editor->pathBuffer, sizeof editor->pathBuffer, "%s", (base + "B.fxp").c_str());
  effect->setParameter(kCmdLoadPreset, 1.0f);
  ASSERT_EQ(dsp->exchange.fileLoaded, 1);
  const std::string b = contentOf(base + "B.fxp");
  const std::string go = dialogAnswering("A");
  std::ofstream(go) << "";
  auto answer = [&](int button) {
    const CPoint p = shownDialog()->getButtonRect(button).getCenter();
    clickAt(p.x, p.y);
  };

  clickControl(kTagSavePreset);
  ASSERT_TRUE(idleUntil([&] { return shownDialog() != nullptr; }));
  EXPECT_STREQ(shownDialog()->getTitle(), "Replace preset?");
  EXPECT_EQ(bodyShown(), base + "A.fxp already exists. OK replaces it; Cancel keeps it and saves nothing.");
  EXPECT_EQ(contentOf(base + "A.fxp"), "preset A");
  answer(1);  // Cancel
  EXPECT_EQ(shownDialog(), nullptr);
  EXPECT_EQ(contentOf(base + "A.fxp"), "preset A");

  clickControl(kTagSavePreset);
  ASSERT_TRUE(idleUntil([&] { return shownDialog() != nullptr; }));
  answer(0);                                // OK
  EXPECT_EQ(contentOf(base + "A.fxp"), b);  // B's state, as B was saved
  EXPECT_EQ(shownDialog(), nullptr);

  // Both dialogs at once.
  std::ofstream(base + "A.fxp") << "preset A";
  std::filesystem::remove(go);
  clickControl(kTagSavePreset);
  clickControl(kTagSaveShape);
  std::ofstream(go) << "";
  std::vector<std::string> asked;
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(idleUntil([&] { return shownDialog() != nullptr; })) << k;
    asked.push_back(shownDialog()->getTitle());
    // OK for the preset, Cancel for the shape.
    answer(asked.back() == "Replace preset?" ? 0 : 1);
  }
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"Replace preset?", "Replace shape?"}));
  settle();
  EXPECT_EQ(shownDialog(), nullptr);
  EXPECT_EQ(contentOf(base + "A.fxp"), b);
  EXPECT_EQ(contentOf(base + "Shapes/A.shp"), "shape A");
}

// A path of 1000 or 3000 bytes picked in the dialog is saved; one longer than the system takes
// is said in the window, with the file's name and the reason.
TEST_F(SaveWindow, LongPathsAreSavedOrSaidWhyNot) {
  if (!display) return;
  for (const size_t length : {size_t(1000), size_t(3000), size_t(5000)}) {
    SCOPED_TRACE(length);
    std::string folder = dir / ("long" + std::to_string(length) + "/");
    while (folder.size() + 201 + 60 < std::min<size_t>(length, 4000)) folder += std::string(200, 'f') + "/";
    std::filesystem::create_directories(folder);
    const std::string path = folder + std::string(length - folder.size() - 4, 'n');
    script("zenity", "printf '%s\\n' '" + path + "'\n");
    clickControl(kTagSavePreset);
    if (length < 4096) {
      ASSERT_TRUE(idleUntil([&] { return sizeOf(path + ".fxp") > 0; }));
      settle();
      EXPECT_EQ(sizeOf(path + ".fxp"), 18884);
      EXPECT_EQ(shownDialog(), nullptr);
      continue;
    }
    ASSERT_TRUE(idleUntil([&] { return shownDialog() != nullptr; }));
    EXPECT_STREQ(shownDialog()->getTitle(), "Preset not saved");
    const std::string why =
        "nnn.fxp could not be written: its path is longer than the 4095 bytes the system allows, so the preset was "
        "not saved.";
    EXPECT_EQ(bodyShown().substr(bodyShown().size() - why.size()), why);
    EXPECT_LE(bodyShown().size(), 511u);
  }
}
