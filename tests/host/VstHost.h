// A small VST 2 host for tests: loads a plug-in's shared object with dlopen, calls its entry
// point with a host callback that answers like a real Linux host, records what the plug-in
// tells the host, and drives the object only through the dispatcher and the AEffect function
// pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/HostConfig.h"
#include "host/RealtimeWatch.h"
#include "platform/vst2/AEffect.h"

namespace vhost {

// One call of the host callback.
struct HostCall {
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  float opt;
  bool duringProcess;  // made from inside processReplacing or processEvents
  unsigned fpMode;     // the calling thread's SSE control and status register (MXCSR), 0 elsewhere
};

struct Automation {
  VstInt32 index;
  float value;
};

struct EditGesture {
  VstInt32 index;
  bool begin;  // false: endEdit
};

// Audio for one block: in and out channels of `frames` samples each.
struct AudioBuffers {
  AudioBuffers(int numInputs, int numOutputs, int frames);
  int frames;
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
  void fillInput(float value);
  void fillOutput(float value);
};

// A short MIDI event at a frame of the block.
VstMidiEvent midiEvent(VstInt32 frame, uint8_t status, uint8_t data1, uint8_t data2 = 0);

class Plugin {
 public:
  // Loads the shared object at `path` and builds its plug-in object. Null on failure, with the
  // reason in *error.
  static std::unique_ptr<Plugin> load(const std::string& path, const HostConfig& config = HostConfig(),
                                      std::string* error = nullptr);
  // The same with an entry point already in the process (tests of the VST 2 layer itself).
  static std::unique_ptr<Plugin> fromEntry(VstPluginMainProc entry, const HostConfig& config = HostConfig(),
                                           std::string* error = nullptr);
  // Closes the editor if this host opened it, suspends, sends effClose and unloads.
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  AEffect* effect() { return effect_; }
  HostConfig& config() { return config_; }
  void* library() { return library_; }

  // ---- raw access ----
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

  // ---- life cycle ----
  void setSampleRate(float rate);  // also the host's own answer to audioMasterGetSampleRate
  void setBlockSize(VstInt32 frames);
  void resume();   // effMainsChanged(1)
  void suspend();  // effMainsChanged(0)
  bool resumed() const { return resumed_; }

  // ---- parameters (AEffect::setParameter / getParameter and the text opcodes) ----
  void setParameter(VstInt32 index, float value);
  float getParameter(VstInt32 index);
  std::string parameterName(VstInt32 index);
  std::string parameterLabel(VstInt32 index);
  std::string parameterDisplay(VstInt32 index);
  bool canBeAutomated(VstInt32 index);

  // ---- programs ----
  void setProgram(VstInt32 program);
  VstInt32 getProgram();
  void setProgramName(const std::string& name);
  std::string programName();
  // False when the plug-in says it has no such program; *text is then the buffer as left.
  bool programNameIndexed(VstInt32 category, VstInt32 index, std::string* text);

  // ---- identity ----
  std::string effectName();
  std::string vendorString();
  std::string productString();
  VstInt32 vendorVersion();
  VstInt32 vstVersion();
  VstInt32 plugCategory();
  VstInt32 tailSize();
  VstInt32 numMidiInputChannels();
  VstInt32 numMidiOutputChannels();
  VstInt32 canDo(const char* text);
  VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt);

  // ---- pins and speakers ----
  bool inputProperties(VstInt32 index, VstPinProperties* pin);
  bool outputProperties(VstInt32 index, VstPinProperties* pin);
  // Offers arrangements with the given channel counts (types chosen to match: mono/stereo).
  bool setSpeakerArrangement(VstInt32 inputChannels, VstInt32 outputChannels);
  bool midiKeyName(VstInt32 channel, VstInt32 key, MidiKeyName* name);

  // ---- state ----
  std::vector<uint8_t> getChunk(bool isPreset = false);
  VstIntPtr setChunk(const std::vector<uint8_t>& data, bool isPreset = false);
  VstIntPtr setChunk(const void* data, VstInt32 size, bool isPreset = false);

  // ---- audio and MIDI ----
  VstIntPtr processEvents(const std::vector<VstMidiEvent>& events);
  // processReplacing over the buffers' channels (at least the effect's numInputs/numOutputs).
  void process(AudioBuffers& buffers);
  void process(AudioBuffers& buffers, const std::vector<VstMidiEvent>& events);

  // ---- editor ----
  bool hasEditor() const { return effect_ && (effect_->flags & effFlagsHasEditor); }
  bool editorRect(ERect* rect);
  bool editorOpen(void* parentWindow);
  void editorIdle();
  void editorClose();

  // ---- what the plug-in told the host ----
  // The record accessors are for reading once the plug-in's threads have stopped.
  const std::vector<HostCall>& calls() const { return calls_; }
  int callCount(VstInt32 opcode) const;
  const std::vector<Automation>& automation() const { return automation_; }
  const std::vector<EditGesture>& edits() const { return edits_; }
  const std::vector<VstMidiEvent>& midiOut() const { return midiOut_; }
  // Number of audioMasterProcessEvents calls that carried the MIDI of midiOut().
  int midiOutCalls() const { return midiOutCalls_; }
  const std::vector<VstInt32>& timeRequests() const { return timeRequests_; }
  const std::vector<std::pair<VstInt32, VstInt32>>& sizeWindowRequests() const { return sizeRequests_; }
  void clearRecords();

  // What the plug-in's processReplacing and processEvents did on the calling thread, summed
  // over all blocks since load or the last reset (the host's own work in its callback is not
  // counted). Only meaningful where realtimeWatchAvailable().
  const RealtimeCounts& audioThreadCounts() const { return audioCounts_; }
  void resetAudioThreadCounts() { audioCounts_ = RealtimeCounts(); }

  // Text opcodes write into a buffer of kTextBufferSize bytes followed by a guard region; the
  // number of bytes the last text request wrote (the highest changed byte + 1) and whether any
  // request so far wrote past the buffer or left it unterminated.
  static constexpr size_t kTextBufferSize = 256;
  size_t lastTextBytesWritten() const { return lastTextBytes_; }
  bool textOverrun() const { return textOverrun_; }

  // Internal: the host callback's work for this plug-in.
  VstIntPtr onCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

 private:
  Plugin() = default;
  bool create(VstPluginMainProc entry, std::string* error);
  std::string textRequest(VstInt32 opcode, VstInt32 index, VstIntPtr value = 0, VstIntPtr* result = nullptr);
  void fillTimeInfo();
  // Runs call as this plug-in's audio thread: callbacks made during it count as inside a
  // block, and what it allocates or locks adds to audioThreadCounts().
  template <class Call>
  void asAudioThread(Call&& call);

  void* library_ = nullptr;
  AEffect* effect_ = nullptr;
  HostConfig config_;
  bool resumed_ = false;
  bool editorOpen_ = false;
  mutable std::mutex recordsMutex_;
  RealtimeCounts audioCounts_;

  VstTimeInfo timeInfo_{};
  std::vector<HostCall> calls_;
  std::vector<Automation> automation_;
  std::vector<EditGesture> edits_;
  std::vector<VstMidiEvent> midiOut_;
  int midiOutCalls_ = 0;
  std::vector<VstInt32> timeRequests_;
  std::vector<std::pair<VstInt32, VstInt32>> sizeRequests_;
  size_t lastTextBytes_ = 0;
  bool textOverrun_ = false;
};

#ifdef VORTREL_BINARY_DIR
// Path of a built bundle's shared object, e.g. bundlePath("Vortrel").
inline std::string bundlePath(const std::string& name) {
  return std::string(VORTREL_BINARY_DIR) + "/bundles/" + name + "/" + name + ".so";
}
#endif

}  // namespace vhost
