// LFO phase and rate: the host-synced or free-running phase, swing, phase offset,
// pulse-width bend and the per-graph speed multipliers, read once per sample.
#include "engine/VortrelDSP.h"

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

void LfoDSP::CalculateTrigOffset() { trigPosLessOffset = trigPos - (double)timingOffset * beatsPerSample; }

void LfoDSP::setFreeLFOTime() {
  double rateHz;
  if (lfo.freeRunning) {
    const float r = lfo.rate;
    const float r2 = r * r;
    rateHz = (double)(r2 * r2 * 440.0f);
  } else {
    rateHz = lastTempo / 15.0 * (double)getRateMultiplier() / 256.0;
  }
  double inc = rateHz / (double)hostRate;
  freePhase = (double)lfo.rawPhase;
  // Also catches NaN: a free LFO always moves.
  if (!(inc >= 1e-11)) inc = 1e-11;
  freeIncrement = inc;
}

void LfoDSP::processBlockStart() {
  // No transport running: the LFO clock stands at its start.
  auto stopClock = [this] {
    trigPos = 0.0;
    lfo.rawPhase = 0.0f;
    lastTempo = 0.0;
    heldNotes = 0;
    lfoBeatPos = 0.0;
    beatsPerSample = 0.0;
  };
  timeInfo = getTimeInfo(0x60D);
  if (timeInfo) {
    const double tempo = timeInfo->tempo;
    if (tempo != lastTempo) {
      lastTempo = tempo > 1.0 ? tempo : 1.0;
      double samplesPerBeat = (double)hostRate * 60.0 / lastTempo;
      if (!(samplesPerBeat >= 1.0)) samplesPerBeat = 1.0;
      getOutputLatency();
      updateBlockSize();
      beatAccum = 0.0;
      beatsPerSample = 1.0 / samplesPerBeat;
      if (!anchor) setFreeLFOTime();
      trigPosLessOffset = trigPos - (double)timingOffset * beatsPerSample;
    }
    double pos = beatAccum + timeInfo->ppqPos - trigPosLessOffset;
    // Bring a negative position into one 64-beat span without looping over it.
    if (!std::isfinite(pos)) pos = 0.0;
    if (pos < 0.0) {
      pos = std::fmod(pos, 64.0);
      if (pos < 0.0) pos += 64.0;
    }
    blockBeatPos = pos;
    lastTempo = tempo;
    if (!envMode) lfoBeatPos = blockBeatPos;
    laneOnVol = lfo.amtVol != 0.5f;
    laneOnVar = lfo.amtVar != 0.5f;
    laneOnPan = lfo.amtPan != 0.5f;
    laneOnCut = lfo.amtCut != 0.5f;
    laneOnRes = lfo.amtRes != 0.5f;
    if (!(timeInfo->flags & kVstTransportPlaying)) {
      stopClock();
      if (anchor) laneOnVol = laneOnVar = laneOnPan = laneOnCut = laneOnRes = 0;
    }
  } else {
    blockBeatPos = 0.0;
    stopClock();
    laneOnVol = laneOnVar = laneOnPan = laneOnCut = laneOnRes = 0;
  }
}

void LfoDSP::ProcessPadLFO() {
  if (!lfo.freeRunning && anchor) {
    if (envMode && noteRetrig) {
      if (envFinished) return;
      if (lfoBeatPos >= envEnd) {
        if (lfoBeatPos > envEnd + 1.0) {
          for (int l = 0; l < kNumLanes; l++) {
            const int g = vortrel::graphIndex(laneGraph[l]);
            lfo.graphValue[g] = envTable[g][0];
          }
          phase = 0.0;
          displayPos = 0.0f;
        }
        envFinished = 1;
        return;
      }
    }
    const double M = (double)getRateMultiplier();
    const double d = std::fabs(lfoBeatPos) * M / 256.0;
    phase = 4.0 * d - std::floor(4.0 * d);
    const float s = lfo.swing;
    if (s != 0.5f) {
      double l = 2.0 * d - std::floor(2.0 * d);
      if (l < 0.0) l = 0.0;
      if (l > 1.0) l = 1.0;
      if (l < (double)s)
        phase = l * (double)(1.0f / s);
      else
        phase = (l - (double)s) * (double)(1.0f / (1.0f - s));
    }
  } else {
    freePhase += freeIncrement;
    if (freePhase >= 1.0) freePhase = envMode ? 0.9999999999999 : freePhase - 1.0;
    phase = freePhase;
  }

  lfo.rawPhase = (float)phase;

  phase += (double)lfo.phaseOffset;
  if (phase < 0.0) phase += 1.0;
  if (phase > 1.0) phase -= std::floor(phase);

  const float pw = lfo.pwm;
  if (pw != 0.5f) {
    const float b = pw * 1.992f - 0.996f;
    const float ph = (float)phase;
    const float e = b >= 0.0f ? std::pow(ph, 16.0f) : 1.0f - std::pow(1.0f - ph, 16.0f);
    const double ab = std::fabs((double)b);
    phase = ab * (double)e + (1.0 - ab) * phase;
    if (phase < 0.0) phase = 0.0;
    if (phase > 1.0) phase = 1.0;
  }

  const int shown = vortrel::graphIndex(shownGraph);
  const int i = tableIndex(65535.0 * phase * speedMult[shown]);
  shownTableIndex = i;
  lfo.graphValue[shown] = envTable[shown][i];
  displayPos = (float)i / 65536.0f;

  if (!lfo.gateOpen) {
    displayPos = 0.0f;
    shownTableIndex = 0;
    phase = 0.0;
  }

  for (int l = 0; l < kNumLanes; l++) {
    const int g = vortrel::graphIndex(laneGraph[l]);
    const int j = tableIndex(speedMult[g] * 65535.0 * phase);
    lfo.graphValue[g] = envTable[g][j];
  }
}
