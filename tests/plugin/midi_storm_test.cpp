// A storm of 5000 MIDI events in one block, through the built bundles: the plug-in keeps
// working, allocates and locks nothing while the host's audio thread is inside it, and
// Vortrel_MFX hands at most 2048 events to the host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "host/RealtimeWatch.h"
#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

// Notes over all 128 keys and 16 channels (on and off), every controller, pitch bend and a
// few other short messages: 5000 events, in frame order over a 512-frame block.
std::vector<VstMidiEvent> storm() {
  std::vector<VstMidiEvent> ev;
  for (int ch = 0; ch < 16; ++ch)
    for (int key = 0; key < 128; ++key)
      ev.push_back(vhost::midiEvent(0, uint8_t(0x90 | ch), uint8_t(key), uint8_t(1 + key % 127)));
  for (int cc = 0; cc < 128; ++cc)
    ev.push_back(vhost::midiEvent(0, uint8_t(0xB0 | (cc % 16)), uint8_t(cc), uint8_t((cc * 37) % 128)));
  for (int ch = 0; ch < 16; ++ch)
    for (int key = 0; key < 128; ++key)
      ev.push_back(vhost::midiEvent(0, uint8_t((key % 2 ? 0x80 : 0x90) | ch), uint8_t(key), 0));
  for (int i = 0; ev.size() < 5000; ++i) {
    const int kind = i % 4;
    const uint8_t ch = uint8_t(i % 16);
    if (kind == 0) ev.push_back(vhost::midiEvent(0, 0xE0 | ch, uint8_t(i & 0x7F), uint8_t((i >> 7) & 0x7F)));
    if (kind == 1) ev.push_back(vhost::midiEvent(0, 0xD0 | ch, uint8_t(i & 0x7F), 0));
    if (kind == 2) ev.push_back(vhost::midiEvent(0, 0xA0 | ch, uint8_t(i & 0x7F), 64));
    if (kind == 3) ev.push_back(vhost::midiEvent(0, 0xB0 | ch, uint8_t(i % 128), uint8_t(i & 0x7F)));
  }
  for (size_t i = 0; i < ev.size(); ++i) ev[i].deltaFrames = VstInt32(i * 512 / ev.size());
  return ev;
}

class Storm : public bundles::BundleTest {};

}  // namespace

TEST_P(Storm, FiveThousandEventsInOneBlock) {
  const bool mfx = std::strcmp(GetParam(), "Vortrel_MFX") == 0;
  auto p = load();
  ASSERT_TRUE(p);

  // Controller output on, a moving cutoff lane and the filter in the path, so that every
  // part of the block has work to do.
  std::vector<uint8_t> chunk = p->getChunk(false);
  ASSERT_GT(chunk.size(), 18796u);
  chunk[18796] = 74;
  p->setChunk(chunk, false);
  p->setParameter(14, 1.0f);
  p->setParameter(4, 0.9f);
  p->setParameter(0, 0.8f);

  vhost::AudioBuffers buf(2, 2, 512);
  buf.fillInput(0.25f);
  p->process(buf);  // a first block before counting
  p->clearRecords();
  p->resetAudioThreadCounts();

  const std::vector<VstMidiEvent> events = storm();
  ASSERT_EQ(events.size(), 5000u);
  p->process(buf, events);
  if (vhost::realtimeWatchAvailable()) {
    EXPECT_EQ(p->audioThreadCounts().allocations, 0) << "the plug-in allocated on the audio thread";
    EXPECT_EQ(p->audioThreadCounts().frees, 0);
    EXPECT_EQ(p->audioThreadCounts().mutexLocks, 0);
  }
  if (mfx) {
    EXPECT_EQ(p->midiOutCalls(), 1);
    EXPECT_LE(p->midiOut().size(), 2048u);
    EXPECT_GE(p->midiOut().size(), 2000u);  // the thru fills the block's queue
  } else {
    EXPECT_EQ(p->midiOutCalls(), 0);
  }
  for (const auto& ch : buf.out)
    for (float v : ch) ASSERT_TRUE(std::isfinite(v));

  // Still working: the next blocks run, MIDI is still taken, and a second storm is no worse.
  p->clearRecords();
  p->process(buf, {vhost::midiEvent(3, 0xB0, 59, 127)});
  EXPECT_EQ(p->getParameter(12), 1.0f);
  for (const auto& ch : buf.out)
    for (float v : ch) ASSERT_TRUE(std::isfinite(v));
  p->resetAudioThreadCounts();
  p->process(buf, events);
  if (vhost::realtimeWatchAvailable()) {
    EXPECT_TRUE(p->audioThreadCounts().clean());
  }
  p->setParameter(14, 0.0f);
  p->clearRecords();
  buf.fillInput(0.5f);
  p->process(buf);
  p->process(buf);
  EXPECT_GT(std::fabs(buf.out[0][511]), 0.1f) << "audio passes again";
}

INSTANTIATE_FOR_BOTH_BUNDLES(Storm);
