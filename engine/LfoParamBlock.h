#pragma once
// The LFO's settings and latest graph values. The state chunk stores them at offset 18432 as
// one 304-byte run, so the layout is fixed (the static_asserts below hold it).
//
// Settings are written by the host's threads and read by the audio thread; the graph values and
// the raw phase are written by the audio thread and read by the editor and getChunk.
#include <cstddef>
#include <cstdint>

#include "engine/EngineSizes.h"
#include "engine/Relaxed.h"

struct LfoParamBlock {
  vortrel::Relaxed<uint8_t> gateOpen;  // 0 holds the LFO at phase 0
  uint8_t reserved0[3];
  vortrel::Relaxed<float> graphValue[kNumEnvs];  // latest table sample of each graph: the lanes' outputs
  vortrel::Relaxed<float> warp[kNumEnvs];        // kParamWarpFirst...: speed of each graph
  vortrel::Relaxed<float> reservedFloat;         // clamped on load, read by nothing else
  vortrel::Relaxed<float> rate;                  // kParamRate
  vortrel::Relaxed<float> pwm;                   // kParamPwm
  vortrel::Relaxed<float> swing;                 // kParamSwing
  vortrel::Relaxed<float> amtPan;                // kParamDepthPan
  vortrel::Relaxed<float> amtCut;                // kParamDepthCut
  vortrel::Relaxed<float> amtVol;                // kParamDepthVol
  vortrel::Relaxed<float> amtRes;                // kParamDepthRes
  vortrel::Relaxed<int32_t> reservedA;           // 3, stored and restored only
  uint8_t reserved1[4];
  vortrel::Relaxed<float> lfoDepth;  // kParamLfoDepth
  vortrel::Relaxed<float> amtVar;    // kParamDepthVar
  uint8_t reserved2[4];
  vortrel::Relaxed<float> rawPhase;     // phase before the Phase offset
  vortrel::Relaxed<float> phaseOffset;  // kParamPhase
  vortrel::Relaxed<uint8_t> triplet;    // kParamTriplet
  vortrel::Relaxed<uint8_t> dotted;     // kParamDotted
  uint8_t reserved3[2];
  vortrel::Relaxed<int32_t> reservedB;    // 3, stored and restored only
  vortrel::Relaxed<uint8_t> freeRunning;  // 1 = free in hertz; kParamBpmSync is its inverse
  uint8_t reserved4[135];

  // Every setting at its default; the graph values, the raw phase and the reserved bytes stay.
  void reset();
};
static_assert(sizeof(LfoParamBlock) == 304, "LFO block is stored byte for byte");
static_assert(offsetof(LfoParamBlock, graphValue) == 4);
static_assert(offsetof(LfoParamBlock, warp) == 52);
static_assert(offsetof(LfoParamBlock, reservedFloat) == 100);
static_assert(offsetof(LfoParamBlock, rate) == 104);
static_assert(offsetof(LfoParamBlock, amtRes) == 128);
static_assert(offsetof(LfoParamBlock, reservedA) == 132);
static_assert(offsetof(LfoParamBlock, lfoDepth) == 140);
static_assert(offsetof(LfoParamBlock, amtVar) == 144);
static_assert(offsetof(LfoParamBlock, rawPhase) == 152);
static_assert(offsetof(LfoParamBlock, phaseOffset) == 156);
static_assert(offsetof(LfoParamBlock, triplet) == 160);
static_assert(offsetof(LfoParamBlock, dotted) == 161);
static_assert(offsetof(LfoParamBlock, reservedB) == 164);
static_assert(offsetof(LfoParamBlock, freeRunning) == 168);
