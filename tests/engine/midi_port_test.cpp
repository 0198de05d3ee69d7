// The ALSA sequencer output port: destination rule, message encoding, the machine
// without a sequencer, and (where /dev/snd/seq exists) a round trip through a port
// that the test creates.
#include "platform/midi/MidiOutPort.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <string>
#include <vector>

using vortrel::MidiOutPort;

namespace {

// True when /dev/snd/seq can be stat'ed. The sequencer tests skip without it and the no-sequencer
// test skips with it, so on any machine only one side of these tests runs.
bool haveSequencer() {
  struct stat st;
  return ::stat("/dev/snd/seq", &st) == 0;
}

}  // namespace

// chooseDestination gives the index of the last name that starts with the prefix exactly (case and
// blank included, at position 0), or -1. For example, in the third case indices 0 and 2 match and
// 2 wins. The prefix alone ("IAC ") still matches, while an empty name does not.
TEST(MidiPort, DestinationIsLastNameWithIacAndBlank) {
  struct Case {
    std::vector<const char*> names;
    int expected;
  };
  // clang-format off
  const Case cases[] = {
      {{}, -1},
      {{"Midi Through Port-0"}, -1},
      {{"IAC Bus 1", "Midi Through Port-0", "IAC Bus 2", "Synth"}, 2},
      {{"IAC Bus 1", "Synth"}, 0},
      {{"IACBus 1"}, -1},        // no blank after the three letters
      {{"iac bus 1"}, -1},       // letters are matched as they stand
      {{"IAC"}, -1},
      {{"IAC "}, 0},
      {{" IAC Bus"}, -1},
      {{"IAC Driver", ""}, 0},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(MidiOutPort::chooseDestination(c.names.data(), int(c.names.size()), "IAC "), c.expected)
        << "first name: " << (c.names.empty() ? "(none)" : c.names[0]);
}

// The low nibble of the status byte is the channel: 0xB0 is channel 0 and 0x9F is channel 15.
// Status bytes 0xF0 to 0xFF are system messages, and encode refuses them by returning false.
TEST(MidiPort, EncodesChannelMessagesOnly) {
  snd_seq_event_t ev;
  ASSERT_TRUE(MidiOutPort::encode(0xB0, 0x4A, 0x40, &ev));
  EXPECT_EQ(ev.type, SND_SEQ_EVENT_CONTROLLER);
  EXPECT_EQ(ev.data.control.channel, 0);
  EXPECT_EQ(ev.data.control.param, 74u);
  EXPECT_EQ(ev.data.control.value, 64);

  ASSERT_TRUE(MidiOutPort::encode(0xB1, 0x00, 0x7F, &ev));  // controller 128 goes out as 0 on channel 2
  EXPECT_EQ(ev.data.control.channel, 1);
  EXPECT_EQ(ev.data.control.param, 0u);
  EXPECT_EQ(ev.data.control.value, 127);

  ASSERT_TRUE(MidiOutPort::encode(0x9F, 60, 100, &ev));
  EXPECT_EQ(ev.type, SND_SEQ_EVENT_NOTEON);
  EXPECT_EQ(ev.data.note.channel, 15);
  EXPECT_EQ(ev.data.note.note, 60);
  EXPECT_EQ(ev.data.note.velocity, 100);

  ASSERT_TRUE(MidiOutPort::encode(0x80, 60, 0, &ev));
  EXPECT_EQ(ev.type, SND_SEQ_EVENT_NOTEOFF);

  struct Bend {
    uint8_t lsb, msb;
    int value;
  };
  // The bend value is (msb << 7 | lsb) - 8192: 0x00,0x40 gives 8192 - 8192 = 0, 0x00,0x00 gives
  // -8192, and 0x7F,0x7F gives 16383 - 8192 = 8191. Status 0xE2 puts these on channel 2.
  for (const Bend b : {Bend{0x00, 0x40, 0}, Bend{0x00, 0x00, -8192}, Bend{0x7F, 0x7F, 8191}}) {
    ASSERT_TRUE(MidiOutPort::encode(0xE2, b.lsb, b.msb, &ev));
    EXPECT_EQ(ev.type, SND_SEQ_EVENT_PITCHBEND);
    EXPECT_EQ(ev.data.control.channel, 2);
    EXPECT_EQ(ev.data.control.value, b.value);
  }

  // A program change uses only the first data byte, and it lands in control.value.
  ASSERT_TRUE(MidiOutPort::encode(0xC5, 0x12, 0, &ev));
  EXPECT_EQ(ev.type, SND_SEQ_EVENT_PGMCHANGE);
  EXPECT_EQ(ev.data.control.value, 0x12);

  for (uint8_t status : {uint8_t(0xF0), uint8_t(0xF8), uint8_t(0xFF)})
    EXPECT_FALSE(MidiOutPort::encode(status, 0, 0, &ev)) << int(status);
}

// nowNanos is read just after CLOCK_MONOTONIC, so it must not be earlier and must lie within one
// second. Both checks only hold if it is the same clock counted in nanoseconds.
TEST(MidiPort, MonotonicClockInNanoseconds) {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t before = uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
  const uint64_t now = MidiOutPort::nowNanos();
  EXPECT_GE(now, before);
  EXPECT_LT(now - before, 1000000000ull);
}

// When open fails, every later call must do nothing harmful: add refuses, nothing is pending, send
// reports 0, and a second close is allowed.
TEST(MidiPort, WithoutSequencerNothingIsSentAndNothingFails) {
  if (haveSequencer()) GTEST_SKIP() << "this machine has a sequencer";
  MidiOutPort port;
  EXPECT_FALSE(port.open("LFOMIDIout", "LFO-IAC"));
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(port.hasDestination());
  port.begin();
  EXPECT_FALSE(port.add(port.blockTime(), 0xB0, 74, 64));
  EXPECT_EQ(port.pending(), 0);
  EXPECT_EQ(port.send(), 0);
  port.close();
  port.close();
}

namespace {

// A second sequencer client that plays the destination.
struct Receiver {
  // seq stays null when the open fails, and each test asserts on that before it uses the receiver.
  // ports holds the IDs from snd_seq_create_simple_port, in the same order as the names.
  snd_seq_t* seq = nullptr;
  int client = -1;
  std::vector<int> ports;

  explicit Receiver(const std::vector<const char*>& names) {
    // The open is nonblocking, so snd_seq_event_input returns at once; next() does its waiting in
    // poll instead.
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
      seq = nullptr;
      return;
    }
    snd_seq_set_client_name(seq, "VortrelMidiTest");
    client = snd_seq_client_id(seq);
    // The write and subscribe-write capabilities let another client send to these ports. The names
    // are what the destination rule is matched against.
    for (const char* n : names)
      ports.push_back(snd_seq_create_simple_port(seq, n, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                 SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION));
  }
  ~Receiver() {
    if (seq) snd_seq_close(seq);
  }

  // Waits up to timeoutMs for one event; copies it out.
  bool next(snd_seq_event_t& out, int timeoutMs, uint64_t* arrivalNs = nullptr) {
    const uint64_t deadline = MidiOutPort::nowNanos() + uint64_t(timeoutMs) * 1000000ull;
    for (;;) {
      snd_seq_event_t* ev = nullptr;
      // In nonblocking mode, a negative result here means nothing was queued, so the loop checks
      // the deadline and then waits in poll.
      const int r = snd_seq_event_input(seq, &ev);
      if (r >= 0 && ev) {
        if (arrivalNs) *arrivalNs = MidiOutPort::nowNanos();
        out = *ev;
        return true;
      }
      const uint64_t now = MidiOutPort::nowNanos();
      if (now >= deadline) return false;
      const int n = snd_seq_poll_descriptors_count(seq, POLLIN);
      // At least one pollfd is kept, so data() points at storage even if the count is 0 or
      // negative.
      std::vector<pollfd> fds(size_t(n > 0 ? n : 1));
      snd_seq_poll_descriptors(seq, fds.data(), unsigned(fds.size()), POLLIN);
      // The remaining time in milliseconds rounds down, so 1 is added. With 0.4 ms left, poll
      // waits 1 ms rather than returning at once with 0 and spinning.
      poll(fds.data(), fds.size(), int((deadline - now) / 1000000ull) + 1);
    }
  }
};

// snd_seq_get_any_client_info fails for an ID that has no client. This is how the test checks that
// close removed the port's client.
bool clientExists(snd_seq_t* seq, int id) {
  snd_seq_client_info_t* info;
  snd_seq_client_info_alloca(&info);
  return snd_seq_get_any_client_info(seq, id, info) >= 0;
}

}  // namespace

TEST(MidiPort, SendsToTheLastIacPortOfARealSequencer) {
  if (!haveSequencer()) GTEST_SKIP() << "no /dev/snd/seq on this machine";
  // Of these four names, the last to carry the "IAC " prefix is index 2, "IAC Test B". "IACnope"
  // lacks the blank after the three letters.
  Receiver rx({"IAC Test A", "Not this one", "IAC Test B", "IACnope"});
  ASSERT_NE(rx.seq, nullptr);

  MidiOutPort port;
  ASSERT_TRUE(port.open("LFOMIDIout", "LFO-IAC"));
  ASSERT_TRUE(port.hasDestination());
  // Other software may own IAC ports too; ours come last only if nobody newer has one.
  if (port.destinationClient() == rx.client) {
    EXPECT_EQ(port.destinationPort(), rx.ports[2]);
    EXPECT_STREQ(port.destinationName(), "IAC Test B");
  }

  // These checks confirm that open gave its client and port the names passed to it.
  snd_seq_client_info_t* info;
  snd_seq_client_info_alloca(&info);
  ASSERT_GE(snd_seq_get_any_client_info(rx.seq, port.clientId(), info), 0);
  EXPECT_STREQ(snd_seq_client_info_get_name(info), "LFOMIDIout");
  snd_seq_port_info_t* pinfo;
  snd_seq_port_info_alloca(&pinfo);
  ASSERT_GE(snd_seq_get_any_port_info(rx.seq, port.clientId(), port.portId(), pinfo), 0);
  EXPECT_STREQ(snd_seq_port_info_get_name(pinfo), "LFO-IAC");

  // The test skips before sending, so that no test events reach another program's IAC port.
  if (port.destinationClient() != rx.client) GTEST_SKIP() << "another IAC port outranks the test's";

  port.begin();
  const uint64_t t0 = port.blockTime();
  ASSERT_TRUE(port.add(t0, 0xB0, 74, 64));
  // The second event's time stamp is 300 ms after the first. The 1 s and 2 s waits below leave
  // room for that hold.
  ASSERT_TRUE(port.add(t0 + 300000000ull, 0xB1, 0, 127));  // 300 ms later
  EXPECT_EQ(port.send(), 2);

  snd_seq_event_t ev;
  uint64_t first = 0, second = 0;
  ASSERT_TRUE(rx.next(ev, 1000, &first));
  EXPECT_EQ(ev.type, SND_SEQ_EVENT_CONTROLLER);
  EXPECT_EQ(ev.dest.port, rx.ports[2]);
  EXPECT_EQ(ev.data.control.channel, 0);
  EXPECT_EQ(ev.data.control.param, 74u);
  EXPECT_EQ(ev.data.control.value, 64);
  ASSERT_TRUE(rx.next(ev, 2000, &second));
  EXPECT_EQ(ev.data.control.channel, 1);
  EXPECT_EQ(ev.data.control.param, 0u);
  EXPECT_EQ(ev.data.control.value, 127);
  // The time stamp holds the second event back (loosely: the machine may be busy).
  EXPECT_GE(second - first, 200000000ull);

  // The ID is read before close; after close the sequencer must no longer know that client.
  const int id = port.clientId();
  port.close();
  EXPECT_FALSE(clientExists(rx.seq, id));
}

// Each block offers 3000 events, but add accepts only kMaxEvents of them. Because four blocks each
// reach the cap, begin must reset the count. send must come back even though the receiver never
// reads.
TEST(MidiPort, FloodIsCappedAndNeverBlocks) {
  if (!haveSequencer()) GTEST_SKIP() << "no /dev/snd/seq on this machine";
  Receiver rx({"IAC Flood"});
  ASSERT_NE(rx.seq, nullptr);
  MidiOutPort port;
  ASSERT_TRUE(port.open("LFOMIDIout", "LFO-IAC"));
  ASSERT_TRUE(port.hasDestination());
  for (int block = 0; block < 4; ++block) {
    port.begin();
    int added = 0;
    for (int i = 0; i < 3000; ++i) added += port.add(port.blockTime(), 0xB0, 74, uint8_t(i & 0x7F));
    EXPECT_EQ(added, MidiOutPort::kMaxEvents);
    const int sent = port.send();  // returns even though nobody reads
    EXPECT_GE(sent, 0);
    EXPECT_LE(sent, MidiOutPort::kMaxEvents);
  }
}

TEST(MidiPort, WhatAFullSequencerDidNotTakeIsDroppedNotSentLate) {
  if (!haveSequencer()) GTEST_SKIP() << "no /dev/snd/seq on this machine";
  Receiver rx({"IAC Late"});
  ASSERT_NE(rx.seq, nullptr);
  MidiOutPort port;
  ASSERT_TRUE(port.open("LFOMIDIout", "LFO-IAC"));
  ASSERT_TRUE(port.hasDestination());
  if (port.destinationClient() != rx.client) GTEST_SKIP() << "another IAC port outranks the test's";
  // One block of more events than the sequencer's pool holds for us, nobody reading.
  port.begin();
  // The test fills the port up to its cap in one block, with nobody reading, so the sequencer may
  // take only part of it.
  for (int i = 0; i < MidiOutPort::kMaxEvents; ++i)
    ASSERT_TRUE(port.add(port.blockTime(), 0xB0, 74, uint8_t(i & 0x7F)));
  port.send();
  // Let the sequencer deliver, then read everything that arrived.
  snd_seq_event_t ev;
  // This drains the receiver until 200 ms pass without any event arriving.
  while (rx.next(ev, 200)) {}
  // The next block's event is the next to arrive: nothing of the flood follows it.
  port.begin();
  ASSERT_TRUE(port.add(port.blockTime(), 0xB0, 75, 1));
  EXPECT_EQ(port.send(), 1);
  ASSERT_TRUE(rx.next(ev, 1000));
  // If any flood event had been kept and sent with this block, it would arrive ahead of controller
  // 75.
  EXPECT_EQ(ev.data.control.param, 75u) << "an event of the earlier block went out late";
}

// The third argument replaces the prefix. No port carries this one, so the port opens but has no
// destination, and add refuses.
TEST(MidiPort, NoMatchingPortMeansNoDestination) {
  if (!haveSequencer()) GTEST_SKIP() << "no /dev/snd/seq on this machine";
  MidiOutPort port;
  ASSERT_TRUE(port.open("LFOMIDIout", "LFO-IAC", "Vortrel-no-such-port-prefix "));
  EXPECT_TRUE(port.isOpen());
  EXPECT_FALSE(port.hasDestination());
  port.begin();
  EXPECT_FALSE(port.add(port.blockTime(), 0xB0, 74, 64));
  EXPECT_EQ(port.send(), 0);
}
