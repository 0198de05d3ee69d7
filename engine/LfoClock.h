#pragma once
// The LFO clock: where the LFO stands in the host's time, the free-running phase, the note
// trigger and the timing offset, each graph's speed, and the position the editor shows.
//
// The audio thread runs the clock. Fields a host's thread also writes (rate, timing, warp,
// anchor) or the editor reads are Relaxed; the rest belong to the audio thread (and, while
// the pause is held, to the MIDI-file export).
#include <cmath>
#include <cstdint>

#include "engine/EngineSizes.h"
#include "engine/ParamIndex.h"
#include "engine/Relaxed.h"
#include "platform/vst2/AEffect.h"

struct LfoClock {
  using RelaxedF = vortrel::Relaxed<float>;
  using RelaxedD = vortrel::Relaxed<double>;

  // The host rate as reported (44100 until a host says otherwise): LFO timing, MIDI time
  // stamps and the MIDI-file render use it, so a synced LFO stays in time below 44000 too.
  RelaxedF hostRate{44100.0f};
  VstTimeInfo* timeInfo = nullptr;  // host time of the current block, or none
  double lfoBeatPos = 0.0;
  RelaxedD beatsPerSample{22050.0};  // replaced at the first block that brings a tempo
  double beatAccum = 0.0;
  RelaxedD lastTempo{1.0};
  RelaxedD freeIncrement{0.0001};  // set by a rate change on the host's thread
  RelaxedD freeRateHz{0.0};        // the free running rate, in Hz, the increment was set from
  RelaxedD freePhase{0.0};
  RelaxedD phase{0.0};  // the current LFO phase, 0..1
  RelaxedD trigPos{0.0};
  // Env mode: beat position where the single cycle ends; 0 until a note starts one, so Env mode
  // before any note holds.
  double envEnd = 0.0;
  RelaxedD trigPosLessOffset{0.0};
  double blockBeatPos = 0.0;  // beat position of the current block start
  RelaxedF timing{paramDefault(kParamTiming)};
  RelaxedF timingOffset{0.0f};                   // samples
  vortrel::Relaxed<uint8_t> anchor{1};           // kCmdAnchor: follow the host position
  RelaxedD speedMult[kNumEnvs];                  // each graph's speed; 1.0 each
  RelaxedF displayPos{0.0f};                     // shown graph's table index / 65536
  vortrel::Relaxed<int32_t> shownTableIndex{0};  // shown graph's table index

  LfoClock() { reset(); }
  // The clock's part of a reset of the LFO settings; the timing offset in samples stays.
  void reset();
  // The free running phase's step per sample at rateHz cycles per second and the given sample
  // rate: a whole number of cycles or more moves the phase by its fraction only, so the step
  // wraps with one subtraction; a step below 1e-11 (or not a number) is 1e-11, as a free LFO
  // always moves.
  static double stepAt(double rateHz, double sampleRate) {
    double step = rateHz / sampleRate;
    if (step >= 1.0) step -= std::floor(step);
    return step >= 1e-11 ? step : 1e-11;
  }
  // Trigger position less the timing offset, in beats.
  void calculateTrigOffset() { trigPosLessOffset = trigPos - (double)timingOffset * beatsPerSample; }
};
