/*
 * Extends the base dispatcher with the extended opcodes. Each opcode maps to a virtual operation,
 * boolean results become 1 or 0, and any opcode not handled here falls through to
 * AudioEffect::dispatcher. Opcodes indexed by parameter check the index against the object's
 * numParams, and several opcodes that take a pointer check it for null, before an override runs.
 * The rest of the file wraps host queries made through the stored audioMaster callback, and every
 * wrapper returns a neutral answer (0, false, null or the current setting) when no callback is
 * set.
 */
#include "platform/vst2/AudioEffectX.h"

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams) {}

AudioEffectX::~AudioEffectX() {}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // Uses the object's own numParams, as the base does. With numParams 8, an index of 8 or -1 makes
  // the parameter opcodes below answer 0 without calling the override, because && stops first.
  const bool paramIndexValid = index >= 0 && index < numParams;
  switch (opcode) {
    // The override's return value goes to the host unchanged, and a null event list answers 0.
    case effProcessEvents: return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated: return paramIndexValid && canParameterBeAutomated(index) ? 1 : 0;
    // ptr reaches string2parameter as it came, null included.
    case effString2Parameter: return paramIndexValid && string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetParameterProperties:
      return paramIndexValid && ptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
    case effGetNumProgramCategories: return getNumCategories();
    case effGetProgramNameIndexed:
      // value is passed first and index second to getProgramNameIndexed.
      return ptr && getProgramNameIndexed((VstInt32)value, index, static_cast<char*>(ptr)) ? 1 : 0;
    case effBeginSetProgram: return beginSetProgram() ? 1 : 0;
    case effEndSetProgram: return endSetProgram() ? 1 : 0;
    // Pin indices are not range-checked here; only the property buffer is checked for null.
    case effGetInputProperties: return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties: return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory: return getPlugCategory();
    case effSetSpeakerArrangement:
      // value carries the input arrangement, ptr the output arrangement.
      if (!value || !ptr) return 0;
      return setSpeakerArrangement(FromVstPtr<VstSpeakerArrangement>(value), static_cast<VstSpeakerArrangement*>(ptr))
                 ? 1
                 : 0;
    // value is read as the address of the input-arrangement slot and ptr as the output slot, and
    // both go to the override as they came, null included.
    case effGetSpeakerArrangement:
      return getSpeakerArrangement(FromVstPtr<VstSpeakerArrangement*>(value), static_cast<VstSpeakerArrangement**>(ptr))
                 ? 1
                 : 0;
    // Any nonzero value turns bypass on.
    case effSetBypass: return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName: return ptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorString: return ptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProductString: return ptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorVersion: return getVendorVersion();
    // All four arguments pass through unchanged, and the override's answer goes back as it is.
    case effVendorSpecific: return vendorSpecific(index, value, ptr, opt);
    case effCanDo: return ptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetTailSize: return getGetTailSize();
    case effGetVstVersion: return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp:
      if (editor) {
        VstKeyCode keyCode;
        // index carries the character and value the virtual key; the cast keeps only the low byte
        // of value, so 0x141 becomes 0x41.
        keyCode.character = index;
        keyCode.virt = (unsigned char)value;
        // A float outside 0..255 (or NaN) has no defined conversion to a byte.
        keyCode.modifier = (opt >= 0.0f && opt < 256.0f) ? (unsigned char)opt : 0;
        // The result of either handler is reduced to 1 or 0.
        return (opcode == effEditKeyDown ? editor->onKeyDown(keyCode) : editor->onKeyUp(keyCode)) ? 1 : 0;
      }
      return 0;
    // Fails with 0 when there is no editor.
    case effSetEditKnobMode: return editor && editor->setKnobMode((VstInt32)value) ? 1 : 0;
    case effGetMidiProgramName: return getMidiProgramName(index, ptr);
    case effGetCurrentMidiProgram: return getCurrentMidiProgram(index, ptr);
    case effGetMidiProgramCategory: return getMidiProgramCategory(index, ptr);
    case effHasMidiProgramsChanged: return hasMidiProgramsChanged(index) ? 1 : 0;
    case effGetMidiKeyName: return ptr && getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)) ? 1 : 0;
    case effShellGetNextPlugin: return ptr ? getNextShellPlugin(static_cast<char*>(ptr)) : 0;
    case effStartProcess: return startProcess();
    case effStopProcess: return stopProcess();
    // value is cut to VstInt32 here without a range check.
    case effSetTotalSampleToProcess: return setTotalSampleToProcess((VstInt32)value);
    case effSetPanLaw: return setPanLaw((VstInt32)value, opt) ? 1 : 0;
    case effBeginLoadBank: return beginLoadBank(ptr);
    case effBeginLoadProgram: return beginLoadProgram(ptr);
    case effSetProcessPrecision: return setProcessPrecision((VstInt32)value) ? 1 : 0;
    case effGetNumMidiInputChannels: return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels: return getNumMidiOutputChannels();
    // Everything else, including the editor, program, parameter-text and chunk opcodes, is left to
    // the base dispatcher.
    default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
  if (!audioMaster) return nullptr;
  // filter travels in the value slot, and the host's answer is reinterpreted as the time-info
  // pointer, which is null when the host returns 0.
  return reinterpret_cast<VstTimeInfo*>(audioMaster(&cEffect, audioMasterGetTime, 0, filter, nullptr, 0.0f));
}

void AudioEffectX::wantEvents(VstInt32 filter) {
  if (audioMaster) audioMaster(&cEffect, audioMasterWantMidi, 0, filter, nullptr, 0.0f);
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
  if (!audioMaster) return false;
  // Only an answer of exactly 1 counts as accepted.
  return audioMaster(&cEffect, audioMasterProcessEvents, 0, 0, events, 0.0f) == 1;
}

bool AudioEffectX::ioChanged() {
  return audioMaster && audioMaster(&cEffect, audioMasterIOChanged, 0, 0, nullptr, 0.0f) != 0;
}

float AudioEffectX::updateSampleRate() {
  if (audioMaster) {
    VstIntPtr res = audioMaster(&cEffect, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
    // The host answers with an integer, so only whole rates arrive, and a zero or negative answer
    // keeps the current rate. The new rate goes through setSampleRate, so overrides see it.
    if (res > 0) setSampleRate((float)res);
  }
  return sampleRate;
}

VstInt32 AudioEffectX::updateBlockSize() {
  if (audioMaster) {
    VstIntPtr res = audioMaster(&cEffect, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
    // Uses the same bounds as effSetBlockSize in the dispatcher, so a wide answer cannot wrap when
    // cast.
    if (res > 0 && res <= 0x7fffffff) setBlockSize((VstInt32)res);
  }
  return blockSize;
}

VstInt32 AudioEffectX::getInputLatency() {
  return audioMaster ? (VstInt32)audioMaster(&cEffect, audioMasterGetInputLatency, 0, 0, nullptr, 0.0f) : 0;
}

VstInt32 AudioEffectX::getOutputLatency() {
  return audioMaster ? (VstInt32)audioMaster(&cEffect, audioMasterGetOutputLatency, 0, 0, nullptr, 0.0f) : 0;
}

VstInt32 AudioEffectX::getCurrentProcessLevel() {
  return audioMaster ? (VstInt32)audioMaster(&cEffect, audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0.0f) : 0;
}

VstInt32 AudioEffectX::getAutomationState() {
  return audioMaster ? (VstInt32)audioMaster(&cEffect, audioMasterGetAutomationState, 0, 0, nullptr, 0.0f) : 0;
}

bool AudioEffectX::getHostVendorString(char* text) {
  // The buffer is cleared first, so the caller reads an empty string when there is no callback or
  // the host does not answer.
  if (text) text[0] = 0;
  return audioMaster && text && audioMaster(&cEffect, audioMasterGetVendorString, 0, 0, text, 0.0f) != 0;
}

bool AudioEffectX::getHostProductString(char* text) {
  if (text) text[0] = 0;
  return audioMaster && text && audioMaster(&cEffect, audioMasterGetProductString, 0, 0, text, 0.0f) != 0;
}

VstInt32 AudioEffectX::getHostVendorVersion() {
  return audioMaster ? (VstInt32)audioMaster(&cEffect, audioMasterGetVendorVersion, 0, 0, nullptr, 0.0f) : 0;
}

// Every argument passes through in the same slot it came in.
VstIntPtr AudioEffectX::hostVendorSpecific(VstInt32 lArg1, VstIntPtr lArg2, void* ptrArg, float floatArg) {
  return audioMaster ? audioMaster(&cEffect, audioMasterVendorSpecific, lArg1, lArg2, ptrArg, floatArg) : 0;
}

VstInt32 AudioEffectX::canHostDo(char* text) {
  // A null query string answers 0 without asking the host.
  return audioMaster && text ? (VstInt32)audioMaster(&cEffect, audioMasterCanDo, 0, 0, text, 0.0f) : 0;
}

bool AudioEffectX::beginEdit(VstInt32 index) {
  // The index goes in the index slot, and the result is false without a callback or when the host
  // answers 0.
  return audioMaster && audioMaster(&cEffect, audioMasterBeginEdit, index, 0, nullptr, 0.0f) != 0;
}

bool AudioEffectX::endEdit(VstInt32 index) {
  return audioMaster && audioMaster(&cEffect, audioMasterEndEdit, index, 0, nullptr, 0.0f) != 0;
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
  // width goes in the index slot and height in the value slot.
  return audioMaster && audioMaster(&cEffect, audioMasterSizeWindow, width, height, nullptr, 0.0f) != 0;
}

bool AudioEffectX::updateDisplay() {
  // Returns true only when the host answers nonzero.
  return audioMaster && audioMaster(&cEffect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f) != 0;
}
