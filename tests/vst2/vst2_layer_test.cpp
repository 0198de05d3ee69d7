// The VST 2 layer on its own: a probe plug-in built on AudioEffectX, driven through the test
// host exactly as a bundle would be (entry point, dispatcher, AEffect function pointers).
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/VstHost.h"
#include "platform/vst2/AudioEffectX.h"

namespace {

// What the probe saw, outside the object so that it survives effClose.
struct ProbeLog {
  // Each text the probe logs, in call order; contains() matches an entry only as a whole.
  std::vector<std::string> calls;
  bool destroyed = false;
  bool editorDestroyed = false;
  float seenSampleRate = 0;
  VstInt32 seenBlockSize = 0;
  // The MXCSR value read at the start of processReplacing; the flush test checks bits 0x8040
  // (flush-to-zero and denormals-are-zero).
  unsigned mxcsrInBlock = 0;
  // Starts at -1 so that 0.0 can only come from a block that ran with flushing on.
  float flushedInBlock = -1.0f;
  // Copy of the host's time info from the latest block; timeValid tells whether the host returned
  // one at all.
  VstTimeInfo time{};
  bool timeValid = false;
  // Incremented on every entry to processReplacing; it stays 0 when the layer keeps empty or
  // negative blocks away from the object.
  int processCalls = 0;
  VstIntPtr vendorAnswer = 0;
  std::string hostVendor;
};
// One global record, outside any object, so it can still be read after effClose has destroyed the
// probe and its editor; the fixture resets it before each test.
ProbeLog gLog;

void log(const std::string& s) { gLog.calls.push_back(s); }

// Editor with a fixed 708 by 343 rectangle that logs open, close, idle and key presses.
class ProbeEditor : public AEffEditor {
 public:
  explicit ProbeEditor(AudioEffect* fx) : AEffEditor(fx) {
    rect_.top = 0;
    rect_.left = 0;
    rect_.bottom = 343;
    rect_.right = 708;
  }
  // Lets the close test see that destroying the effect also deleted its editor.
  ~ProbeEditor() override { gLog.editorDestroyed = true; }
  // Hands out a pointer to the member rectangle, so the pointer stays valid only as long as this
  // editor lives.
  bool getRect(ERect** rect) override {
    *rect = &rect_;
    return true;
  }
  // The base open runs first; the pointer is logged as a decimal number, so 0x1234 logs "editor
  // open 4660".
  bool open(void* ptr) override {
    AEffEditor::open(ptr);
    log("editor open " + std::to_string(reinterpret_cast<uintptr_t>(ptr)));
    return true;
  }
  void close() override {
    AEffEditor::close();
    log("editor close");
  }
  void idle() override { log("editor idle"); }
  // Logs character, virt and modifier in that order; dispatch(effEditKeyDown, 'a', 17, nullptr,
  // 4.0f) gives "key down 97 17 4", so the character travels in index, virt in value and modifier
  // in opt.
  bool onKeyDown(VstKeyCode& k) override {
    log("key down " + std::to_string(k.character) + " " + std::to_string(k.virt) + " " + std::to_string(k.modifier));
    return true;
  }

 private:
  ERect rect_;
};

// Probe effect with one program, four parameters and two inputs and outputs that halves its input;
// blockMode picks which host calls, allocations or locks it makes from inside a block.
class Probe : public AudioEffectX {
 public:
  // Modes of the block: what the probe asks of the host from inside processReplacing.
  static inline int blockMode = 0;

  // The 1 and 4 become numPrograms and numParams; the rate and block size read here record the
  // layer's defaults before the host sets anything (44100 and 1024 in the tests).
  explicit Probe(audioMasterCallback master) : AudioEffectX(master, 1, 4) {
    setNumInputs(2);
    setNumOutputs(2);
    canProcessReplacing(true);
    programsAreChunks(true);
    canMono(true);
    setUniqueID(CCONST('P', 'r', 'b', 'e'));
    setEditor(new ProbeEditor(this));
    gLog.seenSampleRate = getSampleRate();
    gLog.seenBlockSize = getBlockSize();
    // Chunk bytes 0, 3, 6, ... 21; the last byte, 21, comes back in the "set chunk 8 bank 21" log.
    for (int i = 0; i < 8; ++i) chunk_[i] = (uint8_t)(i * 3);
  }
  ~Probe() override { gLog.destroyed = true; }

  void open() override { log("open"); }
  void close() override { log("close"); }
  void suspend() override { log("suspend"); }
  // wantEvents and ioChanged each produce one host call (audioMasterWantMidi,
  // audioMasterIOChanged), which the tests count after load resumes the effect.
  void resume() override {
    log("resume");
    wantEvents(1);
    setInitialDelay(0);
    ioChanged();
  }
  // The base is called first, so getSampleRate already returns the new rate; the log truncates it
  // to an int.
  void setSampleRate(float rate) override {
    AudioEffectX::setSampleRate(rate);
    log("rate " + std::to_string((int)rate));
  }
  // Only mode 0 logs, because building the string allocates and the watched modes must not add
  // allocations of their own.
  void setBlockSize(VstInt32 n) override {
    AudioEffectX::setBlockSize(n);
    if (blockMode == 0) log("block " + std::to_string(n));
  }
  // Records the float mode, asks the host for time info, acts on blockMode, then writes out = in x
  // 0.5 on both channels.
  void processReplacing(float** in, float** out, VstInt32 frames) override {
    ++gLog.processCalls;
    gLog.mxcsrInBlock = _mm_getcsr();
    // volatile keeps the product from being folded at compile time: 1e-38 x 1e-3 = 1e-41, below
    // the smallest normal float, so it is 0 only when flushing is on.
    volatile float tiny = 1e-38f;
    gLog.flushedInBlock = tiny * 1e-3f;  // a denormal result without flushing
    // 0x60D is the OR of the tempo, ppq, recording, cycle and changed flags, as the constants test
    // checks.
    VstTimeInfo* t = getTimeInfo(0x60D);
    gLog.timeValid = t != nullptr;
    if (t) gLog.time = *t;
    if (blockMode == 1) {
      getOutputLatency();
      updateBlockSize();
      VstMidiEvent ev;
      std::memset(&ev, 0, sizeof(ev));
      ev.type = kVstMidiType;
      ev.byteSize = sizeof(ev);
      // Last frame of the block: with 100 frames the host sees deltaFrames 99.
      ev.deltaFrames = frames - 1;
      ev.midiData[0] = (char)0xB0;
      ev.midiData[1] = 74;
      ev.midiData[2] = 99;
      // Stack layout matching VstEvents with one slot, so sending MIDI allocates nothing on the
      // audio thread.
      struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[1];
      } list{1, 0, {reinterpret_cast<VstEvent*>(&ev)}};
      sendVstEventsToHost(reinterpret_cast<VstEvents*>(&list));
    }
    if (blockMode == 2) {  // what an audio thread must not do
      // The unique_ptr and lock_guard release both when the branch ends, which gives the two frees
      // the watch test counts besides the two allocations and one lock.
      std::unique_ptr<std::vector<float>> scratch(new std::vector<float>(frames));
      std::lock_guard<std::mutex> lock(mutex_);
      (*scratch)[0] = 1.0f;
    }
    // With input filled with 1.0, every output sample is 0.5, e.g. out[1][99].
    for (VstInt32 c = 0; c < 2; ++c)
      for (VstInt32 i = 0; i < frames; ++i) out[c][i] = in[c][i] * 0.5f;
  }
  // Logs every call it receives; the out-of-range test expects an empty log, so the layer must
  // stop bad indices before they get here. The bound keeps writes inside params_.
  void setParameter(VstInt32 index, float value) override {
    log("set " + std::to_string(index) + " " + std::to_string(value));
    if (index >= 0 && index < 4) params_[index] = value;
  }
  // -99 marks an out-of-range read here, while the tests expect the host to see 0 for such
  // indices.
  float getParameter(VstInt32 index) override { return index >= 0 && index < 4 ? params_[index] : -99.0f; }
  // Writes at most 8 bytes, e.g. "P3".
  void getParameterName(VstInt32 index, char* text) override { std::snprintf(text, 8, "P%d", index); }
  void getParameterLabel(VstInt32 index, char* text) override { std::strcpy(text, "dB"); }
  void getParameterDisplay(VstInt32 index, char* text) override {
    if (index == 1) {  // a long text, for the host's bound check
      std::memset(text, 'x', 40);
      text[40] = 0;
    } else if (index == 2) {  // no terminator at all
      std::memcpy(text, "abc", 3);
    } else {
      // Two decimals: parameter 0 at 0.1 shows "0.10".
      std::snprintf(text, 8, "%.2f", params_[index]);
    }
  }
  void setProgram(VstInt32 p) override { log("program " + std::to_string(p)); }
  void setProgramName(char* name) override { log(std::string("program name ") + name); }
  void getProgramName(char* name) override { std::strcpy(name, "Init"); }
  // Returns a pointer into the object, valid while the object lives, and the size 8.
  VstInt32 getChunk(void** data, bool isPreset) override {
    log(std::string("get chunk ") + (isPreset ? "preset" : "bank"));
    *data = chunk_;
    return sizeof(chunk_);
  }
  // Reads the last byte, data[size - 1]; the layer refuses a null data pointer before this.
  VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override {
    log("set chunk " + std::to_string(size) + (isPreset ? " preset " : " bank ") +
        std::to_string(static_cast<uint8_t*>(data)[size - 1]));
    return 1;
  }
  // Logs the event count and the first event's delta; one event at frame 17 logs "events 1 frame
  // 17".
  VstInt32 processEvents(VstEvents* ev) override {
    if (blockMode != 0) return 1;  // the watched modes keep the audio thread clean
    log("events " + std::to_string(ev->numEvents) + " frame " + std::to_string(ev->events[0]->deltaFrames));
    return 1;
  }
  // Only index 0 has a name; logging category before index shows which dispatcher argument carried
  // which.
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override {
    log("indexed " + std::to_string(category) + " " + std::to_string(index));
    if (index > 0) return false;
    std::strcpy(text, "Default");
    return true;
  }
  // Two inputs, labelled "1 In" and "2 In"; only input 0 also carries the stereo flag.
  bool getInputProperties(VstInt32 index, VstPinProperties* p) override {
    if (index >= 2) return false;
    std::snprintf(p->label, sizeof(p->label), "%d In", index + 1);
    p->flags = kVstPinIsActive | (index == 0 ? kVstPinIsStereo : 0);
    return true;
  }
  // Accepts up to two channels each way: (1, 2) passes, (3, 2) fails.
  bool setSpeakerArrangement(VstSpeakerArrangement* in, VstSpeakerArrangement* out) override {
    log("speakers " + std::to_string(in->numChannels) + " " + std::to_string(out->numChannels));
    return in->numChannels <= 2 && out->numChannels <= 2;
  }
  VstInt32 getNumMidiInputChannels() override { return 1; }
  VstInt32 getNumMidiOutputChannels() override { return 1; }
  bool getEffectName(char* t) override {
    std::strcpy(t, "Probe");
    return true;
  }
  bool getVendorString(char* t) override {
    std::strcpy(t, "Probe Maker");
    return true;
  }
  bool getProductString(char* t) override {
    std::strcpy(t, "Probe Product");
    return true;
  }
  VstInt32 getVendorVersion() override { return 77; }
  // 'ping' is answered here with 5 and never reaches the host; any other selector goes on through
  // hostVendorSpecific, and the host receives index, value and opt unchanged.
  VstIntPtr vendorSpecific(VstInt32 a, VstIntPtr b, void* p, float f) override {
    if (a == CCONST('p', 'i', 'n', 'g')) return 5;
    return hostVendorSpecific(a, b, p, f);
  }
  // 1 only for "receiveVstEvents"; -1 otherwise.
  VstInt32 canDo(char* text) override { return std::strcmp(text, "receiveVstEvents") == 0 ? 1 : -1; }
  VstInt32 getPlugCategory() override { return kPlugCategEffect; }
  bool getMidiKeyName(VstInt32 channel, MidiKeyName* k) override {
    log("key name " + std::to_string(channel) + " " + std::to_string(k->thisKeyNumber));
    std::strcpy(k->keyName, "    ");
    return true;
  }

  // Host calls reached from the test directly.
  using AudioEffectX::beginEdit;

 private:
  float params_[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  uint8_t chunk_[8];
  // Locked only in mode 2.
  std::mutex mutex_;
};

// Entry point: a zero answer to audioMasterVersion returns null before any object is built;
// otherwise it builds the effect and returns its AEffect record.
AEffect* VSTCALLBACK probeMain(audioMasterCallback master) {
  if (!master(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f)) return nullptr;
  AudioEffect* fx = createEffectInstance(master);
  return fx ? fx->getAeffect() : nullptr;
}

// AEffect::object holds an AudioEffect pointer, so the cast goes through AudioEffect before down
// to Probe.
Probe* objectOf(vhost::Plugin& p) { return static_cast<Probe*>(static_cast<AudioEffect*>(p.effect()->object)); }

bool contains(const std::string& s) {
  for (const auto& c : gLog.calls)
    if (c == s) return true;
  return false;
}

class Vst2Layer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both the log and blockMode outlive a test, so each test starts from a fresh record and mode
    // 0.
    gLog = ProbeLog();
    Probe::blockMode = 0;
  }
  // EXPECT rather than ASSERT: a failed load prints the host's error and returns null to the
  // caller.
  std::unique_ptr<vhost::Plugin> load(vhost::HostConfig cfg = vhost::HostConfig()) {
    std::string error;
    auto p = vhost::Plugin::fromEntry(probeMain, cfg, &error);
    EXPECT_TRUE(p) << error;
    return p;
  }
};

}  // namespace

// Defined outside the anonymous namespace; probeMain reaches it to build each Probe on the heap.
AudioEffect* createEffectInstance(audioMasterCallback master) { return new Probe(master); }

// Pins ABI numbers: the magic, four-character codes packed first character highest, opcode
// indices, and the time flags 0x60D the probe asks for.
TEST(Vst2Abi, ConstantsAndFourCharacterCodes) {
  EXPECT_EQ(kEffectMagic, 0x56737450);
  EXPECT_EQ(CCONST('Q', 'v', 't', 'r'), 0x51767472);
  EXPECT_EQ(CCONST('s', 'V', '2', 'S'), 0x73563253);
  EXPECT_EQ(effGetNumMidiOutputChannels, 79);
  EXPECT_EQ(audioMasterVendorSpecific, 35);
  EXPECT_EQ(audioMasterProcessEvents, 8);
  EXPECT_EQ(kVstTempoValid | kVstPpqPosValid | kVstTransportRecording | kVstTransportCycleActive | kVstTransportChanged,
            0x60D);
}

TEST_F(Vst2Layer, EntryRefusesAHostWithoutVersion) {
  vhost::HostConfig cfg;
  cfg.vstVersion = 0;
  std::string error;
  EXPECT_FALSE(vhost::Plugin::fromEntry(probeMain, cfg, &error));
  EXPECT_FALSE(gLog.destroyed);  // nothing was built
}

// With no resume on load, the record shows the constructor's flags and the layer's default rate
// and size.
TEST_F(Vst2Layer, RecordAndDefaultsBeforeTheHostSetsAnything) {
  vhost::HostConfig cfg;
  cfg.resumeOnLoad = false;
  auto p = load(cfg);
  AEffect* e = p->effect();
  EXPECT_EQ(e->magic, kEffectMagic);
  EXPECT_EQ(e->uniqueID, CCONST('P', 'r', 'b', 'e'));
  EXPECT_EQ(e->numPrograms, 1);
  EXPECT_EQ(e->numParams, 4);
  EXPECT_EQ(e->numInputs, 2);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsCanMono);
  EXPECT_EQ(e->object, static_cast<AudioEffect*>(objectOf(*p)));
  EXPECT_FLOAT_EQ(e->ioRatio, 1.0f);
  EXPECT_EQ(gLog.seenSampleRate, 44100.0f);
  EXPECT_EQ(gLog.seenBlockSize, 1024);
  EXPECT_EQ(objectOf(*p)->getSampleRate(), 44100.0f);
  EXPECT_TRUE(contains("open"));
  EXPECT_EQ(p->vstVersion(), 2400);
  EXPECT_EQ(p->tailSize(), 1);
  EXPECT_EQ(p->dispatch(effGetNumProgramCategories), 1);
}

TEST_F(Vst2Layer, SampleRateAndBlockSizeFromTheHost) {
  auto p = load();
  EXPECT_EQ(objectOf(*p)->getSampleRate(), 44100.0f);
  p->setSampleRate(96000.0f);
  p->setBlockSize(64);
  EXPECT_EQ(objectOf(*p)->getSampleRate(), 96000.0f);
  EXPECT_EQ(objectOf(*p)->getBlockSize(), 64);
  // Rates and sizes the object could not run at are not taken.
  for (float bad : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    p->dispatch(effSetSampleRate, 0, 0, nullptr, bad);
  // Block sizes 0 and -5 are both refused, leaving 64.
  p->dispatch(effSetBlockSize, 0, 0);
  p->dispatch(effSetBlockSize, 0, -5);
  EXPECT_EQ(objectOf(*p)->getSampleRate(), 96000.0f);
  EXPECT_EQ(objectOf(*p)->getBlockSize(), 64);
}

TEST_F(Vst2Layer, DispatcherReachesEachOperationWithItsArguments) {
  auto p = load();
  EXPECT_TRUE(contains("resume"));
  p->suspend();
  EXPECT_TRUE(contains("suspend"));

  EXPECT_EQ(p->parameterName(3), "P3");
  EXPECT_EQ(p->parameterLabel(0), "dB");
  EXPECT_EQ(p->parameterDisplay(0), "0.10");
  p->setProgram(0);
  EXPECT_TRUE(contains("program 0"));
  p->setProgram(5);  // beyond numPrograms: not passed on
  EXPECT_FALSE(contains("program 5"));
  p->setProgramName("Lead");
  EXPECT_TRUE(contains("program name Lead"));
  EXPECT_EQ(p->programName(), "Init");

  std::string text;
  EXPECT_TRUE(p->programNameIndexed(7, 0, &text));
  EXPECT_EQ(text, "Default");
  EXPECT_TRUE(contains("indexed 7 0"));  // category travels in value, index in index
  EXPECT_FALSE(p->programNameIndexed(0, 1, &text));
  EXPECT_EQ(text, "");

  VstPinProperties pin;
  ASSERT_TRUE(p->inputProperties(0, &pin));
  EXPECT_STREQ(pin.label, "1 In");
  EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
  EXPECT_FALSE(p->inputProperties(2, &pin));
  EXPECT_FALSE(p->outputProperties(0, &pin));  // not overridden: the base answers no

  EXPECT_TRUE(p->setSpeakerArrangement(1, 2));
  EXPECT_TRUE(contains("speakers 1 2"));
  EXPECT_FALSE(p->setSpeakerArrangement(3, 2));
  // A null arrangement pointer is answered 0 without reaching the object.
  EXPECT_EQ(p->dispatch(effSetSpeakerArrangement, 0, 0, nullptr), 0);  // no arrangements given

  EXPECT_EQ(p->effectName(), "Probe");
  EXPECT_EQ(p->vendorString(), "Probe Maker");
  EXPECT_EQ(p->productString(), "Probe Product");
  EXPECT_EQ(p->vendorVersion(), 77);
  EXPECT_EQ(p->plugCategory(), kPlugCategEffect);
  EXPECT_EQ(p->numMidiInputChannels(), 1);
  EXPECT_EQ(p->numMidiOutputChannels(), 1);
  EXPECT_EQ(p->canDo("receiveVstEvents"), 1);
  EXPECT_EQ(p->canDo("bypass"), -1);
  EXPECT_EQ(p->dispatch(effCanDo, 0, 0, nullptr), 0);

  MidiKeyName key;
  EXPECT_TRUE(p->midiKeyName(3, 60, &key));
  EXPECT_TRUE(contains("key name 3 60"));
  EXPECT_STREQ(key.keyName, "    ");

  auto chunk = p->getChunk(true);
  EXPECT_EQ(chunk, (std::vector<uint8_t>{0, 3, 6, 9, 12, 15, 18, 21}));
  EXPECT_TRUE(contains("get chunk preset"));
  p->getChunk(false);
  EXPECT_TRUE(contains("get chunk bank"));
  EXPECT_EQ(p->setChunk(chunk, false), 1);
  EXPECT_TRUE(contains("set chunk 8 bank 21"));
  EXPECT_EQ(p->dispatch(effSetChunk, 0, 8, nullptr), 0);  // no data: refused before the object
  EXPECT_EQ(p->dispatch(effGetChunk, 0, 0, nullptr), 0);

  EXPECT_EQ(p->processEvents({vhost::midiEvent(17, 0x90, 60, 100)}), 1);
  EXPECT_TRUE(contains("events 1 frame 17"));
}

TEST_F(Vst2Layer, VendorSpecificGoesToTheObjectAndOnToTheHost) {
  vhost::HostConfig cfg;
  cfg.vendorSpecificAnswer = 42;
  auto p = load(cfg);
  EXPECT_EQ(p->vendorSpecific(CCONST('p', 'i', 'n', 'g'), 0, nullptr, 0.0f), 5);
  EXPECT_EQ(p->callCount(audioMasterVendorSpecific), 0);
  int dummy = 0;
  EXPECT_EQ(p->vendorSpecific(1234, 56, &dummy, 0.25f), 42);
  ASSERT_EQ(p->callCount(audioMasterVendorSpecific), 1);
  const vhost::HostCall& c = p->calls().back();
  EXPECT_EQ(c.index, 1234);
  EXPECT_EQ(c.value, 56);
  EXPECT_FLOAT_EQ(c.opt, 0.25f);
}

// Covers negative, just past the end (4) and the extreme int values; none may reach the object.
TEST_F(Vst2Layer, HostParameterAccessIsLimitedToThePublishedIndices) {
  auto p = load();
  p->setParameter(2, 0.75f);
  EXPECT_FLOAT_EQ(p->getParameter(2), 0.75f);
  gLog.calls.clear();
  for (VstInt32 index :
       {-5, -1, 4, 70, 200, std::numeric_limits<VstInt32>::max(), std::numeric_limits<VstInt32>::min()}) {
    p->setParameter(index, 1.0f);
    EXPECT_EQ(p->getParameter(index), 0.0f) << index;
    EXPECT_EQ(p->parameterName(index), "") << index;
    EXPECT_EQ(p->parameterDisplay(index), "") << index;
    EXPECT_EQ(p->parameterLabel(index), "") << index;
    EXPECT_FALSE(p->canBeAutomated(index));
  }
  // Nothing was logged, so no bad index reached setParameter.
  EXPECT_TRUE(gLog.calls.empty());
  EXPECT_TRUE(p->canBeAutomated(0));
}

// Tempo 90, position 8 and a host block size of 256, later changed to 512 for the updateBlockSize
// query.
TEST_F(Vst2Layer, HostCallbacksOfTheResumeAndTheBlock) {
  vhost::HostConfig cfg;
  cfg.tempo = 90.0;
  cfg.ppqPos = 8.0;
  cfg.outputLatency = 128;
  cfg.blockSize = 256;
  auto p = load(cfg);
  EXPECT_EQ(p->callCount(audioMasterWantMidi), 1);
  EXPECT_EQ(p->callCount(audioMasterIOChanged), 1);
  EXPECT_EQ(p->effect()->initialDelay, 0);

  Probe::blockMode = 1;
  p->clearRecords();
  p->setBlockSize(512);  // the probe's updateBlockSize will ask the host and get 512
  vhost::AudioBuffers buf(2, 2, 100);
  buf.fillInput(1.0f);
  p->process(buf);
  ASSERT_TRUE(gLog.timeValid);
  EXPECT_EQ(p->timeRequests(), std::vector<VstInt32>{0x60D});
  EXPECT_DOUBLE_EQ(gLog.time.tempo, 90.0);
  EXPECT_DOUBLE_EQ(gLog.time.ppqPos, 8.0);
  // The host reports the bar start equal to the position, 8.0.
  EXPECT_DOUBLE_EQ(gLog.time.barStartPos, 8.0);
  EXPECT_TRUE(gLog.time.flags & kVstTransportPlaying);
  EXPECT_EQ(p->callCount(audioMasterGetOutputLatency), 1);
  EXPECT_EQ(p->callCount(audioMasterGetBlockSize), 1);
  EXPECT_EQ(objectOf(*p)->getBlockSize(), 512);
  EXPECT_EQ(buf.out[1][99], 0.5f);

  // MIDI handed to the host from inside the block.
  ASSERT_EQ(p->midiOut().size(), 1u);
  EXPECT_EQ(p->midiOutCalls(), 1);
  EXPECT_EQ(p->midiOut()[0].deltaFrames, 99);
  EXPECT_EQ((uint8_t)p->midiOut()[0].midiData[0], 0xB0);
  EXPECT_EQ(p->midiOut()[0].midiData[1], 74);
  for (const auto& c : p->calls()) {
    if (c.opcode == audioMasterProcessEvents) {
      EXPECT_TRUE(c.duringProcess);
    }
  }

  // The host moved its position on by the block; a stopped transport clears the flag.
  p->process(buf);
  // 100 frames at 90 bpm and 44100 Hz move the position by 100 x 1.5 / 44100, about 0.0034 beats.
  EXPECT_DOUBLE_EQ(gLog.time.ppqPos, 8.0 + 100 * 90.0 / 60.0 / 44100.0);
  p->config().playing = false;
  p->process(buf);
  EXPECT_FALSE(gLog.time.flags & kVstTransportPlaying);
  p->config().timeInfoAvailable = false;
  p->process(buf);
  EXPECT_FALSE(gLog.timeValid);
}

TEST_F(Vst2Layer, AutomationGesturesWindowAndHostStrings) {
  auto p = load();
  Probe* fx = objectOf(*p);
  fx->beginEdit(3);
  fx->setParameterAutomated(3, 0.625f);
  fx->endEdit(3);
  EXPECT_FLOAT_EQ(p->getParameter(3), 0.625f);
  ASSERT_EQ(p->automation().size(), 1u);
  EXPECT_EQ(p->automation()[0].index, 3);
  EXPECT_FLOAT_EQ(p->automation()[0].value, 0.625f);
  ASSERT_EQ(p->edits().size(), 2u);
  EXPECT_TRUE(p->edits()[0].begin);
  EXPECT_FALSE(p->edits()[1].begin);
  EXPECT_TRUE(fx->sizeWindow(800, 400));
  ASSERT_EQ(p->sizeWindowRequests().size(), 1u);
  EXPECT_EQ(p->sizeWindowRequests()[0], std::make_pair(800, 400));
  EXPECT_TRUE(fx->updateDisplay());
  char vendor[kVstMaxVendorStrLen];
  EXPECT_TRUE(fx->getHostVendorString(vendor));
  EXPECT_STREQ(vendor, "Vortrel Test Host");
  char what[] = "sendVstEvents";
  EXPECT_EQ(fx->canHostDo(what), 1);
  EXPECT_EQ(fx->getMasterVersion(), 2400);
  EXPECT_EQ(fx->getCurrentProcessLevel(), kVstProcessLevelUser);
}

TEST_F(Vst2Layer, ABlockRunsWithDenormalsFlushedAndRestoresTheCallersMode) {
  auto p = load();
  const unsigned before = _mm_getcsr();
  // A caller's mode with round-toward-zero and without flushing.
  const unsigned callerMode = (before & ~(0x8000u | 0x0040u | 0x6000u)) | 0x6000u;
  _mm_setcsr(callerMode);
  vhost::AudioBuffers buf(2, 2, 32);
  p->process(buf);
  const unsigned after = _mm_getcsr();
  _mm_setcsr(before);
  // Inside the block both flush bits are set, whatever mode the caller had.
  EXPECT_EQ(gLog.mxcsrInBlock & 0x8040u, 0x8040u);
  EXPECT_EQ(gLog.flushedInBlock, 0.0f);
  // Exception flags (bits 0-5) are sticky and may be raised by the host's own arithmetic.
  EXPECT_EQ(after & ~0x3Fu, callerMode & ~0x3Fu);
}

TEST_F(Vst2Layer, EmptyBlocksDoNotReachTheObject) {
  auto p = load();
  vhost::AudioBuffers buf(2, 2, 0);
  p->process(buf);
  // Calls the AEffect function pointer directly with null buffers and -3 frames.
  p->effect()->processReplacing(p->effect(), nullptr, nullptr, -3);
  EXPECT_EQ(gLog.processCalls, 0);
}

// The inner scope ends the Plugin; its teardown sends close and deletes both object and editor,
// which editorClose alone does not.
TEST_F(Vst2Layer, EditorOpcodesAndCloseDeletesObjectAndEditor) {
  {
    auto p = load();
    ASSERT_TRUE(p->hasEditor());
    ERect r;
    ASSERT_TRUE(p->editorRect(&r));
    EXPECT_EQ(r.right, 708);
    EXPECT_EQ(r.bottom, 343);
    EXPECT_TRUE(p->editorOpen(reinterpret_cast<void*>(0x1234)));
    EXPECT_TRUE(contains("editor open " + std::to_string(0x1234)));
    p->editorIdle();
    EXPECT_TRUE(contains("editor idle"));
    EXPECT_EQ(p->dispatch(effEditKeyDown, 'a', 17, nullptr, 4.0f), 1);
    EXPECT_TRUE(contains("key down 97 17 4"));
    p->editorClose();
    EXPECT_TRUE(contains("editor close"));
    EXPECT_FALSE(gLog.destroyed);
  }
  EXPECT_TRUE(contains("close"));
  EXPECT_TRUE(gLog.destroyed);
  EXPECT_TRUE(gLog.editorDestroyed);
}

TEST_F(Vst2Layer, HostTextBufferCheckSeesLongAndUnterminatedTexts) {
  auto p = load();
  EXPECT_EQ(p->parameterDisplay(1), std::string(40, 'x'));
  // 40 characters plus the terminator make 41 bytes.
  EXPECT_EQ(p->lastTextBytesWritten(), 41u);
  EXPECT_FALSE(p->textOverrun());
  p->parameterDisplay(2);
  EXPECT_TRUE(p->textOverrun());
}

TEST_F(Vst2Layer, HostWatchCountsAllocationsAndLocksOfTheBlockOnly) {
  // The watch relies on replacing the allocator, which a sanitizer build does not allow.
  if (!vhost::realtimeWatchAvailable()) GTEST_SKIP() << "sanitizer build: allocator not interposed";
  auto p = load();
  vhost::AudioBuffers buf(2, 2, 64);
  // The host's own recording of time requests and MIDI output allocates; that is not counted.
  Probe::blockMode = 1;
  // Mode 1 with one incoming MIDI event: time query, latency, block size and MIDI out must all
  // stay free of allocations and locks.
  p->process(buf, {vhost::midiEvent(3, 0x90, 60, 100)});
  EXPECT_TRUE(p->audioThreadCounts().clean())
      << p->audioThreadCounts().allocations << " allocations, " << p->audioThreadCounts().frees << " frees, "
      << p->audioThreadCounts().mutexLocks << " locks";
  ASSERT_EQ(p->midiOut().size(), 1u);
  Probe::blockMode = 2;
  p->process(buf);
  EXPECT_EQ(p->audioThreadCounts().allocations, 2);  // the vector object and its storage
  EXPECT_EQ(p->audioThreadCounts().frees, 2);
  EXPECT_EQ(p->audioThreadCounts().mutexLocks, 1);
  p->resetAudioThreadCounts();
  EXPECT_TRUE(p->audioThreadCounts().clean());
}
