// VST 2.4 extensions of AudioEffect: events, pins, speaker arrangements, identity strings,
// vendor-specific requests and the host-callback helpers (time info, MIDI out, automation
// gestures, window size).
#pragma once

#include "platform/vst2/AudioEffect.h"

class AudioEffectX : public AudioEffect {
 public:
  AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  ~AudioEffectX() override;

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

  // ---- Requests from the host (overridden by the plug-in) ----
  virtual VstInt32 processEvents(VstEvents* events) { return 0; }
  virtual bool canParameterBeAutomated(VstInt32 index) { return true; }
  virtual bool string2parameter(VstInt32 index, char* text) { return false; }
  virtual bool getParameterProperties(VstInt32 index, VstParameterProperties* p) { return false; }
  virtual VstInt32 getNumCategories() { return 1; }
  virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) { return false; }
  virtual bool beginSetProgram() { return false; }
  virtual bool endSetProgram() { return false; }
  virtual bool getInputProperties(VstInt32 index, VstPinProperties* properties) { return false; }
  virtual bool getOutputProperties(VstInt32 index, VstPinProperties* properties) { return false; }
  virtual bool setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput) {
    return false;
  }
  virtual bool getSpeakerArrangement(VstSpeakerArrangement** pluginInput, VstSpeakerArrangement** pluginOutput) {
    if (pluginInput) *pluginInput = nullptr;
    if (pluginOutput) *pluginOutput = nullptr;
    return false;
  }
  virtual bool setBypass(bool onOff) { return false; }
  virtual bool setProcessPrecision(VstInt32 precision) { return false; }
  virtual VstInt32 getNumMidiInputChannels() { return 0; }
  virtual VstInt32 getNumMidiOutputChannels() { return 0; }
  virtual VstInt32 getMidiProgramName(VstInt32 channel, void* midiProgramName) { return 0; }
  virtual VstInt32 getCurrentMidiProgram(VstInt32 channel, void* currentProgram) { return -1; }
  virtual VstInt32 getMidiProgramCategory(VstInt32 channel, void* category) { return 0; }
  virtual bool hasMidiProgramsChanged(VstInt32 channel) { return false; }
  virtual bool getMidiKeyName(VstInt32 channel, MidiKeyName* keyName) { return false; }
  virtual bool getEffectName(char* name) { return false; }
  virtual bool getVendorString(char* text) { return false; }
  virtual bool getProductString(char* text) { return false; }
  virtual VstInt32 getVendorVersion() { return 0; }
  virtual VstIntPtr vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptrArg, float floatArg) { return 0; }
  // 1 = yes, -1 = no, 0 = don't know.
  virtual VstInt32 canDo(char* text) { return 0; }
  virtual VstInt32 getVstVersion() { return kVstVersion; }
  virtual VstInt32 getPlugCategory() { return kPlugCategUnknown; }
  // 1 = the effect has no tail.
  virtual VstInt32 getGetTailSize() { return 1; }
  virtual VstInt32 startProcess() { return 0; }
  virtual VstInt32 stopProcess() { return 0; }
  virtual bool setPanLaw(VstInt32 type, float val) { return false; }
  virtual VstInt32 beginLoadBank(void* ptr) { return 0; }
  virtual VstInt32 beginLoadProgram(void* ptr) { return 0; }
  virtual VstInt32 setTotalSampleToProcess(VstInt32 value) { return value; }
  virtual VstInt32 getNextShellPlugin(char* name) { return 0; }

  // ---- Calls to the host ----
  // The host's time information for the current block (filter = VstTimeInfoFlags wanted);
  // null when the host has none.
  virtual VstTimeInfo* getTimeInfo(VstInt32 filter);
  // Asks the host to deliver MIDI events through processEvents.
  virtual void wantEvents(VstInt32 filter = 1);
  // Hands events to the host (audio thread, during processReplacing); true when taken.
  virtual bool sendVstEventsToHost(VstEvents* events);
  // Tells the host that inputs, outputs, delay or flags changed.
  virtual bool ioChanged();
  // Reads the host's sample rate / block size and applies it; returns the value in use.
  virtual float updateSampleRate();
  virtual VstInt32 updateBlockSize();
  virtual VstInt32 getInputLatency();
  virtual VstInt32 getOutputLatency();
  virtual VstInt32 getCurrentProcessLevel();
  virtual VstInt32 getAutomationState();
  virtual bool getHostVendorString(char* text);
  virtual bool getHostProductString(char* text);
  virtual VstInt32 getHostVendorVersion();
  virtual VstIntPtr hostVendorSpecific(VstInt32 lArg1, VstIntPtr lArg2, void* ptrArg, float floatArg);
  virtual VstInt32 canHostDo(char* text);
  // Automation gestures around setParameterAutomated.
  virtual bool beginEdit(VstInt32 index);
  virtual bool endEdit(VstInt32 index);
  virtual bool sizeWindow(VstInt32 width, VstInt32 height);
  virtual bool updateDisplay();

  void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
  void noTail(bool state = true) { setFlag(effFlagsNoSoundInStop, state); }
};
