// Small fixture files under tests/fixtures/, written by this program itself
// (VORTREL_WRITE_FIXTURES=1 ./engine_tests --gtest_filter='FilesFixtures.*'), and read back here
// with the values they must give. The plug-in tests load the preset fixture into both
// deliverables.
//
//   files_shape_2056_pixels.shp   older 64-point shape, positions and levels in pixels
//   files_shape_1544_oldest.shp   oldest shape layout (count byte first, pixels always)
//   chunk_old_layout_18816.bin    state record of the older 18816-byte layout, version 0.95
//   files_preset_vortrel.fxp      a preset saved by Vortrel
#include <gtest/gtest.h>

#include <cstdlib>

#include "chunk_support.h"

using namespace chunktest;

namespace {

const double kShapePos[4] = {0, 97, 194, 291};  // pixels of the 388-wide graph
const double kShapeLev[4] = {0, 60, 240, 180};  // pixels of the 240-high graph
const double kShapeCurve[4] = {0.5, 0.25, 0.75, 0.5};

std::vector<uint8_t> makeShape2056() {
  std::vector<uint8_t> f(2056, 0);
  for (int i = 0; i < 64; i++) putLE<double>(f, size_t(i) * 8, i < 4 ? kShapeCurve[i] : 0.5);
  for (int i = 0; i < 4; i++) {
    putLE<double>(f, 512 + size_t(i) * 8, kShapePos[i]);
    putLE<double>(f, 1024 + size_t(i) * 8, kShapeLev[i]);
  }
  f[2048] = 4;  // count
  f[2049] = 0;  // units: pixels
  return f;
}

std::vector<uint8_t> makeShape1544() {
  std::vector<uint8_t> f(1544, 0);
  f[0] = 4;
  for (int i = 0; i < 64; i++) putLE<double>(f, 8 + size_t(i) * 8, i < 4 ? kShapeCurve[i] : 0.5);
  for (int i = 0; i < 4; i++) {
    putLE<double>(f, 520 + size_t(i) * 8, kShapePos[i]);
    putLE<double>(f, 1032 + size_t(i) * 8, kShapeLev[i]);
  }
  return f;
}

std::vector<uint8_t> makeOldLayoutRecord() {
  std::vector<uint8_t> r(18816, 0);
  for (int g = 0; g < 12; g++) r[g] = 2;
  r[1] = 3;                     // graph 1 has three points
  r[12] = 44;                   // controller number
  putLE<float>(r, 16, 0.625f);  // F.Cutoff
  putLE<float>(r, 20, 0.25f);   // F.Reso
  putLE<float>(r, 24, 1.0f);    // F.On Off
  putLE<float>(r, 28, 0.5f);    // Smooth
  putLE<float>(r, 32, 0.125f);  // F.Drive
  for (int g = 0; g < 12; g++)
    for (int i = 0; i < 64; i++) {
      const bool three = g == 1;
      const double pos = i == 0 ? 0.0 : i == 1 ? (three ? 16384.0 : 32768.0) : i == 2 && three ? 49152.0 : 65536.0;
      const double lev = i == 1 ? 1.0 : i == 2 && three ? 0.5 : 0.0;
      putLE<double>(r, 40 + size_t(g * 64 + i) * 8, 0.5);
      putLE<double>(r, 6184 + size_t(g * 64 + i) * 8, pos);
      putLE<double>(r, 12328 + size_t(g * 64 + i) * 8, lev);
    }
  r[18472] = 1;  // note retrigger
  r[18480] = 1;  // LFO block: gate open
  for (int g = 0; g < 12; g++) putLE<float>(r, 18480 + 52 + size_t(g) * 4, 0.46666667f);
  const float block[7] = {0.75f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};  // Rate, PWM, Swing, >pan, >cut, >vol, >res
  for (int k = 0; k < 7; k++) putLE<float>(r, 18480 + 104 + size_t(k) * 4, block[k]);
  putLE<int32_t>(r, 18480 + 132, 3);
  putLE<float>(r, 18480 + 140, 0.875f);  // depth
  putLE<float>(r, 18480 + 144, 0.5f);    // >var
  r[18480 + 160] = 1;                    // Triplet
  r[18480 + 161] = 1;                    // Dotted
  putLE<int32_t>(r, 18480 + 164, 3);
  putLE<float>(r, 18784, 0.5f);   // FilType
  putLE<float>(r, 18788, 0.25f);  // VF Var
  putLE<float>(r, 18792, 0.75f);  // VF Mix
  r[18800] = 2;                   // lane graphs cut, res, vol, pan
  r[18801] = 3;
  r[18802] = 4;
  r[18803] = 5;
  putLE<float>(r, 18804, 0.95f);  // version
  putLE<float>(r, 18808, 0.4f);   // grid
  r[18812] = 1;                   // anchor
  return r;
}

void presetState(LfoDSP* e) {
  e->setParameter(0, 0.25f);
  e->setParameter(12, 0.75f);
  e->setParameter(14, 1.0f);
  e->setParameter(66, 30.0f / 92.0f);
  e->setParameter(38, 0.625f);
  e->setParameter(80, 33.0f / 128.0f);
  e->setParameter(22, 4.0f * 0.09090909f);
  e->setParameter(41, 0.625f);
  drawThreePointGraph(e, 6);
}

std::vector<uint8_t> fixture(const char* name) {
  std::vector<uint8_t> f = readFile(fixturePath(name));
  EXPECT_FALSE(f.empty()) << "missing fixture " << name;
  return f;
}

}  // namespace

TEST(FilesFixtures, Regenerate) {
  if (!std::getenv("VORTREL_WRITE_FIXTURES")) GTEST_SKIP() << "set VORTREL_WRITE_FIXTURES=1 to rewrite";
  std::filesystem::create_directories(fixturePath(""));
  writeFile(fixturePath("files_shape_2056_pixels.shp"), makeShape2056());
  writeFile(fixturePath("files_shape_1544_oldest.shp"), makeShape1544());
  writeFile(fixturePath("chunk_old_layout_18816.bin"), makeOldLayoutRecord());
#if !VORTREL_MIDI_EFFECT
  Engine e = makeEngine();
  presetState(e.get());
  e->SavePreset(fixturePath("files_preset_vortrel.fxp").c_str());
#endif
}

// The stored files are what the builders make today, so the checks below speak for them.
TEST(FilesFixtures, FilesMatchTheirBuilders) {
  EXPECT_EQ(fixture("files_shape_2056_pixels.shp"), makeShape2056());
  EXPECT_EQ(fixture("files_shape_1544_oldest.shp"), makeShape1544());
  EXPECT_EQ(fixture("chunk_old_layout_18816.bin"), makeOldLayoutRecord());
  // A preset saved today has the same bytes as the stored one.
  TempDir dir;
  Engine e = makeEngine();
  presetState(e.get());
  e->SavePreset(dir.file("p.fxp").c_str());
  EXPECT_EQ(readFile(dir.file("p.fxp")), fixture("files_preset_vortrel.fxp"));
}

TEST(FilesFixtures, PixelShapesLoadScaled) {
  for (const char* name : {"files_shape_2056_pixels.shp", "files_shape_1544_oldest.shp"}) {
    SCOPED_TRACE(name);
    Engine e = makeEngine();
    e->setParameter(78, 9.0f * 0.09090909f);
    loadShapeFile(e.get(), fixturePath(name));
    ASSERT_EQ(e->graphs.count[9], 4);
    EXPECT_EQ(e->graphs.pos[9][0], 0.0);
    EXPECT_EQ(e->graphs.pos[9][1], double(97.0f * 168.90721130371094f));   // 16384
    EXPECT_EQ(e->graphs.pos[9][2], double(194.0f * 168.90721130371094f));  // 32768
    EXPECT_EQ(e->graphs.pos[9][3], double(291.0f * 168.90721130371094f));  // 49152
    EXPECT_EQ(e->graphs.pos[9][4], 65536.0);
    EXPECT_EQ(e->graphs.level[9][1], double(60.0f * 0.004166666883975267f));
    EXPECT_EQ(e->graphs.level[9][2], 1.0);
    EXPECT_EQ(e->graphs.level[9][3], double(180.0f * 0.004166666883975267f));
    EXPECT_EQ(e->graphs.curve[9][1], 0.25);
    EXPECT_EQ(e->graphs.curve[9][2], 0.75);
    // The rendered table follows: output 1 - level at each point.
    EXPECT_NEAR(e->graphs.table(9)[16384], 0.75, 1e-3);
    EXPECT_NEAR(e->graphs.table(9)[32768], 0.0, 1e-3);
  }
}

TEST(FilesFixtures, OldLayoutRecordLoads) {
  std::vector<uint8_t> r = fixture("chunk_old_layout_18816.bin");
  ASSERT_EQ(r.size(), 18816u);
  Engine e = makeEngine();
  e->setChunk(r.data(), int(r.size()), false);
  EXPECT_EQ(e->graphs.count[1], 3);
  EXPECT_EQ(e->graphs.pos[1][1], 16384.0);
  EXPECT_EQ(e->graphs.pos[1][2], 49152.0);
  EXPECT_EQ(e->graphs.level[1][2], 0.5);
  EXPECT_EQ(e->midiOut.ccNumber, 44);
  EXPECT_EQ(e->getParameter(12), 0.625f);
  EXPECT_EQ(e->getParameter(13), 0.25f);
  EXPECT_EQ(e->audio.filterOn, 1);
  EXPECT_EQ(e->getParameter(16), 0.5f);
  EXPECT_EQ(e->getParameter(15), 0.125f);
  EXPECT_EQ(e->getParameter(0), 0.75f);
  EXPECT_EQ(e->getParameter(38), 0.875f);
  EXPECT_EQ(e->getParameter(66), 0.5f);
  EXPECT_EQ(e->getParameter(39), 0.25f);
  EXPECT_EQ(e->getParameter(40), 0.75f);
  EXPECT_EQ(e->lanes.graph[0], 2);
  EXPECT_EQ(e->lanes.graph[3], 5);
  EXPECT_EQ(e->midiIn.noteRetrig, 1);
  EXPECT_EQ(e->exchange.gridSize, 6.0f * 0.06666667f);
}

TEST(FilesFixtures, PresetLoads) {
  Engine e = makeEngine();
  loadPresetFile(e.get(), fixturePath("files_preset_vortrel.fxp"));
  EXPECT_EQ(e->getParameter(0), 0.25f);
  EXPECT_EQ(e->getParameter(12), 0.75f);
  EXPECT_EQ(e->getParameter(14), 1.0f);
  EXPECT_EQ(e->getParameter(66), 30.0f / 92.0f);
  EXPECT_EQ(e->getParameter(38), 0.625f);
  EXPECT_EQ(e->getParameter(80), 33.0f * 0.0078125f);
  EXPECT_EQ(e->getParameter(22), 4.0f * 0.09090909f);
  EXPECT_EQ(e->getParameter(41), 0.625f);
  EXPECT_EQ(e->graphs.count[6], 3);
  EXPECT_EQ(e->graphs.pos[6][2], 40960.0);
}
