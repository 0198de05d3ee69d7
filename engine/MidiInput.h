#pragma once
// MIDI input: the notes processEvents queued for the block, the held-note count, and the
// switches that decide what a note does.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/EngineSizes.h"
#include "engine/Relaxed.h"

struct MidiInput {
  // One note queued by processEvents and played at its frame by the audio block.
  struct WaitingNote {
    int32_t frame;     // delta frames within the block
    int16_t note;      // data byte 1 & 0x7F
    int16_t velocity;  // data byte 2 & 0x7F for a note-on, 0 for a note-off
    int16_t channel;   // (status + 1) & 0x0F
    int16_t status;    // 0x90 for note-on and note-off alike
    int32_t order;     // arrival index: keeps the host's order for equal frames
  };
  static_assert(sizeof(WaitingNote) == 16);

  MidiInput() { waitingNotes.reserve(kMaxWaitingNotes); }

  // Queues a note-on or note-off (status 0x80-0x9F); a full queue drops it without
  // allocating.
  void queueNote(int frame, int status, int note, int velocity);
  // End of a silent block: the queued notes move to frame 0 of the next block, in the order
  // they came.
  void holdForNextBlock() {
    for (WaitingNote& n : waitingNotes) n.frame = 0;
  }
  // Frame order, then status, then the host's order.
  static bool deltaTimeSortPredicate(const WaitingNote& a, const WaitingNote& b);

  // The audio thread's (processEvents and the block).
  std::vector<WaitingNote> waitingNotes;  // capacity reserved at construction
  uint8_t notesQueuedThisBlock = 0;
  vortrel::Relaxed<int8_t> heldNotes{0};
  // The note switches: set on the host's threads, read by the audio thread.
  using Switch = vortrel::Relaxed<uint8_t>;
  Switch gateMode;      // kParamNoteGate
  Switch noteRetrig;    // kParamNoteRetrig at 0.25 or more
  Switch velToPW;       // kParamVelocityPwm
  Switch noteToRate;    // kParamNoteRate
  Switch ccLock;        // kCmdCcLock (not saved)
  Switch noteToCutoff;  // kCmdNoteToCutoff
  Switch envMode;       // kParamNoteRetrig at 0.75 or more
  Switch envFinished;
  // Env mode was switched on: the audio thread starts the lanes' values at the next block.
  std::atomic<uint8_t> envStartPending{0};
};
