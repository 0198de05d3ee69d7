// The window as a user meets it, on a private X server with real input (XTest): values typed
// into the value-entry field, the resize handle dragged (with and without Shift, and refused by
// the host), the zoom picked in the main menu, hints and the plot on hover, the MIDI-file drag,
// opening and closing while audio runs, and nothing of it written to standard error.
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "editor/ParamHelps.h"
#include "editor/WindowLayout.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CVSTGUITimer.h"
#include "views/CParamDisplayVec.h"
#include "views/GUILFODisplay.h"
#include "views/GUI_MoskDialog.h"
#include "views/GUI_WaveformOverview.h"
#include "views/PopText.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

namespace {

class EditorWindow : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    makePlugin(host());
    play();
    openOnScreen();
  }
  virtual vhost::HostConfig host() {
    vhost::HostConfig c = quietHost();
    c.sizeWindowAnswer = 1;
    return c;
  }
  CPoint centreOf(CView* v) { return v->getViewSizeInFrame().getCenter(); }

  void doubleClick(CView* v) {
    const CPoint c = centreOf(v);
    doubleClickAt(c.x, c.y);
  }
  // Typed as a user types it; "%" with Shift.
  void type(const std::string& text) {
    for (char ch : text) {
      if (ch == '%')
        input->key(XK_percent, true);
      else if (ch >= 'A' && ch <= 'Z')
        input->key(KeySym(ch - 'A' + 'a'), true);
      else
        input->key(KeySym(ch));
      idle();
    }
  }
  // Double-click on the control, type, Return: the value the engine then holds.
  float typeInto(CView* control, int tag, const std::string& text) {
    doubleClick(control);
    PopText* pop = editor->getValueEntry();
    EXPECT_TRUE(idleUntil([&] { return pop && pop->isFieldOpen(); })) << "the field did not open";
    EXPECT_EQ(pop->getDestControlTag(), tag);
    type(text);
    input->key(XK_Return);
    EXPECT_TRUE(idleUntil([&] { return !pop->isAttached(); })) << "the field did not close";
    return effect->getParameter(tag);
  }
  // With resizes, the button stays down until the timer has rebuilt the window for the new
  // size (the host was asked for it).
  void drag(CPoint from, CPoint to, bool shift = false, bool resizes = false) {
    const size_t asked = vhost::stubHost().sizeRequests.size();
    const CPoint a = onScreen(from.x, from.y), b = onScreen(to.x, to.y);
    XTestInput::pause();  // a press of its own
    const KeyCode shiftKey = XKeysymToKeycode(display, XK_Shift_L);
    input->moveTo(int(a.x), int(a.y));
    idle();
    if (shift) XTestFakeKeyEvent(display, shiftKey, True, CurrentTime);
    input->press();
    idle();
    for (int step = 1; step <= 8; ++step) {
      input->moveTo(int(a.x + (b.x - a.x) * step / 8), int(a.y + (b.y - a.y) * step / 8));
      idle();
    }
    if (resizes)
      EXPECT_TRUE(idleUntil([&] { return vhost::stubHost().sizeRequests.size() > asked; })) << "no rebuild";
    else
      settle();
    input->release();
    if (shift) XTestFakeKeyEvent(display, shiftKey, False, CurrentTime);
    XSync(display, False);
    settle();
  }
  CRect frameSize() {
    CRect r;
    editor->getFrame()->getSize(r);
    return r;
  }
  CPoint resizeHandleCentre() {
    const CRect r = frameSize();
    return CPoint(r.right - 4, r.bottom - 4);
  }
};

// Standard error goes to a file of the test's own while one of these lives.
class CapturedStderr {
 public:
  CapturedStderr() : file(std::tmpfile()) {
    std::fflush(stderr);
    saved = ::dup(2);
    if (file && saved >= 0) ::dup2(::fileno(file), 2);
  }
  ~CapturedStderr() {
    restore();
    if (file) std::fclose(file);
  }
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;
  bool ok() const { return file && saved >= 0; }
  // Puts standard error back; what was written to it meanwhile.
  std::string text() {
    restore();
    std::string out;
    if (!file) return out;
    std::rewind(file);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) out.append(buffer, n);
    return out;
  }

 private:
  void restore() {
    if (saved < 0) return;
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    saved = -1;
  }
  std::FILE* file;
  int saved = -1;
};

class RefusingHost : public EditorWindow {
  vhost::HostConfig host() override {
    vhost::HostConfig c = quietHost();
    c.sizeWindowAnswer = 0;
    return c;
  }
};

}  // namespace

// The typed-value rules, each typed into the field opened on its control.
TEST_F(EditorWindow, TypedValues) {
  if (!display) return;
  struct Case {
    int tag;
    bool onSlider;
    float sync;  // parameter 9 before typing
    const char* text;
    float expected;
  };
  const Case cases[] = {
      {kParamSwing, false, 1, "50%", 0.5f},        {kParamSwing, false, 1, "200%", 1.0f},
      {kParamRate, false, 1, "1/4 t", 6 / 14.0f},  {kParamRate, false, 1, "1/256", 12 / 14.0f},
      {kParamRate, false, 1, "Bar", 4 / 14.0f},    {kParamRate, false, 1, "16 BAR", 0.0f},
      {kParamRate, false, 1, "8", 24 / 42.0f},     {kParamRate, true, 0, "440", 1.0f},
      {kParamRate, false, 0, "27.5", 0.5f},        {kParamRate, false, 0, "-30", 0.0f},
      {kParamSwing, false, 1, "-50", 0.25f},       {kParamPhase, false, 1, "90", 0.25f},
      {kParamXovFreq, true, 1, "20", 0.0f},        {kCmdGridSize, false, 1, "16", 1.0f},
      {kCmdShownGraphWarp, false, 1, "50%", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    effect->setParameter(kParamBpmSync, c.sync);
    idle();
    CView* control = c.onSlider ? static_cast<CView*>(editor->controlOf(c.tag)) : editor->displayOf(c.tag);
    ASSERT_TRUE(control);
    EXPECT_NEAR(typeInto(control, c.tag, c.text), c.expected, 1e-6);
  }
  // The grid and the shown graph's warp went through their displays: the view's grid, and the
  // host told of graph 1's warp.
  EXPECT_EQ(editor->getGraphView()->gridSize, 16);
  EXPECT_EQ(vhost::stubHost().automation.back().first, warpParam(0));
  EXPECT_FLOAT_EQ(effect->getParameter(warpParam(0)), 0.5f);
  // A frequency typed for the cutoff (type 0) reads back as the same frequency.
  effect->setParameter(kParamFilterType, 0.0f);
  const float cutoff = typeInto(editor->controlOf(kParamCutoff), kParamCutoff, "1000");
  EXPECT_NEAR(cutoff, 0.5881f, 0.001f);
  char shown[32] = {};
  effect->getParameterDisplay(kParamCutoff, shown);
  EXPECT_EQ(std::atoi(shown), 1000);
}

// A click anywhere while the field is open closes it without taking the text and reaches no
// control.
TEST_F(EditorWindow, ClickElsewhereClosesTheField) {
  if (!display) return;
  const float before = effect->getParameter(kParamBpmSync);
  doubleClick(editor->displayOf(kParamSwing));
  PopText* pop = editor->getValueEntry();
  ASSERT_TRUE(idleUntil([&] { return pop->isFieldOpen(); }));
  type("90");
  const CPoint sync = centreOf(editor->controlOf(kParamBpmSync));
  clickAt(sync.x, sync.y);
  EXPECT_FALSE(pop->isAttached());
  EXPECT_FLOAT_EQ(effect->getParameter(kParamSwing), 0.5f);
  EXPECT_EQ(effect->getParameter(kParamBpmSync), before);
}

// Hovering shows the control's hint; with the filter on its controls bring up the plot unless
// the graph view is latched; any other control brings the graph view back.
TEST_F(EditorWindow, HoverHintsAndThePlot) {
  if (!display) return;
  CParamDisplayVec* hint = editor->displayOf(kTagHintBar);
  const CPoint sync = centreOf(editor->controlOf(kParamBpmSync));
  moveTo(sync.x, sync.y);
  ASSERT_TRUE(idleUntil([&] { return std::string(hint->getText()) == paramHelp(kParamBpmSync); }));

  effect->setParameter(kParamFilterOn, 1.0f);
  idle();
  const CPoint cutoff = centreOf(editor->controlOf(kParamCutoff));
  moveTo(cutoff.x, cutoff.y);
  ASSERT_TRUE(idleUntil([&] { return editor->getPlotView()->isAttached(); }));
  EXPECT_FALSE(editor->getGraphView()->isAttached());
  EXPECT_EQ(std::string(hint->getText()), paramHelp(kParamCutoff));
  // The plot is measured while it shows.
  ASSERT_TRUE(idleUntil([&] { return editor->getPlotView()->getColorSet() == 1; }));
  moveTo(sync.x, sync.y);
  ASSERT_TRUE(idleUntil([&] { return editor->getGraphView()->isAttached(); }));
  EXPECT_FALSE(editor->getPlotView()->isAttached());

  // The graph latch keeps the graph view.
  CControl* latch = editor->controlOf(kCmdGraphLatch);
  latch->setValue(1.0f);
  editor->valueChanged(latch);
  moveTo(cutoff.x, cutoff.y);
  settle();
  EXPECT_TRUE(editor->getGraphView()->isAttached());

  // A tag beyond the table.
  CControl stranger(CRect(0, 0, 1, 1), nullptr, 120);
  editor->MouseOver(&stranger);
  EXPECT_STREQ(hint->getText(), "???");
}

// The resize handle dragged to (900, 300): 900 wide and 436 high (the design's proportion); with
// Shift 900 x 300. The host is asked for each size and the whole window is built again.
TEST_F(EditorWindow, ResizeDrag) {
  if (!display) return;
  drag(resizeHandleCentre(), CPoint(900, 300), false, true);
  ASSERT_TRUE(idleUntil([&] { return frameSize() == CRect(0, 0, 900, 436); }))
      << frameSize().right << "x" << frameSize().bottom << " " << editor->windowWidth.load();
  EXPECT_DOUBLE_EQ(editor->windowWidth.load(), 900);
  EXPECT_NEAR(editor->windowHeight.load(), 436.02, 0.01);
  EXPECT_EQ(vhost::stubHost().sizeRequests.back(), (std::pair<VstInt32, VstInt32>(900, 436)));
  ASSERT_TRUE(editor->controlOf(kParamRate));
  EXPECT_EQ(editor->controlOf(kParamRate)->getViewSize().left, std::floor(900 * 193 / 708.0 + 0.5));
  // The handle moves to the new corner once the drag has ended.
  ASSERT_TRUE(idleUntil([&] {
    CView* h = editor->getFrame()->getView(editor->getFrame()->getNbViews() - 1);
    return h->getViewSize().right == 900 && h->getViewSize().bottom == 436;
  }));

  drag(resizeHandleCentre(), CPoint(900, 300), true, true);
  ASSERT_TRUE(idleUntil([&] { return frameSize() == CRect(0, 0, 900, 300); }));
  // Below the smallest size the window holds at 576 x 284.
  drag(resizeHandleCentre(), CPoint(100, 100), true, true);
  ASSERT_TRUE(idleUntil([&] { return frameSize() == CRect(0, 0, 576, 284); }));
}

// The build hosts load writes nothing to the host's standard error that its user did not ask
// for: not while the window is resized or zoomed, nor for an Alt-click on the waveform button,
// nor for a message that comes while another is shown.
TEST_F(EditorWindow, WritesNothingToStandardError) {
  if (!display) return;
  CapturedStderr captured;
  ASSERT_TRUE(captured.ok());
  drag(resizeHandleCentre(), CPoint(900, 300));
  ASSERT_TRUE(idleUntil([&] { return frameSize() == CRect(0, 0, 900, 436); }));
  auto* menu = static_cast<COptionMenu*>(editor->controlOf(kTagMainMenu));
  menu->applyPick(menu, 8);  // 200 %
  ASSERT_TRUE(idleUntil([&] { return frameSize() == CRect(0, 0, 1416, 686); }));

  CControl* scopeButton = editor->controlOf(kTagWaveformDisplay);
  ASSERT_TRUE(scopeButton);
  const CPoint c = centreOf(scopeButton);
  clickHolding(XK_Alt_L, c.x, c.y);  // the graph from the audio

  editor->DoDialog("First", "shown", 0);
  editor->DoDialog("Second", "dropped", 0);
  editor->TripDialog("Third", "dropped", "Go", 0);
  EXPECT_TRUE(editor->getDialog()->isAttached());
  EXPECT_EQ(captured.text(), "");
}

// A host that refuses the size keeps the window at its old size, built and working: the timer
// runs and the controls answer. Nothing the plug-in saves changed, so the host hears of no change.
TEST_F(RefusingHost, RefusedResizeKeepsAWorkingWindow) {
  if (!display) return;
  drag(resizeHandleCentre(), CPoint(900, 300), false, true);
  settle();
  EXPECT_FALSE(vhost::stubHost().sizeRequests.empty());
  EXPECT_EQ(frameSize(), CRect(0, 0, 708, 343));
  EXPECT_EQ(editor->windowWidth.load(), 708);
  EXPECT_EQ(vhost::stubHost().updateDisplayCalls, 0) << "the state changed";
  ASSERT_TRUE(editor->isControlsOpen());
  ASSERT_TRUE(editor->getGraphView());
  editor->getGraphView()->nameCounter = 3;
  ASSERT_TRUE(idleUntil([&] { return editor->getGraphView()->nameCounter == 0; }));  // the timer ticks
  const float sync = effect->getParameter(kParamBpmSync);
  const CPoint button = centreOf(editor->controlOf(kParamBpmSync));
  clickAt(button.x, button.y);
  EXPECT_NE(effect->getParameter(kParamBpmSync), sync);
}

// The main menu picked with the mouse: 150 % gives 1062 x 515, 200 % doubles the window.
TEST_F(EditorWindow, ZoomFromTheMainMenu) {
  if (!display) return;
  XResizeWindow(display, hostWindow, 1280, 800);
  auto* menu = static_cast<COptionMenu*>(editor->controlOf(kTagMainMenu));
  auto pick = [&](int row) {
    const CPoint c = centreOf(menu);
    clickAt(c.x, c.y);
    std::vector<ShownPopup> levels;
    ASSERT_TRUE(idleUntil([&] { return !(levels = shownPopups(display)).empty(); }));
    const CPoint p = rowCentre(levels[0], layoutOf(menu), row);
    input->click(int(p.x), int(p.y));
    settle();
  };
  pick(6);
  ASSERT_TRUE(idleUntil([&] { return frameSize() == CRect(0, 0, 1062, 515); }));
  EXPECT_EQ(vhost::stubHost().sizeRequests.back(), (std::pair<VstInt32, VstInt32>(1062, 515)));
  menu = static_cast<COptionMenu*>(editor->controlOf(kTagMainMenu));
  pick(8);
  ASSERT_TRUE(idleUntil([&] { return frameSize() == CRect(0, 0, 1416, 686); }));
}

// One export and one drag per press, of the file written into the presets folder; none while
// the export fails.
TEST_F(EditorWindow, MidiFileDragOncePerPress) {
  if (!display) return;
  int drags = 0;
  bool written = false;  // the file was there when the drag started
  std::string dragged;
  const std::string file = presetsFolder() + "temp.mid";
  CFrame::setDragHook([&](CFrame*, IDataPackage* p) {
    ++drags;
    const void* data = nullptr;
    IDataPackage::Type type;
    p->getData(0, data, type);
    dragged = static_cast<const char*>(data);
    written = std::filesystem::exists(file);
    std::filesystem::remove(file);  // a second export would write it again
    return kDragStarted;
  });
  CControl* button = editor->controlOf(kTagMidiFileDrag);
  ASSERT_TRUE(button);
  drag(centreOf(button), CPoint(850, 500));
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(dragged, file);
  EXPECT_TRUE(written);
  EXPECT_FALSE(std::filesystem::exists(file));
  // A new press exports again.
  written = false;
  drag(centreOf(button), CPoint(850, 500));
  EXPECT_EQ(drags, 2);
  EXPECT_TRUE(written);
  // A presets folder that cannot be made: the export fails and nothing is dragged.
  std::filesystem::remove_all(dir / "data");
  std::filesystem::create_directories(dir / "data/Qorv Records");
  std::ofstream(dir / "data/Qorv Records/Vortrel Presets") << "a file";
  drag(centreOf(button), CPoint(850, 500));
  EXPECT_EQ(drags, 2);
  CFrame::setDragHook(nullptr);
}

// Twenty openings and closings while another thread plays, automates and sends notes; closing
// with the value-entry field open and with a menu open.
TEST_F(EditorWindow, OpenAndCloseWhileAudioRuns) {
  if (!display) return;
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> l(128, 0.1f), r(128, 0.1f), ol(128), orr(128);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    for (int n = 0; !stop; ++n) {
      effect->setParameter(n % kNumHostParams, float(n % 11) / 10.0f);
      // A note choosing a lane's graph and a filter-type controller: notifications from here.
      VstMidiEvent note{kVstMidiType, sizeof(VstMidiEvent), 0, 0, 0, 0, {char(0x90), char(n % 60), 100, 0}, 0, 0, 0, 0};
      VstMidiEvent cc{kVstMidiType, sizeof(VstMidiEvent), 1, 0, 0, 0, {char(0xB0), 56, char(n % 128), 0}, 0, 0, 0, 0};
      VstEvents events{2, 0, {reinterpret_cast<VstEvent*>(&note), reinterpret_cast<VstEvent*>(&cc)}};
      dsp->processEvents(&events);
      effect->processReplacing(in, out, 128);
    }
  });
  for (int round = 0; round < 20; ++round) {
    closeEditor();
    ASSERT_TRUE(editor->open(reinterpret_cast<void*>(hostWindow)));
    for (int i = 0; i < 5; ++i) idle();
    if (round % 3 == 1) editor->CreatePopTextField(editor->displayOf(kParamSwing));
    if (round % 3 == 2) {
      const CPoint c = centreOf(editor->controlOf(kTagMainMenu));
      clickAt(c.x, c.y);
      idleUntil([&] { return editor->getFrame()->getOpenMenu() != nullptr; });
    }
  }
  closeEditor();
  stop = true;
  audio.join();
  EXPECT_TRUE(shownPopups(display).empty());
}
