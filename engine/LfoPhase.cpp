// LFO phase and rate: the settings reset, the free-running increment and the block start from
// the host's time. The per-sample step is in LfoStep.h.
#include "engine/VortrelDSP.h"

#include "engine/ParamIndex.h"
#include "engine/SafeIndex.h"

#include <cmath>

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
  for (auto& w : warp) w = paramDefault(kParamWarpFirst);
}

void LfoClock::reset() {
  trigPos = 0.0;
  trigPosLessOffset = 0.0;
  timing = paramDefault(kParamTiming);
  freeIncrement = 0.0001;
  freePhase = 0.0;
  phase = 0.0;
  for (auto& m : speedMult) m = 1.0;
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
