#pragma once
// VortrelDSPEdit: the final plug-in class. LfoDSP joined to its editor object (every
// setParameter is echoed to the editor on the caller's thread, and a write from another thread
// than the window's is counted, so that the window's actions leave it to its writer) and to the
// deliverable's MIDI route, with the product's names. Built once per deliverable: Vortrel_MFX
// defines VORTREL_MIDI_EFFECT=1.
#include "engine/VortrelDSP.h"

#ifndef VORTREL_MIDI_EFFECT
#define VORTREL_MIDI_EFFECT 0
#endif

class VortrelDSPEdit : public LfoDSP {
 public:
  explicit VortrelDSPEdit(audioMasterCallback audioMaster);
  ~VortrelDSPEdit() override;

  void setParameter(VstInt32 index, float value) override;
  VstInt32 getNumMidiInputChannels() override;
  bool getEffectName(char* name) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override;
};

// Builds one VortrelDSPEdit: the engine, its editor object, and a second resume.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
