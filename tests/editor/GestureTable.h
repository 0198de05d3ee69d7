// What the host hears of a user's actions in the window, on a private X server with real input
// (XTest), for both deliverables: the window on the screen with the stub host's record of
// audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit and audioMasterUpdateDisplay, and
// the table of actions with what each one sends. After each action the host holds the value of
// every parameter the plug-in holds, every touch it began has ended, and it has heard once that
// the state changed when what the plug-in saves changed, never when it did not. The same table
// runs with another writer (the host's automation, a state it loads, MIDI notes) writing once
// during each action, at a moment the test chooses. Include it last (Xlib's macros).
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/StateRecord.h"
#include "views/CParamDisplayVec.h"
#include "views/GUILFODisplay.h"
#include "views/MyCOptionMenu.h"
#include "views/PopText.h"
#include "tests/editor/EditorFixture.h"

// The plug-in object as the window's thread uses it: a moment inside the window's actions, just
// after its next command (an index from 70 up, which the window gives only while it acts) has
// been taken, and each host parameter set on the window's thread.
class WatchedPlugin : public VortrelDSPEdit {
 public:
  using VortrelDSPEdit::VortrelDSPEdit;
  static AudioEffect* create(audioMasterCallback host) { return new WatchedPlugin(host); }

  // Runs once.
  std::function<void()> afterNextCommand;
  std::function<void(int)> setOnWindowThread;

  void setParameter(VstInt32 index, float value) override {
    if (std::this_thread::get_id() != windowThread) {
      VortrelDSPEdit::setParameter(index, value);
      return;
    }
    // What the engine sets from inside a command or a parameter is part of it.
    ++depth;
    VortrelDSPEdit::setParameter(index, value);
    if (--depth > 0) return;
    if (isHostParam(index) && setOnWindowThread) setOnWindowThread(index);
    if (index >= kNumHostParams && afterNextCommand) std::exchange(afterNextCommand, nullptr)();
  }

 private:
  const std::thread::id windowThread = std::this_thread::get_id();
  int depth = 0;
};

// A writer other than the window that writes once during each action of the table.
struct OtherWriter {
  const char* name;
  enum class What {
    Automation,  // the host sets the closing point's level of graph 1 (tied to point 0's) and the drive
    StateLoad,   // the host sets a program and loads a state: this one with those two and graph 8 changed
    MidiNotes,   // a block with two notes that pick the volume and pan lanes' graphs (or set the cutoff)
  } what;
  // The moment: just after the window's first command, or inside its first call to the host of
  // an opcode.
  static constexpr VstInt32 kAfterCommand = -1;
  VstInt32 when;
  // On a thread of its own (the action waits for it), or on the window's thread from inside the
  // host's callback.
  bool ownThread;
};
inline void PrintTo(const OtherWriter& w, std::ostream* os) { *os << w.name; }
inline std::vector<OtherWriter> otherWriters() {
  using W = OtherWriter::What;
  return {
      {"AutomationOnAnotherThreadAfterACommand", W::Automation, OtherWriter::kAfterCommand, true},
      {"AutomationOnAnotherThreadInsideBeginEdit", W::Automation, audioMasterBeginEdit, true},
      {"AutomationFromInsideAutomate", W::Automation, audioMasterAutomate, false},
      {"AutomationFromInsideBeginEdit", W::Automation, audioMasterBeginEdit, false},
      {"AutomationFromInsideEndEdit", W::Automation, audioMasterEndEdit, false},
      {"StateLoadedOnAWorkerAfterACommand", W::StateLoad, OtherWriter::kAfterCommand, true},
      {"StateLoadedOnAWorkerInsideAutomate", W::StateLoad, audioMasterAutomate, true},
      {"MidiNotesOnAnAudioThreadAfterACommand", W::MidiNotes, OtherWriter::kAfterCommand, true},
      {"MidiNotesOnAnAudioThreadInsideBeginEdit", W::MidiNotes, audioMasterBeginEdit, true},
  };
}

class Gestures : public EditorFixture {
 protected:
  using EditCall = vhost::StubHost::EditCall;

  void SetUp() override {
    EditorFixture::SetUp();
    vhost::HostConfig c = quietHost();
    c.sizeWindowAnswer = 1;
    makePlugin(c, WatchedPlugin::create);
    play();  // the first block: graph 0's points follow their parameters from now on
    writeFilesToLoad();
    openOnScreen();
    hostReadsEveryParameter();
  }
  void TearDown() override {
    vhost::stubHost().onEditCall = nullptr;
    if (display && otherWindow) XDestroyWindow(display, otherWindow);
    scratch.reset();
    EditorFixture::TearDown();
  }

  static std::vector<uint8_t> chunkOf(AudioEffect* plugin) {
    void* data = nullptr;
    const VstInt32 size = plugin->getChunk(&data);
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
  std::vector<uint8_t> chunk() { return chunkOf(effect.get()); }
  // What the plug-in saves, as a restore of it has it: another instance loads it, and its
  // settings are read (a restored state shows graph 1, whichever graph it was saved with; what
  // the audio thread writes into the record is no setting).
  std::vector<uint8_t> restoredState() { return restored(chunk()); }
  std::vector<uint8_t> restored(std::vector<uint8_t> saved) {
    if (!scratch) makeScratch();
    scratch->setChunk(saved.data(), VstInt32(saved.size()), false);
    return scratchSettings();
  }
  std::vector<uint8_t> scratchSettings() {
    std::vector<uint8_t> settings(kStateChunkSize);
    vortrel::writeSavedSettings(*static_cast<LfoDSP*>(scratch.get()), settings.data());
    return settings;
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
  // The middle of graph g's segment of the graph selector.
  VSTGUI::CPoint selectorSegment(int g) {
    const VSTGUI::CRect r = editor->controlOf(kCmdShownGraph)->getViewSizeInFrame();
    return VSTGUI::CPoint(r.left + r.getWidth() * (g + 0.5) / double(kNumEnvs), r.getCenter().y);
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
        // Showing another graph changes nothing the host keeps: a restored state shows graph 1.
        savesNothing({"graph 3 picked in the selector", kCmdShownGraph, [this] { showGraph(0); },
                      [this] {
                        click(selectorSegment(2));
                        // A state the host loads meanwhile shows graph 1.
                        ASSERT_TRUE(dsp->graphs.shown == 2 || !otherLoaded.empty());
                      },
                      ""}),
        {"shape rocker", kTagShapeRocker, [this] { showGraph(2); }, [this] { click(rockerHalf(kTagShapeRocker, 1)); },
         ""},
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

  // ---- another writer
  // The writer writes at its moment of the gesture that follows.
  void armOtherWriter(const OtherWriter& w) {
    static_cast<WatchedPlugin*>(effect.get())->setOnWindowThread = [this](int index) {
      if (othersHaveWritten && !othersWriting) windowSetAfterOthers.insert(index);
    };
    if (w.when == OtherWriter::kAfterCommand) {
      static_cast<WatchedPlugin*>(effect.get())->afterNextCommand = [this, w] { otherWrites(w); };
      return;
    }
    vhost::stubHost().onEditCall = [this, w, done = false](EditCall c) mutable {
      if (done || c.opcode != w.when) return;
      done = true;
      otherWrites(w);
    };
  }
  void disarmOtherWriter() {
    static_cast<WatchedPlugin*>(effect.get())->afterNextCommand = nullptr;
    static_cast<WatchedPlugin*>(effect.get())->setOnWindowThread = nullptr;
    vhost::stubHost().onEditCall = nullptr;
  }
  // The write. The host then holds each value it changed: it wrote it, or reads it again as it
  // does after it loaded a state.
  void otherWrites(const OtherWriter& w) {
    if (w.what == OtherWriter::What::StateLoad && !scratch) makeScratch();
    const std::vector<float> before = parameters();
    auto write = [this, &w] {
      switch (w.what) {
        case OtherWriter::What::Automation: automateTiedPointAndDrive(effect.get()); break;
        case OtherWriter::What::StateLoad: loadChangedState(); break;
        case OtherWriter::What::MidiNotes: playNotesPickingGraphs(); break;
      }
    };
    othersWriting = true;
    if (w.ownThread)
      std::thread(write).join();
    else
      write();
    othersWriting = false;
    othersHaveWritten = true;
    const std::vector<float> after = parameters();
    const std::vector<int> changed = changedBetween(before, after);
    otherChanged.insert(changed.begin(), changed.end());
    // After a state it loaded the host reads every parameter.
    for (int i = 0; i < kNumHostParams; ++i)
      if (otherChanged.count(i) || w.what == OtherWriter::What::StateLoad) {
        otherWrote[i] = after[size_t(i)];
        vhost::stubHost().told[i] = after[size_t(i)];
      }
    otherWroteAt = calls().size();
    displaysAtOthersWrite = vhost::stubHost().updateDisplayCalls;
    if (displaysAtOthersWrite > 0) savedAtOthersWrite = restoredState();
  }
  // The closing point's level of graph 1 (point 0's when the closing point has no parameter),
  // which moves point 0's level with it, and the drive, each to another value.
  static void automateTiedPointAndDrive(AudioEffect* plugin) {
    const int count = static_cast<LfoDSP*>(plugin)->graphs.count[0];
    const int closing = pointLevelParam(count >= 0 && count <= 7 ? count : 0);
    plugin->setParameter(closing, plugin->getParameter(closing) < 0.5f ? 0.75f : 0.25f);
    plugin->setParameter(kParamDrive, plugin->getParameter(kParamDrive) < 0.5f ? 0.6f : 0.2f);
  }
  // Another instance of the plug-in, to make states from.
  void makeScratch() {
    scratch.reset(createEffectInstance(vhost::stubHostCallback));
    std::vector<float> l(64), r(64), ol(64), orr(64);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    scratch->processReplacing(in, out, 64);  // its points follow their parameters
  }
  // The state as it is, with the tied point, the drive and graph 8 changed (graph 8 takes the
  // shape of graph 1 or 2, by turns), loaded after a program change, as a host loads a program.
  void loadChangedState() {
    std::vector<uint8_t> state = chunk();
    scratch->setChunk(state.data(), VstInt32(state.size()), false);
    automateTiedPointAndDrive(scratch.get());
    scratch->setParameter(kCmdShownGraph, float(loadsMade++ % 2) * kGraphValueStep);
    scratch->setParameter(kCmdCopyGraph, 1.0f);
    scratch->setParameter(kCmdShownGraph, 7 * kGraphValueStep);
    scratch->setParameter(kCmdPasteGraph, 1.0f);
    state = chunkOf(scratch.get());
    otherLoaded = state;
    effect->dispatcher(effSetProgram, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effSetChunk, 0, VstIntPtr(state.size()), state.data(), 0.0f);
  }
  // Notes that pick another graph for the volume lane and the pan lane (notes only pick graphs,
  // as the configuration file may say, unless the table has them set the cutoff), and the block
  // they play in.
  void playNotesPickingGraphs() {
    dsp->config.notesOnlyChooseGraphs = true;
    const int vol = dsp->lanes.graph[kLaneVol] == 2 ? 5 : 2, pan = dsp->lanes.graph[kLanePan] == 4 ? 7 : 4;
    VstMidiEvent a{kVstMidiType, sizeof(VstMidiEvent), 0, 0, 0, 0, {char(0x90), char(24 + vol), 100, 0}, 0, 0, 0, 0};
    VstMidiEvent b{kVstMidiType, sizeof(VstMidiEvent), 0, 0, 0, 0, {char(0x90), char(36 + pan), 100, 0}, 0, 0, 0, 0};
    VstEvents events{2, 0, {reinterpret_cast<VstEvent*>(&a), reinterpret_cast<VstEvent*>(&b)}};
    effect->dispatcher(effProcessEvents, 0, 0, &events, 0.0f);
    play();
  }
  // What the plug-in would save had the other writer's write been made on what it saved before
  // (as a restore has it): only what the window changed makes the two differ.
  std::vector<uint8_t> savedWithOthersWrite(const std::vector<uint8_t>& saved) {
    if (!otherLoaded.empty()) return restored(otherLoaded);
    restored(saved);
    for (const auto& [index, value] : otherWrote) scratch->setParameter(index, value);
    return scratchSettings();
  }
  bool toldBeforeOthersWrite(const std::vector<EditCall>& trail, int index) {
    for (size_t k = 0; k < otherWroteAt && k < trail.size(); ++k)
      if (trail[k].opcode == audioMasterAutomate && trail[k].index == index) return true;
    return false;
  }
  // Whether a call of the trail is of a parameter the other writer changed.
  bool mentionsOthersWrite(const std::vector<EditCall>& trail) {
    for (const EditCall& c : trail)
      if (otherChanged.count(c.index)) return true;
    return false;
  }
  // The trail without the touches that carry no value because the other writer changed their
  // parameter from inside the begin.
  std::vector<EditCall> withoutTakenTouches(std::vector<EditCall> trail) {
    for (size_t k = 0; k + 1 < trail.size();) {
      const bool empty = trail[k].opcode == audioMasterBeginEdit && trail[k + 1].opcode == audioMasterEndEdit &&
                         trail[k].index == trail[k + 1].index && otherWrote.count(trail[k].index);
      if (empty)
        trail.erase(trail.begin() + long(k), trail.begin() + long(k) + 2);
      else
        ++k;
    }
    return trail;
  }
  // Whether the other writer's value of index is the one the plug-in holds now.
  bool otherOwns(int index) {
    const auto it = otherWrote.find(index);
    const float held = effect->getParameter(index);
    return it != otherWrote.end() && std::memcmp(&it->second, &held, sizeof held) == 0;
  }
  // The values the window told after the other writer wrote, of parameters that hold the other
  // writer's value and that the window has not moved since (set them, or told another value of
  // them): "index; index".
  std::string toldBack(const std::vector<EditCall>& trail) {
    std::set<int> moved(windowSetAfterOthers);
    for (size_t k = otherWroteAt; k < trail.size(); ++k)
      if (trail[k].opcode == audioMasterAutomate && otherWrote.count(trail[k].index) &&
          std::memcmp(&trail[k].value, &otherWrote[trail[k].index], sizeof(float)) != 0)
        moved.insert(trail[k].index);
    std::string s;
    for (size_t k = otherWroteAt; k < trail.size(); ++k)
      if (trail[k].opcode == audioMasterAutomate && otherOwns(trail[k].index) && !moved.count(trail[k].index))
        s += (s.empty() ? "" : "; ") + std::to_string(trail[k].index);
    return s;
  }

  // Runs the table: each case the window has a control for (the audio effect's has them all).
  // Before each case the host holds every parameter's value and every touch is paired; after it
  // the host's calls during its gesture are checked against what it expects, and the host holds
  // every value again, with every touch paired and the state change told once or not at all.
  // With another writer, it writes once during each gesture; what it changed is left out of what
  // the window is expected to tell, and none of it is told back.
  void runGestureTable(const OtherWriter* writer = nullptr) {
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
      const std::vector<uint8_t> savedBefore = restoredState(), chunkBefore = chunk();
      calls().clear();
      host.updateDisplayCalls = 0;
      otherWrote.clear();
      otherChanged.clear();
      otherWroteAt = 0;
      otherLoaded.clear();
      othersHaveWritten = false;
      windowSetAfterOthers.clear();
      displaysAtOthersWrite = 0;
      if (writer) armOtherWriter(*writer);
      c.gesture();
      if (writer) disarmOtherWriter();
      if (HasFatalFailure()) return;
      // What the other writer changed is in what the plug-in saves too: the host hears of what
      // the window changed besides, and of what it changed before the host heard that the state
      // changed.
      int displays = c.saves ? 1 : 0;
      if (writer && displaysAtOthersWrite > 0)
        displays = displaysAtOthersWrite + (restoredState() != savedAtOthersWrite ? 1 : 0);
      else if (writer)
        displays = restoredState() != savedWithOthersWrite(chunkBefore) ? 1 : 0;
      if (displays > 0) idleUntil([&] { return host.updateDisplayCalls >= displays; });
      settle();
      const std::vector<EditCall> trail = calls();
      const std::string said = describe(trail);
      // What the window changed: what it told before the other writer wrote, and what differs
      // from what the other writer left.
      std::vector<int> changed;
      const std::vector<float> paramsAfter = parameters();
      for (int i = 0; i < kNumHostParams; ++i) {
        const bool moved = std::memcmp(&paramsBefore[size_t(i)], &paramsAfter[size_t(i)], sizeof(float)) != 0;
        if (toldBeforeOthersWrite(trail, i) || (moved && !otherOwns(i))) changed.push_back(i);
      }
      switch (c.told) {
        case Case::Told::AsExpected:
          // The order of the first values is the window's alone: the parameters the other
          // writer changed may come later or not at all.
          if (!mentionsOthersWrite(trail)) {
            EXPECT_TRUE(std::regex_match(said, std::regex(c.expected)))
                << "sent:     " << said << "\nexpected: " << c.expected;
          }
          break;
        case Case::Told::EachChangeAlone: {
          std::string expected;
          for (int i : changed) expected += (expected.empty() ? "" : "; ") + once(i);
          if (otherWrote.empty()) {
            EXPECT_FALSE(changed.empty()) << "the action changed no parameter";
          }
          EXPECT_EQ(describe(withoutTakenTouches(trail)), expected) << said;
          break;
        }
        case Case::Told::EachChangeInOneTouch: {
          std::vector<int> begun = begunIn(trail);
          std::sort(begun.begin(), begun.end());
          EXPECT_TRUE(std::adjacent_find(begun.begin(), begun.end()) == begun.end()) << "touched twice: " << said;
          if (otherWrote.empty()) {
            EXPECT_FALSE(changed.empty()) << "the gesture changed no parameter";
          }
          for (int i : changed)
            EXPECT_TRUE(std::binary_search(begun.begin(), begun.end(), i)) << i << " untouched: " << said;
          break;
        }
      }
      EXPECT_EQ(unpaired(trail), "") << said;
      EXPECT_EQ(hostDiffers(), "") << said;
      EXPECT_EQ(toldBack(trail), "") << said;
      if (!writer) {
        EXPECT_EQ(restoredState() != savedBefore, c.saves) << "what the plug-in saves";
      }
      EXPECT_EQ(host.updateDisplayCalls, displays) << "audioMasterUpdateDisplay";
      if (c.index >= 0) {
        if (!c.expected.empty() || c.told != Case::Told::AsExpected)
          EXPECT_EQ(valuesOf(trail, c.index), std::vector<float>{expectedValue});
        else
          EXPECT_EQ(valuesOf(trail, c.index), std::vector<float>{});
        // Unless the other writer set it afterwards.
        if (!otherOwns(c.index) || windowSetAfterOthers.count(c.index)) {
          EXPECT_FLOAT_EQ(effect->getParameter(c.index), expectedValue);
        }
      }
    }
  }

  Window otherWindow = 0;
  // What the other writer wrote during the case: each parameter the host holds from it (after a
  // state, all) and the value it left, the parameters it changed, and how far the host's calls
  // had come when it wrote.
  std::map<int, float> otherWrote;
  std::set<int> otherChanged;
  size_t otherWroteAt = 0;
  std::vector<uint8_t> otherLoaded;  // the state it loaded
  bool othersWriting = false, othersHaveWritten = false;
  // The parameters the window's thread set after the other writer wrote.
  std::set<int> windowSetAfterOthers;
  // audioMasterUpdateDisplay calls before the other writer wrote, and the saved state then.
  int displaysAtOthersWrite = 0;
  std::vector<uint8_t> savedAtOthersWrite;
  std::unique_ptr<AudioEffect> scratch;
  int loadsMade = 0;
};

class GesturesWithAnotherWriter : public Gestures, public ::testing::WithParamInterface<OtherWriter> {};
