/*
 * Builds the final plug-in: the engine is made first, then the editor object attaches itself to
 * it, and every parameter change reaches the engine before the editor.
 */
#include "engine/VortrelEdit.h"

#include <cmath>
#include <cstring>

#include "editor/LFOGUI.h"

VortrelDSPEdit::VortrelDSPEdit(audioMasterCallback audioMaster) : LfoDSP(audioMaster) {
  setUniqueID(VORTREL_UNIQUE_ID);
  new LFOGUI(this);  // registers itself as this object's editor; the base deletes it
  resume();
}

VortrelDSPEdit::~VortrelDSPEdit() {}

void VortrelDSPEdit::setParameter(VstInt32 index, float value) {
  if (!std::isfinite(value)) return;  // the engine ignores it; so does the editor
  LfoDSP::setParameter(index, value);
  // The engine has taken the value before the editor is told; when gui() gives null, only the
  // engine changes.
  if (LFOGUI* g = gui()) g->setParameter(index, value);
}

VstInt32 VortrelDSPEdit::getNumMidiInputChannels() { return 1; }

bool VortrelDSPEdit::getEffectName(char* name) {
  std::strcpy(name, "Vortrel");
  return true;
}

bool VortrelDSPEdit::getProductString(char* text) {
  std::strcpy(text, "Vortrel");
  return true;
}

VstInt32 VortrelDSPEdit::getVendorVersion() { return VORTREL_VENDOR_VERSION; }

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) { return new VortrelDSPEdit(audioMaster); }
