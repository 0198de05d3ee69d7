/*
 * Implements the test host's Plugin: load() opens a shared object with dlopen, or fromEntry()
 * takes an entry point already in the process, and create() calls that entry point with
 * hostCallback. A registry maps each AEffect record to its Plugin, so every callback reaches the
 * right Plugin::onCallback, which records the call under recordsMutex_ and answers from config_.
 * Calls into the plug-in go through dispatch() or the AEffect function pointers. processReplacing
 * and effProcessEvents run inside asAudioThread, which marks the thread as inside a block and adds
 * its allocation and lock counts to audioCounts_. Teardown runs in the reverse order of setup:
 * editor, suspend, effClose, registry, dlclose.
 */
#include "host/VstHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#if defined(__x86_64__) || defined(__SSE__)
#include <xmmintrin.h>
// onCallback reads MXCSR only when this is defined; elsewhere every HostCall keeps fpMode 0.
#define VHOST_HAVE_MXCSR 1
#endif

// Sanitizer builds keep modules mapped after dlclose, as many hosts do: the leak checker can
// then still see (and name) what a module's globals hold.
#if defined(__SANITIZE_ADDRESS__)
#define VHOST_KEEP_MODULES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VHOST_KEEP_MODULES 1
#endif
#endif
#ifndef VHOST_KEEP_MODULES
// Without RTLD_NODELETE, the last dlclose unmaps the module and runs its destructors.
#define VHOST_KEEP_MODULES 0
#endif

namespace vhost {

namespace {

// Which host object answers for which plug-in. During the entry point the plug-in does not yet
// know its own record's address (or passes null), so the object being loaded answers then.
std::mutex gRegistryMutex;
// Built on first use; every read and write of it holds gRegistryMutex.
std::unordered_map<AEffect*, Plugin*>& registry() {
  static std::unordered_map<AEffect*, Plugin*> map;
  return map;
}
// Set only on the thread running create() and only while the entry point runs, so a callback from
// another thread during the entry point does not see it.
thread_local Plugin* gLoading = nullptr;

// The dynamic loader runs a module's constructors at dlopen and its destructors at the last
// dlclose under a lock of its own, which ThreadSanitizer cannot see; loading and unloading under
// this one tells it what the loader already guarantees.
std::mutex gLoaderMutex;
// The plug-in whose block (processReplacing or processEvents) the calling thread is inside.
thread_local const Plugin* tProcessing = nullptr;

// A known record answers through its Plugin. Otherwise the object being loaded answers and, for a
// non-null record, is bound to it, so later calls still find it after gLoading is cleared. The
// registry lock is released before onCallback takes the records lock, so the two locks are never
// held together.
VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
  // The host's own bookkeeping (registry lock, records) is not the plug-in's doing.
  pauseRealtimeWatch();
  // Its destructor runs on every return path, including the early return for a plug-in with no
  // host object.
  struct Resume {
    ~Resume() { resumeRealtimeWatch(); }
  } resume;
  Plugin* host = nullptr;
  {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    if (effect) {
      auto it = registry().find(effect);
      if (it != registry().end()) host = it->second;
    }
    if (!host && gLoading) {
      host = gLoading;
      if (effect) registry()[effect] = host;
    }
  }
  // No host object: only audioMasterVersion gets a non-zero answer.
  if (!host) return opcode == audioMasterVersion ? kVstVersion : 0;
  return host->onCallback(effect, opcode, index, value, ptr, opt);
}

// Removes every key bound to this host, including any record address the plug-in passed during its
// entry point that differs from the record it returned.
void unregisterAll(Plugin* host) {
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  for (auto it = registry().begin(); it != registry().end();) {
    if (it->second == host)
      it = registry().erase(it);
    else
      ++it;
  }
}

// Copies at most capacity - 1 bytes and always terminates. For example, "abcdef" with capacity 4
// writes "abc" and a NUL. A null pointer or zero capacity writes nothing.
void copyBounded(const std::string& s, void* ptr, size_t capacity) {
  if (!ptr || capacity == 0) return;
  size_t n = std::min(s.size(), capacity - 1);
  std::memcpy(ptr, s.data(), n);
  static_cast<char*>(ptr)[n] = 0;
}

void addCounts(RealtimeCounts& sum, const RealtimeCounts& block) {
  sum.allocations += block.allocations;
  sum.frees += block.frees;
  sum.mutexLocks += block.mutexLocks;
}

// Fill pattern of the text buffer and its guard region; textRequest treats any byte that differs
// from it as written.
constexpr uint8_t kGuardByte = 0xA5;
constexpr size_t kGuardSize = 256;

}  // namespace

// Every channel starts at frames samples of silence.
AudioBuffers::AudioBuffers(int numInputs, int numOutputs, int frames)
    : frames(frames),
      in(numInputs, std::vector<float>(frames, 0.0f)),
      out(numOutputs, std::vector<float>(frames, 0.0f)) {}

void AudioBuffers::fillInput(float value) {
  for (auto& ch : in) std::fill(ch.begin(), ch.end(), value);
}

void AudioBuffers::fillOutput(float value) {
  for (auto& ch : out) std::fill(ch.begin(), ch.end(), value);
}

// The memset zeroes every field not set here, including the fourth MIDI byte.
VstMidiEvent midiEvent(VstInt32 frame, uint8_t status, uint8_t data1, uint8_t data2) {
  VstMidiEvent e;
  std::memset(&e, 0, sizeof(e));
  e.type = kVstMidiType;
  e.byteSize = sizeof(VstMidiEvent);
  e.deltaFrames = frame;
  e.midiData[0] = (char)status;
  e.midiData[1] = (char)data1;
  e.midiData[2] = (char)data2;
  return e;
}

// dlerror() is cleared first, so the call after a failed dlopen reports that failure. RTLD_NOW
// resolves every symbol at load, so a missing one fails here and not during a later call. On any
// null return the unique_ptr destroys the Plugin, and its destructor closes the library.
std::unique_ptr<Plugin> Plugin::load(const std::string& path, const HostConfig& config, std::string* error) {
  std::unique_ptr<Plugin> plugin(new Plugin());
  plugin->config_ = config;
  dlerror();
  int flags = RTLD_NOW | RTLD_LOCAL;
#if VHOST_KEEP_MODULES
  flags |= RTLD_NODELETE;
#endif
  {
    std::lock_guard<std::mutex> lock(gLoaderMutex);
    plugin->library_ = dlopen(path.c_str(), flags);
  }
  if (!plugin->library_) {
    // dlerror() answers once: a second call gives null.
    const char* reason = dlerror();
    if (error) *error = std::string("dlopen failed: ") + (reason ? reason : path.c_str());
    return nullptr;
  }
  // Tries VSTPluginMain first and falls back to main.
  void* sym = dlsym(plugin->library_, "VSTPluginMain");
  if (!sym) sym = dlsym(plugin->library_, "main");
  if (!sym) {
    if (error) *error = "no VSTPluginMain or main in " + path;
    return nullptr;
  }
  if (!plugin->create(reinterpret_cast<VstPluginMainProc>(sym), error)) return nullptr;
  return plugin;
}

// library_ stays null, so the destructor calls no dlclose.
std::unique_ptr<Plugin> Plugin::fromEntry(VstPluginMainProc entry, const HostConfig& config, std::string* error) {
  std::unique_ptr<Plugin> plugin(new Plugin());
  plugin->config_ = config;
  if (!plugin->create(entry, error)) return nullptr;
  return plugin;
}

// gLoading covers only the entry call, so callbacks made from inside it reach this object. A null
// result or a record without the magic removes whatever the entry point bound. Once the record
// passes, effOpen is sent, then the sample rate, the block size and resume, in that order.
bool Plugin::create(VstPluginMainProc entry, std::string* error) {
  gLoading = this;
  AEffect* e = entry(hostCallback);
  gLoading = nullptr;
  if (!e) {
    if (error) *error = "the entry point returned no object";
    unregisterAll(this);
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    registry()[e] = this;
  }
  effect_ = e;
  if (e->magic != kEffectMagic) {
    if (error) *error = "the returned record lacks the 'VstP' magic";
    unregisterAll(this);
    effect_ = nullptr;  // not ours to close: it is no plug-in record
    return false;
  }
  dispatch(effOpen);
  if (config_.resumeOnLoad) {
    setSampleRate(config_.sampleRate);
    setBlockSize(config_.blockSize);
    resume();
  }
  return true;
}

// effClose comes after the editor close and the suspend. The registry entries go after effClose,
// so callbacks made while closing still reach this object. dlclose comes last, because the
// plug-in's code lives in the library.
Plugin::~Plugin() {
  if (effect_) {
    if (editorOpen_) editorClose();
    if (resumed_) suspend();
    AEffect* e = effect_;
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);  // deletes the plug-in object
    effect_ = nullptr;
  }
  unregisterAll(this);
  if (library_) {
    std::lock_guard<std::mutex> lock(gLoaderMutex);
    dlclose(library_);
  }
}

// Needs effect_ set, which holds for every Plugin that load or fromEntry returns.
VstIntPtr Plugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

// config_ is updated before the dispatch, so an audioMasterGetSampleRate call made during it
// already gets the new rate.
void Plugin::setSampleRate(float rate) {
  config_.sampleRate = rate;
  dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void Plugin::setBlockSize(VstInt32 frames) {
  config_.blockSize = frames;
  dispatch(effSetBlockSize, 0, frames);
}

void Plugin::resume() {
  dispatch(effMainsChanged, 0, 1);
  resumed_ = true;
}

void Plugin::suspend() {
  dispatch(effMainsChanged, 0, 0);
  resumed_ = false;
}

void Plugin::setParameter(VstInt32 index, float value) { effect_->setParameter(effect_, index, value); }

float Plugin::getParameter(VstInt32 index) { return effect_->getParameter(effect_, index); }

// The scan runs back from the end to the last byte differing from kGuardByte and never looks at
// byte 0. For example, "Gain" plus its NUL gives written = 5. The terminator is looked for only in
// the first kTextBufferSize bytes. If the text reaches untouched guard bytes before a later zero,
// it counts as an overrun. textOverrun_ is never cleared once set.
std::string Plugin::textRequest(VstInt32 opcode, VstInt32 index, VstIntPtr value, VstIntPtr* result) {
  // A zeroed first byte, then a pattern the plug-in would not write: writes past the text's end
  // and a missing terminator both show.
  std::vector<uint8_t> buffer(kTextBufferSize + kGuardSize, kGuardByte);
  buffer[0] = 0;
  VstIntPtr r = dispatch(opcode, index, value, buffer.data());
  if (result) *result = r;
  size_t written = 0;
  for (size_t i = buffer.size(); i > 1; --i) {
    if (buffer[i - 1] != kGuardByte) {
      written = i;
      break;
    }
  }
  lastTextBytes_ = written;
  bool guardTouched = written > kTextBufferSize;
  const uint8_t* end = static_cast<const uint8_t*>(std::memchr(buffer.data(), 0, kTextBufferSize));
  bool terminated = end != nullptr;
  std::string text;
  if (terminated) text.assign(reinterpret_cast<const char*>(buffer.data()), end - buffer.data());
  bool unterminatedPattern = text.find((char)kGuardByte) != std::string::npos;
  if (guardTouched || !terminated || unterminatedPattern) textOverrun_ = true;
  return text;
}

std::string Plugin::parameterName(VstInt32 index) { return textRequest(effGetParamName, index); }
std::string Plugin::parameterLabel(VstInt32 index) { return textRequest(effGetParamLabel, index); }
std::string Plugin::parameterDisplay(VstInt32 index) { return textRequest(effGetParamDisplay, index); }
bool Plugin::canBeAutomated(VstInt32 index) { return dispatch(effCanBeAutomated, index) != 0; }

void Plugin::setProgram(VstInt32 program) { dispatch(effSetProgram, 0, program); }
VstInt32 Plugin::getProgram() { return (VstInt32)dispatch(effGetProgram); }

// The plug-in receives its own NUL-terminated copy of exactly the name's length.
void Plugin::setProgramName(const std::string& name) {
  std::vector<char> text(name.begin(), name.end());
  text.push_back(0);
  dispatch(effSetProgramName, 0, 0, text.data());
}

std::string Plugin::programName() { return textRequest(effGetProgramName, 0); }

// The program index goes in the dispatcher's index and the category in its value.
bool Plugin::programNameIndexed(VstInt32 category, VstInt32 index, std::string* text) {
  VstIntPtr r = 0;
  std::string t = textRequest(effGetProgramNameIndexed, index, category, &r);
  if (text) *text = t;
  return r != 0;
}

std::string Plugin::effectName() { return textRequest(effGetEffectName, 0); }
std::string Plugin::vendorString() { return textRequest(effGetVendorString, 0); }
std::string Plugin::productString() { return textRequest(effGetProductString, 0); }
VstInt32 Plugin::vendorVersion() { return (VstInt32)dispatch(effGetVendorVersion); }
VstInt32 Plugin::vstVersion() { return (VstInt32)dispatch(effGetVstVersion); }
VstInt32 Plugin::plugCategory() { return (VstInt32)dispatch(effGetPlugCategory); }
VstInt32 Plugin::tailSize() { return (VstInt32)dispatch(effGetTailSize); }
VstInt32 Plugin::numMidiInputChannels() { return (VstInt32)dispatch(effGetNumMidiInputChannels); }
VstInt32 Plugin::numMidiOutputChannels() { return (VstInt32)dispatch(effGetNumMidiOutputChannels); }

// text must not be null; the plug-in gets a writable copy that includes the terminator.
VstInt32 Plugin::canDo(const char* text) {
  std::vector<char> copy(text, text + std::strlen(text) + 1);
  return (VstInt32)dispatch(effCanDo, 0, 0, copy.data());
}

VstIntPtr Plugin::vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return dispatch(effVendorSpecific, index, value, ptr, opt);
}

// The pin is zeroed first, so fields the plug-in leaves alone read as zero.
bool Plugin::inputProperties(VstInt32 index, VstPinProperties* pin) {
  std::memset(pin, 0, sizeof(*pin));
  return dispatch(effGetInputProperties, index, 0, pin) != 0;
}

bool Plugin::outputProperties(VstInt32 index, VstPinProperties* pin) {
  std::memset(pin, 0, sizeof(*pin));
  return dispatch(effGetOutputProperties, index, 0, pin) != 0;
}

namespace {
// One channel gives mono with speaker M. Two give stereo L and R. Four give a user-defined
// arrangement of L, R and two undefined speakers. Only the first 8 speakers are written; the
// memset leaves the rest zeroed.
void makeArrangement(VstSpeakerArrangement* a, VstInt32 channels) {
  std::memset(a, 0, sizeof(*a));
  a->numChannels = channels;
  a->type = channels == 1 ? kSpeakerArrMono : channels == 2 ? kSpeakerArrStereo : kSpeakerArrUserDefined;
  for (VstInt32 i = 0; i < std::min<VstInt32>(channels, 8); ++i) {
    a->speakers[i].type = channels == 1 ? kSpeakerM : (i == 0 ? kSpeakerL : i == 1 ? kSpeakerR : kSpeakerUndefined);
  }
}
}  // namespace

// The input arrangement travels in the value argument as a pointer, and the output arrangement in
// ptr.
bool Plugin::setSpeakerArrangement(VstInt32 inputChannels, VstInt32 outputChannels) {
  VstSpeakerArrangement in, out;
  makeArrangement(&in, inputChannels);
  makeArrangement(&out, outputChannels);
  return dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out) != 0;
}

// The key number is set before the call, as the plug-in reads which key is asked for from it.
bool Plugin::midiKeyName(VstInt32 channel, VstInt32 key, MidiKeyName* name) {
  std::memset(name, 0, sizeof(*name));
  name->thisKeyNumber = key;
  return dispatch(effGetMidiKeyName, channel, 0, name) != 0;
}

// The plug-in hands back a pointer to its own data through &data, and its bytes are copied out. A
// size of zero or less, or a null pointer, gives an empty vector.
std::vector<uint8_t> Plugin::getChunk(bool isPreset) {
  void* data = nullptr;
  VstIntPtr size = dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
  std::vector<uint8_t> out;
  if (size > 0 && data) out.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  return out;
}

VstIntPtr Plugin::setChunk(const std::vector<uint8_t>& data, bool isPreset) {
  return setChunk(data.data(), (VstInt32)data.size(), isPreset);
}

// The copy is at least one byte, so the plug-in never gets a null pointer, even for an empty
// chunk; size goes in the value argument.
VstIntPtr Plugin::setChunk(const void* data, VstInt32 size, bool isPreset) {
  // The plug-in gets its own copy, as from a host's project file.
  std::vector<uint8_t> copy(size > 0 ? (size_t)size : 1, 0);
  if (size > 0 && data) std::memcpy(copy.data(), data, (size_t)size);
  return dispatch(effSetChunk, isPreset ? 1 : 0, size, copy.data());
}

// Saves and restores the outer tProcessing, so nested calls or calls for another plug-in leave the
// marker as it was. The counts of each call are added to audioCounts_ once the watch ends.
template <class Call>
void Plugin::asAudioThread(Call&& call) {
  const Plugin* outer = tProcessing;
  tProcessing = this;
  beginRealtimeWatch();
  call();
  addCounts(audioCounts_, endRealtimeWatch());
  tProcessing = outer;
}

// storage keeps the events alive for the call. The block holds the header plus room for at least
// two pointers. For example, five events take offsetof(VstEvents, events) + 5 * sizeof(VstEvent*)
// bytes, and an empty list carries two null pointers.
VstIntPtr Plugin::processEvents(const std::vector<VstMidiEvent>& events) {
  std::vector<VstMidiEvent> storage(events);
  std::vector<uint8_t> block(offsetof(VstEvents, events) + std::max<size_t>(2, storage.size()) * sizeof(VstEvent*), 0);
  VstEvents* list = reinterpret_cast<VstEvents*>(block.data());
  list->numEvents = (VstInt32)storage.size();
  list->reserved = 0;
  for (size_t i = 0; i < storage.size(); ++i) list->events[i] = reinterpret_cast<VstEvent*>(&storage[i]);
  VstIntPtr r = 0;
  asAudioThread([&] { r = dispatch(effProcessEvents, 0, 0, list); });
  return r;
}

// Each side gets as many channels as the larger of the supplied buffers and the effect's count.
// For example, one supplied output for a two-output effect gets a zeroed scratch second channel.
// When spare grows, its inner vectors are moved, and a moved std::vector keeps its data pointer,
// so earlier pointers stay valid. The transport advances after the block, so the next time request
// sees the next position.
void Plugin::process(AudioBuffers& buffers) {
  const int frames = buffers.frames;
  const size_t numIn = std::max<size_t>(buffers.in.size(), (size_t)std::max(0, effect_->numInputs));
  const size_t numOut = std::max<size_t>(buffers.out.size(), (size_t)std::max(0, effect_->numOutputs));
  // Channels the test did not supply get silent input and scratch output.
  std::vector<std::vector<float>> spare;
  auto channels = [&](std::vector<std::vector<float>>& supplied, size_t count) {
    std::vector<float*> pointers(count);
    for (size_t i = 0; i < count; ++i) {
      if (i < supplied.size()) {
        pointers[i] = supplied[i].data();
      } else {
        spare.emplace_back(frames, 0.0f);
        pointers[i] = spare.back().data();
      }
    }
    return pointers;
  };
  std::vector<float*> in = channels(buffers.in, numIn);
  std::vector<float*> out = channels(buffers.out, numOut);
  asAudioThread([&] { effect_->processReplacing(effect_, in.data(), out.data(), frames); });
  advanceTransport(config_, frames);
}

// The block's MIDI is delivered before its audio.
void Plugin::process(AudioBuffers& buffers, const std::vector<VstMidiEvent>& events) {
  processEvents(events);
  process(buffers);
}

// The plug-in writes a pointer to its own rectangle, which is copied out; a null pointer means no
// rectangle was given.
bool Plugin::editorRect(ERect* rect) {
  ERect* r = nullptr;
  dispatch(effEditGetRect, 0, 0, &r);
  if (!r) return false;
  *rect = *r;
  return true;
}

// editorOpen_ is set whatever the plug-in answers, so the destructor sends effEditClose after any
// open attempt.
bool Plugin::editorOpen(void* parentWindow) {
  VstIntPtr r = dispatch(effEditOpen, 0, 0, parentWindow);
  editorOpen_ = true;
  return r != 0;
}

void Plugin::editorIdle() { dispatch(effEditIdle); }

void Plugin::editorClose() {
  dispatch(effEditClose);
  editorOpen_ = false;
}

int Plugin::callCount(VstInt32 opcode) const {
  std::lock_guard<std::mutex> lock(recordsMutex_);
  return (int)std::count_if(calls_.begin(), calls_.end(), [opcode](const HostCall& c) { return c.opcode == opcode; });
}

void Plugin::clearRecords() {
  std::lock_guard<std::mutex> lock(recordsMutex_);
  calls_.clear();
  automation_.clear();
  edits_.clear();
  midiOut_.clear();
  midiOutCalls_ = 0;
  timeRequests_.clear();
  sizeRequests_.clear();
}

void Plugin::fillTimeInfo() { timeInfoFor(config_, timeInfo_); }

// MXCSR is read on entry, before the lock, so fpMode shows the plug-in's floating-point mode.
// Every call is recorded before the switch picks its answer.
VstIntPtr Plugin::onCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  unsigned fpMode = 0;
#ifdef VHOST_HAVE_MXCSR
  fpMode = _mm_getcsr();
#endif
  const bool inBlock = tProcessing == this;
  // Calls may come from the audio thread and the user-interface thread at once.
  std::lock_guard<std::mutex> lock(recordsMutex_);
  calls_.push_back(HostCall{opcode, index, value, opt, inBlock, fpMode});
  switch (opcode) {
    case audioMasterAutomate: automation_.push_back(Automation{index, opt}); return 0;
    case audioMasterVersion: return config_.vstVersion;
    case audioMasterCurrentId: return 0;
    case audioMasterIdle: return 0;
    case audioMasterWantMidi: return 1;
    case audioMasterGetTime:
      // value carries the flags the plug-in asked for. timeInfo_ is filled again on each request,
      // and the returned pointer refers to it until the next one.
      timeRequests_.push_back((VstInt32)value);
      if (!config_.timeInfoAvailable) return 0;
      fillTimeInfo();
      return reinterpret_cast<VstIntPtr>(&timeInfo_);
    case audioMasterProcessEvents: {
      ++midiOutCalls_;
      const VstEvents* list = static_cast<const VstEvents*>(ptr);
      if (list) {
        for (VstInt32 i = 0; i < list->numEvents; ++i) {
          const VstEvent* e = list->events[i];
          if (e && e->type == kVstMidiType) midiOut_.push_back(*reinterpret_cast<const VstMidiEvent*>(e));
        }
      }
      return config_.processEventsAnswer;
    }
    case audioMasterIOChanged: return config_.ioChangedAnswer;
    case audioMasterSizeWindow: sizeRequests_.emplace_back(index, (VstInt32)value); return config_.sizeWindowAnswer;
    case audioMasterGetSampleRate: return (VstIntPtr)config_.sampleRate;
    case audioMasterGetBlockSize: return config_.blockSize;
    case audioMasterGetInputLatency: return config_.inputLatency;
    case audioMasterGetOutputLatency: return config_.outputLatency;
    // Realtime only while this plug-in's block runs on the calling thread.
    case audioMasterGetCurrentProcessLevel: return inBlock ? kVstProcessLevelRealtime : kVstProcessLevelUser;
    case audioMasterGetAutomationState: return 1;  // off
    case audioMasterGetVendorString: copyBounded(config_.vendorString, ptr, kVstMaxVendorStrLen); return 1;
    case audioMasterGetProductString: copyBounded(config_.productString, ptr, kVstMaxProductStrLen); return 1;
    case audioMasterGetVendorVersion: return config_.vendorVersion;
    case audioMasterVendorSpecific: return config_.vendorSpecificAnswer;
    case audioMasterCanDo: {
      static const char* const kCanDo[] = {"sendVstEvents",    "sendVstMidiEvent",    "sendVstTimeInfo",
                                           "receiveVstEvents", "receiveVstMidiEvent", "sizeWindow",
                                           "supplyIdle"};
      if (!ptr) return 0;
      for (const char* s : kCanDo)
        if (std::strcmp(s, static_cast<const char*>(ptr)) == 0) return 1;
      return 0;
    }
    case audioMasterGetLanguage: return 1;  // English
    case audioMasterUpdateDisplay: return 1;
    case audioMasterBeginEdit: edits_.push_back(EditGesture{index, true}); return 1;
    case audioMasterEndEdit: edits_.push_back(EditGesture{index, false}); return 1;
    default: return 0;
  }
}

}  // namespace vhost
