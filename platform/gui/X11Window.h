// The X11 side of an open frame: a child window of the host's window, its own display
// connection, the event pump and the cairo surface the back buffer is shown on. Only the
// UI thread (the idle pump) touches it.
#pragma once

#include <vector>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CButtonState.h"

namespace VSTGUI {

class CFrame;

class X11Window {
 public:
  // Null when no X server answers or the parent is not a window.
  static X11Window* create(CFrame* frame, unsigned long parent, int width, int height);
  ~X11Window();

  void pumpEvents();
  void present(const std::vector<CRect>& rects, CBitmap* backBuffer);
  void setSize(int width, int height);
  void setCursor(CCursorType type);
  unsigned long getWindowId() const { return window; }

  // The longest gap between the presses of a double-click, in milliseconds.
  static constexpr unsigned long kDoubleClickTime = 400;

 private:
  X11Window() {}
  void handleEvent(void* event);

  CFrame* frame = nullptr;
  void* display = nullptr;
  unsigned long window = 0;
  cairo_surface_t* surface = nullptr;
  unsigned long cursors[kCursorHand + 1] = {};
  unsigned long lastPressTime = 0;
  unsigned int lastPressButton = 0;
  int lastPressX = 0, lastPressY = 0;
  bool lastWasDouble = false;
};

}  // namespace VSTGUI
