#pragma once

#include <memory>

// Precomputed coefficient rows shared by every VFilter. A row stands for a pitch
// (1/64 semitone per row, row 8192 = MIDI note 0 for reference 440) or for a
// resonance amount. Filled once by init(), read-only afterwards.
class VGlobalCoeffs {
 public:
  static constexpr int kRows = 24576;

  struct LadderRow {
    float resK, c, a, b;
  };
  struct SvfRow {
    float f, resDamp, maxDamp, resComp;
  };
  struct HoldRow {
    float resCurve, w;
  };
  struct DelayRow {
    float period, resLin, resInv, tanHalfPiW;
  };

  // Fills every row for the given rate and overwrites the two statics.
  void init(float reference, float sampleRate);
  // A zeroed table, then filled by init.
  static std::unique_ptr<VGlobalCoeffs> create(float reference, float sampleRate);

  LadderRow ladder[kRows];
  SvfRow svf[kRows];
  float halfW[kRows];
  HoldRow hold[kRows];
  DelayRow delay[kRows];
  float sampleRate;

  // Process-wide: they hold the values of the most recent init() of any table.
  static float svf1Hz;
  static float svf10Hz;
};
