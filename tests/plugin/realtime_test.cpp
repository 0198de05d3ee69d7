// The audio thread's calls into the built bundles neither allocate, free nor lock: the test
// host counts the malloc family and mutex locks made from inside processReplacing and
// processEvents (its own callback bookkeeping excluded), over the first block, MIDI input,
// tempo changes, a stopped transport, no time information, and host automation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

class Realtime : public bundles::BundleTest {
 protected:
  void SetUp() override {
    if (!vhost::realtimeWatchAvailable()) GTEST_SKIP() << "sanitizer build: allocator not interposed";
    plugin = load();
    ASSERT_TRUE(plugin);
    plugin->resetAudioThreadCounts();
  }

  void block(const std::vector<VstMidiEvent>& events = {}, int frames = 512) {
    vhost::AudioBuffers buf(2, 2, frames);
    for (int i = 0; i < frames; ++i) {
      buf.in[0][i] = 0.4f * std::sin(0.02f * (float)(i + t_));
      buf.in[1][i] = 0.4f * std::sin(0.03f * (float)(i + t_));
    }
    t_ += frames;
    plugin->process(buf, events);
  }

  std::string describe() const {
    const auto& c = plugin->audioThreadCounts();
    return std::to_string(c.allocations) + " allocations, " + std::to_string(c.frees) + " frees, " +
           std::to_string(c.mutexLocks) + " mutex locks";
  }

  std::unique_ptr<vhost::Plugin> plugin;
  int t_ = 0;
};

}  // namespace

TEST_P(Realtime, FirstBlocksAndSteadyRunning) {
  block();
  EXPECT_TRUE(plugin->audioThreadCounts().clean()) << "first block: " << describe();
  for (int i = 0; i < 16; ++i) block();
  EXPECT_TRUE(plugin->audioThreadCounts().clean()) << describe();
}

TEST_P(Realtime, MidiInputAndOutput) {
  block();
  plugin->resetAudioThreadCounts();
  // Notes choosing lane graphs and retriggering, pitch bend, the controllers the engine acts
  // on (56 to 60, 123) and some it passes on.
  plugin->setParameter(17, 0.5f);  // note retrigger
  plugin->setParameter(19, 1.0f);  // velocity to pulse width
  plugin->setParameter(20, 1.0f);  // note to rate
  block({vhost::midiEvent(0, 0x90, 5, 100), vhost::midiEvent(10, 0x90, 30, 64), vhost::midiEvent(11, 0x90, 61, 90),
         vhost::midiEvent(200, 0x80, 5, 0), vhost::midiEvent(300, 0xE0, 0, 64), vhost::midiEvent(301, 0xB0, 56, 12),
         vhost::midiEvent(302, 0xB0, 57, 90), vhost::midiEvent(303, 0xB0, 58, 70), vhost::midiEvent(304, 0xB0, 59, 3),
         vhost::midiEvent(305, 0xB0, 60, 100), vhost::midiEvent(306, 0xB0, 7, 100),
         vhost::midiEvent(511, 0xB0, 123, 0)});
  std::vector<VstMidiEvent> many;
  for (int i = 0; i < 300; ++i) many.push_back(vhost::midiEvent(i, (i & 1) ? 0x80 : 0x90, 60 + (i % 12), 100));
  block(many);
  plugin->setParameter(17, 1.0f);  // Env mode
  block({vhost::midiEvent(0, 0x90, 40, 127)});
  // Full cutoff depth: the modulated cutoff moves every block.
  plugin->setParameter(4, 1.0f);
  for (int i = 0; i < 8; ++i) block();
  EXPECT_TRUE(plugin->audioThreadCounts().clean()) << describe();
}

TEST_P(Realtime, TempoChangesStopsAndMissingTimeInfo) {
  block();
  plugin->resetAudioThreadCounts();
  for (double tempo : {90.0, 174.0, 60.5, 0.5, 300.0}) {
    plugin->config().tempo = tempo;
    block();
  }
  plugin->setParameter(9, 0.0f);  // free running: tempo changes reach the free rate
  plugin->config().tempo = 123.0;
  block();
  plugin->config().playing = false;
  block();
  plugin->config().playing = true;
  plugin->config().ppqPos = -10.0;
  block();
  plugin->config().timeInfoAvailable = false;
  block();
  EXPECT_TRUE(plugin->audioThreadCounts().clean()) << describe();
}

TEST_P(Realtime, OddBlockSizes) {
  for (int frames : {1, 11, 12, 13, 4096, 16384}) block({}, frames);
  EXPECT_TRUE(plugin->audioThreadCounts().clean()) << describe();
}

// Hosts play automation back from their audio thread: the 70 host parameters, each set to a
// few values between blocks.
TEST_P(Realtime, HostAutomationOnTheAudioThread) {
  block();
  for (VstInt32 index = 0; index < 70; ++index) {
    for (float value : {0.0f, 0.3f, 1.0f, 0.5f}) {
      vhost::beginRealtimeWatch();
      plugin->setParameter(index, value);
      const vhost::RealtimeCounts c = vhost::endRealtimeWatch();
      EXPECT_TRUE(c.clean()) << "parameter " << index << " = " << value << ": " << c.allocations << " allocations, "
                             << c.frees << " frees, " << c.mutexLocks << " locks";
    }
    block({}, 64);
  }
  EXPECT_TRUE(plugin->audioThreadCounts().clean()) << describe();
}

INSTANTIATE_FOR_BOTH_BUNDLES(Realtime);
