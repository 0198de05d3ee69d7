#include "tests/gui/WindowTestSeam.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/gui/X11Window.h"

namespace {

// A test may open windows on several threads (as instances of the plug-in do).
std::mutex gOpenWindowsLock;
std::vector<VSTGUI::X11Window*>& openWindows() {
  static std::vector<VSTGUI::X11Window*> windows;
  return windows;
}

std::atomic<windowtest::PressClock> gPressClock{nullptr};

// An X error during the round trip (a host window destroyed under the frame's) is the test's to
// see in what it checks, not a reason to end the process.
int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

namespace VSTGUI::X11WindowSeam {

void opened(X11Window* window) {
  std::lock_guard<std::mutex> guard(gOpenWindowsLock);
  openWindows().push_back(window);
}

void closed(X11Window* window) {
  std::lock_guard<std::mutex> guard(gOpenWindowsLock);
  std::vector<X11Window*>& open = openWindows();
  open.erase(std::remove(open.begin(), open.end(), window), open.end());
}

unsigned long pressTime(unsigned long serverTime) {
  const windowtest::PressClock clock = gPressClock.load();
  return clock ? clock() : serverTime;
}

}  // namespace VSTGUI::X11WindowSeam

namespace windowtest {

void setPressClock(PressClock clock) { gPressClock.store(clock); }

int syncOpenWindows() {
  std::lock_guard<std::mutex> guard(gOpenWindowsLock);
  int waiting = 0;
  for (VSTGUI::X11Window* w : openWindows()) {
    Display* d = static_cast<Display*>(w->getDisplay());
    XErrorHandler previous = XSetErrorHandler(ignoreError);
    XSync(d, False);
    XSetErrorHandler(previous);
    waiting += XEventsQueued(d, QueuedAlready);
  }
  return waiting;
}

}  // namespace windowtest
