// The plug-in object: construction, resume, suspend, destruction and the answers to the host.
#include "engine/VortrelDSP.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/LFOGUI.h"
#include "filter/CExpMapper.h"
#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"
#if !VORTREL_MIDI_EFFECT
#include "platform/midi/MidiOutPort.h"
#endif

using Lumafern::Utility::CExpMapper;

namespace {

// Coefficients of the four half-band samplers.
const double kHalfBandCoefs[7] = {0.0457281, 0.168088, 0.332501, 0.504486, 0.663202, 0.803781, 0.933856};

const float kDefaultWarp = 0.46666667f;
const float kCentrePanGain = 1.0003273f;

VGlobalCoeffs* newCoeffTable(float rate) {
  // Value-initialised: the table starts zeroed, then every row is filled.
  VGlobalCoeffs* t = new VGlobalCoeffs();
  t->init(440.0f, rate);
  return t;
}

void resetSampler(rspl::Downsampler2Flt& s) {
  s.set_coefs(kHalfBandCoefs);
  s.clear_buffers();
}

}  // namespace

LfoDSP::LfoDSP(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, VORTREL_NUM_PROGRAMS, VORTREL_NUM_PARAMS), filtersCreated(false) {
  setNumInputs(2);
  setNumOutputs(2);

  // Host I/O layout, kept point values, rendered tables.
  InitIOCount();
  std::memset(keptPointParams, 0, sizeof(keptPointParams));
  envTable = static_cast<float**>(std::calloc(kNumEnvs, sizeof(float*)));
  for (int g = 0; g < kNumEnvs; g++) envTable[g] = static_cast<float*>(std::calloc(kEnvTableSize, sizeof(float)));
  std::memset(envCurve, 0, sizeof(envCurve));
  std::memset(envPos, 0, sizeof(envPos));
  std::memset(envLevel, 0, sizeof(envLevel));
  for (int g = 0; g < kNumEnvs; g++) envCount[g] = 2;

  canProcessReplacing(true);
  setUniqueID(VORTREL_UNIQUE_ID);
  renderRequest0 = 0;
  xovFreq = 0.5f;

  readHostSampleRate();

  beatsPerSample = 22050.0;
  beatAccum = 0.0;
  std::memset(programName, 0, sizeof(programName));
  std::strcpy(programName, " ");
  lastTempo = 1.0;
  waveformDisplay = 0;
  for (int i = 0; i < 4; i++) browserPos[i] = -1;
  lastPresetPath = static_cast<char*>(std::calloc(kPathBufferSize, 1));
  lastShapePath = static_cast<char*>(std::calloc(kPathBufferSize, 1));
  std::memset(handoverPath, 0, sizeof(handoverPath));
  std::memset(presetName, 0, sizeof(presetName));
  programsAreChunks(true);
  canMono(true);

  // Scope rings.
  scopeOut = static_cast<float*>(std::calloc(kEnvTableSize, sizeof(float)));
  scopeIn = static_cast<float*>(std::calloc(kEnvTableSize, sizeof(float)));
  scopeOutLast = 0;
  scopeInLast = 0;
  midiExportRunning = 0;

  // Range mappers, crossover, band buffers, pan gains.
  cutoffTextMapper = new CExpMapper(21.5332f, 14700.0f, 0.0f);
  xovMapper = new CExpMapper(20.0f, 20000.0f, 0.0f);
  xovL = static_cast<XovSection*>(std::calloc(1, sizeof(XovSection)));
  xovR = static_cast<XovSection*>(std::calloc(1, sizeof(XovSection)));
  xovOn = 0;
  xovInv = 0;
  designCrossover(44100.0f, true);
  bandBuf[0] = static_cast<float*>(std::calloc(kBandBufferSize, sizeof(float)));
  bandBuf[1] = static_cast<float*>(std::calloc(kBandBufferSize, sizeof(float)));
  panGainL = kCentrePanGain;
  panGainR = kCentrePanGain;

  // Coefficient tables, both at the current rate.
  coeffs = newCoeffTable(engineRate);
  coeffs2 = newCoeffTable(engineRate);
  coeffs2Retired = nullptr;

  // Filter defaults.
  fOnOff = 0.0f;
  filterOn = 0;
  fCutoff = 0.5f;
  smooth = 0.0f;
  fReso = 0.01f;
  modCutoff = 0.5f;
  fDrive = 0.0f;
  subFill = 0;
  filType = 0.0f;
  scratchFilType = 0.0f;
  vfVar = 0.5f;
  vfMix = 1.0f;
  filterL = nullptr;
  filterR = nullptr;
  typeNamer = new VFilter(coeffs);
  for (int i = 0; i < 7; i++) filterParams[i] = 0.0f;
  firstBlockDone = 0;
  subStart = 0;
  panTarget = 0.5f;
  initClipboard();

  // LFO block and switches.
  std::memset(&lfo, 0, sizeof(lfo));
  timingOffset = 0.0f;
  initPadLFO();
  anchor = 1;
  ccNumber = 0;
  lastCCValue = 0;
  latchMode = 0;
  for (int l = 0; l < kNumLanes; l++) laneGraph[l] = 0;
  laneOnVol = laneOnVar = laneOnPan = laneOnCut = laneOnRes = 0;
  gridSize = 0.45f;
  smoothVol = 1.0f;
  smoothCut = 0.5f;
  curRes = 0.01f;
  smoothPan = 0.5f;
  curVar = 0.5f;
  displayPos = 0.0f;
  shownTableIndex = 0;
  cfgMidiSpacing = 64;
  cfgMidiChangeOnly = 0;
  cfgTimerPeriod = 30;
  cfgNoteHandling = 0;
  suspended = 0;
  cfgNoteHandling2 = 0;
  cfgWindowWidth = 708;
  cfgWindowHeight = 343;
  const int32_t colors[8] = {255, 128, 128, 128, 192, 192, 192, 64};
  for (int i = 0; i < 8; i++) cfgColors[i] = colors[i];
  gateMode = noteRetrig = velToPW = noteToRate = ccLock = noteToCutoff = envMode = envFinished = 0;
  timeInfo = nullptr;
  lfoBeatPos = 0.0;
  blockBeatPos = 0.0;

  // MIDI structures.
  outEvents = static_cast<VstEvents*>(std::calloc(1, sizeof(VstEvents) + kMaxOutEvents * sizeof(VstEvent*)));
  outEvents->numEvents = 0;
  outEventArray = static_cast<VstMidiEvent*>(std::calloc(kMaxOutEvents, sizeof(VstMidiEvent)));
  outQueue = new std::vector<VstMidiEvent>();
  outQueue->reserve(kMaxOutEvents);
  waitingNotes.reserve(kMaxWaitingNotes);
  lastOutFrame = -1;
  outQueueLast = -1;
  notesQueuedThisBlock = 0;
  heldNotes = 0;

  // MIDI output port (Vortrel only).
  midiOut = nullptr;
  midiClientRef = midiPortRef = midiDestRef = 0;
#if !VORTREL_MIDI_EFFECT
  midiOut = new vortrel::MidiOutPort();
  midiOut->open("LFOMIDIout", "LFO-IAC");
  if (midiOut->isOpen()) {
    midiClientRef = static_cast<uint32_t>(midiOut->clientId());
    midiPortRef = static_cast<uint32_t>(midiOut->portId());
    if (midiOut->hasDestination())
      midiDestRef = static_cast<uint32_t>((midiOut->destinationClient() << 8) | (midiOut->destinationPort() & 0xFF));
  }
#endif

  // Oversamplers, handshake, shown graph.
  resetSampler(upL);
  resetSampler(upR);
  resetSampler(downL);
  resetSampler(downR);
  safetyAck = 0;
  safetyPaused = 0;
  safetyRequest = -1;
  shownGraph = 0;

  // Work buffers (the first block clears what it uses).
  for (int i = 0; i < 6; i++) work[i] = static_cast<float*>(std::malloc(kWorkBufferBytes));

  chunkRecord = nullptr;

  // Default graphs, their tables, and the first resume.
  for (int g = 0; g < kNumEnvs; g++) initEnv(g);
  RenderEnvsInCaseGUIClosed(false);
  resume();
}

LfoDSP::~LfoDSP() {
  std::free(lastPresetPath);
  std::free(lastShapePath);
  delete filterR;
  delete filterL;
  delete typeNamer;
  delete coeffs;
  delete coeffs2.load();
  delete coeffs2Retired;
  if (envTable) {
    for (int g = 0; g < kNumEnvs; g++) std::free(envTable[g]);
    std::free(envTable);
  }
  std::free(scopeOut);
  std::free(scopeIn);
  delete cutoffTextMapper;
  delete xovMapper;
  std::free(xovL);
  std::free(xovR);
  std::free(bandBuf[0]);
  std::free(bandBuf[1]);
  std::free(outEvents);
  std::free(outEventArray);
  delete outQueue;
  for (int i = 0; i < 6; i++) std::free(work[i]);
  std::free(chunkRecord);
  // The sequencer client and port go with the plug-in object.
#if !VORTREL_MIDI_EFFECT
  if (midiOut) {
    midiOut->close();
    delete midiOut;
  }
#endif
  // The base destructor deletes the editor object.
}

void LfoDSP::readHostSampleRate() {
  float rate = getSampleRate();
  if (!(rate > 0.0f) || !std::isfinite(rate)) rate = kDefaultSampleRate;
  hostRate = rate;
  engineRate = rate < 44000.0f ? 44100.0f : rate;
}

LFOGUI* LfoDSP::gui() const { return static_cast<LFOGUI*>(editor); }

void LfoDSP::initPadLFO() {
  trigPos = 0.0;
  trigPosLessOffset = 0.0;
  timing = 0.5f;
  lfo.lfoDepth = 1.0f;
  lfo.amtVar = 0.5f;
  freeIncrement = 0.0001;
  freePhase = 0.0;
  phase = 0.0;
  lfo.gateOpen = 1;
  lfo.rate = lfo.pwm = lfo.swing = lfo.amtPan = lfo.amtCut = lfo.amtVol = lfo.amtRes = 0.5f;
  lfo.reservedA = 3;
  lfo.phaseOffset = 0.0f;
  lfo.triplet = 1;
  lfo.dotted = 1;
  lfo.freeRunning = 0;
  lfo.reservedB = 3;
  for (int g = 0; g < kNumEnvs; g++) {
    lfo.warp[g] = kDefaultWarp;
    speedMult[g] = 1.0;
  }
}

void LfoDSP::resume() {
  suspended = 0;
  waitingNotes.clear();
  wantEvents(1);

  readHostSampleRate();

  // The first table follows the rate the filters run at; nothing processes during resume,
  // so it is refilled in place. The naming filter reads only names from it.
  if (coeffs->sampleRate != engineRate) coeffs->init(440.0f, engineRate);
  // The second table may be read for a cutoff text on another thread: build the new one, swap
  // it in, and keep the old one until the next rebuild.
  VGlobalCoeffs* fresh = newCoeffTable(engineRate);
  VGlobalCoeffs* old = coeffs2.exchange(fresh);
  delete coeffs2Retired;
  coeffs2Retired = old;

  if (!filtersCreated) {
    filterL = new VFilter(coeffs);
    filterR = new VFilter(coeffs);
    filtersCreated = true;
  }

  filterL->setSampleRate(2.0f * engineRate, 0.5f / engineRate);
  filterR->setSampleRate(2.0f * engineRate, 0.5f / engineRate);
  filterL->clear();
  filterR->clear();

  resetSampler(upL);
  resetSampler(upR);
  resetSampler(downL);
  resetSampler(downR);

  designCrossover(engineRate, true);

  setFreeLFOTime();
  setInitialDelay(0);
  ioChanged();
}

void LfoDSP::suspend() {
  suspended = 1;
  readHostSampleRate();
}

void LfoDSP::InitIOCount() {
  ioNumInputs = 2;
  ioNumOutputs = 2;
  ioSecondOutput = 1;
  ioSecondInput = 1;
}

void LfoDSP::initFilters() {}

// The first block's work: filters and the work buffers' first 256 samples cleared.
void LfoDSP::processBufferSetup() {
  if (firstBlockDone) return;
  firstBlockDone = 1;
  if (filterL) filterL->clear();
  if (filterR) filterR->clear();
  for (int i = 0; i < 6; i++) std::memset(work[i], 0, 1024);
}

float LfoDSP::getRecentFilterParam(int i) {
  if (i < 0 || i > 6) return 0.0f;
  return filterParams[i];
}

float LfoDSP::Ohmax(float a, float b) {
  float d = a - b;
  return b + (d + std::fabs(d)) * 0.5f;
}

float LfoDSP::Ohmin(float a, float b) {
  float e = b - a;
  return b - (e + std::fabs(e)) * 0.5f;
}

void LfoDSP::mylong2string(long n, char* text) {
  if (n < 100000000) {
    char scratch[32];
    std::snprintf(scratch, sizeof(scratch), "%7ld", n);
    scratch[8] = 0;
    std::strcpy(text, scratch);
  } else {
    std::strcpy(text, "Huge!");
  }
}

void LfoDSP::Int2string(long n, char* text) {
  if (n < 1000000) {
    char scratch[32];
    std::snprintf(scratch, sizeof(scratch), "%5li", n);
    scratch[5] = 0;
    std::strcpy(text, scratch);
  } else {
    std::strcpy(text, "Huge!");
  }
}

// ---------------------------------------------------------------------------------------------
// Host answers

void LfoDSP::setProgram(VstInt32 program) { curProgram = program; }

void LfoDSP::setProgramName(char* name) {
  if (!name) return;
  std::strncpy(programName, name, kProgramNameSize - 1);
  programName[kProgramNameSize - 1] = 0;
}

void LfoDSP::getProgramName(char* name) {
  if (!name) return;
  std::strncpy(name, programName, kProgramNameSize - 1);
  name[kProgramNameSize - 1] = 0;
}

bool LfoDSP::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
  if (index > 0 || !text) return false;
  std::strcpy(text, "DefaultProgram  ");
  return true;
}

static bool pinProperties(VstInt32 index, int count, const char* format, VstPinProperties* pin) {
  if (!pin || index < 0 || index >= count) return false;
  std::snprintf(pin->label, sizeof(pin->label), format, static_cast<int>(index + 1));
  pin->flags = kVstPinIsActive;
  if (index == 0 && count > 1) pin->flags |= kVstPinIsStereo;
  return true;
}

bool LfoDSP::getInputProperties(VstInt32 index, VstPinProperties* properties) {
  return pinProperties(index, ioNumInputs, "%1d In", properties);
}

bool LfoDSP::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
  return pinProperties(index, ioNumOutputs, "LFOOut %1d", properties);
}

bool LfoDSP::setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput) {
  if (!pluginInput || !pluginOutput) return false;
  const int in = pluginInput->numChannels;
  const int out = pluginOutput->numChannels;
  if (in == 2 && out == 2) {
    ioNumInputs = 2;
    ioNumOutputs = 2;
    ioSecondOutput = 1;
    ioSecondInput = 1;
  } else if (in == 1 && out == 1) {
    ioNumInputs = 1;
    ioNumOutputs = 1;
    ioSecondOutput = 0;
    ioSecondInput = 0;
  } else if (in == 1 && out == 2) {
    ioNumInputs = 1;
    ioNumOutputs = 2;
    ioSecondOutput = 1;
    ioSecondInput = 0;
  } else {
    return false;
  }
  return true;
}

VstInt32 LfoDSP::getNumMidiInputChannels() { return 1; }
VstInt32 LfoDSP::getNumMidiOutputChannels() { return 1; }

bool LfoDSP::getEffectName(char* name) {
  std::strcpy(name, "Vortrel");
  return true;
}

bool LfoDSP::getVendorString(char* text) {
  std::strcpy(text, "Qorv Records");
  return true;
}

bool LfoDSP::getProductString(char* text) {
  std::strcpy(text, "Vortrel");
  return true;
}

VstInt32 LfoDSP::getVendorVersion() { return VORTREL_VENDOR_VERSION; }

VstInt32 LfoDSP::getPlugCategory() { return kPlugCategEffect; }

bool LfoDSP::getMidiKeyName(VstInt32 channel, MidiKeyName* keyName) {
  if (!keyName) return false;
  std::strcpy(keyName->keyName, "    ");
  keyName->reserved = 0;
  keyName->flags = 0;
  return true;
}

VstInt32 LfoDSP::canDo(char* text) {
  // clang-format off
  static const char* const kCanDo[] = {
      "receiveVstEvents", "receiveVstMidiEvent", "plugAsChannelInsert", "supportsViewDpiScaling",
      "2in2out",          "1in2out",             "sendVstMidiEvent",    "sendVstEvents",
      "FileSelector",     "receiveVstTimeInfo",  "wantsUTF8Paths"};
  if (!text) return -1;
  for (const char* c : kCanDo)
    if (std::strcmp(text, c) == 0) return 1;
  return -1;
}

static constexpr VstInt32 fourCC(char a, char b, char c, char d) {
  return (static_cast<VstInt32>(a) << 24) | (static_cast<VstInt32>(b) << 16) | (static_cast<VstInt32>(c) << 8) |
         static_cast<VstInt32>(d);
}

VstIntPtr LfoDSP::vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptrArg, float floatArg) {
  switch (lArg) {
    case fourCC('s', 'A', 'I', 'O'): {
      VstIntPtr in = lArg2;
      VstIntPtr out = reinterpret_cast<VstIntPtr>(ptrArg);
      if (in != 1 && in != 2) in = 1;
      if (out != 1 && out != 2) out = 1;
      ioNumInputs = static_cast<int32_t>(in);
      ioNumOutputs = static_cast<int32_t>(out);
      ioSecondOutput = ioNumOutputs - 1;
      ioSecondInput = ioNumInputs - 1;
      return 1;
    }
    case fourCC('s', 'H', 'i', '!'):
      return 1;
    case fourCC('s', 'V', '2', 'S'): {
      if (!ptrArg) return 1;
      // The buffer holds the value on entry and receives its text.
      float value;
      std::memcpy(&value, ptrArg, sizeof(float));
      char text[256];
      text[0] = 0;
      VstInt32 index = lArg2 < -1 ? -1 : (lArg2 > 1000 ? 1000 : static_cast<VstInt32>(lArg2));
      convertParameterValueToString(index, value, text);
      copyText(static_cast<char*>(ptrArg), text);
      return 1;
    }
    default:
      if (audioMaster) return audioMaster(&cEffect, audioMasterVendorSpecific, lArg, lArg2, ptrArg, floatArg);
      return 0;
  }
  // clang-format on
}
