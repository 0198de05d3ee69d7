// The filter-response plot: conversion of the input at draw, the curve at the top, middle
// and bottom for inputs 1, 0 and -1, the grid of level and frequency lines of a 400-pixel
// view, the colour sets, and the kit button's press.
#include <cmath>
#include <limits>

#include "tests/views/ControlsTestSupport.h"
#include "views/GUI_WaveformOverview.h"
#include "views/Palette.h"

using namespace controls_test;

namespace {

// A 400 x 244 plot at the origin of a black frame, as the editor places it.
struct Plot {
  explicit Plot(Recorder& r) {
    frame = makeFrame(400, 244);
    view = new WavformOverview(CRect(0, 0, 400, 244), &r, 112, nullptr);
    frame->addView(view);
  }
  ~Plot() { frame->forget(); }
  void fill(float v, int set = 1) {
    float* in = view->getInputValues();
    for (int i = 0; i < view->getPixelCount(); ++i) in[i] = v;
    view->setColorSet(set);
    view->setNewData();
    view->invalid();
    frame->paintDirty();
  }
  CColor at(int x, int y) { return frame->getBackBuffer()->getPixel(x, y); }
  CFrame* frame;
  WavformOverview* view;
};

bool curveStroke(CColor c) { return c.green > 200 && c.red > 60 && c.red < 130; }
bool blackOrGrid(CColor c) { return sameColor(c, kBlackCColor, 0) || sameColor(c, WVF_ZeroLineColor_Filter, 0); }

}  // namespace

TEST(PlotView, ConstructionBuffersAndConversion) {
  Recorder r;
  Plot p(r);
  EXPECT_FALSE(p.view->textEntryAllowed);
  EXPECT_EQ(p.view->getPixelCount(), 400);
  EXPECT_TRUE(p.view->hasNewData());
  p.view->setLabel("Filter with a caption far longer than thirty-one characters");
  EXPECT_EQ(std::string(p.view->getLabel()).size(), 31u);
  float* in = p.view->getInputValues();
  in[0] = 1;
  in[1] = 0;
  in[2] = -1;
  in[3] = 5;
  in[4] = -5;
  in[5] = std::numeric_limits<float>::quiet_NaN();
  p.view->setNewData();
  p.view->invalid();
  p.frame->paintDirty();
  EXPECT_FALSE(p.view->hasNewData());
  const float* plot = p.view->getPlotValues();
  EXPECT_FLOAT_EQ(plot[0], 0.f);
  EXPECT_FLOAT_EQ(plot[1], 0.5f);
  EXPECT_FLOAT_EQ(plot[2], 1.f);
  EXPECT_FLOAT_EQ(plot[3], -1.02f);  // a full height above the top
  EXPECT_FLOAT_EQ(plot[4], 1.02f);
  EXPECT_FLOAT_EQ(plot[5], -1.02f);
  // Without new data the input is not read again.
  in[0] = -1;
  p.view->invalid();
  p.frame->paintDirty();
  EXPECT_FLOAT_EQ(p.view->getPlotValues()[0], 0.f);
  // A narrow plot still has room for 819 columns.
  WavformOverview narrow(CRect(0, 0, 100, 50), &r, 112, nullptr);
  narrow.getInputValues()[818] = 1;
  EXPECT_EQ(narrow.getPixelCount(), 100);
}

TEST(PlotView, CurveAtTopMiddleAndBottomWithTheFillOnItsSide) {
  Recorder r;
  Plot p(r);
  const int x = 186;  // a column between two frequency lines
  struct Case {
    float input;
    int strokeRow;
    int filledRow, emptyRow;
  } cases[] = {{1.f, 1, 60, 180}, {0.f, 121, -1, 60}, {-1.f, 242, 180, 60}};
  for (const Case& c : cases) {
    p.fill(c.input);
    EXPECT_TRUE(curveStroke(p.at(x, c.strokeRow))) << c.input;
    if (c.filledRow >= 0) {
      EXPECT_FALSE(blackOrGrid(p.at(x, c.filledRow))) << c.input;
    }
    EXPECT_TRUE(blackOrGrid(p.at(x, c.emptyRow))) << c.input;
    for (int y = 0; y < 244; ++y) {
      if (std::abs(y - c.strokeRow) > 2) {
        EXPECT_FALSE(curveStroke(p.at(x, y))) << c.input << " row " << y;
      }
    }
  }
}

TEST(PlotView, ColourSetsPickTheFirstOrThirdEntries) {
  Recorder r;
  Plot p(r);
  p.fill(0.f, 1);
  // The curve's rows are 80 % covered by its 1.6-pixel line: take the stronger one.
  const CColor green = p.at(186, 121);
  EXPECT_GT(green.green, 180);
  EXPECT_GT(green.green, green.red + 80);
  p.fill(0.f, 0);
  const CColor grey = p.at(186, 121);
  EXPECT_TRUE(std::abs(grey.red - grey.green) < 3 && std::abs(grey.green - grey.blue) < 3);
  EXPECT_GT(grey.red, 20);
}

TEST(PlotView, GridOfLevelAndFrequencyLinesForA400PixelView) {
  Recorder r;
  Plot p(r);
  p.fill(1.f);  // the curve hugs the top; the lower half shows the bare grid
  // Level lines every 40 pixels from the middle (122), across the width.
  for (int y : {162, 202, 242})
    for (int x : {5, 100, 300, 395}) EXPECT_TRUE(colorIs(p.at(x, y), WVF_ZeroLineColor_Filter)) << x << "," << y;
  EXPECT_TRUE(colorIs(p.at(186, 182), kBlackCColor));
  // s = 1.1: solid lines at 89.1, 223.3, 357.5; entry 27 dashed at 397.1; entry 0 at -4.4 off view.
  auto gridRun = [&](int x) {
    int lit = 0;
    for (int y = 130; y < 240; ++y)
      if (y % 40 != 2) lit += sameColor(p.at(x, y), WVF_ZeroLineColor_Filter, 0);
    return lit;
  };
  const int rows = 110 - 2;
  for (int x : {89, 223, 357}) EXPECT_EQ(gridRun(x), rows) << x;
  for (int x : {397, 47, 262}) {  // dashed: every other pixel
    EXPECT_GT(gridRun(x), rows / 2 - 3) << x;
    EXPECT_LT(gridRun(x), rows / 2 + 3) << x;
  }
  EXPECT_EQ(gridRun(186), 0);
  EXPECT_EQ(gridRun(0), 0);
}

TEST(PlotView, PressTogglesAndHoverReportsNothing) {
  Recorder r;
  Plot p(r);
  p.frame->platformOnMouseMoved(CPoint(100, 100), 0);
  EXPECT_EQ(r.overs, 0);
  p.frame->platformOnMouseDown(CPoint(100, 100), kLButton);
  p.frame->platformOnMouseUp(CPoint(100, 100), kLButton);
  EXPECT_FLOAT_EQ(p.view->getValue(), 1.f);
  ASSERT_EQ(r.reports.size(), 1u);
  EXPECT_EQ(r.reports[0].tag, 112);
}

TEST(PlotView, FillFadesFromMidHeightToTheEdgesAsTwoGradientLayers) {
  // The fill is the gradient from mid-height to the top with the one from mid-height to the
  // bottom over it, each padded beyond its ends: the reference draws exactly that with the
  // kit, over the area an input of 1 (upper half) or -1 (lower half) fills.
  Recorder r;
  Plot p(r);
  for (int set : {0, 1}) {
    for (float input : {1.f, -1.f}) {
      p.fill(input, set);
      CBitmap* reference = new CBitmap(400, 244);
      {
        COffscreenContext c(reference);
        c.setFillColor(kBlackCColor);
        c.drawRect(CRect(0, 0, 400, 244), kDrawFilled);
        c.setDrawMode(CDrawMode(kAntiAliasing | kNonIntegralMode));
        CGraphicsPath area;
        area.addRect(input > 0 ? CRect(-5, 1, 405, 122) : CRect(-5, 122, 405, 243));
        CGradient* g = CGradient::create(0, 1, WVF_WavePlotColorG1[2 * set], WVF_WavePlotColorG2[2 * set]);
        c.fillLinearGradient(&area, *g, CPoint(200, 122), CPoint(200, 0));
        c.fillLinearGradient(&area, *g, CPoint(200, 122), CPoint(200, 244));
        g->forget();
        c.endDraw();
      }
      const int from = input > 0 ? 6 : 127, to = input > 0 ? 117 : 238;
      for (int y = from; y <= to; ++y) {
        if ((y + 2) % 40 <= 4) continue;  // level lines at 2, 42, 82, ...
        EXPECT_TRUE(colorIs(p.at(186, y), reference->getPixel(186, y), 2)) << "set " << set << " row " << y;
      }
      reference->forget();
    }
  }
}
