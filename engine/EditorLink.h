#pragma once
// What the engine asks of its editor object. The editor implements it and attaches itself to
// the engine when it is made; the engine never sees the window or its views.
//
// setParameter runs on the caller's thread, the audio thread included: it only stores values.

class EditorLink {
 public:
  struct WindowSize {
    double width, height;
  };

  // The echo of every parameter change, and the engine's direct notifications (ParamIndex).
  virtual void setParameter(int index, float value) = 0;
  // The full path of the preset or shape file the engine is to load (kCmdLoadPreset,
  // kCmdLoadShape); at most kPathBufferSize characters with the terminator.
  virtual const char* handOverPath() const = 0;
  // The window size the state chunk carries: read when it is saved, written back (followed by
  // kNotifyWindowSize) when it is loaded.
  virtual WindowSize windowSize() const = 0;
  virtual void setWindowSize(WindowSize size) = 0;

 protected:
  ~EditorLink() = default;
};
