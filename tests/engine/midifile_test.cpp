// MIDI-file export: the file read back byte by byte by our own parser and by an independent
// reader (python3-mido), the change-only switch, long deltas, bad tempi and bad paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "audio_test_support.h"
#include "engine/StandardMidiFile.h"
#include "tests/engine/scratch_dir.h"

namespace {

using audiotest::Engine;

struct ParsedEvent {
  uint32_t tick;
  uint32_t deltaBytes;  // length of the delta's variable-length quantity
  uint8_t status, data1, data2;
};

struct ParsedFile {
  bool ok = false;
  std::string name;
  std::vector<ParsedEvent> events;
};

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Checks the fixed layout and decodes the track: name meta event, 3-byte events, end of track.
ParsedFile parse(const std::vector<uint8_t>& b) {
  ParsedFile r;
  const uint8_t header[14] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
  if (b.size() < 26 + 7 + 4 || std::memcmp(b.data(), header, 14) != 0) return r;
  if (std::memcmp(b.data() + 14, "MTrk", 4) != 0 || be32(b.data() + 18) != b.size() - 22) return r;
  const uint8_t nameHead[4] = {0x00, 0xFF, 0x03, 0x07};
  if (std::memcmp(b.data() + 22, nameHead, 4) != 0) return r;
  r.name.assign(reinterpret_cast<const char*>(b.data() + 26), 7);
  const uint8_t end[4] = {0x00, 0xFF, 0x2F, 0x00};
  if (std::memcmp(b.data() + b.size() - 4, end, 4) != 0) return r;
  size_t i = 33;
  uint32_t tick = 0;
  while (i < b.size() - 4) {
    uint32_t delta = 0, n = 0;
    do {
      delta = delta << 7 | (b[i] & 0x7F);
      ++n;
    } while (b[i++] & 0x80);
    tick += delta;
    r.events.push_back({tick, n, b[i], b[i + 1], b[i + 2]});
    i += 3;
  }
  r.ok = i == b.size() - 4;
  return r;
}

class MidiFileExport : public ::testing::Test {
 protected:
  void SetUp() override {
    audiotest::resetTransport();
    path_ = dir_.file("temp.mid");
    // No audio blocks run in these tests: a suspended engine pauses without waiting.
    e_.dsp->suspend();
    std::snprintf(e_.dsp->exchange.handoverPath, sizeof e_.dsp->exchange.handoverPath, "%s", path_.c_str());
    e_.dsp->midiOut.ccNumber = 74;
  }

  // Plays one block so the engine has seen the host's tempo, as it has before any drag.
  void playOneBlock() {
    e_.dsp->resume();
    std::vector<float> in(512, 0.0f), l, r;
    e_.run(in, l, r, 512);
    e_.dsp->suspend();
  }

  Engine e_;
  ScratchDir dir_;
  std::string path_;
};

TEST_F(MidiFileExport, FullRangeAt120BpmIsOneEventPerTickOnTheController) {
  playOneBlock();
  ASSERT_TRUE(e_.dsp->saveMIDIFile(1));
  EXPECT_EQ(e_.dsp->exchange.midiFileWritten, 1);
  const ParsedFile f = parse(readFile(path_));
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.name, "cc 074 ");
  // S = 22050, I = 46, N = 1411200: events at samples 0, 46, 92, ...
  ASSERT_EQ(f.events.size(), 30679u);
  EXPECT_EQ(f.events.front().tick, 0u);
  EXPECT_LE(f.events.back().tick, 30720u);
  int lowest = 127, highest = 0;
  for (const ParsedEvent& ev : f.events) {
    ASSERT_EQ(ev.status, 0xB0);
    ASSERT_EQ(ev.data1, 74);
    ASSERT_LE(ev.data2, 127);
    lowest = std::min(lowest, int(ev.data2));
    highest = std::max(highest, int(ev.data2));
  }
  // The default graph sweeps the whole range.
  EXPECT_LE(lowest, 1);
  EXPECT_GE(highest, 126);
  // The engine is left running and the export mark is down.
  EXPECT_EQ(e_.dsp->pause.request.load(), 0);
  EXPECT_EQ(e_.dsp->pause.paused.load(), 0);
  EXPECT_EQ(e_.dsp->pause.midiExportRunning.load(), 0);
  EXPECT_EQ(e_.dsp->midiOut.queueLast, -1);
}

TEST_F(MidiFileExport, IndependentReaderAgrees) {
  // Debian's python3, where scripts/install-deps.sh installs python3-mido.
  ASSERT_EQ(std::system("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1"), 0) << "python3-mido not installed";
  playOneBlock();
  ASSERT_TRUE(e_.dsp->saveMIDIFile(1));
  const std::string out = dir_.file("mido.txt");
  const std::string cmd =
      "/usr/bin/python3 -c \"import mido,sys\n"
      "m = mido.MidiFile(sys.argv[1])\n"
      "t = m.tracks[0]\n"
      "cc = [x for x in t if x.type == 'control_change']\n"
      "name = [x.name for x in t if x.type == 'track_name']\n"
      "ticks = sum(x.time for x in t)\n"
      "print(m.type, m.ticks_per_beat, len(m.tracks), repr(name[0]), len(cc), "
      "len(set(x.control for x in cc)), cc[0].control, cc[0].channel, "
      "min(x.value for x in cc), max(x.value for x in cc), ticks)\" " +
      path_ + " > " + out;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream f(out);
  std::string line;
  std::getline(f, line);
  int type, tpb, tracks, count, controls, control, channel, lo, hi, ticks;
  char name[32] = {};
  ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d '%7[^']' %d %d %d %d %d %d %d", &type, &tpb, &tracks, name, &count,
                        &controls, &control, &channel, &lo, &hi, &ticks),
            11)
      << line;
  EXPECT_EQ(type, 0);
  EXPECT_EQ(tpb, 480);
  EXPECT_EQ(tracks, 1);
  EXPECT_STREQ(name, "cc 074 ");
  EXPECT_EQ(count, 30679);
  EXPECT_EQ(controls, 1);
  EXPECT_EQ(control, 74);
  EXPECT_EQ(channel, 0);
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, 127);
  EXPECT_LE(ticks, 30720);
}

TEST_F(MidiFileExport, ChangeOnlyOnAFlatLaneWritesOneEvent) {
  playOneBlock();
  e_.dsp->config.midiFileChangesOnly = 1;
  // Lane depth at its centre: the cutoff never moves.
  ASSERT_TRUE(e_.dsp->saveMIDIFile(0));
  const ParsedFile f = parse(readFile(path_));
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.name, "cc 074 ");
  ASSERT_EQ(f.events.size(), 1u);
  EXPECT_EQ(f.events[0].tick, 0u);
  EXPECT_EQ(f.events[0].data2, 64);
}

TEST_F(MidiFileExport, ControllerZeroBecomesOne) {
  playOneBlock();
  e_.dsp->midiOut.ccNumber = 0;
  ASSERT_TRUE(e_.dsp->saveMIDIFile(1));
  const ParsedFile f = parse(readFile(path_));
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.name, "cc 001 ");
  EXPECT_EQ(e_.dsp->midiOut.ccNumber, 1);
}

TEST_F(MidiFileExport, ALongFlatStretchTakesAThreeByteDelta) {
  playOneBlock();
  LfoDSP& d = *e_.dsp;
  d.config.midiFileChangesOnly = 1;
  d.setParameter(0, 0.0f);  // Rate "16 bar" at its slowest: one cycle over the 64 beats
  // A step from output 1 to output 0 at three quarters of the cycle (48 beats, tick 23040).
  const double pos[5] = {0, 49152, 49152, 65535, 65536};
  const double lev[5] = {0, 0, 1, 1, 0};
  for (int i = 0; i < 5; i++) {
    d.graphs.pos[0][i] = pos[i];
    d.graphs.level[0][i] = lev[i];
    d.graphs.curve[0][i] = 0.5;
  }
  d.graphs.count[0] = 4;
  d.RenderEnvsInCaseGUIClosed(false);
  d.audio.smoothCut = 1.0f;  // no smoothing transient at the start
  ASSERT_TRUE(d.saveMIDIFile(1));
  const ParsedFile f = parse(readFile(path_));
  ASSERT_TRUE(f.ok);
  ASSERT_GE(f.events.size(), 2u);
  EXPECT_EQ(f.events[0].data2, 127);
  EXPECT_NEAR(double(f.events[1].tick), 23040.0, 2.0);
  EXPECT_EQ(f.events[1].deltaBytes, 3u);
  EXPECT_EQ(f.events.back().data2, 0);
}

TEST(StandardMidiFile, VariableLengthQuantities) {
  const struct {
    uint32_t value;
    std::vector<uint8_t> bytes;
    // clang-format off
  } cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x81, 0x80, 0x00}},
      {2097151, {0xFF, 0xFF, 0x7F}},
      {2097152, {0x81, 0x80, 0x80, 0x00}},
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    vortrel::appendVariableLength(out, c.value);
    EXPECT_EQ(out, c.bytes) << c.value;
  }
}

TEST(StandardMidiFile, NoEventsGivesTheEmptyTrack) {
  const std::vector<uint8_t> b = vortrel::buildControllerMidiFile(nullptr, 0, 1.0, 74);
  const uint8_t expected[] = {'M', 'T', 'h', 'd', 0,   0,    0,    6,    0,    0,    0,    1,    0x01, 0xE0,
                              'M', 'T', 'r', 'k', 0,   0,    0,    19,   0x00, 0xFF, 0x03, 0x07, 'e',  'm',
                              'p', 't', 'y', '!', ' ', 0x00, 0xB0, 0x00, 0x00, 0x00, 0xFF, 0x2F, 0x00};
  ASSERT_EQ(b.size(), sizeof expected);
  EXPECT_EQ(0, std::memcmp(b.data(), expected, sizeof expected));
}

// A tempo that is 0, negative, not a number or tiny falls back to 120 BPM.
TEST_F(MidiFileExport, UnusableTempoFallsBackTo120Bpm) {
  for (double tempo : {0.0, -90.0, std::nan(""), 1e-300}) {
    audiotest::transport().tempo = tempo;
    e_.dsp->clock.lastTempo = tempo;
    ASSERT_TRUE(e_.dsp->saveMIDIFile(1)) << tempo;
    const ParsedFile f = parse(readFile(path_));
    ASSERT_TRUE(f.ok) << tempo;
    EXPECT_EQ(f.events.size(), 30679u) << tempo;
    EXPECT_LE(f.events.back().tick, 30720u) << tempo;
  }
}

TEST_F(MidiFileExport, AFileThatCannotBeWrittenIsReportedAndTheAudioRuns) {
  playOneBlock();
  const std::string bad = dir_.file("no-such-folder/temp.mid");
  std::snprintf(e_.dsp->exchange.handoverPath, sizeof e_.dsp->exchange.handoverPath, "%s", bad.c_str());
  EXPECT_FALSE(e_.dsp->saveMIDIFile(1));
  EXPECT_EQ(e_.dsp->exchange.midiFileWritten, 0);
  // Through the command index as the editor sends it.
  e_.dsp->setParameter(108, 1.0f);
  EXPECT_EQ(e_.dsp->exchange.midiFileWritten, 0);
  EXPECT_EQ(e_.dsp->pause.request.load(), 0);
  // An unterminated path is cut at the buffer's end rather than read past it.
  std::memset(e_.dsp->exchange.handoverPath, 'x', sizeof e_.dsp->exchange.handoverPath);
  EXPECT_FALSE(e_.dsp->saveMIDIFile(1));

  e_.dsp->resume();
  std::vector<float> in(256, 1.0f), l, r;
  e_.run(in, l, r, 256);
  EXPECT_FLOAT_EQ(l[255], 1.0003273f);
}

}  // namespace
