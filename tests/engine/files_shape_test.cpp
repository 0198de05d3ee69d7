// Shape files: the current 11592-byte layout written and read back, the two older layouts with
// their pixel scaling, the point rules, and files that are refused.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>

#include "chunk_support.h"

using namespace chunktest;

namespace {

// Selects the graph that loads land in through parameter 78, as g times one eleventh: g = 3 sets
// about 0.2727, and the load tests then read the result back from that same graph index.
void showGraph(LfoDSP* e, int g) { e->setParameter(78, float(g) * 0.09090909f); }

// Graph g with points at the given positions and levels, closing point after them.
void drawGraph(LfoDSP* e, int g, const std::vector<double>& pos, const std::vector<double>& lev) {
  // Writes n points straight into the engine's arrays, then a closing point at index n with
  // position 65536 and the first point's level; the load tests expect that same closing point
  // after whatever a file held.
  const int n = int(pos.size());
  e->graphs.count[g] = n;
  for (int i = 0; i < n; i++) {
    e->graphs.pos[g][i] = pos[i];
    e->graphs.level[g][i] = lev[i];
    // Gives each point its own curve (0.25, 0.3125, 0.375, 0.4375 for four points), so a save or
    // load that mixes up indexes shows up as a wrong curve.
    e->graphs.curve[g][i] = 0.25 + 0.0625 * i;
  }
  e->graphs.pos[g][n] = 65536.0;
  e->graphs.level[g][n] = lev[0];
}

// A 2056-byte shape: 64 curves, positions, levels, then count and units.
std::vector<uint8_t> shapeV2(int8_t count, int8_t units, const std::vector<double>& pos,
                             const std::vector<double>& lev) {
  // Layout: 64 curve doubles at 0, positions from 512, levels from 1024, count byte at 2048 and
  // units byte at 2049; lev must be at least as long as pos.
  std::vector<uint8_t> f(2056, 0);
  for (int i = 0; i < 64; i++) putLE<double>(f, size_t(i) * 8, 0.5);
  for (size_t i = 0; i < pos.size(); i++) {
    putLE<double>(f, 512 + i * 8, pos[i]);
    putLE<double>(f, 1024 + i * 8, lev[i]);
  }
  f[2048] = uint8_t(count);
  f[2049] = uint8_t(units);
  return f;
}

// The oldest layout: count byte at 0, then curves, positions and levels in pixels from 8.
std::vector<uint8_t> shapeV1(int8_t count, const std::vector<double>& pos, const std::vector<double>& lev) {
  // 1544 bytes is 8 header bytes plus three blocks of 64 doubles; bytes 1 to 7 stay zero.
  std::vector<uint8_t> f(1544, 0);
  f[0] = uint8_t(count);
  for (int i = 0; i < 64; i++) putLE<double>(f, 8 + size_t(i) * 8, 0.5);
  for (size_t i = 0; i < pos.size(); i++) {
    putLE<double>(f, 520 + i * 8, pos[i]);
    putLE<double>(f, 1032 + i * 8, lev[i]);
  }
  return f;
}

std::vector<uint8_t> shapeCurrent(int32_t count, const std::vector<double>& pos, const std::vector<double>& lev) {
  // 480 curves from 32 end at 3872, 480 positions end at 7712, 480 levels end at 11552; the count
  // is the int at 11560, and the bytes between stay zero here.
  std::vector<uint8_t> f(11592, 0);
  std::memcpy(f.data(), "TALVOSHP", 8);
  putLE<int32_t>(f, 8, 1321);
  for (int i = 0; i < 480; i++) putLE<double>(f, 32 + size_t(i) * 8, 0.5);
  for (size_t i = 0; i < pos.size(); i++) {
    putLE<double>(f, 3872 + i * 8, pos[i]);
    putLE<double>(f, 7712 + i * 8, lev[i]);
  }
  putLE<int32_t>(f, 11560, count);
  return f;
}

// A full snapshot of all 480 entries of one graph, so a refused load can be shown to have changed
// nothing, even past the point count.
struct GraphCopy {
  int count;
  std::vector<double> curve, pos, level;
};
GraphCopy graphOf(LfoDSP* e, int g) {
  return {e->graphs.count[g], std::vector<double>(e->graphs.curve[g], e->graphs.curve[g] + 480),
          std::vector<double>(e->graphs.pos[g], e->graphs.pos[g] + 480),
          std::vector<double>(e->graphs.level[g], e->graphs.level[g] + 480)};
}
// Exact comparison of every entry; any changed value, even past the count, makes two copies
// unequal.
bool operator==(const GraphCopy& a, const GraphCopy& b) {
  return a.count == b.count && a.curve == b.curve && a.pos == b.pos && a.level == b.level;
}

}  // namespace

// Every entry is first filled with stale values, so the file must carry only indexes 0 to 4 (four
// points and the closing one) and zero bits after them.
TEST(FilesShape, SavedShapeHasTheCurrentLayoutAndZeroesPastTheCount) {
  TempDir dir;
  Engine e = makeEngine();
  showGraph(e.get(), 3);
  // Stale values past the closing point must not reach the file.
  for (int i = 0; i < 480; i++) {
    e->graphs.curve[3][i] = 0.75;
    e->graphs.pos[3][i] = 777.0;
    e->graphs.level[3][i] = 0.125;
  }
  drawGraph(e.get(), 3, {0, 8192, 30000, 50000}, {0.5, 0.25, 1.0, 0.0});
  e->setParameter(1, 0.25f);   // Swing
  e->setParameter(16, 0.75f);  // Smooth
  e->setParameter(11, 0.0f);   // Triplet off
  e->SaveShape_New(dir.file("s.shp").c_str());
  const std::vector<uint8_t> f = readFile(dir.file("s.shp"));
  ASSERT_EQ(f.size(), 11592u);

  EXPECT_EQ(std::string(f.begin(), f.begin() + 8), "TALVOSHP");
  EXPECT_EQ(getLE<int32_t>(f, 8), 1321);
  // Bytes 12 to 27 after the version int must be zero.
  for (int i = 12; i < 28; i++) EXPECT_EQ(f[i], 0) << i;
  for (int i = 0; i <= 4; i++) {
    EXPECT_EQ(getLE<double>(f, 32 + i * 8), e->graphs.curve[3][i]) << i;
    EXPECT_EQ(getLE<double>(f, 3872 + i * 8), e->graphs.pos[3][i]) << i;
    EXPECT_EQ(getLE<double>(f, 7712 + i * 8), e->graphs.level[3][i]) << i;
  }
  EXPECT_EQ(getLE<double>(f, 3872 + 4 * 8), 65536.0);
  for (int i = 5; i < 480; i++) {
    // Compared as raw 64-bit words, so only all-zero bits pass; a negative zero or a NaN left in
    // the file would fail.
    ASSERT_EQ(getLE<uint64_t>(f, 32 + i * 8), 0u) << i;
    ASSERT_EQ(getLE<uint64_t>(f, 3872 + i * 8), 0u) << i;
    ASSERT_EQ(getLE<uint64_t>(f, 7712 + i * 8), 0u) << i;
  }
  EXPECT_EQ(f[11552], 1);  // anchor
  EXPECT_EQ(f[11553], 0);  // free running
  EXPECT_EQ(f[11554], 1);  // Dotted
  EXPECT_EQ(f[11555], 0);  // Triplet
  EXPECT_EQ(getLE<int32_t>(f, 11560), 4);
  // Bytes 11564 to 11571 must all be 0xFF, between the count and the int at 11572.
  for (int i = 11564; i < 11572; i++) EXPECT_EQ(f[i], 0xFF) << i;
  EXPECT_EQ(getLE<int32_t>(f, 11572), 0);
  EXPECT_EQ(getLE<float>(f, 11576), 0.75f);
  EXPECT_EQ(getLE<float>(f, 11588), 0.25f);
}

// Saved from graph 3 and loaded while graph 5 is selected: the points land in graph 5 whatever
// graph they came from.
TEST(FilesShape, SavedShapeLoadsIntoTheShownGraphOfAnotherEngine) {
  TempDir dir;
  Engine a = makeEngine();
  showGraph(a.get(), 3);
  drawGraph(a.get(), 3, {0, 8192, 30000, 50000}, {0.5, 0.25, 1.0, 0.0});
  a->SaveShape_New(dir.file("s.shp").c_str());

  Engine b = makeEngine();
  showGraph(b.get(), 5);
  RecordingGui* gui = recordEditor(b.get());
  loadShapeFile(b.get(), dir.file("s.shp"));
  EXPECT_EQ(b->graphs.count[5], 4);
  for (int i = 0; i <= 4; i++) {
    EXPECT_EQ(b->graphs.pos[5][i], a->graphs.pos[3][i]) << i;
    EXPECT_EQ(b->graphs.level[5][i], a->graphs.level[3][i]) << i;
    EXPECT_EQ(b->graphs.curve[5][i], a->graphs.curve[3][i]) << i;
  }
  EXPECT_STREQ(b->exchange.lastShapePath, dir.file("s.shp").c_str());
  // The editor hears that the graph data changed, and the table is rendered from the points.
  bool sawDataChanged = false;
  // Index 85 in the editor's calls is taken as the graph-data-changed notice; the hostile-shape
  // test expects it to be absent after a refused load.
  for (const auto& c : gui->calls) sawDataChanged |= c.index == 85;
  EXPECT_TRUE(sawDataChanged);
  // The second point sits at 8192 with level 0.25, and the rendered table holds one minus the
  // stored level, so it reads 0.75 there.
  EXPECT_NEAR(b->graphs.table(5)[8192], 1.0 - 0.25, 1e-3);
  // A shape load does not pause the audio.
  EXPECT_TRUE(pauseReleased(b.get()));
}

// Pixel values are scaled in float and then widened: a position is multiplied by
// 168.90721130371094 (388 pixels gives 65535.99609375) and a level by 0.004166666883975267 (240
// pixels gives 1.0).
TEST(FilesShape, OlderLayoutsLoadWithTheirScalings) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    // The expected position and level of points 1 and 2; point 0 is always expected at position 0.
    double pos1, lev1, pos2, lev2;
    // clang-format off
  } cases[] = {
      // A position of 388 pixels is 65535.99609375, a level of 240 pixels 1.0.
      {"2056 bytes in pixels", shapeV2(3, 0, {0, 194, 388}, {0, 240, 120}), double(194.0f * 168.90721130371094f),
       1.0, 65535.99609375, double(120.0f * 0.004166666883975267f)},
      {"2056 bytes in pixels, negative units", shapeV2(3, -3, {0, 194, 388}, {0, 240, 120}),
       double(194.0f * 168.90721130371094f), 1.0, 65535.99609375, double(120.0f * 0.004166666883975267f)},
      {"2056 bytes in graph units", shapeV2(3, 8, {0, 1000.25, 20000}, {0, 0.5, 0.75}), 1000.25, 0.5, 20000, 0.75},
      {"oldest layout", shapeV1(3, {0, 194, 388}, {0, 240, 120}), double(194.0f * 168.90721130371094f), 1.0,
       65535.99609375, double(120.0f * 0.004166666883975267f)},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir.file("old.shp"), c.file);
    Engine e = makeEngine();
    showGraph(e.get(), 2);
    loadShapeFile(e.get(), dir.file("old.shp"));
    EXPECT_EQ(e->graphs.count[2], 3);
    EXPECT_EQ(e->graphs.pos[2][0], 0.0);
    EXPECT_EQ(e->graphs.pos[2][1], c.pos1);
    EXPECT_EQ(e->graphs.level[2][1], c.lev1);
    EXPECT_EQ(e->graphs.pos[2][2], c.pos2);
    EXPECT_EQ(e->graphs.level[2][2], c.lev2);
    EXPECT_EQ(e->graphs.pos[2][3], 65536.0);
    // The closing point is added at index 3 with the first point's level, the same as drawGraph
    // does.
    EXPECT_EQ(e->graphs.level[2][3], e->graphs.level[2][0]);
    EXPECT_STREQ(e->exchange.lastShapePath, "");  // older layouts do not record their path
  }
}

// Counts larger than the layout holds (65 of 64, 600 of 480, 127 in the oldest) or below zero give
// 2 points; counts the layout can hold but over 63 (64, 100, 480) give 63.
TEST(FilesShape, CountsAndPositionsFollowThePointRules) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    int count;
    // clang-format off
  } cases[] = {
      {"2056 bytes, count 65", shapeV2(65, 8, {0, 1000}, {0, 0.5}), 2},
      {"2056 bytes, count 64", shapeV2(64, 8, {0, 1000}, {0, 0.5}), 63},
      {"2056 bytes, count -5", shapeV2(-5, 8, {0, 1000}, {0, 0.5}), 2},
      {"current, count 600", shapeCurrent(600, {0, 1000}, {0, 0.5}), 2},
      {"current, count 480", shapeCurrent(480, {0, 1000}, {0, 0.5}), 63},
      {"current, count 100", shapeCurrent(100, {0, 1000}, {0, 0.5}), 63},
      {"current, count -7", shapeCurrent(-7, {0, 1000}, {0, 0.5}), 2},
      {"current, count INT_MIN", shapeCurrent(std::numeric_limits<int32_t>::min(), {0, 1000}, {0, 0.5}), 2},
      {"oldest, count 127", shapeV1(127, {0, 10}, {0, 100}), 2},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir.file("c.shp"), c.file);
    Engine e = makeEngine();
    loadShapeFile(e.get(), dir.file("c.shp"));
    EXPECT_EQ(e->graphs.count[0], c.count);
    // Whatever the count, the closing point follows it.
    EXPECT_EQ(e->graphs.pos[0][c.count], 65536.0);
    EXPECT_EQ(e->graphs.level[0][c.count], e->graphs.level[0][0]);
  }

  // Positions 100, 300, 200 load as 0, 300, 300.
  writeFile(dir.file("p.shp"), shapeCurrent(3, {100, 300, 200}, {0.1, 0.2, 0.3}));
  Engine e = makeEngine();
  // The first position is forced to 0 and a position below the one before it is raised to match
  // it, so 100, 300, 200 gives 0, 300, 300.
  loadShapeFile(e.get(), dir.file("p.shp"));
  EXPECT_EQ(e->graphs.pos[0][0], 0.0);
  EXPECT_EQ(e->graphs.pos[0][1], 300.0);
  EXPECT_EQ(e->graphs.pos[0][2], 300.0);
}

TEST(FilesShape, HostileShapesAreRefusedOrSanitised) {
  TempDir dir;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // A megabyte of seeded noise, the same bytes on each run.
  std::vector<uint8_t> random(1 << 20);
  std::mt19937 rng(5);
  for (auto& b : random) b = uint8_t(rng());
  std::vector<uint8_t> nanCurrent = shapeCurrent(5, {nan, inf, -inf, 1e300, nan}, {nan, -inf, inf, 2, -1});
  // Curves alternate NaN and 1e300, so the curve clamping is tried on both.
  for (int i = 0; i < 480; i++) putLE<double>(nanCurrent, 32 + size_t(i) * 8, i % 2 ? nan : 1e300);

  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool refused;
    // clang-format off
  } cases[] = {
      {"empty", {}, true},
      {"magic only", std::vector<uint8_t>{'T', 'A', 'L', 'V', 'O', 'S', 'H', 'P'}, true},
      {"current layout cut before its count",
       [] { auto f = shapeCurrent(3, {0, 1}, {0, 1}); f.resize(11563); return f; }(), true},
      {"oldest layout cut short", std::vector<uint8_t>(1543, 3), true},
      {"seven bytes", std::vector<uint8_t>(7, 0x41), true},
      {"current layout through its count only",
       [] { auto f = shapeCurrent(3, {0, 1}, {0, 1}); f.resize(11564); return f; }(), false},
      {"NaN and infinite points", nanCurrent, false},
      {"2056 bytes of 0xFF", std::vector<uint8_t>(2056, 0xFF), false},
      {"2056 bytes of 0x7F", std::vector<uint8_t>(2056, 0x7F), false},
      {"a megabyte of noise", random, false},
      {"oldest layout of NaN", std::vector<uint8_t>(1544, 0xFF), false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir.file("h.shp"), c.file);
    Engine e = makeEngine();
    showGraph(e.get(), 4);
    drawGraph(e.get(), 4, {0, 4096, 9000}, {0.5, 0.25, 0.125});
    const GraphCopy before = graphOf(e.get(), 4);
    RecordingGui* gui = recordEditor(e.get());
    loadShapeFile(e.get(), dir.file("h.shp"));
    // fileLoaded is 1 exactly when the case is expected to be accepted, and 0 when it is refused.
    EXPECT_EQ(e->exchange.fileLoaded, c.refused ? 0 : 1);
    if (c.refused) {
      // A refused file leaves all 480 entries of graph 4 as drawGraph left them.
      EXPECT_TRUE(graphOf(e.get(), 4) == before);
      // Nothing changed, and nothing is said to have.
      for (const auto& call : gui->calls) EXPECT_NE(call.index, 85);
      continue;
    }
    // An accepted file, however odd, must leave 2 to 63 points, a closing point at 65536 and every
    // entry within its range.
    const int n = e->graphs.count[4];
    ASSERT_GE(n, 2);
    ASSERT_LE(n, 63);
    EXPECT_EQ(e->graphs.pos[4][n], 65536.0);
    for (int i = 0; i < 480; i++) {
      EXPECT_TRUE(e->graphs.curve[4][i] >= 0 && e->graphs.curve[4][i] <= 1) << i;
      EXPECT_TRUE(e->graphs.pos[4][i] >= 0 && e->graphs.pos[4][i] <= 65536) << i;
      EXPECT_TRUE(e->graphs.level[4][i] >= 0 && e->graphs.level[4][i] <= 1) << i;
    }
    // Every 97th table entry is checked for a finite value, 676 samples across the 65536 entries.
    for (int s = 0; s < 65536; s += 97) ASSERT_TRUE(std::isfinite(e->graphs.table(4)[s])) << s;
    EXPECT_TRUE(producesAudio(e.get()));
  }

  // A shape path that cannot be opened changes nothing.
  Engine e = makeEngine();
  // Neither a missing file nor the directory itself can be read; graph 0 stays as it was, and no
  // shape path is recorded.
  const GraphCopy before = graphOf(e.get(), 0);
  loadShapeFile(e.get(), dir.file("missing.shp"));
  EXPECT_TRUE(graphOf(e.get(), 0) == before);
  EXPECT_EQ(e->exchange.fileLoaded, 0);
  loadShapeFile(e.get(), dir.path.string());
  EXPECT_TRUE(graphOf(e.get(), 0) == before);
  EXPECT_EQ(e->exchange.fileLoaded, 0);
  EXPECT_STREQ(e->exchange.lastShapePath, "");
}
