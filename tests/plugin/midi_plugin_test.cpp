// MIDI input and controller output through the built bundles, driven by the test host:
// notes choosing graphs, controllers on the filter type, the controller output of
// Vortrel_MFX (bytes, spacing, gate) and its MIDI thru.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

constexpr size_t kControllerNumberOffset = 18796;  // output controller number in the state chunk

std::unique_ptr<vhost::Plugin> loadBundle(const char* name) { return bundles::load(name); }

// Sets the output controller number the way a host restores a project: through the chunk.
void setControllerNumber(vhost::Plugin& p, int number) {
  std::vector<uint8_t> chunk = p.getChunk(false);
  ASSERT_GT(chunk.size(), kControllerNumberOffset);
  chunk[kControllerNumberOffset] = uint8_t(number);
  p.setChunk(chunk, false);
}

int filterType(vhost::Plugin& p) { return int(p.getParameter(66) * 92.0f + 0.5f); }

std::vector<VstMidiEvent> controllerEvents(const std::vector<VstMidiEvent>& all, int number) {
  std::vector<VstMidiEvent> out;
  for (const VstMidiEvent& e : all)
    if ((uint8_t(e.midiData[0]) & 0xF0) == 0xB0 && e.midiData[1] == number) out.push_back(e);
  return out;
}

class BothBundles : public bundles::BundleTest {};

}  // namespace

TEST_P(BothBundles, Note30WithRetriggerOffChoosesVolumeGraph7) {
  auto p = loadBundle(GetParam());
  ASSERT_TRUE(p);
  vhost::AudioBuffers buf(2, 2, 256);
  p->process(buf, {vhost::midiEvent(10, 0x90, 30, 100)});
  EXPECT_NEAR(p->getParameter(23), 0.54545454f, 1e-6f);
  EXPECT_EQ(p->parameterDisplay(23), "    7");
}

TEST_P(BothBundles, FilterTypeControllers) {
  auto p = loadBundle(GetParam());
  ASSERT_TRUE(p);
  vhost::AudioBuffers buf(2, 2, 64);
  p->setParameter(66, 0.5f);
  p->process(buf, {vhost::midiEvent(0, 0xB0, 56, 0)});
  EXPECT_EQ(filterType(*p), 0);
  EXPECT_EQ(p->getParameter(12), 0.5f);  // cutoff untouched

  p->setParameter(66, 1.0f);
  p->process(buf, {vhost::midiEvent(0, 0xB0, 57, 100)});
  EXPECT_EQ(filterType(*p), 92);
  p->process(buf, {vhost::midiEvent(0, 0xB5, 58, 1), vhost::midiEvent(1, 0xB5, 58, 1)});
  EXPECT_EQ(filterType(*p), 90);
  p->process(buf, {vhost::midiEvent(0, 0xB0, 58, 0)});  // value 0 is ignored
  EXPECT_EQ(filterType(*p), 90);
}

INSTANTIATE_FOR_BOTH_BUNDLES(BothBundles);

TEST(MidiPluginVortrel, SendsNoMidiToTheHost) {
  auto p = loadBundle("Vortrel");
  ASSERT_TRUE(p);
  setControllerNumber(*p, 74);
  p->setParameter(4, 1.0f);  // the cutoff lane moves the controller
  vhost::AudioBuffers buf(2, 2, 512);
  for (int b = 0; b < 4; ++b) p->process(buf, {vhost::midiEvent(0, 0xB0, 1, 1), vhost::midiEvent(3, 0x90, 60, 1)});
  EXPECT_EQ(p->midiOutCalls(), 0);
  EXPECT_TRUE(p->midiOut().empty());
}

TEST(MidiPluginMfx, Controller74AtCutoffHalfSendsB04A40) {
  auto p = loadBundle("Vortrel_MFX");
  ASSERT_TRUE(p);
  setControllerNumber(*p, 74);
  ASSERT_EQ(p->getParameter(12), 0.5f);
  p->clearRecords();
  vhost::AudioBuffers buf(2, 2, 256);
  p->process(buf);
  const auto& out = p->midiOut();
  ASSERT_EQ(out.size(), 1u);  // one change, then the value holds
  EXPECT_EQ(uint8_t(out[0].midiData[0]), 0xB0);
  EXPECT_EQ(uint8_t(out[0].midiData[1]), 0x4A);
  EXPECT_EQ(uint8_t(out[0].midiData[2]), 0x40);
  EXPECT_EQ(out[0].midiData[3], 0);
  EXPECT_EQ(p->midiOutCalls(), 1);
  p->process(buf);
  EXPECT_EQ(p->midiOutCalls(), 1);  // nothing new: no call
}

TEST(MidiPluginMfx, ControllerOutputIsSpacedBy64FramesAfterTheFirstTwo) {
  auto p = loadBundle("Vortrel_MFX");
  ASSERT_TRUE(p);
  setControllerNumber(*p, 74);
  p->setParameter(0, 0.7f);   // a fast synced rate
  p->setParameter(4, 0.85f);  // deep enough to move every sub-block, not so deep that it clips
  p->clearRecords();
  vhost::AudioBuffers buf(2, 2, 1024);
  p->process(buf);
  const auto cc = controllerEvents(p->midiOut(), 74);
  // The controller is computed once per 12-sample sub-block, at its last sample.
  ASSERT_GE(cc.size(), 10u);
  EXPECT_EQ(cc[0].deltaFrames, 11);
  EXPECT_EQ(cc[1].deltaFrames, 23);  // the first two are not spaced
  for (size_t i = 2; i < cc.size(); ++i) {
    EXPECT_GE(cc[i].deltaFrames - cc[i - 1].deltaFrames, 64) << "event " << i;
    if (cc[i].deltaFrames != 1023) {  // or the block's last
      EXPECT_EQ(cc[i].deltaFrames % 12, 11) << "event " << i;
    }
  }
}

TEST(MidiPluginMfx, TwoNoteOnsAndOneNoteOffKeepTheGateOpen) {
  auto p = loadBundle("Vortrel_MFX");
  ASSERT_TRUE(p);
  setControllerNumber(*p, 74);
  p->setParameter(0, 0.7f);
  p->setParameter(4, 0.85f);
  p->setParameter(18, 1.0f);  // gate mode: the gate is shut until a note
  vhost::AudioBuffers buf(2, 2, 512);
  auto controllersIn = [&](const std::vector<VstMidiEvent>& events) {
    p->clearRecords();
    p->process(buf, events);
    return controllerEvents(p->midiOut(), 74).size();
  };
  controllersIn({});
  controllersIn({});
  EXPECT_EQ(controllersIn({}), 0u) << "a shut gate holds the LFO, so the controller settles";

  EXPECT_GT(controllersIn({vhost::midiEvent(0, 0x90, 60, 100), vhost::midiEvent(0, 0x90, 64, 100),
                           vhost::midiEvent(5, 0x80, 60, 0)}),
            2u);
  EXPECT_GT(controllersIn({}), 2u) << "one note is still held";

  controllersIn({vhost::midiEvent(0, 0x80, 64, 0)});
  controllersIn({});
  EXPECT_EQ(controllersIn({}), 0u) << "the last note-off shuts the gate";
}

TEST(MidiPluginMfx, LateNoteOffStillShutsTheGate) {
  auto p = loadBundle("Vortrel_MFX");
  ASSERT_TRUE(p);
  setControllerNumber(*p, 74);
  p->setParameter(0, 0.7f);
  p->setParameter(4, 0.85f);
  p->setParameter(18, 1.0f);
  vhost::AudioBuffers buf(2, 2, 256);
  auto controllersIn = [&](const std::vector<VstMidiEvent>& events) {
    p->clearRecords();
    p->process(buf, events);
    return controllerEvents(p->midiOut(), 74).size();
  };
  EXPECT_GT(controllersIn({vhost::midiEvent(0, 0x90, 60, 100), vhost::midiEvent(300, 0x80, 60, 0)}), 0u);
  for (int i = 0; i < 4; ++i) controllersIn({});
  EXPECT_EQ(controllersIn({}), 0u);
}

TEST(MidiPluginMfx, NotePassesThroughWithRetriggerOff) {
  auto p = loadBundle("Vortrel_MFX");
  ASSERT_TRUE(p);
  p->clearRecords();
  vhost::AudioBuffers buf(2, 2, 256);
  p->process(buf, {vhost::midiEvent(17, 0x91, 60, 99)});
  ASSERT_EQ(p->midiOut().size(), 1u);
  const VstMidiEvent& e = p->midiOut()[0];
  EXPECT_EQ(e.deltaFrames, 17);
  EXPECT_EQ(uint8_t(e.midiData[0]), 0x91);
  EXPECT_EQ(e.midiData[1], 60);
  EXPECT_EQ(e.midiData[2], 99);
}

TEST(MidiPluginMfx, RetriggerHoldsNotesBackButPassesControllersAndPitchBend) {
  auto p = loadBundle("Vortrel_MFX");
  ASSERT_TRUE(p);
  p->setParameter(17, 0.3f);
  p->clearRecords();
  vhost::AudioBuffers buf(2, 2, 256);
  p->process(
      buf, {vhost::midiEvent(0, 0x90, 60, 100), vhost::midiEvent(1, 0xB0, 7, 100),
            vhost::midiEvent(2, 0xE3, 0x00, 0x60), vhost::midiEvent(3, 0x80, 60, 0), vhost::midiEvent(4, 0xB0, 59, 0)});
  std::vector<int> statuses;
  for (const VstMidiEvent& e : p->midiOut()) statuses.push_back(uint8_t(e.midiData[0]));
  EXPECT_EQ(statuses, (std::vector<int>{0xB0, 0xE3, 0xB0}));
  EXPECT_EQ(p->getParameter(12), 0.0f);  // controller 59 also acted
}

// What a host gets from Vortrel_MFX with events it cannot use and controller output on: every
// frame inside the block (a frame before it at 0, one past it at the last frame), no event whose
// bytes are not a MIDI message (data bytes as status, system exclusive, undefined statuses, a
// status byte as data), only a message's own bytes set, and the list in frame order with equal
// frames in the order they were queued.
TEST(MidiPluginMfx, EventsHandedToTheHostAreInTheBlockWellFormedAndInFrameOrder) {
  auto p = loadBundle("Vortrel_MFX");
  ASSERT_TRUE(p);
  setControllerNumber(*p, 74);
  p->setParameter(0, 0.7f);
  p->setParameter(4, 0.85f);  // the controller moves every sub-block
  constexpr int kBlock = 256;
  vhost::AudioBuffers buf(2, 2, kBlock);
  auto withBytes = [](VstInt32 frame, uint8_t b0, uint8_t b1, uint8_t b2) {
    VstMidiEvent e = vhost::midiEvent(frame, b0, b1, b2);
    return e;
  };
  for (int block = 0; block < 40; ++block) {
    SCOPED_TRACE(testing::Message() << "block " << block);
    p->clearRecords();
    p->process(buf,
               {withBytes(200, 0xB1, 7, 90), withBytes(-1, 0xB1, 10, 1), withBytes(kBlock + 5, 0xE0, 0, 64),
                withBytes(2147483647, 0xB1, 11, 2), withBytes(-2147483647 - 1, 0xB1, 12, 3), withBytes(5, 0x45, 1, 2),
                withBytes(6, 0xF0, 0x7E, 0x7F), withBytes(7, 0xF4, 0, 0), withBytes(8, 0xB1, 0x90, 1),
                withBytes(9, 0xC2, 5, 0xFF), withBytes(10, 0xF8, 0x80, 0x80), withBytes(100, 0xB1, 13, 4)});
    const std::vector<VstMidiEvent>& out = p->midiOut();
    ASSERT_LE(p->midiOutCalls(), 1);
    std::vector<VstMidiEvent> thru;
    for (size_t k = 0; k < out.size(); ++k) {
      const VstMidiEvent& e = out[k];
      EXPECT_GE(e.deltaFrames, 0);
      EXPECT_LT(e.deltaFrames, kBlock);
      if (k > 0) {
        EXPECT_LE(out[k - 1].deltaFrames, e.deltaFrames) << "event " << k;
      }
      const uint8_t status = uint8_t(e.midiData[0]);
      EXPECT_TRUE(status >= 0x80 && status != 0xF0 && status != 0xF4) << std::hex << int(status);
      EXPECT_LT(uint8_t(e.midiData[1]), 0x80);
      EXPECT_LT(uint8_t(e.midiData[2]), 0x80);
      if (!(status == 0xB0 && e.midiData[1] == 74)) thru.push_back(e);
    }
    // The thru events, in frame order; the four at the block's start in the order received.
    const struct {
      int frame, status, data1, data2;
    } want[] = {{0, 0xB1, 10, 1},   {0, 0xB1, 12, 3},   {9, 0xC2, 5, 0},           {10, 0xF8, 0, 0},
                {100, 0xB1, 13, 4}, {200, 0xB1, 7, 90}, {kBlock - 1, 0xE0, 0, 64}, {kBlock - 1, 0xB1, 11, 2}};
    ASSERT_EQ(thru.size(), std::size(want));
    for (size_t k = 0; k < thru.size(); ++k) {
      EXPECT_EQ(thru[k].deltaFrames, want[k].frame) << k;
      EXPECT_EQ(uint8_t(thru[k].midiData[0]), want[k].status) << k;
      EXPECT_EQ(thru[k].midiData[1], want[k].data1) << k;
      EXPECT_EQ(thru[k].midiData[2], want[k].data2) << k;
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(controllerEvents(p->midiOut(), 74).size(), 0u);
}
