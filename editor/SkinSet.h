#pragma once
// The window's eighteen skins: which files, at which scale, how many images each stacks, and
// the set that loads them once and renders them at every layout build.
//
//   SkinSet skins;                       // editor constructor: reads the 18 files once
//   skins.renderAll(frame, [&](CDrawContext* bg) { ...labels into the background... });
//   CBitmap* rocker = skins.getBitmap(kSkinRocker);   // owned by the set until the next renderAll
//   CRect r(x, y, x + rocker->getWidth(), y + rocker->getHeight() / kSkins[kSkinRocker].images);
#include <functional>

#include "editor/CMoskSVG.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"

namespace vortrel {

// In the order the editor loads them.
enum SkinId : int {
  kSkinPresetNavLeft,   // previous preset (82)
  kSkinPresetNavRight,  // next preset (81)
  kSkinSave,            // save preset (89), save shape (90)
  kSkinLogo,            // logo (91)
  kSkinDotted,          // dotted times (10)
  kSkinTriplet,         // triplet times (11)
  kSkinNote,            // tempo sync (9), note toggles (18, 19, 20, 73)
  kSkinCopy,            // copy graph (75)
  kSkinPaste,           // paste graph (76)
  kSkinAnchor,          // anchor (74)
  kSkinLock,            // controller lock (100)
  kSkinPower,           // filter power (14), split enable (67)
  kSkinMidiEnvelope,    // note retrigger, three states (17)
  kSkinLowHigh,         // split swap (68)
  kSkinScope,           // scope (102)
  kSkinMidiDrag,        // MIDI-file drag (101)
  kSkinBackground,      // the window; the labels are drawn into it
  kSkinRocker,          // the seven rocker switches (93 to 99)
  kSkinCount
};

struct SkinEntry {
  const char* name;  // resource name in the bundle's Resources folder
  double scale;      // 1: one SVG unit is one pixel of the 708 x 343 window
  int images;        // images stacked vertically in the file (a control is bitmap height / images tall)
};

extern const SkinEntry kSkins[kSkinCount];

// The layout renders in this order: the background last.
extern const SkinId kSkinRenderOrder[kSkinCount];

// The resize handle's bitmap (Resources/bmp00128.png).
inline constexpr int kResizeHandleBitmap = 128;

class SkinSet {
 public:
  // Loads the eighteen files from the bundle's resources; a file that is missing leaves its
  // skin without data (it renders as a 1 x 1 transparent bitmap).
  SkinSet();
  ~SkinSet();
  SkinSet(const SkinSet&) = delete;
  SkinSet& operator=(const SkinSet&) = delete;

  // Renders every skin for the frame's size, releasing the bitmaps of the previous call.
  // drawOnBackground, when given, draws into the background's context before it is closed.
  void renderAll(VSTGUI::CFrame* frame, const std::function<void(VSTGUI::CDrawContext*)>& drawOnBackground = {});
  // Releases the rendered bitmaps (the skins stay loaded).
  void releaseBitmaps();

  VSTGUI::CMoskSVG* getSkin(SkinId id) const { return valid(id) ? skins[id] : nullptr; }
  // The bitmap of the last renderAll, or null before the first.
  VSTGUI::CBitmap* getBitmap(SkinId id) const { return valid(id) ? bitmaps[id] : nullptr; }

 private:
  static bool valid(SkinId id) { return id >= 0 && id < kSkinCount; }

  VSTGUI::CMoskSVG* skins[kSkinCount] = {};
  VSTGUI::CBitmap* bitmaps[kSkinCount] = {};
};

}  // namespace vortrel
