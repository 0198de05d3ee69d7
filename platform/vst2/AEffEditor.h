// Base class of a plug-in's editor as the VST 2 dispatcher drives it (effEdit* opcodes).
// The GUI kit's editor binding derives from it.
#pragma once

#include "platform/vst2/AEffect.h"

class AudioEffect;

class AEffEditor {
 public:
  explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect), systemWindow(nullptr) {}
  virtual ~AEffEditor() {}

  virtual AudioEffect* getEffect() { return effect; }
  // Hands the host a rectangle owned by the editor; false when there is none.
  virtual bool getRect(ERect** rect) {
    if (rect) *rect = nullptr;
    return false;
  }
  // ptr is the host's parent window (an X11 window id on Linux).
  virtual bool open(void* ptr) {
    systemWindow = ptr;
    return false;
  }
  virtual void close() { systemWindow = nullptr; }
  virtual bool isOpen() { return systemWindow != nullptr; }
  virtual void idle() {}
  // Old-style window events; hosts on Linux do not send them.
  virtual void draw(ERect* rect) {}
  virtual VstInt32 mouse(VstInt32 x, VstInt32 y) { return 0; }
  virtual VstInt32 key(VstInt32 keyCode) { return 0; }
  virtual void top() {}
  virtual void sleep() {}
  virtual bool onKeyDown(VstKeyCode& keyCode) { return false; }
  virtual bool onKeyUp(VstKeyCode& keyCode) { return false; }
  virtual bool onWheel(float distance) { return false; }
  virtual bool setKnobMode(VstInt32 val) { return false; }

 protected:
  AudioEffect* effect;
  void* systemWindow;
};
