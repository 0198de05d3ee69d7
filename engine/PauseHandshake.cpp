// Pause handshake: a writer that replaces engine state wholesale asks the audio thread to
// output silence, waits a bounded time for its answer, and releases it when done.
#include "engine/PauseHandshake.h"

#include <unistd.h>

namespace {

constexpr int kWaitTests = 50;  // acknowledgement tests, one after each 1 ms sleep
constexpr unsigned kSleepMicros = 1000;

}  // namespace

void PauseHandshake::sleepFor(unsigned micros) {
  if (sleep)
    sleep(micros);
  else
    usleep(micros);
}

bool PauseHandshake::setAndWait() {
  const std::thread::id me = std::this_thread::get_id();
  // A writer further up this thread's call chain holds the pause already.
  if (owner_.load() == me && request.load() > 0) return safe_;

  // Wait for a writer on another thread to release before taking the pause.
  std::thread::id none;
  while (!owner_.compare_exchange_weak(none, me)) {
    none = std::thread::id();
    sleepFor(kSleepMicros);
  }

  request.store(1);
  ack.store(0);
  // Suspended, or no block under way: every block that starts from now on sees the request
  // (the audio thread marks itself in a block before it tests the request, and both sides use
  // sequentially consistent order), so the pause holds at once.
  if (suspended.load() || audioInBlock.load() == 0) {
    paused.store(1);
    safe_ = true;
    return true;
  }

  // A block is under way: wait for the next block start to acknowledge, or for this block to
  // end with none after it.
  for (int i = 1; i <= kWaitTests + 1; i++) {
    sleepFor(kSleepMicros);
    if (i <= kWaitTests && (ack.load() || audioInBlock.load() == 0)) {
      paused.store(1);
      safe_ = true;
      return true;
    }
  }
  // No acknowledgement: the request stays up, so every block that starts from now on is
  // silent. Only a block already under way could still be using engine state.
  safe_ = audioInBlock.load() == 0;
  return safe_;
}

void PauseHandshake::release() {
  // Only the holder releases: a stray release must not end another writer's pause.
  if (owner_.load() != std::this_thread::get_id()) return;
  request.store(0);
  ack.store(0);
  paused.store(0);
  safe_ = false;
  owner_.store(std::thread::id());
}

bool PauseHandshake::heldByThisThread() const {
  return owner_.load() == std::this_thread::get_id() && request.load() > 0;
}

bool PauseHandshake::testAtBlockStart() {
  if (request.load() == 1) {
    paused.store(1);
    ack.store(1);
    // A release that ran between the test and the marks would leave them set with no
    // writer to clear them, and every later block silent: take them back.
    if (request.load() != 1) {
      ack.store(0);
      paused.store(0);
    }
    return true;
  }
  return paused.load() != 0;
}
