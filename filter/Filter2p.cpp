#include "filter/Filter2p.h"

#include <cmath>

#include "filter/Denormals.h"

namespace dsp {

namespace {
// A decaying history reaches 0 instead of lingering in denormal numbers.
using vortrel::flushState;
}  // namespace

Filter2p::Filter2p()
    : type(Peak),
      historyIndex(0),
      gain(1.0f),
      q(1.0f),
      sampleRate(44100.0f),
      f0(1000.0f),
      ab0(0),
      ab1(0),
      ab2(0),
      aa0(0),
      aa1(0),
      aa2(0),
      b0(0),
      b1(0),
      b2(0),
      a0(1),
      a1(0),
      a2(0),
      x{0, 0},
      y{0, 0} {
  // Starts as a flat peak, then serves as a band-pass for good.
  update_eq();
  // The coefficients stay those of the flat peak (gain 1, q 1) until update_eq runs again with the
  // band-pass type.
  type = BandPass;
  clear_history();
}

void Filter2p::clear_history() {
  historyIndex = 0;
  x[0] = x[1] = 0.0f;
  y[0] = y[1] = 0.0f;
}

void Filter2p::update_eq() {
  const double g = gain;
  const double qq = q;
  switch (type) {
    case LowPass:
      ab0 = 1.0f;
      ab1 = 0.0f;
      ab2 = 0.0f;
      aa0 = 1.0f;
      aa1 = (float)(1.0 / g);
      aa2 = 1.0f;
      break;
    case HighPass:
      ab0 = 0.0f;
      ab1 = 0.0f;
      ab2 = 1.0f;
      aa0 = 1.0f;
      aa1 = (float)(1.0 / g);
      aa2 = 1.0f;
      break;
    case Peak:
      ab0 = 1.0f;
      ab1 = (float)(g / qq);
      ab2 = 1.0f;
      aa0 = 1.0f;
      aa1 = (float)(1.0 / qq);
      aa2 = 1.0f;
      break;
    case BandPass:
      ab0 = 0.0f;
      ab1 = (float)(g / qq);
      ab2 = 0.0f;
      aa0 = 1.0f;
      aa1 = (float)(1.0 / qq);
      aa2 = 1.0f;
      break;
    default: return;
  }
  update_digital();
}

void Filter2p::update_digital() {
  // K is cot(pi f0 / fs); for f0 = 1000 and fs = 44100, K is about 14.0.
  const double K = 1.0 / std::tan(M_PI * (double)f0 / (double)sampleRate);
  const double K2 = K * K;
  // Dividing every term by D makes a0 exactly 1.
  const double D = aa0 + aa1 * K + aa2 * K2;
  b0 = (float)((ab0 + ab1 * K + ab2 * K2) / D);
  b1 = (float)(2.0 * (ab0 - ab2 * K2) / D);
  b2 = (float)((ab0 - ab1 * K + ab2 * K2) / D);
  a0 = 1.0f;
  a1 = (float)(2.0 * (aa0 - aa2 * K2) / D);
  a2 = (float)((aa0 - aa1 * K + aa2 * K2) / D);
}

void Filter2p::process_block(float* out, const float* in, long n) {
  if (n <= 0) return;
  // h is the slot holding the newest sample when the block starts.
  const int h = historyIndex & 1;
  float x1 = x[h], x2 = x[h ^ 1];
  float y1 = y[h], y2 = y[h ^ 1];
  for (long i = 0; i < n; ++i) {
    const float xn = in[i];
    const float yn = b0 * xn + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = xn;
    y2 = y1;
    y1 = yn;
    out[i] = yn;
  }
  // The most recent sample moves one slot per sample.
  const int nh = h ^ (int)(n & 1);
  historyIndex = nh;
  // Only magnitudes below kFlushKeeps can change, so a decaying history reaches 0.
  x[nh] = flushState(x1);
  x[nh ^ 1] = flushState(x2);
  y[nh] = flushState(y1);
  y[nh ^ 1] = flushState(y2);
}

}  // namespace dsp
