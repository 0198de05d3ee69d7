#pragma once
// VortrelDSPEdit: the final plug-in class. LfoDSP joined to its editor object (every
// setParameter is echoed to the editor on the caller's thread, and every write other than the
// window's own, a parameter's or a loaded state's, is marked, so that the window's actions leave
// what it changed to its writer) and to the deliverable's MIDI route, with the product's names.
// Built once per deliverable: Vortrel_MFX defines VORTREL_MIDI_EFFECT=1.
#include "editor/OtherWrites.h"
#include "engine/VortrelDSP.h"

#ifndef VORTREL_MIDI_EFFECT
#define VORTREL_MIDI_EFFECT 0
#endif

class VortrelDSPEdit : public LfoDSP {
 public:
  explicit VortrelDSPEdit(audioMasterCallback audioMaster);
  ~VortrelDSPEdit() override;

  void setParameter(VstInt32 index, float value) override;
  VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
  VstInt32 getNumMidiInputChannels() override;
  bool getEffectName(char* name) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override;

 private:
  // The editor's record of others' writes; none while the editor is gone.
  OtherWrites* otherWrites();
};

// Builds one VortrelDSPEdit: the engine, its editor object, and a second resume.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
