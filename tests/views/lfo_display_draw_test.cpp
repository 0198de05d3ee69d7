// The graph view's drawing, read back from the offscreen frame's pixels: the background fill
// and the grid, the shape line and the point handles, the live layer (playhead, meter, scope,
// name text), and that a frame with only live values changed does not rebuild the plot.
#include <cstring>

#include "tests/views/LFODisplayFixture.h"
#include "views/Palette.h"

namespace {

using namespace lfotest;

// A colour drawn with the given alpha over an opaque one.
CColor over(const CColor& below, const CColor& c, int alpha) {
  auto mix = [&](int b, int f) { return (uint8)((b * (255 - alpha) + f * alpha + 127) / 255); };
  return CColor(mix(below.red, c.red), mix(below.green, c.green), mix(below.blue, c.blue), 255);
}

::testing::AssertionResult near(const CColor& actual, const CColor& expected, int tolerance = 2) {
  if (std::abs(actual.red - expected.red) <= tolerance && std::abs(actual.green - expected.green) <= tolerance &&
      std::abs(actual.blue - expected.blue) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << (int)actual.red << ", " << (int)actual.green << ", "
                                       << (int)actual.blue << ") instead of (" << (int)expected.red << ", "
                                       << (int)expected.green << ", " << (int)expected.blue << ")";
}

// Counts the plot rebuilds.
struct CountingDisplay : LFODisplay {
  using LFODisplay::LFODisplay;
  void plotWave(CDrawContext* context) override {
    ++plots;
    LFODisplay::plotWave(context);
  }
  int plots = 0;
};

class GraphDrawTest : public GraphViewTest {
 protected:
  void SetUp() override {
    frame = new CFrame(CRect(0, 0, kViewW, kViewH));
    CPoint offset;
    counting = new CountingDisplay(CRect(0, 0, kViewW, kViewH), &listener, 88, kW, kH, nullptr, offset, 1);
    view = counting;
    frame->addView(view);
    // Flat at y = 192.5, so the 1.5-pixel shape line covers pixel row 192 whole.
    const double v = 1 - 192.5 / kH;
    setGraph(view, {{0, v}, {0.5, v}, {1, v}});
    view->lfoPosition = -1;
    repaint();
  }
  void repaint() {
    view->setDirty(true);
    frame->paintDirty();
  }
  CColor at(int x, int y) { return frame->getBackBuffer()->getPixel(x, y); }

  CountingDisplay* counting = nullptr;
};

TEST_F(GraphDrawTest, BackgroundGridShapeLineAndHandles) {
  const CColor minor = BgLinesDark_BASE, major = LFOBgLinesBright_BASE;
  const int alpha = view->gridAlpha;
  struct Probe {
    const char* name;
    int x, y;
    CColor expected;
  };
  // Grid 8 on 388 x 240: minor lines at i x 48.5 + 1 and i x 30 + 1, major ones at cell 4.
  const Probe probes[] = {
      {"fill", 70, 70, LFOBGColor},
      {"minor vertical", 49, 70, over(LFOBGColor, minor, alpha)},
      {"minor horizontal", 70, 31, over(LFOBGColor, minor, alpha)},
      {"major vertical", 195, 70, over(LFOBGColor, major, 2 * alpha)},
      {"major horizontal", 70, 120, over(LFOBGColor, major, 2 * alpha)},
      {"graph's right edge", 389, 70, over(LFOBGColor, major, 2 * alpha)},
      {"shape line", 150, 192, LFOLineColor},
      {"point handle", 194, 192, LFOPoints},
  };
  for (const Probe& p : probes) EXPECT_TRUE(near(at(p.x, p.y), p.expected)) << p.name;
  // Below the line the output area is filled: bluer than the background.
  EXPECT_GT(at(150, 230).blue, LFOBGColor.blue + 10);
}

TEST_F(GraphDrawTest, GridOfTwoHasOnlyMajorLines) {
  view->SetGridSize(2);
  repaint();
  const CColor majorLine = over(LFOBGColor, LFOBgLinesBright_BASE, 2 * view->gridAlpha);
  EXPECT_TRUE(near(at(195, 70), majorLine));
  EXPECT_TRUE(near(at(70, 120), majorLine));
  EXPECT_TRUE(near(at(49, 70), LFOBGColor));
  EXPECT_TRUE(near(at(70, 31), LFOBGColor));
}

TEST_F(GraphDrawTest, HoveredAndSelectedPointsChangeColour) {
  view->CheckIfMouseOverAnyPoint(CPoint(195, 193));
  repaint();
  EXPECT_TRUE(near(at(194, 192), kWhiteCColor));
  view->AllocateSelPoint(1, 0.5f);
  view->selectionPresent = true;
  view->hoverTarget = -1;
  view->plotDirty = true;
  repaint();
  EXPECT_TRUE(near(at(194, 192), view->colorRamp[293]));
}

TEST_F(GraphDrawTest, MeterBarRunsFromTheLevelToTheMiddle) {
  struct Case {
    float level;
    int y;
    CColor expected;
  };
  const Case cases[] = {
      {1.f, 30, BlueFaderLine}, {1.f, 200, kBlackCColor}, {0.f, 200, BlueFaderLine},
      {0.f, 30, kBlackCColor},  {0.5f, 30, kBlackCColor}, {0.5f, 200, kBlackCColor},
  };
  for (const Case& c : cases) {
    view->outputLevel = c.level;
    repaint();
    EXPECT_TRUE(near(at(399, c.y), c.expected)) << c.level << " at " << c.y;
  }
}

TEST_F(GraphDrawTest, PlayheadScopeAndNameTextAreDrawnLive) {
  const CColor background = at(100, 60);
  view->lfoPosition = 0.25;  // x = 97 + 4
  repaint();
  EXPECT_GT(at(100, 60).blue, background.blue + 10);
  EXPECT_TRUE(near(at(90, 60), background));
  view->lfoPosition = -0.5;
  repaint();
  EXPECT_TRUE(near(at(100, 60), background));

  // A trace of 0.5 lies halfway between the middle and the bottom.
  view->showScope = true;
  view->scopeColorA = CColor(255, 0, 255, 255);
  for (int i = 0; i < 65536; i++) view->scopeA[i] = 0.5f;
  repaint();
  const CColor scope = at(60, 180);
  EXPECT_GT(scope.red, 100);
  EXPECT_GT(scope.blue, 100);
  EXPECT_LT(scope.green, 60);

  // The name fades with its counter: opaque from 213 up, alpha 120 at 100, gone at 0.
  auto brightest = [&]() {
    int m = 0;
    for (int y = 214; y < 244; y++)
      for (int x = 200; x < 375; x++) m = std::max(m, (int)at(x, y).green);
    return m;
  };
  std::strcpy(view->nameText, "Shape Name");
  view->showScope = false;
  const int none = brightest();
  view->nameCounter = 500;
  repaint();
  EXPECT_GT(brightest(), 240);
  view->nameCounter = 100;
  repaint();
  EXPECT_GT(brightest(), none + 60);
  EXPECT_LT(brightest(), 200);
  view->nameCounter = 0;
  repaint();
  EXPECT_EQ(brightest(), none);
}

TEST_F(GraphDrawTest, LiveValuesAloneDoNotRebuildThePlot) {
  ASSERT_EQ(counting->plots, 1);
  const CColor before = at(150, 60);
  view->lfoPosition = 150.0 / kW - 4 / kW;
  view->outputLevel = 0.9f;
  view->showScope = true;
  for (int i = 0; i < 65536; i++) view->scopeA[i] = -0.25f;
  view->nameCounter = 300;
  repaint();
  EXPECT_EQ(counting->plots, 1);
  EXPECT_FALSE(near(at(150, 60), before));  // the frame did change
  // An edit marks the plot for rebuilding; the next frame rebuilds it once.
  view->plotDirty = true;
  repaint();
  repaint();
  EXPECT_EQ(counting->plots, 2);
}

}  // namespace
