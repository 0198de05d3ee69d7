// LFO phase and rate: the host-synced or free-running phase, swing, phase offset,
// pulse-width bend and the per-graph speed multipliers, read once per sample.
#include "engine/VortrelDSP.h"

#include "engine/ParamIndex.h"
#include "engine/SafeIndex.h"

#include <cmath>

namespace {

// Table index of a phase scaled by a graph's speed: the truncated product modulo the table
// size. A phase that is not a finite number in range (a host's NaN position or tempo, an
// out-of-range Phase) must still land inside the table.
static_assert((kEnvTableSize & (kEnvTableSize - 1)) == 0, "the table size is a power of two");
inline int tableIndex(double scaled) {
  if (!(scaled >= 0.0 && scaled < 2147483647.0)) return 0;
  // Not negative here, so the remainder is the low bits.
  return (int)scaled & (kEnvTableSize - 1);
}

}  // namespace

float LfoDSP::getRateMultiplier() {
  float r = lfo.rate;
  // Rates come from 0..1; keep the conversions and the shift defined for anything else a
  // host sends.
  if (!(r >= -1.0f && r <= 2.0f)) r = r > 2.0f ? 2.0f : 0.0f;
  int octave = (int)(14.0f * r);
  if (octave < 0) octave = 0;
  const int base = 1 << octave;
  int row = (int)(42.0f * r);
  row = row % 3;
  if (lfo.triplet && row == 2) return (float)base * 1.5f;
  if (lfo.dotted && (row == 1 || row == 2)) return (float)base * 1.33333f;
  return (float)base;
}

void LfoParamBlock::reset() {
  lfoDepth = paramDefault(kParamLfoDepth);
  amtVar = paramDefault(kParamDepthVar);
  gateOpen = 1;
  rate = paramDefault(kParamRate);
  pwm = paramDefault(kParamPwm);
  swing = paramDefault(kParamSwing);
  amtPan = paramDefault(kParamDepthPan);
  amtCut = paramDefault(kParamDepthCut);
  amtVol = paramDefault(kParamDepthVol);
  amtRes = paramDefault(kParamDepthRes);
  reservedA = 3;
  phaseOffset = paramDefault(kParamPhase);
  triplet = 1;
  dotted = 1;
  freeRunning = 0;
  reservedB = 3;
  for (float& w : warp) w = paramDefault(kParamWarpFirst);
}

void LfoClock::reset() {
  trigPos = 0.0;
  trigPosLessOffset = 0.0;
  timing = paramDefault(kParamTiming);
  freeIncrement = 0.0001;
  freePhase = 0.0;
  phase = 0.0;
  for (double& m : speedMult) m = 1.0;
}

void LfoDSP::setFreeLFOTime() {
  double rateHz;
  if (lfo.freeRunning) {
    const float r = lfo.rate;
    const float r2 = r * r;
    rateHz = (double)(r2 * r2 * 440.0f);
  } else {
    rateHz = clock.lastTempo / 15.0 * (double)getRateMultiplier() / 256.0;
  }
  double inc = rateHz / (double)clock.hostRate;
  clock.freePhase = (double)lfo.rawPhase;
  // Also catches NaN: a free LFO always moves.
  if (!(inc >= 1e-11)) inc = 1e-11;
  clock.freeIncrement = inc;
}

void LfoDSP::processBlockStart() {
  // No transport running: the LFO clock stands at its start.
  auto stopClock = [this] {
    clock.trigPos = 0.0;
    lfo.rawPhase = 0.0f;
    clock.lastTempo = 0.0;
    midiIn.heldNotes = 0;
    clock.lfoBeatPos = 0.0;
    clock.beatsPerSample = 0.0;
  };
  clock.timeInfo = getTimeInfo(0x60D);
  if (clock.timeInfo) {
    const double tempo = clock.timeInfo->tempo;
    if (tempo != clock.lastTempo) {
      clock.lastTempo = tempo > 1.0 ? tempo : 1.0;
      double samplesPerBeat = (double)clock.hostRate * 60.0 / clock.lastTempo;
      if (!(samplesPerBeat >= 1.0)) samplesPerBeat = 1.0;
      getOutputLatency();
      updateBlockSize();
      clock.beatAccum = 0.0;
      clock.beatsPerSample = 1.0 / samplesPerBeat;
      if (!clock.anchor) setFreeLFOTime();
      clock.calculateTrigOffset();
    }
    double pos = clock.beatAccum + clock.timeInfo->ppqPos - clock.trigPosLessOffset;
    // Bring a negative position into one 64-beat span without looping over it.
    if (!std::isfinite(pos)) pos = 0.0;
    if (pos < 0.0) {
      pos = std::fmod(pos, 64.0);
      if (pos < 0.0) pos += 64.0;
    }
    clock.blockBeatPos = pos;
    clock.lastTempo = tempo;
    if (!midiIn.envMode) clock.lfoBeatPos = clock.blockBeatPos;
    lanes.on[kLaneVol] = lfo.amtVol != 0.5f;
    lanes.on[kLaneVar] = lfo.amtVar != 0.5f;
    lanes.on[kLanePan] = lfo.amtPan != 0.5f;
    lanes.on[kLaneCut] = lfo.amtCut != 0.5f;
    lanes.on[kLaneRes] = lfo.amtRes != 0.5f;
    if (!(clock.timeInfo->flags & kVstTransportPlaying)) {
      stopClock();
      if (clock.anchor) lanes.allOff();
    }
  } else {
    clock.blockBeatPos = 0.0;
    stopClock();
    lanes.allOff();
  }
}

void LfoDSP::ProcessPadLFO() {
  if (!lfo.freeRunning && clock.anchor) {
    if (midiIn.envMode && midiIn.noteRetrig) {
      if (midiIn.envFinished) return;
      if (clock.lfoBeatPos >= clock.envEnd) {
        if (clock.lfoBeatPos > clock.envEnd + 1.0) {
          for (int l = 0; l < kNumLanes; l++) {
            const int g = lanes.graphOf(l);
            lfo.graphValue[g] = graphs.table[g][0];
          }
          clock.phase = 0.0;
          clock.displayPos = 0.0f;
        }
        midiIn.envFinished = 1;
        return;
      }
    }
    const double M = (double)getRateMultiplier();
    const double d = std::fabs(clock.lfoBeatPos) * M / 256.0;
    clock.phase = 4.0 * d - std::floor(4.0 * d);
    const float s = lfo.swing;
    if (s != 0.5f) {
      double l = 2.0 * d - std::floor(2.0 * d);
      if (l < 0.0) l = 0.0;
      if (l > 1.0) l = 1.0;
      if (l < (double)s)
        clock.phase = l * (double)(1.0f / s);
      else
        clock.phase = (l - (double)s) * (double)(1.0f / (1.0f - s));
    }
  } else {
    clock.freePhase += clock.freeIncrement;
    if (clock.freePhase >= 1.0) clock.freePhase = midiIn.envMode ? 0.9999999999999 : clock.freePhase - 1.0;
    clock.phase = clock.freePhase;
  }

  lfo.rawPhase = (float)clock.phase;

  clock.phase += (double)lfo.phaseOffset;
  if (clock.phase < 0.0) clock.phase += 1.0;
  if (clock.phase > 1.0) clock.phase -= std::floor(clock.phase);

  const float pw = lfo.pwm;
  if (pw != 0.5f) {
    const float b = pw * 1.992f - 0.996f;
    const float ph = (float)clock.phase;
    const float e = b >= 0.0f ? std::pow(ph, 16.0f) : 1.0f - std::pow(1.0f - ph, 16.0f);
    const double ab = std::fabs((double)b);
    clock.phase = ab * (double)e + (1.0 - ab) * clock.phase;
    if (clock.phase < 0.0) clock.phase = 0.0;
    if (clock.phase > 1.0) clock.phase = 1.0;
  }

  const int shown = vortrel::graphIndex(graphs.shown);
  const int i = tableIndex(65535.0 * clock.phase * clock.speedMult[shown]);
  clock.shownTableIndex = i;
  lfo.graphValue[shown] = graphs.table[shown][i];
  clock.displayPos = (float)i / 65536.0f;

  if (!lfo.gateOpen) {
    clock.displayPos = 0.0f;
    clock.shownTableIndex = 0;
    clock.phase = 0.0;
  }

  for (int l = 0; l < kNumLanes; l++) {
    const int g = lanes.graphOf(l);
    const int j = tableIndex(clock.speedMult[g] * 65535.0 * clock.phase);
    lfo.graphValue[g] = graphs.table[g][j];
  }
}
