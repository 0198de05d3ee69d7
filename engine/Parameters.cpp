// The shared index set: host parameters 0-69, editor commands and engine notifications from 70.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/ParamIndex.h"
#include "engine/SafeIndex.h"
#include "engine/VortrelDSP.h"
#include "filter/CExpMapper.h"
#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"

// clang-format off
const char* const LFOTimes[39] = {
    "16 bar", "12 bar", "8 bar t", "8 bar",  "6 bar",  "4bar t",  "4 bar",  "3 bar",  "2bar t",  "2 bar",
    "1.5 bar", "bar t", "bar",     "1/2.",   "1/2 t",  "1/2",     "1/4.",   "1/4 t",  "1/4",     "1/8.",
    "1/8 t",  "1/8",    "1/16.",   "1/16 t", "1/16",   "1/32.",   "1/32 t", "1/32",   "1/48.",   "1/48 t",
    "1/64",   "1/64.",  "1/64 t",  "1/128",  "1/128.", "1/128 t", "1/256",  "1/256.", "1/256 t"};

const char* const WarpNames[18] = {"1/16", "1/8",  "1/4",  "1/3",  "3/8", "1/2", "2/3", "3/4", "1x ",
                                   "1.25", "1.33", "1.5x", "1.66", "2x ", "3x ", "4x ", "8x ", "16x"};

// Holds the speed factor that setParameter stores into clock.speedMult for each warp index. For
// example, index 10 gives 4/3, which the texts show as "1.33".
const double multtimes[18] = {1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 3, 3.0 / 8, 1.0 / 2, 2.0 / 3, 3.0 / 4, 1.0,
                              1.25,     4.0 / 3, 1.5,     5.0 / 3, 2.0,     3.0,     4.0,     8.0,     16.0};

namespace {

using vortrel::truncL;

// The cast happens only after v is known to lie in lo..hi, so a long too large for int never
// narrows.
int clampInt(long v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : static_cast<int>(v)); }

// Index of a warp value into WarpNames, unclamped: a value out of range reads "??".
long warpIndex(float v) { return truncL(v * 16.9999f + 0.5f); }

// Graph number of a parameter value, held to the twelve graphs.
int graphOf(float v) { return clampInt(truncL(v * 11.0f + 0.5f), 0, kNumEnvs - 1); }

void int5(long n, char* text) { LfoDSP::Int2string(n, text); }

// Maps 0..1 onto -100..100. For example, v = 0 gives 0 - 100 = -100, v = 0.5 gives 100 - 100 = 0,
// and v = 1 gives 200 - 100 = 100.
void bipolar(float v, char* text) { int5(truncL(v * 200.0f + 0.5f) - 100, text); }

// Both texts are three characters wide, so switching between them does not change the width of the
// text.
const char* onOff(bool on) { return on ? "ON " : "OFF"; }

// Copies the editor's path into the hand-over path; false without an editor.
bool takeHandOverPath(LfoDSP& d) {
  // Without an attached editor there is no path to take, so callers treat the load as failed.
  EditorLink* ed = d.editorLink();
  if (!ed) return false;
  // strncpy leaves the buffer unterminated when the source fills kPathBufferSize - 1 bytes. The
  // next line therefore always writes the terminator.
  std::strncpy(d.exchange.handoverPath, ed->handOverPath(), kPathBufferSize - 1);
  d.exchange.handoverPath[kPathBufferSize - 1] = 0;
  return true;
}

// The grid size's text: the number of grid lines, at least 2.
void gridText(float v, char* text) {
  // Maps 0..1 onto 1..16 grid lines. For example, v = 0 gives 1, which is shown as 2, v = 0.1
  // gives 2, and v = 1 gives 16.
  const long n = truncL(v * 15.0f + 0.5f) + 1;
  // Writes at most 32 bytes; the callers pass their 256-byte scratch buffer.
  std::snprintf(text, 32, "%2i", static_cast<int>(n < 2 ? 2 : n));
}

// Maps 0..1 exponentially from 20 Hz: v = 0 gives 20, and v = 1 gives 20000 within rounding. The
// limits then catch values outside 0..1, and the !(f >= 20) test also turns a NaN into 20.
float xovFrequency(float v) {
  float f = std::exp(std::log(20.0f) + 6.9077549f * v);
  if (!(f >= 20.0f)) f = 20.0f;
  if (f > 20000.0f) f = 20000.0f;
  return f;
}
// clang-format on

}  // namespace

ParamTexts::ParamTexts() = default;

// The destructor is defaulted here, where VFilter is a complete type, so the unique_ptr in the
// struct can delete it.
ParamTexts::~ParamTexts() = default;

// Readers see only the raw pointer in cutoffTable. The new pointer is published first. The old
// current table is then moved to retired, and the table retired by the previous swap is dropped.
void ParamTexts::useCutoffTable(std::shared_ptr<const VGlobalCoeffs> table) {
  // Passing the table already in use changes nothing, so a repeated call does not retire the table
  // that is still current.
  if (table == currentTable_) return;
  cutoffTable.store(table.get());
  retiredTable_ = std::move(currentTable_);
  currentTable_ = std::move(table);
}

// A null dst is ignored, while src must be a terminated string. The copy is cut to kTextBound - 1
// bytes and then terminated.
void LfoDSP::copyText(char* dst, const char* src) {
  if (!dst) return;
  size_t n = std::strlen(src);
  if (n > static_cast<size_t>(kTextBound - 1)) n = kTextBound - 1;
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

// LFOTimes comes in groups of three. An index with g % 3 == 1 is the dotted slot, g % 3 == 2 is
// the triplet slot, and g % 3 == 0 is the plain value. For example, rate 0.34 gives 14 ("1/2 t").
void LfoDSP::getRateName(float rateValue, char* text) {
  long g = truncL(42.0f * rateValue);
  if (g < 0) g = 0;
  // A triplet slot with triplets off first steps down to the dotted slot. The next test can then
  // step it again, so 14 becomes 13 ("1/2.") with dotted on, or 12 ("bar") with dotted off.
  if (g % 3 == 2 && !lfo.triplet) g--;
  if (g % 3 == 1 && !lfo.dotted) g--;
  // Rate 1 gives 42, past the 39 entries. Values 39..41 stay above 38 even after stepping down, so
  // they also read "fast".
  if (g > 38)
    std::strcpy(text, "fast");
  else
    std::strcpy(text, LFOTimes[g]);
}

// ---------------------------------------------------------------------------------------------

void LfoDSP::setParameter(VstInt32 index, float value) {
  // A NaN or infinite value carries no setting; storing it would poison every reader.
  if (!std::isfinite(value)) return;
  const float v = hostParamValue(index, value);

  // Each LFO-shape parameter is stored and then followed by kNotifyLfoChanged. That notification
  // goes back through setParameter, so it passes the same finite test and index dispatch as a host
  // call.
  if (index >= kParamRate && index <= kParamDepthVar) {
    switch (index) {
      case kParamRate:
        lfo.rate = v;
        setFreeLFOTime();
        break;
      case kParamSwing: lfo.swing = v; break;
      case kParamPhase: lfo.phaseOffset = v; break;
      case kParamPwm: lfo.pwm = v; break;
      case kParamDepthCut: lfo.amtCut = v; break;
      case kParamDepthRes: lfo.amtRes = v; break;
      case kParamDepthVol: lfo.amtVol = v; break;
      case kParamDepthPan: lfo.amtPan = v; break;
      case kParamDepthVar: lfo.amtVar = v; break;
    }
    setParameter(kNotifyLfoChanged, 11.0f);
    return;
  }
  if (index >= kParamBpmSync && index <= kParamTriplet) {
    // Sync is on only for exactly 1.0, so 0.5 runs free. Dotted and triplet turn on for any
    // nonzero value. getParameter reports all three as 0 or 1.
    if (index == kParamBpmSync) lfo.freeRunning = (v != 1.0f);
    if (index == kParamDotted) lfo.dotted = (v != 0.0f);
    if (index == kParamTriplet) lfo.triplet = (v != 0.0f);
    // Feeds the stored rate back through the rate branch so its follow-up runs again under the new
    // flags. That branch sends its own kNotifyLfoChanged before the one on the next line.
    setParameter(kParamRate, getParameter(kParamRate));
    setParameter(kNotifyLfoChanged, 11.0f);
    return;
  }
  if (isLaneGraphParam(index)) {
    // Stores the graph as the nearest of 0..11. For example, v = 0.5 gives 5.5 + 0.5, which
    // truncates to 6.
    lanes.graph[index - kParamLaneGraphCut] = static_cast<int8_t>(graphOf(v));
    return;
  }
  if (isWarpParam(index)) {
    const int g = index - kParamWarpFirst;
    // The shown graph's warp goes through kCmdShownGraphWarp, which holds v to 0..1 before storing
    // it. The other graphs store v as it comes.
    if (g == graphs.shown) {
      setParameter(kCmdShownGraphWarp, v);
      return;
    }
    lfo.warp[g] = v;
    clock.speedMult[g] = multtimes[vortrel::warpIndex(v)];
    return;
  }
  if (isPointParam(index)) {
    // Before the first block a host's point values are not taken: a host that restores its
    // controls after the state would otherwise draw over the graph the state brought.
    if (!audio.firstBlockDone) return;
    // Point parameters come in threes: level, position, then curve. For example, i = 7 is point
    // 2's position.
    const int i = index - kParamPointFirst;
    const int k = i / 3;
    const int r = i % 3;
    const int count = graphs.count[0];
    // Guards the mirror write below, which indexes level by count.
    const bool countInStore = count >= 0 && count < kMaxEnvPoints;
    if (r == 0) {
      // The level is stored inverted, so a parameter value of 1 stores level 0. Point 0 and the
      // point at count mirror each other. With count 4, setting point 0 also writes level[0][4],
      // and setting point 4 writes level[0][0].
      graphs.level[0][k] = 1.0 - v;
      if (k == 0 && countInStore) graphs.level[0][count] = 1.0 - v;
      if (k == count) graphs.level[0][0] = 1.0 - v;
    } else if (r == 1) {
      // Point 0 and points at or past count keep their positions. Any other point is scaled to
      // 0..65536 and held between its neighbours. For example, v = 0.5 gives 32768, which becomes
      // 30000 when pos[k+1] is 30000.
      if (k == 0 || k >= count) return;
      double p = v * 65536.0;
      if (p > graphs.pos[0][k + 1]) p = graphs.pos[0][k + 1];
      if (p < graphs.pos[0][k - 1]) p = graphs.pos[0][k - 1];
      graphs.pos[0][k] = p;
    } else {
      if (k >= count) return;
      graphs.curve[0][k] = vortrel::clamp01(v, 0.0f);
    }
    // Only an edit that was accepted reaches this point. The early returns above neither request a
    // render nor notify the editor.
    graphs.renderRequest0 = 1;
    if (EditorLink* ed = editorLink()) ed->setParameter(kNotifyGraph0Automated, 1.0f);
    return;
  }
  if (isLaneStepCommand(index)) {
    // The stepped graph is stored and then echoed to the lane's graph parameter. That echo passes
    // through the lane-graph branch, which stores graphOf of the echoed value.
    const int lane = index - kCmdStepLaneGraphCut;
    lanes.graph[lane] = static_cast<int8_t>(steppedLaneGraph(lane, v));
    setParameter(laneGraphParam(lane), lanes.graph[lane] * kGraphValueStep);
    return;
  }

  switch (index) {
    case kParamCutoff: audio.cutoff = v; break;
    case kParamResonance: audio.resonance = v; break;
    case kParamFilterOn:
      // filterOnOff keeps the raw value for getParameter, while filterOn drives the displayed
      // switch. For example, 0.4 gives 0 and 0.6 gives 1.
      audio.filterOnOff = v;
      // The switch is a byte: int(v + 0.5) kept modulo 256, as a byte assignment keeps it.
      audio.filterOn = static_cast<uint8_t>(truncL(v + 0.5f));
      break;
    case kParamDrive: audio.drive = v; break;
    case kParamSmooth:
      // Held to 0..1 as a loaded chunk holds it: outside it the pan and volume smoothing
      // coefficient turns negative or above 2 and the smoothed values run away.
      audio.smooth = vortrel::clamp01(v, 0.0f);
      break;
    case kParamNoteRetrig: {
      // Read before the overwrite, so only a change from off into env mode sets envStartPending.
      // Values of 0.25 up to 0.75 mean Trig, and 0.75 or more means Env. noteRetrig stays true in
      // env mode.
      const bool wasEnv = midiIn.envMode;
      midiIn.noteRetrig = (v >= 0.25f);
      midiIn.envMode = (v >= 0.75f);
      midiIn.envFinished = 0;
      // The tables belong to the audio thread while it runs; it takes the lanes' start values.
      if (!wasEnv && midiIn.envMode) midiIn.envStartPending = 1;
      break;
    }
    case kParamNoteGate:
      // The two flags are opposites, so turning gate mode off leaves the gate open.
      midiIn.gateMode = (v != 0.0f);
      lfo.gateOpen = (v == 0.0f);
      break;
    case kParamVelocityPwm: midiIn.velToPW = (v != 0.0f); break;
    case kParamNoteRate: midiIn.noteToRate = (v != 0.0f); break;
    case kParamLfoDepth: lfo.lfoDepth = v; break;
    case kParamFilterVar: audio.filterVar = v; break;
    case kParamFilterMix: audio.filterMix = v; break;
    case kParamTiming:
      clock.timing = v;
      // Maps 0..1 onto -4096..4096. For example, v = 0.5 gives 0.
      clock.timingOffset = v * 8192.0f - 4096.0f;
      clock.calculateTrigOffset();
      break;
    case kParamFilterType:
      audio.filterType = v;
      setParameter(kNotifyFilterTypeChanged, 1.0f);
      break;
    case kParamXovOn: audio.xov.on = (v != 0.0f); break;
    case kParamXovInvert: audio.xov.invert = (v != 0.0f); break;
    case kParamXovFreq:
      // Only stored: the audio thread takes it at its next block start.
      audio.xov.freq = vortrel::clamp01(v, 0.0f);
      break;
    case kCmdFilterTypeToName: texts.typeToName = v; break;
    case kCmdNoteToCutoff: midiIn.noteToCutoff = (v != 0.0f); break;
    case kCmdAnchor:
      clock.anchor = (v != 0.0f);
      // Only clearing the anchor calls setFreeLFOTime; setting it does not.
      if (!clock.anchor) setFreeLFOTime();
      break;
    case kCmdCopyGraph: copyEnv(graphs.shown); break;
    case kCmdPasteGraph:
      // A value above kPasteIntoEveryGraph pastes into all kNumEnvs graphs. Anything else pastes
      // into the shown graph only.
      if (v > kPasteIntoEveryGraph) {
        for (int g = 0; g < kNumEnvs; g++) pasteEnv(g);
      } else {
        pasteEnv(graphs.shown);
      }
      break;
    case kCmdLoadShape:
      if (v >= 0.5f) {
        // The && means LoadShape never runs without an editor. In that case fileLoaded is false
        // and no notification or render follows.
        exchange.fileLoaded = takeHandOverPath(*this) && LoadShape();
        if (exchange.fileLoaded) {
          setParameter(kNotifyGraphDataChanged, 0.0f);
          RenderEnvsInCaseGUIClosed(false);
        }
      }
      break;
    case kCmdShownGraph: {
      const int g = graphOf(v);
      // Selecting the graph that is already shown sends nothing and renders nothing.
      if (g != graphs.shown) {
        graphs.shown = static_cast<int8_t>(g);
        setParameter(kNotifyGraphDataChanged, 0.0f);
        RenderEnvsInCaseGUIClosed(false);
      }
      break;
    }
    case kCmdGridSize: exchange.gridSize = v; break;
    case kCmdCcNumber:
      // Stored as a byte (modulo 256); only 1-127 send, 0 and 128-255 read " off ".
      midiOut.ccNumber = static_cast<uint8_t>(truncL(v * 128.0f + 0.5f));
      break;
    case kCmdLoadPreset:
      // Uses the same short-circuit as the shape load. Unlike the shape load, it sends no
      // notification and does no render.
      if (v >= 0.5f) exchange.fileLoaded = takeHandOverPath(*this) && LoadPreset();
      break;
    case kCmdShownGraphWarp: {
      const int g = vortrel::graphIndex(graphs.shown);
      lfo.warp[g] = vortrel::clamp01(v, 0.0f);
      clock.speedMult[g] = multtimes[vortrel::warpIndex(lfo.warp[g])];
      break;
    }
    case kCmdCcLock: midiIn.ccLock = (v != 0.0f); break;
    // Both latches share latchMode. Turning either off clears it to 0, even when the other latch
    // had set it.
    case kCmdPlotLatch: exchange.latchMode = v > 0.5f ? 1 : 0; break;
    case kCmdGraphLatch: exchange.latchMode = v > 0.5f ? 2 : 0; break;
    case kCmdWriteMidiFile: saveMIDIFile(static_cast<int>(truncL(v + 0.5f))); break;
    case kCmdAudioToGraph: ConvertBufferToFlex(vortrel::graphIndex(graphs.shown)); break;
    default:
      // Notifications, editor tags and indices outside the set: nothing for the engine.
      break;
  }
}

// Byte arithmetic, then held to the twelve graphs.
int LfoDSP::steppedLaneGraph(int lane, float by) const {
  // Example: graph 11 stepped by 200 gives 211, which is -45 as int8, before graphIndex is
  // applied.
  const int8_t stepped = static_cast<int8_t>(static_cast<uint8_t>(lanes.graph[lane] + truncL(by)));
  return vortrel::graphIndex(stepped);
}

float LfoDSP::getParameter(VstInt32 index) {
  if (isWarpParam(index)) return lfo.warp[index - kParamWarpFirst];
  if (isLaneGraphParam(index)) return lanes.graph[index - kParamLaneGraphCut] * kGraphValueStep;
  if (isPointParam(index)) {
    // Graph 0 as it is, from creation on, whether or not the points follow their parameters yet.
    const int i = index - kParamPointFirst;
    const int k = i / 3;
    switch (i % 3) {
      // These undo setParameter's point mapping: 1 - level, pos / 65536, and the curve as stored.
      case 0: return static_cast<float>(1.0 - graphs.level[0][k]);
      case 1: return static_cast<float>(graphs.pos[0][k] / 65536.0);
      default: return static_cast<float>(graphs.curve[0][k]);
    }
  }
  switch (index) {
    case kParamRate: return lfo.rate;
    case kParamSwing: return lfo.swing;
    case kParamPhase: return lfo.phaseOffset;
    case kParamPwm: return lfo.pwm;
    case kParamDepthCut: return lfo.amtCut;
    case kParamDepthRes: return lfo.amtRes;
    case kParamDepthVol: return lfo.amtVol;
    case kParamDepthPan: return lfo.amtPan;
    case kParamDepthVar: return lfo.amtVar;
    // Reports 1 only when synced, matching the != 1.0 test in setParameter.
    case kParamBpmSync: return lfo.freeRunning ? 0.0f : 1.0f;
    case kParamDotted: return lfo.dotted ? 1.0f : 0.0f;
    case kParamTriplet: return lfo.triplet ? 1.0f : 0.0f;
    case kParamCutoff: return audio.cutoff;
    case kParamResonance: return audio.resonance;
    case kParamFilterOn: return audio.filterOnOff;
    case kParamDrive: return audio.drive;
    case kParamSmooth: return audio.smooth;
    // Returns one of three values. 0.5 reads back as Trig, since it is at least 0.25 and below
    // 0.75.
    case kParamNoteRetrig: return midiIn.envMode ? 1.0f : (midiIn.noteRetrig ? 0.5f : 0.0f);
    case kParamNoteGate: return midiIn.gateMode ? 1.0f : 0.0f;
    case kParamVelocityPwm: return midiIn.velToPW ? 1.0f : 0.0f;
    case kParamNoteRate: return midiIn.noteToRate ? 1.0f : 0.0f;
    case kParamLfoDepth: return lfo.lfoDepth;
    case kParamFilterVar: return audio.filterVar;
    case kParamFilterMix: return audio.filterMix;
    case kParamTiming: return clock.timing;
    case kParamFilterType: return audio.filterType;
    case kParamXovOn: return audio.xov.on ? 1.0f : 0.0f;
    case kParamXovInvert: return audio.xov.invert ? 1.0f : 0.0f;
    case kParamXovFreq: return audio.xov.freq;
    case kCmdNoteToCutoff: return midiIn.noteToCutoff ? 1.0f : 0.0f;
    case kCmdAnchor: return clock.anchor ? 1.0f : 0.0f;
    case kCmdShownGraph: return graphs.shown * kGraphValueStep;
    case kCmdGridSize: return exchange.gridSize;
    case kCmdCcNumber: return midiOut.ccNumber * kCcValueStep;
    case kCmdShownGraphWarp: return lfo.warp[vortrel::graphIndex(graphs.shown)];
    case kCmdCcLock: return midiIn.ccLock ? 1.0f : 0.0f;
    case kCmdPlotLatch: return exchange.latchMode == 1 ? 1.0f : 0.0f;
    case kCmdGraphLatch: return exchange.latchMode == 2 ? 1.0f : 0.0f;
    // Notifications and unknown indices read 0.
    default: return 0.0f;
  }
}

void LfoDSP::getParameterLabel(VstInt32 index, char* label) {
  if (!label) return;
  std::strcpy(label, paramLabel(index));
}

void LfoDSP::getParameterName(VstInt32 index, char* text) {
  if (!text) return;
  // With no descriptor or no name, the caller's text is left untouched.
  const ParamDescriptor* d = paramDescriptor(index);
  if (d && d->name) copyText(text, d->name);
}

// Returns the shown Hz for the cutoff and the crossover only; every other index gets 0.
long LfoDSP::displayedHz(VstInt32 index, float v) {
  if (index == kParamXovFreq) return truncL(xovFrequency(v) + 0.5f);
  if (index != kParamCutoff) return 0;
  // Table-driven types show the pitch row's frequency at the table's rate, the
  // state-variable types the mapper's frequency.
  if (truncL(audio.filterType * 92.0f + 0.5f) > 2) {
    // Maps v = 0 to row 8192 and v = 1 to row 16384. The row is held to 0..24575, so only v from
    // -1 up to about 2 reaches new rows.
    float x = 8192.0f * v + 8192.0f;
    if (!(x >= 0.0f)) x = 0.0f;
    if (x > 24575.0f) x = 24575.0f;
    const int p = static_cast<int>(x + 0.5f);
    const VGlobalCoeffs* table = texts.cutoffTable.load();
    // The row's halfW times the table's sample rate, rounded to whole Hz.
    return truncL(std::floor(table->sampleRate * table->halfW[p] + 0.5f));
  }
  return truncL(texts.cutoffMapper.valueAt(v));
}

void LfoDSP::getParameterDisplay(VstInt32 index, char* text) {
  if (!text) return;
  // Texts are formed in a 256-byte buffer first; copyText then cuts them to kTextBound.
  char s[256];
  s[0] = 0;

  if (index >= kParamDepthCut && index <= kParamDepthVar) {
    bipolar(getParameter(index), s);
  } else if (isLaneGraphParam(index)) {
    // Graph numbers are shown one-based, so lane graph 0 reads "1".
    int5(lanes.graph[index - kParamLaneGraphCut] + 1, s);
  } else if (isWarpParam(index)) {
    const long w = warpIndex(lfo.warp[index - kParamWarpFirst].load());
    std::strcpy(s, (w < 0 || w > 17) ? "??" : WarpNames[w]);
  } else if (isPointParam(index)) {
    const int k = (index - kParamPointFirst) / 3;
    const int r = (index - kParamPointFirst) % 3;
    // Shows percent of the stored values, with the level inverted. For example, a level of 0.25
    // reads 75.
    if (r == 0)
      int5(100 - truncL(graphs.level[0][k] * 100.0 + 0.5), s);
    else if (r == 1)
      int5(truncL(graphs.pos[0][k] * 100.0 / 65536.0 + 0.5), s);
    else
      int5(truncL(graphs.curve[0][k] * 100.0 + 0.5), s);
  } else {
    switch (index) {
      case kParamRate:
        // Free-running rate is shown as rate to the fourth power times 440. For example, rate 0.5
        // gives 0.0625 × 440 = 27.5 Hz.
        if (lfo.freeRunning) {
          const float r2 = lfo.rate * lfo.rate;
          std::snprintf(s, sizeof(s), "%.03f Hz", static_cast<double>(r2 * r2 * 440.0f));
        } else {
          getRateName(lfo.rate, s);
        }
        break;
      case kParamSwing: bipolar(lfo.swing, s); break;
      case kParamPhase: int5(truncL(lfo.phaseOffset * 360.0f + 0.5f), s); break;
      // For example, pwm 0.5 gives 0, and 0.2525 gives floor(50.5) - 100 = -50.
      case kParamPwm: int5(truncL(std::floor(lfo.pwm * 200.0f) - 100.0f), s); break;
      case kParamBpmSync: std::strcpy(s, lfo.freeRunning ? "Free" : "Beat"); break;
      case kParamDotted: std::strcpy(s, lfo.dotted ? "Yes " : "No  "); break;
      case kParamTriplet: std::strcpy(s, lfo.triplet ? "Yes " : "No  "); break;
      case kParamCutoff:
        std::snprintf(s, sizeof(s), "%5i", static_cast<int>(displayedHz(kParamCutoff, audio.cutoff)));
        break;
      case kParamResonance:
        std::snprintf(s, sizeof(s), "%3i", static_cast<int>(truncL(audio.resonance * 100.0f)));
        break;
      case kParamFilterOn: std::strcpy(s, audio.filterOn ? "FILT ON" : "FILT OFF"); break;
      case kParamDrive: int5(truncL(audio.drive * 100.0f), s); break;
      case kParamSmooth: int5(truncL(audio.smooth * 100.0f), s); break;
      case kParamNoteRetrig: std::strcpy(s, midiIn.envMode ? "Env" : (midiIn.noteRetrig ? "Trig" : "OFF")); break;
      case kParamNoteGate: std::strcpy(s, onOff(midiIn.gateMode)); break;
      case kParamVelocityPwm: std::strcpy(s, onOff(midiIn.velToPW)); break;
      case kParamNoteRate: std::strcpy(s, onOff(midiIn.noteToRate)); break;
      case kParamLfoDepth: int5(truncL(lfo.lfoDepth * 100.0f + 0.5f), s); break;
      case kParamFilterVar: int5(truncL(audio.filterVar * 100.0f), s); break;
      case kParamFilterMix: int5(truncL(audio.filterMix * 100.0f), s); break;
      case kParamTiming:
        std::snprintf(s, sizeof(s), "%4i", static_cast<int>(truncL(std::floor(clock.timingOffset))));
        break;
      case kParamFilterType:
      case kCmdFilterTypeToName:
        // Without a namer this returns before copyText, leaving the caller's buffer as it was.
        if (!texts.typeNamer) return;
        texts.typeNamer->getParamInInfo(2, audio.filterType, s);
        break;
      case kParamXovOn: std::strcpy(s, onOff(audio.xov.on)); break;
      case kParamXovInvert: std::strcpy(s, audio.xov.invert ? "HF_PROC" : "LF_PROC"); break;
      case kParamXovFreq:
        std::snprintf(s, sizeof(s), "%i", static_cast<int>(displayedHz(kParamXovFreq, audio.xov.freq)));
        break;
      // Without a namer the notification reads "init".
      case kNotifyFilterTypeChanged:
        if (texts.typeNamer)
          texts.typeNamer->getParamInInfo(5, audio.filterType, s);
        else
          std::strcpy(s, "init");
        break;
      case kCmdNoteToCutoff: std::strcpy(s, onOff(midiIn.noteToCutoff)); break;
      case kCmdShownGraph: std::snprintf(s, sizeof(s), "%i", graphs.shown + 1); break;
      case kCmdGridSize: gridText(exchange.gridSize, s); break;
      case kCmdCcNumber:
        // 0 and 128..255 read " off ", matching the values that are never sent.
        if (midiOut.ccNumber == 0 || midiOut.ccNumber > 127)
          std::strcpy(s, " off ");
        else
          int5(midiOut.ccNumber, s);
        break;
      case kCmdShownGraphWarp: {
        const long w = warpIndex(lfo.warp[vortrel::graphIndex(graphs.shown)].load());
        std::strcpy(s, (w < 0 || w > 17) ? "??" : WarpNames[w]);
        break;
      }
      // Names the type stored through kCmdFilterTypeToName rather than the active filter type.
      case kTextFilterTypeName:
        if (!texts.typeNamer) return;
        texts.typeNamer->getParamInInfo(2, texts.typeToName, s);
        break;
      default: return;  // no text: leave the caller's buffer as it is
    }
  }
  // Every branch that formed a text ends here; branches that return earlier write nothing.
  copyText(text, s);
}

// Forms the text of a given value without storing it, for most indices reading v in place of the
// engine's fields.
void LfoDSP::convertParameterValueToString(VstInt32 index, float value, char* text) {
  if (!text) return;
  const float v = value;
  char s[256];
  s[0] = 0;

  if (index == kCmdCcNumber || index == kTextFilterTypeName) {
    // These show the stored values, not v.
    getParameterDisplay(index, text);
    return;
  }
  if (isLaneGraphParam(index)) {
    int5(truncL(std::round(v * 11.0f)) + 1, s);
  } else if (isWarpParam(index)) {
    // For example, v = 1 gives round(16.9999) = 17, which is "16x".
    const long w = truncL(std::round(v * 16.9999f));
    std::strcpy(s, (w < 0 || w > 17) ? "??" : WarpNames[w]);
  } else if (isPointParam(index)) {
    if ((index - kParamPointFirst) % 3 == 0)
      int5(100 - truncL(v * 100.0f + 0.5f), s);
    else
      int5(truncL(v * 100.0f + 0.5f), s);
  } else {
    switch (index) {
      case kParamRate:
        // The choice between Hz and a note value follows the stored sync flag, not any value
        // passed in. The Hz text here has one decimal and no unit.
        if (lfo.freeRunning) {
          const float r2 = v * v;
          std::snprintf(s, sizeof(s), "%.01f", static_cast<double>(r2 * r2 * 440.0f));
        } else {
          getRateName(v, s);
        }
        break;
      case kParamSwing:
      case kParamDepthCut:
      case kParamDepthRes:
      case kParamDepthVol:
      case kParamDepthPan:
      case kParamDepthVar: bipolar(v, s); break;
      case kParamPhase: int5(truncL(v * 360.0f + 0.5f), s); break;
      case kParamPwm: int5(truncL(std::floor(v * 200.0f) - 100.0f), s); break;
      case kParamBpmSync: std::strcpy(s, v == 0.0f ? "Free" : "Beat"); break;
      case kParamDotted:
      case kParamTriplet: std::strcpy(s, v == 0.0f ? "No  " : "Yes "); break;
      case kParamCutoff: {
        // Uses the mapper's frequency for any filter type; the pitch table is not consulted here.
        const float hz = texts.cutoffMapper.valueAt(v);
        std::snprintf(s, sizeof(s), "%5i", static_cast<int>(truncL(hz)));
        break;
      }
      case kParamResonance: std::snprintf(s, sizeof(s), "%3i", static_cast<int>(truncL(v * 100.0f))); break;
      // For example, 0.5 rounds to 1 and reads "FILT ON".
      case kParamFilterOn: std::strcpy(s, truncL(v + 0.5f) != 0 ? "FILT ON" : "FILT OFF"); break;
      case kParamDrive:
      case kParamSmooth:
      case kParamFilterVar:
      case kParamFilterMix: int5(truncL(v * 100.0f), s); break;
      case kParamNoteRetrig: std::strcpy(s, v >= 0.75f ? "ENV" : (v >= 0.25f ? "Trig" : "OFF")); break;
      case kParamNoteGate:
      case kParamVelocityPwm:
      case kParamNoteRate:
      case kParamXovOn:
      case kParamXovInvert:
      case kCmdNoteToCutoff: std::strcpy(s, v == 0.0f ? "OFF" : "ON "); break;
      case kParamLfoDepth: int5(truncL(v * 100.0f + 0.5f), s); break;
      // For example, v = 0.5 gives 4096 - 4095.5 = 0.5, which truncates to 0.
      case kParamTiming: int5(truncL(v * 8192.0f - 4095.5f), s); break;
      case kParamFilterType:
      case kCmdFilterTypeToName:
        if (!texts.typeNamer) return;
        texts.typeNamer->getParamInInfo(2, v / 92.0f, s);
        break;
      case kParamXovFreq: std::snprintf(s, sizeof(s), "%i", static_cast<int>(displayedHz(kParamXovFreq, v))); break;
      case kNotifyFilterTypeChanged:
        if (texts.typeNamer)
          texts.typeNamer->getParamInInfo(5, v / 96.0f, s);
        else
          std::strcpy(s, "init");
        break;
      case kCmdShownGraph:
        // One-based, matching the stored-value display. For example, v = 1 gives 12.
        std::snprintf(s, sizeof(s), "%i", static_cast<int>(truncL(std::round(v * 11.0f)) + 1));
        break;
      case kCmdGridSize: gridText(v, s); break;
      default: return;  // 92 and indices without a text write nothing
    }
  }
  // Cuts the text to kTextBound before handing it over.
  copyText(text, s);
}
