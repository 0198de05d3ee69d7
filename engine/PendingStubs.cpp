// Stand-ins for engine functions whose real versions live in other files of engine/.
//
// OWNERS: each block below switches itself off as soon as its real file exists in engine/
// (__has_include), so writing your file is enough to retire your stubs. Once all your
// functions are real, delete your block from this file. Every function of a block must then
// be defined in your file(s), or the plug-in will not link.
//
// The stubs do the least that keeps the plug-in object working: no audio processing, no files.
#include <cstring>

#include "engine/VortrelDSP.h"

// ---- engine-audio: graph store (GraphStore.cpp) ----------------------------------------------
#if !__has_include("GraphStore.cpp")
void LfoDSP::initEnv(int g) {  // STUB (engine-audio)
  envCount[g] = 2;
  for (int i = 0; i <= 64; i++) envCurve[g][i] = 0.4999999701976776;
  for (int i = 0; i < 64; i++) {
    envPos[g][i] = i == 0 ? 0.0 : (i == 1 ? 32768.0 : 65536.0);
    envLevel[g][i] = i == 1 ? 1.0 : 0.0;
  }
}
void LfoDSP::ensurePointRange(int g, int i) {}  // STUB (engine-audio)
void LfoDSP::RenderEnvsInCaseGUIClosed(bool graph0Only) {}  // STUB (engine-audio)
void LfoDSP::copyEnv(int g) {}  // STUB (engine-audio)
void LfoDSP::pasteEnv(int g) {}  // STUB (engine-audio)
void LfoDSP::initClipboard() {  // STUB (engine-audio)
  clipCount = 0;
  for (int i = 0; i < kChunkEnvPoints; i++) {
    clipCurve[i] = 0.4999999701976776;
    clipPos[i] = 0.0;
    clipLevel[i] = 0.0;
  }
  clipWarp = 0.46666667f;
}
#endif

// ---- engine-audio: LFO phase (LfoPhase.cpp) --------------------------------------------------
#if !__has_include("LfoPhase.cpp")
void LfoDSP::ProcessPadLFO() {}  // STUB (engine-audio)
void LfoDSP::setFreeLFOTime() {}  // STUB (engine-audio)
void LfoDSP::CalculateTrigOffset() {}  // STUB (engine-audio)
float LfoDSP::getRateMultiplier() { return 1.0f; }  // STUB (engine-audio)
void LfoDSP::processBlockStart() {}  // STUB (engine-audio)
#endif

// ---- engine-audio: audio path (AudioPath.cpp) ------------------------------------------------
#if !__has_include("AudioPath.cpp")
void LfoDSP::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {  // STUB (engine-audio)
  for (int c = 0; c < ioNumOutputs; c++)
    if (outputs && outputs[c] && sampleFrames > 0) std::memset(outputs[c], 0, sampleFrames * sizeof(float));
}
void LfoDSP::designCrossover(float rate, bool clearState) {}  // STUB (engine-audio)
#endif

// ---- engine-audio: pause handshake (PauseHandshake.cpp) --------------------------------------
#if !__has_include("PauseHandshake.cpp")
void LfoDSP::setAndWaitForSafety() {}  // STUB (engine-audio)
void LfoDSP::resume_DSP() {}  // STUB (engine-audio)
#endif

// ---- engine-files: state chunk (StateChunk.cpp) ----------------------------------------------
#if !__has_include("StateChunk.cpp")
VstInt32 LfoDSP::getChunk(void** data, bool isPreset) {  // STUB (engine-files)
  if (data) *data = nullptr;
  return 0;
}
VstInt32 LfoDSP::setChunk(void* data, VstInt32 byteSize, bool isPreset) { return 0; }  // STUB (engine-files)
VstInt32 LfoDSP::setChunk_Old(void* data, VstInt32 byteSize, bool isPreset) { return -1; }  // STUB (engine-files)
void LfoDSP::ByteSwapLFO() {}  // STUB (engine-files)
long LfoDSP::lEndi(long v) { return v; }  // STUB (engine-files)
float LfoDSP::sEndi(unsigned short v) { return static_cast<float>(v); }  // STUB (engine-files)
float LfoDSP::dEndi(double v) { return static_cast<float>(v); }  // STUB (engine-files)
#endif

// ---- engine-files: program and shape files (ProgramFiles.cpp) --------------------------------
#if !__has_include("ProgramFiles.cpp")
void LfoDSP::SavePreset(const char* path) {}  // STUB (engine-files)
void LfoDSP::LoadPreset() {}  // STUB (engine-files)
void LfoDSP::SaveShape_New(const char* path) {}  // STUB (engine-files)
void LfoDSP::LoadShape() {}  // STUB (engine-files)
void LfoDSP::LoadShape_v2(char* data, unsigned long size) {}  // STUB (engine-files)
void LfoDSP::LoadShape_v1(char* data) {}  // STUB (engine-files)
#endif

// ---- MIDI-file export (MidiFileExport.cpp) ---------------------------------------------------
#if !__has_include("MidiFileExport.cpp")
void LfoDSP::saveMIDIFile(int fullRange) {}  // STUB (MIDI-file export)
bool LfoDSP::MyDataSortPredicate(const VstMidiEvent& a, const VstMidiEvent& b) {  // STUB (MIDI-file export)
  return a.deltaFrames < b.deltaFrames;
}
#endif

// ---- audio to graph (AudioToGraph.cpp) -------------------------------------------------------
#if !__has_include("AudioToGraph.cpp")
void LfoDSP::ConvertBufferToFlex(int g) {}  // STUB (audio to graph)
#endif
