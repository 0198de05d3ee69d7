#pragma once
// The waveform display's two rings, indexed by the shown graph's table index: the output
// (written per sample) and the input (per sub-block). The editor copies them up to 256
// samples behind the last written index; ConvertBufferToFlex reads the output ring.
//
// The rings are a running feed, not a table that changes hands: the audio thread writes each
// entry as a relaxed store and a reader takes whatever each entry holds.
#include <cstdint>

#include "engine/Relaxed.h"

struct ScopeRings {
  ScopeRings();
  ~ScopeRings();
  ScopeRings(const ScopeRings&) = delete;
  ScopeRings& operator=(const ScopeRings&) = delete;

  vortrel::Relaxed<float>* out;  // kEnvTableSize entries
  vortrel::Relaxed<float>* in;   // kEnvTableSize entries
  vortrel::Relaxed<int32_t> outLast{0};
  vortrel::Relaxed<int32_t> inLast{0};
  // Configuration value 4: the rings are written only while it is on.
  vortrel::Relaxed<uint8_t> waveformDisplay{0};
};
