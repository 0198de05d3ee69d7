// A value the host wrote stays the host's until the user moves it, for both deliverables: on a
// private X server with real input, a host sets values off every pixel and step grid (0.3 is
// 0.300000012); then a click, a right-click, a modifier click or a double-click left with Escape
// on each readout and slider, a menu closed without a pick, a rocker step past either end and a
// pick of the filter type shown each keep every value bit for bit and tell the host nothing: no
// touch, no value, no state change. A real drag still tells, and back at its start it ends on
// the host's value exactly. In graph 1 a box selects without telling, also over a point the host
// writes while the box is drawn; a click on a point or a curve handle moves nothing; moving the
// selection tells its points. Include it last (Xlib's macros).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "views/GUI_VectorSlider.h"
#include "tests/editor/GestureTable.h"

class KeptValues : public Gestures {
 protected:
  // Values no pixel of a readout or slider and no step of a switch lands on exactly.
  static std::vector<float> offGridValues() { return {0.3f, 0.1f, 0.7f, 0.123456f, 0.999f}; }

  // What the host and the plug-in hold before an action.
  struct Held {
    std::vector<float> params;
    std::vector<uint8_t> saved;
  };
  Held heldNow() {
    EXPECT_TRUE(idleUntil([&] { return !editor->windowActions().stateChangePending(); }));
    calls().clear();
    vhost::stubHost().updateDisplayCalls = 0;
    return {parameters(), chunk()};
  }
  // After the action: nothing told, every parameter bit for bit as it was, nothing saved changed.
  void expectKept(const Held& before) {
    settle();
    EXPECT_EQ(describe(calls()), "");
    for (int i : changedBetween(before.params, parameters()))
      ADD_FAILURE() << "parameter " << i << " moved from " << before.params[i] << " to " << effect->getParameter(i);
    EXPECT_TRUE(chunk() == before.saved) << "what the plug-in saves changed";
    EXPECT_EQ(vhost::stubHost().updateDisplayCalls, 0) << "audioMasterUpdateDisplay";
  }
  static std::string hex(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char s[16];
    std::snprintf(s, sizeof s, "%08x", bits);
    return s;
  }

  // The host parameter a control of this tag shows: the warp readout shows the shown graph's.
  int shownParam(int tag) {
    if (isHostParam(tag)) return tag;
    if (tag == kCmdShownGraphWarp) return warpParam(std::clamp<int>(dsp->graphs.shown, 0, kNumEnvs - 1));
    return -1;
  }
  // The slider or the readout of a tag, when the window has it.
  VSTGUI::CControl* sliderOrReadout(int tag, bool slider) {
    return slider ? static_cast<VSTGUI::CControl*>(dynamic_cast<VectorSlider*>(editor->controlOf(tag)))
                  : static_cast<VSTGUI::CControl*>(editor->displayOf(tag));
  }
  static std::string named(int tag, bool slider) { return (slider ? "slider " : "readout ") + std::to_string(tag); }
  // Each slider and readout of these tags the window has, the case named after it.
  void forEachOf(const std::vector<int>& tags, const std::function<void(int, VSTGUI::CControl*)>& run) {
    for (int tag : tags)
      for (bool slider : {false, true})
        if (VSTGUI::CControl* control = sliderOrReadout(tag, slider)) {
          SCOPED_TRACE(named(tag, slider));
          run(tag, control);
        }
  }

  void pressWith(VSTGUI::CPoint at, std::vector<KeySym> keys, unsigned button = 1) {
    moveTo(at.x, at.y);
    idle();
    for (KeySym k : keys) hold(k, true);
    input->press(button);
    idle();
    input->release(button);
    settle();
    for (KeySym k : keys) hold(k, false);
    XTestInput::pause();
  }
  void escapeValueEntry(VSTGUI::CPoint at) {
    PopText* pop = editor->getValueEntry();
    doubleClick(at);
    ASSERT_TRUE(idleUntil([&] { return pop->isFieldOpen(); }));
    input->key(XK_Escape);
    ASSERT_TRUE(idleUntil([&] { return !pop->isAttached(); }));
  }

  struct Action {
    const char* name;
    std::function<void(VSTGUI::CPoint)> act;
  };
  std::vector<Action> readoutActions() {
    return {{"click", [this](VSTGUI::CPoint at) { pressWith(at, {}); }},
            {"right-click", [this](VSTGUI::CPoint at) { pressWith(at, {}, 3); }},
            {"middle click", [this](VSTGUI::CPoint at) { pressWith(at, {}, 2); }},
            {"Shift-click", [this](VSTGUI::CPoint at) { pressWith(at, {XK_Shift_L}); }}};
  }
  std::vector<Action> sliderActions() {
    std::vector<Action> a = readoutActions();
    a.push_back({"Alt-click", [this](VSTGUI::CPoint at) { pressWith(at, {XK_Alt_L}); }});
    a.push_back({"Shift+Alt click", [this](VSTGUI::CPoint at) { pressWith(at, {XK_Shift_L, XK_Alt_L}); }});
    // The slider's modulation amount, which nothing connects.
    a.push_back({"Alt-drag", [this](VSTGUI::CPoint at) { drag(at, VSTGUI::CPoint(12, -3), XK_Alt_L); }});
    return a;
  }

  // Each action on each readout and slider the window has, after the host set each value.
  void runKeptValueClicks() {
    for (int tag = 0; tag < kNumIndices; ++tag) {
      for (bool slider : {false, true}) {
        VSTGUI::CControl* control = sliderOrReadout(tag, slider);
        if (!control) continue;
        const int param = shownParam(tag);
        const std::vector<float> values = param >= 0 ? offGridValues() : std::vector<float>{0.0f};
        for (float value : values) {
          for (const Action& a : slider ? sliderActions() : readoutActions()) {
            SCOPED_TRACE(named(tag, slider) + ", " + a.name + (param >= 0 ? ", host value " + hex(value) : ""));
            if (param >= 0) hostSets(param, value);
            const Held before = heldNow();
            a.act(centreOf(control));
            expectKept(before);
            if (HasFatalFailure()) return;
          }
        }
      }
    }
  }

  // A double-click opens the value field; Escape closes it: nothing changed, nothing told.
  void runValueEntryLeftAlone() {
    forEachOf({kParamPhase, kParamPwm, kParamDepthCut, kParamFilterMix, kParamXovFreq},
              [this](int tag, VSTGUI::CControl* control) {
                hostSets(tag, 0.3f);
                const Held before = heldNow();
                escapeValueEntry(centreOf(control));
                expectKept(before);
              });
  }

  // Each menu the window has, opened by either button, closed by Escape or by a click away
  // from it.
  void runMenusClosedWithoutAPick() {
    hostSets(kParamFilterType, 0.3f);
    for (int tag : {kParamFilterType, kCmdLoadPreset, kCmdLoadShape, kTagMainMenu}) {
      if (!editor->controlOf(tag)) continue;
      for (unsigned button : {1u, 3u}) {
        for (bool escape : {true, false}) {
          SCOPED_TRACE(std::to_string(tag) + (button == 1 ? ", left" : ", right") + (escape ? ", Escape" : ", away"));
          const Held before = heldNow();
          pressWith(controlAt(tag), {}, button);
          ASSERT_TRUE(idleUntil([&] { return shownPopups(display).size() == 1; }));
          if (escape) {
            input->key(XK_Escape);
          } else {
            input->moveTo(990, 690);  // the host's window, outside the plug-in's
            input->press();
            input->release();
          }
          ASSERT_TRUE(idleUntil([&] { return shownPopups(display).empty(); }));
          XTestInput::pause();
          expectKept(before);
        }
      }
    }
  }

  // A rocker step past the first or the last graph or filter type, and a pick of the filter
  // type the parameter shows already, keep the host's value.
  void runStepsThatStayPut() {
    struct Step {
      const char* name;
      int param;
      float value;
      std::function<void()> act;
    };
    const Step steps[] = {
        {"filter-type rocker up at the last type", kParamFilterType, 0.999f,
         [this] { click(rockerHalf(kTagFilterTypeRocker, 1)); }},
        {"filter-type rocker down at the first type", kParamFilterType, 0.003f,
         [this] { click(rockerHalf(kTagFilterTypeRocker, -1)); }},
        {"filter-type menu pick of the type shown", kParamFilterType, 24 * kFilterTypeValueStep + 0.002f,
         [this] { pickFilterType(1, 3); }},
        {"lane rocker down at graph 1", kParamLaneGraphCut, 0.01f,
         [this] { click(rockerHalf(kCmdStepLaneGraphCut, -1)); }},
        {"lane rocker up at graph 12", kParamLaneGraphVar, 0.999f,
         [this] { click(rockerHalf(kCmdStepLaneGraphVar, 1)); }},
    };
    for (const Step& s : steps) {
      if (!editor->controlOf(s.param == kParamFilterType ? kParamFilterType : kCmdStepLaneGraphCut)) continue;
      SCOPED_TRACE(s.name);
      hostSets(s.param, s.value);
      const Held before = heldNow();
      s.act();
      expectKept(before);
    }
  }

  // From an off-grid host value a drag tells the host each value as before; back at its start it
  // leaves the value the host set, bit for bit.
  void runDragsThereAndBack() {
    forEachOf({kParamPhase, kParamPwm, kParamDepthCut, kParamFilterMix}, [this](int tag, VSTGUI::CControl* control) {
      using VSTGUI::CPoint;
      hostSets(tag, 0.3f);
      heldNow();
      const CPoint at = centreOf(control);
      grabAndMove(at, CPoint(12, 0));
      EXPECT_NE(effect->getParameter(tag), 0.3f) << "the drag moved nothing";
      moveBy(at + CPoint(12, 0), CPoint(-12, 0));
      letGo();
      EXPECT_TRUE(std::regex_match(describe(calls()), std::regex(touchOf({tag})))) << describe(calls());
      EXPECT_EQ(hex(effect->getParameter(tag)), hex(0.3f));
      EXPECT_EQ(hostDiffers(), "") << describe(calls());
    });
  }

  // The parameters of graph 1's point k.
  static int xOf(int k) { return pointPositionParam(k); }
  static int yOf(int k) { return pointLevelParam(k); }

  // A box drawn from empty space above and left of point k over it alone.
  VSTGUI::CPoint boxCorner(int k) { return point(k) - VSTGUI::CPoint(25, 25); }
  void boxOver(int k) {
    const VSTGUI::CPoint from = boxCorner(k);
    drag(from, VSTGUI::CPoint(50, 50));
  }
  void expectSelected(int k) {
    EXPECT_TRUE(graph()->selectionPresent);
    ASSERT_EQ(graph()->selection.size(), 1u);
    EXPECT_EQ(graph()->selection[0].index, k);
  }

  // Graph 1 with three points, the middle one high: the boxes start on empty space.
  void hostSetsGraphOne() {
    showGraph(0);
    ASSERT_EQ(graph()->lastIndex, 2);
    hostSets(yOf(0), 0.3f);
    hostSets(xOf(1), 0.5f);
    hostSets(yOf(1), 0.6f);
    settle();
    hostReadsEveryParameter();  // the closing point follows point 0's level
  }

  void runBoxSelection() {
    using VSTGUI::CPoint;
    hostSetsGraphOne();
    if (HasFatalFailure()) return;
    drag(point(1) - CPoint(0, 2), CPoint(-6, -30));
    settle();
    {
      SCOPED_TRACE("a box over the point just dragged");
      const Held before = heldNow();
      boxOver(1);
      expectKept(before);
      expectSelected(1);
    }
    {
      SCOPED_TRACE("a box over the point the host writes while it is drawn");
      clickEmptyGraph();
      heldNow();
      const CPoint from = boxCorner(1);
      grabAndMove(from, CPoint(20, 20));
      const float x = effect->getParameter(xOf(1)) + 0.0123457f, y = effect->getParameter(yOf(1)) - 0.0098765f;
      hostSets(xOf(1), x);
      hostSets(yOf(1), y);
      moveBy(from + CPoint(20, 20), CPoint(30, 30));
      letGo();
      EXPECT_EQ(describe(calls()), "");
      EXPECT_EQ(hex(effect->getParameter(xOf(1))), hex(x));
      EXPECT_EQ(hex(effect->getParameter(yOf(1))), hex(y));
      EXPECT_EQ(vhost::stubHost().updateDisplayCalls, 0) << "audioMasterUpdateDisplay";
      expectSelected(1);
    }
    {
      SCOPED_TRACE("a click on the selected point");
      const Held before = heldNow();
      click(point(1));
      expectKept(before);
    }
    {
      SCOPED_TRACE("the selected point moved");
      const Held before = heldNow();
      drag(point(1), CPoint(8, -12));
      EXPECT_TRUE(std::regex_match(describe(calls()), std::regex(touchesOf({xOf(1), yOf(1)})))) << describe(calls());
      EXPECT_EQ(changedBetween(before.params, parameters()), (std::vector<int>{yOf(1), xOf(1)}));
      EXPECT_EQ(hostDiffers(), "");
      EXPECT_EQ(unpaired(calls()), "");
    }
    {
      SCOPED_TRACE("a click on the moved selection, then one on empty space");
      settle();
      const Held before = heldNow();
      click(point(1));
      clickEmptyGraph();
      expectKept(before);
      EXPECT_FALSE(graph()->selectionPresent);
    }
    for (int g : {0, 2}) {
      SCOPED_TRACE("graph " + std::to_string(g + 1));
      if (g != 0) {
        click(controlAt(kCmdCopyGraph));
        showGraph(g);
        click(controlAt(kCmdPasteGraph));
        settle();
        ASSERT_EQ(graph()->lastIndex, 2);
      }
      Held before = heldNow();
      click(point(1));
      EXPECT_FALSE(graph()->selectionPresent);
      click(curveHandle(0));
      click(curveHandle(1));
      expectKept(before);
      if (g != 0) {
        before = heldNow();
        boxOver(1);
        expectKept(before);
        expectSelected(1);
        clickEmptyGraph();
      }
    }
  }
};
