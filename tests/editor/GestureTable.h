// What the host hears of a user's gestures in the window, on a private X server with real input
// (XTest), for both deliverables: the window on the screen with the stub host's record of
// audioMasterBeginEdit, audioMasterAutomate and audioMasterEndEdit, and the table of gestures
// with the exact sequence each one sends. Include it last (Xlib's macros).
#pragma once

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "views/CParamDisplayVec.h"
#include "views/GUILFODisplay.h"
#include "views/MyCOptionMenu.h"
#include "views/PopText.h"
#include "tests/editor/EditorFixture.h"

class Gestures : public EditorFixture {
 protected:
  using EditCall = vhost::StubHost::EditCall;

  void SetUp() override {
    EditorFixture::SetUp();
    vhost::HostConfig c = quietHost();
    c.sizeWindowAnswer = 1;
    makePlugin(c);
    play();  // the first block: graph 0's points follow their parameters from now on
    openOnScreen();
  }
  void TearDown() override {
    if (display && otherWindow) XDestroyWindow(display, otherWindow);
    EditorFixture::TearDown();
  }

  VSTGUI::CPoint centreOf(VSTGUI::CView* v) { return v->getViewSizeInFrame().getCenter(); }
  // A point of the graph view, in the window.
  VSTGUI::CPoint inGraph(double x, double y) {
    const VSTGUI::CRect r = editor->getGraphView()->getViewSizeInFrame();
    return VSTGUI::CPoint(r.left + x, r.top + y);
  }
  void hold(KeySym modifier, bool down) {
    if (modifier == NoSymbol) return;
    input->hold(modifier, down);
    idle();
  }
  // The button goes down at a point and stays down.
  void grab(VSTGUI::CPoint at, KeySym modifier = NoSymbol) {
    moveTo(at.x, at.y);
    idle();
    hold(modifier, true);
    input->press();
    idle();
  }
  // A hand's move in a few steps, the button held.
  void moveBy(VSTGUI::CPoint from, VSTGUI::CPoint by) {
    for (int step = 1; step <= 4; ++step) {
      moveTo(from.x + by.x * step / 4, from.y + by.y * step / 4);
      idle();
    }
    settle();
  }
  void grabAndMove(VSTGUI::CPoint at, VSTGUI::CPoint by) {
    grab(at);
    moveBy(at, by);
  }
  void letGo(KeySym modifier = NoSymbol) {
    input->release();
    settle();
    hold(modifier, false);
    // The next press makes no double-click with this one.
    XTestInput::pause();
  }
  void click(VSTGUI::CPoint at, KeySym modifier = NoSymbol) {
    grab(at, modifier);
    letGo(modifier);
  }
  void doubleClick(VSTGUI::CPoint at) {
    doubleClickAt(at.x, at.y);
    XTestInput::pause();
  }
  // during() runs while the button is still held.
  void drag(VSTGUI::CPoint from, VSTGUI::CPoint by, KeySym modifier = NoSymbol,
            const std::function<void()>& during = nullptr) {
    grab(from, modifier);
    moveBy(from, by);
    if (during) during();
    letGo(modifier);
  }
  void wheel(VSTGUI::CPoint at) {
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
  // The host window goes from the screen and comes back, as a host hides a plug-in's window.
  void mapHostWindow(bool shown) {
    if (shown)
      XMapWindow(display, hostWindow);
    else
      XUnmapWindow(display, hostWindow);
    XSync(display, False);
    settle();
  }
  // A drag from at by by, the host window hidden while the button is held, marked, the button
  // let go and the window shown again.
  void hiddenDuringDrag(VSTGUI::CPoint at, VSTGUI::CPoint by) {
    grabAndMove(at, by);
    mapHostWindow(false);
    mark();
    letGo();
    mapHostWindow(true);
  }
  // Another top-level window takes the input focus; giveFocusBack returns it to the pointer.
  void focusElsewhere() {
    if (!otherWindow) {
      otherWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 1100, 600, 50, 50, 0, 0, 0);
      XMapWindow(display, otherWindow);
      XSync(display, False);
    }
    XSetInputFocus(display, otherWindow, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    settle();
  }
  void giveFocusBack() {
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    settle();
  }

  static std::vector<EditCall>& calls() { return vhost::stubHost().editCalls; }
  // A moment in the trail: what came before it reached the host before that moment.
  static constexpr VstInt32 kMark = -1;
  static void mark() { calls().push_back({kMark, -1, 0.0f}); }
  // "begin 12; value 12; end 12", with "mark" for a mark.
  static std::string describe(const std::vector<EditCall>& trail) {
    std::string s;
    for (const EditCall& c : trail) {
      if (!s.empty()) s += "; ";
      s += c.opcode == kMark                  ? std::string("mark")
           : c.opcode == audioMasterBeginEdit ? "begin " + std::to_string(c.index)
           : c.opcode == audioMasterEndEdit   ? "end " + std::to_string(c.index)
                                              : "value " + std::to_string(c.index);
    }
    return s;
  }
  // One touch of each parameter, begun with its first value in this order, the values going
  // round in the same order, all ended in that order: "begin a; value a; begin b; value b(;
  // value a; value b)*; end a; end b" (at least one value each).
  static std::string touchOf(const std::vector<int>& params) {
    std::string begins, round, ends;
    for (int p : params) {
      const std::string i = std::to_string(p);
      begins += (begins.empty() ? "" : "; ") + std::string("begin ") + i + "; value " + i;
      round += "; value " + i;
      ends += "; end " + i;
    }
    return begins + "(" + round + ")*" + ends;
  }
  // Begin, exactly one value, end.
  static std::string once(int p) {
    return "begin " + std::to_string(p) + "; value " + std::to_string(p) + "; end " + std::to_string(p);
  }
  static std::vector<float> valuesOf(const std::vector<EditCall>& trail, int index) {
    std::vector<float> v;
    for (const EditCall& c : trail)
      if (c.opcode == audioMasterAutomate && c.index == index) v.push_back(c.value);
    return v;
  }

  // Where things are in the window.
  VSTGUI::CPoint controlAt(int tag) { return centreOf(editor->controlOf(tag)); }
  VSTGUI::CPoint readoutAt(int tag) { return centreOf(editor->displayOf(tag)); }
  LFODisplay* graph() { return editor->getGraphView(); }
  VSTGUI::CPoint point(int k) { return inGraph(graph()->points[k].x, graph()->points[k].y); }
  VSTGUI::CPoint curveHandle(int j) {
    const VSTGUI::CRect h = graph()->curveHandleRects[j];
    return inGraph((h.left + h.right) / 2, (h.top + h.bottom) / 2);
  }
  void showGraph(int g) {
    effect->setParameter(kCmdShownGraph, g * kGraphValueStep);
    idle();
  }
  // A click on empty space of the graph ends a selection.
  void clickEmptyGraph() { click(inGraph(graph()->viewWidth * 0.3, 4)); }
  // A drag that leaves the rocker at a half: up (+1) or down (-1).
  VSTGUI::CPoint rockerHalf(int tag, int direction) { return controlAt(tag) - VSTGUI::CPoint(0, 3 * direction); }
  // Picks entry of the filter-type menu's submenu by mouse.
  void pickFilterType(int submenu, int entry) {
    using namespace VSTGUI;
    auto* menu = static_cast<COptionMenu*>(editor->controlOf(kParamFilterType));
    click(controlAt(kParamFilterType));
    std::vector<ShownPopup> levels;
    ASSERT_TRUE(idleUntil([&] { return (levels = shownPopups(display)).size() == 1; }));
    const ShownPopup top = levels[0];
    const CPoint row = rowCentre(top, layoutOf(menu), submenu);
    input->moveTo(int(row.x), int(row.y));
    ASSERT_TRUE(idleUntil([&] { return (levels = shownPopups(display)).size() == 2; }));
    const ShownPopup sub = levels[0].window == top.window ? levels[1] : levels[0];
    const CPoint pick = rowCentre(sub, layoutOf(menu->getSubMenu(submenu)), entry);
    input->moveTo(int(pick.x), int(row.y));
    input->moveTo(int(pick.x), int(pick.y));
    idle();
    input->press();
    idle();
    input->release();
    ASSERT_TRUE(idleUntil([&] { return shownPopups(display).empty(); }));
    settle();
  }

  struct Case {
    const char* name;
    int tag;                       // the control the gesture is made on
    std::function<void()> before;  // what the case needs first, not recorded
    std::function<void()> gesture;
    std::string expected;  // the host's calls as describe() gives them, a regular expression
    // A parameter and the one value the host gets of it (and keeps); -1: not checked.
    int index = -1;
    float value = 0.0f;
    bool keepsValue = false;  // the value is the one the parameter had before
  };

  // Each gesture on each kind of control, in the order they run: the graph cases build on each
  // other's shape, the interrupted gestures come last.
  std::vector<Case> gestureCases() {
    using VSTGUI::CPoint;
    PopText* pop = editor->getValueEntry();
    const std::string drag12 = touchOf({kParamCutoff});
    return {
        // ---- controls of one parameter
        {"slider drag", kParamCutoff, nullptr, [this] { drag(controlAt(kParamCutoff), CPoint(12, 0)); }, drag12},
        {"value-display drag", kParamSwing, nullptr, [this] { drag(readoutAt(kParamSwing), CPoint(12, -4)); },
         touchOf({kParamSwing})},
        {"value-display click", kParamXovFreq, nullptr, [this] { click(readoutAt(kParamXovFreq)); },
         once(kParamXovFreq), kParamXovFreq, 0.0f, true},
        {"wheel on a slider", kParamPhase, nullptr, [this] { wheel(controlAt(kParamPhase)); }, once(kParamPhase)},
        {"button", kParamDotted, nullptr, [this] { click(controlAt(kParamDotted)); }, once(kParamDotted)},
        {"three-state switch", kParamNoteRetrig, nullptr, [this] { click(controlAt(kParamNoteRetrig)); },
         once(kParamNoteRetrig), kParamNoteRetrig, 0.5f},
        {"default-value click", kParamSmooth,
         [this] {
           effect->setParameter(kParamSmooth, 0.8f);
           idle();
         },
         [this] { click(controlAt(kParamSmooth), XK_Control_L); }, once(kParamSmooth), kParamSmooth, 0.0f},
        {"typed value", kParamPhase,
         [this, pop] {
           doubleClick(readoutAt(kParamPhase));
           ASSERT_TRUE(idleUntil([&] { return pop->isFieldOpen(); }));
         },
         [this, pop] {
           type("90");
           input->key(XK_Return);
           ASSERT_TRUE(idleUntil([&] { return !pop->isAttached(); }));
         },
         once(kParamPhase), kParamPhase, 0.25f},
        // ---- controls that change another parameter than their tag
        {"lane rocker up", kCmdStepLaneGraphCut, nullptr, [this] { click(rockerHalf(kCmdStepLaneGraphCut, 1)); },
         once(kParamLaneGraphCut), kParamLaneGraphCut, kGraphValueStep},
        {"lane rocker down at graph 1", kCmdStepLaneGraphRes, nullptr,
         [this] { click(rockerHalf(kCmdStepLaneGraphRes, -1)); }, once(kParamLaneGraphRes), kParamLaneGraphRes, 0.0f},
        {"wheel on a lane rocker", kCmdStepLaneGraphVar, nullptr, [this] { wheel(controlAt(kCmdStepLaneGraphVar)); },
         once(kParamLaneGraphVar), kParamLaneGraphVar, kGraphValueStep},
        {"filter-type rocker", kTagFilterTypeRocker,
         [this] {
           effect->setParameter(kParamFilterType, 5 * kFilterTypeValueStep);
           idle();
         },
         [this] { click(rockerHalf(kTagFilterTypeRocker, 1)); }, once(kParamFilterType), kParamFilterType,
         6 * kFilterTypeValueStep},
        {"filter-type menu pick", kParamFilterType, nullptr, [this] { pickFilterType(1, 3); }, once(kParamFilterType),
         kParamFilterType, 24 * kFilterTypeValueStep},
        {"warp readout drag", kCmdShownGraphWarp, nullptr,
         [this] { drag(readoutAt(kCmdShownGraphWarp), CPoint(0, -12)); }, touchOf({warpParam(0)})},
        {"warp readout click on graph 3", kCmdShownGraphWarp, [this] { showGraph(2); },
         [this] { click(readoutAt(kCmdShownGraphWarp)); }, once(warpParam(2)), warpParam(2), 0.0f, true},
        // ---- the graph view (graph 1 unless said)
        {"curve-handle drag", kTagGraphView, [this] { showGraph(0); }, [this] { drag(curveHandle(0), CPoint(0, 20)); },
         touchOf({pointCurveParam(0)})},
        {"point drag", kTagGraphView, nullptr, [this] { drag(point(1) - CPoint(0, 2), CPoint(-10, -30)); },
         touchOf({pointPositionParam(1), pointLevelParam(1)})},
        {"first-point drag", kTagGraphView, nullptr, [this] { drag(point(0) + CPoint(2, 2), CPoint(0, 30)); },
         touchOf({pointLevelParam(0)})},
        {"Option-drag of a curve handle", kTagGraphView,
         [this] {
           doubleClick(inGraph(graph()->viewWidth * 0.75, graph()->viewHeight * 0.2));
           ASSERT_EQ(graph()->lastIndex, 3);
         },
         [this] { drag(curveHandle(0), CPoint(0, 30), XK_Alt_L); },
         touchOf({pointCurveParam(0), pointCurveParam(1), pointCurveParam(2)})},
        {"drag of two selected points", kTagGraphView,
         [this] {
           // A band around points 1 and 2 only.
           const CPoint a = graph()->points[1], b = graph()->points[2];
           const CPoint from(std::min(a.x, b.x) - 8, std::min(a.y, b.y) - 8);
           const CPoint to(std::max(a.x, b.x) + 8, std::max(a.y, b.y) + 8);
           ASSERT_GT(from.x, graph()->points[0].x);
           ASSERT_LT(to.x, graph()->points[3].x);
           drag(inGraph(from.x, from.y), to - from);
           ASSERT_TRUE(graph()->selectionPresent);
           ASSERT_EQ(graph()->selection.size(), 2u);
         },
         [this] { drag(point(1), CPoint(0, -20)); },
         touchOf({pointPositionParam(1), pointLevelParam(1), pointPositionParam(2), pointLevelParam(2)})},
        // Edits that move no single point: the whole graph goes into the engine, the host hears
        // nothing.
        {"Command-click removing a point", kTagGraphView, [this] { clickEmptyGraph(); },
         [this] {
           click(point(2), XK_Control_L);
           ASSERT_EQ(graph()->lastIndex, 2);
         },
         ""},
        {"right-click on the graph", kTagGraphView, nullptr,
         [this] {
           const CPoint at = inGraph(graph()->viewWidth * 0.3, 4);
           moveTo(at.x, at.y);
           idle();
           input->press(3);
           idle();
           input->release(3);
           settle();
         },
         ""},
        {"point drag on graph 2", kTagGraphView,
         [this] {
           clickEmptyGraph();
           showGraph(1);
         },
         [this] { drag(point(1) - CPoint(0, 2), CPoint(10, -30)); }, ""},
        // ---- commands
        {"grid drag", kCmdGridSize, nullptr, [this] { drag(readoutAt(kCmdGridSize), CPoint(20, 0)); }, ""},
        {"anchor button", kCmdAnchor, nullptr, [this] { click(controlAt(kCmdAnchor)); }, ""},
        {"graph switch", kCmdShownGraph, nullptr, [this] { click(controlAt(kCmdShownGraph)); }, ""},
        {"shape rocker", kTagShapeRocker, nullptr, [this] { click(rockerHalf(kTagShapeRocker, 1)); }, ""},
        // ---- gestures that lose their release
        {"window closed during a slider drag", kParamCutoff, nullptr,
         [this] {
           grabAndMove(controlAt(kParamCutoff), CPoint(12, 0));
           closeEditor();
           mark();
           letGo();
           ASSERT_TRUE(editor->open(reinterpret_cast<void*>(hostWindow)));
           idle();
           settle();
         },
         drag12 + "; mark"},
        {"window hidden during a slider drag", kParamCutoff, nullptr,
         [this] { hiddenDuringDrag(controlAt(kParamCutoff), CPoint(12, 0)); }, drag12 + "; mark"},
        {"the next drag of that slider", kParamCutoff, nullptr,
         [this] { drag(controlAt(kParamCutoff), CPoint(-12, 0)); }, drag12},
        {"window hidden and shown again between two idles of a slider drag", kParamCutoff, nullptr,
         [this] {
           grabAndMove(controlAt(kParamCutoff), CPoint(12, 0));
           XUnmapWindow(display, hostWindow);
           XSync(display, False);
           input->release();
           XMapWindow(display, hostWindow);
           XSync(display, False);
           settle();
           mark();
           XTestInput::pause();
         },
         drag12 + "; mark"},
        {"window hidden during a slider drag that left it", kParamCutoff, nullptr,
         [this] { hiddenDuringDrag(controlAt(kParamCutoff), CPoint(12, 400)); }, drag12 + "; mark"},
        {"window hidden during a point drag", kTagGraphView, [this] { showGraph(0); },
         [this] { hiddenDuringDrag(point(1), CPoint(0, -20)); },
         touchOf({pointPositionParam(1), pointLevelParam(1)}) + "; mark"},
        {"focus taken during a value-display drag", kParamSwing, nullptr,
         [this] {
           grabAndMove(readoutAt(kParamSwing), CPoint(12, 0));
           focusElsewhere();
           mark();
           moveBy(readoutAt(kParamSwing) + CPoint(12, 0), CPoint(12, 0));
           letGo();
           giveFocusBack();
         },
         touchOf({kParamSwing}) + "; mark"},
    };
  }

  // Runs the table: each case the window has a control for (the audio effect's has them all),
  // with the host's calls during its gesture against what it expects.
  void runGestureTable() {
    for (const Case& c : gestureCases()) {
      SCOPED_TRACE(c.name);
      if (!editor->controlOf(c.tag) && !editor->displayOf(c.tag)) {
        EXPECT_EQ(vortrel::kThisBuild, vortrel::Variant::MidiEffect) << "no control";
        continue;
      }
      if (c.before) c.before();
      if (HasFatalFailure()) return;
      const float expectedValue = c.keepsValue ? effect->getParameter(c.index) : c.value;
      calls().clear();
      c.gesture();
      if (HasFatalFailure()) return;
      const std::vector<EditCall> trail = calls();
      const std::string said = describe(trail);
      EXPECT_TRUE(std::regex_match(said, std::regex(c.expected)))
          << "sent:     " << said << "\nexpected: " << c.expected;
      if (c.index >= 0) {
        EXPECT_EQ(valuesOf(trail, c.index), std::vector<float>{expectedValue});
        EXPECT_FLOAT_EQ(effect->getParameter(c.index), expectedValue);
      }
    }
  }

  Window otherWindow = 0;
};
