#pragma once
// Keeping recursive state out of denormal numbers: add and remove a tiny offset in double
// precision, so that magnitudes far below it become 0. The offset is the float nearest 1e-18,
// so that an exact 0 stays exactly 0. The two orders round tiny values differently in their
// last bit; each keeps the one its results were made with.

namespace vortrel {

inline constexpr double kDenormalOffset = (double)1e-18f;

// Filter states: add, then remove.
inline float flushState(float x) {
  x = (float)((double)x + kDenormalOffset);
  return (float)((double)x - kDenormalOffset);
}

// The 2x sampler's inputs: remove, then add.
inline float flushInput(float x) {
  x = (float)((double)x - kDenormalOffset);
  return (float)((double)x + kDenormalOffset);
}

}  // namespace vortrel
