#pragma once
// MIDI output: the controller that carries the modulated cutoff, the block's event queue, the
// VstEvents block it is handed over in, and the route it goes out by.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/EngineSizes.h"
#include "engine/MidiRoute.h"
#include "engine/Relaxed.h"
#include "platform/vst2/AEffect.h"

namespace vortrel {

// The data bytes of a short MIDI message with this status byte, or -1 for a byte that starts
// none a VstMidiEvent can carry (a data byte, system exclusive, an undefined status).
int shortMessageDataBytes(uint8_t status);
// The event as a well-formed short message (the bytes past its length zeroed, every field
// besides type, size, frame and bytes 0); false when its bytes are not one.
bool wellFormedShortMessage(const VstMidiEvent& in, VstMidiEvent& out);

}  // namespace vortrel

struct MidiOutput {
  explicit MidiOutput(std::unique_ptr<MidiRoute> route);
  ~MidiOutput();
  MidiOutput(const MidiOutput&) = delete;
  MidiOutput& operator=(const MidiOutput&) = delete;

  // Queues one short message at frame unless a rule drops it: the same frame as the last
  // queued event, closer than spacing frames to it once two are queued, a full block, or a
  // number above 255. While exporting only the number rule applies. True when it was queued.
  bool queueEvent(int status, int number, int value, int frame, int spacing, bool exporting);
  // Appends an incoming event (MIDI thru); false when the block's queue is full.
  bool appendThru(const VstMidiEvent& event);
  // Copies the queued events into the event array in frame order (equal frames in queue order),
  // each frame held inside a block of `frames`, and points the VstEvents block at them; answers
  // their number.
  int prepareEvents(int frames);
  // End of block: the queue emptied and the last frame forgotten.
  void clearQueue();
  // End of a silent block: what stays queued moves to frame 0, so that it goes out at the start
  // of the next block, in the order it was queued, before that block's own events.
  void holdForNextBlock();

  vortrel::Relaxed<uint8_t> ccNumber{0};  // kCmdCcNumber; 0 = off, only 1-127 send
  int8_t lastCCValue = 0;
  int32_t lastOutFrame = -1;
  std::vector<VstMidiEvent> blockQueue;            // capacity reserved at construction
  std::vector<VstMidiEvent>* queue = &blockQueue;  // the MIDI-file export swaps in its own list
  int64_t queueLast = -1;                          // queued count less one; -1 = empty
  VstEvents* events;                               // room for kMaxOutEvents pointers
  VstMidiEvent* eventArray;                        // kMaxOutEvents events
  VstMidiEvent* sortScratch;                       // kMaxOutEvents events, for the frame order
  std::unique_ptr<MidiRoute> route;                // none: nothing goes out
};
