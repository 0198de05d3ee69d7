// Controller output: sendMidiOutEvent queues during the block (or during the MIDI-file
// export, offline); sendBlockMidiOut hands the block's queue on at its end.
#include <cstring>

#include "engine/VortrelDSP.h"
#if VORTREL_MIDI_EFFECT
#include "midi_effect/MidiEffect.h"
#else
#include "platform/midi/MidiOutPort.h"
#endif

void LfoDSP::sendMidiOutEvent(int status, int number, int value, int frame) {
  if (number == 0 || !outQueue) return;
  const bool exporting = midiExportRunning != 0;
  if (frame == lastOutFrame && !exporting) return;

  const int spacing = cfgMidiSpacing;
  if (!exporting && spacing >= 2 && outQueueLast >= 1) {
    const int distance = frame > lastOutFrame ? frame - lastOutFrame : lastOutFrame - frame;
    if (distance < spacing) return;
  }
  // The export runs on the editor's thread with the audio paused and may grow the queue;
  // the audio thread only ever fills the capacity reserved at construction.
  if (!exporting && (outQueueLast + 1 >= kMaxOutEvents || outQueue->size() >= outQueue->capacity())) return;
  if (number > 255) return;

  lastOutFrame = frame;
  ++outQueueLast;
  if (number >= 128) {
    status += 1;
    number -= 128;
  }
  VstMidiEvent ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = kVstMidiType;
  ev.byteSize = sizeof(VstMidiEvent);
  ev.deltaFrames = frame;
  ev.midiData[0] = char(status);
  ev.midiData[1] = char(number);
  ev.midiData[2] = char(value);
  outQueue->push_back(ev);
}

namespace {

// Copies the queued events into the block's event array and points the VstEvents block at
// them. Answers the number of events.
int fillOutEvents(LfoDSP& d) {
  if (!d.outQueue || !d.outEventArray || !d.outEvents) return 0;
  int64_t n = d.outQueueLast + 1;
  if (n > int64_t(d.outQueue->size())) n = int64_t(d.outQueue->size());
  if (n > kMaxOutEvents) n = kMaxOutEvents;
  if (n < 0) n = 0;
  // The event list is as long as the constructor allocated it (kMaxOutEvents slots), not the
  // two slots the record declares.
  VstEvent** slots = d.outEvents->events;
  for (int64_t k = 0; k < n; ++k) {
    const VstMidiEvent& q = (*d.outQueue)[size_t(k)];
    VstMidiEvent& e = d.outEventArray[k];
    std::memset(&e, 0, sizeof e);
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.deltaFrames = q.deltaFrames;
    e.midiData[0] = q.midiData[0];
    e.midiData[1] = q.midiData[1];
    e.midiData[2] = q.midiData[2];
    slots[k] = reinterpret_cast<VstEvent*>(&e);
  }
  d.outEvents->numEvents = VstInt32(n);
  d.outEvents->reserved = 0;
  return int(n);
}

}  // namespace

void LfoDSP::sendBlockMidiOut() {
  // The export fills the queue from the editor's thread; it empties it itself.
  if (midiExportRunning) return;

  if (outQueueLast >= 0) {
    const int n = fillOutEvents(*this);
#if VORTREL_MIDI_EFFECT
    vortrel::mfx::handOver(*this, n);
#else
    if (midiOut && midiOut->hasDestination() && n > 0) {
      midiOut->begin();
      const uint64_t now = midiOut->blockTime();
      const double nsPerFrame = 1e9 / double(hostRate > 0.0f ? hostRate : 44100.0f);
      for (int k = 0; k < n; ++k) {
        const VstMidiEvent& e = outEventArray[k];
        const double offset = e.deltaFrames > 0 ? double(e.deltaFrames) * nsPerFrame : 0.0;
        midiOut->add(now + uint64_t(offset), uint8_t(e.midiData[0]), uint8_t(e.midiData[1]), uint8_t(e.midiData[2]));
      }
      midiOut->send();
    }
#endif
  }
  if (outQueue) outQueue->clear();
  outQueueLast = -1;
  notesQueuedThisBlock = 0;
  lastOutFrame = -1;
}
