// The editor's window on a private X server: effEditOpen to the first complete paint at the
// design size, a zoom to 200 % (the whole window rebuilt and painted), and one idle frame while
// audio plays with the graph view and its scopes showing. Each with an empty presets folder in
// a temporary folder and the shipped skins.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/LFOGUI.h"
#include "editor/VortrelEdit.h"
#include "engine/VortrelDSP.h"
#include "host/StubHost.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/COptionMenu.h"
#include "views/GUILFODisplay.h"
// Xlib last.
#include "tests/gui/XvfbServer.h"
#include <X11/Xlib.h>

namespace {

// One X server, a host window and a plug-in object for the whole program.
struct Stage {
  Stage() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vortrel-editor-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) home = pattern;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    VSTGUI::setResourceDirectory(VORTREL_SOURCE_DIR "/resources/");
    if (!server.available()) return;
    display = XOpenDisplay(nullptr);
    if (!display) return;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1500, 800, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    vhost::HostConfig config;
    config.sizeWindowAnswer = 1;
    vhost::resetStubHost(config);
    effect.reset(createEffectInstance(vhost::stubHostCallback));
    dsp = static_cast<LfoDSP*>(effect.get());
    editor = LFOGUI::of(effect.get());
  }
  ~Stage() {
    if (editor && editor->getFrame()) editor->close();
    effect.reset();
    if (display) {
      XDestroyWindow(display, window);
      XCloseDisplay(display);
    }
    if (!home.empty()) std::filesystem::remove_all(home);
  }
  bool ok() const { return editor != nullptr; }
  void open() {
    editor->open(reinterpret_cast<void*>(window));
    editor->idle();
    XSync(display, False);
  }
  void play(int frames = 512) {
    std::vector<float> l(frames, 0.2f), r(frames, 0.2f), ol(frames), orr(frames);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    effect->processReplacing(in, out, frames);
    vhost::stubHost().advance(frames);
  }

  XvfbServer server;
  std::string home;
  Display* display = nullptr;
  Window window = 0;
  std::unique_ptr<AudioEffect> effect;
  LfoDSP* dsp = nullptr;
  LFOGUI* editor = nullptr;
};

// The stage, or null with the benchmark skipped.
Stage* stage(benchmark::State& state) {
  static Stage s;
  if (s.ok()) return &s;
  state.SkipWithError("no X server");
  return nullptr;
}

void BM_OpenToFirstPaint(benchmark::State& state) {
  Stage* stagePtr = stage(state);
  if (!stagePtr) return;
  Stage& s = *stagePtr;
  for (auto _ : state) {
    s.open();
    state.PauseTiming();
    s.editor->close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ZoomRebuildTo200(benchmark::State& state) {
  Stage* stagePtr = stage(state);
  if (!stagePtr) return;
  Stage& s = *stagePtr;
  s.open();
  auto pick = [&](int row) {
    auto* menu = static_cast<VSTGUI::COptionMenu*>(s.editor->controlOf(kTagMainMenu));
    menu->applyPick(menu, row);
    s.editor->MyIdle();  // the timer's tick rebuilds the window
    s.editor->idle();    // and the next idle paints it
    XSync(s.display, False);
  };
  for (auto _ : state) {
    pick(8);  // 200 %
    state.PauseTiming();
    pick(3);  // 100 %
    state.ResumeTiming();
  }
  s.editor->close();
}
BENCHMARK(BM_ZoomRebuildTo200)->Unit(benchmark::kMillisecond);

void BM_IdleFrameWithAudioAndScopes(benchmark::State& state) {
  Stage* stagePtr = stage(state);
  if (!stagePtr) return;
  Stage& s = *stagePtr;
  s.dsp->scope.waveformDisplay = 1;
  s.effect->setParameter(kParamDepthCut, 1.0f);
  s.open();
  for (auto _ : state) {
    state.PauseTiming();
    s.play();
    state.ResumeTiming();
    s.editor->idle();
    XSync(s.display, False);
  }
  state.SetLabel(s.editor->getGraphView() && s.editor->getGraphView()->showScope ? "scopes on" : "scopes off");
  s.editor->close();
  s.dsp->scope.waveformDisplay = 0;
}
BENCHMARK(BM_IdleFrameWithAudioAndScopes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
