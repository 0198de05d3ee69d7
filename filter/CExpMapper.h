#pragma once

namespace Lumafern {
namespace Utility {

// Maps 0..1 exponentially onto [min, max]. The input is not clamped, the output is.
class CExpMapper {
 public:
  CExpMapper(float min, float max, float initial);
  virtual ~CExpMapper() {}

  // Expects 0 < min <= max. value stays until the next setValue.
  void setRange(float min, float max);
  void setValue(float x);
  float setAndGetValue(float x);
  // The value for x without storing it: for readers on several threads at once.
  float valueAt(float x) const;
  float getValue() const { return value; }

  float value;
  float minValue, maxValue;
  float range;
  float expValue;
  float logMin, logMax;
  float curLog;
  float logRange;
};

}  // namespace Utility
}  // namespace Lumafern
