#include "editor/VortrelEdit.h"

#include <cmath>
#include <cstring>

#include "editor/LFOGUI.h"
#if VORTREL_MIDI_EFFECT
#include "midi_effect/MidiEffect.h"
#else
#include "engine/SequencerRoute.h"
#endif

namespace {

// Vortrel sends its controller to a sequencer port; Vortrel_MFX passes MIDI through to the host.
std::unique_ptr<MidiRoute> deliverableRoute() {
#if VORTREL_MIDI_EFFECT
  return std::make_unique<vortrel::mfx::HostRoute>();
#else
  return std::make_unique<SequencerRoute>("LFOMIDIout", "LFO-IAC");
#endif
}

}  // namespace

VortrelDSPEdit::VortrelDSPEdit(audioMasterCallback audioMaster) : LfoDSP(audioMaster, deliverableRoute()) {
  setUniqueID(VORTREL_UNIQUE_ID);
  new LFOGUI(this);  // registers itself as this object's editor; the base deletes it
  resume();
}

// The editor goes first, while the engine it refers to is still whole.
VortrelDSPEdit::~VortrelDSPEdit() {
  AEffEditor* editor = getEditor();
  setEditor(nullptr);
  delete editor;
}

void VortrelDSPEdit::setParameter(VstInt32 index, float value) {
  if (!std::isfinite(value)) return;  // the engine ignores it; so does the editor
  {
    const OtherWrites::Write write(otherWrites(), index);
    LfoDSP::setParameter(index, value);
  }
  // The editor shows what the engine took: a host parameter held to 0..1.
  if (EditorLink* ed = editorLink()) ed->setParameter(index, hostParamValue(index, value));
}

VstInt32 VortrelDSPEdit::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
  const OtherWrites::Write write(otherWrites(), OtherWrites::kWholeState);
  return LfoDSP::setChunk(data, byteSize, isPreset);
}

OtherWrites* VortrelDSPEdit::otherWrites() {
  LFOGUI* gui = LFOGUI::of(this);
  return gui ? &gui->otherWrites() : nullptr;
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
