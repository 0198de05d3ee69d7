// The host callback for plug-in objects made in the process itself (the engine tests, the
// benchmarks, the fuzz targets). It answers like the loading test host (VstHost) from the same
// HostConfig, and records the MIDI the plug-in hands it. One per process: a test sets it up
// with resetStubHost before it makes its objects.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "host/HostConfig.h"

namespace vhost {

struct StubHost {
  HostConfig config;
  VstTimeInfo time{};                                       // what audioMasterGetTime handed out last
  int processEventsCalls = 0;                               // audioMasterProcessEvents calls
  std::vector<VstMidiEvent> received;                       // the MIDI events they carried
  std::vector<std::pair<VstInt32, VstInt32>> sizeRequests;  // audioMasterSizeWindow (width, height)
  std::vector<std::pair<VstInt32, float>> automation;       // audioMasterAutomate (index, value)
  // audioMasterBeginEdit, audioMasterAutomate and audioMasterEndEdit in the order they came.
  struct EditCall {
    VstInt32 opcode;
    VstInt32 index;
    float value;  // of audioMasterAutomate
  };
  std::vector<EditCall> editCalls;
  // What the host holds of each parameter: the last value audioMasterAutomate gave it (a test
  // may enter what the host read or set itself).
  std::map<VstInt32, float> told;
  int updateDisplayCalls = 0;  // audioMasterUpdateDisplay
  // Called after each audioMasterBeginEdit, audioMasterAutomate and audioMasterEndEdit is
  // recorded (a host that does something of its own meanwhile).
  std::function<void(EditCall)> onEditCall;

  // Moves the transport on by a block (what a host does between blocks while playing).
  void advance(int frames) { advanceTransport(config, frames); }
};

inline StubHost& stubHost() {
  static StubHost host;
  return host;
}

inline void resetStubHost(const HostConfig& config = HostConfig()) {
  stubHost() = StubHost();
  stubHost().config = config;
}

inline VstIntPtr VSTCALLBACK stubHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                              float opt) {
  StubHost& host = stubHost();
  switch (opcode) {
    case audioMasterVersion: return host.config.vstVersion;
    case audioMasterGetSampleRate: return (VstIntPtr)host.config.sampleRate;
    case audioMasterGetBlockSize: return host.config.blockSize;
    case audioMasterGetTime:
      if (!host.config.timeInfoAvailable) return 0;
      timeInfoFor(host.config, host.time);
      return reinterpret_cast<VstIntPtr>(&host.time);
    case audioMasterProcessEvents: {
      ++host.processEventsCalls;
      if (const auto* list = static_cast<const VstEvents*>(ptr))
        for (VstInt32 i = 0; i < list->numEvents; ++i)
          if (list->events[i] && list->events[i]->type == kVstMidiType)
            host.received.push_back(*reinterpret_cast<const VstMidiEvent*>(list->events[i]));
      return host.config.processEventsAnswer;
    }
    case audioMasterSizeWindow:
      host.sizeRequests.emplace_back(index, VstInt32(value));
      return host.config.sizeWindowAnswer;
    case audioMasterAutomate:
      host.automation.emplace_back(index, opt);
      host.told[index] = opt;
      host.editCalls.push_back({opcode, index, opt});
      if (host.onEditCall) host.onEditCall(StubHost::EditCall(host.editCalls.back()));
      return 0;
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
      host.editCalls.push_back({opcode, index, 0.0f});
      if (host.onEditCall) host.onEditCall(StubHost::EditCall(host.editCalls.back()));
      return 1;
    case audioMasterUpdateDisplay: ++host.updateDisplayCalls; return 1;
    default: return 0;
  }
}

}  // namespace vhost
