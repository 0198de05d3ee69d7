#pragma once
// One step of the LFO, per sample: defined here so that the audio path's sample loop and the
// MIDI-file export inline it. Included by VortrelDSP.h.
//
// The settings a step reads are taken once per block and again after each note
// (LfoStepSettings): nothing else the audio thread does inside a block changes them, and a host
// thread's change is taken at the next block, so the per-sample loop reads no shared value it
// does not write.
#include <emmintrin.h>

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

// Two steps at a time (SSE2, double): each lane computes exactly what the scalar step does.
// floor is taken as the truncation of a value known to lie in [0, 2^31); a pair outside that
// range is left to the scalar step.
inline __m128d floorInIntRange(__m128d t) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(t)); }
inline bool inIntRange(__m128d t) {
  const __m128d ok = _mm_and_pd(_mm_cmpge_pd(t, _mm_setzero_pd()), _mm_cmplt_pd(t, _mm_set1_pd(2147483648.0)));
  return _mm_movemask_pd(ok) == 3;
}
inline __m128d blend(__m128d mask, __m128d a, __m128d b) {
  return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

// The phases of two synced steps without swing or bend at beat positions bp (the part of
// stepLfo up to the pulse-width bend); raw receives the phases before the offset. False, with
// nothing written, where the short floor does not hold.
inline bool syncedPhasePair(__m128d bp, double rateMultiplier, double offset, __m128d& raw, __m128d& phase) {
  const __m128d d = _mm_mul_pd(_mm_mul_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), bp), _mm_set1_pd(rateMultiplier)),
                               _mm_set1_pd(1.0 / 256.0));
  const __m128d t = _mm_mul_pd(_mm_set1_pd(4.0), d);
  if (!inIntRange(t)) return false;
  const __m128d r = _mm_sub_pd(t, floorInIntRange(t));
  __m128d p = _mm_add_pd(r, _mm_set1_pd(offset));
  p = blend(_mm_cmplt_pd(p, _mm_setzero_pd()), _mm_add_pd(p, _mm_set1_pd(1.0)), p);
  const __m128d over = _mm_cmpgt_pd(p, _mm_set1_pd(1.0));
  if (_mm_movemask_pd(over) != 0) {
    if (!inIntRange(p)) return false;
    p = blend(over, _mm_sub_pd(p, floorInIntRange(p)), p);
  }
  raw = r;
  phase = p;
  return true;
}

// tableIndex of two scaled phases.
inline void tableIndexPair(__m128d scaled, int& first, int& second) {
  const __m128d ok =
      _mm_and_pd(_mm_cmpge_pd(scaled, _mm_setzero_pd()), _mm_cmplt_pd(scaled, _mm_set1_pd(2147483647.0)));
  // The two 64-bit masks as the two low 32-bit lanes, beside the two truncated values.
  const __m128i okLow = _mm_shuffle_epi32(_mm_castpd_si128(ok), _MM_SHUFFLE(3, 3, 2, 0));
  const __m128i i = _mm_and_si128(_mm_and_si128(_mm_cvttpd_epi32(scaled), okLow), _mm_set1_epi32(kEnvTableSize - 1));
  first = _mm_cvtsi128_si32(i);
  second = _mm_cvtsi128_si32(_mm_srli_si128(i, 4));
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
  double freeIncrement;  // the free running phase's step per sample, below 1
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
  s.freeIncrement = clock.freeIncrement;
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
    double free = clock.freePhase + s.freeIncrement;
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

// n steps from the beat position beatPos, beatStep apart, as n calls of stepLfo with
// clock.lfoBeatPos set before each. Per step, the values the pan and volume lanes read and the
// shown graph's table index (clock.shownTableIndex) go into panValue, volValue and shownIndex,
// each unless null; the state that the steps leave (graph values, phases, display position) is
// written once, at the end. clock.lfoBeatPos is left one step past the last one.
inline void LfoDSP::stepLfoRun(const LfoStepSettings& s, int n, double beatPos, double beatStep, float* panValue,
                               float* volValue, int32_t* shownIndex) {
  if (n <= 0) return;
  if (s.envelope) {
    // A step may leave everything as it stands or restart the graphs: step by step.
    const int panGraph = s.laneGraph[kLanePan];
    const int volGraph = s.laneGraph[kLaneVol];
    for (int i = 0; i < n; i++) {
      clock.lfoBeatPos = beatPos;
      stepLfo(s);
      if (panValue) panValue[i] = lfo.graphValue[panGraph];
      if (volValue) volValue[i] = lfo.graphValue[volGraph];
      if (shownIndex) shownIndex[i] = clock.shownTableIndex;
      beatPos += beatStep;
    }
    clock.lfoBeatPos = beatPos;
    return;
  }

  const float* const panTable = s.laneTable[kLanePan];
  const float* const volTable = s.laneTable[kLaneVol];
  // The first product of each scaled phase does not change within the run.
  const double panScale = s.laneSpeed[kLanePan] * 65535.0;
  const double volScale = s.laneSpeed[kLaneVol] * 65535.0;
  const double rateMultiplier = s.rateMultiplier;
  const double phaseOffset = (double)s.phaseOffset;
  const bool swung = s.swing != 0.5f;
  const double swing = (double)s.swing;
  const double swingIn = (double)(1.0f / s.swing);
  const double swingOut = (double)(1.0f / (1.0f - s.swing));
  const bool bent = s.pwm != 0.5f;
  const float bend = s.pwm * 1.992f - 0.996f;
  const double bendAbs = std::fabs((double)bend);
  double free = clock.freePhase;
  const double freeIncrement = s.freeIncrement;
  double raw = 0.0, phase = 0.0;
  int i = 0;
  if (s.synced && !swung && !bent) {
    for (; i + 2 <= n; i += 2) {
      const double second = beatPos + beatStep;
      __m128d r, p;
      if (!vortrel::syncedPhasePair(_mm_set_pd(second, beatPos), rateMultiplier, phaseOffset, r, p)) break;
      beatPos = second + beatStep;
      if (shownIndex) {
        const __m128d scaled = _mm_mul_pd(_mm_mul_pd(_mm_set1_pd(65535.0), p), _mm_set1_pd(s.shownSpeed));
        vortrel::tableIndexPair(scaled, shownIndex[i], shownIndex[i + 1]);
        if (!s.gateOpen) shownIndex[i] = shownIndex[i + 1] = 0;
      }
      // A closed gate holds the lanes at phase 0; the shown graph is still read where it stands.
      const __m128d lanePhase = s.gateOpen ? p : _mm_setzero_pd();
      int a, b;
      if (panValue) {
        vortrel::tableIndexPair(_mm_mul_pd(_mm_set1_pd(panScale), lanePhase), a, b);
        panValue[i] = panTable[a];
        panValue[i + 1] = panTable[b];
      }
      if (volValue) {
        vortrel::tableIndexPair(_mm_mul_pd(_mm_set1_pd(volScale), lanePhase), a, b);
        volValue[i] = volTable[a];
        volValue[i + 1] = volTable[b];
      }
      raw = _mm_cvtsd_f64(_mm_unpackhi_pd(r, r));
      phase = _mm_cvtsd_f64(_mm_unpackhi_pd(p, p));
    }
  }
  for (; i < n; i++) {
    if (s.synced) {
      const double d = std::fabs(beatPos) * rateMultiplier / 256.0;
      raw = 4.0 * d - std::floor(4.0 * d);
      if (swung) {
        double l = 2.0 * d - std::floor(2.0 * d);
        if (l < 0.0) l = 0.0;
        if (l > 1.0) l = 1.0;
        raw = l < swing ? l * swingIn : (l - swing) * swingOut;
      }
    } else {
      free = free + freeIncrement;
      if (free >= 1.0) free = s.envMode ? 0.9999999999999 : free - 1.0;
      raw = free;
    }
    phase = raw + phaseOffset;
    if (phase < 0.0) phase += 1.0;
    if (phase > 1.0) phase -= std::floor(phase);
    if (bent) {
      const float ph = (float)phase;
      const float e = bend >= 0.0f ? std::pow(ph, 16.0f) : 1.0f - std::pow(1.0f - ph, 16.0f);
      phase = bendAbs * (double)e + (1.0 - bendAbs) * phase;
      if (phase < 0.0) phase = 0.0;
      if (phase > 1.0) phase = 1.0;
    }
    if (shownIndex) shownIndex[i] = s.gateOpen ? vortrel::tableIndex(65535.0 * phase * s.shownSpeed) : 0;
    const double lanePhase = s.gateOpen ? phase : 0.0;
    if (panValue) panValue[i] = panTable[vortrel::tableIndex(panScale * lanePhase)];
    if (volValue) volValue[i] = volTable[vortrel::tableIndex(volScale * lanePhase)];
    beatPos += beatStep;
  }

  // The state the last step leaves, written in stepLfo's order (a lane's graph may be the
  // shown one).
  // The indices two at a time: the last lane's beside the shown graph's.
  const double shownScaled = 65535.0 * phase * s.shownSpeed;
  if (!s.gateOpen) phase = 0.0;
  int laneIndex[kNumLanes];
  const __m128d lanePhase = _mm_set1_pd(phase);
  int l = 0;
  for (; l + 2 <= kNumLanes; l += 2)
    vortrel::tableIndexPair(_mm_mul_pd(_mm_mul_pd(_mm_loadu_pd(s.laneSpeed + l), _mm_set1_pd(65535.0)), lanePhase),
                            laneIndex[l], laneIndex[l + 1]);
  int shown;
  if (l < kNumLanes)
    vortrel::tableIndexPair(_mm_set_pd(shownScaled, s.laneSpeed[l] * 65535.0 * phase), laneIndex[l], shown);
  else
    shown = vortrel::tableIndex(shownScaled);
  clock.lfoBeatPos = beatPos;
  if (!s.synced) clock.freePhase = free;
  lfo.rawPhase = (float)raw;
  lfo.graphValue[s.shown] = s.shownTable[shown];
  clock.shownTableIndex = s.gateOpen ? shown : 0;
  clock.displayPos = s.gateOpen ? (float)shown / 65536.0f : 0.0f;
  clock.phase = phase;
  for (l = 0; l < kNumLanes; l++) lfo.graphValue[s.laneGraph[l]] = s.laneTable[l][laneIndex[l]];
}

inline void LfoDSP::ProcessPadLFO() {
  const float* tables[kNumEnvs];
  for (int g = 0; g < kNumEnvs; g++) tables[g] = graphs.table(g);
  stepLfo(lfoStepSettings(tables));
}
