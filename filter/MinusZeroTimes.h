#pragma once
// x - 0 * in without waiting for in where the result is x anyway. 0 * in is a zero for a finite
// in, and taking a zero off any x but a zero leaves x as it is (a NaN x included), so a
// recursion that only meets in through such a term need not wait for it. A predicted branch
// takes the whole expression for an x below the normal range (a zero, or a denormal that the
// processor may read as zero) or an in that is not finite.
#include <cfloat>

#include "filter/VFilterBlocks.h"

namespace vfb {

VFB_INLINE float minusZeroTimes(float x, float in) {
  if (__builtin_expect(absf(x) < FLT_MIN || !(absf(in) <= FLT_MAX), 0)) return x - 0.0f * in;
  return x;
}

// The same on lanes 0 and 1 (the two channels); lanes 2 and 3 are not looked at.
VFB_INLINE Lanes minusZeroTimes(Lanes x, Lanes in) {
  const __m128 tinyX = _mm_cmplt_ps((__m128)absf(x), (__m128)splat(FLT_MIN));
  const __m128 notFinite = _mm_cmpnle_ps((__m128)absf(in), (__m128)splat(FLT_MAX));
  if (__builtin_expect((_mm_movemask_ps(_mm_or_ps(tinyX, notFinite)) & 3) != 0, 0)) return x - 0.0f * in;
  return x;
}

}  // namespace vfb
