// The input scope ring after a short sub-block, the segment law with its own division, and
// the pulse-width bend's single-precision power.
#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_support.h"
#include "filter/CurveLaw.h"

namespace {

using audiotest::Engine;

// A full sub-block followed by a one-sample one (13-frame host blocks) still fills the input
// ring up to the new index at an ordinary rate (Rate 0.5, speed x16: ~95 entries a sample).
TEST(AudioPathExact, InputScopeRingHasNoGapAfterAShortSubBlock) {
  audiotest::resetTransport();
  Engine e;
  LfoDSP* d = e.dsp;
  d->scope.waveformDisplay = 1;
  d->setParameter(0, 0.5f);
  d->setParameter(30, 1.0f);          // warp of graph 4: x16
  d->setParameter(78, 4.0f / 11.0f);  // show graph 4
  ASSERT_EQ(d->clock.speedMult[4], 16.0);
  for (int i = 0; i < kEnvTableSize; i++) d->scope.in[i] = -7.0f;
  std::vector<float> in(650, 1.0f), l, r;  // less than one pass of the table (~689 samples)
  e.run(in, l, r, 13);
  const int last = d->scope.inLast;
  ASSERT_GT(last, 60000);
  int gaps = 0;
  for (int i = 0; i <= last; i++) gaps += d->scope.in[i] != 1.0f;
  EXPECT_EQ(gaps, 0);
}

// Each sample of a segment is 1 - y0 - d + (a^j - o) d / (1 - o), with a true division.
// Curve 1 from level 0.4 to 0.9 over 100 samples: at j = 44 the division gives 0.599999964,
// a multiplication by a stored 1 / (1 - o) gives 0.600000024.
TEST(GraphStoreExact, SegmentSamplesDivideRatherThanMultiplyByAReciprocal) {
  Engine e;
  LfoDSP* d = e.dsp;
  const int g = 1;
  d->graphs.count[g] = 2;
  d->graphs.pos[g][0] = 0;
  d->graphs.level[g][0] = 0.4;
  d->graphs.curve[g][0] = 1.0;
  d->graphs.pos[g][1] = 100;
  d->graphs.level[g][1] = 0.9;
  d->graphs.curve[g][1] = 0.5;
  d->graphs.pos[g][2] = 65536;
  d->graphs.level[g][2] = 0.4;
  d->graphs.curve[g][2] = 0.5;
  d->graphs.render(g);
  const float y0 = 0.4f, dd = (float)(0.9 - 0.4);
  const double v = vortrel::curveLawSteepness(1.0);
  const double K = 3.141592653589793 / std::log(1.0 / v - 1.0);
  const double o = std::exp(-2.0 * 3.141592653589793 / K);
  const double a = std::exp(-2.0 * 3.141592653589793 / (100.0 * K));
  double aj = 1.0;
  for (int j = 1; j <= 100; j++) {
    aj *= a;
    const float want = (float)(1.0 - (double)y0 - (double)dd + (aj - o) * (double)dd / (1.0 - o));
    ASSERT_EQ(d->graphs.table(g)[j], want) << j;
  }
  EXPECT_EQ(d->graphs.table(g)[44], 0.599999964f);
}

// The pulse-width bend takes phase^16 as the single-precision power: PWM 1.0 at phase 0.85029
// reads index 5096 (repeated squaring in single precision reads 5095).
TEST(LfoPhaseExact, PulseWidthBendUsesTheSinglePrecisionPower) {
  Engine e;
  LfoDSP* d = e.dsp;
  d->lfo.freeRunning = 1;
  d->lfo.pwm = 1.0f;
  d->lfo.phaseOffset = 0.0f;
  d->clock.freeIncrement = 0.25;
  d->clock.freePhase = 0.60029;
  d->ProcessPadLFO();
  const double ph = 0.60029 + 0.25;
  const double b = std::fabs((double)(1.0f * 1.992f - 0.996f));
  const double want = b * (double)std::pow((float)ph, 16.0f) + (1.0 - b) * ph;
  EXPECT_EQ(d->clock.shownTableIndex, (int)(65535.0 * want));
  EXPECT_EQ(d->clock.shownTableIndex, 5096);
}

}  // namespace
