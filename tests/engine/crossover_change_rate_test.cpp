// A crossover-frequency change while signal runs, at any rate a host sets: the new band pair
// settles unheard and then fades in over 10 ms of samples, a count held to what an int holds.
// Far past the standard rates the counts no longer wrap round or overflow into a change that
// ends at once (a step where a fade belongs); the output stays finite throughout.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/AudioPath.h"

namespace {

// Frames the change is followed for: past the longest settling a pole that rounds to z = 1 is
// given (8 million frames at the largest rates).
constexpr long kFollowed = 1L << 24;

class CrossoverChangeRate : public testing::TestWithParam<float> {};

TEST_P(CrossoverChangeRate, FadesOverTenMillisecondsAsFarAsAnIntCounts) {
  const float rate = GetParam();
  Crossover x;
  x.freq = 0.0f;
  x.on = 1;
  x.reset(rate);
  std::vector<float> in(kBandBufferSize), out(kBandBufferSize);
  uint32_t seed = 5u;
  auto split = [&](int n) {
    for (int i = 0; i < n; i++) {
      seed = seed * 1664525u + 1013904223u;
      in[i] = (float)((int32_t)seed >> 8) / 16777216.0f;
    }
    // One channel: the change runs sample by sample either way.
    EXPECT_TRUE(x.split(in.data(), nullptr, out.data(), nullptr, n, false, false));
    for (int i = 0; i < n; i++) ASSERT_TRUE(std::isfinite(out[i]) && std::isfinite(x.band[0][i])) << i;
  };
  split(kBandBufferSize);
  x.freq = 1.0f;
  x.beginBlock(rate);
  ASSERT_TRUE(x.changing());
  long frames = 0;  // in whole spans: the change ends within the last
  while (x.changing() && frames < kFollowed) {
    const int n = frames + kBandBufferSize < kFollowed ? kBandBufferSize : (int)(kFollowed - frames);
    split(n);
    frames += n;
    if (HasFatalFailure()) return;
  }
  // The fade alone takes 10 ms of samples, or as many as an int counts; the settling before it
  // takes at most a second.
  const double fade = std::min(std::round(0.01 * (double)rate), (double)INT_MAX);
  if (fade + (double)rate <= (double)kFollowed) {
    EXPECT_FALSE(x.changing());
    EXPECT_GE((double)frames, fade);
    EXPECT_LE((double)frames, fade + (double)rate + (double)kBandBufferSize);
  } else {
    EXPECT_TRUE(x.changing()) << "ended after " << frames << " frames of a fade of " << fade;
  }
}

// Standard rates, where the change ends within the frames followed, and rates where 10 ms
// of samples pass what an int holds, up to the largest float.
INSTANTIATE_TEST_SUITE_P(Rates, CrossoverChangeRate,
                         testing::Values(44100.0f, 192000.0f, 2.2e11f, 3e11f, 1e12f, 1e20f, FLT_MAX),
                         [](const testing::TestParamInfo<float>& info) {
                           char text[32];
                           std::snprintf(text, sizeof text, "%g", (double)info.param);
                           std::string name;
                           for (const char* c = text; *c; c++) name += (*c == '+' ? '_' : *c == '.' ? 'p' : *c);
                           return name + "Hz";
                         });

}  // namespace
