// A built bundle loaded by the test host with its editor open in a host window on a private X
// server, the presets folder in the test's own temporary folder. Skips where no X server can be
// started. Include it last: Xlib's macros clash with names in other headers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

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
    plugin->editorIdle();
  }
  void idle(int passes = 5) {
    for (int i = 0; i < passes; ++i) {
      plugin->editorIdle();
      usleep(2000);
    }
  }
  // The pointer to a point of the editor's window, through XTest.
  void moveTo(int x, int y) {
    XSync(display, False);
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    XQueryTree(display, hostWindow, &root, &parent, &kids, &n);
    int rx = x, ry = y;
    Window unused;
    if (n) XTranslateCoordinates(display, kids[0], DefaultRootWindow(display), x, y, &rx, &ry, &unused);
    if (kids) XFree(kids);
    XTestFakeMotionEvent(display, -1, rx, ry, CurrentTime);
    XSync(display, False);
    idle(2);
  }
  void button(bool down) {
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XSync(display, False);
    idle(2);
  }
  void dragFrom(int x, int y, int dx, int dy) {
    moveTo(x, y);
    button(true);
    for (int step = 1; step <= 4; ++step) moveTo(x + dx * step / 4, y + dy * step / 4);
    button(false);
    idle(5);
  }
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
  // Sets an environment variable for this test; TearDown puts it back.
  void setEnv(const char* name, const std::string& value) {
    savedEnv.push_back(std::make_unique<ScopedEnv>(name, value));
  }

  TempDir home;
  std::unique_ptr<vhost::Plugin> plugin;
  std::vector<std::unique_ptr<ScopedEnv>> savedEnv;
};
