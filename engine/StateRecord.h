// The decoded form of a state record, and the point rules that the record and shape readers
// and the graph store share. Decoding checks and clamps everything before the engine is
// touched, so a record that is refused leaves the engine as it was.
#pragma once

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/ParamIndex.h"
#include "engine/VortrelDSP.h"

namespace vortrel {

constexpr int kStateChunkOldSize = 18816;

// Positions and levels in pixels of the old 388 x 240 graph, scaled in single precision.
constexpr float kPixelToPosition = 168.90721130371094f;  // 65536 / 388
constexpr float kPixelToLevel = 0.004166666883975267f;   // 1 / 240

// Loaded counts stay within what the chunk, the clipboard and the graph view carry, with
// room for the closing point.
constexpr int kMinLoadedCount = 2;
constexpr int kMaxLoadedCount = kChunkEnvPoints - 1;

// What a record sets, already clamped and resolved through the version gates.
struct LoadedState {
  float version = 0.0f;
  LfoParamBlock block{};
  float cutoff = paramDefault(kParamCutoff), reso = paramDefault(kParamResonance), onOff = 0.0f;
  bool oldSelector = false;  // onOff is the old four-way filter selector
  uint8_t waveform = 0;
  uint8_t xovOn = 0, xovInv = 0;
  float xovFreq = paramDefault(kParamXovFreq);
  float smooth = 0.0f, drive = 0.0f;
  uint8_t latch = 0;
  uint8_t noteCut = 0;
  uint8_t gate = 0, velPw = 0, noteRate = 0;
  int cc = 0;  // 0..127
  int8_t lanes[kNumLanes] = {};
  float grid = paramDefault(kCmdGridSize);
  uint8_t anchor = 1;
  double curve[kNumEnvs][kChunkEnvPoints] = {};
  double pos[kNumEnvs][kChunkEnvPoints] = {};
  double level[kNumEnvs][kChunkEnvPoints] = {};
  int32_t count[kNumEnvs] = {};
  bool newFilter = false;  // filter type, VF Mix and VF Var are set from the record
  float filType = 0.0f, vfMix = paramDefault(kParamFilterMix), vfVar = paramDefault(kParamFilterVar);
  int8_t shown = 0;
  bool timingStored = false;
  float timing = paramDefault(kParamTiming);
  float retrigValue = 0.0f;  // value for kParamNoteRetrig
  bool hasWindow = false;
  int16_t windowWidth = 708, windowHeight = 343;
};

// Decodes the current layout (the first 18824 bytes) or the older 18816-byte one.
bool decodeStateRecord(const void* data, size_t size, LoadedState& s);
// hasWindow: the record reaches the window size.
bool decodeCurrentRecord(const void* data, size_t size, bool hasWindow, LoadedState& s);
bool decodeOldRecord(const void* data, size_t size, LoadedState& s);
// An 18816-byte record of the current layout written before the window size was added
// (version below 1.21).
bool decodePreWindowRecord(const void* data, size_t size, LoadedState& s);

// Serialises the whole state into an 18824-byte buffer of the caller's (getChunk, SavePreset).
void writeStateRecord(LfoDSP& e, uint8_t* out);
// The record as writeStateRecord makes it, with what the audio thread keeps writing into it (the
// graphs' latest values, the raw phase, the gate) and the shown graph (a restored state shows
// graph 1 whatever it holds) left at zero: two of them differ only when a setting, a graph or
// the window size differs.
void writeSavedSettings(LfoDSP& e, uint8_t* out);
// Zeroes what the host parameters set in a record writeSavedSettings made (graph 1's first eight
// points among them, and its closing point's level, which is point 0's): what is left changes
// only by the window, a loaded state or program file, and the engine's own commands.
void leaveOutHostParameters(uint8_t* record);
// Applies a decoded record (setChunk, setChunk_Old, LoadPreset) while the pause is held.
void applyLoadedState(LfoDSP& e, const LoadedState& s, bool isPreset);

// Raises the pause for a writer of engine state (setChunk, LoadPreset).
void pauseForStateWrite(LfoDSP& e);

// A stored double rounded to single precision without overflowing the conversion.
inline float roundToFloat(double d) {
  if (d > double(FLT_MAX)) return INFINITY;
  if (d < -double(FLT_MAX)) return -INFINITY;
  return float(d);  // NaN stays NaN
}

// The graph store's point rule for one point: a curve outside 0..1 or NaN becomes the default
// curve, the position is clamped to 0..65536 and the level to 0..1 (NaN -> 0); point 0
// (no previous position) sits at 0, any other point never before its predecessor.
inline void sanitisePoint(double& curve, double& pos, double& level, const double* previousPos) {
  if (!(curve >= 0.0 && curve <= 1.0)) curve = kDefaultCurve;
  double p = pos;
  p = std::isnan(p) ? 0.0 : p < 0.0 ? 0.0 : p > 65536.0 ? 65536.0 : p;
  const double l = level;
  level = std::isnan(l) ? 0.0 : l < 0.0 ? 0.0 : l > 1.0 ? 1.0 : l;
  if (!previousPos)
    p = 0.0;
  else if (p < *previousPos)
    p = *previousPos;
  pos = p;
}

// The point rule over the first n points of a graph.
inline void sanitisePoints(double* curve, double* pos, double* level, int n) {
  for (int i = 0; i < n; i++) sanitisePoint(curve[i], pos[i], level[i], i == 0 ? nullptr : &pos[i - 1]);
}

// The count of a loaded graph: above the layout's maximum it becomes 1 (as older versions
// did), then it is held to 2..63 and the closing point is put at the count's index.
inline int32_t finishCount(double* pos, double* level, long raw, long layoutMax) {
  long n = raw > layoutMax ? 1 : raw;
  if (n < kMinLoadedCount) n = kMinLoadedCount;
  if (n > kMaxLoadedCount) n = kMaxLoadedCount;
  pos[n] = 65536.0;
  level[n] = level[0];
  return int32_t(n);
}

}  // namespace vortrel
