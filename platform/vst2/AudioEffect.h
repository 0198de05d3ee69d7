// Plug-in side of the VST 2 interface: the AudioEffect base class owns the AEffect record that
// the host sees, routes the dispatcher opcodes to virtual operations and wraps the processing
// calls (flush-to-zero and denormals-are-zero for the duration of a block).
#pragma once

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/AEffect.h"

class AudioEffect {
 public:
  // Sample rate and block size the object assumes until the host sets them.
  static constexpr float kDefaultSampleRate = 44100.0f;
  static constexpr VstInt32 kDefaultBlockSize = 1024;

  AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  // Deletes the editor.
  virtual ~AudioEffect();

  // Routes a host request to the operations below. effClose deletes the object.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

  virtual void open() {}
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}
  virtual void setSampleRate(float sampleRate) { this->sampleRate = sampleRate; }
  virtual void setBlockSize(VstInt32 blockSize) { this->blockSize = blockSize; }

  virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
  virtual void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) {}

  virtual void setParameter(VstInt32 index, float value) {}
  virtual float getParameter(VstInt32 index) { return 0.0f; }
  // setParameter, then tells the host that the user changed the parameter.
  virtual void setParameterAutomated(VstInt32 index, float value);
  // Tells the host that the user changed the parameter to value, which the object holds already.
  void tellHostAutomated(VstInt32 index, float value);

  virtual VstInt32 getProgram() { return curProgram; }
  virtual void setProgram(VstInt32 program) { curProgram = program; }
  virtual void setProgramName(char* name) {}
  virtual void getProgramName(char* name) {
    if (name) name[0] = 0;
  }
  virtual void getParameterLabel(VstInt32 index, char* label) {
    if (label) label[0] = 0;
  }
  virtual void getParameterDisplay(VstInt32 index, char* text) {
    if (text) text[0] = 0;
  }
  virtual void getParameterName(VstInt32 index, char* text) {
    if (text) text[0] = 0;
  }
  // Hands out a pointer to a block the object keeps; returns its size.
  virtual VstInt32 getChunk(void** data, bool isPreset = false) { return 0; }
  virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false) { return 0; }

  // Host queries made through the callback.
  virtual VstInt32 getMasterVersion();
  virtual VstInt32 getCurrentUniqueId();
  virtual void masterIdle();

  // Settings of the AEffect record.
  void setUniqueID(VstInt32 iD) { cEffect.uniqueID = iD; }
  void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
  void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
  void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
  void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
  void canDoubleReplacing(bool state = true) { setFlag(effFlagsCanDoubleReplacing, state); }
  void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
  void canMono(bool state = true) { setFlag(effFlagsCanMono, state); }
  void setEditor(AEffEditor* editor);

  float getSampleRate() const { return sampleRate; }
  VstInt32 getBlockSize() const { return blockSize; }
  VstInt32 getNumParams() const { return numParams; }
  AEffect* getAeffect() { return &cEffect; }
  AEffEditor* getEditor() { return editor; }
  audioMasterCallback getAudioMaster() const { return audioMaster; }

  // Converts a dispatcher's pointer-sized value.
  template <class T>
  static T* FromVstPtr(VstIntPtr& arg) {
    return reinterpret_cast<T*>(arg);
  }
  template <class T>
  static VstIntPtr ToVstPtr(T* ptr) {
    return reinterpret_cast<VstIntPtr>(ptr);
  }

 protected:
  void setFlag(VstInt32 flag, bool state) {
    if (state)
      cEffect.flags |= flag;
    else
      cEffect.flags &= ~flag;
  }

  audioMasterCallback audioMaster;
  AEffEditor* editor;
  float sampleRate;
  VstInt32 blockSize;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 curProgram;
  AEffect cEffect;
};

// Defined by the plug-in: builds its one object for the given host callback.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
