/*
 * Builds the editor's window layout as plain data: a numbered table of control rows and a list of
 * text labels for the audio effect, from which the MIDI effect's layout is made by erasing rows
 * and labels, renaming two labels and adding cover rectangles. Small builders (make, slider,
 * display, skinned, menu, latch, meter, held) fill in every ControlRow field, so each table entry
 * states only what differs from the defaults. windowLayout builds both variants once and hands out
 * references to them. Rows are matched by their row number and labels by their exact text, so
 * renumbering a row or retyping a label must be mirrored in the MIDI effect's lists.
 */
#include "editor/WindowLayout.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "engine/Lanes.h"
#include "engine/ParamIndex.h"
#include "views/Palette.h"

using namespace VSTGUI;

namespace vortrel {

// Widths in the same order as the first thirteen main-menu entries: each entry is that percentage
// of 708, rounded (90% gives 637.2, kept as 637; 110% gives 778.8, kept as 779). The first and
// last entries equal kSmallestWindowWidth and kLargestWindowWidth.
const float kZoomWidths[kZoomSteps] = {354, 531, 637, 708, 779, 885, 1062, 1239, 1416, 1770, 2124, 2478, 2832};

namespace {

// NaN compares unequal to every float, itself included, so a test for this marker has to use isnan
// rather than ==.
constexpr float kNoDefault = std::numeric_limits<float>::quiet_NaN();
constexpr CColor GreyFontColor(128, 128, 128, 255);

// ---- menus ----------------------------------------------------------------------------------

const char* const kNoEntries[] = {nullptr};
// The thirteen zoom entries line up index by index with kZoomWidths; "-" and the two commands
// follow, and nullptr ends the list as it ends every entry list here.
const char* const kMainMenuEntries[] = {"50%",
                                        "75%",
                                        "90%",
                                        "100%",
                                        "110%",
                                        "125%",
                                        "150%",
                                        "175%",
                                        "200%",
                                        "250%",
                                        "300%",
                                        "350%",
                                        "400%",
                                        "-",
                                        "Show Vortrel Presets Folder",
                                        "Read The Manual...",
                                        nullptr};
const char* const kPresetMenuEntries[] = {" Presets ", " Missing! ", nullptr};
const char* const kShapeMenuEntries[] = {"    ", nullptr};

// The filter-type menu's entries are the four submenus open() makes; its caption is the current
// type's name.
const MenuLook kFilterMenu{0x401,        nullptr,      kCmdFilterTypeToName, kWhiteCColor,
                           kBlackCColor, kBlackCColor, kTransparentCColor,   kNoEntries};
// These three menus put -1 where kFilterMenu names kCmdFilterTypeToName, and the preset and shape
// menus give a fixed caption string where the filter and main menus give nullptr.
const MenuLook kMainMenu{
    0x4C01, nullptr, -1, kWhiteCColor, kBlackCColor, kTransparentCColor, kTransparentCColor, kMainMenuEntries};
const MenuLook kPresetMenu{
    0x4401, "-Presets-", -1, GreyFontColor, kBlackCColor, kTransparentCColor, kTransparentCColor, kPresetMenuEntries};
const MenuLook kShapeMenu{
    0x4A00, "-Shape-", -1, kTransparentCColor, kBlackCColor, kTransparentCColor, kTransparentCColor, kShapeMenuEntries};

// ---- rows -----------------------------------------------------------------------------------

ControlRow make(int row, int tag, ControlKind kind, double x, double y, double w, double h, SkinId skin = kSkinCount,
                Init init = Init::Value, float def = kNoDefault) {
  // The trailing values (-1, 0, -1, -1, nullptr) are the defaults that slider, display, latch,
  // meter and menu overwrite. The braces are aggregate initialization, so the values must stay in
  // the order ControlRow declares its fields.
  return ControlRow{row, tag, kind, x, y, w, h, skin, Parent::Main, init, def, -1, 0, -1, -1, nullptr};
}

// Sliders are 47 x 13.
ControlRow slider(int row, int tag, double x, double y, float def, uint8_t flags = 0) {
  // Only the tag, position and default vary between sliders; flags such as kBipolar are set after
  // make because make takes no flags.
  ControlRow r = make(row, tag, ControlKind::Slider, x, y, 47, 13, kSkinCount, Init::Value, def);
  r.flags = flags;
  return r;
}

ControlRow display(int row, int tag, double x, double y, double w, double h, int mode, float def,
                   Init init = Init::Value, uint8_t flags = 0) {
  ControlRow r = make(row, tag, ControlKind::Display, x, y, w, h, kSkinCount, init, def);
  // The modes in the table run from 0 to 7, so the int8_t cast loses nothing.
  r.valueMode = static_cast<int8_t>(mode);
  r.flags = flags;
  return r;
}

// A control as big as one image of its skin.
ControlRow skinned(int row, int tag, ControlKind kind, double x, double y, SkinId skin, Init init = Init::Value) {
  return make(row, tag, kind, x, y, 0, 0, skin, init);
}

ControlRow menu(int row, int tag, ControlKind kind, double x, double y, double w, double h, const MenuLook& look,
                Init init = Init::None, uint8_t flags = 0) {
  // Menus start with Init::None unless the row asks otherwise, as the preset and shape menus do
  // with Init::Zero.
  ControlRow r = make(row, tag, kind, x, y, w, h, kSkinCount, init);
  r.menu = &look;
  r.flags = flags;
  return r;
}

ControlRow latch(int row, int tag, double x, double y, double w, double h, int colourIndex) {
  // The table uses colour index 2 for the plot latch and 1 for the graph latch.
  ControlRow r = make(row, tag, ControlKind::AreaLatch, x, y, w, h);
  r.colourIndex = static_cast<int8_t>(colourIndex);
  return r;
}

// A meter lies 2 pixels above the depth slider of its lane, 3 pixels tall.
ControlRow meter(int row, int lane, double x, double y) {
  // The tag is -1 because a meter follows a lane, not a parameter. Example: the cut lane's depth
  // slider sits at y 75 and its meter at y 73.
  ControlRow r = make(row, -1, ControlKind::Meter, x, y, 47, 3, kSkinCount, Init::Zero);
  r.lane = static_cast<int8_t>(lane);
  return r;
}

// Takes the row by value and returns the changed copy, so it can wrap a make call inline in the
// table.
ControlRow held(ControlRow r, Parent parent) {
  r.parent = parent;
  return r;
}

// Row numbers run 1 to 85 in table order. A tag may appear on more than one row, as a slider and
// its readout share one (kParamXovFreq on rows 19 and 20, kParamRate on 29 and 47), so a tag does
// not pick out a single row.
std::vector<ControlRow> makeAudioControls() {
  using K = ControlKind;
  return {
      latch(1, kCmdPlotLatch, 7, 28, 116, 142, 2),
      latch(2, kCmdGraphLatch, 569, 46, 127, 216, 1),
      held(make(3, kTagGraphView, K::GraphView, 0, 0, 400, 244, kSkinCount, Init::None), Parent::Graph),
      held(make(4, kTagPlotView, K::PlotView, 0, 0, 400, 244, kSkinCount, Init::None), Parent::Held),
      display(5, kTagHintBar, 53, 329, 600, 13, 6, kNoDefault, Init::None),
      menu(6, kParamFilterType, K::CaptionMenu, 32, 35, 76, 11, kFilterMenu),
      skinned(7, kTagFilterTypeRocker, K::Rocker, 109, 32, kSkinRocker, Init::None),
      menu(8, kTagMainMenu, K::MainMenu, 670, 28, 32, 22, kMainMenu),
      skinned(9, kCmdCopyGraph, K::Kick, 415, 9, kSkinCopy, Init::Zero),
      skinned(10, kCmdPasteGraph, K::Kick, 441, 9, kSkinPaste, Init::Zero),
      skinned(11, kTagLogo, K::Kick, 72, 4, kSkinLogo, Init::None),
      skinned(12, kTagPreviousPreset, K::Kick, 670, 5, kSkinPresetNavLeft, Init::One),
      skinned(13, kTagNextPreset, K::Kick, 686, 5, kSkinPresetNavRight, Init::One),
      menu(14, kCmdLoadPreset, K::CaptionMenu, 566, 11, 102, 11, kPresetMenu, Init::Zero),
      menu(15, kCmdLoadShape, K::CaptionMenu, 498, 10, 32, 11, kShapeMenu, Init::Zero, kLoadsAfterAdd),
      skinned(16, kParamFilterOn, K::OnOff, 10, 32, kSkinPower),
      skinned(17, kParamXovOn, K::OnOff, 576, 272, kSkinPower),
      skinned(18, kParamXovInvert, K::OnOff, 672, 272, kSkinLowHigh),
      display(19, kParamXovFreq, 660, 302, 38, 11, 6, kNoDefault, Init::TextThenValue),
      slider(20, kParamXovFreq, 608, 301, 0.5f),
      skinned(21, kTagWaveformDisplay, K::OnOff, 86, 172, kSkinScope, Init::ScopeFlag),
      display(22, kParamTiming, 49, 176, 36, 11, 7, 0.5f, Init::TextThenValue, kLeftAligned),
      slider(23, kParamCutoff, 52, 56, 0.5f),
      slider(24, kParamResonance, 52, 80, 0.0f),
      display(25, kNotifyFilterTypeChanged, 12, 129, 57, 11, 6, kNoDefault, Init::Text, kLeftAligned),
      slider(26, kParamFilterVar, 52, 128, 0.5f),
      slider(27, kParamFilterMix, 52, 104, 1.0f),
      slider(28, kParamDrive, 52, 152, 0.0f),
      slider(29, kParamRate, 193, 300, 0.5f),
      slider(30, kParamSwing, 260, 300, 0.5f, kBipolar),
      slider(31, kParamPhase, 327, 300, 0.0f),
      slider(32, kParamPwm, 394, 300, 0.5f, kBipolar),
      slider(33, kParamSmooth, 461, 300, 0.0f),
      display(34, kCmdGridSize, 526, 302, 24, 11, 5, 0.45f, Init::TextThenValue),
      slider(35, kParamDepthCut, 620, 75, 0.5f, kBipolar),
      meter(36, kLaneCut, 620, 73),
      slider(37, kParamDepthRes, 620, 107, 0.5f, kBipolar),
      meter(38, kLaneRes, 620, 105),
      slider(39, kParamDepthVol, 620, 139, 0.5f, kBipolar),
      meter(40, kLaneVol, 620, 137),
      slider(41, kParamDepthPan, 620, 171, 0.5f, kBipolar),
      meter(42, kLanePan, 620, 169),
      slider(43, kParamDepthVar, 620, 203, 0.5f, kBipolar),
      meter(44, kLaneVar, 620, 201),
      slider(45, kParamLfoDepth, 620, 235, 1.0f),
      display(46, kCmdShownGraphWarp, 385, 11, 29, 11, 5, 7.0f / 15.0f, Init::ValueThenText),
      display(47, kParamRate, 185, 314, 59, 11, 5, 0.5f, Init::ValueThenText),
      display(48, kParamSwing, 260, 314, 43, 11, 1, 0.5f),
      display(49, kParamPhase, 327, 314, 43, 11, 3, 0.0f),
      display(50, kParamPwm, 394, 314, 43, 11, 1, 0.5f),
      display(51, kParamSmooth, 461, 314, 43, 11, 2, 0.5f),
      display(52, kParamDepthCut, 620, 89, 43, 11, 1, 0.5f),
      display(53, kParamDepthRes, 620, 121, 43, 11, 1, 0.5f),
      display(54, kParamDepthVol, 620, 153, 43, 11, 1, 0.5f),
      display(55, kParamDepthPan, 620, 185, 43, 11, 1, 0.5f),
      display(56, kParamDepthVar, 620, 217, 43, 11, 1, 0.5f),
      display(57, kParamLfoDepth, 620, 249, 43, 11, 2, 1.0f),
      display(58, kParamLaneGraphCut, 580, 75, 22, 11, 4, 0.0f),
      display(59, kParamLaneGraphRes, 580, 107, 22, 11, 4, 0.0f),
      display(60, kParamLaneGraphVol, 580, 139, 22, 11, 4, 0.0f),
      display(61, kParamLaneGraphPan, 580, 171, 22, 11, 4, 0.0f),
      display(62, kParamLaneGraphVar, 580, 203, 22, 11, 4, 0.0f),
      skinned(63, kCmdStepLaneGraphCut, K::Rocker, 605, 72, kSkinRocker, Init::None),
      skinned(64, kCmdStepLaneGraphRes, K::Rocker, 605, 104, kSkinRocker, Init::None),
      skinned(65, kCmdStepLaneGraphVol, K::Rocker, 605, 136, kSkinRocker, Init::None),
      skinned(66, kCmdStepLaneGraphPan, K::Rocker, 605, 168, kSkinRocker, Init::None),
      skinned(67, kCmdStepLaneGraphVar, K::Rocker, 605, 200, kSkinRocker, Init::None),
      skinned(68, kTagShapeRocker, K::Rocker, 537, 9, kSkinRocker, Init::None),
      make(69, kCmdShownGraph, K::GraphSelector, 143, 8, 228, 18, kSkinCount, Init::Value, 0.0f),
      display(70, kCmdCcNumber, 15, 311, 28, 11, 0, 0.0f),
      skinned(71, kParamDotted, K::OnOff, 138, 300, kSkinDotted),
      skinned(72, kParamTriplet, K::OnOff, 153, 300, kSkinTriplet),
      skinned(73, kParamBpmSync, K::OnOff, 168, 300, kSkinNote),
      skinned(74, kCmdAnchor, K::OnOff, 168, 282, kSkinAnchor),
      skinned(75, kTagSavePreset, K::Kick, 561, 28, kSkinSave, Init::Zero),
      skinned(76, kTagSaveShape, K::Kick, 468, 10, kSkinSave, Init::Zero),
      skinned(77, kParamNoteRetrig, K::ThreeState, 20, 209, kSkinMidiEnvelope),
      skinned(78, kParamNoteGate, K::OnOff, 20, 228, kSkinNote),
      skinned(79, kParamVelocityPwm, K::OnOff, 20, 247, kSkinNote),
      skinned(80, kParamNoteRate, K::OnOff, 20, 266, kSkinNote),
      skinned(81, kCmdNoteToCutoff, K::OnOff, 20, 285, kSkinNote),
      skinned(82, kCmdCcLock, K::OnOff, 62, 307, kSkinLock),
      skinned(83, kTagMidiFileDrag, K::DragOut, 82, 307, kSkinMidiDrag, Init::None),
      held(make(84, kTagDialog, K::Dialog, 12, 12, 684, 319, kSkinCount, Init::None), Parent::Held),
      [] {
        // An immediately called lambda, because no builder takes both a parent and flags;
        // kUnscaled is set after held.
        ControlRow r = held(make(85, kTagValueEntry, K::ValueEntry, 1, 1, 8, 8, kSkinCount, Init::None), Parent::Held);
        r.flags = kUnscaled;
        return r;
      }(),
  };
}

// Fields are text, x, y, width, alignment and a flag that only the "menu" label sets. makeLayout
// finds labels by their exact text.
std::vector<LabelRow> makeAudioLabels() {
  return {
      {"MIDI", 54, 198, 30, kLeftText, false},
      {"menu", 670, 32, 32, kCenterText, true},
      {"LFO ROUTING", 591, 52, 85, kCenterText, false},
      {"SPLIT", 603, 274, 59, kCenterText, false},
      {"Cutoff", 13, 56, 35, kLeftText, false},
      {"Reso", 13, 80, 35, kLeftText, false},
      {"Mix", 13, 104, 35, kLeftText, false},
      {"Drive", 13, 152, 35, kLeftText, false},
      {"offset:", 8, 176, 30, kLeftText, false},
      {"Note Retrig", 42, 212, 79, kLeftText, false},
      {"Note Gate", 42, 231, 79, kLeftText, false},
      {"Vel->PWM", 42, 250, 79, kLeftText, false},
      {"Note->Rate", 42, 269, 79, kLeftText, false},
      {"Note->Cutoff", 42, 288, 79, kLeftText, false},
      {"cc", 46, 311, 19, kLeftText, false},
      {"Rate", 194, 287, 50, kCenterText, false},
      {"Swing", 260, 287, 50, kCenterText, false},
      {"Phase", 326, 287, 50, kCenterText, false},
      {"PWM", 393, 287, 50, kCenterText, false},
      {"Smooth", 460, 287, 50, kCenterText, false},
      {"Snap", 519, 287, 38, kCenterText, false},
      {"freq.", 570, 302, 38, kLeftText, false},
      {"cut", 672, 74, 30, kLeftText, false},
      {"res", 672, 106, 30, kLeftText, false},
      {"vol", 672, 138, 30, kLeftText, false},
      {"pan", 672, 170, 30, kLeftText, false},
      {"var", 672, 202, 30, kLeftText, false},
      {"depth", 573, 240, 36, kLeftText, false},
      {"shape", 496, 12, 48, kLeftText, false},
  };
}

// ---- the MIDI effect's differences ------------------------------------------------------------

// No filter, crossover or waveform-display controls, no area latches, and of the five lanes only
// the cutoff lane, which drives the controller output.
const int kMidiEffectLeavesOutRows[] = {
    1,  2,                           // area latches
    6,  7,                           // filter type menu and rocker
    16, 17, 18,                      // filter power, split on, split swap
    19, 20,                          // crossover frequency
    21,                              // scope
    24, 25, 26, 27, 28,              // resonance, variable-parameter name and knob, mix, drive
    37, 38, 39, 40, 41, 42, 43, 44,  // the depths and meters of the resonance, volume, pan and variable lanes
    53, 54, 55, 56,                  // their depth readouts
    59, 60, 61, 62,                  // their graph numbers
    63, 64, 65, 66, 67,              // the lane rockers
};

// "Cutoff" and "cut" are absent here, so they survive the erase and are renamed afterwards.
const char* const kMidiEffectLeavesOutLabels[] = {"SPLIT", "Reso", "Mix", "Drive", "freq.", "res", "vol", "pan", "var"};

// One label rename: the text it must equal, and its new text and alignment.
struct LabelChange {
  const char* from;
  const char* text;
  CHoriTxtAlign align;
};
// The cutoff knob is the controller's base value; the cutoff lane is the controller's.
const LabelChange kMidiEffectLabelChanges[] = {{"Cutoff", "Base", kCenterText}, {"cut", "midi", kLeftText}};

// The skin's colours: the window's ground (the graph view's background too) and a panel's inside.
constexpr CColor kWindowGround = LFOBGColor;
// The inside colour of a panel in the skin, used by the covers over lane and filter areas.
constexpr CColor kPanelInside(0x1f, 0x1f, 0x1f, 255);

// What the rows left out leave behind in the skin, painted over with the colour around it: the
// filter type's empty box and the dividers of the filter rows under the base knob; the graph
// number boxes and dividers of the four lanes; the whole split panel.
const CoverRow kMidiEffectCovers[] = {
    {28, 32, 110, 49, kPanelInside},      // filter type box
    {11, 73, 119, 148, kPanelInside},     // dividers of the resonance, mix, variable and drive rows
    {573, 100, 692, 217, kPanelInside},   // the four lanes' graph numbers and dividers
    {568, 265, 697, 323, kWindowGround},  // split panel
};

// True when pred holds for any element of list; it works on plain arrays and on containers.
template <class T, class P>
bool contains(const T& list, P pred) {
  return std::any_of(std::begin(list), std::end(list), pred);
}

// Erases rows, then labels, then renames the labels that remain, then adds covers. The audio
// variant returns before any of this, so its covers stay empty. Example: row 24 (resonance) is
// erased while row 23 (cutoff) stays and its label becomes "Base".
WindowLayout makeLayout(Variant variant) {
  WindowLayout layout{makeAudioControls(), makeAudioLabels(), {}};
  if (variant == Variant::AudioEffect) return layout;
  // Each row is checked against the whole leave-out list. A number in the list that no row carries
  // simply removes nothing.
  std::erase_if(layout.controls, [](const ControlRow& r) {
    return contains(kMidiEffectLeavesOutRows, [&](int row) { return row == r.row; });
  });
  std::erase_if(layout.labels, [](const LabelRow& l) {
    return contains(kMidiEffectLeavesOutLabels, [&](const char* t) { return std::string_view(t) == l.text; });
  });
  // Changes are applied in list order to every matching label, so a change whose new text equals a
  // later change's "from" text would be renamed a second time; "Base" and "midi" match neither
  // entry.
  for (LabelRow& l : layout.labels)
    for (const LabelChange& c : kMidiEffectLabelChanges)
      if (std::string_view(c.from) == l.text) {
        l.text = c.text;
        l.align = c.align;
      }
  // Only the MIDI effect gets covers. They hide what the erased rows leave visible in the skin.
  layout.covers.assign(std::begin(kMidiEffectCovers), std::end(kMidiEffectCovers));
  return layout;
}

}  // namespace

// Both functions return references into the static audio layout, so the vectors outlive every
// caller.
const std::vector<ControlRow>& audioEffectControls() { return windowLayout(Variant::AudioEffect).controls; }
const std::vector<LabelRow>& audioEffectLabels() { return windowLayout(Variant::AudioEffect).labels; }

// The two function-local statics are built on the first call, both at once, and the language makes
// that initialization thread-safe. Every variant other than MidiEffect gets the audio layout.
const WindowLayout& windowLayout(Variant variant) {
  static const WindowLayout audio = makeLayout(Variant::AudioEffect);
  static const WindowLayout midi = makeLayout(Variant::MidiEffect);
  return variant == Variant::MidiEffect ? midi : audio;
}

}  // namespace vortrel
