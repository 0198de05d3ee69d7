// Pause handshake: the writer's bounded wait, the suspended shortcut, nesting on one thread,
// a second writer on another thread waiting its turn, and the answer a timed-out writer gets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audio_test_support.h"

namespace {

using audiotest::Engine;

std::atomic<int> gSleeps{0};
void countingSleep(unsigned) { gSleeps.fetch_add(1); }
void realSleep(unsigned micros) {
  gSleeps.fetch_add(1);
  std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

class Pause : public ::testing::Test {
 protected:
  void SetUp() override {
    audiotest::resetTransport();
    gSleeps = 0;
    e.dsp->pause.sleep = countingSleep;
  }
  // One block of a constant input; true when the output was silent.
  bool blockIsSilent() {
    std::vector<float> l(64, 0.25f), r(64, 0.25f), ol(64, 9.0f), orr(64, 9.0f);
    e.process(l.data(), r.data(), ol.data(), orr.data(), 64);
    for (int i = 0; i < 64; i++)
      if (ol[i] != 0.0f || orr[i] != 0.0f) return false;
    return true;
  }
  Engine e;
};

TEST_F(Pause, SuspendedEngineIsPausedWithoutSleeping) {
  LfoDSP* d = e.dsp;
  EXPECT_EQ(d->pause.request.load(), -1);
  d->suspend();
  EXPECT_TRUE(d->setAndWaitForSafety());
  EXPECT_EQ(gSleeps.load(), 0);
  EXPECT_EQ(d->pause.request.load(), 1);
  EXPECT_EQ(d->pause.paused.load(), 1);
  EXPECT_EQ(d->pause.ack.load(), 0);
  d->resume_DSP();
  EXPECT_EQ(d->pause.request.load(), 0);
  EXPECT_EQ(d->pause.paused.load(), 0);
  d->resume();
  EXPECT_FALSE(blockIsSilent());
}

TEST_F(Pause, NoBlockRunningGrantsThePauseAtOnce) {
  LfoDSP* d = e.dsp;
  EXPECT_TRUE(d->setAndWaitForSafety());
  EXPECT_EQ(gSleeps.load(), 0);
  EXPECT_EQ(d->pause.paused.load(), 1);
  // The request is up: the next block acknowledges and is silent.
  EXPECT_TRUE(blockIsSilent());
  EXPECT_EQ(d->pause.ack.load(), 1);
  EXPECT_TRUE(blockIsSilent());
  d->resume_DSP();
  EXPECT_FALSE(blockIsSilent());
}

// A block under way when the request goes up: the writer waits for it, and no longer than it
// runs when no block follows.
std::atomic<LfoDSP*> gBlockEnds{nullptr};
void sleepUntilTheBlockEnds(unsigned) {
  if (gSleeps.fetch_add(1) == 2) gBlockEnds.load()->pause.audioInBlock = 0;
}

TEST_F(Pause, BlockUnderWayIsWaitedForUntilItEnds) {
  LfoDSP* d = e.dsp;
  d->pause.audioInBlock = 1;
  gBlockEnds = d;
  d->pause.sleep = sleepUntilTheBlockEnds;
  EXPECT_TRUE(d->setAndWaitForSafety());
  EXPECT_EQ(gSleeps.load(), 3);
  EXPECT_EQ(d->pause.paused.load(), 1);
  EXPECT_TRUE(blockIsSilent());
  d->resume_DSP();
  EXPECT_FALSE(blockIsSilent());
}

TEST_F(Pause, NestedWriterOnTheSameThreadDoesNotWaitAgain) {
  LfoDSP* d = e.dsp;
  d->suspend();
  ASSERT_TRUE(d->setAndWaitForSafety());
  d->resume();  // blocks may come again; the pause is still held
  gSleeps = 0;
  EXPECT_TRUE(d->setAndWaitForSafety());
  EXPECT_EQ(gSleeps.load(), 0);
  EXPECT_TRUE(d->pause.heldByThisThread());
  // The inner release ends the pause for the outer writer too; the outer release is harmless.
  d->resume_DSP();
  d->resume_DSP();
  EXPECT_EQ(d->pause.request.load(), 0);
  EXPECT_FALSE(blockIsSilent());
}

TEST_F(Pause, TimedOutWriterIsToldWhenABlockIsStillRunning) {
  LfoDSP* d = e.dsp;
  // A block that started before the request and has not ended within the wait.
  d->pause.audioInBlock = 1;
  EXPECT_FALSE(d->setAndWaitForSafety());
  EXPECT_EQ(gSleeps.load(), 51);
  d->pause.audioInBlock = 0;
  d->resume_DSP();
  EXPECT_EQ(d->pause.request.load(), 0);
}

TEST_F(Pause, SecondWriterOnAnotherThreadWaitsItsTurn) {
  LfoDSP* d = e.dsp;
  d->pause.sleep = realSleep;
  d->suspend();
  ASSERT_TRUE(d->setAndWaitForSafety());

  std::atomic<bool> secondHolds{false};
  std::atomic<bool> firstReleased{false};
  bool orderOk = true;
  std::thread second([&] {
    d->setAndWaitForSafety();
    orderOk = firstReleased.load();
    secondHolds = true;
    d->resume_DSP();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(secondHolds.load());
  // A release from a thread that does not hold the pause ends nothing.
  std::thread stray([&] { d->resume_DSP(); });
  stray.join();
  EXPECT_EQ(d->pause.request.load(), 1);
  EXPECT_FALSE(secondHolds.load());

  firstReleased = true;
  d->resume_DSP();
  second.join();
  EXPECT_TRUE(secondHolds.load());
  EXPECT_TRUE(orderOk);
  EXPECT_EQ(d->pause.request.load(), 0);
}

TEST_F(Pause, WriterSeesTheAcknowledgementOfARunningAudioThread) {
  LfoDSP* d = e.dsp;
  d->pause.sleep = realSleep;
  std::atomic<bool> stop{false};
  std::atomic<int> silentBlocks{0};
  std::thread audio([&] {
    while (!stop) {
      if (blockIsSilent()) silentBlocks++;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  const auto t0 = std::chrono::steady_clock::now();
  const bool safe = d->setAndWaitForSafety();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_TRUE(safe);
  EXPECT_EQ(d->pause.paused.load(), 1);
  EXPECT_LT(ms, 51.0);  // a writer that timed out would have slept 51 times 1 ms
  // Blocks go on coming, silent, while the pause is held.
  const int before = silentBlocks.load();
  for (int i = 0; i < 2000 && silentBlocks.load() <= before; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GT(silentBlocks.load(), before);
  d->resume_DSP();
  stop = true;
  audio.join();
}

}  // namespace
