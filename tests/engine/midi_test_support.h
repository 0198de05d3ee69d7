#pragma once
// Helpers the MIDI tests share: the stub host, which records what the plug-in hands it, and
// VstEvents lists built from plain bytes.
#include <cstring>
#include <memory>
#include <vector>

#include "host/StubHost.h"
#include "platform/vst2/AEffect.h"

namespace miditest {

// The stub host's record of what the plug-in handed it, and its answers.
inline vhost::StubHost& hostLog() { return vhost::stubHost(); }
inline void resetHost() { vhost::resetStubHost(); }

inline VstMidiEvent midi(int frame, int b0, int b1, int b2) {
  VstMidiEvent e;
  std::memset(&e, 0, sizeof e);
  e.type = kVstMidiType;
  e.byteSize = sizeof(VstMidiEvent);
  e.deltaFrames = frame;
  e.midiData[0] = char(b0);
  e.midiData[1] = char(b1);
  e.midiData[2] = char(b2);
  return e;
}

// A VstEvents block over its own copies of the events.
class EventList {
 public:
  EventList() = default;
  EventList(std::initializer_list<VstMidiEvent> events) : events_(events) {}
  void add(const VstMidiEvent& e) { events_.push_back(e); }
  size_t size() const { return events_.size(); }
  VstEvents* get() {
    block_.assign(sizeof(VstEvents) + events_.size() * sizeof(VstEvent*), 0);
    VstEvents* list = reinterpret_cast<VstEvents*>(block_.data());
    list->numEvents = VstInt32(events_.size());
    VstEvent** slots = list->events;
    for (size_t i = 0; i < events_.size(); ++i) slots[i] = reinterpret_cast<VstEvent*>(&events_[i]);
    return list;
  }

 private:
  std::vector<VstMidiEvent> events_;
  std::vector<unsigned char> block_;
};

}  // namespace miditest
