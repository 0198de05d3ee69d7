// The kit's VST 2 editor binding: an AEffEditor that owns a frame. A subclass builds the
// frame and its views in open() and releases them in close(); the host's effEditIdle runs
// idle(), which pumps the window's events, fires due timers and repaints dirty views.
#pragma once

#include <atomic>

#include "platform/gui/CFrame.h"
#include "platform/vst2/AEffEditor.h"

class AEffGUIEditor : public AEffEditor, public VSTGUI::VSTGUIEditorInterface {
 public:
  // effect is the plug-in object (an AudioEffectX); the editor registers itself with it.
  explicit AEffGUIEditor(void* effect);
  ~AEffGUIEditor() override;

  // The window rectangle the host asks for with effEditGetRect.
  bool getRect(ERect** ppRect) override;
  // Stores the host's window; a subclass then makes the frame and opens it in that window.
  bool open(void* ptr) override;
  // Releases the frame (and with it the window and the views).
  void close() override;
  void idle() override;
  bool onKeyDown(VstKeyCode& keyCode) override;
  bool onKeyUp(VstKeyCode& keyCode) override;
  bool onWheel(float distance) override;
  bool setKnobMode(VstInt32 val) override;

  // Notification of a parameter change from the plug-in object (any thread).
  virtual void setParameter(VstInt32 index, float value) {}
  // Lets the host idle while the editor is busy (called by views in long operations).
  void doIdleStuff() override;
  VSTGUI::int32 getKnobMode() const override { return knobMode.load(std::memory_order_relaxed); }
  // Asked by the frame before it changes size; false refuses.
  bool beforeSizeChange(const VSTGUI::CRect& newSize, const VSTGUI::CRect& oldSize) override { return true; }
  // Automation gestures to the host.
  void beginEdit(VSTGUI::int32 index) override;
  void endEdit(VSTGUI::int32 index) override;
  // setParameterAutomated on the plug-in object: sets the value and tells the host.
  void automate(VSTGUI::int32 index, float value);
  // Tells the host of a value the plug-in object holds already, without setting it again.
  void tellHost(VSTGUI::int32 index, float value);
  // Sizes the frame (which asks beforeSizeChange), then asks the host to size its window.
  // False when either refuses.
  bool requestResize(VSTGUI::CCoord width, VSTGUI::CCoord height);

  VSTGUI::CFrame* getFrame() const override { return frame; }
  bool isInIdle() const { return inIdleStuff; }

 protected:
  ERect rect;
  VSTGUI::CFrame* frame = nullptr;
  bool inIdleStuff = false;
  // One for the process, set by every editor's constructor: editors made on several threads at
  // once write it together.
  static std::atomic<VSTGUI::int32> knobMode;

 private:
  void releaseFrame();
};
