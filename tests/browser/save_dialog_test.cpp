// Saving through the save dialog, with a stand-in for the dialog program on PATH and the real
// plug-in object writing the files: the file lands where it was picked, the menu lists it after
// the rescan, and picking it loads back the state that was saved. How the dialog ends with its
// window, in each kind of host: started_programs_test.cpp.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/gui/CFrame.h"
#include "platform/gui/CNewFileSelector.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/EngineForTests.h"
#include "tests/browser/ProgramEnds.h"

namespace {

// The editor's side: loads and saves go to the plug-in object; the end of the dialog reaches
// the browser through notify.
struct EngineHost : PresetBrowser::Host, VSTGUI::CBaseObject {
  bool loadFile(BrowserType type, const char* path) override {
    loads.push_back(path);
    engine.load(type == kShapeBrowser ? 77 : 83, path);
    return engine.dsp()->exchange.fileLoaded != 0;
  }
  void showFileName(const char*) override {}
  void showMessage(const char* title, const char* text) override { messages.push_back({title, text}); }
  // The question is shown; the test answers it through the browser.
  bool askToReplace(const char* title, const char* text) override {
    questions.push_back({title, text});
    return true;
  }
  bool saveFile(BrowserType type, const char* path) override {
    return type == kShapeBrowser ? engine.dsp()->SaveShape_New(path) : engine.dsp()->SavePreset(path);
  }
  VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, VSTGUI::IdStringPtr message) override {
    ends++;
    return browser && browser->fileSelectorEnded(sender, message) ? VSTGUI::kMessageNotified : VSTGUI::kMessageUnknown;
  }
  browsertest::Engine engine;
  PresetBrowser* browser = nullptr;
  std::vector<std::string> loads;
  std::vector<std::pair<std::string, std::string>> messages;   // title, text
  std::vector<std::pair<std::string, std::string>> questions;  // title, text
  int ends = 0;
};

std::string contentOf(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// What the window says when a name that begins with "." has been saved, after its path.
std::string hiddenNote(BrowserType type) {
  return std::string(" was saved, but its name begins with \".\", so the ") +
         (type == kShapeBrowser ? "shape menu never lists it and the shape rocker never steps to it."
                                : "preset menu never lists it and \"<\" and \">\" never step to it.");
}

class SaveDialogTest : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    makeFolders(dir / "bin");
    searchPath = std::make_unique<ScopedEnv>("PATH", dir / "bin");  // only the stand-in can be found
    frame = new VSTGUI::CFrame(VSTGUI::CRect(0, 0, 100, 100));
    engineHost.browser = &openWith(engineHost);
  }
  void TearDown() override {
    frame->forget();
    searchPath.reset();
    BrowserFixture::TearDown();
  }
  PresetBrowser& openWith(PresetBrowser::Host& h) {
    browser = std::make_unique<PresetBrowser>(h, fields(), roots);
    for (VSTGUI::COptionMenu* m : {presetMenu, shapeMenu})  // those of an earlier opening
      if (m) m->forget();
    presetMenu = new VSTGUI::COptionMenu(VSTGUI::CRect(0, 0, 100, 12), nullptr, 83, nullptr, nullptr, 0x4401);
    shapeMenu = new VSTGUI::COptionMenu(VSTGUI::CRect(0, 0, 30, 12), nullptr, 77, nullptr, nullptr, 0x4A00);
    browser->attachMenus(presetMenu, shapeMenu, nullptr);
    browser->openMenus();
    return *browser;
  }
  // The dialog program answers with `answer` and records its arguments.
  void standIn(const std::string& answer) {
    const std::string script = dir / "bin/zenity";
    std::ofstream f(script);
    f << "#!/bin/sh\n"
      << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (dir / "args") << "'\n";
    if (!answer.empty()) f << "printf '%s\\n' '" << answer << "'\n";
    f << "exit " << (answer.empty() ? 1 : 0) << "\n";
    f.close();
    chmod(script.c_str(), 0755);
  }
  bool save(BrowserType type, const char* title) {
    const int before = engineHost.ends;
    if (!browser->runFileSelector(frame, &engineHost, type, title)) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (engineHost.ends == before && std::chrono::steady_clock::now() < deadline) {
      frame->idle();
      usleep(1000);
    }
    return engineHost.ends > before;
  }
  std::string args() {
    std::ifstream f(dir / "args");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  std::unique_ptr<ScopedEnv> searchPath;
  VSTGUI::CFrame* frame = nullptr;
  EngineHost engineHost;
};

}  // namespace

TEST_F(SaveDialogTest, SavedPresetIsListedAndLoadsBackTheSavedState) {
  AudioEffect* effect = engineHost.engine.effect.get();
  effect->setParameter(0, 0.3f);            // Rate
  effect->setParameter(12, 0.7f);           // cutoff
  effect->setParameter(66, 20.0f / 92.0f);  // filter type
  const std::vector<unsigned char> saved = engineHost.engine.chunk();

  standIn(base + "Mine/My Sound");  // a new folder made in the dialog, no extension typed
  makeFolders(base + "Mine");
  ASSERT_TRUE(save(kPresetBrowser, "Please choose a name for Preset"));
  EXPECT_EQ(args(),
            "--file-selection\n--save\n--confirm-overwrite\n--title=Please choose a name for Preset\n"
            "--filename=" +
                base + "\n--file-filter=Preset (*.fxp) | *.fxp\n--file-filter=All files | *\n");
  struct stat st;
  ASSERT_EQ(stat((base + "Mine/My Sound.fxp").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 18884);
  VSTGUI::COptionMenu* mine = submenu(presetMenu, "Mine");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(rows(mine), (std::vector<std::string>{"My Sound"}));

  effect->setParameter(0, 0.9f);
  effect->setParameter(12, 0.1f);
  effect->setParameter(66, 0.0f);
  ASSERT_NE(engineHost.engine.chunk(), saved);
  presetMenu->applyPick(mine, 0);
  browser->menuPicked(kPresetBrowser);
  ASSERT_EQ(engineHost.loads.back(), base + "Mine/My Sound.fxp");
  EXPECT_EQ(engineHost.engine.chunk(), saved);
  EXPECT_EQ(checked(mine), (std::vector<int>{0}));
  EXPECT_TRUE(engineHost.messages.empty());
}

TEST_F(SaveDialogTest, SavedShapeLandsInShapesAndLoadsBack) {
  LfoDSP* dsp = engineHost.engine.dsp();
  standIn(base + "Shapes/Ramp.SHP");  // the extension typed in capitals is kept
  ASSERT_TRUE(save(kShapeBrowser, "Please choose a name for Shape"));
  EXPECT_NE(args().find("--filename=" + base + "Shapes/\n--file-filter=Shape (*.shp) | *.shp\n"), std::string::npos);
  std::ifstream f(base + "Shapes/Ramp.SHP", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), {});
  ASSERT_EQ(bytes.size(), 11592u);
  EXPECT_EQ(bytes.substr(0, 8), "TALVOSHP");
  EXPECT_EQ(rows(shapeMenu), (std::vector<std::string>{"Ramp"}));

  // Loading it back writes the same shape file again.
  pick(kShapeBrowser, shapeMenu, 0);
  EXPECT_EQ(engineHost.loads.back(), base + "Shapes/Ramp.SHP");
  dsp->SaveShape_New((dir / "again.shp").c_str());
  std::ifstream g(dir / "again.shp", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(g)), {}), bytes);
  EXPECT_TRUE(engineHost.messages.empty());
}

// A folder standing at the chosen name: nothing is written, and the browser says so, naming
// the file; the folder is left as it was.
TEST_F(SaveDialogTest, ASaveThatCannotBeWrittenIsSaid) {
  struct Case {
    BrowserType type;
    const char* title;
    std::string file, kind, said;
  };
  const Case cases[] = {
      {kPresetBrowser, "Please choose a name for Preset", "Taken.fxp", "preset", "Preset not saved"},
      {kShapeBrowser, "Please choose a name for Shape", "Shapes/Taken.shp", "shape", "Shape not saved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    makeFolders(base + c.file);
    standIn(base + c.file.substr(0, c.file.size() - 4));
    engineHost.messages.clear();
    ASSERT_TRUE(save(c.type, c.title));
    ASSERT_EQ(engineHost.messages.size(), 1u);
    EXPECT_EQ(engineHost.messages[0].first, c.said);
    EXPECT_EQ(engineHost.messages[0].second,
              base + c.file + " could not be written, so the " + c.kind + " was not saved.");
    EXPECT_TRUE(std::filesystem::is_directory(base + c.file));
    EXPECT_TRUE(std::filesystem::is_empty(base + c.file));
  }
}

// Cancelled, or an empty answer: nothing is written, nothing is said.
TEST_F(SaveDialogTest, CancelWritesNothing) {
  standIn("");
  ASSERT_TRUE(save(kPresetBrowser, "Please choose a name for Preset"));
  // A line break alone: the end of the program's answer, and no path.
  std::ofstream(dir / "bin/zenity") << "#!/bin/sh\necho\n";
  ASSERT_TRUE(save(kPresetBrowser, "Please choose a name for Preset"));
  std::vector<std::string> written;
  for (const auto& e : std::filesystem::recursive_directory_iterator(base)) written.push_back(e.path());
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(engineHost.messages.empty());
  EXPECT_TRUE(engineHost.questions.empty());
}

// The dialog asks only about the path as it gives it back (typed "A", it asked about "A"): a
// file at the name the extension makes is replaced only after the browser's own question, and
// left as it was, byte for byte, when the answer is no. Presets and shapes alike; a hidden name
// (one that begins with ".") is said once OK has saved it, and not after Cancel.
TEST_F(SaveDialogTest, AnExtensionAddedOverAnExistingFileAsksFirst) {
  struct Case {
    BrowserType type;
    const char* answer;
    std::string file, title;
    size_t size;
    bool hidden;
  };
  const Case cases[] = {
      {kPresetBrowser, "A", "A.fxp", "Replace preset?", 18884, false},
      {kShapeBrowser, "Shapes/S", "Shapes/S.shp", "Replace shape?", 11592, false},
      {kPresetBrowser, ".Old", ".Old.fxp", "Replace preset?", 18884, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    file(c.file, "the file saved before");
    file(c.type == kShapeBrowser ? "Shapes/T.shp" : "B.fxp", "another");
    standIn(base + c.answer);
    for (const bool replace : {false, true}) {
      engineHost.questions.clear();
      engineHost.messages.clear();
      ASSERT_TRUE(save(c.type, "Please choose a name"));
      ASSERT_EQ(engineHost.questions.size(), 1u);
      EXPECT_EQ(engineHost.questions[0].first, c.title);
      EXPECT_EQ(engineHost.questions[0].second,
                base + c.file + " already exists. OK replaces it; Cancel keeps it and saves nothing.");
      EXPECT_EQ(contentOf(base + c.file), "the file saved before");  // nothing written before the answer
      browser->replaceAnswered(replace);
      if (!replace) {
        EXPECT_EQ(contentOf(base + c.file), "the file saved before");
      }
      if (replace && c.hidden) {
        ASSERT_EQ(engineHost.messages.size(), 1u);
        EXPECT_EQ(engineHost.messages[0].second, base + c.file + hiddenNote(c.type));
      } else {
        EXPECT_TRUE(engineHost.messages.empty());
      }
    }
    EXPECT_EQ(contentOf(base + c.file).size(), c.size);
    EXPECT_EQ(contentOf(base + (c.type == kShapeBrowser ? "Shapes/T.shp" : "B.fxp")), "another");
  }
}

// A new name asks nothing, and neither does a path the dialog gave back with its extension (it
// asked about that very file itself); a folder at the name is no file to replace, and the
// save's failure is said. A name that begins with "." is saved and then said, as the menu
// will not list it nor a step reach it; a dot elsewhere in the name, or in a folder's name,
// is saved, listed and not said.
TEST_F(SaveDialogTest, ANewNameOrAPathTheDialogAskedAboutIsSavedAtOnce) {
  file("Typed.fxp", "the file saved before");
  file("Shapes/Typed.shp", "the file saved before");
  folder("Folder.fxp");
  folder("v1.2");
  enum Said { kNothing, kNotSaved, kHidden };
  struct Case {
    BrowserType type;
    std::string answer, file;
    Said said;
  };
  const Case cases[] = {
      {kPresetBrowser, "New", "New.fxp", kNothing},
      {kShapeBrowser, "Shapes/New", "Shapes/New.shp", kNothing},
      {kPresetBrowser, "Typed.fxp", "Typed.fxp", kNothing},
      {kShapeBrowser, "Shapes/Typed.shp", "Shapes/Typed.shp", kNothing},
      {kPresetBrowser, "Folder", "Folder.fxp", kNotSaved},
      {kPresetBrowser, ".Hidden", ".Hidden.fxp", kHidden},
      {kShapeBrowser, "Shapes/.Round", "Shapes/.Round.shp", kHidden},
      {kPresetBrowser, "..", "...fxp", kHidden},
      {kPresetBrowser, "my.sound.v2", "my.sound.v2.fxp", kNothing},
      {kPresetBrowser, "v1.2/Name.", "v1.2/Name..fxp", kNothing},
      {kShapeBrowser, "Shapes/Round.", "Shapes/Round..shp", kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    engineHost.messages.clear();
    standIn(base + c.answer);
    ASSERT_TRUE(save(c.type, "Please choose a name"));
    EXPECT_TRUE(engineHost.questions.empty());
    if (c.said == kNotSaved) {
      ASSERT_EQ(engineHost.messages.size(), 1u);
      EXPECT_EQ(engineHost.messages[0].first, "Preset not saved");
      continue;
    }
    EXPECT_EQ(contentOf(base + c.file).size(), c.type == kShapeBrowser ? 11592u : 18884u);
    // Listed in the menu's tables unless hidden, as the note says.
    const std::vector<MenuEntry>& listed = browser->files(c.type);
    const std::string relative = c.file.substr(c.type == kShapeBrowser ? 7 : 0);
    EXPECT_EQ(std::any_of(listed.begin(), listed.end(), [&](const MenuEntry& e) { return relative == e.relativePath; }),
              c.said == kNothing);
    if (c.said == kNothing) {
      EXPECT_TRUE(engineHost.messages.empty());
    } else {
      ASSERT_EQ(engineHost.messages.size(), 1u);
      EXPECT_EQ(engineHost.messages[0].first, c.type == kShapeBrowser ? "Hidden shape saved" : "Hidden preset saved");
      EXPECT_EQ(engineHost.messages[0].second, base + c.file + hiddenNote(c.type));
    }
  }
}

// The answer is the path whole: a name holding a line break is saved under that name and
// never under the part before the break; only the break that ends the answer is dropped.
TEST_F(SaveDialogTest, ALineBreakInANameIsPartOfIt) {
  file("a.fxp", "keep me");
  file("a\nb.fxp", "the file saved before");
  standIn(base + "a\nb.fxp");  // picked in the dialog, which asked about it
  ASSERT_TRUE(save(kPresetBrowser, "Please choose a name for Preset"));
  EXPECT_TRUE(engineHost.questions.empty());
  EXPECT_EQ(contentOf(base + "a\nb.fxp").size(), 18884u);
  EXPECT_EQ(contentOf(base + "a.fxp"), "keep me");

  // Typed without the extension: the file the extension names is asked about, as any other.
  file("c\nd.fxp", "the file saved before");
  standIn(base + "c\nd");
  ASSERT_TRUE(save(kPresetBrowser, "Please choose a name for Preset"));
  ASSERT_EQ(engineHost.questions.size(), 1u);
  EXPECT_EQ(engineHost.questions[0].second.substr(0, base.size() + 7), base + "c\nd.fxp");
  browser->replaceAnswered(false);
  EXPECT_EQ(contentOf(base + "c\nd.fxp"), "the file saved before");
  EXPECT_FALSE(std::filesystem::exists(base + "c.fxp"));
  EXPECT_FALSE(std::filesystem::exists(base + "c\nd"));
  EXPECT_TRUE(engineHost.messages.empty());
}

// Paths of 1000 and 3000 bytes in the presets folder are saved whole, listed in the menu and
// load back from it. A path longer than the system takes is said, with the file's name and
// why; so is an answer longer than any path.
TEST_F(SaveDialogTest, LongPathsAreSavedAndListedOrSaidWhyNot) {
  for (const size_t length : {size_t(1000), size_t(3000)}) {
    SCOPED_TRACE(length);
    // Folders of 250 bytes, then a name that brings the path (".fxp" added) to its length.
    std::string relative;
    std::vector<std::string> chain;
    while (base.size() + relative.size() + 251 + 60 < length) {
      chain.push_back(std::string(250, char('a' + chain.size())));
      relative += chain.back() + "/";
    }
    folder(relative);
    const std::string name = std::string(length - base.size() - relative.size() - 4, 'n');
    standIn(base + relative + name);
    ASSERT_TRUE(save(kPresetBrowser, "Please choose a name for Preset"));
    const std::string path = base + relative + name + ".fxp";
    ASSERT_EQ(path.size(), length);
    EXPECT_EQ(contentOf(path).size(), 18884u);
    EXPECT_TRUE(engineHost.messages.empty());
    VSTGUI::COptionMenu* menu = presetMenu;
    for (const std::string& f : chain) menu = submenu(menu, f.substr(0, 95));  // a title holds 95 bytes
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(rows(menu), std::vector<std::string>{std::string(95, 'n')});
    presetMenu->applyPick(menu, 0);
    browser->menuPicked(kPresetBrowser);
    EXPECT_EQ(engineHost.loads.back(), path);
    EXPECT_EQ(engineHost.engine.dsp()->exchange.fileLoaded, 1);
    EXPECT_EQ(checked(menu), std::vector<int>{0});
  }

  // Past the system's 4095 bytes, in the dialog's answer or once the extension is added.
  struct TooLong {
    size_t length;
    bool wholeAnswer;
  };
  for (const TooLong t : {TooLong{4093, false}, TooLong{5000, false}, TooLong{20000, true}}) {
    SCOPED_TRACE(t.length);
    engineHost.messages.clear();
    const std::string path = base + std::string(t.length - base.size(), 'x');
    standIn(path);
    ASSERT_TRUE(save(kPresetBrowser, "Please choose a name for Preset"));
    ASSERT_EQ(engineHost.messages.size(), 1u);
    EXPECT_EQ(engineHost.messages[0].first, "Preset not saved");
    const std::string& text = engineHost.messages[0].second;
    EXPECT_LE(text.size(), 511u);
    if (t.wholeAnswer) {
      EXPECT_EQ(text,
                "The path chosen in the save dialog is longer than the 4095 bytes the system allows, so the preset "
                "was not saved.");
    } else {
      const std::string why =
          " could not be written: its path is longer than the 4095 bytes the system allows, so the preset was not "
          "saved.";
      ASSERT_GT(text.size(), why.size());
      EXPECT_EQ(text.substr(text.size() - why.size()), why);
      EXPECT_NE(text.find("x.fxp" + why), std::string::npos);  // the name's end
    }
  }
  EXPECT_TRUE(engineHost.questions.empty());
}

TEST_F(SaveDialogTest, OtherMessagesAreNotTheBrowsers) {
  EXPECT_FALSE(browser->fileSelectorEnded(frame, VSTGUI::CNewFileSelector::kSelectEndMessage));
  EXPECT_FALSE(browser->fileSelectorEnded(nullptr, "timer"));
}

// Without the shell that starts it, or with that shell there but not executable, the save
// button names the shell, not the dialog program.
TEST_F(SaveDialogTest, AShellThatCannotRunIsNamedNotTheDialog) {
  standIn("/a");
  const std::string noShell = dir / "no such folder/sh", shellNotExecutable = dir / "sh";
  std::filesystem::copy_file("/bin/sh", shellNotExecutable);
  chmod(shellNotExecutable.c_str(), 0644);
  const std::pair<std::string, std::string> cases[] = {{noShell, "is missing"},
                                                       {shellNotExecutable, "is not executable"}};
  for (const auto& [shell, fault] : cases) {
    SCOPED_TRACE(shell);
    programends::StarterShell starter(shell);
    engineHost.messages.clear();
    EXPECT_FALSE(browser->runFileSelector(frame, &engineHost, kPresetBrowser, "Please choose a name for Preset"));
    ASSERT_EQ(engineHost.messages.size(), 1u);
    EXPECT_EQ(engineHost.messages[0].first, "No save dialog");
    EXPECT_EQ(engineHost.messages[0].second,
              "No file dialog: \"" + shell + "\", which starts the program \"zenity\", " + fault + ".");
  }
}
