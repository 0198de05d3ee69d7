#pragma once

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"

namespace ftest {

inline std::unique_ptr<VGlobalCoeffs> makeTable(float rate, float reference = 440.0f) {
  auto t = std::make_unique<VGlobalCoeffs>();
  t->init(reference, rate);
  return t;
}

// A filter set up the way the engine does it: twice the host rate, then cleared.
inline std::unique_ptr<VFilter> makeFilter(VGlobalCoeffs* table, float rate) {
  auto f = std::make_unique<VFilter>(table);
  f->setSampleRate(rate, 1.0f / rate);
  f->clear();
  return f;
}

struct Params {
  float p[7] = {0.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f};
  Params& type(int t) {
    p[2] = (float)t / 92.0f;
    return *this;
  }
  Params& drive(float v) {
    p[0] = v;
    return *this;
  }
  Params& on(float v) {
    p[1] = v;
    return *this;
  }
  Params& cutoff(float v) {
    p[3] = v;
    return *this;
  }
  Params& res(float v) {
    p[4] = v;
    return *this;
  }
  Params& var(float v) {
    p[5] = v;
    return *this;
  }
  Params& mix(float v) {
    p[6] = v;
    return *this;
  }
};

// Runs x through the filter in blocks of `block` samples.
inline std::vector<float> run(VFilter& f, const Params& p, const std::vector<float>& x, long block = 64) {
  std::vector<float> y(x.size());
  for (size_t i = 0; i < x.size(); i += (size_t)block) {
    const long n = (long)std::min<size_t>((size_t)block, x.size() - i);
    f.processBuffer(p.p, x.data() + i, y.data() + i, n);
  }
  return y;
}

// DTFT of h at frequency hz.
inline std::complex<double> dtft(const std::vector<float>& h, double hz, double rate) {
  const double w = 2.0 * M_PI * hz / rate;
  // Recurrence for exp(-i w n), renormalised now and then.
  std::complex<double> acc = 0, rot = std::polar(1.0, -w), z = 1;
  for (size_t n = 0; n < h.size(); ++n) {
    acc += (double)h[n] * z;
    z *= rot;
    if ((n & 1023) == 1023) z = std::polar(1.0, -w * (double)(n + 1));
  }
  return acc;
}

// Gain of a steady sine of amplitude a at hz, measured over whole periods after
// `settle` samples.
inline double sineGain(VFilter& f, const Params& p, double hz, double rate, float a = 0.01f, size_t settle = 44100) {
  const size_t periods = std::max<size_t>(20, (size_t)(hz * 0.2));
  const size_t len = (size_t)std::llround(periods * rate / hz);
  std::vector<float> x(settle + len);
  for (size_t n = 0; n < x.size(); ++n) x[n] = a * (float)std::sin(2.0 * M_PI * hz * (double)n / rate);
  const std::vector<float> y = run(f, p, x);
  double s = 0, c = 0;
  for (size_t n = settle; n < x.size(); ++n) {
    const double ph = 2.0 * M_PI * hz * (double)n / rate;
    s += y[n] * std::sin(ph);
    c += y[n] * std::cos(ph);
  }
  return 2.0 * std::hypot(s, c) / (double)len / a;
}

inline double dB(double g) { return 20.0 * std::log10(g); }

}  // namespace ftest
