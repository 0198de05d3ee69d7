// Pause handshake under a racing release: the audio thread's block-start test and a writer's
// release interleave freely; once the writer has released, no stale pause may remain.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "audio_test_support.h"

namespace {

using audiotest::Engine;

void yieldInsteadOfSleep(unsigned) { std::this_thread::yield(); }

TEST(PauseRace, ReleaseBetweenTheBlockStartTestAndItsMarksLeavesNoPause) {
  audiotest::resetTransport();
  Engine e;
  LfoDSP* d = e.dsp;
  d->pause.sleep = yieldInsteadOfSleep;
  std::atomic<bool> stop{false};
  std::atomic<long> starts{0};
  // The audio side: block-start tests back to back, so a release often lands between a test
  // of the request and the marks it sets.
  std::thread audio([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      d->pause.testAtBlockStart();
      starts.fetch_add(1);
    }
  });
  // A fixed number of cycles, each one a pause the audio side has seen and a release racing
  // with its next block-start tests: on a loaded machine the test takes longer, it does not
  // check less.
  constexpr int kCycles = 2000;
  int stale = 0;
  for (int cycle = 0; cycle < kCycles; cycle++) {
    d->setAndWaitForSafety();
    // The request stays raised when the wait gives up; the audio side marks it sooner or later.
    while (d->pause.paused.load() == 0) std::this_thread::yield();
    d->resume_DSP();
    // Two whole block starts after the release: no writer holds the pause, so neither may
    // leave it on.
    const long s0 = starts.load();
    while (starts.load() < s0 + 2) std::this_thread::yield();
    if (d->pause.paused.load() != 0 || d->pause.ack.load() != 0) stale++;
  }
  stop = true;
  audio.join();
  EXPECT_EQ(stale, 0) << "in " << kCycles << " pause cycles";

  // The engine plays again.
  std::vector<float> l(64, 0.25f), r(64, 0.25f), ol(64, 9.0f), orr(64, 9.0f);
  e.process(l.data(), r.data(), ol.data(), orr.data(), 64);
  EXPECT_FLOAT_EQ(ol[63], 0.25f * 1.0003273f);
}

}  // namespace
