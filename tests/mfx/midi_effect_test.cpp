// The MIDI-effect build's engine: MIDI thru by the note switches, the hand-over of thru and
// generated controllers to the host at the block's end, and the drive's bottom text.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/VortrelDSP.h"
#include "editor/VortrelEdit.h"
#include "filter/VFilter.h"
#include "tests/engine/midi_test_support.h"

using miditest::EventList;
using miditest::hostLog;
using miditest::midi;

namespace {

// Lets a test take the host callback away.
class Probe : public VortrelDSPEdit {
 public:
  using VortrelDSPEdit::VortrelDSPEdit;
  void dropHost() { audioMaster = nullptr; }
};

class MidiEffect : public ::testing::Test {
 protected:
  void SetUp() override {
    miditest::resetHost();
    dsp = std::make_unique<Probe>(vhost::stubHostCallback);
  }
  void send(EventList list) { dsp->processEvents(list.get()); }
  std::vector<int> handedStatuses() {
    std::vector<int> s;
    for (const VstMidiEvent& e : hostLog().received) s.push_back(uint8_t(e.midiData[0]));
    return s;
  }
  std::unique_ptr<Probe> dsp;
};

}  // namespace

TEST_F(MidiEffect, NotesPassWithEverySwitchOffAndAreAlsoHandled) {
  send({midi(5, 0x90, 30, 100)});
  ASSERT_EQ(dsp->midiOut.queue->size(), 1u);
  EXPECT_EQ(dsp->midiIn.waitingNotes.size(), 1u);
  dsp->sendBlockMidiOut(512);
  EXPECT_EQ(hostLog().processEventsCalls, 1);
  ASSERT_EQ(hostLog().received.size(), 1u);
  const VstMidiEvent& e = hostLog().received[0];
  EXPECT_EQ(e.type, kVstMidiType);
  EXPECT_EQ(e.byteSize, int(sizeof(VstMidiEvent)));
  EXPECT_EQ(e.deltaFrames, 5);
  EXPECT_EQ(uint8_t(e.midiData[0]), 0x90);
  EXPECT_EQ(e.midiData[1], 30);
  EXPECT_EQ(e.midiData[2], 100);
}

TEST_F(MidiEffect, NoteSwitchesHoldNotesBackButNotOtherEvents) {
  struct Switch {
    int index;
    float value;
  };
  for (const Switch s : {Switch{17, 0.3f}, Switch{19, 1.0f}, Switch{73, 1.0f}}) {
    miditest::resetHost();
    dsp = std::make_unique<Probe>(vhost::stubHostCallback);
    dsp->setParameter(s.index, s.value);
    send({midi(0, 0x90, 60, 100), midi(1, 0xB0, 1, 64), midi(2, 0x80, 60, 0), midi(3, 0xE0, 0, 0x50),
          midi(4, 0xD0, 30, 0), midi(5, 0x9F, 61, 0)});
    dsp->sendBlockMidiOut(512);
    EXPECT_EQ(handedStatuses(), (std::vector<int>{0xB0, 0xE0, 0xD0})) << "switch " << s.index;
    EXPECT_EQ(dsp->midiIn.waitingNotes.size(), 3u);  // the notes are still played
  }
  // Below 0.25 parameter 17 is not retrigger: notes pass.
  miditest::resetHost();
  dsp = std::make_unique<Probe>(vhost::stubHostCallback);
  dsp->setParameter(17, 0.2f);
  send({midi(0, 0x90, 60, 100)});
  dsp->sendBlockMidiOut(512);
  EXPECT_EQ(handedStatuses(), (std::vector<int>{0x90}));
}

TEST_F(MidiEffect, Controller59PassesAndSetsTheCutoff) {
  send({midi(0, 0xB2, 59, 127)});
  EXPECT_EQ(dsp->getParameter(12), 1.0f);
  dsp->sendBlockMidiOut(512);
  ASSERT_EQ(hostLog().received.size(), 1u);
  EXPECT_EQ(uint8_t(hostLog().received[0].midiData[0]), 0xB2);
  EXPECT_EQ(hostLog().received[0].midiData[1], 59);
}

TEST_F(MidiEffect, ThruAndGeneratedControllersAreHandedInFrameOrder) {
  dsp->config.ccSpacing = 0;
  send({midi(300, 0xB0, 1, 1), midi(400, 0xE0, 0, 0x40), midi(100, 0xB0, 2, 2)});
  dsp->sendMidiOutEvent(0xB0, 74, 64, 0);
  dsp->sendMidiOutEvent(0xB0, 74, 65, 100);
  dsp->sendBlockMidiOut(512);
  const auto& r = hostLog().received;
  ASSERT_EQ(r.size(), 5u);
  // Equal frames keep their queue order: the thru event before the generated one.
  const int frames[] = {0, 100, 100, 300, 400};
  const int seconds[] = {74, 2, 74, 1, 0};
  for (int k = 0; k < 5; k++) {
    EXPECT_EQ(r[k].deltaFrames, frames[k]) << k;
    EXPECT_EQ(r[k].midiData[1], seconds[k]) << k;
  }
}

TEST_F(MidiEffect, ThruEventIsNotSubjectToSpacingOrSameFrame) {
  dsp->config.ccSpacing = 64;
  send({midi(0, 0xB0, 1, 1), midi(0, 0xB0, 1, 2), midi(1, 0xB0, 1, 3)});
  EXPECT_EQ(dsp->midiOut.queue->size(), 3u);
  EXPECT_EQ(dsp->midiOut.lastOutFrame, -1);
  // Thru events count as queued, so a generated controller is spaced from the unmoved
  // last-frame mark (-1).
  dsp->sendMidiOutEvent(0xB0, 74, 64, 10);
  EXPECT_EQ(dsp->midiOut.queue->size(), 3u);
  dsp->sendMidiOutEvent(0xB0, 74, 64, 63);
  EXPECT_EQ(dsp->midiOut.queue->size(), 4u);
}

// The controller never ends on a value its rules dropped (seen with controller 74 after CC 59 =
// 127): the cutoff climbs within the block, the steps closer than the spacing to the last
// queued event are dropped, and the final value still goes out at the next chance.
TEST_F(MidiEffect, ControllerOutputEndsOnTheCutoffsValue) {
  dsp->config.ccSpacing = 64;
  dsp->setParameter(kCmdCcNumber, 74 * kCcValueStep);
  send({midi(0, 0xB0, 59, 127)});
  std::vector<float> in(512, 0.0f), outL(512), outR(512);
  float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {outL.data(), outR.data()};
  dsp->processReplacing(ins, outs, 512);
  int last = -1;
  for (const VstMidiEvent& e : hostLog().received)
    if (uint8_t(e.midiData[0]) == 0xB0 && e.midiData[1] == 74) last = e.midiData[2];
  EXPECT_EQ(last, int(dsp->audio.smoothCut * 127.0f + 0.5f));
  EXPECT_EQ(last, 127);
}

TEST_F(MidiEffect, MissingHostCallbackIsNeverCalled) {
  dsp->dropHost();
  send({midi(0, 0x90, 60, 100), midi(0, 0xB0, 1, 1)});
  dsp->sendMidiOutEvent(0xB0, 74, 1, 3);
  dsp->sendBlockMidiOut(512);
  EXPECT_EQ(hostLog().processEventsCalls, 0);
  EXPECT_TRUE(dsp->midiOut.queue->empty());
  EXPECT_EQ(dsp->midiOut.queueLast, -1);
}

TEST_F(MidiEffect, EmptyBlockCallsNothing) {
  dsp->sendBlockMidiOut(512);
  EXPECT_EQ(hostLog().processEventsCalls, 0);
}

TEST_F(MidiEffect, FullQueueEndsTheEventList) {
  const size_t capacity = dsp->midiOut.queue->capacity();
  EventList list;
  for (int i = 0; i < 5000; ++i) list.add(midi(i % 512, 0xB0 | (i % 16), 1 + i % 50, i & 0x7F));
  list.add(midi(511, 0xB0, 59, 0));  // would set the cutoff, but the list has ended
  send(list);
  EXPECT_EQ(dsp->midiOut.queue->size(), size_t(kMaxOutEvents));
  EXPECT_EQ(dsp->midiOut.queue->capacity(), capacity);
  EXPECT_EQ(dsp->getParameter(12), 0.5f);
  dsp->sendMidiOutEvent(0xB0, 74, 64, 0);  // no room for the controller either
  dsp->sendBlockMidiOut(512);
  EXPECT_EQ(hostLog().received.size(), size_t(kMaxOutEvents));
}

TEST_F(MidiEffect, ThruStaysOutOfTheQueueWhileTheMidiFileIsWritten) {
  dsp->pause.midiExportRunning = 1;
  dsp->sendMidiOutEvent(0xB0, 74, 64, 0);  // the export's own event
  EventList list;
  for (int i = 0; i < 3000; ++i) list.add(midi(0, 0xB0, 1, i & 0x7F));
  list.add(midi(0, 0xB0, 59, 127));
  send(list);
  EXPECT_EQ(dsp->midiOut.queue->size(), 1u);
  EXPECT_EQ(dsp->midiOut.queueLast, 0);
  EXPECT_EQ(dsp->getParameter(12), 1.0f);  // the events are still handled
  dsp->sendBlockMidiOut(512);              // and the block end keeps its hands off the queue
  EXPECT_EQ(hostLog().processEventsCalls, 0);
  EXPECT_EQ(dsp->midiOut.queue->size(), 1u);
  dsp->pause.midiExportRunning = 0;
}

// Blocks silenced by a state load send nothing; what was passed through for them goes out at
// the start of the first block after the pause, in the order it came, before that block's own.
TEST_F(MidiEffect, EventsOfPausedBlocksFollowInTheirOrder) {
  std::vector<float> in(256, 0.25f), outL(256), outR(256);
  float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {outL.data(), outR.data()};
  ASSERT_TRUE(dsp->pause.setAndWait());  // no block runs: granted at once
  send({midi(100, 0x90, 60, 90)});
  dsp->processReplacing(ins, outs, 256);
  send({midi(10, 0x80, 60, 0)});
  dsp->processReplacing(ins, outs, 256);
  EXPECT_EQ(outL[0], 0.0f);
  EXPECT_TRUE(hostLog().received.empty());
  dsp->pause.release();
  send({midi(5, 0xB1, 7, 1)});
  dsp->processReplacing(ins, outs, 256);
  ASSERT_EQ(handedStatuses(), (std::vector<int>{0x90, 0x80, 0xB1}));
  EXPECT_EQ(hostLog().received[0].deltaFrames, 0);
  EXPECT_EQ(hostLog().received[1].deltaFrames, 0);
  EXPECT_EQ(hostLog().received[2].deltaFrames, 5);
}
