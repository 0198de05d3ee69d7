// A fixture for tests that need a host's window: a private X server for the whole suite, and
// per test a connection and a mapped top-level window standing in for the host's. Without an
// X server the tests fail: the set-up installs Xvfb, so a server that does not start is a broken
// run, not a machine without a display. Include it last: Xlib's macros (None, Bool, Status) clash with
// names in other headers.
#pragma once

#include <gtest/gtest.h>

#include "tests/gui/XvfbServer.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>

template <class Base = ::testing::Test>
class HostWindowTest : public Base {
 protected:
  static void SetUpTestSuite() { server = new XvfbServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  // Called from SetUp; fails the test where no X server could be started (display stays null).
  void openHostWindow(unsigned width, unsigned height, unsigned long background) {
    if (!server->available()) GTEST_FAIL() << "no X server could be started (is Xvfb on PATH?)";
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    hostWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, background);
    XMapWindow(display, hostWindow);
    XSync(display, False);
  }
  void TearDown() override {
    if (!display) return;
    XDestroyWindow(display, hostWindow);
    XCloseDisplay(display);
  }

  // One pixel of a window as 0xRRGGBB once the server has done all that was asked of it;
  // 0xFFFFFFFF where it cannot be read.
  unsigned long pixel(Window w, int x, int y) {
    XSync(display, False);
    XImage* image = XGetImage(display, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFF;
    unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  }

  inline static XvfbServer* server = nullptr;
  Display* display = nullptr;
  Window hostWindow = 0;
};
