// The plug-in's editor window in a host: effEditGetRect gives 708 x 343, effEditOpen makes a
// child window of the host's window, effEditIdle (while a second thread processes audio and
// sets parameters) paints the whole window, and effEditClose removes it; three times over, for
// both bundles. Runs under a private Xvfb and fails where none can be started.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <chrono>
#include <thread>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"
// Xlib's macros clash with names above, so it comes last.
#include "tests/gui/HostWindowTest.h"

namespace {

class EditorWindow : public HostWindowTest<::testing::TestWithParam<const char*>> {
 protected:
  void SetUp() override { openHostWindow(900, 500, 0xFFFFFF); }

  std::vector<Window> children() {
    XSync(display, False);
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(display, hostWindow, &root, &parent, &kids, &n)) out.assign(kids, kids + n);
    if (kids) XFree(kids);
    return out;
  }
};

}  // namespace

TEST_P(EditorWindow, OpensIdlesWhileAudioRunsAndClosesThreeTimes) {
  auto plugin = bundles::load(GetParam());
  ASSERT_TRUE(plugin);
  ASSERT_TRUE(plugin->hasEditor());
  ERect rect{};
  ASSERT_TRUE(plugin->editorRect(&rect));
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.right, 708);
  EXPECT_EQ(rect.bottom, 343);

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(children().empty());
    ASSERT_TRUE(plugin->editorOpen(reinterpret_cast<void*>(hostWindow)));
    std::vector<Window> kids = children();
    ASSERT_EQ(kids.size(), 1u);
    XWindowAttributes a;
    XGetWindowAttributes(display, kids[0], &a);
    EXPECT_EQ(a.width, 708);
    EXPECT_EQ(a.height, 343);
    // Mapped on the plug-in's own connection, which the server may read after this one.
    const auto mapDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (XGetWindowAttributes(display, kids[0], &a) && a.map_state != IsViewable &&
           std::chrono::steady_clock::now() < mapDeadline) {
      plugin->editorIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(a.map_state, IsViewable);

    // The host's UI thread idles the editor while its audio thread runs blocks and
    // parameter changes (which the plug-in echoes to the editor).
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
      vhost::AudioBuffers buffers(2, 2, 256);
      buffers.fillInput(0.25f);
      int n = 0;
      while (!stop.load()) {
        plugin->setParameter(n % 42, (n % 17) / 16.0f);
        plugin->process(buffers);
        ++n;
        blocks = n;
      }
    });
    // At least 250 ms, and on a busy machine on until the audio thread has run a few blocks.
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::milliseconds(250), latest = start + std::chrono::seconds(60);
    for (auto now = start; now < end || (blocks.load() <= 3 && now < latest); now = std::chrono::steady_clock::now()) {
      plugin->editorIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), 3);
    plugin->editorIdle();
    // The skin and the controls: many colours over the window, none of them the host's.
    std::set<unsigned long> colours;
    for (int y = 5; y < 343; y += 24)
      for (int x = 5; x < 708; x += 24) colours.insert(pixel(kids[0], x, y));
    EXPECT_GT(colours.size(), 10u);
    EXPECT_EQ(colours.count(0xFFFFFFu), 0u);
    EXPECT_EQ(pixel(hostWindow, 800, 450), 0xFFFFFFu);  // the host's own area is untouched

    plugin->editorClose();
    EXPECT_TRUE(children().empty());
    plugin->editorIdle();  // idling a closed editor does nothing
  }
}

TEST_P(EditorWindow, OpenWithoutAUsableParentStillGivesAnEditorToIdleAndClose) {
  auto plugin = bundles::load(GetParam());
  ASSERT_TRUE(plugin);
  plugin->editorOpen(reinterpret_cast<void*>(0x7ffffff0ul));
  plugin->editorIdle();
  plugin->editorClose();
  EXPECT_TRUE(children().empty());
}

INSTANTIATE_FOR_BOTH_BUNDLES(EditorWindow);
