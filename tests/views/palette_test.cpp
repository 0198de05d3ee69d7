// The palette: every constant at its value, names that share a value kept apart, the
// transparent knob-shadow colour leaving what it is drawn on unchanged, and the solid line
// style with round caps and joins.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/vstgui.h"
#include "views/Palette.h"

using namespace VSTGUI;

namespace {

// Expected channels in red, green, blue, alpha order, each 0–255 as CColor's constructor takes
// them; the CColor is built only at comparison.
struct Rgba {
  int r, g, b, a;
};

// Pairs a palette name with its value or values: one colour for a plain constant, three for an
// indexed set, with actual and expected meant to be the same length.
struct Entry {
  // Printed with each failure so the failing constant can be found.
  const char* name;
  std::vector<CColor> actual;  // one colour, or the three of a set
  std::vector<Rgba> expected;
};

// clang-format off
const Entry kPalette[] = {
    {"BlueFaderDot", {BlueFaderDot}, {{0, 114, 179, 255}}},
    {"BlueFaderLine", {BlueFaderLine}, {{0, 152, 239, 255}}},
    {"LFOPointHoverBorderFill", {LFOPointHoverBorderFill}, {{136, 209, 255, 77}}},
    {"BgLinesDark_BASE", {BgLinesDark_BASE}, {{202, 222, 255, 12}}},
    {"LFOBgLinesBright_BASE", {LFOBgLinesBright_BASE}, {{202, 222, 255, 24}}},
    {"TransFillColor", {TransFillColor[0], TransFillColor[1], TransFillColor[2]}, {{0, 64, 128, 44}, {0, 64, 128, 44}, {0, 64, 128, 44}}},
    {"MatrixSliderBorders", {MatrixSliderBorders[0], MatrixSliderBorders[1], MatrixSliderBorders[2]}, {{48, 52, 57, 255}, {15, 19, 21, 255}, {23, 26, 28, 255}}},
    {"MatrixSliderFill", {MatrixSliderFill}, {{16, 29, 31, 255}}},
    {"LFO_LoopPointColor", {LFO_LoopPointColor}, {{154, 125, 64, 64}}},
    {"ScopeWaveFormLight", {ScopeWaveFormLight}, {{192, 192, 192, 64}}},
    {"ScopeWaveFormDark", {ScopeWaveFormDark}, {{200, 171, 255, 128}}},
    {"SuperFaintEnv", {SuperFaintEnv}, {{16, 32, 48, 255}}},
    {"SuperFaintFill", {SuperFaintFill}, {{0, 64, 128, 128}}},
    {"KnobShadHandle", {KnobShadHandle}, {{255, 255, 255, 0}}},
    {"BackgroundFrameColor", {BackgroundFrameColor}, {{24, 24, 24, 255}}},
    {"BackgroundPanelColor", {BackgroundPanelColor}, {{32, 32, 32, 255}}},
    {"MouseTargetCornersColor", {MouseTargetCornersColor}, {{0, 152, 239, 255}}},
    {"WaveformMouseOverFill", {WaveformMouseOverFill}, {{192, 192, 192, 32}}},
    {"LFOPoints", {LFOPoints}, {{103, 174, 250, 255}}},
    {"LFOPositionBar", {LFOPositionBar}, {{32, 96, 198, 128}}},
    {"LFOLineColor", {LFOLineColor}, {{1, 158, 242, 255}}},
    {"LFOWaveLinesGreyColor", {LFOWaveLinesGreyColor}, {{16, 32, 48, 255}}},
    {"LFO_BG_G1", {LFO_BG_G1}, {{0, 45, 76, 77}}},
    {"LFO_BG_G2", {LFO_BG_G2}, {{0, 162, 255, 77}}},
    {"LFOBGColor", {LFOBGColor}, {{21, 21, 21, 255}}},
    {"LFOWaveFillColor", {LFOWaveFillColor}, {{0, 64, 128, 128}}},
    {"EnvBorderColor", {EnvBorderColor[0], EnvBorderColor[1], EnvBorderColor[2]}, {{1, 158, 242, 255}, {179, 114, 0, 255}, {128, 128, 128, 255}}},
    {"Env_BG_ColorG1", {Env_BG_ColorG1[0], Env_BG_ColorG1[1], Env_BG_ColorG1[2]}, {{0, 45, 76, 77}, {62, 88, 0, 77}, {44, 44, 44, 77}}},
    {"Env_BG_ColorG2", {Env_BG_ColorG2[0], Env_BG_ColorG2[1], Env_BG_ColorG2[2]}, {{0, 162, 255, 77}, {143, 100, 0, 77}, {102, 102, 102, 77}}},
    {"EnvPointHilightedRingColor", {EnvPointHilightedRingColor}, {{255, 255, 255, 255}}},
    {"EnvFillColor", {EnvFillColor[0], EnvFillColor[1], EnvFillColor[2]}, {{0, 64, 128, 44}, {128, 64, 0, 44}, {96, 96, 96, 44}}},
    {"EnvFillFaintColor", {EnvFillFaintColor[0], EnvFillFaintColor[1], EnvFillFaintColor[2]}, {{249, 1, 67, 11}, {179, 114, 0, 11}, {128, 128, 128, 11}}},
    {"EnvBorderFaintColor", {EnvBorderFaintColor[0], EnvBorderFaintColor[1], EnvBorderFaintColor[2]}, {{249, 1, 67, 35}, {154, 125, 64, 64}, {154, 154, 154, 64}}},
    {"EnvPointFillColor", {EnvPointFillColor}, {{250, 103, 142, 255}}},
    {"VectorControlRangeFill", {VectorControlRangeFill}, {{26, 41, 50, 255}}},
    {"VectorControlRangeStroke", {VectorControlRangeStroke}, {{23, 38, 47, 255}}},
    {"KnobCoronaColor", {KnobCoronaColor}, {{200, 20, 41, 255}}},
    {"KnobHandleColor", {KnobHandleColor}, {{160, 160, 160, 255}}},
    {"KnobHandleDarkKnobColor", {KnobHandleDarkKnobColor}, {{81, 81, 81, 255}}},
    {"ModulatorCColor", {ModulatorCColor}, {{43, 119, 185, 255}}},
    {"WVF_BackColor", {WVF_BackColor}, {{33, 33, 33, 255}}},
    {"WVF_ZeroLineColor", {WVF_ZeroLineColor}, {{54, 54, 54, 128}}},
    {"WVF_ZeroLineColor_Filter", {WVF_ZeroLineColor_Filter}, {{51, 54, 60, 255}}},
    {"WVF_FreqPlotLinesColor", {WVF_FreqPlotLinesColor}, {{65, 65, 65, 255}}},
    {"WVF_FreqPlotLinesFaintColor", {WVF_FreqPlotLinesFaintColor}, {{34, 34, 34, 255}}},
    {"ScrollBGColor", {ScrollBGColor}, {{55, 55, 55, 255}}},
    {"ScrollBarColor", {ScrollBarColor}, {{155, 155, 155, 255}}},
    {"VeloHiliter", {VeloHiliter}, {{92, 255, 135, 255}}},
    {"VeloHiliterTrans", {VeloHiliterTrans}, {{92, 255, 135, 127}}},
    {"VeloHiliterDark", {VeloHiliterDark}, {{38, 87, 74, 255}}},
    {"WVF_WavePlotColor", {WVF_WavePlotColor[0], WVF_WavePlotColor[1], WVF_WavePlotColor[2]}, {{88, 88, 88, 100}, {1, 158, 242, 255}, {92, 255, 135, 255}}},
    {"WVF_WavePlotColorG1", {WVF_WavePlotColorG1[0], WVF_WavePlotColorG1[1], WVF_WavePlotColorG1[2]}, {{44, 44, 44, 100}, {0, 162, 255, 77}, {38, 87, 74, 255}}},
    {"WVF_WavePlotColorG2", {WVF_WavePlotColorG2[0], WVF_WavePlotColorG2[1], WVF_WavePlotColorG2[2]}, {{66, 66, 66, 100}, {0, 45, 76, 77}, {92, 255, 135, 127}}},
    {"DragSrcTabSelectedColor", {DragSrcTabSelectedColor}, {{220, 223, 226, 255}}},
    {"MainPanelBGColor", {MainPanelBGColor}, {{220, 223, 226, 255}}},
    {"FX_ScrollBarBGColor", {FX_ScrollBarBGColor}, {{157, 157, 157, 255}}},
    {"FX_ScrollBarHndlColor", {FX_ScrollBarHndlColor}, {{78, 78, 78, 255}}},
};
// clang-format on

}  // namespace

// Walks every table entry and compares each colour with its expected channels, then checks the
// entries whose values coincide with other named colours.
TEST(Palette, EveryConstantHoldsItsValue) {
  // Counts entries, so a constant dropped from the table is caught: 57 plain names and sets
  // together, each set counting once.
  EXPECT_EQ(std::size(kPalette), 57u);
  for (const Entry& e : kPalette) {
    // ASSERT rather than EXPECT, so a length mismatch stops this test before expected[i] could be
    // read past its end.
    ASSERT_EQ(e.actual.size(), e.expected.size()) << e.name;
    for (size_t i = 0; i < e.actual.size(); ++i) {
      const Rgba& x = e.expected[i];
      // The failure message names the constant and, for a set, which member failed, for example
      // "EnvBorderColor[1]".
      EXPECT_EQ(e.actual[i], CColor(x.r, x.g, x.b, x.a)) << e.name << "[" << i << "]";
    }
  }
  // Entries defined as another colour take its value.
  EXPECT_EQ(WVF_WavePlotColor[1], LFOLineColor);
  // G1's middle member and LFO_BG_G2 are both 0,162,255,77, while G2's middle member matches
  // LFO_BG_G1 at 0,45,76,77, so the sets cross over rather than pairing G1 with G1.
  EXPECT_EQ(WVF_WavePlotColorG1[1], LFO_BG_G2);
  EXPECT_EQ(WVF_WavePlotColorG2[1], LFO_BG_G1);
  // The table gives 255,255,255,255; here it is checked against the library's own white as well.
  EXPECT_EQ(EnvPointHilightedRingColor, kWhiteCColor);
}

// Four pairs whose values are equal yet whose objects must differ, so editing one name's value
// leaves the other alone.
TEST(Palette, SharedValuesStaySeparateNames) {
  const std::pair<const CColor*, const CColor*> pairs[] = {
      {&BlueFaderLine, &MouseTargetCornersColor},
      {&SuperFaintEnv, &LFOWaveLinesGreyColor},
      {&SuperFaintFill, &LFOWaveFillColor},
      {&DragSrcTabSelectedColor, &MainPanelBGColor},
  };
  for (const auto& [a, b] : pairs) {
    EXPECT_EQ(*a, *b);
    // Compares addresses, not colours: the two names must not be one object.
    EXPECT_NE(a, b);
  }
}

// KnobShadHandle has alpha 0, so filling, stroking, a diagonal line and an ellipse with it over an
// opaque ground must change none of the 400 pixels, anti-aliased edges included.
TEST(Palette, KnobShadowHandleLeavesTheTargetUnchanged) {
  CFrame* frame = new CFrame(CRect(0, 0, 20, 20));
  // 20 x 20 matches the frame, so the loop below covers every pixel of the bitmap.
  COffscreenContext* c = COffscreenContext::create(frame, 20, 20);
  c->beginDraw();
  const CColor ground(90, 40, 20, 255);
  c->setFillColor(ground);
  c->drawRect(CRect(0, 0, 20, 20), kDrawFilled);
  // With anti-aliasing on, partly covered edge pixels are blended too; a zero-alpha colour must
  // leave even those exactly at the ground colour.
  c->setDrawMode(kAntiAliasing);
  c->setFillColor(KnobShadHandle);
  c->setFrameColor(KnobShadHandle);
  c->setLineWidth(3);
  // The 3-pixel stroke spreads past the rectangle's edges, so more pixels are touched.
  c->drawRect(CRect(2, 2, 18, 18), kDrawFilledAndStroked);
  c->drawLine(CPoint(0, 0), CPoint(20, 20));
  c->drawEllipse(CRect(4, 4, 16, 16), kDrawFilled);
  // Drawing is finished before pixels are read, so everything drawn is in the bitmap.
  c->endDraw();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(c->getBitmap()->getPixel(x, y), ground) << x << "," << y;
  // The context is released before the frame it was created for.
  c->forget();
  frame->forget();
}

// The style's settings are read back first, then a stroke is drawn so the caps can be seen in the
// bitmap.
TEST(Palette, LineStyleIsSolidWithRoundCapsAndJoins) {
  EXPECT_EQ(kMyLineStyle.getLineCap(), CLineStyle::kLineCapRound);
  EXPECT_EQ(kMyLineStyle.getLineJoin(), CLineStyle::kLineJoinRound);
  EXPECT_EQ(kMyLineStyle.getDashPhase(), 0);
  // No dash lengths and a zero phase make a solid line.
  EXPECT_EQ(kMyLineStyle.getDashCount(), 0u);
  // Drawn: no gaps along the line, and the round cap reaches past its end.
  CFrame* frame = new CFrame(CRect(0, 0, 40, 20));
  COffscreenContext* c = COffscreenContext::create(frame, 40, 20);
  c->beginDraw();
  // Non-integral mode keeps the line at its exact coordinates, so the cap geometry checked below
  // holds to the pixel.
  c->setDrawMode(kAntiAliasing | kNonIntegralMode);
  c->setLineStyle(kMyLineStyle);
  // Width 6 gives each end a cap of radius 3, reaching from x = 10 out to x = 7.
  c->setLineWidth(6);
  c->setFrameColor(kWhiteCColor);
  c->drawLine(CPoint(10, 10), CPoint(30, 10));
  c->endDraw();
  // Every pixel on the centre row from the start to just before the end is fully white, so there
  // is no dash gap.
  for (int x = 10; x < 30; ++x) EXPECT_EQ(c->getBitmap()->getPixel(x, 10), kWhiteCColor) << x;
  // Pixel 8 lies inside the cap, two pixels left of the start at 10, so it is mostly covered.
  EXPECT_GT(c->getBitmap()->getPixel(8, 10).alpha, 200);
  // The cap's corner is mostly empty, where a square cap would cover it.
  EXPECT_LT(c->getBitmap()->getPixel(7, 7).alpha, 100);
  c->forget();
  frame->forget();
}
