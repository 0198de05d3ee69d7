// Pause handshake under a racing release: the audio thread's block-start test and a writer's
// release interleave freely; once the writer has released, no stale pause may remain.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
  int stale = 0;
  int cycles = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (cycles < 20000 && stale == 0 && std::chrono::steady_clock::now() < deadline) {
    d->setAndWaitForSafety();
    d->resume_DSP();
    // Two whole block starts after the release: no writer holds the pause, so neither may
    // leave it on.
    const long s0 = starts.load();
    while (starts.load() < s0 + 2) std::this_thread::yield();
    if (d->pause.paused.load() != 0 || d->pause.ack.load() != 0) stale++;
    cycles++;
  }
  stop = true;
  audio.join();
  EXPECT_EQ(stale, 0) << "after " << cycles << " pause cycles";
  EXPECT_GT(cycles, 100);

  // The engine plays again.
  std::vector<float> l(64, 0.25f), r(64, 0.25f), ol(64, 9.0f), orr(64, 9.0f);
  e.process(l.data(), r.data(), ol.data(), orr.data(), 64);
  EXPECT_FLOAT_EQ(ol[63], 0.25f * 1.0003273f);
}

}  // namespace
