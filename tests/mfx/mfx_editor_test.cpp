// The MIDI effect's window, as Vortrel_MFX builds it: its reduced set of controls at the audio
// effect's places, the relabelled lane, notifications of what it does not show changing nothing,
// hover without the plot, its one meter, a preset made by Vortrel loading into it, and the skin's
// places of the controls it leaves out painted over.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "editor/CMoskSVG.h"
#include "editor/ParamHelps.h"
#include "editor/SkinRender.h"
#include "editor/WindowLayout.h"
#include "platform/gui/CButtons.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CSwitches.h"
#include "views/CParamDisplayVec.h"
#include "views/GUILFODisplay.h"
#include "views/GUI_SmallControls.h"
#include "views/GUI_TextHorizSwitch.h"
#include "views/GUI_VectorSlider.h"
#include "views/GUI_WaveformOverview.h"
#include "views/MyCOptionMenu.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

namespace {

class MfxEditor : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    makePlugin();
    play();
    openOffscreen();
  }
  CViewContainer* main() { return dynamic_cast<CViewContainer*>(editor->getFrame()->getView(0)); }
  // The window's pixels as the next paint leaves them.
  std::vector<uint32_t> pixels() {
    idle();
    CBitmap* b = paintedWindow();
    std::vector<uint32_t> out;
    for (int y = 0; y < b->getPixelHeight(); ++y)
      for (int x = 0; x < b->getPixelWidth(); ++x) {
        const CColor c = b->getPixel(x, y);
        out.push_back(uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
      }
    return out;
  }
};

const char* classOf(CView* v) {
  if (dynamic_cast<CViewContainer*>(v)) return "container";
  if (dynamic_cast<MyDragButton*>(v)) return "drag";
  if (dynamic_cast<CKickButton*>(v)) return "kick";
  if (dynamic_cast<CTriOnOffButton*>(v)) return "three-state";
  if (dynamic_cast<COnOffButton*>(v)) return "on/off";
  if (dynamic_cast<CRockerSwitch*>(v)) return "rocker";
  if (dynamic_cast<VectorSlider*>(v)) return "slider";
  if (dynamic_cast<CParamDisplayVec*>(v)) return "display";
  if (dynamic_cast<SimpleMeter*>(v)) return "meter";
  if (dynamic_cast<TextHorizSwitch*>(v)) return "selector";
  if (dynamic_cast<MyCOptionMenu*>(v)) return "caption menu";
  if (dynamic_cast<COptionMenu*>(v)) return "menu";
  return "other";
}

}  // namespace

// 49 controls: 45 in the main container with the graph container first, the graph view in it,
// the plot, the dialog and the value-entry field held; the kept ones at the audio effect's places.
TEST_F(MfxEditor, ControlsByClassAndPlace) {
  std::map<std::string, int> count;
  for (int i = 0; i < main()->getNbViews(); ++i) count[classOf(main()->getView(i))]++;
  const std::map<std::string, int> expected = {{"container", 1}, {"slider", 8},       {"display", 13},    {"meter", 1},
                                               {"kick", 7},      {"on/off", 9},       {"three-state", 1}, {"rocker", 1},
                                               {"selector", 1},  {"caption menu", 2}, {"menu", 1},        {"drag", 1}};
  EXPECT_EQ(count, expected);
  EXPECT_TRUE(dynamic_cast<CViewContainer*>(main()->getView(0)));
  ASSERT_TRUE(editor->getGraphView());
  EXPECT_TRUE(editor->getGraphView()->isAttached());
  ASSERT_TRUE(editor->getPlotView());
  EXPECT_FALSE(editor->getPlotView()->isAttached());
  // Not in this window.
  for (int tag : {66, 99, 103, 104, 14, 67, 68, 102, 13, 39, 40, 15, 5, 6, 7, 8, 93, 94, 95, 96, 97})
    EXPECT_FALSE(editor->controlOf(tag)) << tag;
  for (int tag : {69, 72, 5, 6, 7, 8, 22, 23, 24, 25}) EXPECT_FALSE(editor->displayOf(tag)) << tag;
  for (int lane = 1; lane < 5; ++lane) EXPECT_FALSE(editor->meterOf(lane));
  // The base knob and the controller lane's depth where the audio effect has cutoff and its depth.
  EXPECT_EQ(editor->controlOf(kParamCutoff)->getViewSize(), CRect(52, 56, 99, 69));
  EXPECT_EQ(editor->controlOf(kParamDepthCut)->getViewSize(), CRect(620, 75, 667, 88));
  EXPECT_EQ(editor->meterOf(0)->getViewSize(), CRect(620, 73, 667, 76));
  EXPECT_EQ(editor->displayOf(kParamLaneGraphCut)->getViewSize(), CRect(580, 75, 602, 86));
}

// "Base" is centred where the audio effect draws "Cutoff" from the left: its first text pixel
// lies well inside the 35-pixel rectangle starting at 13.
TEST_F(MfxEditor, BaseLabelCentred) {
  CBitmap* bg = main()->getBackground();
  auto* skin = new CMoskSVG("VORTRELBG.svg");
  COffscreenContext* bare = vortrel::RenderSVGToBitmap(skin, editor->getFrame(), 1, 1);
  skin->forget();
  int first = 1000, last = -1;
  for (int x = 5; x < 52; ++x)
    for (int y = 56; y < 66; ++y)
      if (bg->getPixel(x, y) != bare->getBitmap()->getPixel(x, y)) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  bare->forget();
  ASSERT_LT(first, last);
  EXPECT_GT(first, 13 + 4);
  EXPECT_NEAR((first + last) / 2.0, 13 + 35 / 2.0, 3);
}

// Notifications of what this window does not show change nothing in it, whatever they carry.
TEST_F(MfxEditor, NotificationsItDoesNotShowChangeNothing) {
  const std::vector<uint32_t> before = pixels();
  for (int index : {5, 6, 7, 8, 13, 14, 15, 22, 23, 24, 25, 39, 40, 66, 67, 68, 69, 72, 102, 103, 104})
    for (float v : {0.0f, 0.7f, 1.0f}) editor->setParameter(index, v);
  EXPECT_FALSE(editor->getGraphView()->showScope.load());
  EXPECT_EQ(pixels(), before);
}

// Hovering the base knob shows its own hint and keeps the graph view, filter on or off.
TEST_F(MfxEditor, HoverShowsTheHintAndKeepsTheGraphView) {
  effect->setParameter(kParamFilterOn, 1.0f);
  idle();
  editor->MouseOver(editor->controlOf(kParamCutoff));
  EXPECT_STREQ(editor->displayOf(kTagHintBar)->getText(), "Offset +/- the overall MIDI CC output, if desired");
  EXPECT_STREQ(paramHelp(kParamCutoff), "Offset +/- the overall MIDI CC output, if desired");
  EXPECT_TRUE(editor->getGraphView()->isAttached());
  EXPECT_FALSE(editor->getPlotView()->isAttached());
}

// The one meter follows the controller lane's output while audio runs.
TEST_F(MfxEditor, TheMeterFollowsTheControllerLane) {
  vhost::HostConfig playing;
  playing.tempo = 480;
  vhost::resetStubHost(playing);
  effect->setParameter(kParamDepthCut, 1.0f);
  std::vector<float> seen;
  for (int i = 0; i < 40; ++i) {
    play(1, 512);
    vhost::stubHost().advance(512);
    idle();
    EXPECT_FLOAT_EQ(editor->meterOf(0)->getValue(), std::clamp(dsp->audio.laneOutput(kLaneCut), 0.0f, 1.0f));
    seen.push_back(editor->meterOf(0)->getValue());
  }
  EXPECT_GT(*std::max_element(seen.begin(), seen.end()) - *std::min_element(seen.begin(), seen.end()), 0.1f);
}

// A preset made by Vortrel (a factory preset) loads here: every control of this window shows
// the loaded values.
TEST_F(MfxEditor, AudioEffectPresetLoadsWithTheWindowUpdating) {
  std::filesystem::create_directories(presetsFolder());
  std::filesystem::copy_file(VORTREL_SOURCE_DIR "/factory/presets/Sweeps/Resonant Wah.fxp",
                             presetsFolder() + "Resonant Wah.fxp");
  closeEditor();
  openOffscreen();
  CControl* next = editor->controlOf(kTagNextPreset);
  next->setValue(1.0f);
  editor->valueChanged(next);
  idle();
  EXPECT_STREQ(static_cast<MyCOptionMenu*>(editor->controlOf(kCmdLoadPreset))->getCaption(), "Resonant Wah");
  for (int tag : {0, 1, 2, 3, 4, 12, 16, 38, 9, 10, 11, 17, 18, 19, 20}) {
    CControl* c = editor->controlOf(tag);
    ASSERT_TRUE(c) << tag;
    EXPECT_FLOAT_EQ(c->getValue(), effect->getParameter(tag)) << tag;
  }
  EXPECT_FLOAT_EQ(editor->displayOf(kParamLaneGraphCut)->getValue(), effect->getParameter(kParamLaneGraphCut));
}

namespace {

constexpr CColor kPanelInside(0x1f, 0x1f, 0x1f, 255), kWindowGround(0x15, 0x15, 0x15, 255);

// Where the audio effect's window has a box or dividers for controls this window leaves out
// (design values): plain colour here, in every pixel they touch.
struct PlainPlace {
  const char* what;
  double left, top, right, bottom;
  CColor colour;
};
const PlainPlace kPlainPlaces[] = {
    {"filter type box", 29, 33, 109, 48, kPanelInside},
    {"filter rows under the base knob", 12, 74, 118, 147, kPanelInside},
    {"graph-number boxes and dividers of four lanes", 574, 101, 691, 216, kPanelInside},
    {"split panel", 569, 266, 696, 322, kWindowGround},
};

// What stays around them: one-unit lines of the skin, told apart from the colour beside them.
struct KeptLine {
  const char* what;
  double x, y;
};
const KeptLine kKeptLines[] = {
    {"filter panel's left edge", 7.5, 100},          {"filter panel's bottom edge", 60, 169.5},
    {"routing panel's left edge", 569.5, 150},       {"routing panel's bottom edge", 630, 261.5},
    {"divider above the overall depth", 590, 230.5}, {"controller lane's graph-number box", 578.5, 80},
};

class MfxCovers : public EditorFixture, public ::testing::WithParamInterface<double> {};

}  // namespace

// The boxes and dividers of the controls this window leaves out are painted over with the
// colour around them, with no edge left at any zoom; the panels' frames, the kept lane's box and
// the divider above the overall depth stay.
TEST_P(MfxCovers, LeftOutPlacesArePlain) {
  const double W = 708 * GetParam(), H = 343 * GetParam();
  openOffscreen(W, H);
  CBitmap* window = paintedWindow();
  ASSERT_TRUE(window);
  ASSERT_EQ(window->getPixelWidth(), int(std::ceil(W)));
  for (const PlainPlace& p : kPlainPlaces) {
    SCOPED_TRACE(p.what);
    int other = 0, firstX = -1, firstY = -1;
    for (int y = int(std::floor(H * p.top / 343)); y < int(std::ceil(H * p.bottom / 343)); ++y)
      for (int x = int(std::floor(W * p.left / 708)); x < int(std::ceil(W * p.right / 708)); ++x)
        if (window->getPixel(x, y) != p.colour && other++ == 0) {
          firstX = x;
          firstY = y;
        }
    EXPECT_EQ(other, 0) << "first at " << firstX << ", " << firstY;
  }
  for (const KeptLine& l : kKeptLines)
    EXPECT_NE(window->getPixel(int(W * l.x / 708), int(H * l.y / 343)), kPanelInside) << l.what;
}

INSTANTIATE_TEST_SUITE_P(Zooms, MfxCovers, ::testing::Values(0.75, 1.0, 1.25, 2.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return "Zoom" + std::to_string(int(info.param * 100));
                         });

// docs/window_mfx.png is this window as the editor builds it, pixel for pixel (re-rendered on
// purpose with build/tests/window_render_mfx resources docs/window_mfx.png).
TEST_F(EditorFixture, DocsPictureIsTheWindow) {
  openOffscreen();
  EXPECT_EQ(differenceFromPicture(VORTREL_SOURCE_DIR "/docs/window_mfx.png"), 0);
}
