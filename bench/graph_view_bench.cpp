// Cost of the graph view in the window at 708 x 343 (and at twice that): a frame that only
// moves the playhead, the meter and the scopes; a frame that rebuilds the plot; one that also
// rebuilds the grid; and the rendering of a 64-point graph into its 65536-sample cycle.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/gui/vstgui.h"
#include "views/GUILFODisplay.h"

namespace {

using namespace VSTGUI;

struct Window {
  explicit Window(double zoom) {
    const double W = std::floor(388 * zoom), H = std::floor(240 * zoom);
    frame = new CFrame(CRect(0, 0, std::round(708 * zoom), std::round(343 * zoom)));
    auto* container = new CViewContainer(CRect(145 * zoom, 30 * zoom, 145 * zoom + 400 * zoom, 30 * zoom + 244 * zoom));
    CPoint offset;
    view = new LFODisplay(CRect(0, 0, 400 * zoom, 244 * zoom), nullptr, 88, W, H, nullptr, offset, 1);
    container->addView(view);
    frame->addView(container);
    // 64 points with bent segments.
    view->lastIndex = 63;
    for (int i = 0; i <= 63; i++) {
      view->points[i] = CPoint(W * i / 63.0, H * (0.5 + 0.45 * std::sin(i * 0.7)));
      view->curves[i] = 0.15 + 0.7 * ((i * 37) % 64) / 63.0;
      view->MakeEnvHandle(i);
    }
    view->points[63].y = view->points[0].y;
    view->RenderShape();
    view->showScope = true;
    view->loopIndex = 20;
    for (int i = 0; i < 65536; i++) {
      view->scopeA[i] = 0.6f * std::sin(i * 0.01f);
      view->scopeB[i] = 0.3f * std::sin(i * 0.03f);
    }
    frame->paintDirty();
  }
  ~Window() { frame->forget(); }

  // What the editor's idle hands over between two frames.
  void advance() {
    position = std::fmod(position + 0.0037, 1.0);
    view->lfoPosition = position;
    view->outputLevel = (float)(0.5 + 0.5 * std::sin(position * 6.28));
    for (int i = 0; i < 256; i++, scopeIndex = (scopeIndex + 1) & 65535)
      view->scopeA[scopeIndex] = 0.5f * std::sin(scopeIndex * 0.02f);
    view->nameCounter = 200;
    view->setDirty(true);
  }

  CFrame* frame;
  LFODisplay* view;
  double position = 0;
  int scopeIndex = 0;
};

// Frames as the editor's idle makes them; plot and grid say what the frame has to rebuild.
void BM_Frame(benchmark::State& state, bool plot, bool grid) {
  Window w(state.range(0));
  for (auto _ : state) {
    w.advance();
    if (plot) w.view->plotDirty = true;
    if (grid) w.view->backgroundValid = false;
    w.frame->paintDirty();
  }
}

void BM_RenderShape64Points(benchmark::State& state) {
  Window w(1);
  for (auto _ : state) {
    w.view->RenderShape();
    benchmark::DoNotOptimize(w.view->cycle[32768]);
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Frame, LiveOnly, false, false)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, PlotRebuild, true, false)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, GridAndPlotRebuild, true, true)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderShape64Points)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
