// A fixture for driving controls in a real window: a private X server, a host window, a
// frame opened inside it, and real input through the XTest extension (pointer moves, button
// presses, the wheel, keys), with the frame's idle pump run until it has handled each input.
// Presses are timed by the test's clock (see XTestInput.h): pause() keeps the next press from
// making a double-click with the last. Include it last (Xlib's macros).
#pragma once

#include <memory>

#include "platform/gui/vstgui.h"
#include "tests/gui/XTestInput.h"

class ControlsXTest : public HostWindowTest<> {
 protected:
  void SetUp() override {
    openHostWindow(700, 400, 0);
    if (display) input = std::make_unique<XTestInput>(display);
  }
  void TearDown() override {
    if (frame) frame->forget();
    frame = nullptr;
    input.reset();
    HostWindowTest<>::TearDown();
  }

  // Opens the frame (the fixture releases it) in the host window and paints it.
  void show(VSTGUI::CFrame* f) {
    frame = f;
    ASSERT_TRUE(frame->open(reinterpret_cast<void*>(hostWindow)));
    window = frame->getSystemWindowId();
    pump();
  }

  // Runs the frame's idle pump until it has handled all the input sent so far.
  void pump() {
    XSync(display, False);
    XTestInput::settle(frame);
  }

  // Pointer to a point of the frame, in frame coordinates.
  void moveTo(int x, int y) {
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(display, -1, rx, ry, CurrentTime);
    pump();
  }
  void button(unsigned b, bool down) {
    XTestFakeButtonEvent(display, b, down, CurrentTime);
    pump();
  }
  void click(unsigned b = 1) {
    button(b, true);
    button(b, false);
  }
  // The next press comes long after the last one: no double-click.
  void pause() { XTestInput::pause(); }
  // A drag in steps, so the control sees the moves in between.
  void drag(int x0, int y0, int x1, int y1, int steps = 10) {
    moveTo(x0, y0);
    button(1, true);
    for (int i = 1; i <= steps; ++i) moveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    button(1, false);
  }
  void key(KeySym sym, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down, CurrentTime);
    pump();
  }
  // One pixel of the frame's window as 0xRRGGBB, after the pump painted it.
  unsigned long windowPixel(int x, int y) {
    pump();
    return pixel(window, x, y);
  }

  std::unique_ptr<XTestInput> input;
  VSTGUI::CFrame* frame = nullptr;
  Window window = 0;
};

inline unsigned long rgb(const VSTGUI::CColor& c) {
  return (unsigned long)c.red << 16 | (unsigned long)c.green << 8 | c.blue;
}

// A window pixel (0xRRGGBB) within a small tolerance of a colour.
inline ::testing::AssertionResult windowColorIs(unsigned long p, const VSTGUI::CColor& c, int tolerance = 2) {
  return controls_test::colorIs(VSTGUI::CColor((p >> 16) & 255, (p >> 8) & 255, p & 255, 255), c, tolerance);
}
