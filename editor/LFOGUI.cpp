#include "editor/LFOGUI.h"

#include <cstring>

#include "engine/ParamIndex.h"
#include "engine/VortrelDSP.h"
#include "views/Palette.h"

LFOGUI::LFOGUI(void* effect)
    : AEffGUIEditor(static_cast<AudioEffect*>(static_cast<LfoDSP*>(effect))),
      dsp(static_cast<LfoDSP*>(effect)),
      windowWidth(708.0),
      windowHeight(343.0),
      gridOpacity(0),
      controlsOpen(false),
      graphRefreshPending(false),
      resizePending(false) {
  std::memset(pathBuffer, 0, sizeof(pathBuffer));
  std::memset(basePath, 0, sizeof(basePath));
  // The base class has registered this object as the plug-in's editor; the engine gets it
  // as its link.
  dsp->attachEditor(this);
  // The configured window size, kept within what the layout can show.
  const int w = dsp->config.windowWidth;
  const int h = dsp->config.windowHeight;
  windowWidth = (w <= 575 || w > 8000) ? 708.0 : w;
  windowHeight = (h <= 283 || h > 8000) ? 343.0 : h;
  updateWindowRect();
}

void LFOGUI::updateWindowRect() {
  windowRect.top = 0;
  windowRect.left = 0;
  windowRect.bottom = static_cast<VstInt16>(windowHeight);
  windowRect.right = static_cast<VstInt16>(windowWidth);
}

bool LFOGUI::getRect(ERect** rect) {
  if (!rect) return false;
  updateWindowRect();
  *rect = &windowRect;
  return true;
}

LFOGUI::~LFOGUI() {}

void LFOGUI::setWindowSize(WindowSize size) {
  windowWidth = size.width;
  windowHeight = size.height;
}

bool LFOGUI::open(void* ptr) {
  if (frame) close();
  AEffGUIEditor::open(ptr);
  updateWindowRect();
  rect = windowRect;
  frame = new VSTGUI::CFrame(VSTGUI::CRect(0, 0, (int)windowWidth, (int)windowHeight), this);
  frame->setBackgroundColor(LFOBGColor);
  // Without an X server the frame stays offscreen; the host still gets an editor to idle.
  frame->open(ptr);
  return true;
}

void LFOGUI::close() {
  controlsOpen = false;
  AEffGUIEditor::close();
}

void LFOGUI::setParameter(int index, float value) {
  // Without a window there is nothing to refresh. Graph-0 automation only marks the graph for
  // the next idle; the window-size notification needs nothing while the size lives in
  // windowWidth and windowHeight.
  if (index == kNotifyGraph0Automated) graphRefreshPending = true;
}
