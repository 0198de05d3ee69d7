// MIDI input and controller output of the engine, driven directly (no audio block): the note
// queue, ProcessWaitingNote, the controllers, sendMidiOutEvent and the block-end hand-over.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/VortrelDSP.h"
#include "editor/VortrelEdit.h"
#include "tests/engine/midi_test_support.h"

using miditest::EventList;
using miditest::midi;

namespace {

// Each test gets a fresh host and a new effect from createEffectInstance; an effect that is not an
// LfoDSP stops the test in SetUp.
class MidiEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    miditest::resetHost();
    effect.reset(createEffectInstance(vhost::stubHostCallback));
    dsp = dynamic_cast<LfoDSP*>(effect.get());
    ASSERT_NE(dsp, nullptr);
  }

  // Hands the list to processEvents as a host would; notes land in the waiting queue.
  void send(EventList list) { dsp->processEvents(list.get()); }
  // Calls ProcessWaitingNote directly, skipping the queue; a velocity of 0 is the note-off.
  void noteOn(int note, int velocity = 100) { dsp->ProcessWaitingNote(note, 0, velocity, 0, false); }
  void noteOff(int note) { dsp->ProcessWaitingNote(note, 0, 0, 0, false); }
  // Parameter 66 is scaled by 92 and rounded, so a value of 40 / 92 reads back as 40.
  int filterType() { return int(dsp->getParameter(66) * 92.0f + 0.5f); }

  std::unique_ptr<AudioEffect> effect;
  LfoDSP* dsp = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- the waiting-note queue

TEST_F(MidiEngine, NotesAreQueuedWithFrameNoteVelocityAndChannel) {
  VstEvent other;
  std::memset(&other, 0, sizeof other);
  other.type = kVstSysExType;
  // There are four events. The first is a plain note-on on channel 1. The second is a note-off
  // (0x83), stored as status 0x90 with velocity 0 on channel 4. The third is a note-on of velocity
  // 0 on channel 16. The last has a frame before the block and bytes above 7 bits: 0xBC is masked
  // to 0x3C and 0xFF to 0x7F.
  EventList list{midi(7, 0x90, 60, 100), midi(9, 0x83, 61, 50), midi(11, 0x9F, 62, 0), midi(-5, 0x90, 0xBC, 0xFF)};
  VstEvents* ev = list.get();
  dsp->processEvents(ev);
  ASSERT_EQ(dsp->midiIn.waitingNotes.size(), 4u);
  const LfoDSP::WaitingNote& a = dsp->midiIn.waitingNotes[0];
  EXPECT_EQ(a.frame, 7);
  EXPECT_EQ(a.note, 60);
  EXPECT_EQ(a.velocity, 100);
  EXPECT_EQ(a.channel, 1);
  EXPECT_EQ(a.status, 0x90);
  EXPECT_EQ(dsp->midiIn.waitingNotes[1].velocity, 0);  // note-off
  EXPECT_EQ(dsp->midiIn.waitingNotes[1].channel, 4);
  EXPECT_EQ(dsp->midiIn.waitingNotes[1].status, 0x90);
  EXPECT_EQ(dsp->midiIn.waitingNotes[2].velocity, 0);  // note-on with velocity 0
  EXPECT_EQ(dsp->midiIn.waitingNotes[2].channel, 0);   // channel 16 counts as 0
  EXPECT_EQ(dsp->midiIn.waitingNotes[3].frame, 0);     // a frame before the block counts as its start
  EXPECT_EQ(dsp->midiIn.waitingNotes[3].note, 0x3C);   // data bytes masked to 7 bits
  EXPECT_EQ(dsp->midiIn.waitingNotes[3].velocity, 0x7F);
  // A null event list is accepted and returns 1.
  EXPECT_EQ(dsp->processEvents(nullptr), 1);
}

TEST_F(MidiEngine, OtherMessagesAreNotQueued) {
  // Aftertouch, program change, pitch bend, a clock byte and a byte without the status bit: none
  // of them is a note.
  send({midi(0, 0xA0, 60, 10), midi(0, 0xC0, 5, 0), midi(0, 0xE0, 0, 0x40), midi(0, 0xF8, 0, 0), midi(0, 0x40, 1, 1)});
  EXPECT_TRUE(dsp->midiIn.waitingNotes.empty());
}

// The queue's capacity is reserved up front; an unchanged data pointer after 10000 events shows it
// never grew.
TEST_F(MidiEngine, WaitingNoteQueueIsBoundedAndNeverReallocates) {
  ASSERT_GE(dsp->midiIn.waitingNotes.capacity(), size_t(kMaxWaitingNotes));
  const LfoDSP::WaitingNote* storage = dsp->midiIn.waitingNotes.data();
  EventList list;
  for (int i = 0; i < 5000; ++i) list.add(midi(i % 512, 0x90 | (i % 16), i % 128, 1 + i % 127));
  send(list);
  send(list);  // a second list in the same block (say the audio is paused) adds nothing more
  EXPECT_EQ(dsp->midiIn.waitingNotes.size(), size_t(kMaxWaitingNotes));
  EXPECT_EQ(dsp->midiIn.waitingNotes.data(), storage);
  // The notes kept are the first ones, in the host's order.
  EXPECT_EQ(dsp->midiIn.waitingNotes[0].note, 0);
  // Notes are i % 128, so the last kept note shows which event index was the last one accepted.
  EXPECT_EQ(dsp->midiIn.waitingNotes[kMaxWaitingNotes - 1].note, (kMaxWaitingNotes - 1) % 128);
}

// Expected order: frame 3's pair, then the 40 frame-10 notes in host order, then frame 20's on and
// off.
TEST_F(MidiEngine, SameFrameNotesKeepTheHostsOrder) {
  // Note-on then note-off, and note-off then note-on, at one frame; mixed with earlier frames.
  EventList list;
  list.add(midi(20, 0x90, 60, 100));
  list.add(midi(20, 0x80, 60, 0));
  list.add(midi(3, 0x80, 61, 0));
  list.add(midi(3, 0x90, 61, 90));
  for (int i = 0; i < 40; ++i) list.add(midi(10, 0x90, i, 1 + i));  // enough to leave insertion sort
  send(list);
  // 64 is the block length, so every frame here is on time.
  dsp->prepareWaitingNotes(64);
  const auto& w = dsp->midiIn.waitingNotes;
  ASSERT_EQ(w.size(), 44u);
  EXPECT_EQ(w[0].note, 61);
  EXPECT_EQ(w[0].velocity, 0);
  EXPECT_EQ(w[1].note, 61);
  EXPECT_EQ(w[1].velocity, 90);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(w[2 + i].frame, 10);
    EXPECT_EQ(w[2 + i].note, i);
  }
  EXPECT_EQ(w[42].velocity, 100);
  EXPECT_EQ(w[43].velocity, 0);
}

// With 64 frames the last frame is 63. The note-off at 100 and the velocity-0 note-on at 64 are
// late note-offs. They move to frame 63 and follow the on-time frame-63 events in the host's
// order, not in frame order.
TEST_F(MidiEngine, LateNoteOffsArePlayedAtTheLastFrame) {
  send({midi(100, 0x80, 60, 0), midi(63, 0x90, 62, 80), midi(64, 0x90, 61, 0), midi(70, 0x90, 63, 90),
        midi(63, 0x80, 64, 0)});
  dsp->prepareWaitingNotes(64);
  const auto& w = dsp->midiIn.waitingNotes;
  ASSERT_EQ(w.size(), 5u);
  // On-time notes at the last frame keep their order; the late note-offs follow them.
  EXPECT_EQ(w[0].note, 62);
  EXPECT_EQ(w[1].note, 64);
  EXPECT_EQ(w[2].note, 60);
  EXPECT_EQ(w[2].frame, 63);
  EXPECT_EQ(w[3].note, 61);
  EXPECT_EQ(w[3].frame, 63);
  // A late note-on is not moved: it is dropped with the block as before.
  EXPECT_EQ(w[4].note, 63);
  EXPECT_EQ(w[4].frame, 70);
}

// ---------------------------------------------------------------- ProcessWaitingNote

TEST_F(MidiEngine, NoteChoosesALaneGraphWithRetriggerOff) {
  // Note 30 sets the vol lane to graph 6; parameter 23 holds 6 / 11 and displays 7. The cases show
  // twelve notes per lane: cut from 0, res from 12, vol from 24, pan from 36 and var from 48. The
  // graph is the note's place within its twelve.
  noteOn(30);
  EXPECT_NEAR(dsp->getParameter(23), 6 * 0.09090909f, 1e-6);
  EXPECT_EQ(dsp->lanes.graph[kLaneVol], 6);
  char text[64] = {0};
  dsp->getParameterDisplay(23, text);
  EXPECT_STREQ(text, "    7");
  EXPECT_EQ(dsp->lfo.gateOpen, 1);
  EXPECT_EQ(dsp->midiIn.heldNotes, 1);

  struct Case {
    int note, lane, graph;
  };
  for (const Case c : {Case{0, kLaneCut, 0}, Case{11, kLaneCut, 11}, Case{12, kLaneRes, 0}, Case{47, kLanePan, 11},
                       Case{59, kLaneVar, 11}}) {
    noteOn(c.note);
    EXPECT_EQ(dsp->lanes.graph[c.lane], c.graph) << "note " << c.note;
  }
}

// 60 is the first note above the var lane's twelve.
TEST_F(MidiEngine, Note60ChoosesNothingButOpensTheGateAndCounts) {
  dsp->setParameter(18, 1.0f);  // gate mode closes the gate
  EXPECT_EQ(dsp->lfo.gateOpen, 0);
  int8_t before[kNumLanes];
  std::memcpy(before, dsp->lanes.graph, sizeof before);
  noteOn(60);
  EXPECT_EQ(std::memcmp(before, dsp->lanes.graph, sizeof before), 0);
  EXPECT_EQ(dsp->lfo.gateOpen, 1);
  EXPECT_EQ(dsp->midiIn.heldNotes, 1);
}

// Frame 100 at 0.001 beats per sample puts the trigger at 8 + 100 * 0.001 = 8.1 beats; trigPos
// adds timingOffset samples the same way. ti lives on the stack, so timeInfo is cleared before the
// test ends.
TEST_F(MidiEngine, RetriggerInsteadOfGraphChoice) {
  dsp->setParameter(17, 0.5f);  // note retrigger
  dsp->clock.lfoBeatPos = 3.0;
  VstTimeInfo ti = miditest::hostLog().time;
  ti.ppqPos = 8.0;
  dsp->clock.timeInfo = &ti;
  dsp->clock.beatsPerSample = 0.001;
  dsp->ProcessWaitingNote(30, 0, 100, 100, false);
  EXPECT_EQ(dsp->lanes.graph[kLaneVol], 0);
  EXPECT_DOUBLE_EQ(dsp->clock.trigPosLessOffset, 8.1);
  EXPECT_DOUBLE_EQ(dsp->clock.trigPos, 8.1 + double(dsp->clock.timingOffset) * 0.001);
  EXPECT_EQ(dsp->clock.lfoBeatPos, 0.0);
  EXPECT_EQ(dsp->midiIn.heldNotes, 1);
  dsp->clock.timeInfo = nullptr;
}

// With notesOnlyChooseGraphs the note picks the graph even though retrigger and gate mode are on.
// It does not retrigger, does not open the gate and does not count as held.
TEST_F(MidiEngine, NoteSwitchAChoosesTheGraphAndNothingElse) {
  dsp->config.notesOnlyChooseGraphs = 1;
  dsp->setParameter(17, 0.5f);
  dsp->setParameter(18, 1.0f);
  dsp->clock.lfoBeatPos = 3.0;
  noteOn(30);
  EXPECT_EQ(dsp->lanes.graph[kLaneVol], 6);
  EXPECT_EQ(dsp->clock.lfoBeatPos, 3.0);  // no retrigger
  EXPECT_EQ(dsp->lfo.gateOpen, 0);        // the gate stays shut
  EXPECT_EQ(dsp->midiIn.heldNotes, 0);
}

// With notesNeedRetrigger a note does nothing until parameter 17 turns retrigger on.
TEST_F(MidiEngine, NoteSwitchBIgnoresNotesUnlessRetriggerIsOn) {
  dsp->config.notesNeedRetrigger = 1;
  dsp->setParameter(18, 1.0f);
  noteOn(30);
  EXPECT_EQ(dsp->lanes.graph[kLaneVol], 0);
  EXPECT_EQ(dsp->lfo.gateOpen, 0);
  EXPECT_EQ(dsp->midiIn.heldNotes, 0);
  dsp->setParameter(17, 0.5f);
  noteOn(30);
  EXPECT_EQ(dsp->lfo.gateOpen, 1);
  EXPECT_EQ(dsp->midiIn.heldNotes, 1);
}

// The gate stays open while any note is held; a note-off with none held leaves the count at 0.
TEST_F(MidiEngine, GateFollowsTheHeldCount) {
  dsp->setParameter(18, 1.0f);
  noteOn(60);
  noteOn(62);
  noteOff(60);
  EXPECT_EQ(dsp->lfo.gateOpen, 1);
  noteOff(62);
  EXPECT_EQ(dsp->lfo.gateOpen, 0);
  EXPECT_EQ(dsp->midiIn.heldNotes, 0);
  noteOff(62);  // a stray note-off stays at 0
  EXPECT_EQ(dsp->midiIn.heldNotes, 0);
  noteOn(64);
  EXPECT_EQ(dsp->lfo.gateOpen, 1);
}

// Notes 60 to 119 repeat, 200 note-ons in all. The count stops at 127, so one note-off leaves 126.
TEST_F(MidiEngine, HeldCountSaturatesInsteadOfWrapping) {
  dsp->setParameter(18, 1.0f);
  for (int i = 0; i < 200; ++i) noteOn(60 + i % 60);
  EXPECT_EQ(dsp->midiIn.heldNotes, 127);
  EXPECT_EQ(dsp->lfo.gateOpen, 1);
  noteOff(60);
  EXPECT_EQ(dsp->midiIn.heldNotes, 126);
  EXPECT_EQ(dsp->lfo.gateOpen, 1);  // a wrapped count would have closed the gate here
}

// Note to cutoff with type 0: note 60 gives 60 * 0.008928572 - 0.155, and note 0 would go below 0,
// so it clamps; type 10 uses note * 0.0078125. Velocity to pulse width: 127 * 0.007874016 is 1.
// Note to rate spans notes 48 to 127: note 127 gives 79 steps of 0.012658228, about 1, note 48
// gives 0, and note 47 leaves the rate unchanged.
TEST_F(MidiEngine, NoteToCutoffVelocityToPulseWidthAndNoteToRate) {
  dsp->setParameter(73, 1.0f);
  dsp->setParameter(66, 0.0f);
  noteOn(60);
  EXPECT_NEAR(dsp->getParameter(12), 60 * 0.008928572f - 0.155f, 1e-6);
  noteOn(0);
  EXPECT_EQ(dsp->getParameter(12), 0.0f);  // clamped
  dsp->setParameter(66, 10.0f / 92.0f);
  noteOn(60);
  EXPECT_NEAR(dsp->getParameter(12), 60 * 0.0078125f, 1e-6);
  EXPECT_EQ(dsp->lanes.graph[kLaneCut], 0);  // with note to cutoff no graph is chosen
  dsp->setParameter(73, 0.0f);

  dsp->setParameter(19, 1.0f);
  noteOn(10, 127);
  EXPECT_NEAR(dsp->getParameter(3), 127 * 0.007874016f, 1e-6);
  EXPECT_EQ(dsp->lanes.graph[kLaneCut], 0);
  dsp->setParameter(19, 0.0f);

  dsp->setParameter(20, 1.0f);
  const float rate = dsp->getParameter(0);
  noteOn(47);
  EXPECT_EQ(dsp->getParameter(0), rate);
  noteOn(127);
  EXPECT_NEAR(dsp->getParameter(0), 79 * 0.012658228f, 1e-6);
  noteOn(48);
  EXPECT_EQ(dsp->getParameter(0), 0.0f);
}

// While the MIDI file is being written, a note neither opens the gate nor picks a graph.
TEST_F(MidiEngine, NotesAreIgnoredWhileTheMidiFileIsWritten) {
  dsp->setParameter(18, 1.0f);
  dsp->pause.midiExportRunning = 1;
  noteOn(30);
  EXPECT_EQ(dsp->lfo.gateOpen, 0);
  EXPECT_EQ(dsp->lanes.graph[kLaneVol], 0);
  dsp->pause.midiExportRunning = 0;
}

// ---------------------------------------------------------------- controllers

TEST_F(MidiEngine, ControllersActOnTypeCutoffRateAndHeldNotes) {
  // CC 56 on channel 4 sets the type to its value, 0. CC 57 then steps the type up and CC 58 steps
  // it down, held within 0 to 92; CC 58 with value 0 leaves it, and CC 57 on channel 16 also acts.
  // CC 59 at 127 sets the cutoff to 1, CC 60 at 0 sets the rate to 0, and CC 123 at 0 clears the
  // held notes and shuts the gate.
  dsp->setParameter(66, 40.0f / 92.0f);
  send({midi(0, 0xB3, 56, 0)});
  EXPECT_EQ(filterType(), 0);
  EXPECT_EQ(dsp->getParameter(12), 0.5f);  // nothing else changed
  EXPECT_TRUE(dsp->midiIn.waitingNotes.empty());

  struct Step {
    int cc, value, expectedType;
  };
  dsp->setParameter(66, 1.0f);
  for (const Step s : {Step{57, 1, 92}, Step{57, 0, 92}, Step{58, 0, 92}, Step{58, 127, 91}, Step{57, 5, 92}}) {
    send({midi(0, 0xB0, s.cc, s.value)});
    EXPECT_EQ(filterType(), s.expectedType) << "cc " << s.cc << " value " << s.value;
  }
  dsp->setParameter(66, 0.0f);
  send({midi(0, 0xB0, 58, 64)});
  EXPECT_EQ(filterType(), 0);
  send({midi(0, 0xBF, 57, 64)});
  EXPECT_EQ(filterType(), 1);

  send({midi(0, 0xB0, 59, 127)});
  EXPECT_EQ(dsp->getParameter(12), 1.0f);
  send({midi(0, 0xB0, 60, 0)});
  EXPECT_EQ(dsp->getParameter(0), 0.0f);

  dsp->setParameter(18, 1.0f);
  dsp->ProcessWaitingNote(60, 0, 100, 0, false);
  dsp->ProcessWaitingNote(61, 0, 100, 0, false);
  send({midi(0, 0xB0, 123, 1)});  // only value 0 acts
  EXPECT_EQ(dsp->midiIn.heldNotes, 2);
  send({midi(0, 0xB0, 123, 0)});
  EXPECT_EQ(dsp->midiIn.heldNotes, 0);
  EXPECT_EQ(dsp->lfo.gateOpen, 0);
}

// ---------------------------------------------------------------- controller output

namespace {

// The delta frames of the queued controller events, in queue order.
std::vector<int> queuedFrames(LfoDSP* d) {
  std::vector<int> f;
  for (const VstMidiEvent& e : *d->midiOut.queue) f.push_back(e.deltaFrames);
  return f;
}

}  // namespace

// With spacing 64, frames 0, 12, 24 and 96 leave 0, 12 and 96 queued; queueLast is the index of
// the last one and lastOutFrame its frame. sendBlockMidiOut empties the queue before the next
// part.
TEST_F(MidiEngine, SpacingAndSameFrameRules) {
  dsp->config.ccSpacing = 64;
  for (int f : {0, 12, 24, 96}) dsp->sendMidiOutEvent(0xB0, 74, f, f);
  EXPECT_EQ(queuedFrames(dsp), (std::vector<int>{0, 12, 96}));
  EXPECT_EQ(dsp->midiOut.queueLast, 2);
  EXPECT_EQ(dsp->midiOut.lastOutFrame, 96);
  dsp->sendMidiOutEvent(0xB0, 74, 5, 96);  // same frame
  EXPECT_EQ(dsp->midiOut.queue->size(), 3u);
  dsp->sendBlockMidiOut(512);

  dsp->config.ccSpacing = 1;  // below 2: no spacing
  for (int f : {0, 1, 2}) dsp->sendMidiOutEvent(0xB0, 74, f, f);
  EXPECT_EQ(queuedFrames(dsp), (std::vector<int>{0, 1, 2}));
}

// Numbers run from 1 to 255. The part above 127 adds one to the channel and the rest is the
// controller: 128 gives 0xB1 controller 0, and 200 gives 0xB1 controller 72.
TEST_F(MidiEngine, ControllerNumbersAndBytes) {
  dsp->config.ccSpacing = 0;
  dsp->sendMidiOutEvent(0xB0, 0, 10, 0);  // number 0: nothing
  dsp->sendMidiOutEvent(0xB0, 74, 64, 1);
  dsp->sendMidiOutEvent(0xB0, 128, 7, 2);  // next channel, controller 0
  dsp->sendMidiOutEvent(0xB0, 200, 9, 3);
  dsp->sendMidiOutEvent(0xB0, 256, 9, 4);  // above 255: nothing
  ASSERT_EQ(dsp->midiOut.queue->size(), 3u);
  const VstMidiEvent& a = (*dsp->midiOut.queue)[0];
  EXPECT_EQ(uint8_t(a.midiData[0]), 0xB0);
  EXPECT_EQ(a.midiData[1], 74);
  EXPECT_EQ(a.midiData[2], 64);
  EXPECT_EQ(a.midiData[3], 0);
  EXPECT_EQ(a.deltaFrames, 1);
  EXPECT_EQ(uint8_t((*dsp->midiOut.queue)[1].midiData[0]), 0xB1);
  EXPECT_EQ((*dsp->midiOut.queue)[1].midiData[1], 0);
  EXPECT_EQ((*dsp->midiOut.queue)[2].midiData[1], 72);
  EXPECT_EQ(dsp->midiOut.queueLast, 2);
}

// At most kMaxOutEvents go into one block and the rest of the 5000 are dropped, while the reserved
// capacity stays the same. The block end moves them into the event block, empties the queue and
// sets queueLast and lastOutFrame back to -1.
TEST_F(MidiEngine, AtMost2048EventsPerBlockWithoutGrowingTheQueue) {
  dsp->config.ccSpacing = 0;
  const size_t capacity = dsp->midiOut.queue->capacity();
  ASSERT_GE(capacity, size_t(kMaxOutEvents));
  for (int f = 0; f < 5000; ++f) dsp->sendMidiOutEvent(0xB0, 74, f & 0x7F, f);
  EXPECT_EQ(dsp->midiOut.queue->size(), size_t(kMaxOutEvents));
  EXPECT_EQ(dsp->midiOut.queueLast, kMaxOutEvents - 1);
  EXPECT_EQ(dsp->midiOut.queue->capacity(), capacity);
  dsp->sendBlockMidiOut(512);
  EXPECT_EQ(dsp->midiOut.events->numEvents, kMaxOutEvents);
  EXPECT_TRUE(dsp->midiOut.queue->empty());
  EXPECT_EQ(dsp->midiOut.queueLast, -1);
  EXPECT_EQ(dsp->midiOut.lastOutFrame, -1);
}

// While exporting, all 3000 events, two to a frame, are kept despite spacing 64; the block end
// keeps them until the export stops.
TEST_F(MidiEngine, ExportHasNoCapNoSpacingAndNoSameFrameRule) {
  dsp->config.ccSpacing = 64;
  dsp->pause.midiExportRunning = 1;
  for (int f = 0; f < 3000; ++f) dsp->sendMidiOutEvent(0xB0, 74, f & 0x7F, f / 2);
  EXPECT_EQ(dsp->midiOut.queue->size(), 3000u);
  EXPECT_EQ(dsp->midiOut.queueLast, 2999);
  // The block end leaves the export's queue alone.
  dsp->sendBlockMidiOut(512);
  EXPECT_EQ(dsp->midiOut.queue->size(), 3000u);
  dsp->pause.midiExportRunning = 0;
  dsp->sendBlockMidiOut(512);
  EXPECT_TRUE(dsp->midiOut.queue->empty());
}

// notesQueuedThisBlock is also reset at the block end.
TEST_F(MidiEngine, BlockEndFillsTheEventBlockAndEmptiesTheQueue) {
  dsp->config.ccSpacing = 0;
  dsp->sendMidiOutEvent(0xB0, 74, 10, 5);
  dsp->sendMidiOutEvent(0xB0, 74, 11, 17);
  dsp->midiIn.notesQueuedThisBlock = 3;
  dsp->sendBlockMidiOut(512);
  ASSERT_EQ(dsp->midiOut.events->numEvents, 2);
  const VstMidiEvent* e = reinterpret_cast<const VstMidiEvent*>(dsp->midiOut.events->events[1]);
  EXPECT_EQ(e->type, kVstMidiType);
  EXPECT_EQ(e->byteSize, int(sizeof(VstMidiEvent)));
  EXPECT_EQ(e->deltaFrames, 17);
  EXPECT_EQ(e->midiData[2], 11);
  EXPECT_EQ(dsp->midiOut.queueLast, -1);
  EXPECT_EQ(dsp->midiOut.lastOutFrame, -1);
  EXPECT_EQ(dsp->midiIn.notesQueuedThisBlock, 0);
#if !VORTREL_MIDI_EFFECT
  EXPECT_EQ(miditest::hostLog().processEventsCalls, 0);  // Vortrel sends to its port, not the host
#endif
}

// ---------------------------------------------------------------- through the audio block

namespace {

// Runs one block of silent input through processReplacing; the output is thrown away.
void runBlock(LfoDSP* d, int frames) {
  std::vector<float> l(size_t(frames), 0.0f), r(size_t(frames), 0.0f), ol(size_t(frames), 0.0f),
      orr(size_t(frames), 0.0f);
  float* in[2] = {l.data(), r.data()};
  float* out[2] = {ol.data(), orr.data()};
  d->processReplacing(in, out, frames);
}

}  // namespace

// The controller never ends on a value its rules dropped: the cutoff jumps, the steps of its
// smoothing closer than the spacing to the last queued event are dropped, and the final value
// still goes out at the next chance.
TEST_F(MidiEngine, ControllerOutputEndsOnTheCutoffsValue) {
  // A route that records the value byte of each event delivered to it, so the test sees what left
  // the engine.
  struct Recording : MidiRoute {
    void deliver(LfoDSP& d, int n) override {
      for (int k = 0; k < n; ++k) sent.push_back(d.midiOut.eventArray[k].midiData[2]);
    }
    std::vector<int> sent;
  };
  auto recording = std::make_unique<Recording>();
  Recording& route = *recording;
  dsp->midiOut.route = std::move(recording);
  dsp->config.ccSpacing = 64;
  // Sets the output controller number to 74.
  dsp->setParameter(kCmdCcNumber, 74 * kCcValueStep);
  dsp->setParameter(kParamCutoff, 0.9f);
  runBlock(dsp, 512);
  dsp->setParameter(kParamCutoff, 0.1f);
  runBlock(dsp, 512);
  ASSERT_FALSE(route.sent.empty());
  // The last value sent is the smoothed cutoff on the 0 to 127 scale: 0.1 * 127 + 0.5 = 13.2, so
  // 13.
  EXPECT_EQ(route.sent.back(), int(dsp->audio.smoothCut * 127.0f + 0.5f));
  EXPECT_EQ(route.sent.back(), 13);
}

TEST_F(MidiEngine, SameFrameOnAndOffPlayInTheHostsOrder) {
  dsp->setParameter(18, 1.0f);
  struct Case {
    bool offFirst;
    uint8_t gateAfter;
  };
  // Off first: each pair's off finds its note not held, so the count ends at 1 and the gate stays
  // open. On first: every note is released, so the count ends at 0 and the gate is shut.
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    dsp->setParameter(18, 0.0f);
    dsp->setParameter(18, 1.0f);  // gate shut, nothing held
    EventList list;
    // Several pairs at one frame, so that the order matters more than once.
    for (int k = 0; k < 20; ++k) {
      if (c.offFirst) list.add(midi(40, 0x80, 60 + k, 0));
      list.add(midi(40, 0x90, 60 + k, 100));
      if (!c.offFirst) list.add(midi(40, 0x80, 60 + k, 0));
    }
    send(list);
    runBlock(dsp, 128);
    EXPECT_EQ(dsp->lfo.gateOpen, c.gateAfter) << (c.offFirst ? "off first" : "on first");
    EXPECT_EQ(dsp->midiIn.heldNotes, c.offFirst ? 1 : 0);
    EXPECT_TRUE(dsp->midiIn.waitingNotes.empty());
  }
}

// The note-off at frame 500 lies past the 128-frame block but still shuts the gate in it.
TEST_F(MidiEngine, LateNoteOffClosesTheGateInItsOwnBlock) {
  dsp->setParameter(18, 1.0f);
  send({midi(0, 0x90, 60, 100), midi(500, 0x80, 60, 0)});
  runBlock(dsp, 128);
  EXPECT_EQ(dsp->lfo.gateOpen, 0);
  EXPECT_EQ(dsp->midiIn.heldNotes, 0);
}

TEST_F(MidiEngine, NoteOffInAnEmptyBlockStillClosesTheGate) {
  dsp->setParameter(18, 1.0f);
  send({midi(0, 0x90, 60, 100), midi(0, 0x90, 62, 100)});
  runBlock(dsp, 64);
  ASSERT_EQ(dsp->midiIn.heldNotes, 2);
  ASSERT_EQ(dsp->lfo.gateOpen, 1);
  // A block of no frames: its note-offs act in the host's order, its note-ons are dropped.
  send({midi(0, 0x80, 60, 0), midi(0, 0x90, 64, 100), midi(0, 0x90, 62, 0)});
  float* none[2] = {nullptr, nullptr};
  dsp->processReplacing(none, none, 0);
  EXPECT_EQ(dsp->midiIn.heldNotes, 0);
  EXPECT_EQ(dsp->lfo.gateOpen, 0);
  EXPECT_TRUE(dsp->midiIn.waitingNotes.empty());
}
