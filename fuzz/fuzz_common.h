#pragma once
// Shared by the fuzz targets. They fuzz the readers of outside data directly: the state-record
// decoder, the program-file header and the shape-file decoders turn bytes into checked values
// without touching an engine, so one input costs microseconds. Whatever they accept must hold
// the invariants below; applying accepted values to an engine is covered by the hostile-input
// tables, built with the same sanitizers.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/VortrelDSP.h"
#include "engine/ProgramFiles.h"
#include "engine/StateRecord.h"
#include "host/StubHost.h"

namespace fuzzsupport {

// A valid current-layout record, made once by an engine with every setting at its default.
inline const std::vector<uint8_t>& defaultRecord() {
  static const std::vector<uint8_t> record = [] {
    vhost::resetStubHost();
    LfoDSP engine(vhost::stubHostCallback);
    void* data = nullptr;
    const int n = engine.getChunk(&data, false);
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
  }();
  return record;
}

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void checkUnit(double v, const char* what) {
  if (!(v >= 0.0 && v <= 1.0)) fail(what);
}

// Points 0 to count of one graph in range and in order, with the closing point in place.
inline void checkGraph(const double* curve, const double* pos, const double* level, int count, int maxCount) {
  if (count < 2 || count > maxCount) fail("count out of range");
  if (pos[count] != 65536.0) fail("closing point position");
  if (level[count] != level[0]) fail("closing point level");
  for (int i = 0; i <= count; i++) {
    if (!(pos[i] >= 0.0 && pos[i] <= 65536.0)) fail("position");
    if (i > 0 && pos[i] < pos[i - 1]) fail("positions out of order");
    checkUnit(level[i], "level");
    if (i < count) checkUnit(curve[i], "curve");
  }
}

// What a decoded record may hand the engine.
inline void checkLoaded(const vortrel::LoadedState& s) {
  for (int g = 0; g < kNumEnvs; g++) checkGraph(s.curve[g], s.pos[g], s.level[g], s.count[g], vortrel::kMaxLoadedCount);
  for (int lane = 0; lane < kNumLanes; lane++)
    if (s.lanes[lane] < 0 || s.lanes[lane] >= kNumEnvs) fail("lane graph");
  if (s.cc < 0 || s.cc > 127) fail("controller number");
  if (s.shown < 0 || s.shown >= kNumEnvs) fail("shown graph");
  const LfoParamBlock& b = s.block;
  for (int g = 0; g < kNumEnvs; g++) {
    checkUnit(b.graphValue[g], "graph value");
    checkUnit(b.warp[g], "warp");
  }
  for (float v : {b.rate, b.pwm, b.swing, b.amtPan, b.amtCut, b.amtVol, b.amtRes, b.amtVar, b.rawPhase, b.phaseOffset,
                  b.lfoDepth})
    checkUnit(v, "LFO setting");
  for (float v : {s.cutoff, s.reso, s.onOff, s.xovFreq, s.smooth, s.drive, s.grid, s.filType, s.vfMix, s.vfVar,
                  s.timing, s.retrigValue})
    checkUnit(v, "setting outside 0..1");
  if (s.hasWindow && (std::abs(int(s.windowWidth)) > 8000 || std::abs(int(s.windowHeight)) > 8000)) fail("window size");
}

}  // namespace fuzzsupport
