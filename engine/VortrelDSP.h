#pragma once
// LfoDSP: the engine and VST 2 plug-in object of Vortrel and Vortrel_MFX.
//
// The object owns its data in parts, each with its own header: the LFO settings record
// (lfo), the graph store (graphs), the LFO clock (clock), the lanes (lanes), the audio path
// (audio), the scope rings (scope), MIDI input and output (midiIn, midiOut), the pause
// handshake (pause), the configuration values (config), what it keeps for the editor
// (exchange), the channel layout (io) and what the parameter texts need (texts). The editor
// reads and writes the parts directly; the engine reaches the editor only through EditorLink.
//
// The member functions are implemented across several files of engine/:
//   VortrelDSP.cpp      constructor, destructor, resume, suspend, host answers, vendorSpecific
//   Parameters.cpp      setParameter, getParameter, names, labels, display and value texts
//   GraphStore.cpp      graph store, renderer, clipboard
//   LfoPhase.cpp        setFreeLFOTime, block start; LfoStep.h: stepLfo, stepLfoRun (inline)
//   AudioPath.cpp       processReplacing, crossover design
//   PauseHandshake.cpp  setAndWaitForSafety, resume_DSP
//   MidiInput.cpp, MidiOutput.cpp   processEvents, notes, controller output
//   StateChunk.cpp      getChunk, setChunk, setChunk_Old
//   ProgramFiles.cpp    presets and shapes
//   MidiFileExport.cpp  saveMIDIFile
//   AudioToGraph.cpp    ConvertBufferToFlex
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/AudioPath.h"
#include "engine/EditorExchange.h"
#include "engine/EditorLink.h"
#include "engine/EngineConfig.h"
#include "engine/EngineSizes.h"
#include "engine/GraphStore.h"
#include "engine/IoLayout.h"
#include "engine/Lanes.h"
#include "engine/LfoClock.h"
#include "engine/LfoParamBlock.h"
#include "engine/MidiInput.h"
#include "engine/MidiOutput.h"
#include "engine/MidiRoute.h"
#include "engine/ParamIndex.h"
#include "engine/ParamTexts.h"
#include "engine/PauseHandshake.h"
#include "engine/ScopeRings.h"
#include "platform/vst2/AudioEffectX.h"

// Identity shared by both deliverables.
#define VORTREL_UNIQUE_ID (('Q' << 24) | ('v' << 16) | ('t' << 8) | 'r')
#define VORTREL_NUM_PROGRAMS 1
#define VORTREL_VENDOR_VERSION 1763

struct LfoStepSettings;

// Name tables (defined in Parameters.cpp).
extern const char* const LFOTimes[39];
extern const char* const WarpNames[18];
extern const double multtimes[18];

class LfoDSP : public AudioEffectX {
 public:
  using WaitingNote = MidiInput::WaitingNote;

  // host: the host's callback; route: where the MIDI output goes (none: nowhere).
  explicit LfoDSP(audioMasterCallback host, std::unique_ptr<MidiRoute> route = nullptr);
  ~LfoDSP() override;

  // ---- VST 2 overrides (VortrelDSP.cpp, Parameters.cpp, AudioPath.cpp, MidiInput.cpp, StateChunk.cpp)
  void suspend() override;
  void resume() override;
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  void setProgram(VstInt32 program) override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  void getParameterLabel(VstInt32 index, char* label) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  void getParameterName(VstInt32 index, char* text) override;
  VstInt32 getChunk(void** data, bool isPreset) override;
  VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
  bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
  bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
  bool setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput) override;
  VstInt32 getNumMidiInputChannels() override;
  VstInt32 getNumMidiOutputChannels() override;
  VstInt32 processEvents(VstEvents* events) override;
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override;
  VstIntPtr vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptrArg, float floatArg) override;
  VstInt32 canDo(char* text) override;
  VstInt32 getPlugCategory() override;
  bool getMidiKeyName(VstInt32 channel, MidiKeyName* keyName) override;

  // ---- The editor
  // The editor object attaches itself when it is made; the engine notifies it, takes file
  // paths from it and keeps its window size in the state chunk.
  void attachEditor(EditorLink* link) { editorLink_ = link; }
  EditorLink* editorLink() const { return editorLink_; }
  bool isSuspended() const { return pause.suspended.load() != 0; }

  // ---- Plug-in object and host interface (VortrelDSP.cpp)
  void initPadLFO();
  void InitIOCount();
  void initFilters();
  void processBufferSetup();
  float getRecentFilterParam(int i);
  static float Ohmax(float a, float b);
  static float Ohmin(float a, float b);
  static void mylong2string(long n, char* text);
  static void Int2string(long n, char* text);
  // Sets the engine rate (floored) and the host rate from the host's rate.
  void readHostSampleRate();
  // Takes the coefficient table of the engine rate for the filters and the cutoff's text.
  void useCoefficientTable();

  // ---- Parameters and commands (Parameters.cpp)
  // Names and display texts are copied out with at most kTextBound - 1 characters and a
  // terminator: longer than VST 2's nominal 8, within what hosts provide (24 bytes and up).
  static constexpr int kTextBound = 24;
  static void copyText(char* dst, const char* src);
  void convertParameterValueToString(VstInt32 index, float value, char* text);
  // The synced rate name for a Rate value with the current Triplet and Dotted switches.
  void getRateName(float rateValue, char* text);
  // The graph a lane's step command by `by` gives it (kCmdStepLaneGraphCut...).
  int steppedLaneGraph(int lane, float by) const;
  // The whole hertz that the display text of kParamCutoff (at the current filter type) or of
  // kParamXovFreq shows for the value v; 0 for every other index.
  long displayedHz(VstInt32 index, float v);

  // ---- Graph store, renderer and clipboard (GraphStore.cpp)
  void initEnv(int g) { graphs.initEnv(g); }
  void ensurePointRange(int g, int i) { graphs.ensurePointRange(g, i); }
  void RenderEnvsInCaseGUIClosed(bool graph0Only);
  void copyEnv(int g);
  void pasteEnv(int g);
  void initClipboard() { graphs.clip.clear(); }

  // ---- LFO phase and rate (LfoPhase.cpp, LfoStep.h)
  // One step with the settings as they stand and the published tables (the tests' single step;
  // the audio path and the export take the settings once and call stepLfo or stepLfoRun).
  void ProcessPadLFO();
  // The settings a step reads, taken once for many steps; tables: graph g's table at g.
  LfoStepSettings lfoStepSettings(const float* const* tables);
  void stepLfo(const LfoStepSettings& settings);
  void stepLfoRun(const LfoStepSettings& s, int n, double beatPos, double beatStep, float* panValue, float* volValue,
                  int32_t* shownIndex);
  void setFreeLFOTime();
  void CalculateTrigOffset() { clock.calculateTrigOffset(); }
  // The rate multiplier M from Rate, Triplet and Dotted (64 / M quarter notes per cycle).
  float getRateMultiplier();
  // The LFO's block start: host time information, tempo, block position, lane enables.
  void processBlockStart();

  // ---- Audio path (AudioPath.cpp)
  // The modulation of the sub-block of frames S..j, which starts `at` frames into its
  // section: input scope, filter settings, controller output, per-sample LFO, pan and volume
  // gains, into audio.plan.
  void planSubBlock(float** outputs, const LfoStepSettings& lfoSettings, int S, int j, int at, int secondIn, float k);
  // The audio of the planned section of n frames from frame S: filter, mix, pan and volume,
  // output scope.
  void runSection(float** outputs, int S, int n, int secondOut);

  // ---- Pause handshake (PauseHandshake.cpp)
  bool setAndWaitForSafety() { return pause.setAndWait(); }
  void resume_DSP() { pause.release(); }

  // ---- MIDI input and controller output (MidiInput.cpp, MidiOutput.cpp)
  static bool deltaTimeSortPredicate(const WaitingNote& a, const WaitingNote& b) {
    return MidiInput::deltaTimeSortPredicate(a, b);
  }
  void ProcessWaitingNote(int note, int second, int velocity, int frame, bool flag);
  // Block start, before the samples: moves note-offs that lie beyond the block to its last
  // frame and sorts the waiting notes by deltaTimeSortPredicate without allocating.
  void prepareWaitingNotes(int frames);
  // Queues one controller message under the spacing and queue rules; true when it was queued.
  bool sendMidiOutEvent(int status, int number, int value, int frame);
  // End of a block of `frames`: hands the queued events to the route and empties the queue.
  void sendBlockMidiOut(int frames);

  // ---- State chunk (StateChunk.cpp)
  VstInt32 setChunk_Old(void* data, VstInt32 byteSize, bool isPreset);
  // Holds every float of the LFO settings to 0..1 (NaN takes its default) and every switch
  // to 0 or 1, after a record was copied in.
  void clampLfoSettings();

  // ---- Program and shape files (ProgramFiles.cpp)
  // Saves: false when the file could not be written (the old one, if any, stays). Loads take
  // the hand-over path: false when the file could not be read or was refused, and then
  // nothing has changed, the last preset or shape path included.
  bool SavePreset(const char* path);
  bool LoadPreset();
  bool SaveShape_New(const char* path);
  bool LoadShape();

  // ---- MIDI-file export (MidiFileExport.cpp)
  // Writes the file named by the hand-over path. False when nothing could be written (the
  // audio thread could not be paused safely, or the file could not be opened or written);
  // the result is also left in exchange.midiFileWritten for callers that go through
  // kCmdWriteMidiFile.
  bool saveMIDIFile(int fullRange);
  static bool MyDataSortPredicate(const VstMidiEvent& a, const VstMidiEvent& b);

  // ---- Audio to graph (AudioToGraph.cpp)
  void ConvertBufferToFlex(int g);

  // How preset and shape files are read: at most maxBytes of the regular file at path, false
  // when it cannot be. readRegularFile when null; tests put a slow reader here.
  bool (*fileReader)(const char* path, size_t maxBytes, std::vector<char>& out) = nullptr;

  // ================= Parts =================
  LfoParamBlock lfo{};  // LFO settings and the graphs' latest values
  GraphStore graphs;
  LfoClock clock;
  LaneSet lanes;
  AudioPath audio;
  ScopeRings scope;
  MidiInput midiIn;
  MidiOutput midiOut;
  PauseHandshake pause;
  EngineConfig config;
  EditorExchange exchange;
  IoLayout io;
  ParamTexts texts;

 private:
  bool readUserFile(const char* path, size_t maxBytes, std::vector<char>& out) const;

  EditorLink* editorLink_ = nullptr;
  char programName_[kProgramNameSize] = " ";
  // The state chunk getChunk hands out; one for the engine's lifetime.
  std::unique_ptr<uint8_t[]> chunkRecord_;
};

// The per-sample LFO step, inline for the audio path and the MIDI-file export.
#include "engine/LfoStep.h"
