// VST 2 binary interface: the records, opcodes and flags that a host and a plug-in
// exchange through the C entry point. Written from the published ABI facts (record
// layouts, opcode numbers, four-character constants); checked below for 64-bit Linux.
#pragma once

#include <cstddef>
#include <cstdint>

// Fixed-width aliases, so every record below has the same size whatever the compiler's int and
// long widths are.
typedef int16_t VstInt16;
typedef int32_t VstInt32;
typedef int64_t VstInt64;
// VstIntPtr is pointer-sized, so the value argument and the return value of the two callbacks can
// carry either a number or a pointer.
typedef intptr_t VstIntPtr;

#define VSTCALLBACK

// Four-character constant, first character in the most significant byte.
constexpr VstInt32 vstFourCC(char a, char b, char c, char d) {
  // Each character is cast to uint8_t first, so a char above 127 does not sign-extend into the
  // higher bytes. Then the four are shifted into place: vstFourCC('V','s','t','P') puts 'V' in
  // bits 24-31, 's' in 16-23, 't' in 8-15 and 'P' in 0-7.
  return (VstInt32)(((uint32_t)(uint8_t)a << 24) | ((uint32_t)(uint8_t)b << 16) | ((uint32_t)(uint8_t)c << 8) |
                    (uint32_t)(uint8_t)d);
}
#ifndef CCONST
// CCONST is defined only when no earlier definition exists, so code that already has its own
// CCONST keeps it.
#define CCONST(a, b, c, d) vstFourCC(a, b, c, d)
#endif

// The value that AEffect::magic must hold; it is built with vstFourCC, so the byte order is the
// one shown above.
constexpr VstInt32 kEffectMagic = vstFourCC('V', 's', 't', 'P');
constexpr VstInt32 kVstVersion = 2400;

// Declared ahead of its definition because the callback types below take an AEffect* before the
// record is defined.
struct AEffect;

// VSTCALLBACK expands to nothing, so both callbacks use the compiler's default calling convention.
// How index, value, ptr and opt are read depends on the opcode.
typedef VstIntPtr(VSTCALLBACK* audioMasterCallback)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                    void* ptr, float opt);
// Same signature as audioMasterCallback. The host calls it with an AEffectOpcodes value, while
// audioMasterCallback carries AudioMasterOpcodes in the other direction.
typedef VstIntPtr(VSTCALLBACK* AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                      void* ptr, float opt);
// inputs and outputs point to one sample array per channel, each holding sampleFrames values.
typedef void(VSTCALLBACK* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                                    VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectSetParameterProc)(AEffect* effect, VstInt32 index, float parameter);
typedef float(VSTCALLBACK* AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

// The entry point's signature: VSTPluginMain(audioMaster) returns the plug-in's record or null.
typedef AEffect*(VSTCALLBACK* VstPluginMainProc)(audioMasterCallback audioMaster);

// The host reaches these fields by offset, so their order and types must not change; the
// static_asserts at the end of the file pin each offset for 64-bit builds.
struct AEffect {
  VstInt32 magic;                    // kEffectMagic
  AEffectDispatcherProc dispatcher;  // host -> plug-in requests
  AEffectProcessProc process;        // accumulating process (deprecated)
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  VstInt32 flags;  // VstAEffectFlags
  // Starts at 64, not 60: flags ends at byte 60 and a pointer-sized field needs 8-byte alignment,
  // so 4 padding bytes come first.
  VstIntPtr resvd1;
  VstIntPtr resvd2;
  VstInt32 initialDelay;  // latency in samples
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  void* object;  // the AudioEffect behind this record
  void* user;    // free for the host
  VstInt32 uniqueID;
  VstInt32 version;
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  // 136 + 56 bytes brings the record to the 192 that the size check demands.
  char future[56];
};

// Each flag is a single bit, so several are combined with | into AEffect::flags.
enum VstAEffectFlags : VstInt32 {
  effFlagsHasEditor = 1 << 0,
  effFlagsHasClip = 1 << 1,  // deprecated
  effFlagsHasVu = 1 << 2,    // deprecated
  effFlagsCanMono = 1 << 3,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsCanDoubleReplacing = 1 << 12,
};

// Host -> plug-in dispatcher opcodes.
enum AEffectOpcodes : VstInt32 {
  // These numbers are the values the dispatcher receives in its opcode argument, so they must
  // never be renumbered.
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effGetVu = 9,  // deprecated
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditDraw = 16,   // deprecated
  effEditMouse = 17,  // deprecated
  effEditKey = 18,    // deprecated
  effEditIdle = 19,
  effEditTop = 20,    // deprecated
  effEditSleep = 21,  // deprecated
  effIdentify = 22,   // deprecated
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetNumProgramCategories = 28,
  effGetProgramNameIndexed = 29,
  effCopyProgram = 30,    // deprecated
  effConnectInput = 31,   // deprecated
  effConnectOutput = 32,  // deprecated
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effGetCurrentPosition = 36,    // deprecated
  effGetDestinationBuffer = 37,  // deprecated
  effOfflineNotify = 38,
  effOfflinePrepare = 39,
  effOfflineRun = 40,
  effProcessVarIo = 41,
  effSetSpeakerArrangement = 42,
  effSetBlockSizeAndSampleRate = 43,  // deprecated
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetErrorText = 46,  // deprecated
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effIdle = 53,             // deprecated
  effGetIcon = 54,          // deprecated
  effSetViewPosition = 55,  // deprecated
  effGetParameterProperties = 56,
  effKeysRequired = 57,  // deprecated
  effGetVstVersion = 58,
  effEditKeyDown = 59,
  effEditKeyUp = 60,
  effSetEditKnobMode = 61,
  effGetMidiProgramName = 62,
  effGetCurrentMidiProgram = 63,
  effGetMidiProgramCategory = 64,
  effHasMidiProgramsChanged = 65,
  effGetMidiKeyName = 66,
  effBeginSetProgram = 67,
  effEndSetProgram = 68,
  effGetSpeakerArrangement = 69,
  effShellGetNextPlugin = 70,
  effStartProcess = 71,
  effStopProcess = 72,
  effSetTotalSampleToProcess = 73,
  effSetPanLaw = 74,
  effBeginLoadBank = 75,
  effBeginLoadProgram = 76,
  effSetProcessPrecision = 77,
  effGetNumMidiInputChannels = 78,
  effGetNumMidiOutputChannels = 79,
};

// Plug-in -> host callback opcodes.
enum AudioMasterOpcodes : VstInt32 {
  // Values sent through audioMasterCallback. They share numbers with AEffectOpcodes but belong to
  // the other direction, so the two enums must not be mixed.
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterPinConnected = 4,  // deprecated
  audioMasterWantMidi = 6,      // deprecated, still sent by wantEvents
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterSetTime = 9,                       // deprecated
  audioMasterTempoAt = 10,                      // deprecated
  audioMasterGetNumAutomatableParameters = 11,  // deprecated
  audioMasterGetParameterQuantization = 12,     // deprecated
  audioMasterIOChanged = 13,
  audioMasterNeedIdle = 14,  // deprecated
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetInputLatency = 18,
  audioMasterGetOutputLatency = 19,
  audioMasterGetPreviousPlug = 20,          // deprecated
  audioMasterGetNextPlug = 21,              // deprecated
  audioMasterWillReplaceOrAccumulate = 22,  // deprecated
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetAutomationState = 24,
  audioMasterOfflineStart = 25,
  audioMasterOfflineRead = 26,
  audioMasterOfflineWrite = 27,
  audioMasterOfflineGetCurrentPass = 28,
  audioMasterOfflineGetCurrentMetaPass = 29,
  audioMasterSetOutputSampleRate = 30,          // deprecated
  audioMasterGetOutputSpeakerArrangement = 31,  // deprecated
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterVendorSpecific = 35,
  audioMasterSetIcon = 36,  // deprecated
  audioMasterCanDo = 37,
  audioMasterGetLanguage = 38,
  audioMasterOpenWindow = 39,   // deprecated
  audioMasterCloseWindow = 40,  // deprecated
  audioMasterGetDirectory = 41,
  audioMasterUpdateDisplay = 42,
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
  audioMasterOpenFileSelector = 45,
  audioMasterCloseFileSelector = 46,
  audioMasterEditFile = 47,                    // deprecated
  audioMasterGetChunkFile = 48,                // deprecated
  audioMasterGetInputSpeakerArrangement = 49,  // deprecated
};

// Plain enum without a fixed type, used as array lengths in the records below, for example
// kVstMaxLabelLen in VstPinProperties::label.
enum VstStringConstants {
  kVstMaxProgNameLen = 24,
  kVstMaxParamStrLen = 8,
  kVstMaxVendorStrLen = 64,
  kVstMaxProductStrLen = 64,
  kVstMaxEffectNameLen = 32,
  kVstMaxNameLen = 64,
  kVstMaxLabelLen = 64,
  kVstMaxShortLabelLen = 8,
  kVstMaxCategLabelLen = 24,
  kVstMaxFileNameLen = 100,
};

// A VstInt32 underlying type keeps each of these enums the size of the VstInt32 fields and return
// values that carry them.
enum VstPlugCategory : VstInt32 {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
  kPlugCategAnalysis = 3,
  kPlugCategMastering = 4,
  kPlugCategSpacializer = 5,
  kPlugCategRoomFx = 6,
  kPlugSurroundFx = 7,
  kPlugCategRestoration = 8,
  kPlugCategOfflineProcess = 9,
  kPlugCategShell = 10,
  kPlugCategGenerator = 11,
};

enum VstProcessLevels : VstInt32 {
  kVstProcessLevelUnknown = 0,
  kVstProcessLevelUser = 1,
  kVstProcessLevelRealtime = 2,
  kVstProcessLevelPrefetch = 3,
  kVstProcessLevelOffline = 4,
};

enum VstProcessPrecision : VstInt32 {
  kVstProcessPrecision32 = 0,
  kVstProcessPrecision64 = 1,
};

// ---------------------------------------------------------------------------------------------
// Editor rectangle.
struct ERect {
  // Four 16-bit fields in the order top, left, bottom, right, with no padding: 8 bytes.
  VstInt16 top;
  VstInt16 left;
  VstInt16 bottom;
  VstInt16 right;
};

// Key code passed with effEditKeyDown / effEditKeyUp (index = character, value = virtual key,
// opt = modifiers).
struct VstKeyCode {
  VstInt32 character;
  // The two one-byte fields follow the 4-byte character; the record is padded from 6 to 8 bytes.
  unsigned char virt;
  unsigned char modifier;
};

// ---------------------------------------------------------------------------------------------
// Events.
enum VstEventTypes : VstInt32 {
  kVstMidiType = 1,
  kVstSysExType = 6,
};

// The first four fields match those of VstMidiEvent and VstMidiSysexEvent, so a receiver can read
// type through a VstEvent* before it picks the concrete record. data fills the record to 4*4 + 16
// = 32 bytes.
struct VstEvent {
  VstInt32 type;
  VstInt32 byteSize;     // size of the whole record (32)
  VstInt32 deltaFrames;  // frame within the block
  VstInt32 flags;
  char data[16];
};

enum VstMidiEventFlags : VstInt32 {
  kVstMidiEventIsRealtime = 1 << 0,
};

struct VstMidiEvent {
  VstInt32 type;      // kVstMidiType
  VstInt32 byteSize;  // sizeof(VstMidiEvent)
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 noteLength;
  VstInt32 noteOffset;
  // midiData starts at offset 24 after six 4-byte fields; with the four single-byte fields after
  // it the record also ends at 32.
  char midiData[4];  // 1 to 3 MIDI bytes, the fourth 0
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

struct VstMidiSysexEvent {
  VstInt32 type;  // kVstSysExType
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  // dumpBytes ends at 20; resvd1 is pointer-sized, so it starts at 24, sysexDump at 32 and resvd2
  // at 40, for a total of 48.
  VstInt32 dumpBytes;
  VstIntPtr resvd1;
  char* sysexDump;
  VstIntPtr resvd2;
};

// A list of events; hosts and plug-ins allocate it with room for more than two pointers.
struct VstEvents {
  // numEvents is padded to 8 so that reserved starts at 8 and the pointer array at 16.
  VstInt32 numEvents;
  VstIntPtr reserved;
  // Declared with two entries only; entry i lies at offset 16 + 8*i, so a list of n events needs
  // 16 + 8*n bytes when n is 2 or more.
  VstEvent* events[2];
};

// ---------------------------------------------------------------------------------------------
// Time information (audioMasterGetTime).
struct VstTimeInfo {
  // Eight doubles occupy bytes 0-63, and the six VstInt32 fields then fill 64-87 for a size of 88
  // with no padding.
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;       // position in quarter notes
  double tempo;        // beats per minute
  double barStartPos;  // last bar start in quarter notes
  double cycleStartPos;
  double cycleEndPos;
  VstInt32 timeSigNumerator;
  VstInt32 timeSigDenominator;
  VstInt32 smpteOffset;
  VstInt32 smpteFrameRate;
  VstInt32 samplesToNextClock;
  VstInt32 flags;  // VstTimeInfoFlags
};

// Single bits combined into VstTimeInfo::flags.
enum VstTimeInfoFlags : VstInt32 {
  kVstTransportChanged = 1,
  kVstTransportPlaying = 1 << 1,
  kVstTransportCycleActive = 1 << 2,
  kVstTransportRecording = 1 << 3,
  kVstAutomationWriting = 1 << 6,
  kVstAutomationReading = 1 << 7,
  kVstNanosValid = 1 << 8,
  kVstPpqPosValid = 1 << 9,
  kVstTempoValid = 1 << 10,
  kVstBarsValid = 1 << 11,
  kVstCyclePosValid = 1 << 12,
  kVstTimeSigValid = 1 << 13,
  kVstSmpteValid = 1 << 14,
  kVstClockValid = 1 << 15,
};

// ---------------------------------------------------------------------------------------------
// Pins and speakers.
enum VstPinPropertiesFlags : VstInt32 {
  // Single bits combined into VstPinProperties::flags.
  kVstPinIsActive = 1 << 0,
  kVstPinIsStereo = 1 << 1,
  kVstPinUseSpeaker = 1 << 2,
};

// label takes 64 bytes, so flags sits at 64, arrangementType at 68 and shortLabel at 72-79; future
// pads the record to 128.
struct VstPinProperties {
  char label[kVstMaxLabelLen];
  VstInt32 flags;            // VstPinPropertiesFlags
  VstInt32 arrangementType;  // VstSpeakerArrangementType
  char shortLabel[kVstMaxShortLabelLen];
  char future[48];
};

enum VstSpeakerArrangementType : VstInt32 {
  // The two negative values sit below kSpeakerArrMono = 0, so code that treats the type as an
  // index must check for them first.
  kSpeakerArrUserDefined = -2,
  kSpeakerArrEmpty = -1,
  kSpeakerArrMono = 0,
  kSpeakerArrStereo = 1,
  kSpeakerArrStereoSurround = 2,
  kSpeakerArrStereoCenter = 3,
  kSpeakerArrStereoSide = 4,
  kSpeakerArrStereoCLfe = 5,
  kSpeakerArr30Cine = 6,
  kSpeakerArr30Music = 7,
  kSpeakerArr31Cine = 8,
  kSpeakerArr31Music = 9,
  kSpeakerArr40Cine = 10,
  kSpeakerArr40Music = 11,
  kSpeakerArr41Cine = 12,
  kSpeakerArr41Music = 13,
  kSpeakerArr50 = 14,
  kSpeakerArr51 = 15,
};

enum VstSpeakerType : VstInt32 {
  // 0x7fffffff is the largest VstInt32, far outside the small numbers of the named speakers.
  kSpeakerUndefined = 0x7fffffff,
  kSpeakerM = 0,
  kSpeakerL = 1,
  kSpeakerR = 2,
  kSpeakerC = 3,
  kSpeakerLfe = 4,
  kSpeakerLs = 5,
  kSpeakerRs = 6,
};

// Four floats (16 bytes), then name up to 80, type at 80-83 and future at 84-111: 112 bytes.
struct VstSpeakerProperties {
  float azimuth;
  float elevation;
  float radius;
  float reserved;
  char name[kVstMaxNameLen];
  VstInt32 type;  // VstSpeakerType
  char future[28];
};

struct VstSpeakerArrangement {
  VstInt32 type;                     // VstSpeakerArrangementType
  VstInt32 numChannels;              // number of channels in use
  // Eight fixed entries after the two 8 bytes of header: 8 + 8 * 112 = 904 bytes, which the size
  // check states.
  VstSpeakerProperties speakers[8];  // hosts may allocate room for more
};

// ---------------------------------------------------------------------------------------------
// MIDI key names (effGetMidiKeyName: index = channel, ptr = MidiKeyName*).
struct MidiKeyName {
  // Two VstInt32 fields, then keyName at 8-71 and two more VstInt32 fields, for 80 bytes.
  VstInt32 thisProgramIndex;
  VstInt32 thisKeyNumber;  // 0 to 127; the plug-in fills keyName
  char keyName[kVstMaxNameLen];
  VstInt32 reserved;
  VstInt32 flags;
};

// Parameter properties (effGetParameterProperties).
struct VstParameterProperties {
  // Three floats end at 12; label runs from 12 to 75, so flags is at 76 and the four integers fill
  // 80-95.
  float stepFloat;
  float smallStepFloat;
  float largeStepFloat;
  char label[kVstMaxLabelLen];
  VstInt32 flags;
  VstInt32 minInteger;
  VstInt32 maxInteger;
  VstInt32 stepInteger;
  VstInt32 largeStepInteger;
  // shortLabel is 96-103, the four VstInt16 fields 104-111, and categoryLabel 112-135; future pads
  // the record to 152.
  char shortLabel[kVstMaxShortLabelLen];
  VstInt16 displayIndex;
  VstInt16 category;
  VstInt16 numParametersInCategory;
  VstInt16 reserved;
  char categoryLabel[kVstMaxCategLabelLen];
  char future[16];
};

// ---------------------------------------------------------------------------------------------
// Layout checks for 64-bit Linux (LP64); a host built against any other VST 2 header sees
// exactly these offsets.
#if defined(__LP64__) || defined(_LP64)
static_assert(sizeof(void*) == 8, "64-bit layout expected");
// Each check compares an offset with the count of bytes before it plus alignment padding, so a
// field that is moved, resized or retyped stops the build instead of shifting data between host
// and plug-in.
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
// 64 rather than 60 because of the pointer alignment after flags.
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, realQualities) == 84);
static_assert(offsetof(AEffect, offQualities) == 88);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);
// 136 + 56 = 192.
static_assert(sizeof(AEffect) == 192);

// 8 bytes of 16-bit fields with no padding.
static_assert(sizeof(ERect) == 8);
static_assert(offsetof(ERect, left) == 2 && offsetof(ERect, bottom) == 4 && offsetof(ERect, right) == 6);
// 4 + 1 + 1 bytes, padded to 8.
static_assert(sizeof(VstKeyCode) == 8);

// The two event records must be the same size as VstEvent.
static_assert(sizeof(VstEvent) == 32);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8);
static_assert(offsetof(VstMidiEvent, noteLength) == 16);
static_assert(offsetof(VstMidiEvent, noteOffset) == 20);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29);
static_assert(offsetof(VstMidiEvent, reserved2) == 31);
// 20 bytes of VstInt32 padded to 24, then three pointer-sized fields: 48.
static_assert(sizeof(VstMidiSysexEvent) == 48);
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == 32);
static_assert(offsetof(VstEvents, numEvents) == 0);
static_assert(offsetof(VstEvents, reserved) == 8);
static_assert(offsetof(VstEvents, events) == 16);
// 8 bytes of header padded by alignment, 8 of reserved and two 8-byte pointers.
static_assert(sizeof(VstEvents) == 32);

static_assert(offsetof(VstTimeInfo, ppqPos) == 24);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, barStartPos) == 40);
static_assert(offsetof(VstTimeInfo, cycleEndPos) == 56);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, samplesToNextClock) == 80);
static_assert(offsetof(VstTimeInfo, flags) == 84);
// 64 bytes of doubles plus 24 of VstInt32 with no padding.
static_assert(sizeof(VstTimeInfo) == 88);

static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, arrangementType) == 68);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);
// 64 + 4 + 4 + 8 + 48 = 128.
static_assert(sizeof(VstPinProperties) == 128);

static_assert(offsetof(VstSpeakerProperties, name) == 16);
static_assert(offsetof(VstSpeakerProperties, type) == 80);
// 16 + 64 + 4 + 28 = 112.
static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8);
// Written as a product, so the 112-byte speaker record above is checked again.
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * 112);

static_assert(offsetof(MidiKeyName, keyName) == 8);
// 8 + 64 + 4 + 4 = 80.
static_assert(sizeof(MidiKeyName) == 80);
static_assert(offsetof(VstParameterProperties, label) == 12);
static_assert(offsetof(VstParameterProperties, flags) == 76);
static_assert(offsetof(VstParameterProperties, shortLabel) == 96);
static_assert(offsetof(VstParameterProperties, displayIndex) == 104);
static_assert(offsetof(VstParameterProperties, categoryLabel) == 112);
// 12 + 64 + 20 + 8 + 8 + 24 + 16 = 152.
static_assert(sizeof(VstParameterProperties) == 152);
#endif
