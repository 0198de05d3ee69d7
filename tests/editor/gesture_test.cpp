// What the host hears of a user's gestures in the window, on a private X server with real input
// (XTest): every gesture on a control of a host parameter arrives as begin, the values, end;
// commands arrive without any; a press on the crossover readout keeps the crossover; the preset
// steppers step from their first press; the graph's points reach the engine and the host within
// 0..1; an Option-drag of a curve handle bends every segment of graph 1 in the engine too.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "views/CParamDisplayVec.h"
#include "views/GUILFODisplay.h"
#include "views/MyCOptionMenu.h"
#include "views/PopText.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

namespace {

using EditCall = vhost::StubHost::EditCall;

class Gestures : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    vhost::HostConfig c = quietHost();
    c.sizeWindowAnswer = 1;
    makePlugin(c);
    play();  // the first block: graph 0's points follow their parameters from now on
    openOnScreen();
  }

  CPoint centreOf(CView* v) { return v->getViewSizeInFrame().getCenter(); }
  // A point of the graph view, in the window.
  CPoint inGraph(double x, double y) {
    const CRect r = editor->getGraphView()->getViewSizeInFrame();
    return CPoint(r.left + x, r.top + y);
  }
  void hold(KeySym modifier, bool down) {
    if (modifier == NoSymbol) return;
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), down ? True : False, CurrentTime);
    XSync(display, False);
    idle();
  }
  void press() {
    input->press();
    idle();
  }
  void release() {
    input->release();
    settle();
  }
  void click(CPoint at, KeySym modifier = NoSymbol) {
    moveTo(at.x, at.y);
    idle();
    hold(modifier, true);
    press();
    release();
    hold(modifier, false);
    // Far apart in time from the next press: no double-click.
    usleep(450 * 1000);
  }
  void doubleClick(CPoint at) { doubleClickAt(at.x, at.y); }
  // A hand's drag in a few steps; during() runs while the button is still held.
  void drag(CPoint from, CPoint by, KeySym modifier = NoSymbol, const std::function<void()>& during = nullptr) {
    moveTo(from.x, from.y);
    idle();
    hold(modifier, true);
    press();
    for (int step = 1; step <= 4; ++step) {
      moveTo(from.x + by.x * step / 4, from.y + by.y * step / 4);
      idle();
    }
    settle();
    if (during) during();
    release();
    hold(modifier, false);
    usleep(450 * 1000);
  }
  void wheel(CPoint at) {
    moveTo(at.x, at.y);
    idle();
    input->press(4);
    input->release(4);
    settle();
  }
  void type(const std::string& text) {
    for (char ch : text) {
      input->key(KeySym(ch));
      idle();
    }
  }

  static std::vector<EditCall>& calls() { return vhost::stubHost().editCalls; }
  static std::string describe(const std::vector<EditCall>& trail) {
    std::string s;
    for (const EditCall& c : trail)
      s += (c.opcode == audioMasterBeginEdit ? "begin "
            : c.opcode == audioMasterEndEdit ? "end "
                                             : "value ") +
           std::to_string(c.index) + (c.opcode == audioMasterAutomate ? "=" + std::to_string(c.value) : "") + "; ";
    return s;
  }
  // The trail holds gestures only: each begin of an index is followed by that index's values and
  // its end, with no other index in between; true when it also holds some gesture of index.
  static bool balancedGestures(const std::vector<EditCall>& trail, int index) {
    int open = -1;
    bool seen = false;
    for (const EditCall& c : trail) {
      if (c.opcode == audioMasterBeginEdit) {
        if (open >= 0) return false;
        open = c.index;
      } else if (c.index != open) {
        return false;
      } else if (c.opcode == audioMasterEndEdit) {
        open = -1;
        seen = seen || c.index == index;
      }
    }
    return open < 0 && seen;
  }
};

}  // namespace

// Each gesture on its control, with the host's record of it: one gesture of the control's
// parameter (begin, at least one value, end) or, for a command, no record at all.
TEST_F(Gestures, EachGestureReachesTheHostAsOneBalancedEdit) {
  if (!display) return;
  struct Case {
    const char* name;
    int tag;                       // the parameter the host should hear of, or a command
    std::function<void()> before;  // what the case needs first, not recorded
    std::function<void()> gesture;
    bool keepsValue;  // a press that moves nothing sends the value the parameter has
  };
  auto slider = [&](int tag) { return centreOf(editor->controlOf(tag)); };
  auto readout = [&](int tag) { return centreOf(editor->displayOf(tag)); };
  PopText* pop = editor->getValueEntry();
  const Case cases[] = {
      {"slider drag", kParamCutoff, nullptr, [&] { drag(slider(kParamCutoff), CPoint(12, 0)); }, false},
      {"value-display drag", kParamSwing, nullptr, [&] { drag(readout(kParamSwing), CPoint(12, -4)); }, false},
      {"value-display click", kParamXovFreq, nullptr, [&] { click(readout(kParamXovFreq)); }, true},
      {"wheel", kParamResonance, nullptr, [&] { wheel(slider(kParamResonance)); }, false},
      {"button", kParamFilterOn, nullptr, [&] { click(slider(kParamFilterOn)); }, false},
      {"three-state switch", kParamNoteRetrig, nullptr, [&] { click(slider(kParamNoteRetrig)); }, false},
      {"default-value click", kParamDrive,
       [&] {
         effect->setParameter(kParamDrive, 0.8f);
         idle();
       },
       [&] { click(slider(kParamDrive), XK_Control_L); }, false},
      {"typed value", kParamPhase,
       [&] {
         doubleClick(readout(kParamPhase));
         ASSERT_TRUE(idleUntil([&] { return pop->isFieldOpen(); }));
       },
       [&] {
         type("90");
         input->key(XK_Return);
         ASSERT_TRUE(idleUntil([&] { return !pop->isAttached(); }));
       },
       false},
      {"command: grid drag", kCmdGridSize, nullptr, [&] { drag(readout(kCmdGridSize), CPoint(20, 0)); }, false},
      {"command: anchor button", kCmdAnchor, nullptr, [&] { click(slider(kCmdAnchor)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) c.before();
    if (HasFatalFailure()) return;
    const float valueBefore = isHostParam(c.tag) ? effect->getParameter(c.tag) : 0.0f;
    calls().clear();
    c.gesture();
    if (HasFatalFailure()) return;
    const std::vector<EditCall> trail = calls();
    SCOPED_TRACE(describe(trail));
    if (!isHostParam(c.tag)) {
      EXPECT_TRUE(trail.empty());
      continue;
    }
    if (trail.size() < 3) {
      ADD_FAILURE() << "no whole gesture";
      continue;
    }
    EXPECT_EQ(trail.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(trail.back().opcode, audioMasterEndEdit);
    for (size_t i = 1; i + 1 < trail.size(); ++i) {
      EXPECT_EQ(trail[i].opcode, audioMasterAutomate) << i;
      if (c.keepsValue) {
        EXPECT_FLOAT_EQ(trail[i].value, valueBefore);
      }
    }
    for (const EditCall& e : trail) EXPECT_EQ(e.index, c.tag);
    if (c.keepsValue) {
      EXPECT_FLOAT_EQ(effect->getParameter(c.tag), valueBefore);
    }
  }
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
// has a parameter for, each value in its own gesture.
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
  const std::vector<EditCall> trail = calls();
  SCOPED_TRACE(describe(trail));
  for (int j = 0; j < graph->lastIndex; ++j) EXPECT_TRUE(balancedGestures(trail, pointCurveParam(j))) << j;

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
