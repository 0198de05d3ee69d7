// The graph view and the engine render a graph by one curve law: the table the editor copies
// from the view into the engine equals what the engine renders from the same points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "audio_test_support.h"
#include "platform/gui/vstgui.h"
#include "views/GUILFODisplay.h"

namespace {

using audiotest::Engine;

// A graph of 256 pixels, so that every whole pixel is a whole number of samples (256) and both
// renderers count the same segment lengths.
constexpr double kW = 256, kH = 240;

struct Lcg {
  uint32_t s;
  double next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0;
  }
};

TEST(GraphViewRender, ViewAndEngineRenderTheSameTable) {
  Engine e;
  LfoDSP* d = e.dsp;
  VSTGUI::CPoint offset;
  LFODisplay* view = new LFODisplay(VSTGUI::CRect(0, 0, kW, kH), nullptr, 88, kW, kH, nullptr, offset, 1);
  Lcg rng{12345};
  const double curveChoices[] = {0.0, 1.0, 0.5, 0.4999999701976776, 1e-13, 0.999999999998, 0.499999999998};
  for (int graph = 0; graph < 24; graph++) {
    // Strictly rising whole-pixel positions: no zero-width segment, where the two may differ
    // at the one sample of the jump.
    const int count = 2 + (int)(rng.next() * 62);
    std::vector<int> xs = {0};
    while ((int)xs.size() < count && xs.back() < kW - 1) xs.push_back(xs.back() + 1 + (int)(rng.next() * 12));
    while (!xs.empty() && xs.back() >= kW) xs.pop_back();
    const int points = (int)xs.size();
    view->lastIndex = points;
    d->graphs.count[3] = points;
    for (int i = 0; i <= points; i++) {
      const double level = i == points ? d->graphs.level[3][0] : rng.next();
      const double curve = graph % 3 == 0 ? curveChoices[i % 7] : rng.next();
      const double x = i == points ? kW : xs[i];
      view->points[i] = VSTGUI::CPoint(x, level * kH);
      view->curves[i] = curve;
      d->graphs.pos[3][i] = x * (65536 / kW);
      d->graphs.level[3][i] = level;
      d->graphs.curve[3][i] = curve;
    }
    view->RenderShape();
    d->graphs.render(3);
    double worst = 0;
    int worstAt = 0;
    for (int j = 0; j < 65536; j++) {
      const double diff = std::fabs(view->cycle[j] - d->graphs.table(3)[j]);
      if (diff > worst) {
        worst = diff;
        worstAt = j;
      }
    }
    EXPECT_LT(worst, 1e-6) << "graph " << graph << " with " << points + 1 << " points, at sample " << worstAt;
  }
  view->forget();
}

}  // namespace
