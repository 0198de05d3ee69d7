// The plug-in object as a host makes it, for tests that save and load real files.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "editor/LFOGUI.h"
#include "engine/VortrelDSP.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/AudioEffectX.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster);

namespace browsertest {

inline VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterGetSampleRate: return 44100;
    case audioMasterGetBlockSize: return 512;
    default: return 0;
  }
}

struct Engine {
  Engine() : effect(createEffectInstance(host)) {}
  LfoDSP* dsp() const { return static_cast<LfoDSP*>(effect.get()); }
  // Loads through the command the editor sends (83 presets, 77 shapes), with the path in the
  // editor's path buffer.
  void load(int command, const char* path) {
    auto* editor = static_cast<LFOGUI*>(effect->getEditor());
    std::strncpy(editor->pathBuffer, path, sizeof(editor->pathBuffer) - 1);
    effect->setParameter(command, 1.0f);
  }
  // The whole state as the host would store it.
  std::vector<unsigned char> chunk() const {
    void* data = nullptr;
    const VstInt32 size = effect->getChunk(&data, false);
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + (size > 0 ? size : 0));
  }
  std::unique_ptr<AudioEffect> effect;
};

}  // namespace browsertest
