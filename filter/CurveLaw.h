// The segment law shared by the engine's graph renderer and the graph view; it lives beside
// the filter so that both sides include it without including each other.
//
// A segment with curve value c (0..1, 0.5 straight) spanning n samples rises
// from its start level to its end level along
//     fraction(j) = (1 - G^j) / (1 - E),   E = G^n,
// where G and E follow from the steepness derived from c. Both the engine and
// the view compute the coefficients here so the two renderings agree.
#pragma once

#include <cmath>

namespace vortrel {

struct CurveLawCoefs {
  double v;  // steepness, strictly inside (0, 1)
  double D;  // pi / ln(1/v - 1)
  double E;  // exp(-2 pi / D), equals G^n; above 1 for curves above 0.5
  double F;  // 1 / (1 - E)
  double G;  // exp(-2 pi / (n D)), the per-sample factor
};

inline constexpr double kCurvePi = 3.141592653589793;

// Steepness of a curve value. 0.5 (and NaN) is nudged off the singular
// straight line; the ends are kept just inside (0, 1) so ln() stays finite.
inline double curveLawSteepness(double c) {
  double m;
  double v;
  if (c <= 0.0) {
    m = 2e-14;
    v = m * m * m / 2.0;
  } else if (c == 0.5 || std::isnan(c)) {
    m = 0.9999999996;
    v = m * m * m / 2.0;
  } else if (c >= 1.0) {
    m = 1.9999999996;
    const double r = 2.0 - m;
    v = 1.0 - r * r * r / 2.0;
  } else {
    m = 2.0 * c;
    if (c > 0.5) {
      const double r = 2.0 - m;
      v = 1.0 - r * r * r / 2.0;
    } else {
      v = m * m * m / 2.0;
    }
  }
  if (!(v > 0.0)) v = 1e-14;
  if (v >= 1.0) v = 0.99999999999999;
  return v;
}

// Coefficients of one segment of n samples (n >= 1).
inline CurveLawCoefs curveLawCoefs(double c, long n) {
  CurveLawCoefs k;
  k.v = curveLawSteepness(c);
  k.D = kCurvePi / std::log(1.0 / k.v - 1.0);
  k.E = std::exp(-2.0 * kCurvePi / k.D);
  k.F = 1.0 / (1.0 - k.E);
  k.G = std::exp(-2.0 * kCurvePi / ((double)n * k.D));
  return k;
}

// True when the law degenerates (E rounds to exactly 1, so 1 - E is 0): the
// segment is then drawn as the straight line it approaches, fraction = j / n.
inline bool curveLawIsDegenerate(const CurveLawCoefs& k) { return !std::isfinite(k.F) || !std::isfinite(k.G); }

// Steps through one segment of n samples that starts at level y0 and rises by d, calling
// emit(j, out) for j = 1..n with the output (1 - level) after sample j. The running power
// G^j is formed by repeated multiplication, so every caller gets the same values; callers
// that write into a table skip the samples that fall past its end. Returns the coefficients.
template <class Emit>
inline CurveLawCoefs curveLawSegment(double curve, long n, double y0, double d, Emit&& emit) {
  const CurveLawCoefs k = curveLawCoefs(curve, n);
  if (curveLawIsDegenerate(k)) {
    for (long j = 1; j <= n; j++) emit(j, 1.0 - y0 - d * ((double)j / (double)n));
    return k;
  }
  const double o = k.E;
  double power = 1.0;
  for (long j = 1; j <= n; j++) {
    power *= k.G;
    emit(j, 1.0 - y0 - d + (power - o) * d / (1.0 - o));
  }
  return k;
}

}  // namespace vortrel
