#pragma once
// LfoDSP: the engine and VST 2 plug-in object of Vortrel (and of Vortrel_MFX, built with
// VORTREL_MIDI_EFFECT=1). It owns all engine data; the editor reads and writes
// much of it directly, so the data is public.
//
// The member functions are implemented across several files of engine/:
//   VortrelDSP.cpp      constructor, destructor, resume, suspend, host answers, vendorSpecific
//   Parameters.cpp      setParameter, getParameter, names, labels, display and value texts
//   GraphStore.cpp      graph store, renderer, clipboard
//   LfoPhase.cpp        ProcessPadLFO, setFreeLFOTime, CalculateTrigOffset, block start
//   AudioPath.cpp       processReplacing, crossover design
//   PauseHandshake.cpp  setAndWaitForSafety, resume_DSP
//   MidiInput.cpp, MidiOutput.cpp   processEvents, notes, controller output (+ midi_effect/)
//   StateChunk.cpp      getChunk, setChunk, setChunk_Old
//   ProgramFiles.cpp    presets and shapes
//   MidiFileExport.cpp  saveMIDIFile
//   AudioToGraph.cpp    ConvertBufferToFlex
//
// Sample rates: `engineRate` is the host rate raised to 44100 below 44000; it is the rate of
// the filter, its coefficient tables and the crossover. `hostRate` is the host rate as
// reported (44100 until a host says otherwise); LFO timing (samples per beat, the free LFO's
// increment, the MIDI-file render) and MIDI time stamps use it, so a synced LFO stays in time
// at host rates below 44000 as well.
#include <atomic>
#include <thread>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/vst2/AudioEffectX.h"
#include "filter/Downsampler2Flt.h"

class VFilter;
class VGlobalCoeffs;
class LFOGUI;
namespace Lumafern {
namespace Utility {
class CExpMapper;
}
}  // namespace Lumafern
namespace vortrel {
class MidiOutPort;
}

#ifndef VORTREL_MIDI_EFFECT
#define VORTREL_MIDI_EFFECT 0
#endif

// Identity shared by both deliverables.
#define VORTREL_UNIQUE_ID (('Q' << 24) | ('v' << 16) | ('t' << 8) | 'r')
#define VORTREL_NUM_PROGRAMS 1
#define VORTREL_NUM_PARAMS 70
#define VORTREL_VENDOR_VERSION 1763

// Sizes shared by the engine and the editor.
enum {
  kNumEnvs = 12,          // graphs
  kEnvTableSize = 65536,  // samples of one rendered cycle
  kMaxEnvPoints = 480,    // room per graph in the store
  kChunkEnvPoints = 64,   // points carried by the chunk, the clipboard and the graph view
  kNumLanes = 5,          // cut, res, vol, pan, var
  kPathBufferSize = 768,  // file paths handed between editor and engine
  kPresetNameSize = 64,
  kProgramNameSize = 24,     // 23 characters and the terminator
  kMaxOutEvents = 2048,      // MIDI events per block
  kMaxWaitingNotes = 1024,   // queued notes; reserved at construction, further notes are dropped
  kWorkBufferBytes = 65536,  // each of the six work buffers
  kBandBufferSize = 16384,   // floats per crossover band buffer
  kStateChunkSize = 18824,
};

// Lanes, in the order of the lane graphs and of parameters 21-25 / commands 93-97.
enum { kLaneCut = 0, kLaneRes, kLaneVol, kLanePan, kLaneVar };

// The 304-byte LFO parameter block. It is stored in the state chunk at offset 18432 as one run
// of bytes, so its layout is fixed (the static_asserts below hold it).
struct LfoParamBlock {
  uint8_t gateOpen;  // 0 holds the LFO at phase 0
  uint8_t reserved0[3];
  float graphValue[kNumEnvs];  // latest table sample of each graph
  float warp[kNumEnvs];        // parameters 26-37
  float reservedFloat;         // clamped on load, read by nothing else
  float rate;                  // parameter 0 "Rate"
  float pwm;                   // parameter 3 "PWM"
  float swing;                 // parameter 1 "Swing"
  float amtPan;                // parameter 7 ">pan"
  float amtCut;                // parameter 4 ">cut"
  float amtVol;                // parameter 6 ">vol"
  float amtRes;                // parameter 5 ">res"
  int32_t reservedA;           // 3, stored and restored only
  uint8_t reserved1[4];
  float lfoDepth;  // parameter 38 "LFO Depth"
  float amtVar;    // parameter 8 ">var"
  uint8_t reserved2[4];
  float rawPhase;     // phase before the Phase offset
  float phaseOffset;  // parameter 2 "Phase"
  uint8_t triplet;    // parameter 11
  uint8_t dotted;     // parameter 10
  uint8_t reserved3[2];
  int32_t reservedB;    // 3, stored and restored only
  uint8_t freeRunning;  // 1 = free in hertz; parameter 9 is its inverse
  uint8_t reserved4[135];
};
static_assert(sizeof(LfoParamBlock) == 304, "LFO block is stored byte for byte");
static_assert(offsetof(LfoParamBlock, graphValue) == 4);
static_assert(offsetof(LfoParamBlock, warp) == 52);
static_assert(offsetof(LfoParamBlock, reservedFloat) == 100);
static_assert(offsetof(LfoParamBlock, rate) == 104);
static_assert(offsetof(LfoParamBlock, amtRes) == 128);
static_assert(offsetof(LfoParamBlock, reservedA) == 132);
static_assert(offsetof(LfoParamBlock, lfoDepth) == 140);
static_assert(offsetof(LfoParamBlock, amtVar) == 144);
static_assert(offsetof(LfoParamBlock, rawPhase) == 152);
static_assert(offsetof(LfoParamBlock, phaseOffset) == 156);
static_assert(offsetof(LfoParamBlock, triplet) == 160);
static_assert(offsetof(LfoParamBlock, dotted) == 161);
static_assert(offsetof(LfoParamBlock, reservedB) == 164);
static_assert(offsetof(LfoParamBlock, freeRunning) == 168);

// One crossover section: a low-pass and a high-pass second-order section sharing a1, a2.
struct XovSection {
  float lpB0, lpB1, lpB2;
  float hpB0, hpB1, hpB2;
  float a1, a2;
  // design values
  float twoPi, twoPiSq, twoTwoPiSq, K, KSq, twoKSq, fourPiK, norm, piF, rate;
  // state
  float lpS1, lpS2, hpS1, hpS2, lastLp, lastHp;
};
static_assert(sizeof(XovSection) == 24 * sizeof(float));

// Name tables (defined in Parameters.cpp).
extern const char* const LFOTimes[39];
extern const char* const WarpNames[18];
extern const double multtimes[18];

class LfoDSP : public AudioEffectX {
 public:
  // One note queued by processEvents and played at its frame by the audio block.
  struct WaitingNote {
    int32_t frame;     // delta frames within the block
    int16_t note;      // data byte 1 & 0x7F
    int16_t velocity;  // data byte 2 & 0x7F for a note-on, 0 for a note-off
    int16_t channel;   // (status + 1) & 0x0F
    int16_t status;    // 0x90 for note-on and note-off alike
    int32_t order;     // arrival index: keeps the host's order for equal frames
  };
  static_assert(sizeof(WaitingNote) == 16);

  explicit LfoDSP(audioMasterCallback audioMaster);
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
  // Sets engineRate (floored) and hostRate from the host's rate.
  void readHostSampleRate();
  // The editor object (the SDK's editor pointer, typed).
  LFOGUI* gui() const;

  // ---- Parameters and commands (Parameters.cpp)
  // Names and display texts are copied out with at most kTextBound - 1 characters and a
  // terminator: longer than VST 2's nominal 8, within what hosts provide (24 bytes and up).
  static constexpr int kTextBound = 24;
  static void copyText(char* dst, const char* src);
  void convertParameterValueToString(VstInt32 index, float value, char* text);
  // The synced rate name for a Rate value with the current Triplet and Dotted switches.
  void getRateName(float rateValue, char* text);

  // ---- Graph store, renderer and clipboard (GraphStore.cpp)
  void initEnv(int g);
  void ensurePointRange(int g, int i);
  void RenderEnvsInCaseGUIClosed(bool graph0Only);
  // Renders one graph into its table.
  void renderEnv(int g);
  void copyEnv(int g);
  void pasteEnv(int g);
  void initClipboard();

  // ---- LFO phase and rate (LfoPhase.cpp)
  void ProcessPadLFO();
  void setFreeLFOTime();
  void CalculateTrigOffset();
  // The rate multiplier M from Rate, Triplet and Dotted (64 / M quarter notes per cycle).
  float getRateMultiplier();
  // The LFO's block start: host time information, tempo, block position, lane enables.
  void processBlockStart();

  // ---- Audio path (AudioPath.cpp)
  // Designs both crossover sections for the crossover mapper's frequency at xovFreq and the
  // given rate; clearState zeroes their state (resume), otherwise it is kept (parameter 69).
  void designCrossover(float rate, bool clearState);
  // One sub-block of n samples ending at sample j (modulation, filter, per-sample LFO, pan,
  // volume, scope rings).
  void runSubBlock(float** outputs, int j, int n, int secondOut, int secondIn, float k);

  // ---- Pause handshake (PauseHandshake.cpp)
  // Raises the pause and waits for the audio thread (a writer on another thread holding the
  // pause is waited for first). True when no block can be using engine state: acknowledged,
  // suspended, or timed out while no block was running. A writer that gets false must not
  // touch what the audio thread uses (MIDI output queue, LFO state); it still releases.
  bool setAndWaitForSafety();
  // Releases the pause; only the thread that holds it can release it.
  void resume_DSP();
  bool pauseHeldByThisThread() const;
  // Audio side, at the block start: true when the block must be silent.
  bool pauseTestAtBlockStart();
  void pauseSleepFor(unsigned micros);

  // ---- MIDI input and controller output (MidiInput.cpp, MidiOutput.cpp, midi_effect/)
  static bool deltaTimeSortPredicate(const WaitingNote& a, const WaitingNote& b);
  void ProcessWaitingNote(int note, int second, int velocity, int frame, bool flag);
  // Block start, before the samples: moves note-offs that lie beyond the block to its last
  // frame and sorts the waiting notes by deltaTimeSortPredicate without allocating.
  void prepareWaitingNotes(int frames);
  void sendMidiOutEvent(int status, int number, int value, int frame);
  // End of block: hands the queued events on (ALSA port in Vortrel, the host in
  // Vortrel_MFX) and empties the queue.
  void sendBlockMidiOut();

  // ---- State chunk (StateChunk.cpp)
  VstInt32 setChunk_Old(void* data, VstInt32 byteSize, bool isPreset);
  void ByteSwapLFO();
  static long lEndi(long v);
  static float sEndi(unsigned short v);
  static float dEndi(double v);

  // ---- Program and shape files (ProgramFiles.cpp)
  void SavePreset(const char* path);
  void LoadPreset();
  void SaveShape_New(const char* path);
  void LoadShape();
  void LoadShape_v2(char* data, unsigned long size);
  void LoadShape_v1(char* data);

  // ---- MIDI-file export (MidiFileExport.cpp)
  // Writes the file named by the hand-over path. False when nothing could be written (the
  // audio thread could not be paused safely, or the file could not be opened or written);
  // the result is also left in midiFileWritten for callers that go through kCmdWriteMidiFile.
  bool saveMIDIFile(int fullRange);
  static bool MyDataSortPredicate(const VstMidiEvent& a, const VstMidiEvent& b);

  // ---- Audio to graph (AudioToGraph.cpp)
  void ConvertBufferToFlex(int g);

  // ================= Data, grouped by role =================

  // LFO parameter block (stored in the chunk as one run of bytes).
  LfoParamBlock lfo;

  // Graph store.
  float** envTable;  // kNumEnvs tables of kEnvTableSize floats
  double envCurve[kNumEnvs][kMaxEnvPoints];
  double envPos[kNumEnvs][kMaxEnvPoints];    // 0..65536
  double envLevel[kNumEnvs][kMaxEnvPoints];  // stored inverted: output = 1 - level
  int32_t envCount[kNumEnvs];

  // Editor-visible LFO and modulation state.
  float smoothVol;  // 1.0
  float smoothCut;  // 0.5
  float curRes;
  float smoothPan;  // 0.5
  float curVar;
  float displayPos;  // table index / 65536
  int32_t shownTableIndex;
  float* scopeOut;  // output ring, written per sample
  float* scopeIn;   // input ring, written per sub-block
  int32_t scopeOutLast;
  int32_t scopeInLast;
  uint8_t waveformDisplay;  // configuration value 4
  int8_t shownGraph;
  char presetName[kPresetNameSize];

  // Editor exchange.
  char handoverPath[kPathBufferSize];
  int32_t browserPos[4];                            // preset folder, shape folder, preset item, shape item; -1 each
  char* lastPresetPath;                             // kPathBufferSize bytes
  char* lastShapePath;                              // kPathBufferSize bytes
  Lumafern::Utility::CExpMapper* cutoffTextMapper;  // 21.5332 .. 14700 Hz
  char programName[kProgramNameSize];

  // Configuration values (written by the editor from the configuration file).
  int32_t cfgMidiSpacing;          // 1: minimum spacing of controller output, frames (64)
  uint8_t cfgMidiChangeOnly;       // 2: change-only switch of the MIDI-file export
  int32_t cfgTimerPeriod;          // 5: timer period, ms (30)
  uint8_t cfgNoteHandling;         // 6
  std::atomic<uint8_t> suspended;  // the host has suspended the plug-in (not a configuration value)
  uint8_t cfgNoteHandling2;        // 17
  int32_t cfgWindowWidth;          // 7 (708)
  int32_t cfgWindowHeight;         // 8 (343)
  int32_t cfgColors[8];            // 9-16: 255,128,128,128 and 192,192,192,64

  // Host I/O layout.
  int32_t ioNumInputs;     // 2
  int32_t ioNumOutputs;    // 2
  int32_t ioSecondOutput;  // 1
  int32_t ioSecondInput;   // 1

  // Pause handshake.
  std::atomic<int32_t> safetyRequest;  // -1 after construction, 1 while held, 0 after release
  std::atomic<uint8_t> safetyAck;
  std::atomic<uint8_t> safetyPaused;
  std::atomic<uint8_t> midiExportRunning;
  std::atomic<uint8_t> audioInBlock{0};  // set while processReplacing runs
  // Set while processEvents may append MIDI thru to the output queue (Vortrel_MFX). The MIDI-file
  // export sets midiExportRunning first and then waits for this to clear before it takes the queue.
  std::atomic<uint8_t> midiThruBusy{0};
  std::atomic<std::thread::id> pauseOwner{};      // thread of the writer holding the pause
  bool pauseSafe = false;                         // result of the holder's wait
  void (*pauseSleep)(unsigned micros) = nullptr;  // test seam; usleep when null

  // Timing and position.
  VstTimeInfo* timeInfo;  // host time of the current block, or none
  double lfoBeatPos;
  double beatsPerSample;  // 22050 at construction
  double beatAccum;
  double lastTempo;      // 1.0
  double freeIncrement;  // 0.0001
  double freePhase;
  double phase;
  double trigPos;
  double envEnd;
  double trigPosLessOffset;

  // MIDI input.
  std::vector<WaitingNote> waitingNotes;  // capacity reserved at construction
  uint8_t notesQueuedThisBlock;
  int8_t heldNotes;
  uint8_t gateMode;      // parameter 18
  uint8_t noteRetrig;    // parameter 17 >= 0.25
  uint8_t velToPW;       // parameter 19
  uint8_t noteToRate;    // parameter 20
  uint8_t ccLock;        // command 100 (not saved)
  uint8_t noteToCutoff;  // command 73
  uint8_t envMode;       // parameter 17 >= 0.75
  uint8_t envFinished;

  // MIDI output.
  uint8_t ccNumber;  // 0 = off
  int8_t lastCCValue;
  int32_t lastOutFrame;                 // -1
  std::vector<VstMidiEvent>* outQueue;  // capacity reserved at construction
  VstEvents* outEvents;                 // room for kMaxOutEvents pointers
  VstMidiEvent* outEventArray;          // kMaxOutEvents events
  int64_t outQueueLast;                 // queued count less one; -1 = empty

  // Filter and audio state.
  float engineRate;  // host rate, raised to 44100 below 44000: filter, tables, crossover
  float hostRate;    // host rate as reported: LFO timing, MIDI time stamps
  float fOnOff;      // parameter 14
  uint8_t filterOn;  // int(fOnOff + 0.5)
  float fCutoff;     // parameter 12 (0.5)
  float smooth;      // parameter 16
  float fReso;       // parameter 13 (0.01)
  float modCutoff;   // unsmoothed modulated cutoff
  float fDrive;      // parameter 15
  int8_t subFill;
  float filType;          // parameter 66
  float scratchFilType;   // command 71
  float vfVar;            // parameter 39 (0.5)
  float vfMix;            // parameter 40 (1.0)
  VGlobalCoeffs* coeffs;  // first table: the three engine filters
  VFilter* filterL;       // created at the first resume
  VFilter* filterR;
  VFilter* typeNamer;     // names filter types only
  float filterParams[7];  // drive, on, type, cutoff, resonance, var, mix
  float* work[6];         // kWorkBufferBytes each
  uint8_t firstBlockDone;
  int32_t subStart;
  float panTarget;              // 0.5
  int8_t laneGraph[kNumLanes];  // cut, res, vol, pan, var
  float panGainR;               // 1.0003273
  float panGainL;               // 1.0003273
  float gridSize;               // command 79 (0.45)

  // Graph clipboard.
  int8_t clipCount;
  double clipCurve[kChunkEnvPoints];
  double clipPos[kChunkEnvPoints];
  double clipLevel[kChunkEnvPoints];
  float clipWarp;

  // Lane and render marks.
  uint8_t anchor;  // command 74 (1)
  uint8_t laneOnVol, laneOnVar, laneOnPan, laneOnCut, laneOnRes;
  std::atomic<uint8_t> renderRequest0;  // re-render graph 0 at the next block start
  double speedMult[kNumEnvs];           // 1.0 each

  // MIDI output port (Vortrel only; none in Vortrel_MFX).
  vortrel::MidiOutPort* midiOut;
  uint32_t midiClientRef;
  uint32_t midiPortRef;
  uint32_t midiDestRef;

  // Timing and crossover.
  float timing;        // parameter 41 (0.5)
  float timingOffset;  // samples
  XovSection* xovL;
  XovSection* xovR;
  float* bandBuf[2];                         // kBandBufferSize floats each
  float xovFreq;                             // parameter 69 (0.5)
  uint8_t xovOn;                             // parameter 67
  uint8_t xovInv;                            // parameter 68
  Lumafern::Utility::CExpMapper* xovMapper;  // 20 .. 20000 Hz
  // Second table: only for the cutoff's value text. Rebuilt at resume into a new table that
  // is swapped in; the table it replaced is freed at the next rebuild, so a text being formed
  // on another thread never reads freed memory.
  std::atomic<VGlobalCoeffs*> coeffs2;
  VGlobalCoeffs* coeffs2Retired;

  // Oversamplers: up left, up right, down left, down right.
  rspl::Downsampler2Flt upL, upR, downL, downR;

  // Last.
  double blockBeatPos;        // beat position of the current block start
  float keptPointParams[24];  // parameters 42-65 before the first block
  uint8_t latchMode;          // commands 103, 104

  // Result of the latest MIDI-file export: 1 when the file was written in full.
  uint8_t midiFileWritten = 0;

  // State chunk handed out by getChunk; freed by the next getChunk or the destructor.
  uint8_t* chunkRecord;

 private:
  bool filtersCreated;
};
