// Real input for window tests: the pointer moved, buttons pressed and keys typed through the
// XTest extension, as a user's devices would, and pumps that run the frame's idle until what
// the input caused has been handled. Each input returns once the kit's windows hold the
// events it caused in their queues, so the next idle pass handles them however slow the
// machine is. While an XTestInput lives, presses are timed by its clock for the double-click
// decision: the clock stands still (presses close together) until pause() moves it on.
// Include it last, as HostWindowTest.h.
#pragma once

#include "tests/gui/HostWindowTest.h"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/MenuLayout.h"
#include "platform/gui/X11Window.h"
#include "tests/gui/WindowTestSeam.h"

class XTestInput {
 public:
  explicit XTestInput(Display* d) : display(d) { windowtest::setPressClock(&now); }
  ~XTestInput() { windowtest::setPressClock(nullptr); }
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;

  void moveTo(int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    delivered();
  }
  void press(unsigned button = 1) {
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    delivered();
  }
  void release(unsigned button = 1) {
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    delivered();
  }
  // The user pauses: the next press is no double-click with the last one.
  static void pause() { clock += VSTGUI::X11Window::kDoubleClickTime + 1; }
  // A click of its own: no double-click with the press before.
  void click(int x, int y, unsigned button = 1) {
    pause();
    moveTo(x, y);
    press(button);
    release(button);
  }
  // One key by its KeySym, with Shift held when asked.
  void key(KeySym sym, bool shift = false) {
    KeyCode code = XKeysymToKeycode(display, sym);
    KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    delivered();
  }
  // A key (a modifier, say) held down or let go.
  void hold(KeySym sym, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, CurrentTime);
    delivered();
  }
  // Letters, digits and blanks, one key per character (capitals with Shift).
  void type(const std::string& text) {
    for (char c : text) {
      bool upper = c >= 'A' && c <= 'Z';
      key(static_cast<KeySym>(upper ? c - 'A' + 'a' : c), upper);
    }
  }

  // Runs the frame's idle (and extra, when given) until done() holds; false when it still
  // does not after a deadline far beyond any wait of a working test.
  static bool pumpUntil(VSTGUI::CFrame* frame, const std::function<bool()>& done,
                        const std::function<void()>& extra = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      windowtest::syncOpenWindows();
      if (frame) frame->idle();
      if (extra) extra();
      if (done()) return true;
      // Nothing to do for a moment: wait for the server rather than spin.
      if (windowtest::syncOpenWindows() == 0) waitForServer();
    }
    return false;
  }
  // Idle passes until the kit's windows have handled all the events sent to them, and those
  // that handling them caused: for what should (not) have happened once the input is in.
  static void settle(VSTGUI::CFrame* frame, const std::function<void()>& extra = nullptr) {
    for (int pass = 0; pass < 100; ++pass) {
      const int waiting = windowtest::syncOpenWindows();
      if (pass >= 2 && waiting == 0) return;
      if (frame) frame->idle();
      if (extra) extra();
    }
  }

 private:
  // The server has done what was asked of it and the kit's windows hold what it sent them.
  void delivered() {
    XSync(display, False);
    windowtest::syncOpenWindows();
  }
  static void waitForServer() { usleep(1000); }
  static unsigned long now() { return clock; }

  inline static unsigned long clock = 0;
  Display* display;
};

// A host window with a frame open in it and XTest input, for the kit's window tests. SetUp of
// a test calls openFrame, then adds its views.
class FrameWindowTest : public HostWindowTest<> {
 protected:
  bool openFrame(unsigned width, unsigned height, unsigned long background) {
    openHostWindow(width, height, background);
    if (!display) return false;
    input = new XTestInput(display);
    frame = new VSTGUI::CFrame(VSTGUI::CRect(0, 0, width, height));
    return frame->open(reinterpret_cast<void*>(hostWindow));
  }
  void TearDown() override {
    if (frame) frame->forget();
    delete input;
    HostWindowTest<>::TearDown();
  }

  XTestInput* input = nullptr;
  VSTGUI::CFrame* frame = nullptr;
};

// Override-redirect windows shown on the screen (open menus), with their place.
struct ShownPopup {
  Window window;
  int x, y, width, height;
};
inline std::vector<ShownPopup> shownPopups(Display* display) {
  std::vector<ShownPopup> found;
  Window root = DefaultRootWindow(display), parent, *children = nullptr;
  unsigned count = 0;
  XSync(display, False);
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(display, children[i], &a) && a.override_redirect && a.map_state == IsViewable)
      found.push_back(ShownPopup{children[i], a.x, a.y, a.width, a.height});
  }
  if (children) XFree(children);
  return found;
}

// The layout an open menu level has, for finding its rows on the screen.
inline VSTGUI::MenuLevelLayout layoutOf(VSTGUI::COptionMenu* menu) {
  VSTGUI::CBitmap* bmp = new VSTGUI::CBitmap(1, 1);
  VSTGUI::COffscreenContext context(bmp);
  VSTGUI::MenuLevelLayout layout;
  layout.build(menu, context);
  bmp->forget();
  return layout;
}

// The centre of a row of a shown menu level, on the screen.
inline VSTGUI::CPoint rowCentre(const ShownPopup& level, const VSTGUI::MenuLevelLayout& layout, VSTGUI::int32 row) {
  const VSTGUI::CRect& r = layout.getRowRect(row);
  return VSTGUI::CPoint(level.x + (r.left + r.right) / 2, level.y + (r.top + r.bottom) / 2);
}
