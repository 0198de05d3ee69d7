#pragma once
// Shared by the fuzz targets: one engine per process (made the way a host makes it), a pause
// that does not sleep, and the invariants every loaded state must hold.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/LFOGUI.h"
#include "engine/VortrelDSP.h"
#include "editor/VortrelEdit.h"
#include "platform/vst2/AEffect.h"

namespace fuzzsupport {

inline VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  static VstTimeInfo t{};
  switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterGetSampleRate: return 44100;
    case audioMasterGetTime:
      t.sampleRate = 44100;
      t.tempo = 120;
      t.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
      return reinterpret_cast<VstIntPtr>(&t);
    default: return 0;
  }
}

inline void noSleep(unsigned) {}

inline LfoDSP* engine() {
  static LfoDSP* e = [] {
    auto* p = static_cast<LfoDSP*>(createEffectInstance(host));
    p->pause.sleep = noSleep;
    return p;
  }();
  return e;
}

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Every graph within its arrays with its closing point, the lanes on the twelve graphs, the
// pause released.
inline void checkState(LfoDSP* e) {
  if (e->pause.request.load() > 0 || e->pause.paused.load()) fail("pause still held");
  for (int g = 0; g < kNumEnvs; g++) {
    const int n = e->graphs.count[g];
    if (n < 2 || n > 63) fail("count out of range");
    if (e->graphs.pos[g][n] != 65536.0) fail("closing point position");
    for (int i = 0; i <= n; i++) {
      if (!(e->graphs.pos[g][i] >= 0.0 && e->graphs.pos[g][i] <= 65536.0)) fail("position");
      if (!(e->graphs.level[g][i] >= 0.0 && e->graphs.level[g][i] <= 1.0)) fail("level");
      if (!(e->graphs.curve[g][i] >= 0.0 && e->graphs.curve[g][i] <= 1.0)) fail("curve");
    }
  }
  for (int lane = 0; lane < kNumLanes; lane++)
    if (e->lanes.graph[lane] < 0 || e->lanes.graph[lane] >= kNumEnvs) fail("lane graph");
  if (e->midiOut.ccNumber > 127) fail("controller number");
  if (e->graphs.shown < 0 || e->graphs.shown >= kNumEnvs) fail("shown graph");
  for (float v : {e->audio.filterType, e->audio.filterVar, e->audio.filterMix, e->clock.timing, e->lfo.lfoDepth,
                  e->exchange.gridSize})
    if (!(v >= 0.0f && v <= 1.0f)) fail("value outside 0..1");
}

// One short block through the audio path: the loaded state must play without faults.
inline void runBlock(LfoDSP* e) {
  static float inL[64], inR[64], outL[64], outR[64];
  for (int i = 0; i < 64; i++) inL[i] = inR[i] = (i % 16) / 16.0f - 0.5f;
  float* ins[2] = {inL, inR};
  float* outs[2] = {outL, outR};
  e->processReplacing(ins, outs, 64);
}

// A file of the fuzz input's bytes for the readers that take a path.
inline std::string writeTemp(const char* suffix, const uint8_t* data, size_t size) {
  static std::string path = "/tmp/vortrel_fuzz_" + std::to_string(::getpid()) + suffix;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

inline void handPath(LfoDSP* e, const std::string& path) {
  std::snprintf(LFOGUI::of(e)->pathBuffer, sizeof LFOGUI::of(e)->pathBuffer, "%s", path.c_str());
}

}  // namespace fuzzsupport
