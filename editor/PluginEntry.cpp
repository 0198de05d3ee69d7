// Entry points of the plug-in module and its version data. Only these symbols leave the bundle.
#include "editor/VortrelEdit.h"

#define VORTREL_EXPORT __attribute__((visibility("default")))

#if VORTREL_MIDI_EFFECT
extern "C" VORTREL_EXPORT const unsigned char Vortrel_MFXVersionString[] =
    "@(#)PROGRAM:Vortrel_MFX  PROJECT:Vortrel_MFX-1.763\n";
extern "C" VORTREL_EXPORT const double Vortrel_MFXVersionNumber = 1.763;
#else
extern "C" VORTREL_EXPORT const unsigned char VortrelVersionString[] = "@(#)PROGRAM:Vortrel  PROJECT:Vortrel-1.763\n";
extern "C" VORTREL_EXPORT const double VortrelVersionNumber = 1.763;
#endif

// A host that answers version 0 is too old for this plug-in: no object.
extern "C" VORTREL_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
  if (!audioMaster) return nullptr;
  if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  AudioEffect* effect = createEffectInstance(audioMaster);
  return effect ? effect->getAeffect() : nullptr;
}

// The name older Linux hosts look up. 'main' cannot be declared as a C++ function of this
// type, so the symbol is named through the assembler.
extern "C" VORTREL_EXPORT AEffect* vortrelLegacyMain(audioMasterCallback audioMaster) __asm__("main");
extern "C" AEffect* vortrelLegacyMain(audioMasterCallback audioMaster) { return VSTPluginMain(audioMaster); }
