// What the window says when a preset or shape does not load or a save cannot be written, and
// what it does not claim then: the preset menu's caption, its check marks and the engine's
// preset name stay those of what is loaded. The plug-in object made in this process, its
// window offscreen; saves go through a stand-in for the dialog program on PATH.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gui/COptionMenu.h"
#include "views/GUI_MoskDialog.h"
#include "views/MyCOptionMenu.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

namespace {

class FileReport : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    std::filesystem::create_directories(presetsFolder() + "Shapes");
    // A preset and a shape that load, saved by a plug-in of their own, and two that do not.
    makePlugin();
    effect->setParameter(kParamRate, 0.25f);
    ASSERT_TRUE(dsp->SavePreset((presetsFolder() + "Start.fxp").c_str()));
    ASSERT_TRUE(dsp->SaveShape_New((presetsFolder() + "Shapes/Good.shp").c_str()));
    effect.reset();
    editor = nullptr;
    std::ofstream(presetsFolder() + "Broken.fxp") << "not a preset";
    std::ofstream(presetsFolder() + "Shapes/Bad.shp") << "not a shape";
  }
  MyCOptionMenu* presetMenu() { return static_cast<MyCOptionMenu*>(editor->controlOf(kCmdLoadPreset)); }
  std::string caption() { return presetMenu()->getCaption(); }
  static std::vector<int> checked(const COptionMenu* menu) {
    std::vector<int> out;
    for (int i = 0; menu && i < menu->getNbEntries(); i++)
      if (menu->isCheckEntry(i)) out.push_back(i);
    return out;
  }
  moskDialog* shownDialog() {
    moskDialog* d = editor->getDialog();
    return d && d->isAttached() ? d : nullptr;
  }
  std::string title() { return shownDialog() ? shownDialog()->getTitle() : ""; }
  std::string body() { return shownDialog() ? shownDialog()->getBody() : ""; }
  void dismiss() {
    if (shownDialog()) editor->getFrame()->removeView(shownDialog(), false);
  }
  void press(int tag, float value = 1.0f) {
    CControl* c = editor->controlOf(tag);
    ASSERT_NE(c, nullptr) << tag;
    c->setValue(value);
    editor->valueChanged(c);
  }
  std::vector<unsigned char> chunk() {
    void* data = nullptr;
    const VstInt32 size = effect->getChunk(&data, false);
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
  }
};

}  // namespace

// The configured default preset: one that loads names the menu and is checked; one that does
// not is said when the window opens, and the menu claims nothing.
TEST_F(FileReport, ADefaultPresetThatDoesNotLoadIsSaidAndNotClaimed) {
  struct Case {
    const char* file;
    bool loads;
  };
  for (const Case c : {Case{"Broken.fxp", false}, Case{"Start.fxp", true}}) {
    SCOPED_TRACE(c.file);
    closeEditor();
    std::ofstream(presetsFolder() + "VortrelConfig.txt") << "[64][0][" << c.file << "][0][30]\n\n\n\n";
    makePlugin();
    EXPECT_EQ(dsp->exchange.fileLoaded, c.loads ? 1 : 0);
    EXPECT_EQ(effect->getParameter(kParamRate) == 0.25f, c.loads);
    openOffscreen();
    idle();
    // The top level: Broken, Start.
    EXPECT_EQ(caption(), c.loads ? "Start" : "- Presets -");
    EXPECT_EQ(checked(presetMenu()), c.loads ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_STREQ(dsp->exchange.presetName, c.loads ? "Start" : "");
    if (c.loads) {
      EXPECT_EQ(shownDialog(), nullptr);
    } else {
      EXPECT_EQ(title(), "Preset not loaded");
      EXPECT_EQ(body(), presetsFolder() + "Broken.fxp could not be read as a preset, so nothing was changed.");
      // Said once: the next opening is quiet.
      closeEditor();
      openOffscreen();
      EXPECT_EQ(shownDialog(), nullptr);
    }
  }
}

// Picked from a menu or stepped to: a file that does not load is said, and the engine, the
// caption and the check marks stay with the preset loaded before.
TEST_F(FileReport, APresetOrShapeThatDoesNotLoadIsSaidInTheWindow) {
  makePlugin();
  openOffscreen();
  press(kTagPreviousPreset);  // from no position: the last row, Start
  idle();
  ASSERT_EQ(caption(), "Start");
  ASSERT_EQ(shownDialog(), nullptr);
  const std::vector<unsigned char> loaded = chunk();

  struct Case {
    const char* what;
    std::function<void()> act;
    std::string file, title, kind;
  };
  COptionMenu* shapes = static_cast<COptionMenu*>(editor->controlOf(kCmdLoadShape));
  const std::vector<Case> cases = {
      {"next", [&] { press(kTagNextPreset); }, "Broken.fxp", "Preset not loaded", "preset"},
      {"menu", [&] { presetMenu()->applyPick(presetMenu(), 0); }, "Broken.fxp", "Preset not loaded", "preset"},
      {"shape menu", [&] { shapes->applyPick(shapes, 0); }, "Shapes/Bad.shp", "Shape not loaded", "shape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    idle();
    EXPECT_EQ(title(), c.title);
    EXPECT_EQ(body(), presetsFolder() + c.file + " could not be read as a " + c.kind + ", so nothing was changed.");
    dismiss();
    EXPECT_EQ(chunk(), loaded);
    EXPECT_EQ(caption(), "Start");
    EXPECT_EQ(checked(presetMenu()), std::vector<int>{1});
    EXPECT_TRUE(checked(shapes).empty());
  }

  // A shape that loads says nothing.
  shapes->applyPick(shapes, 1);
  idle();
  EXPECT_EQ(shownDialog(), nullptr);
  EXPECT_EQ(checked(shapes), std::vector<int>{1});
}

// A save whose file cannot be written (a folder stands at its name) is said, naming the file;
// one that is written says nothing.
TEST_F(FileReport, ASaveThatCannotBeWrittenIsSaidInTheWindow) {
  const std::string bin = dir / "bin";
  std::filesystem::create_directories(bin);
  setEnv("PATH", bin + ":/usr/bin:/bin");
  auto answer = [&](const std::string& path) {
    std::ofstream(bin + "/zenity") << "#!/bin/sh\nprintf '%s\\n' '" << path << "'\n";
    chmod((bin + "/zenity").c_str(), 0755);
  };
  makePlugin();
  openOffscreen();
  std::filesystem::create_directories(presetsFolder() + "Taken.fxp");
  answer(presetsFolder() + "Taken");
  press(kTagSavePreset);
  ASSERT_TRUE(idleUntil([&] { return shownDialog() != nullptr; }));
  EXPECT_EQ(title(), "Preset not saved");
  EXPECT_EQ(body(), presetsFolder() + "Taken.fxp could not be written, so the preset was not saved.");
  dismiss();

  answer(presetsFolder() + "Shapes/Fine");
  press(kTagSaveShape);
  struct stat st;
  ASSERT_TRUE(idleUntil([&] { return stat((presetsFolder() + "Shapes/Fine.shp").c_str(), &st) == 0; }));
  settle();
  EXPECT_EQ(st.st_size, 11592);
  EXPECT_EQ(shownDialog(), nullptr);
}
