#pragma once

#include <atomic>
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

  // The table for a reference and rate, shared by every user in the process: built on the
  // first request, so a process that opens many objects at one rate builds it once. Tables no
  // one holds are kept for later requests, a few at most. Safe from any thread but the audio
  // thread (it may build and allocate).
  static std::shared_ptr<const VGlobalCoeffs> shared(float reference, float sampleRate);
  // How many tables shared() has built in this process.
  static long sharedBuilds();

  LadderRow ladder[kRows];
  SvfRow svf[kRows];
  float halfW[kRows];
  HoldRow hold[kRows];
  DelayRow delay[kRows];
  float sampleRate;
  // 2 sin(pi / sampleRate): the one-pole coefficient of 1 Hz at this table's rate. Filters read
  // it here, so objects at different rates in one process do not disturb each other.
  float svfOneHz;

  // Process-wide: they hold the values of the most recent init() of any table. Atomic, as
  // another object may build its table on another thread at any time.
  static std::atomic<float> svf1Hz;
  static std::atomic<float> svf10Hz;
};
