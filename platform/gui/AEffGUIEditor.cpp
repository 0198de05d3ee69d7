/*
 * Binds the kit's frame to the VST 2 editor calls: host requests (rectangle, keys, wheel, idle,
 * close) go to the frame when there is one, and requests from the views (edit gestures,
 * automation, resizing, idle) go to the plug-in object when there is one. releaseFrame is where
 * the editor drops its frame, from both close and the destructor, and inIdleStuff keeps idle and
 * doIdleStuff from running inside each other.
 */
#include "platform/gui/AEffGUIEditor.h"

#include "platform/vst2/AudioEffectX.h"

using namespace VSTGUI;

std::atomic<int32> AEffGUIEditor::knobMode{0};

AEffGUIEditor::AEffGUIEditor(void* fx) : AEffEditor(static_cast<AudioEffect*>(fx)) {
  // getRect hands the host this empty rectangle until a subclass or requestResize sets it.
  rect.top = rect.left = rect.bottom = rect.right = 0;
  // With no effect nothing is registered; every forwarding method below checks effect first.
  if (effect) effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() { releaseFrame(); }

void AEffGUIEditor::releaseFrame() {
  // Cleared before the release, so the editor never hands out a frame being destroyed.
  if (CFrame* f = frame) {
    frame = nullptr;
    f->forget();
  }
}

bool AEffGUIEditor::getRect(ERect** ppRect) {
  if (!ppRect) return false;
  *ppRect = &rect;
  return true;
}

bool AEffGUIEditor::open(void* ptr) {
  AEffEditor::open(ptr);
  return true;
}

void AEffGUIEditor::close() {
  releaseFrame();
  AEffEditor::close();
}

void AEffGUIEditor::idle() {
  // Skipped while already idling, e.g. when a view calls doIdleStuff from inside frame->idle and
  // the host idles again.
  if (inIdleStuff || !frame) return;
  inIdleStuff = true;
  frame->idle();
  inIdleStuff = false;
}

// A frame result of 1 means the frame took the key; without a frame the key is left to the host.
bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode) { return frame && frame->onKeyDown(keyCode) == 1; }

bool AEffGUIEditor::onKeyUp(VstKeyCode& keyCode) { return frame && frame->onKeyUp(keyCode) == 1; }

bool AEffGUIEditor::onWheel(float distance) {
  if (!frame) return false;
  CPoint where;
  frame->getCurrentMouseLocation(where);
  // The host gives only a distance, so the event is placed at the current mouse location on the
  // vertical axis with the buttons held now.
  return frame->platformOnWheel(where, kMouseWheelAxisY, distance, frame->getCurrentMouseButtons());
}

bool AEffGUIEditor::setKnobMode(VstInt32 val) {
  knobMode.store(val, std::memory_order_relaxed);
  return true;
}

void AEffGUIEditor::doIdleStuff() {
  if (inIdleStuff) return;
  inIdleStuff = true;
  if (effect) effect->masterIdle();
  inIdleStuff = false;
}

void AEffGUIEditor::beginEdit(int32 index) {
  if (effect) static_cast<AudioEffectX*>(effect)->beginEdit(index);
}

void AEffGUIEditor::endEdit(int32 index) {
  if (effect) static_cast<AudioEffectX*>(effect)->endEdit(index);
}

void AEffGUIEditor::automate(int32 index, float value) {
  if (effect) effect->setParameterAutomated(index, value);
}

void AEffGUIEditor::tellHost(int32 index, float value) {
  if (effect) effect->tellHostAutomated(index, value);
}

bool AEffGUIEditor::requestResize(CCoord width, CCoord height) {
  if (!frame || !frame->setSize(width, height)) return false;
  // The host is asked only after the frame has accepted the size.
  bool hostOk = effect && static_cast<AudioEffectX*>(effect)->sizeWindow((VstInt32)width, (VstInt32)height);
  // The rectangle follows the frame even when the host refuses, so getRect reports what the frame
  // shows.
  rect.right = (VstInt16)(rect.left + width);
  rect.bottom = (VstInt16)(rect.top + height);
  return hostOk;
}
