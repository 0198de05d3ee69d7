// The window's layout as the editor builds it: every control in the main container, in creation
// order, with its class, tag and rectangle against the design table at 708 x 343 and at twice
// that size; the graph container and its view; the labels drawn into the background; the grid
// taken from the engine; the MIDI effect's layout from the same description.
#include <cmath>
#include <string>
#include <vector>

#include "editor/CMoskSVG.h"
#include "editor/SkinRender.h"
#include "editor/WindowLayout.h"
#include "platform/gui/CButtons.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CSwitches.h"
#include "views/CParamDisplayVec.h"
#include "views/GUILFODisplay.h"
#include "views/GUI_MoskDialog.h"
#include "views/GUI_SmallControls.h"
#include "views/GUI_TextHorizSwitch.h"
#include "views/GUI_VectorSlider.h"
#include "views/GUI_WaveformOverview.h"
#include "views/MyCOptionMenu.h"
#include "views/PopText.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

namespace {

enum class Is { Latch, Display, CaptionMenu, MainMenu, Rocker, Kick, OnOff, Tri, Slider, Meter, Selector, Drag };

const char* nameOf(Is k) {
  static const char* names[] = {"CAreaOnOffButton", "CParamDisplayVec", "MyCOptionMenu",   "COptionMenu",
                                "CRockerSwitch",    "CKickButton",      "COnOffButton",    "CTriOnOffButton",
                                "VectorSlider",     "SimpleMeter",      "TextHorizSwitch", "MyDragButton"};
  return names[int(k)];
}

bool isA(CView* v, Is k) {
  switch (k) {
    case Is::Latch: return dynamic_cast<CAreaOnOffButton*>(v);
    case Is::Display: return dynamic_cast<CParamDisplayVec*>(v);
    case Is::CaptionMenu: return dynamic_cast<MyCOptionMenu*>(v);
    case Is::MainMenu: return dynamic_cast<COptionMenu*>(v) && !dynamic_cast<MyCOptionMenu*>(v);
    case Is::Rocker: return dynamic_cast<CRockerSwitch*>(v);
    case Is::Kick: return dynamic_cast<CKickButton*>(v) && !dynamic_cast<MyDragButton*>(v);
    case Is::OnOff:
      return dynamic_cast<COnOffButton*>(v) && !dynamic_cast<CTriOnOffButton*>(v) &&
             !dynamic_cast<CAreaOnOffButton*>(v);
    case Is::Tri: return dynamic_cast<CTriOnOffButton*>(v);
    case Is::Slider: return dynamic_cast<VectorSlider*>(v);
    case Is::Meter: return dynamic_cast<SimpleMeter*>(v);
    case Is::Selector: return dynamic_cast<TextHorizSwitch*>(v);
    case Is::Drag: return dynamic_cast<MyDragButton*>(v);
  }
  return false;
}

// A control of the design table: its class, tag and design rectangle (w = h = 0: the size of
// one image of its skin). -1: the graph container's place among the main container's views.
struct Expected {
  Is kind;
  int tag;
  double x, y, w, h;
};
constexpr int kGraphBox = -1;

// The audio effect's main container, in creation order.
const std::vector<Expected> kAudioMain = {
    {Is::Latch, 103, 7, 28, 116, 142},
    {Is::Latch, 104, 569, 46, 127, 216},
    {Is::Latch, kGraphBox, 145, 30, 400, 244},
    {Is::Display, 70, 53, 329, 600, 13},
    {Is::CaptionMenu, 66, 32, 35, 76, 11},
    {Is::Rocker, 99, 109, 32, 0, 0},
    {Is::MainMenu, 106, 670, 28, 32, 22},
    {Is::Kick, 75, 415, 9, 0, 0},
    {Is::Kick, 76, 441, 9, 0, 0},
    {Is::Kick, 91, 72, 4, 0, 0},
    {Is::Kick, 82, 670, 5, 0, 0},
    {Is::Kick, 81, 686, 5, 0, 0},
    {Is::CaptionMenu, 83, 566, 11, 102, 11},
    {Is::CaptionMenu, 77, 498, 10, 32, 11},
    {Is::OnOff, 14, 10, 32, 0, 0},
    {Is::OnOff, 67, 576, 272, 0, 0},
    {Is::OnOff, 68, 672, 272, 0, 0},
    {Is::Display, 69, 660, 302, 38, 11},
    {Is::Slider, 69, 608, 301, 47, 13},
    {Is::OnOff, 102, 86, 172, 0, 0},
    {Is::Display, 41, 49, 176, 36, 11},
    {Is::Slider, 12, 52, 56, 47, 13},
    {Is::Slider, 13, 52, 80, 47, 13},
    {Is::Display, 72, 12, 129, 57, 11},
    {Is::Slider, 39, 52, 128, 47, 13},
    {Is::Slider, 40, 52, 104, 47, 13},
    {Is::Slider, 15, 52, 152, 47, 13},
    {Is::Slider, 0, 193, 300, 47, 13},
    {Is::Slider, 1, 260, 300, 47, 13},
    {Is::Slider, 2, 327, 300, 47, 13},
    {Is::Slider, 3, 394, 300, 47, 13},
    {Is::Slider, 16, 461, 300, 47, 13},
    {Is::Display, 79, 526, 302, 24, 11},
    {Is::Slider, 4, 620, 75, 47, 13},
    {Is::Meter, 0, 620, 73, 47, 3},
    {Is::Slider, 5, 620, 107, 47, 13},
    {Is::Meter, 0, 620, 105, 47, 3},
    {Is::Slider, 6, 620, 139, 47, 13},
    {Is::Meter, 0, 620, 137, 47, 3},
    {Is::Slider, 7, 620, 171, 47, 13},
    {Is::Meter, 0, 620, 169, 47, 3},
    {Is::Slider, 8, 620, 203, 47, 13},
    {Is::Meter, 0, 620, 201, 47, 3},
    {Is::Slider, 38, 620, 235, 47, 13},
    {Is::Display, 92, 385, 11, 29, 11},
    {Is::Display, 0, 185, 314, 59, 11},
    {Is::Display, 1, 260, 314, 43, 11},
    {Is::Display, 2, 327, 314, 43, 11},
    {Is::Display, 3, 394, 314, 43, 11},
    {Is::Display, 16, 461, 314, 43, 11},
    {Is::Display, 4, 620, 89, 43, 11},
    {Is::Display, 5, 620, 121, 43, 11},
    {Is::Display, 6, 620, 153, 43, 11},
    {Is::Display, 7, 620, 185, 43, 11},
    {Is::Display, 8, 620, 217, 43, 11},
    {Is::Display, 38, 620, 249, 43, 11},
    {Is::Display, 21, 580, 75, 22, 11},
    {Is::Display, 22, 580, 107, 22, 11},
    {Is::Display, 23, 580, 139, 22, 11},
    {Is::Display, 24, 580, 171, 22, 11},
    {Is::Display, 25, 580, 203, 22, 11},
    {Is::Rocker, 93, 605, 72, 0, 0},
    {Is::Rocker, 94, 605, 104, 0, 0},
    {Is::Rocker, 95, 605, 136, 0, 0},
    {Is::Rocker, 96, 605, 168, 0, 0},
    {Is::Rocker, 97, 605, 200, 0, 0},
    {Is::Rocker, 98, 537, 9, 0, 0},
    {Is::Selector, 78, 143, 8, 228, 18},
    {Is::Display, 80, 15, 311, 28, 11},
    {Is::OnOff, 10, 138, 300, 0, 0},
    {Is::OnOff, 11, 153, 300, 0, 0},
    {Is::OnOff, 9, 168, 300, 0, 0},
    {Is::OnOff, 74, 168, 282, 0, 0},
    {Is::Kick, 89, 561, 28, 0, 0},
    {Is::Kick, 90, 468, 10, 0, 0},
    {Is::Tri, 17, 20, 209, 0, 0},
    {Is::OnOff, 18, 20, 228, 0, 0},
    {Is::OnOff, 19, 20, 247, 0, 0},
    {Is::OnOff, 20, 20, 266, 0, 0},
    {Is::OnOff, 73, 20, 285, 0, 0},
    {Is::OnOff, 100, 62, 307, 0, 0},
    {Is::Drag, 101, 82, 307, 0, 0},
};

double scaled(double v, double size, double design) { return std::floor(size * v / design + 0.5); }

class Layout : public EditorFixture, public ::testing::WithParamInterface<int> {};

}  // namespace

// Every control at its place, with its class and tag; positions and sizes scale with the window
// (each rounded on its own), skinned controls take one image of their skin, meters stay 3 pixels
// tall 2 pixels above their slider.
TEST_P(Layout, ControlsAtTheirPlacesInCreationOrder) {
  const double zoom = GetParam(), W = 708 * zoom, H = 343 * zoom;
  openOffscreen(W, H);
  CFrame* frame = editor->getFrame();
  ASSERT_TRUE(frame);
  auto* main = dynamic_cast<CViewContainer*>(frame->getView(0));
  ASSERT_TRUE(main);
  EXPECT_EQ(main->getViewSize(), CRect(0, 0, W, H));
  ASSERT_EQ(main->getNbViews(), int(kAudioMain.size()));
  for (size_t i = 0; i < kAudioMain.size(); ++i) {
    const Expected& e = kAudioMain[i];
    CView* v = main->getView(int(i));
    SCOPED_TRACE("row " + std::to_string(i) + " tag " + std::to_string(e.tag));
    const CRect r = v->getViewSize();
    EXPECT_EQ(r.left, scaled(e.x, W, 708));
    if (e.kind != Is::Meter) {
      EXPECT_EQ(r.top, scaled(e.y, H, 343));
    }
    if (e.tag == kGraphBox) {
      ASSERT_TRUE(dynamic_cast<CViewContainer*>(v));
      EXPECT_EQ(r.getWidth(), scaled(400, W, 708));
      EXPECT_EQ(r.getHeight(), scaled(244, H, 343));
      continue;
    }
    EXPECT_TRUE(isA(v, e.kind)) << "expected a " << nameOf(e.kind);
    auto* c = dynamic_cast<CControl*>(v);
    ASSERT_TRUE(c);
    if (e.kind != Is::Meter) {
      EXPECT_EQ(c->getTag(), e.tag);
    }
    if (e.kind == Is::Meter) {
      // 2 pixels above the slider made before it, 3 tall, at every size.
      const CRect slider = main->getView(int(i) - 1)->getViewSize();
      EXPECT_EQ(r.top, slider.top - 2);
      EXPECT_EQ(r.getHeight(), 3);
      EXPECT_EQ(r.getWidth(), slider.getWidth());
    } else if (e.w > 0) {
      EXPECT_EQ(r.getWidth(), scaled(e.w, W, 708));
      EXPECT_EQ(r.getHeight(), scaled(e.h, H, 343));
    } else {
      CBitmap* skin = v->getBackground();
      ASSERT_TRUE(skin);
      const int images = (e.kind == Is::Rocker || e.kind == Is::Tri) ? 3 : e.kind == Is::Drag ? 1 : 2;
      EXPECT_EQ(r.getWidth(), skin->getWidth());
      EXPECT_NEAR(r.getHeight(), skin->getHeight() / images, 1e-9);
    }
    // Typed values only on sliders and displays; no control takes the keyboard focus.
    EXPECT_EQ(c->textEntryAllowed, e.kind == Is::Slider || e.kind == Is::Display || e.kind == Is::Meter);
    EXPECT_FALSE(c->getWantsFocus());
  }
  // The graph container holds the graph view only, built for 388/708 and 240/343 of the window.
  auto* box = dynamic_cast<CViewContainer*>(main->getView(2));
  ASSERT_TRUE(box);
  ASSERT_EQ(box->getNbViews(), 1);
  auto* graph = dynamic_cast<LFODisplay*>(box->getView(0));
  ASSERT_TRUE(graph);
  EXPECT_EQ(graph->getTag(), 88);
  EXPECT_EQ(graph->getViewSize(), CRect(0, 0, scaled(400, W, 708), scaled(244, H, 343)));
  EXPECT_EQ(graph->viewWidth, std::floor(W * 388 / 708));
  EXPECT_EQ(graph->viewHeight, std::floor(H * 240 / 343));
  // Made but not shown: the plot, the dialog, the value-entry field (8 x 8 at 1, 1 at any size).
  ASSERT_TRUE(editor->getPlotView());
  EXPECT_FALSE(editor->getPlotView()->isAttached());
  EXPECT_STREQ(editor->getPlotView()->getLabel(), "Filter");
  EXPECT_EQ(editor->getPlotView()->getViewSize(), graph->getViewSize());
  ASSERT_TRUE(editor->getDialog());
  EXPECT_FALSE(editor->getDialog()->isAttached());
  EXPECT_EQ(editor->getDialog()->getViewSize(),
            CRect(scaled(12, W, 708), scaled(12, H, 343), scaled(12, W, 708) + scaled(684, W, 708),
                  scaled(12, H, 343) + scaled(319, H, 343)));
  ASSERT_TRUE(editor->getValueEntry());
  EXPECT_FALSE(editor->getValueEntry()->isAttached());
  EXPECT_EQ(editor->getValueEntry()->getViewSize(), CRect(1, 1, 9, 9));
  // The resize handle in the bottom-right corner, on the frame itself.
  CView* handle = frame->getView(frame->getNbViews() - 1);
  ASSERT_TRUE(dynamic_cast<ResizeControl*>(handle));
  EXPECT_EQ(handle->getViewSize().right, W);
  EXPECT_EQ(handle->getViewSize().bottom, H);
}

INSTANTIATE_TEST_SUITE_P(Zoom, Layout, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "x"; });

// The examples of the design at twice the size: the hint bar and the labels' height.
TEST(LayoutScale, DoubleSizeExamples) {
  const vortrel::LayoutScale s(1416, 686);
  EXPECT_EQ(s.rect(54, 198, 30, 0), CRect(108, 396, 168, 396));  // the "MIDI" label's place, 60 wide
  EXPECT_EQ(s.labelHeight(), 21);
  EXPECT_DOUBLE_EQ(vortrel::LayoutScale(708, 343).labelFontSize(), 10.976);
  EXPECT_EQ(vortrel::LayoutScale(708, 343).labelHeight(), 10);
}

// The labels are in the background: the text (white, "menu" grey) lies on each label's
// rectangle, and letters with descenders reach below it uncut. Text pixels are those that
// differ from the background skin rendered alone.
TEST_F(EditorFixture, LabelsDrawnIntoTheBackground) {
  for (double zoom : {1.0, 2.0}) {
    SCOPED_TRACE(zoom);
    const double W = 708 * zoom, H = 343 * zoom;
    openOffscreen(W, H);
    auto* main = dynamic_cast<CViewContainer*>(editor->getFrame()->getView(0));
    ASSERT_TRUE(main);
    CBitmap* bg = main->getBackground();
    ASSERT_TRUE(bg);
    ASSERT_EQ(bg->getWidth(), W);
    auto* skin = new CMoskSVG("VORTRELBG.svg");
    COffscreenContext* bare = vortrel::RenderSVGToBitmap(skin, editor->getFrame(), 1, 1);
    skin->forget();
    ASSERT_TRUE(bare);
    auto isText = [&](int x, int y) { return bg->getPixel(x, y) != bare->getBitmap()->getPixel(x, y); };
    const vortrel::LayoutScale s(W, H);
    const int h = int(s.labelHeight());
    for (const vortrel::LabelRow& l : vortrel::audioEffectLabels()) {
      SCOPED_TRACE(l.text);
      const CRect r = s.rect(l.left, l.top, l.width, 0);
      int inside = 0, below = 0, bright = 0;
      for (int x = int(r.left); x < int(r.right); ++x) {
        for (int y = int(r.top); y < int(r.top) + h; ++y) {
          inside += isText(x, y);
          const CColor c = bg->getPixel(x, y);
          bright += l.grey ? (c.red > 100 && c.red < 160) : (c.red > 200 && c.green > 200 && c.blue > 200);
        }
        for (int y = int(r.top) + h; y < int(r.top) + h + h / 4; ++y) below += isText(x, y);
      }
      EXPECT_GT(inside, 5 * zoom);
      EXPECT_GT(bright, 3 * zoom);
      if (std::string(l.text).find_first_of("gpq") != std::string::npos) {
        EXPECT_GT(below, 0);
      }
    }
    bare->forget();
    closeEditor();
  }
}

// docs/window.png is the window as the editor builds it, pixel for pixel, so that the window
// does not change unnoticed (re-rendered on purpose with
// build/tests/window_render resources docs/window.png).
TEST_F(EditorFixture, DocsPictureIsTheWindow) {
  openOffscreen();
  EXPECT_EQ(differenceFromPicture(VORTREL_SOURCE_DIR "/docs/window.png"), 0);
}

// The grid of the graph view from the engine's grid value: 0 gives 2, the default 0.45 gives
// 8, 1 gives 16.
TEST_F(EditorFixture, GridFromTheEngine) {
  makePlugin();
  for (auto [value, grid] : {std::pair{0.0f, 2}, {0.45f, 8}, {1.0f, 16}}) {
    effect->setParameter(kCmdGridSize, value);
    openOffscreen();
    ASSERT_TRUE(editor->getGraphView());
    EXPECT_EQ(editor->getGraphView()->gridSize, grid) << value;
    closeEditor();
  }
}

// The MIDI effect's window is the audio effect's description less its rows for filter,
// crossover, scope, latches and four lanes, with two labels changed.
TEST(MidiEffectLayout, TheSameDescriptionWithItsDifferences) {
  const auto& audio = vortrel::windowLayout(vortrel::Variant::AudioEffect);
  const auto& midi = vortrel::windowLayout(vortrel::Variant::MidiEffect);
  EXPECT_EQ(audio.controls.size(), 85u);
  EXPECT_EQ(audio.labels.size(), 29u);
  EXPECT_EQ(midi.controls.size(), 49u);
  EXPECT_EQ(midi.labels.size(), 20u);
  int meters = 0;
  for (const auto& row : midi.controls) {
    meters += row.kind == vortrel::ControlKind::Meter;
    for (int gone : {66, 99, 103, 104, 14, 67, 68, 69, 102, 13, 72, 39, 40, 15, 5, 6, 7, 8, 22, 23, 24, 25, 93, 97})
      EXPECT_NE(row.tag, gone) << row.row;
    // Every kept row is the audio effect's row as it stands.
    const auto same = std::find_if(audio.controls.begin(), audio.controls.end(),
                                   [&](const vortrel::ControlRow& a) { return a.row == row.row; });
    ASSERT_NE(same, audio.controls.end());
    EXPECT_EQ(same->x, row.x);
    EXPECT_EQ(same->y, row.y);
    EXPECT_EQ(same->tag, row.tag);
  }
  EXPECT_EQ(meters, 1);
  auto label = [&](const char* text) {
    for (const auto& l : midi.labels)
      if (std::string(l.text) == text) return &l;
    return static_cast<const vortrel::LabelRow*>(nullptr);
  };
  ASSERT_TRUE(label("Base"));
  EXPECT_EQ(label("Base")->left, 13);
  EXPECT_EQ(label("Base")->top, 56);
  EXPECT_EQ(label("Base")->width, 35);
  EXPECT_EQ(label("Base")->align, kCenterText);
  ASSERT_TRUE(label("midi"));
  EXPECT_EQ(label("midi")->left, 672);
  for (const char* gone : {"Cutoff", "cut", "SPLIT", "Reso", "Mix", "Drive", "freq.", "res", "vol", "pan", "var"})
    EXPECT_FALSE(label(gone)) << gone;
}
