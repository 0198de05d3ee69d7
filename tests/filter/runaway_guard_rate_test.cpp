// The runaway guard counts its frames at one rate, that of its formant runs, whatever rate it
// is told the filter was off at and whatever rate a later run comes at: a stretch of time
// counts the same in any rate, a span under way carries over to a run at another rate, and no
// count is negative. Every call returns: each case runs in a child with a deadline, as a loop
// that steps backwards never ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "filter/HalfBandSampler.h"
#include "filter/RunawayGuard.h"
#include "tests/filter/deadline_child.h"

namespace {

struct QuietSamplers {
  rspl::HalfBandSampler s[4];
  QuietSamplers() {
    for (auto& x : s) {
      x.set_coefs(rspl::kEngineHalfBandCoefs);
      x.clear_buffers();
    }
  }
};

// A formant run of `frames` frames of a constant input level at a host rate; its bound.
float run(vortrel::RunawayGuard& guard, long frames, float rate, float level = 0.01f) {
  static const QuietSamplers quiet;
  std::vector<float> in((size_t)std::max(frames, 1L), level);
  return guard.formantBound(in.data(), in.data(), frames, rate, 1.0f, quiet.s[0], quiet.s[1], quiet.s[2], quiet.s[3]);
}

// Floats as the child hands them back, and back again.
std::string bytesOf(const std::vector<float>& v) {
  return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(float));
}
std::vector<float> floatsOf(const std::string& s) {
  std::vector<float> v(s.size() / sizeof(float));
  std::memcpy(v.data(), s.data(), v.size() * sizeof(float));
  return v;
}

// The filter off between runs: a span partly filled by a run of 67 frames, then `offFrames`
// at the rate it is told, then runs of 1024 frames; told the same time at the runs' own rate,
// the guard holds and bounds exactly the same. In the engine the filter runs at the rate of the
// latest resume while the host's rate may have changed since.
struct OffCase {
  float runRate;
  long offFrames;
  float offRate;
  long sameTimeAtRunRate;  // offFrames / offRate x runRate, rounded
};

TEST(RunawayGuardRates, TheFilterOffCountsTheSameTimeAtTheRateOfTheRuns) {
  const OffCase cases[] = {
      {44100.0f, 2048, 277823.0f, 325},  // the frames cross a whole span at the runs' rate
      {44100.0f, 512, 96000.0f, 235},    //
      {44100.0f, 9000, 96000.0f, 4134},  // three spans and more: the spans are emptied
      {96000.0f, 512, 44100.0f, 1115},   // a lower rate than the runs'
      {48000.0f, 700, 48000.0f, 700},    // one rate: as it always was
  };
  for (const OffCase& c : cases) {
    const std::string where = std::to_string(c.offFrames) + " frames at " + std::to_string((int)c.offRate) +
                              " after runs at " + std::to_string((int)c.runRate);
    // Held level and bound after each step, for the rate told and for the runs' own.
    auto trace = [&](long offFrames, float offRate) {
      vortrel::RunawayGuard guard;
      std::vector<float> t;
      for (int k = 0; k < 3; ++k) run(guard, 504, c.runRate, 0.5f);
      t.push_back(run(guard, 67, c.runRate, 0.5f));
      t.push_back(guard.heldLevel());
      guard.elapse(offFrames, offRate);
      t.push_back(guard.heldLevel());
      for (int k = 0; k < 4; ++k) {
        t.push_back(run(guard, 1024, c.runRate));
        t.push_back(guard.heldLevel());
      }
      return bytesOf(t);
    };
    const deadline::Outcome told = deadline::inChild([&] { return trace(c.offFrames, c.offRate); });
    ASSERT_TRUE(told.returned) << where << ": " << told.failure;
    const std::vector<float> t = floatsOf(told.result);
    const std::vector<float> same = floatsOf(trace(c.sameTimeAtRunRate, c.runRate));
    ASSERT_EQ(t.size(), same.size()) << where;
    for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i], same[i]) << where << ", value " << i;
    // Nothing held passes the driven level the input had.
    EXPECT_LE(t[2], 0.5f) << where;
  }
}

// A run at another rate than the runs before, with the span under way partly filled: fuller
// than a whole span at the new rate, or far from it. The input holds a level of 8 for a tenth
// of a second across the change, then 0.01 for a tenth: the level was kept through whole spans,
// so what is held falls with kFormantLevelTime as it does at one rate, and the first run after
// the change is bounded by its own input.
struct ChangeCase {
  float before, after;
  long filled;  // frames of the span under way at the change
};

TEST(RunawayGuardRates, ASpanPartlyFilledCarriesOverToARunAtAnotherRate) {
  const ChangeCase cases[] = {
      {96000.0f, 44100.0f, 700},  // more than a span at 44.1 kHz
      {277823.0f, 44100.0f, 2115}, {44100.0f, 96000.0f, 300}, {44100.0f, 384000.0f, 440}, {48000.0f, 48000.0f, 300},
  };
  for (const ChangeCase& c : cases) {
    const std::string where =
        std::to_string((int)c.before) + " to " + std::to_string((int)c.after) + ", " + std::to_string(c.filled);
    const deadline::Outcome o = deadline::inChild([&] {
      vortrel::RunawayGuard guard;
      // Whole spans and `filled` frames more, at the first rate; the rest of the tenth at the second.
      const long span = std::lround(vortrel::kFormantSpanTime * c.before);
      const long loudBefore = 2 * span + c.filled;
      std::vector<float> t;
      for (long at = 0; at < loudBefore;) {
        const long n = std::min(512L, loudBefore - at);
        run(guard, n, c.before, 8.0f);
        at += n;
      }
      const double left = 0.1 - (double)loudBefore / c.before;
      const long loudAfter = std::lround(left * c.after);
      t.push_back(run(guard, std::min(loudAfter, 480L), c.after, 8.0f));
      for (long at = 480; at < loudAfter; at += 480) run(guard, std::min(480L, loudAfter - at), c.after, 8.0f);
      const long quiet = std::lround(0.1 * c.after);
      for (long at = 0; at < quiet; at += 480) run(guard, std::min(480L, quiet - at), c.after);
      t.push_back(guard.heldLevel());
      return bytesOf(t);
    });
    ASSERT_TRUE(o.returned) << where << ": " << o.failure;
    const std::vector<float> t = floatsOf(o.result);
    ASSERT_EQ(t.size(), 2u) << where;
    EXPECT_EQ(t[0], vortrel::kFormantRunawayGain * 8.0f) << where;
    EXPECT_GT(t[1], 8.0f * std::exp(-0.1f / vortrel::kFormantLevelTime) * 0.99f) << where;
    EXPECT_LE(t[1], 8.0f) << where;
  }
}

// Counts that are no frames or too many, and rates at the edges: an infinite one is what the
// filter's doubled rate becomes past the largest float. What is held never grows from a call,
// every call returns, and the bound stays finite and within the fixed one.
TEST(RunawayGuardRates, NoCountIsNegativeAndEveryCallReturns) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Call {
    const char* what;
    bool off;  // elapse, else a formant run
    long frames;
    float rate;
  };
  const Call calls[] = {
      {"a run of no frames", false, 0, 48000.0f},
      {"a run of -5 frames", false, -5, 48000.0f},
      {"a run of -5 frames at another rate", false, -5, 44100.0f},
      {"the filter off for -5 frames", true, -5, 48000.0f},
      {"the filter off for no frames", true, 0, 48000.0f},
      {"the filter off for every frame a count holds", true, std::numeric_limits<long>::max(), 48000.0f},
      {"the filter off at an infinite rate", true, 4096, kInf},
      {"the filter off at the lowest positive rate", true, 4096, std::numeric_limits<float>::denorm_min()},
      {"a run at an infinite rate", false, 4096, kInf},
      {"a run at the largest rate", false, 4096, std::numeric_limits<float>::max()},
      {"a run at 1 Hz", false, 4096, 1.0f},
  };
  for (const Call& c : calls) {
    const deadline::Outcome o = deadline::inChild([&] {
      vortrel::RunawayGuard guard;
      std::vector<float> t;
      run(guard, 700, 48000.0f, 0.5f);
      t.push_back(guard.heldLevel());
      if (c.off)
        guard.elapse(c.frames, c.rate);
      else
        run(guard, c.frames, c.rate, 0.0f);
      t.push_back(guard.heldLevel());
      // Then on at the first rate again, at either rate's side of the span under way.
      for (long n : {100L, 1024L, 9000L}) t.push_back(run(guard, n, 48000.0f, 0.5f));
      return bytesOf(t);
    });
    ASSERT_TRUE(o.returned) << c.what << ": " << o.failure;
    const std::vector<float> t = floatsOf(o.result);
    ASSERT_EQ(t.size(), 5u) << c.what;
    EXPECT_LE(t[1], t[0]) << c.what;
    for (size_t i = 2; i < t.size(); ++i) {
      EXPECT_TRUE(std::isfinite(t[i])) << c.what;
      EXPECT_GE(t[i], vortrel::kFormantRunawayGain * 0.5f) << c.what;
      EXPECT_LE(t[i], vortrel::kRunawayBound) << c.what;
    }
  }
}

}  // namespace
