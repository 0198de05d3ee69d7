// Pause handshake: a writer that replaces engine state wholesale asks the audio thread to
// output silence, waits a bounded time for its answer, and releases it when done.
//
// One writer holds the pause at a time: the holder's thread id is the owner token. The same
// thread may nest (a preset load calls the chunk reader); a writer on another thread waits
// for the release. The audio thread never waits: it tests the request at each block start.
#include "engine/VortrelDSP.h"

#include <thread>
#include <unistd.h>

namespace {

constexpr int kWaitTests = 50;  // acknowledgement tests, one after each 1 ms sleep
constexpr unsigned kSleepMicros = 1000;

}  // namespace

void LfoDSP::pauseSleepFor(unsigned micros) {
  if (pauseSleep)
    pauseSleep(micros);
  else
    usleep(micros);
}

bool LfoDSP::setAndWaitForSafety() {
  const std::thread::id me = std::this_thread::get_id();
  // A writer further up this thread's call chain holds the pause already.
  if (pauseOwner.load() == me && safetyRequest.load() > 0) return pauseSafe;

  // Wait for a writer on another thread to release before taking the pause.
  std::thread::id none;
  while (!pauseOwner.compare_exchange_weak(none, me)) {
    none = std::thread::id();
    pauseSleepFor(kSleepMicros);
  }

  safetyRequest.store(1);
  if (suspended.load()) {
    safetyAck.store(0);
    safetyPaused.store(1);
    pauseSafe = true;
    return true;
  }

  safetyAck.store(0);
  for (int i = 1; i <= kWaitTests + 1; i++) {
    pauseSleepFor(kSleepMicros);
    if (i <= kWaitTests && safetyAck.load()) {
      safetyPaused.store(1);
      pauseSafe = true;
      return true;
    }
  }
  // No acknowledgement: the request stays up, so every block that starts from now on is
  // silent. Only a block already under way could still be using engine state.
  pauseSafe = audioInBlock.load() == 0;
  return pauseSafe;
}

void LfoDSP::resume_DSP() {
  // Only the holder releases: a stray release must not end another writer's pause.
  if (pauseOwner.load() != std::this_thread::get_id()) return;
  safetyRequest.store(0);
  safetyAck.store(0);
  safetyPaused.store(0);
  pauseSafe = false;
  pauseOwner.store(std::thread::id());
}

bool LfoDSP::pauseHeldByThisThread() const {
  return pauseOwner.load() == std::this_thread::get_id() && safetyRequest.load() > 0;
}

bool LfoDSP::pauseTestAtBlockStart() {
  if (safetyRequest.load() == 1) {
    safetyPaused.store(1);
    safetyAck.store(1);
    // A release that ran between the test and the marks would leave them set with no
    // writer to clear them, and every later block silent: take them back.
    if (safetyRequest.load() != 1) {
      safetyAck.store(0);
      safetyPaused.store(0);
    }
    return true;
  }
  return safetyPaused.load() != 0;
}
