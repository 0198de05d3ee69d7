#pragma once
// Keeping recursive state out of denormal numbers: add and remove a tiny offset in double
// precision, so that magnitudes far below it become 0. The offset is the float nearest 1e-18,
// so that an exact 0 stays exactly 0. The two orders round tiny values differently in their
// last bit; each keeps the one its results were made with.
//
// A magnitude of at least kFlushKeeps comes back unchanged from every flush here: the offset
// is far below half the spacing of floats there (the test of this header checks every float).
// A predicted branch on it keeps the round trip through double off the dependent path of a
// recursion while the signal is not tiny.
#include <cmath>

namespace vortrel {

inline constexpr double kDenormalOffset = (double)1e-18f;
inline constexpr float kFlushKeeps = 0x1p-30f;

// The round trips themselves.
inline float addThenRemove(float x, double offset) {
  x = (float)((double)x + offset);
  return (float)((double)x - offset);
}
inline float removeThenAdd(float x, double offset) {
  x = (float)((double)x - offset);
  return (float)((double)x + offset);
}

// Filter states: add, then remove.
inline float flushState(float x) {
  if (__builtin_expect(std::fabs(x) >= kFlushKeeps, 1)) return x;
  return addThenRemove(x, kDenormalOffset);
}

// The 2x sampler's inputs: remove, then add.
inline float flushInput(float x) {
  if (__builtin_expect(std::fabs(x) >= kFlushKeeps, 1)) return x;
  return removeThenAdd(x, kDenormalOffset);
}

// Crossover states: add, then remove, with the double 1e-18 itself rather than the float
// nearest it, so a state of exactly 0 comes back as about 4e-27 (the crossover's output carries
// that residue).
inline float flushCrossoverState(float x) {
  if (__builtin_expect(std::fabs(x) >= kFlushKeeps, 1)) return x;
  return addThenRemove(x, 1e-18);
}

}  // namespace vortrel
