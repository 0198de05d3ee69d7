// The editor's feeds of what the audio thread writes, all of them at once while a host's audio
// thread plays: the waveform display's rings, the playhead and output marker, the lane meters,
// the value displays and, with the plot latched, the filter-response plot. The state chunk turns
// the waveform display on and picks the latched view before the window opens. Built with
// ThreadSanitizer (scripts/tsan.sh), any read that is not the engine's own thread-safe type
// fails the run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"
// Xlib's macros clash with names above, so it comes last.
#include "tests/gui/HostWindowTest.h"

namespace {

// Where the state chunk keeps the latched view (1 the plot, 2 the graph) and the waveform switch.
constexpr size_t kChunkLatchAt = 18805, kChunkWaveformAt = 18813;

class EditorFeeds : public HostWindowTest<::testing::TestWithParam<const char*>> {
 protected:
  void SetUp() override { openHostWindow(900, 500, 0xFFFFFF); }
};

}  // namespace

TEST_P(EditorFeeds, ReadWhileAudioRunsWithTheWaveformDisplayOn) {
  for (uint8_t latch : {uint8_t(2), uint8_t(1)}) {
    SCOPED_TRACE(latch == 2 ? "graph view" : "plot view");
    auto plugin = bundles::load(GetParam());
    ASSERT_TRUE(plugin);
    std::vector<uint8_t> chunk = plugin->getChunk();
    ASSERT_GT(chunk.size(), kChunkWaveformAt);
    chunk[kChunkLatchAt] = latch;
    chunk[kChunkWaveformAt] = 1;
    plugin->setChunk(chunk);
    ASSERT_TRUE(plugin->editorOpen(reinterpret_cast<void*>(hostWindow)));

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
      vhost::AudioBuffers buffers(2, 2, 256);
      int n = 0;
      while (!stop.load()) {
        buffers.fillInput((n % 7) / 8.0f - 0.4f);
        // The rate, the lanes' depths and the cutoff move, so every feed has something new.
        plugin->setParameter(n % 13, (n % 17) / 16.0f);
        plugin->process(buffers);
        blocks = ++n;
      }
    });
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::milliseconds(300), latest = start + std::chrono::seconds(60);
    for (auto now = start; now < end || (blocks.load() <= 10 && now < latest); now = std::chrono::steady_clock::now()) {
      plugin->editorIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), 10);
    plugin->editorIdle();

    // The window kept the display on and the view latched.
    const std::vector<uint8_t> after = plugin->getChunk();
    ASSERT_GT(after.size(), kChunkWaveformAt);
    EXPECT_EQ(after[kChunkWaveformAt], 1);
    EXPECT_EQ(after[kChunkLatchAt], latch);
    plugin->editorClose();
  }
}

INSTANTIATE_FOR_BOTH_BUNDLES(EditorFeeds);
