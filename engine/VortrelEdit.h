#pragma once
// VortrelDSPEdit: the final plug-in class. LfoDSP plus the editor wiring (every setParameter is
// echoed to the editor on the caller's thread) and the product's names.
#include "engine/VortrelDSP.h"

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
