// When the sequencer route sends an event: the block's time plus the frames' span at the host's
// rate, at every rate a host may set, the smallest positive float included, where one frame
// lasts longer than any time stamp holds. (The route itself sends only with a sequencer
// destination, so the time is checked on its own.)
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/SequencerRoute.h"

namespace {

// The latest an event may go out after its block: whole seconds of the sequencer's time stamp.
constexpr uint64_t kLatestOffsetNs = 4294967295ull * 1000000000ull;

TEST(SequencerEventTime, IsTheFramesSpanAtTheHostsRateHeldToWhatAStampHolds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (uint64_t blockTime : {uint64_t(0), uint64_t(123456789012345), uint64_t(1) << 62})
    for (float rate :
         {44100.0f, 48000.0f, 768000.0f, 1.0f, 1e-7f, 1e-9f, FLT_TRUE_MIN, FLT_MAX, inf, 0.0f, -48000.0f, nan}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, block at " << blockTime);
      // A rate that is not positive counts as 44100 Hz.
      const long double used = rate > 0.0f ? (long double)rate : 44100.0L;
      uint64_t previous = blockTime;
      for (VstInt32 frame : {-5, 0, 1, 441, 4095, 65535}) {
        const uint64_t t = SequencerRoute::eventTime(blockTime, frame, rate);
        ASSERT_GE(t, previous) << "frame " << frame;
        previous = t;
        const long double exact = frame > 0 ? (long double)frame * 1e9L / used : 0.0L;
        if (exact < (long double)kLatestOffsetNs)
          EXPECT_LE(std::fabs((long double)(t - blockTime) - exact), 1.0L + exact * 1e-15L) << "frame " << frame;
        else
          EXPECT_EQ(t - blockTime, kLatestOffsetNs) << "frame " << frame;
      }
    }
}

}  // namespace
