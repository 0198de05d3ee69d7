/*
 * Defines the skin table and its render order, and a set owning one CMoskSVG per entry plus, after
 * renderAll, one bitmap each. renderAll walks kSkinRenderOrder, releases each old bitmap, renders
 * the skin again, and lets the caller draw into the background before its bitmap is kept.
 */
#include "editor/SkinSet.h"

#include "editor/SkinRender.h"

using namespace VSTGUI;

namespace vortrel {

// Indexed by SkinId, so these rows must stay in the enum's order.
const SkinEntry kSkins[kSkinCount] = {
    {"PresetNav_Left.svg", 1, 2},  {"PresetNav_Right.svg", 1, 2}, {"Floppy_Disk2.svg", 0.5, 2},
    {"QORV_logo.svg", 0.25, 2},    {"dotbutton.svg", 0.5, 2},     {"tripbutton.svg", 0.5, 2},
    {"notebutton.svg", 0.5, 2},    {"copybutton.svg", 0.5, 2},    {"pastebutton.svg", 0.5, 2},
    {"anchorbutton.svg", 0.5, 2},  {"lockbutton.svg", 0.5, 2},    {"powerbutton.svg", 0.5, 2},
    {"midienvbutton.svg", 0.5, 3}, {"LPHPbutton.svg", 0.5, 2},    {"scopebutton.svg", 0.5, 2},
    {"MIDIbutton.svg", 0.5, 1},    {"VORTRELBG.svg", 1, 1},       {"rockerswitch.svg", 0.5, 3},
};

const SkinId kSkinRenderOrder[kSkinCount] = {
    kSkinPresetNavLeft, kSkinPresetNavRight, kSkinSave,  kSkinLogo,     kSkinDotted, kSkinTriplet,
    kSkinNote,          kSkinCopy,           kSkinPaste, kSkinAnchor,   kSkinLock,   kSkinPower,
    kSkinMidiEnvelope,  kSkinLowHigh,        kSkinScope, kSkinMidiDrag, kSkinRocker, kSkinBackground,
};

SkinSet::SkinSet() {
  for (int i = 0; i < kSkinCount; ++i) skins[i] = new CMoskSVG(kSkins[i].name);
}

SkinSet::~SkinSet() {
  // Bitmaps are released first; then each skin is forgotten and its slot nulled.
  releaseBitmaps();
  for (CMoskSVG*& skin : skins) {
    skin->forget();
    skin = nullptr;
  }
}

void SkinSet::releaseBitmaps() {
  for (CBitmap*& bitmap : bitmaps) {
    if (bitmap) bitmap->forget();
    bitmap = nullptr;
  }
}

void SkinSet::renderAll(CFrame* frame, const std::function<void(CDrawContext*)>& drawOnBackground) {
  for (SkinId id : kSkinRenderOrder) {
    if (bitmaps[id]) bitmaps[id]->forget();
    bitmaps[id] = nullptr;
    COffscreenContext* context = RenderSVGToBitmap(skins[id], frame, kSkins[id].scale, kSkins[id].scale);
    // Null only without a frame; the slot then stays null, and getBitmap returns null for it.
    if (!context) continue;
    if (id == kSkinBackground && drawOnBackground) {
      context->beginDraw();
      drawOnBackground(context);
      context->endDraw();
    }
    bitmaps[id] = context->getBitmap();
    // remember keeps the bitmap alive after its context is forgotten. The set then holds that one
    // reference until the next renderAll or releaseBitmaps.
    bitmaps[id]->remember();
    context->forget();
  }
}

}  // namespace vortrel
