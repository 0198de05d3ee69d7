// Drawing cost of the window's controls at 1x, and the filter-response plot converting and
// drawing 400 columns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "platform/gui/vstgui.h"
#include "views/CParamDisplayVec.h"
#include "views/GUI_SmallControls.h"
#include "views/GUI_TextHorizSwitch.h"
#include "views/GUI_VectorSlider.h"
#include "views/GUI_MoskDialog.h"
#include "views/GUI_WaveformOverview.h"
#include "views/MyCOptionMenu.h"

using namespace VSTGUI;

namespace {

// Discards every value change, so the controls below get a listener that does nothing; one global
// instance serves all of them.
struct Quiet : IControlListener {
  void valueChanged(CControl*) override {}
} listener;

// Draws the control (placed at the origin) into an offscreen bitmap of its size, repeatedly.
void drawLoop(benchmark::State& state, CControl* control) {
  CBitmap* bitmap = new CBitmap(control->getWidth(), control->getHeight(), 1.0);
  COffscreenContext context(bitmap);
  bitmap->forget();
  for (auto _ : state) {
    control->draw(&context);
    // The draw is ended inside the loop, so each timed iteration includes finishing the frame, not
    // only issuing the drawing calls.
    context.endDraw();
  }
  // Releases the control here, so each benchmark creates its control with new and never releases
  // it itself.
  control->forget();
}

void BM_ValueDisplay(benchmark::State& state) {
  auto* d = new CParamDisplayVec(CRect(0, 0, 43, 11), &listener, 1, nullptr, kCenterText);
  d->setValueMode(1);
  d->setValue(0.73f);
  CPoint p(5, 5);
  d->onMouseEntered(p, 0);  // with the corner marks
  drawLoop(state, d);
}
BENCHMARK(BM_ValueDisplay);

void BM_VectorSlider(benchmark::State& state) {
  // Range 1 or 2 scales the slider: 47 x 13 at 1, 94 x 26 at 2.
  const double zoom = state.range(0);
  auto* s = new VectorSlider(CRect(0, 0, 47 * zoom, 13 * zoom), &listener, 1, nullptr, nullptr, CPoint(0, 0), 0);
  s->setDefaultValue(0.5f);
  s->setBipolar(true);
  s->setValue(0.8f);
  drawLoop(state, s);
}
BENCHMARK(BM_VectorSlider)->Arg(1)->Arg(2);

void BM_TextSwitch(benchmark::State& state) {
  auto* s = new TextHorizSwitch(CRect(0, 0, 228, 18), &listener, 78, nullptr, 12, 0);
  s->setValue(5.f / 11.f);
  drawLoop(state, s);
}
BENCHMARK(BM_TextSwitch);

void BM_AreaLatch(benchmark::State& state) {
  auto* a = new CAreaOnOffButton(CRect(0, 0, 127, 216), &listener, 104, nullptr, 0, 1);
  a->setValue(1.f);
  drawLoop(state, a);
}
BENCHMARK(BM_AreaLatch);

void BM_ThreeStateButton(benchmark::State& state) {
  // The bitmap is 60 tall, three times the button's 20, and 0.5 lies midway between 0 and 1.
  CBitmap* frames = new CBitmap(20, 60);
  auto* t = new CTriOnOffButton(CRect(0, 0, 20, 20), &listener, 17, frames, 0);
  frames->forget();
  t->setValue(0.5f);
  drawLoop(state, t);
}
BENCHMARK(BM_ThreeStateButton);

void BM_LevelMeter(benchmark::State& state) {
  auto* m = new SimpleMeter(CRect(0, 0, 47, 3));
  m->setValue(0.6f);
  drawLoop(state, m);
}
BENCHMARK(BM_LevelMeter);

void BM_CaptionMenu(benchmark::State& state) {
  auto* m = new MyCOptionMenu(CRect(0, 0, 102, 11), &listener, 83, nullptr, nullptr, 0x4401);
  m->setCaption("-Presets-");
  drawLoop(state, m);
}
BENCHMARK(BM_CaptionMenu);

// The window's panel size, with title, body and two buttons.
void BM_DialogPanel(benchmark::State& state) {
  auto* d = new moskDialog(CRect(0, 0, 684, 319), &listener, 107, nullptr, 0);
  d->setDialogText("Title test", "Do you always look at binary files?");
  d->setDialogStyle(1);
  drawLoop(state, d);
}
BENCHMARK(BM_DialogPanel);

// The editor's plot feed: 400 new values, converted and drawn, every draw. Curves: a resonant
// low-pass (0), a comb with a notch every 23 columns (1), a full-height sine (2).
void BM_PlotConvertAndDraw400(benchmark::State& state) {
  auto* plot = new WavformOverview(CRect(0, 0, 400, 244), &listener, 112, nullptr);
  float* in = plot->getInputValues();
  for (int i = 0; i < plot->getPixelCount(); ++i) {
    double v;
    if (state.range(0) == 0) {
      // r doubles every 40 columns from 1/180; it reaches 1 near column 300, where the curve peaks
      // at 20·log10(3) ≈ 9.5 dB, giving 0.40.
      const double r = std::pow(2.0, i / 40.0) / 180.0;
      v = 20 * std::log10(1.0 / std::sqrt(std::pow(1 - r * r, 2) + std::pow(r / 3.0, 2))) / 24.0;
    } else if (state.range(0) == 1) {
      // Integer columns never hit a zero of the cosine; column 11 gives about -23.3 dB, so -0.97 +
      // 0.3 = -0.67, and the 1e-6 keeps the logarithm finite.
      v = 20 * std::log10(std::fabs(std::cos(M_PI * i / 23.0)) + 1e-6) / 24.0 + 0.3;
    } else {
      v = std::sin(i * 0.03) * 0.8;
    }
    // The low-pass falls past its peak: at column 399, r ≈ 5.59 gives about -29.6 dB, -1.23 after
    // scaling, clamped to -1.
    in[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
  }
  plot->setColorSet(1);
  CBitmap* bitmap = new CBitmap(400, 244, 1.0);
  COffscreenContext context(bitmap);
  bitmap->forget();
  for (auto _ : state) {
    // Set on every iteration, so converting the 400 input values is timed along with each draw.
    plot->setNewData();
    plot->draw(&context);
    context.endDraw();
  }
  plot->forget();
}
BENCHMARK(BM_PlotConvertAndDraw400)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
