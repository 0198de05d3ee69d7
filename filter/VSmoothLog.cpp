/*
 * Moves a smoothed value toward a target, once per block or once per sample, adding alternating
 * tiny noise each step.
 */
#include "filter/VSmoothLog.h"

void VSmoothLog::processBuffer(float* targetIn, float* out, float*, float*, long n) {
  if (n <= 0) return;
  target = targetIn[0];
  noiseStep();
  float k = (float)n * coef;
  // Capped so a long block lands on target.
  if (k > 1.0f) k = 1.0f;
  current = current + noise + (target - current) * k;
  out[0] = current;
}

void VSmoothLog::multiplyBuffer(float goal, float* in, float* out, long n) {
  for (long i = 0; i < n; ++i) {
    noiseStep();
    current = (goal - current) * coef + current + noise;
    out[i] = in[i] * current;
  }
}
