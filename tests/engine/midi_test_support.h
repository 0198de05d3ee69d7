#pragma once
// Helpers the MIDI tests share: a host callback that records what the plug-in asks
// of it, and VstEvents lists built from plain bytes.
#include <cstring>
#include <memory>
#include <vector>

#include "platform/vst2/AEffect.h"

namespace miditest {

struct HostLog {
  int processEventsCalls = 0;
  std::vector<VstMidiEvent> received;  // copies of the events handed over
  VstTimeInfo time{};
  bool giveTime = true;
};

inline HostLog& hostLog() {
  static HostLog log;
  return log;
}

inline VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  HostLog& log = hostLog();
  switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterGetSampleRate: return 44100;
    case audioMasterGetBlockSize: return 512;
    case audioMasterGetTime: return log.giveTime ? reinterpret_cast<VstIntPtr>(&log.time) : 0;
    case audioMasterProcessEvents: {
      ++log.processEventsCalls;
      const VstEvents* ev = static_cast<const VstEvents*>(ptr);
      for (VstInt32 i = 0; i < ev->numEvents; ++i)
        log.received.push_back(*reinterpret_cast<const VstMidiEvent*>(ev->events[i]));
      return 1;
    }
    default: return 0;
  }
}

inline void resetHost() {
  HostLog& log = hostLog();
  log = HostLog();
  log.time.sampleRate = 44100;
  log.time.tempo = 120;
  log.time.ppqPos = 0;
  log.time.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
}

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
