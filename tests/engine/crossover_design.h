#pragma once
// The crossover's band pair worked out in double, for tests that measure the engine's bands
// against it: bilinear second-order low- and high-pass with Q 0.5 at the prewarped frequency,
// pi taken as 22/7 as the engine takes it. Each band is the square of a first-order section
// with t = tan(pi f / rate): t (1 + z^-1) / D and (1 - z^-1) / D, D = (1 + t) - (1 - t) z^-1.
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace xovdesign {

// The crossover frequency of Xov Freq v.
inline double crossoverHz(float v) { return std::clamp(std::exp(std::log(20.0) + 6.9077549 * v), 20.0, 20000.0); }

inline std::complex<double> zInverse(double hz, double rate) { return std::polar(1.0, -2.0 * M_PI * hz / rate); }

struct Design {
  static Design at(float v, double rate) { return {std::tan(22.0 / 7.0 * crossoverHz(v) / rate)}; }
  std::complex<double> low(std::complex<double> zInv) const { return std::pow(t * (1.0 + zInv) / d(zInv), 2); }
  std::complex<double> high(std::complex<double> zInv) const { return std::pow((1.0 - zInv) / d(zInv), 2); }

  double t;

 private:
  std::complex<double> d(std::complex<double> zInv) const { return (1.0 + t) - (1.0 - t) * zInv; }
};

// The transform of the impulse response h at z^-1 = zInv, on the unit circle.
inline std::complex<double> responseAt(const std::vector<float>& h, std::complex<double> zInv) {
  std::complex<double> acc = 0.0, w = 1.0;
  for (size_t n = 0; n < h.size(); n++) {
    acc += (double)h[n] * w;
    w *= zInv;
    if (n % 4096 == 4095) w /= std::abs(w);  // keeps the rounding of the powers off the circle's radius
  }
  return acc;
}

}  // namespace xovdesign
