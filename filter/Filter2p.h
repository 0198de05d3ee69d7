#pragma once

namespace dsp {

// Second-order section: an analog prototype brought to digital form by the
// bilinear transform with prewarping at f0. The formant types use it as a
// band-pass; the other prototypes are kept for completeness.
class Filter2p {
 public:
  enum Type { LowPass = 0, HighPass = 1, Peak = 2, BandPass = 3 };

  Filter2p();

  // Recomputes the analog prototype from type, gain and q, then the digital
  // coefficients from the prototype, f0 and the sample rate. A type above 3
  // leaves every coefficient as it is.
  void update_eq();
  // Recomputes only the digital coefficients from the stored prototype.
  void update_digital();
  // Direct form I; the history carries over to the next call.
  void process_block(float* out, const float* in, long n);
  void clear_history();

  int type;
  int historyIndex;  // slot of the most recent sample in x and y
  float gain;
  float q;
  float sampleRate;
  float f0;
  float ab0, ab1, ab2, aa0, aa1, aa2;  // analog prototype, coefficients of s^0, s^1, s^2
  float b0, b1, b2, a0, a1, a2;        // digital coefficients, a0 always 1
  float x[2];
  float y[2];
};

}  // namespace dsp
