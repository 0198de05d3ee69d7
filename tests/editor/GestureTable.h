// What the host hears of a user's actions in the window, on a private X server with real input
// (XTest), for both deliverables: the window on the screen with the stub host's record of
// audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit and audioMasterUpdateDisplay, and
// the table of actions with what each one sends. After each action the host holds the value of
// every parameter the plug-in holds, every touch it began has ended, and it has heard once that
// the state changed when what the plug-in saves changed, never when it did not. Include it last
// (Xlib's macros).
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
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
    writeFilesToLoad();
    openOnScreen();
    hostReadsEveryParameter();
  }
  void TearDown() override {
    vhost::stubHost().onEditCall = nullptr;
    if (display && otherWindow) XDestroyWindow(display, otherWindow);
    EditorFixture::TearDown();
  }

  std::vector<uint8_t> chunk() {
    void* data = nullptr;
    const VstInt32 size = effect->getChunk(&data);
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
  // Two presets and two shapes in the presets folder the window lists: the presets differ from
  // the opening state and from each other in many host parameters and in graph 1's points, the
  // shapes in graph 1's points. The plug-in is back in its opening state afterwards.
  void writeFilesToLoad() {
    std::filesystem::create_directories(presetsFolder() + "Shapes");
    const std::vector<uint8_t> opening = chunk();
    auto set = [&](std::vector<std::pair<int, float>> values) {
      for (auto [index, value] : values) effect->setParameter(index, value);
    };
    set({{kParamRate, 0.3f},
         {kParamFilterOn, 1.0f},
         {kParamFilterType, 20 * kFilterTypeValueStep},
         {kParamCutoff, 0.7f},
         {kParamBpmSync, 0.0f},
         {kParamSmooth, 0.4f},
         {pointLevelParam(1), 0.25f},
         {pointPositionParam(1), 0.3f},
         {pointCurveParam(0), 0.8f},
         {pointLevelParam(0), 0.6f}});
    ASSERT_TRUE(dsp->SavePreset((presetsFolder() + "Preset A.fxp").c_str()));
    set({{kParamRate, 0.7f},
         {kParamFilterType, 40 * kFilterTypeValueStep},
         {kParamCutoff, 0.2f},
         {kParamDotted, 0.0f},
         {pointLevelParam(1), 0.9f},
         {pointPositionParam(1), 0.7f},
         {pointCurveParam(1), 0.1f}});
    ASSERT_TRUE(dsp->SavePreset((presetsFolder() + "Preset B.fxp").c_str()));
    set({{pointLevelParam(0), 0.1f},
         {pointLevelParam(1), 0.65f},
         {pointPositionParam(1), 0.4f},
         {pointCurveParam(0), 0.3f}});
    ASSERT_TRUE(dsp->SaveShape_New((presetsFolder() + "Shapes/Shape A.shp").c_str()));
    set({{pointLevelParam(0), 0.5f},
         {pointLevelParam(1), 0.05f},
         {pointPositionParam(1), 0.8f},
         {pointCurveParam(1), 0.9f}});
    ASSERT_TRUE(dsp->SaveShape_New((presetsFolder() + "Shapes/Shape B.shp").c_str()));
    effect->setChunk(const_cast<uint8_t*>(opening.data()), VstInt32(opening.size()));
  }

  // The host reads every parameter, as it does once it has loaded the plug-in.
  void hostReadsEveryParameter() {
    for (int i = 0; i < kNumHostParams; ++i) vhost::stubHost().told[i] = effect->getParameter(i);
  }
  // The host sets a parameter itself (automation): it holds the value it set.
  void hostSets(int index, float value) {
    effect->setParameter(index, value);
    vhost::stubHost().told[index] = value;
    idle();
  }
  // The parameters whose host value is not the plug-in's, as "index: host's / plug-in's".
  std::string hostDiffers() {
    std::string s;
    for (int i = 0; i < kNumHostParams; ++i) {
      const auto it = vhost::stubHost().told.find(i);
      const float held = effect->getParameter(i);
      if (it == vhost::stubHost().told.end() || std::memcmp(&it->second, &held, sizeof held) != 0)
        s += std::to_string(i) + ": " +
             (it == vhost::stubHost().told.end() ? "never told" : std::to_string(it->second)) + " / " +
             std::to_string(held) + "; ";
    }
    return s;
  }
  std::vector<float> parameters() {
    std::vector<float> v;
    for (int i = 0; i < kNumHostParams; ++i) v.push_back(effect->getParameter(i));
    return v;
  }
  static std::vector<int> changedBetween(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<int> changed;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) changed.push_back(int(i));
    return changed;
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
  // One touch of each parameter, begun with its first value in this order and all ended in that
  // order, their values going in any order between: "begin a; value a; begin b; value b(;
  // value a|b)*; end a; end b".
  static std::string touchesOf(const std::vector<int>& params) {
    std::string begins, any, ends;
    for (int p : params) {
      const std::string i = std::to_string(p);
      begins += (begins.empty() ? "" : "; ") + std::string("begin ") + i + "; value " + i;
      any += (any.empty() ? "" : "|") + i;
      ends += "; end " + i;
    }
    return begins + "(; value (" + any + "))*" + ends;
  }
  // What breaks the pairing of touches in a trail: a value outside its parameter's touch, a
  // parameter begun again before its end, an end without a begin, a touch left open. Empty when
  // every touch is paired.
  static std::string unpaired(const std::vector<EditCall>& trail) {
    std::set<int> open;
    for (const EditCall& c : trail) {
      const std::string i = std::to_string(c.index);
      if (c.opcode == audioMasterBeginEdit && !open.insert(c.index).second) return "begun twice: " + i;
      if (c.opcode == audioMasterEndEdit && !open.erase(c.index)) return "ended unbegun: " + i;
      if (c.opcode == audioMasterAutomate && !open.count(c.index)) return "value outside a touch: " + i;
    }
    std::string left;
    for (int i : open) left += " " + std::to_string(i);
    return left.empty() ? "" : "left open:" + left;
  }
  // The parameters a trail begins, in the order it begins them.
  static std::vector<int> begunIn(const std::vector<EditCall>& trail) {
    std::vector<int> begun;
    for (const EditCall& c : trail)
      if (c.opcode == audioMasterBeginEdit) begun.push_back(c.index);
    return begun;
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
  // Opens the menu of a control by a click: its top level as shown.
  ShownPopup openMenu(int tag) {
    click(controlAt(tag));
    std::vector<ShownPopup> levels;
    EXPECT_TRUE(idleUntil([&] { return (levels = shownPopups(display)).size() == 1; }));
    return levels.empty() ? ShownPopup{} : levels[0];
  }
  // A click at a row of an open menu, which picks it and closes the menu.
  void clickOpenMenuAt(VSTGUI::CPoint at) {
    input->moveTo(int(at.x), int(at.y));
    idle();
    input->press();
    idle();
    input->release();
    ASSERT_TRUE(idleUntil([&] { return shownPopups(display).empty(); }));
    settle();
  }
  // Picks entry of the filter-type menu's submenu by mouse.
  void pickFilterType(int submenu, int entry) {
    using namespace VSTGUI;
    auto* menu = static_cast<COptionMenu*>(editor->controlOf(kParamFilterType));
    const ShownPopup top = openMenu(kParamFilterType);
    const CPoint row = rowCentre(top, layoutOf(menu), submenu);
    input->moveTo(int(row.x), int(row.y));
    std::vector<ShownPopup> levels;
    ASSERT_TRUE(idleUntil([&] { return (levels = shownPopups(display)).size() == 2; }));
    const ShownPopup sub = levels[0].window == top.window ? levels[1] : levels[0];
    const CPoint pick = rowCentre(sub, layoutOf(menu->getSubMenu(submenu)), entry);
    input->moveTo(int(pick.x), int(row.y));
    clickOpenMenuAt(pick);
  }
  // Picks a row of a menu's top level by mouse; the pointer moves onto it, as a hand does.
  void pickMenuRow(int tag, int row) {
    const VSTGUI::CPoint at =
        rowCentre(openMenu(tag), layoutOf(static_cast<VSTGUI::COptionMenu*>(editor->controlOf(tag))), row);
    input->moveTo(int(at.x) + 2, int(at.y));
    idle();
    clickOpenMenuAt(at);
  }
  // The pointer over these controls one after the other, no button pressed.
  void hoverOver(const std::vector<int>& tags) {
    for (int tag : tags)
      if (editor->controlOf(tag)) {
        const VSTGUI::CPoint at = controlAt(tag);
        moveTo(at.x, at.y);
        idle();
      }
    settle();
  }
  VSTGUI::CRect windowSize() {
    VSTGUI::CRect r;
    editor->getFrame()->getSize(r);
    return r;
  }

  struct Case {
    const char* name;
    int tag;                       // the control the gesture is made on
    std::function<void()> before;  // what the case needs first, not recorded
    std::function<void()> gesture;
    std::string expected;  // the host's calls as describe() gives them, a regular expression
    // A parameter and the one value the host gets of it (and keeps); -1: not checked. With
    // nothing expected the host gets no value of it, and the plug-in keeps it.
    int index = -1;
    float value = 0.0f;
    bool keepsValue = false;  // the value is the one the parameter had before
    // What the host hears of the parameters: as expected; each parameter the action changed as a
    // touch of its own, in index order (a file loaded); each one the gesture changed in one touch
    // for the whole gesture (an edit of graph 1 that moves more points than the one held).
    enum class Told { AsExpected, EachChangeAlone, EachChangeInOneTouch } told = Told::AsExpected;
    // What the plug-in saves changes: the host hears so once. Otherwise it hears nothing.
    bool saves = true;
  };
  static Case savesNothing(Case c) {
    c.saves = false;
    return c;
  }
  static Case eachChangeAlone(Case c) {
    c.told = Case::Told::EachChangeAlone;
    return c;
  }
  static Case eachChangeInOneTouch(Case c) {
    c.told = Case::Told::EachChangeInOneTouch;
    return c;
  }

  // Each action on each kind of control, in the order they run: the graph cases build on each
  // other's shape, the loads and the window's size come late, the interrupted gestures last.
  std::vector<Case> gestureCases() {
    using VSTGUI::CPoint;
    PopText* pop = editor->getValueEntry();
    const std::string drag12 = touchOf({kParamCutoff});
    auto typeInto = [this, pop](VSTGUI::CPoint at) {
      doubleClick(at);
      ASSERT_TRUE(idleUntil([&] { return pop->isFieldOpen(); }));
    };
    auto pressReturn = [this, pop] {
      input->key(XK_Return);
      ASSERT_TRUE(idleUntil([&] { return !pop->isAttached(); }));
    };
    return {
        // ---- controls of one parameter
        {"slider drag", kParamCutoff, nullptr, [this] { drag(controlAt(kParamCutoff), CPoint(12, 0)); }, drag12},
        {"value-display drag", kParamSwing, nullptr, [this] { drag(readoutAt(kParamSwing), CPoint(12, -4)); },
         touchOf({kParamSwing})},
        savesNothing({"value-display click", kParamXovFreq, nullptr, [this] { click(readoutAt(kParamXovFreq)); }, "",
                      kParamXovFreq, 0.0f, true}),
        {"wheel on a slider", kParamPhase, nullptr, [this] { wheel(controlAt(kParamPhase)); }, once(kParamPhase)},
        {"button", kParamDotted, nullptr, [this] { click(controlAt(kParamDotted)); }, once(kParamDotted)},
        {"three-state switch", kParamNoteRetrig, nullptr, [this] { click(controlAt(kParamNoteRetrig)); },
         once(kParamNoteRetrig), kParamNoteRetrig, 0.5f},
        {"default-value click", kParamSmooth, [this] { hostSets(kParamSmooth, 0.8f); },
         [this] { click(controlAt(kParamSmooth), XK_Control_L); }, once(kParamSmooth), kParamSmooth, 0.0f},
        {"typed value", kParamPhase, [typeInto, this] { typeInto(readoutAt(kParamPhase)); },
         [this, pressReturn] {
           type("90");
           pressReturn();
         },
         once(kParamPhase), kParamPhase, 0.25f},
        // Return on the text the field opened with: the cutoff stays as it is, not at the value
        // of the frequency its text shows.
        savesNothing({"typed value left as it was", kParamCutoff,
                      [typeInto, this] {
                        hostSets(kParamCutoff, 0.123456f);
                        typeInto(controlAt(kParamCutoff));
                      },
                      pressReturn, "", kParamCutoff, 0.123456f}),
        // ---- controls that change another parameter than their tag
        {"lane rocker up", kCmdStepLaneGraphCut, nullptr, [this] { click(rockerHalf(kCmdStepLaneGraphCut, 1)); },
         once(kParamLaneGraphCut), kParamLaneGraphCut, kGraphValueStep},
        savesNothing({"lane rocker down at graph 1", kCmdStepLaneGraphRes, nullptr,
                      [this] { click(rockerHalf(kCmdStepLaneGraphRes, -1)); }, "", kParamLaneGraphRes, 0.0f}),
        {"wheel on a lane rocker", kCmdStepLaneGraphVar, nullptr, [this] { wheel(controlAt(kCmdStepLaneGraphVar)); },
         once(kParamLaneGraphVar), kParamLaneGraphVar, kGraphValueStep},
        {"filter-type rocker", kTagFilterTypeRocker, [this] { hostSets(kParamFilterType, 5 * kFilterTypeValueStep); },
         [this] { click(rockerHalf(kTagFilterTypeRocker, 1)); }, once(kParamFilterType), kParamFilterType,
         6 * kFilterTypeValueStep},
        {"filter-type menu pick", kParamFilterType, nullptr, [this] { pickFilterType(1, 3); }, once(kParamFilterType),
         kParamFilterType, 24 * kFilterTypeValueStep},
        {"warp readout drag", kCmdShownGraphWarp, nullptr,
         [this] { drag(readoutAt(kCmdShownGraphWarp), CPoint(0, -12)); }, touchOf({warpParam(0)})},
        savesNothing({"warp readout click on graph 3", kCmdShownGraphWarp, [this] { showGraph(2); },
                      [this] { click(readoutAt(kCmdShownGraphWarp)); }, "", warpParam(2), 0.0f, true}),
        // ---- the graph view (graph 1 unless said)
        {"curve-handle drag", kTagGraphView, [this] { showGraph(0); }, [this] { drag(curveHandle(0), CPoint(0, 20)); },
         touchOf({pointCurveParam(0)})},
        {"point drag", kTagGraphView, nullptr, [this] { drag(point(1) - CPoint(0, 2), CPoint(-10, -30)); },
         touchesOf({pointPositionParam(1), pointLevelParam(1)})},
        // The closing point keeps point 0's level, and the other way round; it stays at the end.
        {"first-point drag", kTagGraphView, [this] { ASSERT_EQ(graph()->lastIndex, 2); },
         [this] { drag(point(0) + CPoint(2, 2), CPoint(0, 30)); }, touchesOf({pointLevelParam(0), pointLevelParam(2)})},
        {"closing-point drag", kTagGraphView, [this] { ASSERT_EQ(graph()->lastIndex, 2); },
         [this] { drag(point(2) - CPoint(2, 2), CPoint(0, -40)); },
         touchesOf({pointLevelParam(2), pointLevelParam(0)})},
        // A point inserted before the closing point: the closing point moves up a place.
        eachChangeInOneTouch({"double-click inserting a point", kTagGraphView, nullptr,
                              [this] {
                                doubleClick(inGraph(graph()->viewWidth * 0.75, graph()->viewHeight * 0.2));
                                ASSERT_EQ(graph()->lastIndex, 3);
                              },
                              ""}),
        // Each segment's curve is begun where the drag first changes it.
        eachChangeInOneTouch({"Option-drag of a curve handle", kTagGraphView,
                              [this] { ASSERT_EQ(graph()->lastIndex, 3); },
                              [this] { drag(curveHandle(0), CPoint(0, 30), XK_Alt_L); }, ""}),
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
         // Straight up: their levels alone move.
         [this] { drag(point(1), CPoint(0, -20)); }, touchesOf({pointLevelParam(1), pointLevelParam(2)})},
        // The points after the removed one move down a place.
        eachChangeInOneTouch({"Command-click removing a point", kTagGraphView, [this] { clickEmptyGraph(); },
                              [this] {
                                click(point(2), XK_Control_L);
                                ASSERT_EQ(graph()->lastIndex, 2);
                              },
                              ""}),
        savesNothing({"right-click on the graph", kTagGraphView, nullptr,
                      [this] {
                        const CPoint at = inGraph(graph()->viewWidth * 0.3, 4);
                        moveTo(at.x, at.y);
                        idle();
                        input->press(3);
                        idle();
                        input->release(3);
                        settle();
                      },
                      ""}),
        savesNothing({"plain click on empty graph", kTagGraphView, nullptr, [this] { clickEmptyGraph(); }, ""}),
        // Shift-drags draw flat columns over the points they cross.
        eachChangeInOneTouch({"Shift-drag drawing columns", kTagGraphView, nullptr,
                              [this] {
                                drag(inGraph(graph()->viewWidth * 0.1, graph()->viewHeight * 0.6), CPoint(150, 0),
                                     XK_Shift_L);
                                ASSERT_GT(graph()->lastIndex, 3);
                              },
                              ""}),
        // A point drag becomes column drawing once Shift goes down.
        eachChangeInOneTouch({"Shift pressed during a point drag", kTagGraphView,
                              [this] {
                                effect->setParameter(kCmdGridSize, 0.2f);  // four columns
                                idle();
                              },
                              [this] {
                                const CPoint from = point(1) - CPoint(0, 2);
                                grab(from);
                                moveBy(from, CPoint(0, -10));
                                hold(XK_Shift_L, true);
                                moveBy(from + CPoint(0, -10), CPoint(60, -20));
                                letGo(XK_Shift_L);
                              },
                              ""}),
        {"point drag on graph 2", kTagGraphView,
         [this] {
           clickEmptyGraph();
           showGraph(1);
         },
         [this] { drag(point(1) - CPoint(0, 2), CPoint(10, -30)); }, ""},
        {"point drag on graph 3", kTagGraphView, [this] { showGraph(2); },
         [this] { drag(point(1) - CPoint(0, 2), CPoint(-20, 40)); }, ""},
        // ---- commands
        savesNothing({"hovering over controls", kTagGraphView, nullptr,
                      [this] {
                        hoverOver({kParamCutoff, kParamResonance, kTagShapeRocker, kCmdLoadPreset, kParamRate,
                                   kCmdAnchor, kTagGraphView});
                      },
                      ""}),
        savesNothing({"copy button", kCmdCopyGraph, nullptr, [this] { click(controlAt(kCmdCopyGraph)); }, ""}),
        // Graph 3 as copied goes into graph 1.
        eachChangeInOneTouch({"paste button on graph 1", kCmdPasteGraph, [this] { showGraph(0); },
                              [this] { click(controlAt(kCmdPasteGraph)); }, ""}),
        {"grid drag", kCmdGridSize, nullptr, [this] { drag(readoutAt(kCmdGridSize), CPoint(20, 0)); }, ""},
        {"anchor button", kCmdAnchor, nullptr, [this] { click(controlAt(kCmdAnchor)); }, ""},
        {"note-to-cutoff button", kCmdNoteToCutoff, nullptr, [this] { click(controlAt(kCmdNoteToCutoff)); }, ""},
        savesNothing({"controller lock button", kCmdCcLock, nullptr, [this] { click(controlAt(kCmdCcLock)); }, ""}),
        {"controller number drag", kCmdCcNumber, nullptr, [this] { drag(readoutAt(kCmdCcNumber), CPoint(0, -10)); },
         ""},
        {"waveform-display button", kTagWaveformDisplay, nullptr, [this] { click(controlAt(kTagWaveformDisplay)); },
         ""},
        {"audio to graph on graph 3", kTagWaveformDisplay, [this] { showGraph(2); },
         [this] { click(controlAt(kTagWaveformDisplay), XK_Alt_L); }, ""},
        {"graph switch", kCmdShownGraph, nullptr, [this] { click(controlAt(kCmdShownGraph)); }, ""},
        {"shape rocker", kTagShapeRocker, nullptr, [this] { click(rockerHalf(kTagShapeRocker, 1)); }, ""},
        // ---- files loaded: each parameter the file changed, as a touch of its own
        eachChangeAlone({"shape rocker on graph 1", kTagShapeRocker, [this] { showGraph(0); },
                         [this] { click(rockerHalf(kTagShapeRocker, 1)); }, ""}),
        eachChangeAlone({"shape picked from the menu on graph 1", kCmdLoadShape, nullptr,
                         [this] { pickMenuRow(kCmdLoadShape, 0); }, ""}),
        eachChangeAlone({"next preset", kTagNextPreset, nullptr, [this] { click(controlAt(kTagNextPreset)); }, ""}),
        eachChangeAlone(
            {"previous preset", kTagPreviousPreset, nullptr, [this] { click(controlAt(kTagPreviousPreset)); }, ""}),
        eachChangeAlone(
            {"preset picked from the menu", kCmdLoadPreset, nullptr, [this] { pickMenuRow(kCmdLoadPreset, 0); }, ""}),
        savesNothing(
            {"the same preset picked again", kCmdLoadPreset, nullptr, [this] { pickMenuRow(kCmdLoadPreset, 0); }, ""}),
        // ---- the window's size
        {"zoom", kTagMainMenu, nullptr,
         [this] {
           pickMenuRow(kTagMainMenu, 4);
           ASSERT_TRUE(idleUntil([&] { return windowSize().getWidth() == 779; }));
         },
         ""},
        savesNothing({"zoom to the size the window has", kTagMainMenu, nullptr,
                      [this] {
                        pickMenuRow(kTagMainMenu, 4);
                        settle();
                        ASSERT_EQ(windowSize().getWidth(), 779);
                      },
                      ""}),
        {"resize-handle drag", kTagMainMenu, nullptr,
         [this] {
           const VSTGUI::CRect r = windowSize();
           drag(CPoint(r.right - 4, r.bottom - 4), CPoint(-60, 0));
           ASSERT_TRUE(idleUntil([&] { return windowSize().getWidth() < 779; }));
         },
         ""},
        {"zoom back to 100 %", kTagMainMenu, nullptr,
         [this] {
           pickMenuRow(kTagMainMenu, 3);
           ASSERT_TRUE(idleUntil([&] { return windowSize().getWidth() == 708; }));
         },
         ""},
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
        // With the filter on the pointer over the cutoff slider has shown the plot in its place.
        {"window hidden during a point drag", kTagGraphView,
         [this] {
           showGraph(0);
           hoverOver({kCmdAnchor});
         },
         [this] { hiddenDuringDrag(point(1), CPoint(0, -20)); },
         touchesOf({pointPositionParam(1), pointLevelParam(1)}) + "; mark"},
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

  // Runs the table: each case the window has a control for (the audio effect's has them all).
  // Before each case the host holds every parameter's value and every touch is paired; after it
  // the host's calls during its gesture are checked against what it expects, and the host holds
  // every value again, with every touch paired and the state change told once or not at all.
  void runGestureTable() {
    vhost::StubHost& host = vhost::stubHost();
    for (const Case& c : gestureCases()) {
      SCOPED_TRACE(c.name);
      if (!editor->controlOf(c.tag) && !editor->displayOf(c.tag)) {
        EXPECT_EQ(vortrel::kThisBuild, vortrel::Variant::MidiEffect) << "no control";
        continue;
      }
      calls().clear();
      if (c.before) c.before();
      if (HasFatalFailure()) return;
      EXPECT_EQ(unpaired(calls()), "") << "before: " << describe(calls());
      EXPECT_EQ(hostDiffers(), "") << "before";
      ASSERT_TRUE(idleUntil([&] { return !editor->windowActions().stateChangePending(); }));
      const float expectedValue = c.keepsValue ? effect->getParameter(c.index) : c.value;
      const std::vector<float> paramsBefore = parameters();
      const std::vector<uint8_t> savedBefore = chunk();
      calls().clear();
      host.updateDisplayCalls = 0;
      c.gesture();
      if (HasFatalFailure()) return;
      if (c.saves) idleUntil([&] { return host.updateDisplayCalls > 0; });
      settle();
      const std::vector<EditCall> trail = calls();
      const std::string said = describe(trail);
      const std::vector<int> changed = changedBetween(paramsBefore, parameters());
      switch (c.told) {
        case Case::Told::AsExpected:
          EXPECT_TRUE(std::regex_match(said, std::regex(c.expected)))
              << "sent:     " << said << "\nexpected: " << c.expected;
          break;
        case Case::Told::EachChangeAlone: {
          std::string expected;
          for (int i : changed) expected += (expected.empty() ? "" : "; ") + once(i);
          EXPECT_FALSE(changed.empty()) << "the action changed no parameter";
          EXPECT_EQ(said, expected);
          break;
        }
        case Case::Told::EachChangeInOneTouch: {
          std::vector<int> begun = begunIn(trail);
          std::sort(begun.begin(), begun.end());
          EXPECT_TRUE(std::adjacent_find(begun.begin(), begun.end()) == begun.end()) << "touched twice: " << said;
          EXPECT_FALSE(changed.empty()) << "the gesture changed no parameter";
          for (int i : changed)
            EXPECT_TRUE(std::binary_search(begun.begin(), begun.end(), i)) << i << " untouched: " << said;
          break;
        }
      }
      EXPECT_EQ(unpaired(trail), "") << said;
      EXPECT_EQ(hostDiffers(), "") << said;
      EXPECT_EQ(chunk() != savedBefore, c.saves) << "what the plug-in saves";
      EXPECT_EQ(host.updateDisplayCalls, c.saves ? 1 : 0) << "audioMasterUpdateDisplay";
      if (c.index >= 0) {
        if (!c.expected.empty() || c.told != Case::Told::AsExpected)
          EXPECT_EQ(valuesOf(trail, c.index), std::vector<float>{expectedValue});
        else
          EXPECT_EQ(valuesOf(trail, c.index), std::vector<float>{});
        EXPECT_FLOAT_EQ(effect->getParameter(c.index), expectedValue);
      }
    }
  }

  Window otherWindow = 0;
};
