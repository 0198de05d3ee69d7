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

