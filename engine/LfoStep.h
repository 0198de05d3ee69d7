#pragma once
// One step of the LFO, per sample: defined here so that the audio path's sample loop and the
// MIDI-file export inline it. Included by VortrelDSP.h.
//
// The settings a step reads are taken once per sub-block (LfoStepSettings): nothing the audio
// thread does inside a sub-block changes them, and a host thread's change is taken at the next
// sub-block, so the per-sample loop reads no shared value it does not write.
#include <cmath>

#include "engine/SafeIndex.h"

namespace vortrel {

// Table index of a phase scaled by a graph's speed: the truncated product modulo the table
// size. A phase that is not a finite number in range (a host's NaN position or tempo, an
// out-of-range Phase) must still land inside the table.
static_assert((kEnvTableSize & (kEnvTableSize - 1)) == 0, "the table size is a power of two");
inline int tableIndex(double scaled) {
  if (!(scaled >= 0.0 && scaled < 2147483647.0)) return 0;
  // Not negative here, so the remainder is the low bits.
  return (int)scaled & (kEnvTableSize - 1);
}

}  // namespace vortrel

// What one LFO step reads besides its own state.
struct LfoStepSettings {
  bool synced;    // follows the beat position: not free running, anchored
  bool envelope;  // Env mode with note retrigger: one cycle per note
  bool envMode;
  bool gateOpen;
  float swing, phaseOffset, pwm;
  double rateMultiplier;
  int shown;
  const float* shownTable;
  double shownSpeed;
  int laneGraph[kNumLanes];
  const float* laneTable[kNumLanes];
  double laneSpeed[kNumLanes];
};

inline float LfoDSP::getRateMultiplier() {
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

inline LfoStepSettings LfoDSP::lfoStepSettings(const float* const* tables) {
  LfoStepSettings s;
  const bool envMode = midiIn.envMode != 0;
  s.synced = !lfo.freeRunning && clock.anchor;
  s.envelope = envMode && midiIn.noteRetrig;
  s.envMode = envMode;
  s.gateOpen = lfo.gateOpen != 0;
  s.swing = lfo.swing;
  s.phaseOffset = lfo.phaseOffset;
  s.pwm = lfo.pwm;
  s.rateMultiplier = s.synced ? (double)getRateMultiplier() : 0.0;
  s.shown = vortrel::graphIndex(graphs.shown);
  s.shownTable = tables[s.shown];
  s.shownSpeed = clock.speedMult[s.shown];
  for (int l = 0; l < kNumLanes; l++) {
    const int g = lanes.graphOf(l);
    s.laneGraph[l] = g;
    s.laneTable[l] = tables[g];
    s.laneSpeed[l] = clock.speedMult[g];
  }
  return s;
}

inline void LfoDSP::stepLfo(const LfoStepSettings& s) {
  double phase;
  if (s.synced) {
    if (s.envelope) {
      if (midiIn.envFinished) return;
      if (clock.lfoBeatPos >= clock.envEnd) {
        if (clock.lfoBeatPos > clock.envEnd + 1.0) {
          for (int l = 0; l < kNumLanes; l++) lfo.graphValue[s.laneGraph[l]] = s.laneTable[l][0];
          clock.phase = 0.0;
          clock.displayPos = 0.0f;
        }
        midiIn.envFinished = 1;
        return;
      }
    }
    const double d = std::fabs(clock.lfoBeatPos) * s.rateMultiplier / 256.0;
    phase = 4.0 * d - std::floor(4.0 * d);
    if (s.swing != 0.5f) {
      double l = 2.0 * d - std::floor(2.0 * d);
      if (l < 0.0) l = 0.0;
      if (l > 1.0) l = 1.0;
      if (l < (double)s.swing)
        phase = l * (double)(1.0f / s.swing);
      else
        phase = (l - (double)s.swing) * (double)(1.0f / (1.0f - s.swing));
    }
  } else {
    double free = clock.freePhase + clock.freeIncrement;
    if (free >= 1.0) free = s.envMode ? 0.9999999999999 : free - 1.0;
    clock.freePhase = free;
    phase = free;
  }

  lfo.rawPhase = (float)phase;

  phase += (double)s.phaseOffset;
  if (phase < 0.0) phase += 1.0;
  if (phase > 1.0) phase -= std::floor(phase);

  if (s.pwm != 0.5f) {
    const float b = s.pwm * 1.992f - 0.996f;
    const float ph = (float)phase;
    const float e = b >= 0.0f ? std::pow(ph, 16.0f) : 1.0f - std::pow(1.0f - ph, 16.0f);
    const double ab = std::fabs((double)b);
    phase = ab * (double)e + (1.0 - ab) * phase;
    if (phase < 0.0) phase = 0.0;
    if (phase > 1.0) phase = 1.0;
  }

  const int i = vortrel::tableIndex(65535.0 * phase * s.shownSpeed);
  lfo.graphValue[s.shown] = s.shownTable[i];
  if (s.gateOpen) {
    clock.shownTableIndex = i;
    clock.displayPos = (float)i / 65536.0f;
  } else {
    clock.displayPos = 0.0f;
    clock.shownTableIndex = 0;
    phase = 0.0;
  }
  clock.phase = phase;

  for (int l = 0; l < kNumLanes; l++) {
    const int j = vortrel::tableIndex(s.laneSpeed[l] * 65535.0 * phase);
    lfo.graphValue[s.laneGraph[l]] = s.laneTable[l][j];
  }
}

inline void LfoDSP::ProcessPadLFO() {
  const float* tables[kNumEnvs];
  for (int g = 0; g < kNumEnvs; g++) tables[g] = graphs.table(g);
  stepLfo(lfoStepSettings(tables));
}
