// Controller output: sendMidiOutEvent queues during the block (or during the MIDI-file
// export, offline); sendBlockMidiOut hands the block's queue to the route at its end.
#include "engine/MidiOutput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/VortrelDSP.h"

namespace vortrel {

int shortMessageDataBytes(uint8_t status) {
  if (status < 0x80) return -1;
  if (status < 0xC0) return 2;  // note off and on, polyphonic pressure, controller
  if (status < 0xE0) return 1;  // program change, channel pressure
  if (status < 0xF0) return 2;  // pitch bend
  switch (status) {
    case 0xF1:  // time code quarter frame
    case 0xF3:  // song select
      return 1;
    case 0xF2: return 2;  // song position
    case 0xF6:            // tune request
    case 0xF8:            // real-time messages
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF: return 0;
    default: return -1;  // system exclusive and its end, undefined statuses
  }
}

bool wellFormedShortMessage(const VstMidiEvent& in, VstMidiEvent& out) {
  const int dataBytes = shortMessageDataBytes(uint8_t(in.midiData[0]));
  if (dataBytes < 0) return false;
  for (int k = 1; k <= dataBytes; ++k)
    if (uint8_t(in.midiData[k]) >= 0x80) return false;
  std::memset(&out, 0, sizeof out);
  out.type = kVstMidiType;
  out.byteSize = sizeof(VstMidiEvent);
  out.deltaFrames = in.deltaFrames;
  for (int k = 0; k <= dataBytes; ++k) out.midiData[k] = in.midiData[k];
  return true;
}

}  // namespace vortrel

namespace {

// Stable merge sort of n events by frame, through scratch; no allocation. Answers where the
// sorted events are (a or scratch).
VstMidiEvent* sortByFrame(VstMidiEvent* a, VstMidiEvent* scratch, int n) {
  bool sorted = true;
  for (int k = 1; k < n && sorted; ++k) sorted = a[k - 1].deltaFrames <= a[k].deltaFrames;
  if (sorted) return a;
  VstMidiEvent* from = a;
  VstMidiEvent* to = scratch;
  for (int width = 1; width < n; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      const int mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      int i = lo, j = mid, k = lo;
      while (i < mid && j < hi) to[k++] = from[j].deltaFrames < from[i].deltaFrames ? from[j++] : from[i++];
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    std::swap(from, to);
  }
  return from;
}

}  // namespace

MidiOutput::MidiOutput(std::unique_ptr<MidiRoute> r) : route(std::move(r)) {
  blockQueue.reserve(kMaxOutEvents);
  events = static_cast<VstEvents*>(std::calloc(1, sizeof(VstEvents) + kMaxOutEvents * sizeof(VstEvent*)));
  eventArray = static_cast<VstMidiEvent*>(std::calloc(kMaxOutEvents, sizeof(VstMidiEvent)));
  sortScratch = static_cast<VstMidiEvent*>(std::calloc(kMaxOutEvents, sizeof(VstMidiEvent)));
  if (!events || !eventArray || !sortScratch) {
    std::free(events);
    std::free(eventArray);
    std::free(sortScratch);
    throw std::bad_alloc();
  }
}

MidiOutput::~MidiOutput() {
  std::free(events);
  std::free(eventArray);
  std::free(sortScratch);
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

int MidiOutput::prepareEvents(int frames) {
  int64_t n = queueLast + 1;
  if (n > int64_t(queue->size())) n = int64_t(queue->size());
  if (n > kMaxOutEvents) n = kMaxOutEvents;
  if (n < 0) n = 0;
  const int lastFrame = frames > 0 ? frames - 1 : 0;
  for (int64_t k = 0; k < n; ++k) {
    const VstMidiEvent& q = (*queue)[size_t(k)];
    VstMidiEvent& e = eventArray[k];
    std::memset(&e, 0, sizeof e);
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.deltaFrames = q.deltaFrames < 0 ? 0 : q.deltaFrames > lastFrame ? lastFrame : q.deltaFrames;
    e.midiData[0] = q.midiData[0];
    e.midiData[1] = q.midiData[1];
    e.midiData[2] = q.midiData[2];
  }
  // Thru events come first in the queue, generated controllers after them: a host reads the
  // list in frame order.
  const VstMidiEvent* sorted = sortByFrame(eventArray, sortScratch, int(n));
  if (sorted != eventArray) std::memcpy(eventArray, sorted, sizeof(VstMidiEvent) * size_t(n));
  // The event list is as long as the constructor allocated it (kMaxOutEvents slots), not the
  // two slots the record declares.
  VstEvent** slots = events->events;
  for (int64_t k = 0; k < n; ++k) slots[k] = reinterpret_cast<VstEvent*>(&eventArray[k]);
  events->numEvents = VstInt32(n);
  events->reserved = 0;
  return int(n);
}

void MidiOutput::clearQueue() {
  queue->clear();
  queueLast = -1;
  lastOutFrame = -1;
}

void MidiOutput::holdForNextBlock() {
  for (VstMidiEvent& e : *queue) e.deltaFrames = 0;
}

bool LfoDSP::sendMidiOutEvent(int status, int number, int value, int frame) {
  return midiOut.queueEvent(status, number, value, frame, config.ccSpacing, pause.midiExportRunning != 0);
}

void LfoDSP::sendBlockMidiOut(int frames) {
  // The export fills the queue from the editor's thread; it empties it itself.
  if (pause.midiExportRunning) return;

  if (midiOut.queueLast >= 0) {
    const int n = midiOut.prepareEvents(frames);
    if (midiOut.route) midiOut.route->deliver(*this, n);
  }
  midiOut.clearQueue();
  midiIn.notesQueuedThisBlock = 0;
}
