// State chunk: the record's bytes at their offsets, round trips, the version gates of older
// records, the controller lock, the older 18816-byte layout and the order in which a load
// re-applies the settings to the editor.
#include <gtest/gtest.h>

#include <algorithm>

#include "chunk_support.h"
#include "engine/StateRecord.h"

using namespace chunktest;

namespace {

// Values for every host parameter that a round trip must bring back (42-65 are set after the
// first block, when they write graph 0).
void setDistinctParameters(LfoDSP* e) {
  const float v[42] = {0.3f, 0.7f, 0.25f, 0.6f, 0.1f, 0.2f, 0.35f, 0.8f, 0.9f, 0.0f, 0.0f, 1.0f, 0.4f, 0.3f,
                       1.0f, 0.2f, 0.3f,  0.5f, 1.0f, 1.0f, 1.0f,  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                       0.0f, 0.0f, 0.0f,  0.0f, 0.0f, 0.0f, 0.0f,  0.0f, 0.0f, 0.8f, 0.3f, 0.7f, 0.6f, 0.6f};
  for (int i = 0; i < 42; i++) e->setParameter(i, v[i]);
  for (int lane = 0; lane < 5; lane++) e->setParameter(21 + lane, float(lane * 2 + 1) * 0.09090909f);
  for (int g = 0; g < 12; g++) e->setParameter(26 + g, float(g + 3) / 17.0f);
  e->setParameter(38, 0.8f);
  e->setParameter(66, 17.0f / 92.0f);
  e->setParameter(67, 1.0f);
  e->setParameter(68, 1.0f);
  e->setParameter(69, 0.3f);
  // Graph 0's first points, through host automation.
  for (int i = 42; i <= 65; i++) {
    const int k = (i - 42) / 3, r = (i - 42) % 3;
    if (r == 0) e->setParameter(i, 0.1f * float(k % 7) + 0.05f);
  }
  // Commands saved in the record.
  e->setParameter(73, 1.0f);
  e->setParameter(74, 0.0f);
  e->setParameter(79, 0.52f);
  e->setParameter(80, 21.0f / 128.0f);
  e->setParameter(103, 1.0f);
  e->scope.waveformDisplay = 1;
  // A five-point graph 3.
  e->graphs.count[3] = 5;
  const double pos[6] = {0, 1000, 20000, 20000, 50000, 65536};
  for (int i = 0; i < 6; i++) {
    e->graphs.pos[3][i] = pos[i];
    e->graphs.level[3][i] = i == 5 ? 0.25 : 0.25 + 0.125 * i;
    e->graphs.curve[3][i] = 0.125 * i;
  }
  LFOGUI::of(e)->windowWidth = 900.7;
  LFOGUI::of(e)->windowHeight = 436.2;
}

}  // namespace

TEST(ChunkRecord, FreshRecordHasItsFieldsAtTheirOffsets) {
  Engine e = makeEngine();
  std::vector<uint8_t> r = chunkOf(e.get());
  ASSERT_EQ(r.size(), 18824u);

  for (int g = 0; g < 12; g++) EXPECT_EQ(r[18784 + g], 0x02) << "count of graph " << g;
  const uint8_t version[4] = {0x47, 0x03, 0xa0, 0x3f};  // 1.2501f, little-endian
  EXPECT_TRUE(std::equal(version, version + 4, r.begin() + 18772));
  EXPECT_EQ(getLE<float>(r, 18772), 1.2501f);
  EXPECT_EQ(r[18816], 0xC4);  // 708
  EXPECT_EQ(r[18817], 0x02);
  EXPECT_EQ(r[18818], 0x57);  // 343
  EXPECT_EQ(r[18819], 0x01);

  // The default graph: 0 -> level 0, 32768 -> level 1, the rest at 65536.
  EXPECT_EQ(getLE<double>(r, pt(kPos, 0, 1)), 32768.0);
  EXPECT_EQ(getLE<double>(r, pt(kLevel, 0, 1)), 1.0);
  EXPECT_EQ(getLE<double>(r, pt(kPos, 11, 63)), 65536.0);
  EXPECT_EQ(getLE<double>(r, pt(kCurve, 5, 0)), 0.4999999701976776);

  // LFO parameter block.
  EXPECT_EQ(r[18432], 1);                               // gate open
  EXPECT_EQ(getLE<float>(r, 18484), 0.46666667f);       // warp of graph 0
  EXPECT_EQ(getLE<float>(r, 18484 + 44), 0.46666667f);  // warp of graph 11
  EXPECT_EQ(getLE<float>(r, 18536), 0.5f);              // Rate
  EXPECT_EQ(getLE<int32_t>(r, 18564), 3);               // reserved value A
  EXPECT_EQ(getLE<float>(r, 18572), 1.0f);              // LFO Depth
  EXPECT_EQ(getLE<float>(r, 18576), 0.5f);              // >var
  EXPECT_EQ(r[18592], 1);                               // Triplet
  EXPECT_EQ(r[18593], 1);                               // Dotted
  EXPECT_EQ(getLE<int32_t>(r, 18596), 3);               // reserved value B
  EXPECT_EQ(r[18600], 0);                               // free running

  EXPECT_EQ(getLE<float>(r, 18744), 1.0f);   // VF Mix
  EXPECT_EQ(getLE<float>(r, 18740), 0.5f);   // VF Var
  EXPECT_EQ(getLE<float>(r, 18748), 0.5f);   // Xov Freq
  EXPECT_EQ(getLE<float>(r, 18752), 0.5f);   // F.Cutoff
  EXPECT_EQ(getLE<float>(r, 18756), 0.01f);  // F.Reso
  EXPECT_EQ(getLE<float>(r, 18776), 0.45f);  // grid
  EXPECT_EQ(getLE<float>(r, 18780), 0.5f);   // Timing
  EXPECT_EQ(r[18808], 1);                    // anchor
  // Reserved bytes are written as zero.
  EXPECT_EQ(r[18806], 0);
  EXPECT_EQ(r[18820], 0);
  EXPECT_EQ(r[18433], 0);
}

TEST(ChunkRecord, RoundTripRestoresEveryParameterAndGivesBackTheSameBytes) {
  Engine a = makeEngine();
  ASSERT_TRUE(producesAudio(a.get(), 1));  // points of graph 0 are automatable from now on
  setDistinctParameters(a.get());
  a->setParameter(78, 0.0f);
  std::vector<uint8_t> ra = chunkOf(a.get());

  Engine b = makeEngine();
  producesAudio(b.get(), 1);
  LFOGUI::of(b.get())->windowWidth = 708;
  ASSERT_EQ(b->setChunk(ra.data(), int(ra.size()), false), 0);

  for (int i = 0; i < 70; i++) {
    if (i >= 42 && i <= 65)  // point values pass through single precision
      EXPECT_FLOAT_EQ(b->getParameter(i), a->getParameter(i)) << "parameter " << i;
    else
      EXPECT_EQ(b->getParameter(i), a->getParameter(i)) << "parameter " << i;
  }
  EXPECT_EQ(b->midiIn.noteToCutoff, 1);
  EXPECT_EQ(b->clock.anchor, 0);
  EXPECT_EQ(b->midiOut.ccNumber, 21);
  EXPECT_EQ(b->exchange.latchMode, 1);
  EXPECT_EQ(b->exchange.gridSize, 0.52f);
  EXPECT_EQ(LFOGUI::of(b.get())->windowWidth, 900.0);
  EXPECT_EQ(LFOGUI::of(b.get())->windowHeight, 436.0);
  EXPECT_EQ(b->graphs.count[3], 5);
  EXPECT_EQ(b->graphs.pos[3][2], 20000.0);
  EXPECT_EQ(b->graphs.level[3][4], 0.75);
  EXPECT_EQ(b->graphs.shown, 0);
  EXPECT_TRUE(pauseReleased(b.get()));

  // The same bytes, except that every point value has passed through single precision.
  std::vector<uint8_t> expected = ra;
  for (size_t at = 0; at < 18432; at += 8) putLE<double>(expected, at, double(float(getLE<double>(ra, at))));
  std::vector<uint8_t> rb = chunkOf(b.get());
  EXPECT_EQ(rb, expected);
}

TEST(ChunkRecord, ControllerLockKeepsTheNumberOfAProgramButNotOfAProject) {
  Engine a = makeEngine();
  a->setParameter(80, 21.0f / 128.0f);
  a->setParameter(41, 0.75f);
  std::vector<uint8_t> ra = chunkOf(a.get());

  Engine b = makeEngine();
  b->setParameter(80, 5.0f / 128.0f);
  b->setParameter(100, 1.0f);
  b->setChunk(ra.data(), int(ra.size()), true);
  EXPECT_EQ(b->midiOut.ccNumber, 5);
  EXPECT_EQ(b->clock.timing, 0.5f);
  b->setChunk(ra.data(), int(ra.size()), false);
  EXPECT_EQ(b->midiOut.ccNumber, 21);
  EXPECT_EQ(b->clock.timing, 0.5f);

  b->setParameter(100, 0.0f);
  b->setChunk(ra.data(), int(ra.size()), true);
  EXPECT_EQ(b->clock.timing, 0.75f);
}

// Each field a version gate guards: written into a record one step below its gate it reads as
// the default of that time, at its gate as stored.
TEST(ChunkRecord, VersionGates) {
  Engine a = makeEngine();
  const std::vector<uint8_t> fresh = chunkOf(a.get());
  using State = vortrel::LoadedState;
  using Read = float (*)(const State&);
  struct Gate {
    const char* field;
    float version;  // the first version that reads the field
    size_t at;
    float stored;  // written as a float, or as a byte or int16 where the field is one
    int bytes;
    Read read;
    float below, from;  // what the decoder gives below the gate and from it on
  };
  // clang-format off
  const Gate gates[] = {
      {"grid",         0.91f, 18776, 0.9f, 4, [](const State& s) { return s.grid; },                0.46666669f, float(int(0.9f * 15.0f + 0.5f)) * 0.06666667f},
      {"anchor",       0.93f, 18808, 0,    1, [](const State& s) { return float(s.anchor); },       1, 0},
      {"smooth",       0.94f, 18764, 0.4f, 4, [](const State& s) { return s.smooth; },              0, 0.4f},
      {"warp",         0.95f, 18484, 0.9f, 4, [](const State& s) { return s.block.warp[0].load(); },       0.46666667f, 0.9f},
      {"LFO depth",    0.96f, 18572, 0.3f, 4, [](const State& s) { return s.block.lfoDepth.load(); },      1, 0.3f},
      {"gate mode",    0.97f, 18810, 1,    1, [](const State& s) { return float(s.gate); },         0, 1},
      {">var",         0.99f, 18576, 0.2f, 4, [](const State& s) { return s.block.amtVar.load(); },        0.5f, 0.2f},
      {"var lane",     0.99f, 18802, 5,    1, [](const State& s) { return float(s.lanes[kLaneVar]); }, 0, 5},
      {"waveform",     1.1f,  18813, 1,    1, [](const State& s) { return float(s.waveform); },     0, 1},
      {"note cutoff",  1.11f, 18814, 1,    1, [](const State& s) { return float(s.noteCut); },      0, 1},
      {"timing",       1.12f, 18780, 0.3f, 4, [](const State& s) { return s.timingStored ? s.timing : -1.0f; }, -1, 0.3f},
      {"Env mode",     1.14f, 18815, 1,    1, [](const State& s) { return s.retrigValue; },         0, 1},
      {"Xov On",       1.15f, 18803, 1,    1, [](const State& s) { return float(s.xovOn); },        0, 1},
      {"window",       1.21f, 18816, 900,  2, [](const State& s) { return s.hasWindow ? float(s.windowWidth) : -1.0f; }, -1, 900},
      {"latch",        1.25f, 18805, 2,    1, [](const State& s) { return float(s.latch); },        0, 2},
  };
  // clang-format on
  for (const Gate& g : gates) {
    for (const bool read : {false, true}) {
      SCOPED_TRACE(testing::Message() << g.field << (read ? " at " : " below ") << g.version);
      std::vector<uint8_t> r = fresh;
      putLE<float>(r, 18772, read ? g.version : g.version - 0.005f);
      if (g.bytes == 4)
        putLE<float>(r, g.at, g.stored);
      else if (g.bytes == 2)
        putLE<int16_t>(r, g.at, int16_t(g.stored));
      else
        r[g.at] = uint8_t(g.stored);
      vortrel::LoadedState s;
      ASSERT_TRUE(vortrel::decodeStateRecord(r.data(), r.size(), s));
      EXPECT_EQ(g.read(s), read ? g.from : g.below);
    }
  }
}

// The filter type of older records, stored for fewer types, moves to the type it meant.
TEST(ChunkRecord, FilterTypeOfOlderRecordsIsRescaled) {
  Engine a = makeEngine();
  std::vector<uint8_t> r = chunkOf(a.get());
  putLE<float>(r, 18736, 0.5f);
  const struct {
    float version, type;
  } cases[] = {
      {1.1f, 0.5f * 0.95652174949646f * 0.989130437374115f},
      {1.2f, 0.5f * 0.989130437374115f},
      {1.235f, 0.5f * 0.967391312122345f + 0.032608695328235626f},
      {1.25f, 0.5f},
  };
  for (const auto& c : cases) {
    putLE<float>(r, 18772, c.version);
    Engine b = makeEngine();
    LFOGUI::of(b.get())->windowWidth = 800;
    b->setChunk(r.data(), int(r.size()), false);
    EXPECT_EQ(b->audio.filterType, c.type) << c.version;
    // Versions before the window size leave the editor's alone.
    EXPECT_EQ(LFOGUI::of(b.get())->windowWidth, c.version < 1.21f ? 800.0 : 708.0) << c.version;
  }
}

TEST(ChunkRecord, Version0_9RecordReadsTheOldFilterSelectorAndPixels) {
  Engine a = makeEngine();
  std::vector<uint8_t> r = chunkOf(a.get());
  putLE<float>(r, 18772, 0.9f);
  putLE<float>(r, 18760, 0.5f);  // F.On Off as the old selector: k = 2
  putLE<float>(r, 18776, 0.9f);  // grid, not read below 0.91
  r[18808] = 0;                  // anchor, not read below 0.93
  r[18802] = 5;                  // var lane, not read below 0.99
  putLE<float>(r, 18576, 0.2f);  // >var
  for (int g = 0; g < 12; g++) putLE<float>(r, 18484 + 4 * g, 0.9f);
  putLE<float>(r, 18572, 0.3f);  // depth
  putLE<float>(r, 18764, 0.4f);  // Smooth
  r[18810] = 1;                  // gate mode
  // Graph 2 drawn in pixels of the 388 x 240 graph.
  r[18784 + 2] = 3;
  const double px[3] = {0, 194, 300}, py[3] = {0, 240, 120};
  for (int i = 0; i < 3; i++) {
    putLE<double>(r, pt(kPos, 2, i), px[i]);
    putLE<double>(r, pt(kLevel, 2, i), py[i]);
  }

  Engine b = makeEngine();
  b->setChunk(r.data(), int(r.size()), false);
  EXPECT_EQ(b->exchange.gridSize, 0.46666669f);
  EXPECT_EQ(b->clock.anchor, 1);
  EXPECT_EQ(b->lanes.graph[kLaneVar], 0);
  EXPECT_EQ(b->lfo.amtVar, 0.5f);
  for (int g = 0; g < 12; g++) EXPECT_EQ(b->lfo.warp[g], 0.46666667f);
  EXPECT_EQ(b->lfo.lfoDepth, 1.0f);
  EXPECT_EQ(b->audio.smooth, 0.0f);
  EXPECT_EQ(b->midiIn.gateMode, 0);
  EXPECT_EQ(b->audio.filterOn, 1);
  EXPECT_EQ(b->audio.filterOnOff, 1.0f);
  EXPECT_EQ(b->audio.filterType, 0.010869565f);
  EXPECT_EQ(b->audio.filterMix, 1.0f);
  EXPECT_EQ(b->audio.filterVar, 0.5f);
  EXPECT_EQ(b->graphs.count[2], 3);
  // The record's pixels are scaled in double precision (the stored values widened again);
  // only the older shape files form the products in single precision.
  EXPECT_EQ(b->graphs.pos[2][1], 194.0 * double(168.90721130371094f));
  EXPECT_EQ(b->graphs.pos[2][1], 32767.998992919922);
  EXPECT_NE(b->graphs.pos[2][1], double(194.0f * 168.90721130371094f));
  EXPECT_EQ(b->graphs.pos[2][2], 300.0 * double(168.90721130371094f));
  EXPECT_EQ(b->graphs.level[2][1], 1.0);  // 240 pixels: just above 1, clamped
  EXPECT_EQ(b->graphs.level[2][2], 120.0 * double(0.004166666883975267f));
  EXPECT_NE(b->graphs.level[2][2], double(120.0f * 0.004166666883975267f));
  EXPECT_EQ(b->graphs.pos[2][3], 65536.0);
}

TEST(ChunkRecord, FilterTypeShiftAndShownGraph) {
  Engine a = makeEngine();
  std::vector<uint8_t> r = chunkOf(a.get());
  putLE<float>(r, 18772, 1.235f);
  putLE<float>(r, 18736, 0.5f);
  r[18797] = 7;
  Engine b = makeEngine();
  b->setChunk(r.data(), int(r.size()), false);
  EXPECT_EQ(b->audio.filterType, 0.5f * 0.967391312122345f + 0.032608695328235626f);
  EXPECT_EQ(b->graphs.shown, 0);
}

TEST(ChunkRecord, CountsAreHeldToTwoToSixtyThreeWithTheClosingPoint) {
  struct Case {
    uint8_t stored;
    int expected;
  } cases[] = {{0, 2}, {1, 2}, {2, 2}, {5, 5}, {63, 63}, {64, 63}, {100, 63}, {127, 63}, {200, 2}, {255, 2}};
  for (const Case& c : cases) {
    Engine a = makeEngine();
    std::vector<uint8_t> r = chunkOf(a.get());
    r[18784 + 4] = c.stored;
    putLE<double>(r, pt(kLevel, 4, 0), 0.375);
    Engine b = makeEngine();
    b->setChunk(r.data(), int(r.size()), false);
    EXPECT_EQ(b->graphs.count[4], c.expected) << int(c.stored);
    EXPECT_EQ(b->graphs.pos[4][c.expected], 65536.0) << int(c.stored);
    EXPECT_EQ(b->graphs.level[4][c.expected], 0.375) << int(c.stored);
  }
}

TEST(ChunkRecord, LaneAndControllerBytesAreBroughtIntoRange) {
  Engine a = makeEngine();
  std::vector<uint8_t> r = chunkOf(a.get());
  const int8_t lanes[5] = {12, -1, 100, -128, 11};
  for (int i = 0; i < 5; i++) r[18798 + i] = uint8_t(lanes[i]);
  r[18796] = 0x90;  // -112
  Engine b = makeEngine();
  b->setChunk(r.data(), int(r.size()), false);
  const int expected[5] = {11, 0, 11, 0, 11};
  for (int i = 0; i < 5; i++) EXPECT_EQ(b->lanes.graph[i], expected[i]) << "lane " << i;
  EXPECT_LE(b->midiOut.ccNumber, 127);
  EXPECT_EQ(b->midiOut.ccNumber, 0);
}

TEST(ChunkRecord, WindowSizeIsCappedAsTheEditorCapsIt) {
  Engine a = makeEngine();
  std::vector<uint8_t> r = chunkOf(a.get());
  putLE<int16_t>(r, 18816, 30000);
  putLE<int16_t>(r, 18818, 8000);
  Engine b = makeEngine();
  b->setChunk(r.data(), int(r.size()), false);
  EXPECT_EQ(LFOGUI::of(b.get())->windowWidth, 708.0);
  EXPECT_EQ(LFOGUI::of(b.get())->windowHeight, 1372.0);  // the largest zoom's
}

// The older layout: counts first, the points at 40, the LFO block at 18480, version at 18804.
TEST(ChunkRecord, OlderLayoutOf18816BytesLoads) {
  std::vector<uint8_t> r(18816, 0);
  for (int g = 0; g < 12; g++) r[g] = 2;
  r[0] = 3;
  r[12] = 20;  // controller
  r[13] = 4;   // shown graph
  putLE<float>(r, 16, 0.3f);
  putLE<float>(r, 20, 0.4f);
  putLE<float>(r, 24, 1.0f);
  putLE<float>(r, 28, 0.2f);
  putLE<float>(r, 32, 0.1f);
  for (int g = 0; g < 12; g++)
    for (int i = 0; i < 64; i++) {
      putLE<double>(r, 40 + (g * 64 + i) * 8, 0.5);
      putLE<double>(r, 6184 + (g * 64 + i) * 8, i == 0 ? 0.0 : i == 1 ? 32768.0 : 65536.0);
      putLE<double>(r, 12328 + (g * 64 + i) * 8, i == 1 ? 1.0 : 0.0);
    }
  const double pos[3] = {0, 20000, 40000}, lev[3] = {0.125, 0.875, 0.5};
  for (int i = 0; i < 3; i++) {
    putLE<double>(r, 6184 + i * 8, pos[i]);
    putLE<double>(r, 12328 + i * 8, lev[i]);
  }
  r[18472] = 1;  // note retrigger
  r[18473] = 1;  // gate mode
  r[18474] = 1;  // velocity to pulse width
  // LFO block at 18480.
  r[18480] = 1;
  for (int g = 0; g < 12; g++) putLE<float>(r, 18480 + 52 + 4 * g, 0.46666667f);
  putLE<float>(r, 18480 + 104, 0.7f);  // Rate
  for (int k = 108; k <= 128; k += 4) putLE<float>(r, 18480 + size_t(k), 0.5f);
  putLE<float>(r, 18480 + 140, 1.0f);  // depth
  putLE<float>(r, 18480 + 144, 0.5f);  // >var
  putLE<float>(r, 18784, 0.25f);       // FilType
  putLE<float>(r, 18788, 0.3f);        // VF Var
  putLE<float>(r, 18792, 0.6f);        // VF Mix
  const uint8_t lanes[4] = {1, 2, 3, 4};
  for (int i = 0; i < 4; i++) r[18800 + i] = lanes[i];
  putLE<float>(r, 18804, 0.95f);  // version
  putLE<float>(r, 18808, 0.6f);   // grid
  r[18812] = 0;                   // anchor

  Engine b = makeEngine();
  LFOGUI::of(b.get())->windowWidth = 800;
  b->setChunk(r.data(), int(r.size()), false);
  EXPECT_TRUE(pauseReleased(b.get()));
  EXPECT_EQ(b->graphs.count[0], 3);
  EXPECT_EQ(b->graphs.pos[0][1], 20000.0);
  EXPECT_EQ(b->graphs.pos[0][2], 40000.0);
  EXPECT_EQ(b->graphs.pos[0][3], 65536.0);
  EXPECT_EQ(b->graphs.level[0][3], 0.125);
  EXPECT_EQ(b->midiOut.ccNumber, 20);
  EXPECT_EQ(b->audio.cutoff, 0.3f);
  EXPECT_EQ(b->audio.resonance, 0.4f);
  EXPECT_EQ(b->audio.filterOn, 1);
  EXPECT_EQ(b->audio.smooth, 0.2f);
  EXPECT_EQ(b->audio.drive, 0.1f);
  EXPECT_EQ(b->midiIn.noteRetrig, 1);
  EXPECT_EQ(b->midiIn.gateMode, 1);
  EXPECT_EQ(b->midiIn.velToPW, 1);
  EXPECT_EQ(b->lfo.rate, 0.7f);
  EXPECT_EQ(b->audio.filterType, 0.25f);
  EXPECT_EQ(b->audio.filterVar, 0.3f);
  EXPECT_EQ(b->audio.filterMix, 0.6f);
  EXPECT_EQ(b->lanes.graph[0], 1);
  EXPECT_EQ(b->lanes.graph[3], 4);
  EXPECT_EQ(b->lanes.graph[4], 0);
  EXPECT_EQ(b->exchange.gridSize, 9.0f * 0.06666667f);
  EXPECT_EQ(b->clock.anchor, 0);
  EXPECT_EQ(b->graphs.shown, 0);
  EXPECT_EQ(LFOGUI::of(b.get())->windowWidth, 800.0);
}

// Records of the current layout from before the window size (version below 1.21) end at
// 18816 bytes; they load, and the window stays as it was.
TEST(ChunkRecord, PreWindowRecordOf18816BytesLoads) {
  Engine a = makeEngine();
  a->setParameter(67, 1.0f);
  a->setParameter(69, 0.25f);
  a->setParameter(12, 0.375f);
  a->setParameter(41, 0.75f);
  std::vector<uint8_t> r = chunkOf(a.get());
  putLE<float>(r, 18772, 1.2f);
  r.resize(18816);
  std::unique_ptr<uint8_t[]> exact(new uint8_t[r.size()]);
  std::memcpy(exact.get(), r.data(), r.size());

  Engine b = makeEngine();
  LFOGUI::of(b.get())->windowWidth = 800;
  b->setChunk(exact.get(), int(r.size()), false);
  EXPECT_EQ(b->audio.xov.on, 1);
  EXPECT_EQ(b->audio.xov.freq, 0.25f);
  EXPECT_EQ(b->audio.cutoff, 0.375f);
  EXPECT_EQ(b->clock.timing, 0.75f);
  EXPECT_EQ(LFOGUI::of(b.get())->windowWidth, 800.0);
  EXPECT_TRUE(pauseReleased(b.get()));
}

// A load re-applies its settings through setParameter in a fixed order, each one echoed to
// the editor, with the view latches and the window size sent to the editor alone.
TEST(ChunkRecord, LoadTellsTheEditorInOrder) {
  Engine a = makeEngine();
  std::vector<uint8_t> r = chunkOf(a.get());
  Engine b = makeEngine();
  RecordingGui* gui = recordEditor(b.get());
  b->setChunk(r.data(), int(r.size()), false);

  std::vector<int> expected = {102, 14, 69, 68, 67, 103, 104, 73, 80, 21, 22, 23, 24, 25, 79, 74, 66, 72, 40, 39};
  for (int i = 0; i <= 41; i++) expected.push_back(i);
  for (int i : {85, 78, 17, 105, 113}) expected.push_back(i);

  std::vector<int> got;
  for (const auto& c : gui->calls) got.push_back(c.index);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), 102);
  EXPECT_EQ(got.back(), 113);
  size_t at = 0;
  for (int idx : got)
    if (at < expected.size() && idx == expected[at]) at++;
  EXPECT_EQ(at, expected.size()) << "order broken at expected index " << expected[std::min(at, expected.size() - 1)];
  // The latches and the window size reach the editor once each.
  for (int idx : {103, 104, 105}) EXPECT_EQ(std::count(got.begin(), got.end(), idx), 1) << idx;
}

TEST(ChunkRecord, OldFilterSelectorIsAppliedFirst) {
  Engine a = makeEngine();
  std::vector<uint8_t> r = chunkOf(a.get());
  putLE<float>(r, 18772, 0.95f);
  putLE<float>(r, 18760, 1.0f);  // k = 3
  Engine b = makeEngine();
  RecordingGui* gui = recordEditor(b.get());
  b->setChunk(r.data(), int(r.size()), false);
  // The engine's own notification of the type change (72) reaches the editor before the
  // echo of 66 itself.
  std::vector<int> got;
  for (const auto& c : gui->calls) got.push_back(c.index);
  ASSERT_GE(got.size(), 5u);
  EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 5), (std::vector<int>{72, 66, 40, 39, 102}));
  EXPECT_FLOAT_EQ(gui->calls[1].value, 2 * 0.010869565f);
  EXPECT_EQ(b->audio.filterType, 2 * 0.010869565f);
}
