// What the host hears of a user's actions in the window, on a private X server with real input
// (XTest): each gesture on each kind of control as one touch of each parameter it changes, every
// value the plug-in holds, and once that the state changed (the table is GestureTable.h, run by
// Vortrel_MFX's tests too); what the host changes meanwhile is not told back; a press on
// the crossover readout keeps the crossover; the preset steppers step from their first press;
// the graph's points reach the engine and the host within 0..1; an Option-drag of a curve handle
// bends every segment of graph 1 in the engine too.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "views/GUI_MoskDialog.h"
#include "tests/editor/GestureTable.h"

using namespace VSTGUI;

TEST_F(Gestures, EachWindowActionTellsTheHostWhatItChanged) {
  if (!display) return;
  runGestureTable();
}

// The same actions while the host or MIDI writes during each of them: what the other writer
// changed stays its own, and the host still ends holding every value the plug-in holds.
TEST_P(GesturesWithAnotherWriter, EachWindowActionTellsTheHostWhatItChanged) {
  if (!display) return;
  runGestureTable(&GetParam());
}
INSTANTIATE_TEST_SUITE_P(Writers, GesturesWithAnotherWriter, ::testing::ValuesIn(otherWriters()),
                         [](const auto& info) { return std::string(info.param.name); });

// What the host or MIDI changes on another thread is theirs: the window tells the host only what
// its own actions changed. A cutoff the host automates between two window actions is not sent
// back with the next one; one it automates while the window tells it what a preset changed is
// neither sent back nor overwritten with the preset's value the window read before.
TEST_F(Gestures, WhatTheHostChangesIsNotToldBack) {
  if (!display) return;
  vhost::StubHost& host = vhost::stubHost();
  std::thread([&] { effect->setParameter(kParamCutoff, 0.33f); }).join();
  host.told[kParamCutoff] = 0.33f;
  idle();
  calls().clear();
  click(controlAt(kParamDotted));
  EXPECT_EQ(describe(calls()), once(kParamDotted));

  // The preset's cutoff is 0.7; the window tells the rate (index 0) first.
  bool automated = false;
  host.onEditCall = [&](EditCall c) {
    if (automated || c.opcode != audioMasterBeginEdit) return;
    automated = true;
    std::thread([&] { effect->setParameter(kParamCutoff, 0.55f); }).join();
    host.told[kParamCutoff] = 0.55f;
  };
  calls().clear();
  click(controlAt(kTagNextPreset));
  ASSERT_TRUE(automated) << "the preset told the host nothing";
  EXPECT_NE(effect->getParameter(kParamRate), 0.5f) << "the preset was not loaded";
  EXPECT_EQ(effect->getParameter(kParamCutoff), 0.55f);
  EXPECT_EQ(valuesOf(calls(), kParamCutoff), std::vector<float>{}) << describe(calls());
  EXPECT_EQ(hostDiffers(), "") << describe(calls());
  EXPECT_EQ(unpaired(calls()), "") << describe(calls());
}

// A preset that does not load changes nothing: the host hears nothing, and the window says so.
TEST_F(Gestures, APresetThatDoesNotLoadTellsTheHostNothing) {
  if (!display) return;
  std::filesystem::remove_all(presetsFolder());
  std::filesystem::create_directories(presetsFolder());
  std::ofstream(presetsFolder() + "Broken.fxp") << "no program";
  closeEditor();
  ASSERT_TRUE(editor->open(reinterpret_cast<void*>(hostWindow)));  // the menu lists the file
  idle();
  settle();
  calls().clear();
  vhost::stubHost().updateDisplayCalls = 0;
  click(controlAt(kTagNextPreset));
  EXPECT_TRUE(editor->getDialog()->isAttached()) << "the failed load was not said";
  EXPECT_EQ(describe(calls()), "");
  EXPECT_EQ(vhost::stubHost().updateDisplayCalls, 0);
  EXPECT_EQ(hostDiffers(), "");
}

// The crossover readout shows the engine's crossover from the opening on: a double-click on it
// opens the field over the crossover as it is, and Escape leaves it there.
TEST_F(Gestures, CrossoverReadoutKeepsTheCrossoverUntilAValueIsTyped) {
  if (!display) return;
  const float crossover = effect->getParameter(kParamXovFreq);
  ASSERT_GT(crossover, 0.1f);
  EXPECT_FLOAT_EQ(editor->displayOf(kParamXovFreq)->getValue(), crossover);
  doubleClick(centreOf(editor->displayOf(kParamXovFreq)));
  PopText* pop = editor->getValueEntry();
  ASSERT_TRUE(idleUntil([&] { return pop->isFieldOpen(); }));
  input->key(XK_Escape);
  ASSERT_TRUE(idleUntil([&] { return !pop->isAttached(); }));
  EXPECT_FLOAT_EQ(effect->getParameter(kParamXovFreq), crossover);
  for (const auto& [index, value] : vhost::stubHost().automation)
    if (index == kParamXovFreq) {
      EXPECT_FLOAT_EQ(value, crossover);
    }
}

// After each opening the first press of "<" or ">" loads the neighbouring preset, and so does
// every further press.
TEST_F(Gestures, PresetSteppersStepFromTheFirstPress) {
  if (!display) return;
  std::filesystem::remove_all(presetsFolder());  // these three alone
  std::filesystem::create_directories(presetsFolder());
  for (auto [name, cutoff] : {std::pair{"A.fxp", 0.2f}, std::pair{"B.fxp", 0.4f}, std::pair{"C.fxp", 0.6f}}) {
    effect->setParameter(kParamCutoff, cutoff);
    dsp->SavePreset((presetsFolder() + name).c_str());
  }
  for (int tag : {kTagNextPreset, kTagPreviousPreset}) {
    SCOPED_TRACE(tag);
    effect->setParameter(kParamCutoff, 0.9f);
    closeEditor();
    ASSERT_TRUE(editor->open(reinterpret_cast<void*>(hostWindow)));  // the menu lists the files
    idle();
    settle();
    const CPoint button = centreOf(editor->controlOf(tag));
    click(button);
    const float first = effect->getParameter(kParamCutoff);
    EXPECT_NE(first, 0.9f) << "the first press loaded nothing";
    click(button);
    EXPECT_NE(effect->getParameter(kParamCutoff), first) << "the second press loaded nothing";
  }
}

// A plain click in the graph hands the whole graph to the engine, a double-click at the bottom
// edge inserts a point there: the host reads every point parameter within 0..1, and whatever
// was automated was within 0..1.
TEST_F(Gestures, GraphPointsReachTheHostWithinRange) {
  if (!display) return;
  LFODisplay* graph = editor->getGraphView();
  const double W = graph->viewWidth, H = graph->viewHeight;
  auto expectInRange = [&] {
    for (int index = kParamPointFirst; index <= kParamPointLast; ++index) {
      const float v = effect->getParameter(index);
      EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << index << ": " << v;
    }
    for (const auto& [index, value] : vhost::stubHost().automation)
      EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << index << ": " << value;
  };
  // Points at the top and the bottom edge and at the right end of the view, then a plain click
  // on empty space.
  effect->setParameter(pointLevelParam(1), 0.0f);
  effect->setParameter(pointLevelParam(0), 1.0f);
  play();
  idle();
  settle();
  click(inGraph(W * 0.9, H * 0.9));
  {
    SCOPED_TRACE("plain click");
    expectInRange();
  }
  doubleClick(inGraph(W * 0.25, H + 2));
  {
    SCOPED_TRACE("double-click insert at the bottom");
    ASSERT_EQ(graph->lastIndex, 3);
    expectInRange();
  }
}

// An Option-drag of a curve handle of graph 1 bends every segment alike, in the view and in the
// engine, while the button is held and after the release; the host hears of each segment it
// has a parameter for, one touch each for the whole drag.
TEST_F(Gestures, OptionDragOfACurveHandleBendsEverySegmentOfGraphOne) {
  if (!display) return;
  LFODisplay* graph = editor->getGraphView();
  // Three segments.
  doubleClick(inGraph(graph->viewWidth * 0.75, graph->viewHeight * 0.2));
  ASSERT_EQ(graph->lastIndex, 3);
  auto engineFollows = [&] {
    for (int j = 0; j < graph->lastIndex; ++j)
      EXPECT_FLOAT_EQ((float)dsp->graphs.curve[0][j].load(), (float)graph->curves[j]) << "segment " << j;
  };
  std::vector<float> before;
  for (int j = 0; j < graph->lastIndex; ++j) before.push_back((float)graph->curves[j]);
  auto allBent = [&] {
    for (int j = 0; j < graph->lastIndex; ++j) EXPECT_NE((float)graph->curves[j], before[j]) << "segment " << j;
  };
  const CRect h = graph->curveHandleRects[0];
  ASSERT_NE(h.left, h.right);
  calls().clear();
  drag(inGraph((h.left + h.right) / 2, (h.top + h.bottom) / 2), CPoint(0, 30), XK_Alt_L, [&] {
    SCOPED_TRACE("held");
    allBent();
    engineFollows();
  });
  SCOPED_TRACE("released");
  allBent();
  engineFollows();
  // One touch of each segment's curve, begun where the drag first changes it.
  std::vector<int> begun = begunIn(calls());
  std::sort(begun.begin(), begun.end());
  EXPECT_EQ(begun, (std::vector<int>{pointCurveParam(0), pointCurveParam(1), pointCurveParam(2)})) << describe(calls());
  EXPECT_EQ(unpaired(calls()), "") << describe(calls());

  // A plain drag of the same handle bends its own segment only, and the host hears of it alone.
  const std::vector<float> optionBent(graph->curves, graph->curves + graph->lastIndex);
  const CRect again = graph->curveHandleRects[0];
  calls().clear();
  drag(inGraph((again.left + again.right) / 2, (again.top + again.bottom) / 2), CPoint(0, -20));
  EXPECT_NE((float)graph->curves[0], optionBent[0]);
  for (int j = 1; j < graph->lastIndex; ++j) EXPECT_FLOAT_EQ((float)graph->curves[j], optionBent[j]) << j;
  engineFollows();
  for (const EditCall& c : calls()) EXPECT_EQ(c.index, pointCurveParam(0));
}
