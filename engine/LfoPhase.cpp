// LFO phase and rate: the settings reset, the free-running increment and the block start from
// the host's time. The per-sample step is in LfoStep.h.
#include "engine/VortrelDSP.h"

#include "engine/ParamIndex.h"
#include "engine/SafeIndex.h"

#include <cmath>

namespace {

// The synced step works out four times the position times the largest rate multiplier (2^28 x
// 1.5) over 256: finite for every position up to this.
constexpr double kFarthestBeatPos = 1e300;

}  // namespace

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
  freeRateHz = 0.0001 * (double)hostRate;  // what that increment is at the host's rate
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
  clock.freeRateHz = rateHz;
  clock.freeIncrement = LfoClock::stepAt(rateHz, (double)clock.hostRate);
  clock.freePhase = (double)lfo.rawPhase;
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
    // Bring a negative position into one 64-beat span without looping over it. A position so far
    // out that the fastest rate's cycles in it are not a finite number has no phase: it counts
    // as the start, as one that is not a number does.
    if (!(std::fabs(pos) <= kFarthestBeatPos)) pos = 0.0;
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
