#pragma once

// One-pole smoother embedded in every VFilter; the delay-based filter types glide
// their delay time with it. VFilter sets it up (no constructor of its own).
class VSmoothLog {
 public:
  virtual const char* name() { return "VSmoothLog"; }
  virtual const char* nameShort() { return "SmoothLog"; }
  virtual ~VSmoothLog() {}
  // Advances the whole block in one step toward target[0]; writes out[0] only.
  virtual void processBuffer(float* target, float* out, float*, float*, long n);
  // Glides toward goal sample by sample and multiplies in by the smoothed value.
  virtual void multiplyBuffer(float goal, float* in, float* out, long n);

  // Anti-denormal value that alternates between about 1e-18 and about 0.
  inline void noiseStep() { noise = (float)(1e-18 - (double)noise); }
  // One per-sample step toward target; returns the smoothed value.
  inline float step() {
    noiseStep();
    current = current + noise + (target - current) * coef;
    return current;
  }

  float invRate = 0.0f;
  float noise = 1e-18f;
  float target = 0.0f;
  float current = 0.0f;
  float freq = 50.0f;
  float coef = 0.0f;
};
