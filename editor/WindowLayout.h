#pragma once
// The window's layout as data: every control and every label of the audio effect's window at
// its design place (708 x 343), and the MIDI effect's window as the differences from it (rows
// left out, labels left out or changed, the skin's empty places covered). One builder
// (LFOGUI::openControls) walks the rows of the deliverable's layout; nothing else places a control.
//
//   const WindowLayout& layout = windowLayout(kThisBuild);
//   for (const ControlRow& row : layout.controls) ...      // creation order
//   for (const CoverRow& cover : layout.covers) ...        // painted on the background first
//   for (const LabelRow& label : layout.labels) ...        // drawing order
//   LayoutScale s(W, H); CRect r = s.rect(row.x, row.y, row.w, row.h);
#include <cmath>
#include <cstdint>
#include <vector>

#include "editor/SkinSet.h"
#include "platform/gui/CDrawContext.h"

namespace vortrel {

enum class Variant : uint8_t { AudioEffect, MidiEffect };

// The class a row makes.
enum class ControlKind : uint8_t {
  AreaLatch,      // CAreaOnOffButton: latches the plot or the graph view
  GraphView,      // LFODisplay
  PlotView,       // WavformOverview
  Display,        // CParamDisplayVec: a value readout or a text
  CaptionMenu,    // MyCOptionMenu: draws its caption
  MainMenu,       // VSTGUI::COptionMenu: zoom and help
  Rocker,         // VSTGUI::CRockerSwitch, three images
  Kick,           // VSTGUI::CKickButton, two images
  OnOff,          // VSTGUI::COnOffButton, two images
  ThreeState,     // CTriOnOffButton, three images
  Slider,         // VectorSlider
  Meter,          // SimpleMeter: no tag, no listener
  GraphSelector,  // TextHorizSwitch
  DragOut,        // MyDragButton, one image
  Dialog,         // moskDialog
  ValueEntry,     // PopText
};

// Where the builder adds the control.
enum class Parent : uint8_t { Main, Graph, Held };  // Held: made and kept, shown later

// The initial value and text.
enum class Init : uint8_t {
  Value,          // setValue(getParameter(tag))
  None,           // nothing set
  Zero,           // setValue(0)
  One,            // setValue(1)
  ScopeFlag,      // the engine's waveform-display switch
  Text,           // setText(getParameterDisplay(tag))
  TextThenValue,  // both, the text first
  ValueThenText,  // both, the value first
};

enum RowFlags : uint8_t {
  kBipolar = 1,        // a slider drawn from its centre
  kLeftAligned = 2,    // a display's text left-aligned (else centred)
  kUnscaled = 4,       // the rectangle is taken as it stands
  kLoadsAfterAdd = 8,  // the value is set once the control is in its container
};

// The look and entries of a menu row.
struct MenuLook {
  int32_t style;
  const char* caption;  // caption menus; nullptr: the engine's text of the row's caption index
  int captionIndex;     // the engine index whose display text is the caption (-1: none)
  VSTGUI::CColor font, shadow, back, frame;
  const char* const* entries;  // nullptr-terminated; "-" is a separator
};

struct ControlRow {
  int row;  // the row number of the audio effect's table; the MIDI effect's differences name it
  int tag;  // the parameter or command the control drives; -1 for meters
  ControlKind kind;
  double x, y, w, h;  // design values; w = h = 0: the skin bitmap's size
  SkinId skin;        // kSkinCount: none
  Parent parent;
  Init init;
  float defaultValue;  // NaN: none set
  int8_t valueMode;    // displays; -1 otherwise
  uint8_t flags;
  int8_t lane;           // meters: the lane whose output they show (kLaneCut ...); -1 otherwise
  int8_t colourIndex;    // area latches
  const MenuLook* menu;  // menus
  bool hasDefault() const { return !std::isnan(defaultValue); }
};

struct LabelRow {
  const char* text;
  double left, top, width;
  VSTGUI::CHoriTxtAlign align;
  bool grey;  // "menu" is grey, every other label white
};

// A part of the background skin painted over in one flat colour, so that a box or divider drawn
// for a control the window leaves out does not stay behind empty.
struct CoverRow {
  double left, top, right, bottom;  // design values
  VSTGUI::CColor colour;            // the skin's colour around it
};

struct WindowLayout {
  std::vector<ControlRow> controls;
  std::vector<LabelRow> labels;
  std::vector<CoverRow> covers;  // none in the audio effect's window
};

// The layout of a deliverable, built once from the audio effect's table and, for the MIDI
// effect, its differences.
const WindowLayout& windowLayout(Variant variant);

// The audio effect's full tables and the MIDI effect's differences, for tests.
const std::vector<ControlRow>& audioEffectControls();
const std::vector<LabelRow>& audioEffectLabels();

// The graph container: at (145, 30), 400 x 244 at design size. The graph inside is 388 x 240.
inline constexpr double kGraphBoxX = 145, kGraphBoxY = 30, kGraphBoxW = 400, kGraphBoxH = 244;
// The labels' font and height: 0.032 of the window height.
inline constexpr double kLabelHeightFactor = 0.032;
// The zoom steps of the main menu, as window widths.
inline constexpr int kZoomSteps = 13;
extern const float kZoomWidths[kZoomSteps];
// The filter-type menu's four submenus: their titles and first types (the 999s end searches).
inline constexpr int kFilterSubmenuCount = 4;
inline constexpr int FilterSubMenuOffsets[6] = {0, 21, 42, 74, 999, 999};
inline constexpr const char* kFilterSubmenuTitles[kFilterSubmenuCount] = {"Normal", "Multi", "Flanges", "Misc"};
inline constexpr int kFilterTypeCount = 93;
// Rows of the main menu after the zoom steps and a separator.
inline constexpr int kMenuShowPresetsFolder = 14, kMenuReadManual = 15;

// Design values scaled to a window of W x H: each rounded half up on its own.
struct LayoutScale {
  double W, H;
  LayoutScale(double width, double height) : W(width), H(height) {}
  double x(double v) const { return std::floor(W * v / 708.0 + 0.5); }
  double y(double v) const { return std::floor(H * v / 343.0 + 0.5); }
  // The window's size over its design size.
  double zoomX() const { return W / 708.0; }
  double zoomY() const { return H / 343.0; }
  // From the scaled left, top, width and height, normalised.
  VSTGUI::CRect rect(double left, double top, double width, double height) const {
    VSTGUI::CRect r(x(left), y(top), x(left) + x(width), y(top) + y(height));
    r.normalize();
    return r;
  }
  // Every pixel the design rectangle touches, so that the skin's anti-aliased edges are inside.
  VSTGUI::CRect cover(double left, double top, double right, double bottom) const {
    return VSTGUI::CRect(std::floor(W * left / 708.0), std::floor(H * top / 343.0), std::ceil(W * right / 708.0),
                         std::ceil(H * bottom / 343.0));
  }
  // 388/708 and 240/343 of the window, as the graph view is built for them.
  double graphWidth() const { return std::floor(W * 0.54802259887006); }
  double graphHeight() const { return std::floor(H * 0.6997084548105); }
  double labelHeight() const { return std::floor(kLabelHeightFactor * H); }
  double labelFontSize() const { return kLabelHeightFactor * H; }
};

}  // namespace vortrel
