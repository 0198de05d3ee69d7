#pragma once
// One step of the LFO, per sample: defined here so that the audio path's sample loop and the
// MIDI-file export inline it. Included by VortrelDSP.h.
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

inline void LfoDSP::ProcessPadLFO() {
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
  const int i = vortrel::tableIndex(65535.0 * clock.phase * clock.speedMult[shown]);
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
    const int j = vortrel::tableIndex(clock.speedMult[g] * 65535.0 * clock.phase);
    lfo.graphValue[g] = graphs.table[g][j];
  }
}
