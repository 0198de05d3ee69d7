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

#include "editor/WindowLayout.h"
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

// A configured default preset whose path is too long for any file is said too, with its name
// and why, its long folder part shortened in the middle.
TEST_F(FileReport, ADefaultPresetPathTooLongForAnyFileIsSaid) {
  std::string relative;
  while (relative.size() < 4200) relative += std::string(200, 'f') + "/";
  relative += "Far.fxp";
  std::ofstream(presetsFolder() + "VortrelConfig.txt") << "[64][0][" << relative << "][0][30]\n\n\n\n";
  makePlugin();
  EXPECT_EQ(dsp->exchange.fileLoaded, 0);
  openOffscreen();
  idle();
  EXPECT_EQ(title(), "Preset not loaded");
  const std::string said = body();
  const std::string why =
      "/Far.fxp could not be read: its path is longer than the 4095 bytes the system allows, "
      "so nothing was changed.";
  ASSERT_GE(said.size(), why.size());
  EXPECT_EQ(said.substr(said.size() - why.size()), why) << said;
  EXPECT_EQ(said.rfind(presetsFolder().substr(0, 8), 0), 0u) << said;
  EXPECT_NE(said.find("\xE2\x80\xA6"), std::string::npos) << said;
  EXPECT_EQ(caption(), "- Presets -");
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

namespace {

// A folder under root with names of 100 bytes and a last one that brings root, the folder and
// a file name of nameLength bytes to length bytes; made on disk, ending in "/".
std::string deepFolder(const std::string& root, size_t length, size_t nameLength) {
  std::string folder = root;
  while (folder.size() + 101 + 40 + nameLength < length) folder += std::string(100, 'f') + "/";
  folder += std::string(length - nameLength - folder.size() - 1, 'g') + "/";
  std::filesystem::create_directories(folder);
  return folder;
}

// The text names the path, followed by after: whole when both fit what the panel holds (511
// bytes), else shortened in the folder's middle: the path's beginning, the mark, then the end
// of the folder, cut at a slash, and the file's name whole.
void expectPathSaid(const std::string& text, const std::string& path, const std::string& after) {
  SCOPED_TRACE(text);
  ASSERT_GT(text.size(), after.size());
  EXPECT_EQ(text.substr(text.size() - after.size()), after);
  if (path.size() + after.size() <= 511) {
    EXPECT_EQ(text, path + after);
    return;
  }
  EXPECT_LE(text.size(), 511u);
  EXPECT_GE(text.size(), 400u);
  const size_t mark = text.find("\xE2\x80\xA6");
  ASSERT_NE(mark, std::string::npos);
  EXPECT_EQ(text.substr(0, mark), path.substr(0, mark));
  const std::string tail = text.substr(mark + 3, text.size() - after.size() - mark - 3);
  EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
  EXPECT_EQ(tail.front(), '/');
  const size_t nameAt = path.rfind('/', path.size() - 2) + 1;
  EXPECT_GT(tail.size(), path.size() - nameAt);
}

}  // namespace

// Paths of 600 and 2000 bytes: a save that cannot be written, a preset that does not load (the
// configured default preset), a MIDI file that cannot be written and a missing manual are each
// said with the file's name and the reason whole, the folder shortened in its middle.
TEST_F(FileReport, LongPathsAreSaidWithTheNameAndTheWholeReason) {
  const std::string bin = dir / "bin";
  std::filesystem::create_directories(bin);
  setEnv("PATH", bin + ":/usr/bin:/bin");
  for (const size_t length : {size_t(600), size_t(2000)}) {
    SCOPED_TRACE(length);
    closeEditor();
    effect.reset();
    // The presets folder itself lies deep, its path about half the length.
    const std::string data = deepFolder(dir / ("long" + std::to_string(length) + "/"), length / 2, 0);
    setEnv("XDG_DATA_HOME", data);
    const std::string base = data + "Qorv Records/Vortrel Presets/";
    const std::string deep = deepFolder(base, length, 10);
    std::ofstream(deep + "Broken.fxp") << "not a preset";
    std::ofstream(base + "VortrelConfig.txt")
        << "[64][0][" << (deep + "Broken.fxp").substr(base.size()) << "][0][30]\n\n\n\n";
    makePlugin();
    openOffscreen();
    ASSERT_EQ(title(), "Preset not loaded");
    expectPathSaid(body(), deep + "Broken.fxp", " could not be read as a preset, so nothing was changed.");
    dismiss();

    std::filesystem::create_directories(deep + "Taken.fxp");
    std::ofstream(bin + "/zenity") << "#!/bin/sh\nprintf '%s\\n' '" << deep << "Taken'\n";
    chmod((bin + "/zenity").c_str(), 0755);
    press(kTagSavePreset);
    ASSERT_TRUE(idleUntil([&] { return shownDialog() != nullptr; }));
    EXPECT_EQ(title(), "Preset not saved");
    expectPathSaid(body(), deep + "Taken.fxp", " could not be written, so the preset was not saved.");
    dismiss();

    // The export renders for seconds: once, where its path is shortened.
    if (length == 2000) {
      std::filesystem::create_directories(base + "temp.mid");
      editor->HandleDragDrop(editor->controlOf(kTagMidiFileDrag), nullptr, true, CPoint(0, 0));
      EXPECT_EQ(title(), "MIDI file not written");
      expectPathSaid(body(), base + "temp.mid", " could not be written, so there is nothing to drag.");
      dismiss();
    }

    auto* menu = static_cast<COptionMenu*>(editor->controlOf(kTagMainMenu));
    menu->applyPick(menu, vortrel::kMenuReadManual);
    idle();
    EXPECT_EQ(title(), "No manual installed");
    const std::string manual = "Vortrel_15_Manual.pdf is not in the presets folder ";
    EXPECT_EQ(body().substr(0, manual.size()), manual);
    expectPathSaid(body().substr(manual.size()), base, "");
    dismiss();
  }
}

// A question shown when the window is rebuilt at another zoom is put again on the new panel;
// a failure told meanwhile waits for the panel instead of being lost, and comes after the
// answer.
TEST_F(FileReport, AQuestionOutlivesAZoomAndMessagesWaitForThePanel) {
  const std::string bin = dir / "bin";
  std::filesystem::create_directories(bin);
  setEnv("PATH", bin + ":/usr/bin:/bin");
  // "A" for presets, "Taken" (a folder stands at Taken.shp) for shapes.
  std::ofstream(bin + "/zenity") << "#!/bin/sh\n"
                                    "for a in \"$@\"; do case \"$a\" in --filename=*) start=\"${a#--filename=}\";; "
                                    "esac; done\n"
                                    "case \"$start\" in *Shapes/) printf '%s\\n' \"${start}Taken\";; *) printf "
                                    "'%s\\n' \"${start}A\";; esac\n";
  chmod((bin + "/zenity").c_str(), 0755);
  std::ofstream(presetsFolder() + "A.fxp") << "preset A";
  std::filesystem::create_directories(presetsFolder() + "Shapes/Taken.shp");
  makePlugin();
  openOffscreen();

  press(kTagSavePreset);
  ASSERT_TRUE(idleUntil([&] { return shownDialog() != nullptr; }));
  ASSERT_EQ(title(), "Replace preset?");
  // A shape put in the folder now shows in the menu once the shape dialog's end has been
  // handled, its failure with it; that does not take the question's place.
  std::ofstream(presetsFolder() + "Shapes/Marker.shp") << "x";
  auto* shapes = static_cast<COptionMenu*>(editor->controlOf(kCmdLoadShape));
  const int listed = shapes->getNbEntries();
  press(kTagSaveShape);
  ASSERT_TRUE(idleUntil([&] { return shapes->getNbEntries() == listed + 1; }));
  ASSERT_EQ(title(), "Replace preset?");

  auto* menu = static_cast<COptionMenu*>(editor->controlOf(kTagMainMenu));
  menu->applyPick(menu, 0);  // 50 %
  ASSERT_TRUE(idleUntil([&] { return editor->getFrame()->getViewSize().getWidth() < 400 && shownDialog(); }));
  EXPECT_EQ(title(), "Replace preset?");
  EXPECT_EQ(std::ifstream(presetsFolder() + "A.fxp").peek(), 'p');

  moskDialog* panel = shownDialog();
  panel->setValue(1.0f);  // OK
  editor->valueChanged(panel);
  std::ifstream replaced(presetsFolder() + "A.fxp", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(replaced), {}).size(), 18884u);
  ASSERT_NE(shownDialog(), nullptr);
  EXPECT_EQ(title(), "Shape not saved");
  EXPECT_EQ(body(), presetsFolder() + "Shapes/Taken.shp could not be written, so the shape was not saved.");
}
