// A built bundle loaded by the test host with its editor open in a host window on a private X
// server, the presets folder in the test's own temporary folder. Skips where no X server can be
// started. Include it last: Xlib's macros clash with names in other headers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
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
