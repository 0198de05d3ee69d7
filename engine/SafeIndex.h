#pragma once
// Indices and integers from values that may come from outside (a host's parameter, a chunk,
// a file): graph and warp-table indices always inside their arrays, and no float that no int
// can hold (or NaN) ever reaches a conversion.
#include "engine/EngineSizes.h"

namespace vortrel {

// Integer part of x, toward zero, with x held inside +-2e9 first; NaN gives 0.
inline long truncL(double x) {
  if (!(x == x)) return 0;
  if (x > 2.0e9) return 2000000000L;
  if (x < -2.0e9) return -2000000000L;
  return static_cast<long>(x);
}

// v held to 0..1; NaN takes ifNaN, and a zero keeps its sign. Written so that with ifNaN = 0
// it comes down to two branch-free comparisons (the audio path clamps twice a sample).
inline float clamp01(float v, float ifNaN) {
  const float c = v > 1.0f ? 1.0f : v;  // NaN stays NaN
  return c >= 0.0f ? c : (c != c ? ifNaN : 0.0f);
}

inline int graphIndex(int g) { return g < 0 ? 0 : g >= kNumEnvs ? kNumEnvs - 1 : g; }

// The warp table row of a warp value (0..1 covers rows 0..17); NaN reads as row 0.
inline int warpIndex(float warp) {
  const float x = warp * 16.9999f + 0.5f;
  if (!(x >= 0.0f)) return 0;
  if (x >= 17.0f) return 17;
  return (int)x;
}

}  // namespace vortrel
