// State chunk: the whole engine state as one fixed 18824-byte little-endian record.
//
// The record is written and read one field at a time at fixed offsets (see ByteOrder.h), never
// by copying a struct. Reading happens in two stages: the record is first decoded into a
// LoadedState with every value checked, clamped and resolved through the version gates, and
// only then applied to the engine. A record that is refused therefore changes nothing.
#include "engine/VortrelDSP.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/ByteOrder.h"
#include "engine/ParamIndex.h"
#include "engine/SafeIndex.h"
#include "engine/StateRecord.h"

using vortrel::bytes::Reader;
using vortrel::bytes::Writer;

namespace {

// ---- Current layout (18824 bytes) ----
constexpr size_t kCurveAt = 0;
constexpr size_t kPosAt = 6144;
constexpr size_t kLevelAt = 12288;
constexpr size_t kBlockAt = 18432;
constexpr size_t kFilTypeAt = 18736;
constexpr size_t kVfVarAt = 18740;
constexpr size_t kVfMixAt = 18744;
constexpr size_t kXovFreqAt = 18748;
constexpr size_t kCutoffAt = 18752;
constexpr size_t kResoAt = 18756;
constexpr size_t kOnOffAt = 18760;
constexpr size_t kSmoothAt = 18764;
constexpr size_t kDriveAt = 18768;
constexpr size_t kVersionAt = 18772;
constexpr size_t kGridAt = 18776;
constexpr size_t kTimingAt = 18780;
constexpr size_t kCountsAt = 18784;
constexpr size_t kCcAt = 18796;
constexpr size_t kShownAt = 18797;
constexpr size_t kLanesAt = 18798;
constexpr size_t kXovOnAt = 18803;
constexpr size_t kXovInvAt = 18804;
constexpr size_t kLatchAt = 18805;
constexpr size_t kAnchorAt = 18808;
constexpr size_t kRetrigAt = 18809;
constexpr size_t kGateAt = 18810;
constexpr size_t kVelPwAt = 18811;
constexpr size_t kNoteRateAt = 18812;
constexpr size_t kWaveformAt = 18813;
constexpr size_t kNoteCutAt = 18814;
constexpr size_t kEnvModeAt = 18815;
constexpr size_t kWidthAt = 18816;
constexpr size_t kHeightAt = 18818;

// Offsets inside the 304-byte LFO parameter block.
constexpr size_t kBlkGateOpen = 0;
constexpr size_t kBlkGraphValue = 4;
constexpr size_t kBlkWarp = 52;
constexpr size_t kBlkReservedFloat = 100;
constexpr size_t kBlkRate = 104;
constexpr size_t kBlkPwm = 108;
constexpr size_t kBlkSwing = 112;
constexpr size_t kBlkPan = 116;
constexpr size_t kBlkCut = 120;
constexpr size_t kBlkVol = 124;
constexpr size_t kBlkRes = 128;
constexpr size_t kBlkReservedA = 132;
constexpr size_t kBlkDepth = 140;
constexpr size_t kBlkVar = 144;
constexpr size_t kBlkRawPhase = 152;
constexpr size_t kBlkPhase = 156;
constexpr size_t kBlkTriplet = 160;
constexpr size_t kBlkDotted = 161;
constexpr size_t kBlkReservedB = 164;
constexpr size_t kBlkFreeRunning = 168;

// ---- Older layout (exactly 18816 bytes) ----
constexpr size_t kOldCountsAt = 0;
constexpr size_t kOldCcAt = 12;
constexpr size_t kOldShownAt = 13;
constexpr size_t kOldCutoffAt = 16;
constexpr size_t kOldResoAt = 20;
constexpr size_t kOldOnOffAt = 24;
constexpr size_t kOldSmoothAt = 28;
constexpr size_t kOldDriveAt = 32;
constexpr size_t kOldCurveAt = 40;
constexpr size_t kOldPosAt = 6184;
constexpr size_t kOldLevelAt = 12328;
constexpr size_t kOldRetrigAt = 18472;
constexpr size_t kOldGateAt = 18473;
constexpr size_t kOldVelPwAt = 18474;
constexpr size_t kOldNoteRateAt = 18475;
constexpr size_t kOldBlockAt = 18480;
constexpr size_t kOldFilTypeAt = 18784;
constexpr size_t kOldVfVarAt = 18788;
constexpr size_t kOldVfMixAt = 18792;
constexpr size_t kOldLanesAt = 18800;
constexpr size_t kOldVersionAt = 18804;
constexpr size_t kOldGridAt = 18808;
constexpr size_t kOldAnchorAt = 18812;

constexpr float kChunkVersion = 1.2501f;
constexpr float kDefaultWarp = paramDefault(kParamWarpFirst);

size_t pointAt(size_t base, int g, int i) { return base + (size_t(g) * kChunkEnvPoints + size_t(i)) * 8; }

using vortrel::clamp01;

uint8_t flag(uint8_t b) { return b != 0 ? 1 : 0; }

int8_t clampGraph(int v) { return (int8_t)vortrel::graphIndex(v); }

// Grid size and anchor switch, at their offsets in either layout.
float readGrid(const Reader& r, size_t at, float version) {
  const float byDefault = paramDefault(kCmdGridSize);
  float grid = version >= 0.91f ? clamp01(r.f32le(at), byDefault) : byDefault;
  if (version < 1.22f) grid = float(int(grid * 15.0f + 0.5f)) * 0.06666667f;
  return grid;
}

uint8_t readAnchor(const Reader& r, size_t at, float version) { return version >= 0.93f ? flag(r.u8(at)) : 1; }

// A window dimension from the record, capped as the editor caps its configured size.
int16_t capWindow(int16_t v, int16_t fallback) {
  int a = v < 0 ? -int(v) : int(v);
  return a > 8000 ? fallback : v;
}

// A window dimension of the editor (a double) as the record's int16, truncated toward zero.
int16_t windowToInt16(double v, int16_t fallback) {
  if (!(v == v) || v >= 32768.0 || v <= -32769.0) return fallback;
  return (int16_t)(int)v;
}

LfoParamBlock readBlock(const Reader& r, size_t at) {
  LfoParamBlock b{};
  b.gateOpen = r.u8(at + kBlkGateOpen);
  for (int g = 0; g < kNumEnvs; g++) {
    b.graphValue[g] = r.f32le(at + kBlkGraphValue + 4 * size_t(g));
    b.warp[g] = r.f32le(at + kBlkWarp + 4 * size_t(g));
  }
  b.reservedFloat = r.f32le(at + kBlkReservedFloat);
  b.rate = r.f32le(at + kBlkRate);
  b.pwm = r.f32le(at + kBlkPwm);
  b.swing = r.f32le(at + kBlkSwing);
  b.amtPan = r.f32le(at + kBlkPan);
  b.amtCut = r.f32le(at + kBlkCut);
  b.amtVol = r.f32le(at + kBlkVol);
  b.amtRes = r.f32le(at + kBlkRes);
  b.reservedA = r.i32le(at + kBlkReservedA);
  b.lfoDepth = r.f32le(at + kBlkDepth);
  b.amtVar = r.f32le(at + kBlkVar);
  b.rawPhase = r.f32le(at + kBlkRawPhase);
  b.phaseOffset = r.f32le(at + kBlkPhase);
  b.triplet = r.u8(at + kBlkTriplet);
  b.dotted = r.u8(at + kBlkDotted);
  b.reservedB = r.i32le(at + kBlkReservedB);
  b.freeRunning = r.u8(at + kBlkFreeRunning);
  return b;
}

void writeBlock(Writer& w, size_t at, const LfoParamBlock& b) {
  w.u8(at + kBlkGateOpen, b.gateOpen);
  for (int g = 0; g < kNumEnvs; g++) {
    w.f32le(at + kBlkGraphValue + 4 * size_t(g), b.graphValue[g]);
    w.f32le(at + kBlkWarp + 4 * size_t(g), b.warp[g]);
  }
  w.f32le(at + kBlkReservedFloat, b.reservedFloat);
  w.f32le(at + kBlkRate, b.rate);
  w.f32le(at + kBlkPwm, b.pwm);
  w.f32le(at + kBlkSwing, b.swing);
  w.f32le(at + kBlkPan, b.amtPan);
  w.f32le(at + kBlkCut, b.amtCut);
  w.f32le(at + kBlkVol, b.amtVol);
  w.f32le(at + kBlkRes, b.amtRes);
  w.i32le(at + kBlkReservedA, b.reservedA);
  w.f32le(at + kBlkDepth, b.lfoDepth);
  w.f32le(at + kBlkVar, b.amtVar);
  w.f32le(at + kBlkRawPhase, b.rawPhase);
  w.f32le(at + kBlkPhase, b.phaseOffset);
  w.u8(at + kBlkTriplet, b.triplet);
  w.u8(at + kBlkDotted, b.dotted);
  w.i32le(at + kBlkReservedB, b.reservedB);
  w.u8(at + kBlkFreeRunning, b.freeRunning);
}

// Clamps the floats of an LFO block to 0..1; a NaN takes the field's default.
void clampBlock(LfoParamBlock& b) {
  for (int g = 0; g < kNumEnvs; g++) {
    b.graphValue[g] = clamp01(b.graphValue[g], 0.0f);
    b.warp[g] = clamp01(b.warp[g], kDefaultWarp);
  }
  b.reservedFloat = clamp01(b.reservedFloat, 0.0f);
  b.rate = clamp01(b.rate, paramDefault(kParamRate));
  b.pwm = clamp01(b.pwm, paramDefault(kParamPwm));
  b.swing = clamp01(b.swing, paramDefault(kParamSwing));
  b.amtPan = clamp01(b.amtPan, paramDefault(kParamDepthPan));
  b.amtCut = clamp01(b.amtCut, paramDefault(kParamDepthCut));
  b.amtVol = clamp01(b.amtVol, paramDefault(kParamDepthVol));
  b.amtRes = clamp01(b.amtRes, paramDefault(kParamDepthRes));
  b.amtVar = clamp01(b.amtVar, paramDefault(kParamDepthVar));
  b.rawPhase = clamp01(b.rawPhase, 0.0f);
  b.phaseOffset = clamp01(b.phaseOffset, paramDefault(kParamPhase));
  // Depth multiplies every lane; a NaN or a huge value would reach the audio path.
  b.lfoDepth = clamp01(b.lfoDepth, paramDefault(kParamLfoDepth));
}

// Points and counts of the twelve graphs from a record (either layout): every value rounded
// through single precision, pixels scaled to graph units when asked, then sanitised. Unlike the
// older shape files, the record's pixels are scaled after widening back to double, so the
// products keep double precision.
void readPoints(const Reader& r, size_t curveAt, size_t posAt, size_t levelAt, size_t countsAt, bool pixels,
                vortrel::LoadedState& s) {
  for (int g = 0; g < kNumEnvs; g++) {
    for (int i = 0; i < kChunkEnvPoints; i++) {
      double c = vortrel::roundToFloat(r.f64le(pointAt(curveAt, g, i)));
      double p = vortrel::roundToFloat(r.f64le(pointAt(posAt, g, i)));
      double l = vortrel::roundToFloat(r.f64le(pointAt(levelAt, g, i)));
      if (pixels) {
        p = p * double(vortrel::kPixelToPosition);
        l = l * double(vortrel::kPixelToLevel);
      }
      s.curve[g][i] = c;
      s.pos[g][i] = p;
      s.level[g][i] = l;
    }
    vortrel::sanitisePoints(s.curve[g], s.pos[g], s.level[g], kChunkEnvPoints);
    s.count[g] = vortrel::finishCount(s.pos[g], s.level[g], r.i8(countsAt + size_t(g)), LONG_MAX);
  }
}

}  // namespace

namespace vortrel {

// ---- Current layout ----
bool decodeCurrentRecord(const void* data, size_t size, bool hasWindow, LoadedState& s) {
  Reader r(data, size);
  if (!r.has(0, kWidthAt)) return false;

  float v = r.f32le(kVersionAt);
  if (std::isnan(v)) v = kChunkVersion;
  s.version = v;

  // LFO block, clamped, then the version gates that replace fields of older records.
  s.block = readBlock(r, kBlockAt);
  clampBlock(s.block);
  if (v < 0.99f) s.block.amtVar = paramDefault(kParamDepthVar);
  if (v < 0.95f)
    for (int g = 0; g < kNumEnvs; g++) s.block.warp[g] = kDefaultWarp;
  if (v < 0.96f) s.block.lfoDepth = paramDefault(kParamLfoDepth);

  s.cutoff = clamp01(r.f32le(kCutoffAt), paramDefault(kParamCutoff));
  s.reso = clamp01(r.f32le(kResoAt), paramDefault(kParamResonance));
  s.onOff = clamp01(r.f32le(kOnOffAt), paramDefault(kParamFilterOn));
  s.oldSelector = v < 0.98f;

  s.waveform = v >= 1.1f ? flag(r.u8(kWaveformAt)) : 0;

  if (v >= 1.15f) {
    s.xovOn = flag(r.u8(kXovOnAt));
    s.xovInv = flag(r.u8(kXovInvAt));
    s.xovFreq = clamp01(r.f32le(kXovFreqAt), paramDefault(kParamXovFreq));
  } else {
    s.xovOn = 0;
    s.xovInv = 0;
    s.xovFreq = paramDefault(kParamXovFreq);
  }

  s.smooth = v < 0.94f ? 0.0f : clamp01(r.f32le(kSmoothAt), paramDefault(kParamSmooth));
  s.drive = clamp01(r.f32le(kDriveAt), paramDefault(kParamDrive));
  s.latch = v >= 1.25f ? r.u8(kLatchAt) : 0;
  s.noteCut = v >= 1.11f ? flag(r.u8(kNoteCutAt)) : 0;
  s.gate = v < 0.97f ? 0 : flag(r.u8(kGateAt));
  s.velPw = flag(r.u8(kVelPwAt));
  s.noteRate = flag(r.u8(kNoteRateAt));
  s.cc = r.i8(kCcAt) < 0 ? 0 : r.i8(kCcAt);

  for (int lane = 0; lane < kNumLanes; lane++) s.lanes[lane] = clampGraph(r.i8(kLanesAt + size_t(lane)));
  if (v < 0.99f) s.lanes[kLaneVar] = 0;

  s.grid = readGrid(r, kGridAt, v);
  s.anchor = readAnchor(r, kAnchorAt, v);

  readPoints(r, kCurveAt, kPosAt, kLevelAt, kCountsAt, v < 1.2f, s);

  s.newFilter = v >= 0.98f;
  if (s.newFilter) {
    float f = clamp01(r.f32le(kFilTypeAt), paramDefault(kParamFilterType));
    if (v < 1.16f) f = f * 0.95652174949646f;
    if (v < 1.23f) f = f * 0.989130437374115f;
    if (v > 1.23f && v < 1.24f) {
      f = f * 0.967391312122345f + 0.032608695328235626f;
      if (f > 1.0f) f = 1.0f;
    }
    s.filType = f;
    s.vfMix = clamp01(r.f32le(kVfMixAt), paramDefault(kParamFilterMix));
    s.vfVar = clamp01(r.f32le(kVfVarAt), paramDefault(kParamFilterVar));
  }

  int shown = r.i8(kShownAt);
  s.shown = clampGraph(shown);

  s.timingStored = v >= 1.12f;
  s.timing = clamp01(r.f32le(kTimingAt), paramDefault(kParamTiming));

  uint8_t env = v < 1.14f ? 0 : r.u8(kEnvModeAt);
  s.retrigValue = env ? 1.0f : r.u8(kRetrigAt) ? 0.5f : 0.0f;

  s.hasWindow = hasWindow && v >= 1.21f;
  if (s.hasWindow) {
    s.windowWidth = capWindow(r.i16le(kWidthAt), 708);
    s.windowHeight = capWindow(r.i16le(kHeightAt), 343);
  }
  return r.ok();
}

// ---- Older layout ----
bool decodeOldRecord(const void* data, size_t size, LoadedState& s) {
  Reader r(data, size);
  if (size != kStateChunkOldSize) return false;
  float v = r.f32le(kOldVersionAt);
  if (!(v >= 0.01f) || !std::isfinite(v)) return false;
  s.version = v;

  s.block = readBlock(r, kOldBlockAt);
  clampBlock(s.block);
  if (v < 0.95f)
    for (int g = 0; g < kNumEnvs; g++) s.block.warp[g] = kDefaultWarp;

  // This layout already had the filter type and its two values; the fields it lacks take
  // the values an older current-layout record gets.
  s.cutoff = clamp01(r.f32le(kOldCutoffAt), paramDefault(kParamCutoff));
  s.reso = clamp01(r.f32le(kOldResoAt), paramDefault(kParamResonance));
  s.onOff = clamp01(r.f32le(kOldOnOffAt), paramDefault(kParamFilterOn));
  s.oldSelector = false;
  s.waveform = 0;
  s.xovOn = 0;
  s.xovInv = 0;
  s.xovFreq = paramDefault(kParamXovFreq);
  s.smooth = v < 0.94f ? 0.0f : clamp01(r.f32le(kOldSmoothAt), paramDefault(kParamSmooth));
  s.drive = clamp01(r.f32le(kOldDriveAt), paramDefault(kParamDrive));
  s.latch = 0;
  s.noteCut = 0;
  s.gate = flag(r.u8(kOldGateAt));
  s.velPw = flag(r.u8(kOldVelPwAt));
  s.noteRate = flag(r.u8(kOldNoteRateAt));
  s.cc = r.i8(kOldCcAt) < 0 ? 0 : r.i8(kOldCcAt);
  for (int lane = 0; lane < kLaneVar; lane++) s.lanes[lane] = clampGraph(r.i8(kOldLanesAt + size_t(lane)));
  s.lanes[kLaneVar] = 0;
  s.grid = readGrid(r, kOldGridAt, v);
  s.anchor = readAnchor(r, kOldAnchorAt, v);

  readPoints(r, kOldCurveAt, kOldPosAt, kOldLevelAt, kOldCountsAt, false, s);

  s.newFilter = true;
  s.filType = clamp01(r.f32le(kOldFilTypeAt), paramDefault(kParamFilterType));
  s.vfMix = clamp01(r.f32le(kOldVfMixAt), paramDefault(kParamFilterMix));
  s.vfVar = clamp01(r.f32le(kOldVfVarAt), paramDefault(kParamFilterVar));
  s.shown = clampGraph(r.i8(kOldShownAt));
  s.timingStored = false;
  s.timing = paramDefault(kParamTiming);
  s.retrigValue = r.u8(kOldRetrigAt) ? 0.5f : 0.0f;
  s.hasWindow = false;
  return r.ok();
}

bool decodePreWindowRecord(const void* data, size_t size, LoadedState& s) {
  Reader r(data, size);
  if (size != size_t(kStateChunkOldSize) || !r.has(0, kWidthAt)) return false;
  // Versions from before 1.21 ended the record where the window size now starts; a later
  // version this short is a cut record.
  const float v = r.f32le(kVersionAt);
  if (!(v > 0.0f && v < 1.21f)) return false;
  return decodeCurrentRecord(data, size, false, s);
}

bool decodeStateRecord(const void* data, size_t size, LoadedState& s) {
  if (!data) return false;
  if (size >= kStateChunkSize) return decodeCurrentRecord(data, kStateChunkSize, true, s);
  if (size == kStateChunkOldSize) return decodeOldRecord(data, size, s) || decodePreWindowRecord(data, size, s);
  return false;
}

}  // namespace vortrel

// ---- getChunk ----

namespace vortrel {

// Serialises the whole state of e into an 18824-byte buffer of the caller's.
void writeStateRecord(LfoDSP& e, uint8_t* out) {
  std::memset(out, 0, kStateChunkSize);
  Writer w(out, kStateChunkSize);

  writeBlock(w, kBlockAt, e.lfo);
  w.f32le(kFilTypeAt, e.audio.filterType);
  w.f32le(kVfVarAt, e.audio.filterVar);
  w.f32le(kVfMixAt, e.audio.filterMix);
  w.f32le(kXovFreqAt, e.audio.xov.freq);
  w.f32le(kCutoffAt, e.audio.cutoff);
  w.f32le(kResoAt, e.audio.resonance);
  w.f32le(kOnOffAt, e.audio.filterOnOff);
  w.f32le(kSmoothAt, e.audio.smooth);
  w.f32le(kDriveAt, e.audio.drive);
  w.f32le(kGridAt, e.exchange.gridSize);
  w.f32le(kTimingAt, e.clock.timing);
  for (int g = 0; g < kNumEnvs; g++) w.u8(kCountsAt + size_t(g), (uint8_t)(e.graphs.count[g] & 0xFF));
  w.u8(kRetrigAt, e.midiIn.noteRetrig);
  w.u8(kGateAt, e.midiIn.gateMode);
  w.u8(kVelPwAt, e.midiIn.velToPW);
  w.u8(kNoteRateAt, e.midiIn.noteToRate);
  w.u8(kNoteCutAt, e.midiIn.noteToCutoff);
  w.u8(kEnvModeAt, e.midiIn.envMode);
  w.u8(kCcAt, e.midiOut.ccNumber);
  w.i8(kShownAt, e.graphs.shown);
  for (int lane = 0; lane < kNumLanes; lane++) w.i8(kLanesAt + size_t(lane), e.lanes.graph[lane]);
  w.u8(kXovOnAt, e.audio.xov.on);
  w.u8(kXovInvAt, e.audio.xov.invert);
  w.u8(kLatchAt, e.exchange.latchMode);
  w.u8(kAnchorAt, e.clock.anchor);
  w.u8(kWaveformAt, e.scope.waveformDisplay);

  for (int g = 0; g < kNumEnvs; g++)
    for (int i = 0; i < kChunkEnvPoints; i++) {
      w.f64le(pointAt(kCurveAt, g, i), e.graphs.curve[g][i]);
      w.f64le(pointAt(kPosAt, g, i), e.graphs.pos[g][i]);
      w.f64le(pointAt(kLevelAt, g, i), e.graphs.level[g][i]);
    }

  w.f32le(kVersionAt, kChunkVersion);

  int16_t width = 708, height = 343;
  if (EditorLink* ed = e.editorLink()) {
    const EditorLink::WindowSize size = ed->windowSize();
    width = windowToInt16(size.width, 708);
    height = windowToInt16(size.height, 343);
  }
  w.i16le(kWidthAt, width);
  w.i16le(kHeightAt, height);
}

void writeSavedSettings(LfoDSP& e, uint8_t* out) {
  writeStateRecord(e, out);
  std::memset(out + kBlockAt + kBlkGateOpen, 0, 1);
  std::memset(out + kBlockAt + kBlkGraphValue, 0, 4 * size_t(kNumEnvs));
  std::memset(out + kBlockAt + kBlkRawPhase, 0, 4);
  std::memset(out + kShownAt, 0, 1);
}

void leaveOutHostParameters(uint8_t* record) {
  // Each field by its size: 4 for a float, 1 for a byte.
  constexpr struct {
    size_t at, size;
  } kFields[] = {
      {kBlockAt + kBlkRate, 4},
      {kBlockAt + kBlkSwing, 4},
      {kBlockAt + kBlkPhase, 4},
      {kBlockAt + kBlkPwm, 4},
      {kBlockAt + kBlkCut, 4},
      {kBlockAt + kBlkRes, 4},
      {kBlockAt + kBlkVol, 4},
      {kBlockAt + kBlkPan, 4},
      {kBlockAt + kBlkVar, 4},
      {kBlockAt + kBlkFreeRunning, 1},
      {kBlockAt + kBlkDotted, 1},
      {kBlockAt + kBlkTriplet, 1},
      {kBlockAt + kBlkWarp, 4 * size_t(kNumEnvs)},
      {kBlockAt + kBlkDepth, 4},
      {kCutoffAt, 4},
      {kResoAt, 4},
      {kOnOffAt, 4},
      {kDriveAt, 4},
      {kSmoothAt, 4},
      {kRetrigAt, 1},
      {kEnvModeAt, 1},
      {kGateAt, 1},
      {kVelPwAt, 1},
      {kNoteRateAt, 1},
      {kLanesAt, size_t(kNumLanes)},
      {kVfVarAt, 4},
      {kVfMixAt, 4},
      {kTimingAt, 4},
      {kFilTypeAt, 4},
      {kXovOnAt, 1},
      {kXovInvAt, 1},
      {kXovFreqAt, 4},
  };
  for (const auto& f : kFields) std::memset(record + f.at, 0, f.size);
  for (int k = 0; isPointParam(pointLevelParam(k)); k++)
    for (size_t base : {kCurveAt, kPosAt, kLevelAt}) std::memset(record + pointAt(base, 0, k), 0, 8);
  const int closing = record[kCountsAt];
  if (closing < kChunkEnvPoints) std::memset(record + pointAt(kLevelAt, 0, closing), 0, 8);
}

}  // namespace vortrel

VstInt32 LfoDSP::getChunk(void** data, bool isPreset) {
  // One record for the engine's lifetime: a host that still holds the record of an
  // earlier call reads a complete (newer) record, never freed memory.
  if (!chunkRecord_) chunkRecord_.reset(new (std::nothrow) uint8_t[kStateChunkSize]);
  if (!chunkRecord_) {
    if (data) *data = nullptr;
    return 0;
  }
  vortrel::writeStateRecord(*this, chunkRecord_.get());
  if (data) *data = chunkRecord_.get();
  return kStateChunkSize;
}

// ---- setChunk ----

namespace vortrel {

// Raises the pause. When the wait ran out while a block was still under way, waits (bounded)
// for that block to end: the request stays up, so no later block starts.
void pauseForStateWrite(LfoDSP& e) {
  bool safe = e.setAndWaitForSafety();
  for (int i = 0; !safe && i < 2000; i++) {
    e.pause.sleepFor(1000);
    safe = e.pause.audioInBlock.load() == 0;
  }
}

}  // namespace vortrel

VstInt32 LfoDSP::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
  vortrel::pauseForStateWrite(*this);
  if (byteSize == vortrel::kStateChunkOldSize) {
    // The older layout, or a record of the current layout from before the window size.
    if (setChunk_Old(data, byteSize, isPreset) != 0) {
      vortrel::LoadedState s;
      if (vortrel::decodePreWindowRecord(data, size_t(byteSize), s)) vortrel::applyLoadedState(*this, s, isPreset);
    }
  } else if (byteSize >= kStateChunkSize) {
    vortrel::LoadedState s;
    if (vortrel::decodeStateRecord(data, size_t(byteSize), s)) vortrel::applyLoadedState(*this, s, isPreset);
  }
  // Any other size is refused: the state stays as it was.
  resume_DSP();
  return 0;
}

VstInt32 LfoDSP::setChunk_Old(void* data, VstInt32 byteSize, bool isPreset) {
  if (!data || byteSize != vortrel::kStateChunkOldSize) return -1;
  vortrel::LoadedState s;
  if (!vortrel::decodeOldRecord(data, size_t(byteSize), s)) return -1;
  // Called by setChunk, which holds the pause; a direct caller gets one of its own.
  const bool raise = !pause.heldByThisThread();
  if (raise) vortrel::pauseForStateWrite(*this);
  vortrel::applyLoadedState(*this, s, isPreset);
  if (raise) resume_DSP();
  return 0;
}

namespace vortrel {

// Applies a decoded record. The order of the steps and of the e.setParameter calls is the
// order the editor expects to hear of the changes in.
void applyLoadedState(LfoDSP& e, const LoadedState& s, bool isPreset) {
  for (int g = 0; g < kNumEnvs; g++) e.initEnv(g);
  e.initPadLFO();
  e.midiIn.envMode = 0;

  e.lfo = s.block;
  e.clampLfoSettings();
  for (int g = 0; g < kNumEnvs; g++) e.clock.speedMult[g] = multtimes[warpIndex(e.lfo.warp[g])];

  e.audio.cutoff = s.cutoff;
  e.audio.resonance = s.reso;
  e.audio.filterOnOff = s.onOff;
  e.audio.filterOn = e.audio.filterOnOff > 0.001f ? 1 : 0;

  if (s.oldSelector) {
    // The old four-way filter selector: off, or one of the first three types.
    int k = int(e.audio.filterOnOff * 3.0f + 0.5f);
    if (k >= 1) {
      e.setParameter(kParamFilterType, float(k - 1) * kFilterTypeValueStep);
      e.setParameter(kParamFilterMix, 1.0f);
      e.setParameter(kParamFilterVar, 0.5f);
    } else {
      e.setParameter(kParamFilterType, 0.0f);
    }
    e.audio.filterOn = k >= 1 ? 1 : 0;
    e.audio.filterOnOff = e.audio.filterOn ? 1.0f : 0.0f;
  }

  e.scope.waveformDisplay = s.waveform;
  e.setParameter(kTagWaveformDisplay, e.scope.waveformDisplay ? 1.0f : 0.0f);
  e.setParameter(kParamFilterOn, e.audio.filterOnOff);

  e.audio.xov.on = s.xovOn;
  e.audio.xov.invert = s.xovInv;
  e.audio.xov.freq = s.xovFreq;
  e.setParameter(kParamXovFreq, e.audio.xov.freq);
  e.setParameter(kParamXovInvert, e.audio.xov.invert ? 1.0f : 0.0f);
  e.setParameter(kParamXovOn, e.audio.xov.on ? 1.0f : 0.0f);

  e.audio.smooth = s.smooth;
  e.audio.drive = s.drive;

  e.exchange.latchMode = s.latch;
  if (EditorLink* ed = e.editorLink()) {
    ed->setParameter(kCmdPlotLatch, e.exchange.latchMode == 1 ? 1.0f : 0.0f);
    ed->setParameter(kCmdGraphLatch, e.exchange.latchMode == 2 ? 1.0f : 0.0f);
  }

  e.midiIn.noteToCutoff = s.noteCut;
  e.setParameter(kCmdNoteToCutoff, e.midiIn.noteToCutoff ? 1.0f : 0.0f);

  e.midiIn.gateMode = s.gate;
  e.midiIn.velToPW = s.velPw;
  e.midiIn.noteToRate = s.noteRate;

  if (!(isPreset && e.midiIn.ccLock)) {
    e.midiOut.ccNumber = (uint8_t)s.cc;
    e.setParameter(kCmdCcNumber, float(s.cc) * kCcValueStep);
  }

  for (int lane = 0; lane < kNumLanes; lane++) {
    e.lanes.graph[lane] = s.lanes[lane];
    e.setParameter(laneGraphParam(lane), float(e.lanes.graph[lane]) * kGraphValueStep);
  }

  e.exchange.gridSize = s.grid;
  e.setParameter(kCmdGridSize, e.exchange.gridSize);

  e.clock.anchor = s.anchor;
  e.setParameter(kCmdAnchor, e.clock.anchor ? 1.0f : 0.0f);

  for (int g = 0; g < kNumEnvs; g++) {
    for (int i = 0; i < kChunkEnvPoints; i++) {
      e.graphs.curve[g][i] = s.curve[g][i];
      e.graphs.pos[g][i] = s.pos[g][i];
      e.graphs.level[g][i] = s.level[g][i];
    }
    e.graphs.count[g] = s.count[g];
  }

  if (s.newFilter) {
    e.setParameter(kParamFilterType, s.filType);
    e.setParameter(kNotifyFilterTypeChanged, 1.0f);
    e.audio.filterMix = s.vfMix;
    e.audio.filterVar = s.vfVar;
    e.setParameter(kParamFilterMix, e.audio.filterMix);
    e.setParameter(kParamFilterVar, e.audio.filterVar);
  }

  e.graphs.shown = s.shown;

  if (s.timingStored && !e.midiIn.ccLock) e.clock.timing = s.timing;

  for (int index = kParamRate; index <= kParamTiming; index++) e.setParameter(index, e.getParameter(index));

  e.setParameter(kNotifyGraphDataChanged, 0.0f);
  e.RenderEnvsInCaseGUIClosed(false);
  e.setParameter(kCmdShownGraph, 0.0f);
  e.setParameter(kParamNoteRetrig, s.retrigValue);
  e.lfo.gateOpen = e.midiIn.gateMode ^ 1;

  if (s.hasWindow) {
    if (EditorLink* ed = e.editorLink()) {
      ed->setWindowSize({double(s.windowWidth), double(s.windowHeight)});
      ed->setParameter(kNotifyWindowSize, 100.0f);
    }
  }
  e.setParameter(kNotifyPresetNameChanged, 1.0f);
}

}  // namespace vortrel

void LfoDSP::clampLfoSettings() {
  clampBlock(lfo);
  lfo.triplet = flag(lfo.triplet);
  lfo.dotted = flag(lfo.dotted);
  lfo.freeRunning = flag(lfo.freeRunning);
}
