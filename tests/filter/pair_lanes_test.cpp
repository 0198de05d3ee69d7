// The two-channel loops compute per channel exactly what one filter computes alone, and the
// speculated zero term of the French low-pass's feedback gives the bits of the full expression
// for every kind of value, in every flush mode of the processor.
//
// "The same" is the same bits, except that of two NaNs the processor keeps the one in the
// operand order the compiler picked, which source code does not fix: a NaN matches any NaN.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include <xmmintrin.h>

#include "filter/MinusZeroTimes.h"
#include "filter_test_support.h"

namespace {

uint32_t bitsOf(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

::testing::AssertionResult same(float a, float b) {
  if (bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hex << bitsOf(a) << " and " << bitsOf(b);
}

float fromBits(uint32_t b) {
  float v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

struct CsrMode {
  const char* name;
  unsigned bits;  // flush-to-zero 0x8000, denormals-are-zero 0x40
};
constexpr CsrMode kModes[] = {{"plain", 0}, {"FTZ+DAZ", 0x8040}, {"DAZ", 0x40}, {"FTZ", 0x8000}};

struct CsrScope {
  unsigned saved = _mm_getcsr();
  explicit CsrScope(unsigned bits) { _mm_setcsr((saved & ~0x8040u) | bits); }
  ~CsrScope() { _mm_setcsr(saved); }
};

std::vector<float> specialValues() {
  const float inf = std::numeric_limits<float>::infinity();
  return {0.0f,
          -0.0f,
          1.0f,
          -1.0f,
          -2.5f,
          0.3f,
          FLT_MIN,
          -FLT_MIN,
          1e-40f,
          -1e-40f,
          fromBits(1),
          FLT_MAX,
          -FLT_MAX,
          inf,
          -inf,
          std::nanf(""),
          -std::nanf(""),
          fromBits(0x7fc12345u),
          fromBits(0xffa00001u)};
}

TEST(MinusZeroTimes, GivesTheBitsOfTheWholeExpressionForEveryKindOfValue) {
  const std::vector<float> v = specialValues();
  for (const CsrMode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    CsrScope csr(mode.bits);
    for (float x : v)
      for (float in : v) {
        volatile float vx = x, vin = in;
        const float whole = vx - 0.0f * vin;
        EXPECT_TRUE(same(vfb::minusZeroTimes(vx, vin), whole)) << bitsOf(x) << " " << bitsOf(in);
        // On lanes, with the other channel and the unused lanes holding other values.
        const vfb::Lanes lx{vx, 1.0f, 0.0f, NAN}, lin{vin, 0.5f, NAN, 0.0f};
        const vfb::Lanes r = vfb::minusZeroTimes(lx, lin);
        EXPECT_TRUE(same(r[0], whole)) << bitsOf(x) << " " << bitsOf(in);
        EXPECT_EQ(r[1], 1.0f);
        const vfb::Lanes swapped = vfb::minusZeroTimes(vfb::Lanes{2.0f, vx, 0.0f, 0.0f}, vfb::Lanes{1.0f, vin, 0, 0});
        EXPECT_TRUE(same(swapped[1], whole)) << bitsOf(x) << " " << bitsOf(in);
        EXPECT_EQ(swapped[0], 2.0f);
      }
  }
}

// Input in segments that reach the filters' special cases: noise, silence, values far below
// and far beyond the clip, and last values that are not finite.
std::vector<float> hardInput(uint32_t seed) {
  std::vector<float> x;
  uint32_t s = seed;
  auto noise = [&](float amp) {
    s = s * 1664525u + 1013904223u;
    return amp * ((float)(s >> 8) / 8388608.0f - 1.0f);
  };
  for (int i = 0; i < 3000; i++) x.push_back(noise(0.8f));
  for (int i = 0; i < 500; i++) x.push_back(0.0f);
  for (int i = 0; i < 500; i++) x.push_back(noise(1e-30f));
  for (int i = 0; i < 500; i++) x.push_back(i % 2 ? -0.0f : 0.0f);
  for (int i = 0; i < 1000; i++) x.push_back(noise(40.0f));
  for (int i = 0; i < 300; i++) x.push_back(noise(0.5f));
  x.push_back(INFINITY);
  for (int i = 0; i < 100; i++) x.push_back(noise(0.5f));
  x.push_back(NAN);
  for (int i = 0; i < 100; i++) x.push_back(noise(0.5f));
  return x;
}

struct PairCase {
  int type;
  float cutoff, res, var;
};

std::string caseName(const ::testing::TestParamInfo<PairCase>& info) {
  const PairCase& c = info.param;
  return "type" + std::to_string(c.type) + "_c" + std::to_string((int)(c.cutoff * 100)) + "_r" +
         std::to_string((int)(c.res * 100)) + "_v" + std::to_string((int)(c.var * 100));
}

class PairLoops : public ::testing::TestWithParam<PairCase> {};

// A stereo pair beside two filters that each run one channel alone, fed 24-sample segments with
// the parameters setFor(segment) gives.
template <class SetFor>
void expectPairIsTwoAlone(VGlobalCoeffs* table, SetFor setFor) {
  const std::vector<float> inL = hardInput(7), inR = hardInput(99);
  auto l = ftest::makeFilter(table, 96000.0f), r = ftest::makeFilter(table, 96000.0f);
  auto ml = ftest::makeFilter(table, 96000.0f), mr = ftest::makeFilter(table, 96000.0f);
  std::vector<float> outL(inL.size()), outR(inR.size()), monoL(inL.size()), monoR(inR.size());
  for (size_t i = 0, seg = 0; i < inL.size(); i += 24, seg++) {
    const long n = (long)std::min<size_t>(24, inL.size() - i);
    const ftest::Params p = setFor(seg);
    VFilter::processBufferPair(*l, *r, p.p, inL.data() + i, outL.data() + i, inR.data() + i, outR.data() + i, n);
    ml->processBuffer(p.p, inL.data() + i, monoL.data() + i, n);
    mr->processBuffer(p.p, inR.data() + i, monoR.data() + i, n);
  }
  for (size_t i = 0; i < inL.size(); i++) {
    ASSERT_TRUE(same(outL[i], monoL[i])) << "left, sample " << i;
    ASSERT_TRUE(same(outR[i], monoR[i])) << "right, sample " << i;
  }
}

TEST_P(PairLoops, EachChannelIsBitForBitWhatOneFilterComputesAlone) {
  const PairCase c = GetParam();
  auto table = ftest::makeTable(48000.0f);
  for (const CsrMode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    CsrScope csr(mode.bits);
    expectPairIsTwoAlone(table.get(), [&](size_t seg) {
      ftest::Params p;
      p.type(c.type).res(c.res).var(c.var).drive(0.3f).mix(0.9f);
      p.cutoff(c.cutoff + 0.05f * (float)(seg % 7) / 7.0f);  // a moving cutoff
      return p;
    });
  }
}

// A pair decodes its parameters once where the type allows: with every parameter moving, the
// filter switched off and on, and the type switching among decoded-once types and others, each
// channel must stay what one filter computes alone.
TEST(PairLoops, EveryParameterMovingAndTypesSwitching) {
  auto table = ftest::makeTable(48000.0f);
  const int types[] = {7, 8, 9, 10, 13, 16, 19, 20, 21, 24, 27, 30, 33, 34, 50, 10, 6, 22};
  expectPairIsTwoAlone(table.get(), [&](size_t seg) {
    const float t = (float)(seg % 13) / 13.0f;
    ftest::Params p;
    p.type(types[(seg / 9) % (sizeof types / sizeof *types)])
        .cutoff(0.2f + 0.6f * t)
        .res(1.0f - t)
        .var(0.5f * t)
        .drive(-0.5f + 1.5f * t)
        .mix(0.3f + 0.7f * t)
        .on(seg % 40 == 39 ? 0.0f : 1.0f);
    return p;
  });
}

INSTANTIATE_TEST_SUITE_P(LowPasses, PairLoops,
                         ::testing::Values(PairCase{86, 0.45f, 0.6f, 0.4f}, PairCase{86, 0.9f, 1.0f, 1.0f},
                                           PairCase{86, 0.1f, 0.0f, 0.0f}, PairCase{87, 0.45f, 0.6f, 0.4f},
                                           PairCase{87, 0.95f, 1.0f, 0.0f}, PairCase{87, 0.05f, 0.2f, 0.7f}),
                         caseName);

}  // namespace
