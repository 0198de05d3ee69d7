// The GUI kit's interactive speed: opening and drawing a 40-row pop-up menu (in a real window
// on a private Xvfb, and its drawing alone offscreen), and the idle pump of an editor-sized
// frame with nothing to repaint.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/gui/MenuLayout.h"
#include "platform/gui/vstgui.h"
#include "tests/gui/XvfbServer.h"

using namespace VSTGUI;

namespace {

COptionMenu* fortyRowMenu() {
  COptionMenu* menu = new COptionMenu(CRect(20, 20, 140, 40), nullptr, 83, nullptr, nullptr, kMultipleCheckStyle);
  COptionMenu* sub = new COptionMenu();
  for (int i = 0; i < 8; ++i) sub->addEntry(("Bass " + std::to_string(i)).c_str());
  menu->addEntry(sub, "Bass");
  sub->forget();
  menu->addSeparator();
  for (int i = 2; i < 40; ++i) menu->addEntry(("Warm Pad " + std::to_string(i)).c_str());
  menu->checkEntryAlone(7);
  return menu;
}

// A private X server and a host window for the whole program.
struct Screen {
  Screen() {
    if (!server.available()) return;
    display = XOpenDisplay(nullptr);
    if (!display) return;
    host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 708, 343, 0, 0, 0);
    XMapWindow(display, host);
    XSync(display, False);
  }
  ~Screen() {
    if (display) XCloseDisplay(display);
  }
  XvfbServer server;
  Display* display = nullptr;
  Window host = 0;
};

Screen& screen() {
  static Screen s;
  return s;
}

// A frame the size of the editor's window with as many controls as its layout has.
CFrame* editorSizedFrame() {
  CFrame* frame = new CFrame(CRect(0, 0, 708, 343));
  frame->setBackgroundColor(CColor(21, 21, 21, 255));
  CViewContainer* main = new CViewContainer(CRect(0, 0, 708, 343));
  for (int i = 0; i < 90; ++i) {
    CParamDisplay* d = new CParamDisplay(CRect(0, 0, 30, 12).offset((i % 15) * 45, (i / 15) * 50),
                                         static_cast<IControlListener*>(nullptr), i);
    d->setValue(0.01f * i);
    main->addView(d);
  }
  frame->addView(main);
  return frame;
}

void BM_MenuOpenAndDraw40(benchmark::State& state) {
  Screen& s = screen();
  if (!s.display) {
    state.SkipWithError("no X server");
    return;
  }
  CFrame* frame = new CFrame(CRect(0, 0, 708, 343));
  COptionMenu* menu = fortyRowMenu();
  frame->addView(menu);
  frame->open(reinterpret_cast<void*>(s.host));
  frame->idle();
  for (auto _ : state) {
    // Open (windows made, rows laid out and drawn, shown, pointer grabbed) until the server
    // has done it all; closing is left out of the time.
    bool opened = frame->openPopupMenu(menu, menu->getViewSizeInFrame());
    // A round trip on the frame's own connection: the server has drawn the menu by now.
    benchmark::DoNotOptimize(frame->getCurrentMouseButtons());
    if (!opened) state.SkipWithError("menu did not open");
    state.PauseTiming();
    frame->closePopupMenu();
    state.ResumeTiming();
  }
  frame->forget();
}
BENCHMARK(BM_MenuOpenAndDraw40)->Unit(benchmark::kMillisecond);

void BM_MenuLayoutAndDraw40Offscreen(benchmark::State& state) {
  COptionMenu* menu = fortyRowMenu();
  CBitmap* measure = new CBitmap(1, 1);
  for (auto _ : state) {
    MenuLevelLayout layout;
    {
      COffscreenContext m(measure);
      layout.build(menu, m);
    }
    CBitmap* image = new CBitmap(layout.getWidth(), layout.getHeight());
    {
      COffscreenContext c(image);
      c.beginDraw();
      layout.draw(c, 5);
      c.endDraw();
    }
    benchmark::DoNotOptimize(image->getPixel(10, 10));
    image->forget();
  }
  measure->forget();
  menu->forget();
}
BENCHMARK(BM_MenuLayoutAndDraw40Offscreen)->Unit(benchmark::kMillisecond);

void BM_IdleNothingDirty(benchmark::State& state) {
  const bool windowed = state.range(0) != 0;
  Screen& s = screen();
  if (windowed && !s.display) {
    state.SkipWithError("no X server");
    return;
  }
  CFrame* frame = editorSizedFrame();
  if (windowed) frame->open(reinterpret_cast<void*>(s.host));
  for (int i = 0; i < 5; ++i) frame->idle();
  for (auto _ : state) frame->idle();
  frame->forget();
}
BENCHMARK(BM_IdleNothingDirty)->Arg(0)->Arg(1)->ArgName("windowed")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
