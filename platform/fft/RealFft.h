// A forward real FFT of a fixed size, planned once when it is made. Planning allocates and may
// take a while, so make it on the user-interface thread (never on the audio thread); transforms
// then run without allocating.
#pragma once

#include <complex>
#include <cstddef>

class RealFft {
 public:
  // size: a power of two, at least 2.
  explicit RealFft(size_t size);
  ~RealFft();
  RealFft(const RealFft&) = delete;
  RealFft& operator=(const RealFft&) = delete;

  size_t size() const { return n; }
  // False when the buffers could not be had; input() and bins() are then null.
  bool ok() const { return plan != nullptr; }
  // The transform's input: size() samples, written by the caller before forward().
  float* input() { return in; }
  // Transforms the input (which it leaves unchanged) into bins 0 .. size()/2.
  void forward();
  // Bin k (0 .. size()/2) of the last forward(), unnormalised: an impulse of height a at
  // sample 0 gives a in every bin.
  std::complex<float> bin(size_t k) const { return out[k]; }
  const std::complex<float>* bins() const { return out; }

 private:
  size_t n;
  float* in = nullptr;
  std::complex<float>* out = nullptr;
  void* plan = nullptr;
};
