// The flushes skip their round trip through double at magnitudes of kFlushKeeps and above;
// over every float, each gives exactly the round trip's bits.
//
// The floating-point mode does not matter: at those magnitudes no denormal number takes part
// in the round trip, and below them both forms are the same code.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "filter/Denormals.h"
#include "filter/HalfBandSampler.h"

namespace {

uint32_t bitsOf(float x) {
  uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

float floatOf(uint32_t b) {
  float x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// Every bit pattern, in four quarters on threads of their own; a pattern whose two results
// differ (the lowest of its quarter), or none.
template <class Fast, class Full>
bool firstDifference(Fast fast, Full full, uint32_t& at) {
  constexpr int kQuarters = 4;
  bool found[kQuarters] = {};
  uint32_t where[kQuarters] = {};
  std::vector<std::thread> threads;
  for (int q = 0; q < kQuarters; q++)
    threads.emplace_back([&, q] {
      const uint64_t begin = (uint64_t)q << 30, end = (uint64_t)(q + 1) << 30;
      for (uint64_t b = begin; b < end; b++) {
        const float x = floatOf((uint32_t)b);
        if (bitsOf(fast(x)) != bitsOf(full(x))) {
          found[q] = true;
          where[q] = (uint32_t)b;
          return;
        }
      }
    });
  for (std::thread& t : threads) t.join();
  for (int q = 0; q < kQuarters; q++)
    if (found[q]) {
      at = where[q];
      return true;
    }
  return false;
}

TEST(DenormalFlush, EveryFloatGivesTheRoundTripsBits) {
  using namespace vortrel;
  uint32_t at = 0;
  EXPECT_FALSE(firstDifference(
      flushState, [](float x) { return addThenRemove(x, kDenormalOffset); }, at))
      << "flushState differs at 0x" << std::hex << at;
  EXPECT_FALSE(firstDifference(
      flushInput, [](float x) { return removeThenAdd(x, kDenormalOffset); }, at))
      << "flushInput differs at 0x" << std::hex << at;
  EXPECT_FALSE(firstDifference(
      flushCrossoverState, [](float x) { return addThenRemove(x, 1e-18); }, at))
      << "flushCrossoverState differs at 0x" << std::hex << at;
}

// The threshold is not vacuous: just below it some floats do change.
TEST(DenormalFlush, SmallerMagnitudesDoChange) {
  using namespace vortrel;
  int changed = 0;
  for (float x = kFlushKeeps; x > 1e-40f; x *= 0.5f) changed += addThenRemove(x, 1e-18) != x;
  EXPECT_GT(changed, 0);
  EXPECT_EQ(flushState(1e-30f), 0.0f);
  EXPECT_EQ(flushInput(-1e-30f), 0.0f);
}

// The sampler's two-lane flush: lane by lane the scalar one, whichever path it takes.
TEST(DenormalFlush, SamplerLanesFlushEachLaneAsTheScalarFlush) {
  typedef float Lanes __attribute__((vector_size(16)));
  using State = rspl::HalfBandStateT<Lanes>;
  const float values[] = {0.0f,   -0.0f, 1e-30f, -1e-30f, 0x1p-30f, -0x1p-30f, 0x1.fffffep-31f, -0x1.fffffep-31f,
                          1e-20f, 0.25f, -3.0f,  1e-10f,  1e-45f,   -1e-38f};
  for (float l : values)
    for (float r : values) {
      const Lanes y = State::flush(Lanes{l, r, 0.0f, 0.0f});
      EXPECT_EQ(bitsOf(y[0]), bitsOf(vortrel::removeThenAdd(l, vortrel::kDenormalOffset))) << l << " " << r;
      EXPECT_EQ(bitsOf(y[1]), bitsOf(vortrel::removeThenAdd(r, vortrel::kDenormalOffset))) << l << " " << r;
      EXPECT_EQ(bitsOf(y[2]), 0u);
      EXPECT_EQ(bitsOf(y[3]), 0u);
    }
}

}  // namespace
