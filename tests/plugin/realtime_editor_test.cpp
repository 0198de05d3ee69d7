// The audio thread with the editor open: notes, controllers and host automation reach the
// editor from inside the plug-in's audio calls (every parameter change is echoed to it), and
// there too nothing allocates, frees or locks. The window idles between the blocks as a host's
// user-interface thread would.
#include <cmath>
#include <string>
#include <vector>

// Xlib last.
#include "tests/plugin/editor_host_fixture.h"

namespace {

class RealtimeWithEditor : public EditorHostTest {
 protected:
  void SetUp() override {
    if (!vhost::realtimeWatchAvailable()) GTEST_SKIP() << "sanitizer build: allocator not interposed";
    openEditor();
  }
  void block(const std::vector<VstMidiEvent>& events = {}) {
    vhost::AudioBuffers buf(2, 2, 256);
    buf.fillInput(0.2f);
    plugin->process(buf, events);
    plugin->editorIdle();
  }
  std::string describe() const {
    const auto& c = plugin->audioThreadCounts();
    return std::to_string(c.allocations) + " allocations, " + std::to_string(c.frees) + " frees, " +
           std::to_string(c.mutexLocks) + " mutex locks";
  }
};

}  // namespace

TEST_P(RealtimeWithEditor, NotesControllersAndAutomationWithTheWindowOpen) {
  if (!display) return;
  block();
  plugin->resetAudioThreadCounts();
  plugin->setParameter(17, 0.5f);  // note retrigger
  plugin->setParameter(19, 1.0f);  // velocity to pulse width
  plugin->setParameter(20, 1.0f);  // note to rate
  for (int i = 0; i < 24; ++i) {
    // Notes choosing lane graphs (each a notification of a lane graph), filter type, cutoff and
    // rate controllers (each echoed to the editor), pitch bend.
    block({vhost::midiEvent(0, 0x90, uint8_t(i % 60), 100), vhost::midiEvent(10, 0xB0, 56, uint8_t(5 * i)),
           vhost::midiEvent(20, 0xB0, 57, uint8_t(3 * i)), vhost::midiEvent(30, 0xB0, 58, uint8_t(2 * i)),
           vhost::midiEvent(40, 0x90, uint8_t(60 + i), 90), vhost::midiEvent(200, 0x80, uint8_t(i % 60), 0),
           vhost::midiEvent(210, 0xE0, 0, 64)});
  }
  EXPECT_TRUE(plugin->audioThreadCounts().clean()) << describe();
  // Host automation played back from the audio thread, every parameter.
  for (VstInt32 index = 0; index < 70; ++index) {
    for (float value : {0.0f, 0.7f, 1.0f}) {
      vhost::beginRealtimeWatch();
      plugin->setParameter(index, value);
      const vhost::RealtimeCounts c = vhost::endRealtimeWatch();
      EXPECT_TRUE(c.clean()) << "parameter " << index << " = " << value << ": " << c.allocations << " allocations, "
                             << c.frees << " frees, " << c.mutexLocks << " locks";
    }
    block();
  }
  EXPECT_TRUE(plugin->audioThreadCounts().clean()) << describe();
}

INSTANTIATE_FOR_BOTH_BUNDLES(RealtimeWithEditor);
