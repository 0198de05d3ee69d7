// A built bundle loaded by the test host with its editor open in a host window on a private X
// server, the presets folder in the test's own temporary folder. Skips where no X server can be
// started. Include it last: Xlib's macros clash with names in other headers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "host/VstHost.h"
#include "tests/gui/ScopedEnv.h"
#include "tests/gui/TempDir.h"
#include "tests/plugin/bundle_fixture.h"
#include "tests/gui/HostWindowTest.h"

class EditorHostTest : public HostWindowTest<::testing::TestWithParam<const char*>> {
 protected:
  // Loads the bundle, runs firstBlocks blocks and opens the editor.
  void openEditor(int firstBlocks = 0) {
    ASSERT_TRUE(home.ok());
    homeVariable = std::make_unique<ScopedEnv>("HOME", home.str());
    dataVariable = std::make_unique<ScopedEnv>("XDG_DATA_HOME", home / "data");
    openHostWindow(900, 500, 0);
    if (!display) return;
    plugin = bundles::load(GetParam());
    ASSERT_TRUE(plugin);
    vhost::AudioBuffers buffers(2, 2, 256);
    for (int i = 0; i < firstBlocks; ++i) plugin->process(buffers);
    ASSERT_TRUE(plugin->editorOpen(reinterpret_cast<void*>(hostWindow)));
    plugin->editorIdle();
  }
  void TearDown() override {
    if (plugin) plugin->editorClose();
    plugin.reset();
    dataVariable.reset();
    homeVariable.reset();
    HostWindowTest::TearDown();
  }

  TempDir home;
  std::unique_ptr<ScopedEnv> homeVariable, dataVariable;
  std::unique_ptr<vhost::Plugin> plugin;
};
