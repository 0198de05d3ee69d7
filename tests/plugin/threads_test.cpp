// A host's two threads at once: an audio thread runs blocks with MIDI without pause while the
// user-interface thread automates parameters, reads their texts, saves and restores the state
// (which pauses the audio thread). The object keeps running:
// no crash, no hang, finite output, and the audio thread never allocates or locks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

class TwoThreads : public bundles::BundleTest {};

}  // namespace

TEST_P(TwoThreads, AudioRunsWhileTheInterfaceWorks) {
  auto p = load();
  ASSERT_TRUE(p);
  p->resetAudioThreadCounts();

  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0};
  std::atomic<long> nonFinite{0};
  std::thread audio([&] {
    vhost::AudioBuffers buf(2, 2, 256);
    int t = 0;
    while (!stop.load()) {
      for (int i = 0; i < 256; ++i) {
        buf.in[0][i] = 0.5f * std::sin(0.01f * (float)(t + i));
        buf.in[1][i] = buf.in[0][i];
      }
      t += 256;
      std::vector<VstMidiEvent> ev;
      if (t % 4096 == 0) ev.push_back(vhost::midiEvent(3, 0x90, uint8_t(t / 4096 % 60), 100));
      if (t % 4096 == 2048) ev.push_back(vhost::midiEvent(9, 0xB0, 59, uint8_t(t / 256 % 128)));
      p->process(buf, ev);
      for (const auto& ch : buf.out)
        for (float v : ch)
          if (!std::isfinite(v)) nonFinite.fetch_add(1);
      blocks.fetch_add(1);
    }
  });

  // Wait for the first blocks, then work from this thread as an editor and a host UI would.
  while (blocks.load() < 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::vector<uint8_t> state = p->getChunk(false);
  for (int round = 0; round < 60; ++round) {
    for (VstInt32 i = 0; i < 70; ++i) {
      p->setParameter(i, (float)((i * 7 + round * 3) % 11) / 10.0f);
      p->parameterDisplay(i);
      p->getParameter(i);
    }
    std::vector<uint8_t> saved = p->getChunk(false);
    if (!saved.empty()) p->setChunk(saved, false);
    if (!state.empty() && round % 3 == 2) p->setChunk(state, true);
  }
  const long before = blocks.load();
  // The audio thread still runs after the last restore released its pause.
  for (int i = 0; i < 2000 && blocks.load() < before + 8; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop.store(true);
  audio.join();

  EXPECT_GE(blocks.load(), before + 8) << "the audio thread stalled";
  EXPECT_EQ(nonFinite.load(), 0);
  EXPECT_FALSE(p->textOverrun());
  if (vhost::realtimeWatchAvailable()) {
    const auto& c = p->audioThreadCounts();
    EXPECT_TRUE(c.clean()) << c.allocations << " allocations, " << c.frees << " frees, " << c.mutexLocks << " locks";
  }
}

INSTANTIATE_FOR_BOTH_BUNDLES(TwoThreads);
