#pragma once
// LFOGUI: the plug-in's editor object. It lives exactly as long as the plug-in object.
//
// This is the bare object the engine needs before the window exists: it holds the file-path
// buffer through which the engine is told what to load, the window size that the state chunk
// carries, and it accepts the engine's notifications (setParameter with the shared index set).
// The engine sees it only as its EditorLink.
#include "engine/EditorLink.h"
#include "platform/gui/AEffGUIEditor.h"
#include "platform/vst2/AudioEffectX.h"

class LfoDSP;

class LFOGUI : public AEffGUIEditor, public EditorLink {
 public:
  explicit LFOGUI(void* effect);
  ~LFOGUI() override;

  // The editor object of a plug-in object.
  static LFOGUI* of(AudioEffect* effect) { return static_cast<LFOGUI*>(effect->getEditor()); }

  // Engine notifications and echoes of every setParameter call. Runs on the caller's thread,
  // the audio thread included, so it only stores values.
  void setParameter(int index, float value) override;
  // The rest of the engine's view of the editor.
  const char* handOverPath() const override { return pathBuffer; }
  WindowSize windowSize() const override { return {windowWidth, windowHeight}; }
  void setWindowSize(WindowSize size) override;
  // The window rectangle: windowWidth x windowHeight at the origin.
  bool getRect(ERect** rect) override;
  // The window: a frame of windowWidth x windowHeight in the palette's background colour,
  // inside the host's window.
  bool open(void* ptr) override;
  void close() override;

  enum { kPathSize = 768 };

  LfoDSP* dsp;                 // back pointer to the plug-in object
  char pathBuffer[kPathSize];  // full path of a preset or shape file for the engine to load
  double windowWidth;          // window size in pixels; stored in and restored from the chunk
  double windowHeight;
  int gridOpacity;           // configuration value 18
  char basePath[kPathSize];  // the presets folder, ending in "/"
  bool controlsOpen;         // the views exist (never in the bare object)
  bool graphRefreshPending;  // the engine asked for the shown graph to be pulled
  bool resizePending;        // a rebuild at windowWidth x windowHeight is due
  ERect windowRect;

 private:
  // windowRect = 0, 0, windowHeight, windowWidth (truncated).
  void updateWindowRect();
};
