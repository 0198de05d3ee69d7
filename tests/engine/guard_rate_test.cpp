// The host sets a new rate and suspends the plug-in but goes on processing, switching the
// filter off and on: the filter pair runs at the rate of the latest resume until the next, and
// its runaway guard counts the frames the filter is off at that rate too. Block by block, the
// guard holds bit for bit what it holds with the rate unchanged. The order runs in a child
// with a deadline, as a guard counting at two rates once looped for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "fast_voice_lane.h"
#include "tests/filter/deadline_child.h"

namespace {

using audiotest::Engine;

// The held level after each block: a formant type at `first` in noise that is loud for a
// stretch, then `later` set and the plug-in suspended, then blocks of any size with the filter
// off and on.
std::vector<float> heldLevels(float first, float later) {
  Engine e;
  audiotest::startAt(e, first);
  AEffect* a = e.aeffect();
  a->setParameter(a, kParamFilterType, 90.0f / 92.0f);  // "Formant-II"
  a->setParameter(a, kParamFilterOn, 1.0f);
  std::vector<float> in = audiotest::noise(20000, 7);
  for (int i = 1500; i < 4000; ++i) in[i] *= 16.0f;
  std::vector<float> l(in.size()), r(in.size()), held;
  int at = 0;
  auto block = [&](int frames) {
    std::vector<float> inL(in.begin() + at, in.begin() + at + frames), inR(inL);
    e.process(inL.data(), inR.data(), l.data() + at, r.data() + at, frames);
    at += frames;
    held.push_back(e.dsp->audio.guard.heldLevel());
  };
  for (int k = 0; k < 3; ++k) block(512);
  audiotest::transport().sampleRate = later;
  a->dispatcher(a, effSetSampleRate, 0, 0, nullptr, later);
  a->dispatcher(a, effMainsChanged, 0, 0, nullptr, 0.0f);
  bool on = false;
  for (int frames : {512, 512, 100, 1000, 2048, 37, 4096, 1024, 67, 441, 3000, 700}) {
    a->setParameter(a, kParamFilterOn, on ? 1.0f : 0.0f);
    block(frames);
    on = !on;
  }
  return held;
}

TEST(GuardRate, UntilTheResumeTheGuardCountsAtTheRateTheFilterRunsAt) {
  const std::pair<float, float> changes[] = {{44100.0f, 96000.0f}, {44100.0f, 277823.0f}, {96000.0f, 44100.0f}};
  for (auto [first, later] : changes) {
    const std::string where = std::to_string((int)first) + " to " + std::to_string((int)later);
    const deadline::Outcome o = deadline::inChild([&] {
      const std::vector<float> held = heldLevels(first, later);
      return std::string(reinterpret_cast<const char*>(held.data()), held.size() * sizeof(float));
    });
    ASSERT_TRUE(o.returned) << where << ": " << o.failure;
    std::vector<float> held(o.result.size() / sizeof(float));
    std::memcpy(held.data(), o.result.data(), held.size() * sizeof(float));
    const std::vector<float> same = heldLevels(first, first);
    ASSERT_EQ(held.size(), same.size()) << where;
    for (size_t k = 0; k < held.size(); ++k) EXPECT_EQ(held[k], same[k]) << where << ", after block " << k;
    // What is compared is the loud stretch held, and falling.
    const float most = *std::max_element(same.begin(), same.end());
    EXPECT_GT(most, 4.0f) << where;
    EXPECT_LT(same.back(), most) << where;
  }
}

}  // namespace
