// The plug-in object: construction, resume, suspend, destruction and the answers to the host.
#include "engine/VortrelDSP.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"

namespace {

// Loads the engine's half-band coefficient set and empties the sampler's history, so it starts
// from silence; each of the four samplers gets this at construction and again on every resume.
void resetSampler(rspl::HalfBandSampler& s) {
  s.set_coefs(rspl::kEngineHalfBandCoefs);
  s.clear_buffers();
}

}  // namespace

LfoDSP::LfoDSP(audioMasterCallback host, std::unique_ptr<MidiRoute> route)
    : AudioEffectX(host, VORTREL_NUM_PROGRAMS, kNumHostParams), midiOut(std::move(route)) {
  setNumInputs(2);
  setNumOutputs(2);
  canProcessReplacing(true);
  setUniqueID(VORTREL_UNIQUE_ID);
  // The rate must be read before useCoefficientTable, which builds its table for audio.engineRate.
  readHostSampleRate();
  programsAreChunks(true);
  canMono(true);

  // The crossover starts designed at 44100 Hz; resume designs it for the host's rate.
  audio.xov.reset(44100.0f);

  // The coefficient table at the current rate serves the filters and the cutoff's text.
  useCoefficientTable();

  initPadLFO();

  resetSampler(audio.upL);
  resetSampler(audio.upR);
  resetSampler(audio.downL);
  resetSampler(audio.downR);

  // Default graphs, their tables, and the first resume.
  for (int g = 0; g < kNumEnvs; g++) initEnv(g);
  RenderEnvsInCaseGUIClosed(false);
  // Resume creates the two filters when none exist yet and sets every rate-dependent part, so the
  // object is ready before the host's first resume.
  resume();
}

// The parts free what they own; the base destructor deletes the editor object.
LfoDSP::~LfoDSP() = default;

void LfoDSP::readHostSampleRate() {
  float rate = getSampleRate();
  // A NaN rate fails the first test and an infinite one the second; both fall back to
  // kDefaultSampleRate.
  if (!(rate > 0.0f) || !std::isfinite(rate)) rate = kDefaultSampleRate;
  // hostRate keeps the rate as given; engineRate raises any rate under 44000 to 44100 (22050 ->
  // 44100, 48000 stays 48000) and caps it at half FLT_MAX so doubling it stays finite.
  clock.hostRate = rate;
  // The filters run at twice the engine's rate, which must be a finite float too.
  audio.engineRate = rate < 44000.0f ? 44100.0f : std::fmin(rate, 0.5f * FLT_MAX);
}

// The table follows the rate the filters run at. Nothing processes during resume, so the
// filters move to another rate's table here; the naming filter reads only names from it.
void LfoDSP::useCoefficientTable() {
  // audio.coeffs holds the shared table, which keeps it alive while the filters and the naming
  // filter keep only raw pointers to it.
  audio.coeffs = VGlobalCoeffs::shared(440.0f, audio.engineRate);
  const VGlobalCoeffs* table = audio.coeffs.get();
  // The naming filter is made on the first call and only repointed after that.
  if (!texts.typeNamer) texts.typeNamer = std::make_unique<VFilter>(table);
  texts.typeNamer->coeffs = table;
  // Both filters are created together in resume, so checking the left one covers the right one.
  if (audio.filterL) audio.filterL->coeffs = audio.filterR->coeffs = table;
  texts.useCutoffTable(audio.coeffs);
}

void LfoDSP::initPadLFO() {
  lfo.reset();
  clock.reset();
}

void LfoDSP::resume() {
  // Notes queued before a suspend are dropped so they do not play after it.
  pause.suspended = 0;
  midiIn.waitingNotes.clear();
  wantEvents(1);

  readHostSampleRate();

  useCoefficientTable();
  // The filters are built once; later resumes reuse them and only reset their rate and state.
  if (!audio.filterL) {
    audio.filterL = std::make_unique<VFilter>(audio.coeffs.get());
    audio.filterR = std::make_unique<VFilter>(audio.coeffs.get());
  }

  const float rate = audio.engineRate;
  // The filters run at twice the engine rate, with the matching sample period: 44100 gives 88200
  // Hz and 0.5 / 44100.
  audio.filterL->setSampleRate(2.0f * rate, 0.5f / rate);
  audio.filterR->setSampleRate(2.0f * rate, 0.5f / rate);
  audio.filterL->clear();
  audio.filterR->clear();

  resetSampler(audio.upL);
  resetSampler(audio.upR);
  resetSampler(audio.downL);
  resetSampler(audio.downR);
  audio.guard.reset();

  // The crossover is redesigned for the engine rate, replacing the 44100 Hz design made at
  // construction.
  audio.xov.reset(rate);

  setFreeLFOTime();
  setInitialDelay(0);
  ioChanged();
}

void LfoDSP::suspend() {
  // Suspend only marks the pause and rereads the rate; filters, samplers and the crossover are
  // rebuilt on the next resume.
  pause.suspended = 1;
  readHostSampleRate();
}

void LfoDSP::InitIOCount() { io.set(2, 2, 1, 1); }

void IoLayout::set(int in, int out, int second, int secondIn) {
  numInputs = in;
  numOutputs = out;
  secondOutput = second;
  secondInput = secondIn;
}

// Only 2 in / 2 out, 1 in / 1 out and 1 in / 2 out are accepted; any other pair, such as 2 in / 1
// out, returns false and leaves the layout as it was.
bool IoLayout::arrange(int in, int out) {
  if (in == 2 && out == 2) {
    set(2, 2, 1, 1);
  } else if (in == 1 && out == 1) {
    set(1, 1, 0, 0);
  } else if (in == 1 && out == 2) {
    set(1, 2, 1, 0);
  } else {
    return false;
  }
  return true;
}

void IoLayout::arrangeFromWrapper(long in, long out) {
  // A count other than 1 or 2 becomes 1, and each second flag is count minus one: in=2, out=5
  // gives 2 inputs, 1 output, secondInput 1, secondOutput 0.
  numInputs = in == 1 || in == 2 ? int32_t(in) : 1;
  numOutputs = out == 1 || out == 2 ? int32_t(out) : 1;
  secondOutput = numOutputs - 1;
  secondInput = numInputs - 1;
}

void LfoDSP::initFilters() {}

void LfoDSP::processBufferSetup() { audio.firstBlockSetup(); }

float LfoDSP::getRecentFilterParam(int i) {
  // Only indices 0..6 are read; any other index gives 0.
  if (i < 0 || i > 6) return 0.0f;
  return audio.filterParams[i];
}

// A branch-free maximum: d + |d| is 2d when d > 0 and 0 otherwise, so a=3, b=1 gives 1 + 2 = 3.
float LfoDSP::Ohmax(float a, float b) {
  float d = a - b;
  return b + (d + std::fabs(d)) * 0.5f;
}

// The matching minimum: a=3, b=1 gives e=-2, so b stays 1; a=1, b=3 gives e=2 and 3 - 2 = 1.
float LfoDSP::Ohmin(float a, float b) {
  float e = b - a;
  return b - (e + std::fabs(e)) * 0.5f;
}

// Values from 100000000 up print as Huge!; smaller ones are padded to seven columns and cut to
// eight characters.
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
  // Values from 1000000 up print as Huge!; smaller ones are padded to five columns and cut to five
  // characters.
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
  // At most kProgramNameSize - 1 characters are kept, and the name is always terminated.
  std::strncpy(programName_, name, kProgramNameSize - 1);
  programName_[kProgramNameSize - 1] = 0;
}

void LfoDSP::getProgramName(char* name) {
  if (!name) return;
  // strnlen bounds the copy, so even an unterminated stored name yields at most kProgramNameSize -
  // 1 characters.
  const size_t n = strnlen(programName_, kProgramNameSize - 1);
  std::memcpy(name, programName_, n);
  name[n] = 0;
}

bool LfoDSP::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
  // Only index 0 and negative indices get a name.
  if (index > 0 || !text) return false;
  std::strcpy(text, "DefaultProgram  ");
  return true;
}

// Pins are numbered from 1 in their labels; with two pins, pin 0 is also flagged stereo, so two
// inputs give a stereo 1 In and a plain 2 In.
static bool pinProperties(VstInt32 index, int count, const char* format, VstPinProperties* pin) {
  if (!pin || index < 0 || index >= count) return false;
  std::snprintf(pin->label, sizeof(pin->label), format, static_cast<int>(index + 1));
  pin->flags = kVstPinIsActive;
  if (index == 0 && count > 1) pin->flags |= kVstPinIsStereo;
  return true;
}

bool LfoDSP::getInputProperties(VstInt32 index, VstPinProperties* properties) {
  return pinProperties(index, io.numInputs, "%1d In", properties);
}

bool LfoDSP::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
  return pinProperties(index, io.numOutputs, "LFOOut %1d", properties);
}

bool LfoDSP::setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput) {
  if (!pluginInput || !pluginOutput) return false;
  return io.arrange(pluginInput->numChannels, pluginOutput->numChannels);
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
  // Any text not in the list, and a null text, answer -1.
  if (!text) return -1;
  for (const char* c : kCanDo)
    if (std::strcmp(text, c) == 0) return 1;
  return -1;
}

// Packs four characters with the first in the top byte.
static constexpr VstInt32 fourCC(char a, char b, char c, char d) {
  return (static_cast<VstInt32>(a) << 24) | (static_cast<VstInt32>(b) << 16) | (static_cast<VstInt32>(c) << 8) |
         static_cast<VstInt32>(d);
}

VstIntPtr LfoDSP::vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptrArg, float floatArg) {
  switch (lArg) {
    case fourCC('s', 'A', 'I', 'O'):
      // The layout comes from lArg2 and the pointer argument's value, each held to 1 or 2.
      io.arrangeFromWrapper(lArg2, reinterpret_cast<VstIntPtr>(ptrArg));
      return 1;
    case fourCC('s', 'H', 'i', '!'):
      return 1;
    case fourCC('s', 'V', '2', 'S'): {
      if (!ptrArg) return 1;
      // The buffer holds the value on entry and receives its text.
      float value;
      std::memcpy(&value, ptrArg, sizeof(float));
      char text[256];
      text[0] = 0;
      // The parameter index is clamped to -1..1000: 5000 becomes 1000 and -7 becomes -1.
      VstInt32 index = lArg2 < -1 ? -1 : (lArg2 > 1000 ? 1000 : static_cast<VstInt32>(lArg2));
      convertParameterValueToString(index, value, text);
      copyText(static_cast<char*>(ptrArg), text);
      return 1;
    }
    default:
      // Codes not handled here are passed on to the host when it gave a callback; otherwise the
      // answer is 0.
      if (audioMaster) return audioMaster(&cEffect, audioMasterVendorSpecific, lArg, lArg2, ptrArg, floatArg);
      return 0;
  }
  // clang-format on
}
