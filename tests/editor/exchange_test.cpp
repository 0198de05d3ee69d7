// The exchange between the window and the engine, in this process: every host parameter set on
// another thread shows in its control at the next idle (and only then), a preset load updates
// every control, the filter submenus set the type, the window follows the stored size, and the
// controls drive the engine.
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include "editor/WindowLayout.h"
#include "platform/gui/COptionMenu.h"
#include "views/CParamDisplayVec.h"
#include "views/GUILFODisplay.h"
#include "views/GUI_MoskDialog.h"
#include "views/PopText.h"
#include "views/GUI_TextHorizSwitch.h"
#include "views/MyCOptionMenu.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

namespace {

class Exchange : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    makePlugin();
    play();  // the first block: graph 0's points follow their parameters from now on
    openOffscreen();
  }
  // The engine's display text of an index.
  std::string display(int index) {
    char text[64] = {};
    effect->getParameterDisplay(index, text);
    return text;
  }
  // The value the window shows for a host parameter: its control's, or its display's.
  float shown(int index) {
    if (CControl* c = editor->controlOf(index)) return c->getValue();
    if (CParamDisplayVec* d = editor->displayOf(index)) return d->getValue();
    return NAN;
  }
};

}  // namespace

// A host's automation arrives on its own thread: the window changes nothing until the idle,
// then every parameter 0 to 69 with a control shows its value; the shown graph's warp shows in
// the warp display; graph 0's points move in the graph view; the filter type names itself in
// the filter menu.
TEST_F(Exchange, HostAutomationOfEveryParameterShowsAtTheNextIdle) {
  for (float value : {1.0f, 0.25f}) {
    SCOPED_TRACE(value);
    std::thread host([&] {
      for (int index = 0; index < kNumHostParams; ++index) effect->setParameter(index, value);
    });
    host.join();
    // Graph 0's points are rendered at the block start and pulled at the idle.
    play();
    EXPECT_NE(editor->controlOf(kParamCutoff)->getValue(), value) << "changed before the idle";
    idle();
    for (int index = 0; index < kNumHostParams; ++index) {
      SCOPED_TRACE(index);
      if (isWarpParam(index) || isPointParam(index) || index == kParamFilterType) continue;
      EXPECT_FLOAT_EQ(shown(index), value);
    }
    EXPECT_FLOAT_EQ(editor->displayOf(kCmdShownGraphWarp)->getValue(), effect->getParameter(warpParam(0)));
    EXPECT_EQ(std::string(editor->displayOf(kCmdShownGraphWarp)->getText()), display(kCmdShownGraphWarp));
    EXPECT_EQ(std::string(editor->displayOf(kParamRate)->getText()), display(kParamRate));
    EXPECT_EQ(std::string(editor->displayOf(kParamTiming)->getText()), display(kParamTiming));
    EXPECT_EQ(std::string(editor->displayOf(kParamXovFreq)->getText()), display(kParamXovFreq));
    // Point 1 of graph 0 at the level and position set.
    LFODisplay* graph = editor->getGraphView();
    const double W = graph->viewWidth, H = graph->viewHeight;
    EXPECT_NEAR(graph->points[1].y, (1.0 - effect->getParameter(pointLevelParam(1))) * H, 0.01);
    EXPECT_NEAR(graph->points[1].x, effect->getParameter(pointPositionParam(1)) * W, 0.01);
    auto* filter = static_cast<MyCOptionMenu*>(editor->controlOf(kParamFilterType));
    EXPECT_EQ(std::string(filter->getCaption()), display(kCmdFilterTypeToName));
  }
}

// A preset load (the next-preset button) replaces every setting: each control shows the loaded
// value, the graph selector goes back to graph 1 and the preset menu's title names the preset.
TEST_F(Exchange, PresetLoadUpdatesEveryControl) {
  std::filesystem::create_directories(presetsFolder());
  const std::string path = presetsFolder() + "Loaded.fxp";
  for (int index = 0; index < kNumHostParams; ++index)
    if (!isPointParam(index)) effect->setParameter(index, 0.2f + 0.01f * (index % 40));
  effect->setParameter(kCmdGridSize, 1.0f);
  dsp->SavePreset(path.c_str());
  std::vector<float> saved(kNumHostParams);
  for (int index = 0; index < kNumHostParams; ++index) saved[index] = effect->getParameter(index);
  for (int index = 0; index < kNumHostParams; ++index)
    if (!isPointParam(index)) effect->setParameter(index, 0.9f);
  effect->setParameter(kCmdShownGraph, 5 * kGraphValueStep);
  effect->setParameter(kCmdGridSize, 0.0f);
  closeEditor();
  openOffscreen();  // the menu lists the new file
  ASSERT_EQ(static_cast<TextHorizSwitch*>(editor->controlOf(kCmdShownGraph))->getCurrentSegment(), 5);

  CControl* next = editor->controlOf(kTagNextPreset);
  next->setValue(1.0f);
  editor->valueChanged(next);
  idle();
  for (int index = 0; index < kNumHostParams; ++index) {
    SCOPED_TRACE(index);
    if (isWarpParam(index) || isPointParam(index) || index == kParamFilterType) continue;
    if (editor->controlOf(index) || editor->displayOf(index)) {
      EXPECT_FLOAT_EQ(shown(index), saved[index]);
    }
  }
  EXPECT_EQ(static_cast<TextHorizSwitch*>(editor->controlOf(kCmdShownGraph))->getCurrentSegment(), 0);
  EXPECT_EQ(editor->getGraphView()->gridSize, 16);
  EXPECT_EQ(std::string(static_cast<MyCOptionMenu*>(editor->controlOf(kCmdLoadPreset))->getCaption()), "Loaded");
}

// The 20th entry of the second submenu is type 40; the caption names it and only its row, and
// the submenu's row in the menu, carry check marks.
TEST_F(Exchange, FilterSubmenuPickSetsTheType) {
  auto* menu = static_cast<MyCOptionMenu*>(editor->controlOf(kParamFilterType));
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->getNbEntries(), 4);
  COptionMenu* multi = menu->getSubMenu(1);
  ASSERT_TRUE(multi);
  EXPECT_EQ(multi->getNbEntries(), 21);
  menu->applyPick(multi, 19);
  EXPECT_EQ(int(effect->getParameter(kParamFilterType) * 92 + 0.5f), 40);
  idle();
  effect->setParameter(kCmdFilterTypeToName, 40 * kFilterTypeValueStep);
  EXPECT_EQ(std::string(menu->getCaption()), display(kTextFilterTypeName));
  for (int k = 0; k < 4; ++k) {
    COptionMenu* sub = menu->getSubMenu(k);
    for (int i = 0; i < sub->getNbEntries(); ++i) EXPECT_EQ(sub->isCheckEntry(i), k == 1 && i == 19) << k << " " << i;
    EXPECT_EQ(menu->isCheckEntry(k), k == 1);
  }
  // The host heard of it.
  ASSERT_FALSE(vhost::stubHost().automation.empty());
  EXPECT_EQ(vhost::stubHost().automation.back().first, kParamFilterType);
}

// A type notification outside the menus is refused and changes nothing.
TEST_F(Exchange, FilterTypeOutsideTheMenusIsRefused) {
  auto* menu = static_cast<MyCOptionMenu*>(editor->controlOf(kParamFilterType));
  const std::string before = menu->getCaption();
  editor->setParameter(kParamFilterType, 1.5f);  // 138
  idle();
  EXPECT_EQ(menu->getCaption(), before);
}

// Controls drive the engine: a slider automates its parameter (clamped) and its display follows;
// the graph selector shows another graph in the view; the grid display sets the view's grid.
TEST_F(Exchange, ControlsDriveTheEngine) {
  CControl* cutoff = editor->controlOf(kParamCutoff);
  cutoff->setValue(0.8f);
  editor->valueChanged(cutoff);
  EXPECT_FLOAT_EQ(effect->getParameter(kParamCutoff), 0.8f);
  EXPECT_EQ(vhost::stubHost().automation.back().first, kParamCutoff);
  EXPECT_NEAR(vhost::stubHost().automation.back().second, 0.8f, 1e-6);

  CControl* swing = editor->controlOf(kParamSwing);
  swing->setValue(0.75f);
  editor->valueChanged(swing);
  EXPECT_FLOAT_EQ(editor->displayOf(kParamSwing)->getValue(), 0.75f);

  dsp->graphs.count[3] = 5;
  dsp->graphs.level[3][2] = 0.25;
  dsp->graphs.pos[3][2] = 32768;
  CControl* selector = editor->controlOf(kCmdShownGraph);
  selector->setValue(3 * kGraphValueStep);
  editor->valueChanged(selector);
  EXPECT_EQ(dsp->graphs.shown, 3);
  idle();
  EXPECT_EQ(editor->getGraphView()->lastIndex, 5);
  EXPECT_NEAR(editor->getGraphView()->points[2].y, 0.25 * editor->getGraphView()->viewHeight, 1e-3);

  CParamDisplayVec* grid = editor->displayOf(kCmdGridSize);
  grid->setValue(1.0f);
  editor->valueChanged(grid);
  EXPECT_EQ(editor->getGraphView()->gridSize, 16);
  EXPECT_FLOAT_EQ(effect->getParameter(kCmdGridSize), 1.0f);
}

// Graph data copied into the view are held to what it holds: a count beyond 63 from the engine
// shows 64 points, never more.
TEST_F(Exchange, GraphCountsFromTheEngineAreHeld) {
  dsp->graphs.count[0] = 300;
  editor->setParameter(kNotifyGraphDataChanged, 1.0f);
  idle();
  EXPECT_EQ(editor->getGraphView()->lastIndex, 63);
  dsp->graphs.count[0] = -7;
  editor->setParameter(kNotifyGraphDataChanged, 1.0f);
  idle();
  EXPECT_EQ(editor->getGraphView()->lastIndex, 1);
}

// The stored window size of a project: capped at the largest zoom (2832 x 1372), adopted at
// least 576 x 284, used at the next opening.
TEST_F(EditorFixture, StoredWindowSize) {
  makePlugin();
  editor->setWindowSize({500, 200});
  editor->setParameter(kNotifyWindowSize, 100.0f);
  EXPECT_EQ(editor->windowWidth.load(), 576.0);
  EXPECT_EQ(editor->windowHeight.load(), 284.0);
  editor->setWindowSize({1e9, -1e9});
  EXPECT_EQ(editor->windowWidth.load(), 2832.0);
  EXPECT_EQ(editor->windowHeight.load(), -1372.0);
  editor->setWindowSize({NAN, INFINITY});
  EXPECT_EQ(editor->windowWidth.load(), 2832.0);
  editor->setWindowSize({900, 436});
  editor->setParameter(kNotifyWindowSize, 100.0f);
  ERect* rect = nullptr;
  ASSERT_TRUE(editor->getRect(&rect));
  EXPECT_EQ(rect->right, 900);
  EXPECT_EQ(rect->bottom, 436);
  ASSERT_TRUE(editor->open(nullptr));
  CRect frameSize;
  editor->getFrame()->getSize(frameSize);
  EXPECT_EQ(frameSize, CRect(0, 0, 900, 436));
}

// The configured size opens the window; a missing configuration opens the design size. The
// configured timer period, colours and grid opacity reach the window.
TEST_F(EditorFixture, ConfigurationFile) {
  std::filesystem::create_directories(presetsFolder());
  std::ofstream(presetsFolder() + "VortrelConfig.txt")
      << "[64][1][none][1][0][0][576][284][255][0][0][200][0][255][0][200][0][40]\ncomment\n";
  makePlugin();
  EXPECT_EQ(dsp->config.timerPeriodMs, 30);  // 0 is out of bounds
  EXPECT_TRUE(dsp->scope.waveformDisplay);
  openOffscreen(editor->windowWidth, editor->windowHeight);
  CRect size;
  editor->getFrame()->getSize(size);
  EXPECT_EQ(size, CRect(0, 0, 576, 284));
  LFODisplay* graph = editor->getGraphView();
  EXPECT_EQ(graph->gridAlpha, 40);
  EXPECT_EQ(graph->scopeColorA, CColor(255, 0, 0, 200));
  EXPECT_EQ(graph->scopeColorB, CColor(0, 255, 0, 200));
  EXPECT_TRUE(graph->showScope.load());
  EXPECT_EQ(editor->controlOf(kTagWaveformDisplay)->getValue(), 1.0f);
}

// "Read The Manual..." without the manual in the presets folder says so in the dialog panel
// instead of opening a viewer on nothing; its OK button takes the panel away.
TEST_F(Exchange, MissingManualShowsADialog) {
  auto* menu = static_cast<COptionMenu*>(editor->controlOf(kTagMainMenu));
  menu->applyPick(menu, vortrel::kMenuReadManual);
  moskDialog* dialog = editor->getDialog();
  ASSERT_TRUE(dialog->isAttached());
  EXPECT_STREQ(dialog->getTitle(), "No manual installed");
  EXPECT_NE(std::string(dialog->getBody()).find("Vortrel_15_Manual.pdf"), std::string::npos);
  dialog->setValue(1.0f);
  editor->valueChanged(dialog);
  EXPECT_FALSE(dialog->isAttached());
}

// Zooming and closing with the value-entry field open: every view goes once (the sanitizer
// build would see a second release).
TEST_F(Exchange, ZoomAndCloseWithTheFieldOpen) {
  editor->CreatePopTextField(editor->displayOf(kParamSwing));
  ASSERT_TRUE(editor->getValueEntry()->isAttached());
  auto* menu = static_cast<COptionMenu*>(editor->controlOf(kTagMainMenu));
  menu->applyPick(menu, 8);
  editor->MyIdle();
  CRect size;
  editor->getFrame()->getSize(size);
  EXPECT_EQ(size, CRect(0, 0, 1416, 686));
  EXPECT_FALSE(editor->getValueEntry()->isAttached());
  editor->CreatePopTextField(editor->displayOf(kParamSwing));
  editor->DoDialog("Title", "Body", 0);
  closeEditor();
  EXPECT_FALSE(editor->getFrame());
}
