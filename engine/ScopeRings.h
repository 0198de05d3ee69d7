#pragma once
// The waveform display's two rings, indexed by the shown graph's table index: the output
// (written per sample) and the input (per sub-block). The editor copies them up to 256
// samples behind the last written index; ConvertBufferToFlex reads the output ring.
#include <cstdint>

struct ScopeRings {
  ScopeRings();
  ~ScopeRings();
  ScopeRings(const ScopeRings&) = delete;
  ScopeRings& operator=(const ScopeRings&) = delete;

  float* out;  // kEnvTableSize floats
  float* in;   // kEnvTableSize floats
  int32_t outLast = 0;
  int32_t inLast = 0;
  uint8_t waveformDisplay = 0;  // configuration value 4: the rings are written only while it is on
};
