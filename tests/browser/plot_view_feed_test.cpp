// The plot feed writing into the plot view as the editor's idle does: the curve of a low-pass
// setting drawn at the impulse's level below the cutoff and falling away above it, in the
// colours of the filter's switch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/plot/FilterPlotFeed.h"
#include "platform/gui/vstgui.h"
#include "views/GUI_WaveformOverview.h"

using namespace VSTGUI;

namespace {

struct PlotWindow {
  PlotWindow() {
    frame = new CFrame(CRect(0, 0, 388, 240));
    frame->setBackgroundColor(kBlackCColor);
    view = new WavformOverview(CRect(0, 0, 388, 240), nullptr, 112, nullptr);
    frame->addView(view);
  }
  ~PlotWindow() { frame->forget(); }
  // One idle of the editor with the plot shown.
  bool idle(FilterPlotFeed& feed, const FilterPlotFeed::Controls& controls) {
    if (!feed.idle(controls, view->getInputValues(), view->getPixelCount())) return false;
    view->setColorSet(feed.colorSet());
    view->setNewData();
    view->invalid();
    frame->paintDirty();
    return true;
  }
  // The rows of column x where the curve's line is drawn in the switched-on colours (bright
  // green, not the grid or the fill).
  std::vector<int> strokeRows(int x) {
    std::vector<int> rows;
    for (int y = 0; y < 240; y++) {
      const CColor c = frame->getBackBuffer()->getPixel(x, y);
      if (c.green > 200 && c.red < 140) rows.push_back(y);
    }
    return rows;
  }
  CFrame* frame;
  WavformOverview* view;
};

}  // namespace

TEST(PlotViewFeed, LowPassCurveIsDrawnWhereItsLevelsSay) {
  PlotWindow w;
  FilterPlotFeed feed;
  const float engine[7] = {0.0f, 1.0f, 10.0f / 92.0f, 0.5f, 0.1f, 0.5f, 1.0f};  // "Low 24"
  FilterPlotFeed::Controls controls{engine, true, 0, 0, 0, 0, 0, 1.0f};
  ASSERT_TRUE(w.idle(feed, controls));

  // Below the cutoff the pass band's level v is drawn at row 238 x (0.5 - v / 2) + 1.
  const float v = w.view->getInputValues()[40];
  EXPECT_NEAR(v, 0.5f * std::log10(0.125f) + 0.5f, 0.05f);
  const int passBand = int(std::lround(238.0 * (0.5 - 0.5 * v) + 1.0));
  const std::vector<int> low = w.strokeRows(40);
  ASSERT_FALSE(low.empty());
  EXPECT_NEAR(low.front(), passBand, 1);
  EXPECT_NEAR(low.back(), passBand, 1);
  // Far above it: lower in the view, or below its bottom edge.
  const std::vector<int> high = w.strokeRows(330);
  EXPECT_TRUE(high.empty() || high.front() > 200);
  const std::vector<int> middle = w.strokeRows(220);
  ASSERT_FALSE(middle.empty());
  EXPECT_GT(middle.front(), low.back() + 20);

  // The filter switched off: the knobs' setting in the first colour set, at once.
  controls.filterOn = false;
  controls.type = engine[2];
  controls.cutoff = engine[3];
  controls.resonance = engine[4];
  controls.variable = engine[5];
  ASSERT_TRUE(w.idle(feed, controls));
  EXPECT_EQ(w.view->getColorSet(), 0);
  EXPECT_TRUE(w.strokeRows(40).empty());
  const CColor grey = w.frame->getBackBuffer()->getPixel(40, passBand);
  EXPECT_GT(grey.red, 15);
  EXPECT_LT(std::abs(grey.red - grey.green) + std::abs(grey.green - grey.blue), 6);
}
