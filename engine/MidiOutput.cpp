// Controller output: sendMidiOutEvent queues during the block (or during the MIDI-file
// export, offline); sendBlockMidiOut hands the block's queue to the route at its end.
#include "engine/MidiOutput.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/VortrelDSP.h"

MidiOutput::MidiOutput(std::unique_ptr<MidiRoute> r) : route(std::move(r)) {
  blockQueue.reserve(kMaxOutEvents);
  events = static_cast<VstEvents*>(std::calloc(1, sizeof(VstEvents) + kMaxOutEvents * sizeof(VstEvent*)));
  eventArray = static_cast<VstMidiEvent*>(std::calloc(kMaxOutEvents, sizeof(VstMidiEvent)));
  if (!events || !eventArray) {
    std::free(events);
    std::free(eventArray);
    throw std::bad_alloc();
  }
}

MidiOutput::~MidiOutput() {
  std::free(events);
  std::free(eventArray);
}

bool MidiOutput::queueEvent(int status, int number, int value, int frame, int spacing, bool exporting) {
  if (number == 0 || !queue) return false;
  if (frame == lastOutFrame && !exporting) return false;

  if (!exporting && spacing >= 2 && queueLast >= 1) {
    const int distance = frame > lastOutFrame ? frame - lastOutFrame : lastOutFrame - frame;
    if (distance < spacing) return false;
  }
  // The export runs on the editor's thread with the audio paused and may grow the queue;
  // the audio thread only ever fills the capacity reserved at construction.
  if (!exporting && (queueLast + 1 >= kMaxOutEvents || queue->size() >= queue->capacity())) return false;
  if (number > 255) return false;

  lastOutFrame = frame;
  ++queueLast;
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
  queue->push_back(ev);
  return true;
}

bool MidiOutput::appendThru(const VstMidiEvent& event) {
  if (queueLast + 1 >= kMaxOutEvents || queue->size() >= queue->capacity()) return false;
  queue->push_back(event);
  ++queueLast;
  return true;
}

int MidiOutput::prepareEvents() {
  int64_t n = queueLast + 1;
  if (n > int64_t(queue->size())) n = int64_t(queue->size());
  if (n > kMaxOutEvents) n = kMaxOutEvents;
  if (n < 0) n = 0;
  // The event list is as long as the constructor allocated it (kMaxOutEvents slots), not the
  // two slots the record declares.
  VstEvent** slots = events->events;
  for (int64_t k = 0; k < n; ++k) {
    const VstMidiEvent& q = (*queue)[size_t(k)];
    VstMidiEvent& e = eventArray[k];
    std::memset(&e, 0, sizeof e);
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.deltaFrames = q.deltaFrames;
    e.midiData[0] = q.midiData[0];
    e.midiData[1] = q.midiData[1];
    e.midiData[2] = q.midiData[2];
    slots[k] = reinterpret_cast<VstEvent*>(&e);
  }
  events->numEvents = VstInt32(n);
  events->reserved = 0;
  return int(n);
}

void MidiOutput::clearQueue() {
  queue->clear();
  queueLast = -1;
  lastOutFrame = -1;
}

bool LfoDSP::sendMidiOutEvent(int status, int number, int value, int frame) {
  return midiOut.queueEvent(status, number, value, frame, config.ccSpacing, pause.midiExportRunning != 0);
}

void LfoDSP::sendBlockMidiOut() {
  // The export fills the queue from the editor's thread; it empties it itself.
  if (pause.midiExportRunning) return;

  if (midiOut.queueLast >= 0) {
    const int n = midiOut.prepareEvents();
    if (midiOut.route) midiOut.route->deliver(*this, n);
  }
  midiOut.clearQueue();
  midiIn.notesQueuedThisBlock = 0;
}
