#pragma once
// The pause handshake: a writer that replaces engine state wholesale asks the audio thread to
// output silence, waits a bounded time for its answer, and releases it when done.
//
// One writer holds the pause at a time: the holder's thread id is the owner token. The same
// thread may nest (a preset load calls the chunk reader); a writer on another thread waits
// for the release. The audio thread never waits: it tests the request at each block start.
#include <atomic>
#include <cstdint>
#include <thread>

class PauseHandshake {
 public:
  // Raises the pause. Granted at once while suspended or while no block runs; during a block,
  // waits (1 ms steps, about 51 ms at most) for the audio thread's acknowledgement or the
  // block's end. True when no block can be using engine state; a writer that gets false must
  // not touch what the audio thread uses, and still releases.
  bool setAndWait();
  // Releases the pause; only the thread that holds it can release it.
  void release();
  bool heldByThisThread() const;
  // Audio side, at the block start: true when the block must be silent.
  bool testAtBlockStart();
  void sleepFor(unsigned micros);

  std::atomic<int32_t> request{-1};  // -1 after construction, 1 while held, 0 after release
  std::atomic<uint8_t> ack{0};
  std::atomic<uint8_t> paused{0};
  std::atomic<uint8_t> suspended{0};          // the host has suspended the plug-in
  std::atomic<uint8_t> midiExportRunning{0};  // the MIDI-file export owns the LFO and the queue
  std::atomic<uint8_t> audioInBlock{0};       // set while processReplacing runs
  // Set while processEvents may pass MIDI through to the output queue. The MIDI-file export
  // sets midiExportRunning first and then waits for this to clear before it takes the queue.
  std::atomic<uint8_t> midiThruBusy{0};
  void (*sleep)(unsigned micros) = nullptr;  // test seam; usleep when null

 private:
  std::atomic<std::thread::id> owner_{};  // thread of the writer holding the pause
  bool safe_ = false;                     // result of the holder's wait
};
