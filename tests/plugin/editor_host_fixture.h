// A built bundle loaded by the test host with its editor open in a host window on a private X
// server, the presets folder in the test's own temporary folder. The test fails where no X
// server can be started. Include it last: Xlib's macros clash with names in other headers.
//
// The input is real (XTest), and the host idles the editor until its window has handled it:
// the window cannot be asked from here, so a pixel of it is overdrawn and the window told that
// the pixel was exposed. That Expose comes after the input in the window's queue, and the window
// paints the pixel back from its own picture once it got that far.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/VstHost.h"
#include "tests/gui/ScopedEnv.h"
#include "tests/gui/TempDir.h"
#include "tests/plugin/bundle_fixture.h"
#include "tests/gui/HostWindowTest.h"
#include <X11/extensions/XTest.h>

// A program file as a host or the plug-in writes one: the chunk's size big-endian at 56, the
// chunk from 60.
inline void writeProgramFile(const std::string& path, const std::vector<uint8_t>& chunk) {
  std::vector<uint8_t> file(60, 0);
  const char head[] = {'C', 'c', 'n', 'K', 0, 0, 0, 0, 'F', 'P', 'C', 'h', 0, 0, 0, 1};
  std::copy(std::begin(head), std::end(head), file.begin());
  const uint32_t n = uint32_t(chunk.size());
  for (int i = 0; i < 4; ++i) file[56 + i] = uint8_t(n >> (24 - 8 * i));
  file.insert(file.end(), chunk.begin(), chunk.end());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
}

class EditorHostTest : public HostWindowTest<::testing::TestWithParam<const char*>> {
 protected:
  // Loads the bundle, runs firstBlocks blocks and opens the editor.
  void openEditor(int firstBlocks = 0) {
    useTestHome();
    openHostWindow(900, 500, 0);
    if (!display) return;
    plugin = bundles::load(GetParam());
    ASSERT_TRUE(plugin);
    vhost::AudioBuffers buffers(2, 2, 256);
    for (int i = 0; i < firstBlocks; ++i) plugin->process(buffers);
    ASSERT_TRUE(plugin->editorOpen(reinterpret_cast<void*>(hostWindow)));
    shown();
  }
  // Idles the editor until its window is on the screen and has handled what it was sent.
  void shown() {
    ASSERT_TRUE(idleUntil([&] {
      const Window w = editorWindow();
      XWindowAttributes a;
      return w && XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
    })) << "the editor's window did not come on the screen";
    handled();
  }
  // Host idles.
  void idle(int passes = 1) {
    for (int i = 0; i < passes; ++i) plugin->editorIdle();
  }
  // The host idles the editor until done() holds; false when it still does not after a
  // deadline far beyond any wait of a working test.
  bool idleUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      plugin->editorIdle();
      if (done()) return true;
      usleep(1000);
    }
    return false;
  }
  // The editor's window, 0 when none is open.
  Window editorWindow() {
    XSync(display, False);
    Window root, parent, *kids = nullptr, found = 0;
    unsigned n = 0;
    if (XQueryTree(display, hostWindow, &root, &parent, &kids, &n) && n) found = kids[0];
    if (kids) XFree(kids);
    return found;
  }
  // The host idles the editor until its window has handled all the events sent to it so far
  // (see above). A window that is closed or off the screen has no picture to wait for: one
  // idle, and the test waits for what it needs itself.
  void handled() {
    const Window w = editorWindow();
    XWindowAttributes a;
    if (!w || !XGetWindowAttributes(display, w, &a) || a.map_state != IsViewable) {
      idle();
      return;
    }
    // The pixel's inverse: not what the window shows, nor (over the host's black, before the
    // window's first paint) the skins' dark corner.
    const unsigned long mark = pixel(w, 0, 0) ^ 0xFFFFFF;
    GC gc = XCreateGC(display, w, 0, nullptr);
    XSetForeground(display, gc, mark);
    XFillRectangle(display, w, gc, 0, 0, 1, 1);
    XFreeGC(display, gc);
    XEvent e{};
    e.xexpose.type = Expose;
    e.xexpose.display = display;
    e.xexpose.window = w;
    e.xexpose.width = 1;
    e.xexpose.height = 1;
    XSendEvent(display, w, False, ExposureMask, &e);
    XSync(display, False);
    ASSERT_TRUE(idleUntil([&] { return pixel(w, 0, 0) != mark; })) << "the window did not handle its events";
  }
  // The pointer to a point of the editor's window, through XTest.
  void moveTo(int x, int y) {
    int rx = x, ry = y;
    Window unused;
    if (const Window w = editorWindow())
      XTranslateCoordinates(display, w, DefaultRootWindow(display), x, y, &rx, &ry, &unused);
    XTestFakeMotionEvent(display, -1, rx, ry, CurrentTime);
    XSync(display, False);
    handled();
  }
  void button(bool down) {
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XSync(display, False);
    handled();
  }
  void dragFrom(int x, int y, int dx, int dy) {
    moveTo(x, y);
    button(true);
    for (int step = 1; step <= 4; ++step) moveTo(x + dx * step / 4, y + dy * step / 4);
    button(false);
  }
  // The next press at the same place makes no double-click with the last one. The X server
  // times the presses, and it has timed the last one by now (the input is synced): a press
  // sent after this wait comes later by more than the double-click time, however busy the
  // machine is.
  static void pauseBeforeTheNextPress() { usleep(450 * 1000); }
  void TearDown() override {
    if (plugin) plugin->editorClose();
    plugin.reset();
    // Newest first, so a variable set twice ends as it was before the test.
    while (!savedEnv.empty()) savedEnv.pop_back();
    HostWindowTest::TearDown();
  }
  // The home and data folders in the test's folder, until TearDown.
  void useTestHome() {
    ASSERT_TRUE(home.ok());
    if (!savedEnv.empty()) return;
    setEnv("HOME", home.str());
    setEnv("XDG_DATA_HOME", home / "data");
  }
  // The presets folder the plug-in finds in the test's home.
  std::string presetsFolder() { return home / "data/Qorv Records/Vortrel Presets/"; }
  // A state made by another instance of the bundle after a block, with these parameter values.
  std::vector<uint8_t> stateWith(const std::vector<std::pair<int, float>>& values) {
    useTestHome();
    auto other = bundles::load(GetParam());
    if (!other) return {};
    vhost::AudioBuffers b(2, 2, 64);
    other->process(b);
    for (const auto& [index, value] : values) other->setParameter(index, value);
    return other->getChunk();
  }
  // Sets an environment variable for this test; TearDown puts it back.
  void setEnv(const char* name, const std::string& value) {
    savedEnv.push_back(std::make_unique<ScopedEnv>(name, value));
  }

  TempDir home;
  std::unique_ptr<vhost::Plugin> plugin;
  std::vector<std::unique_ptr<ScopedEnv>> savedEnv;
};
