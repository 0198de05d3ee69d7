/*
 * Maps a 0..1 position x to exp(logMin + x * logRange), held to [minValue, maxValue]. The
 * constructor and setRange fill the log bounds that setValue and valueAt read. setValue stores the
 * result, its exponent and the raw exponential; valueAt only computes.
 */
#include "filter/CExpMapper.h"

#include <cmath>

namespace Lumafern {
namespace Utility {

CExpMapper::CExpMapper(float min, float max, float initial) : value(0), expValue(0), curLog(0) {
  if (min > 0.0f) {
    minValue = min;
    logMin = std::log(min);
    logMax = std::log(max);
    logRange = logMax - logMin;
    range = max - min;
  } else {
    // No logarithm of a non-positive minimum: the range starts at 1.
    minValue = 1.0f;
    logMin = 0.0f;
    logMax = std::log(max);
    // logMin is 0 here, so the log range is log(max) alone.
    logRange = logMax;
    range = max - 1.0f;
  }
  maxValue = max;
  setValue(initial);
}

void CExpMapper::setRange(float min, float max) {
  minValue = min;
  maxValue = max;
  range = max - min;
  logMin = std::log(min);
  logMax = std::log(max);
  logRange = logMax - logMin;
}

void CExpMapper::setValue(float x) {
  curLog = x * logRange + logMin;
  expValue = std::exp(curLog);
  value = valueAt(x);
}

float CExpMapper::valueAt(float x) const {
  // With min 20 and max 20000, x = 0.5 gives 20 * sqrt(1000), about 632.5.
  const float e = std::exp(x * logRange + logMin);
  // The clamp keeps x outside 0..1, and rounding at the ends, within the range.
  return e < minValue ? minValue : e > maxValue ? maxValue : e;
}

float CExpMapper::setAndGetValue(float x) {
  setValue(x);
  return value;
}

}  // namespace Utility
}  // namespace Lumafern
