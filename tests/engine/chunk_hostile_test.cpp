// Hostile state records: every case either is refused, leaving the state exactly as it was,
// or loads into a state whose every value is in range. Either way the pause is released and
// the audio runs on. This program also runs under AddressSanitizer and UndefinedBehavior-
// Sanitizer (scripts/fuzz.sh).
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>

#include "chunk_support.h"

using namespace chunktest;

namespace {

// The float constants go into the single settings and the double ones into the per-graph point
// arrays, so both widths are tried with NaN and infinity.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kDNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDInf = std::numeric_limits<double>::infinity();

// NaN fails both comparisons, so a NaN value counts as out of range here.
bool in01(float v) { return v >= 0.0f && v <= 1.0f; }

// Everything a loaded state must satisfy, whatever the record held.
void expectSaneState(LfoDSP* e, const std::string& name) {
  // Labels every failure below with the case's name, since one call checks dozens of values per
  // case.
  SCOPED_TRACE(name);
  for (int i = 0; i < 70; i++) EXPECT_TRUE(std::isfinite(e->getParameter(i))) << "parameter " << i;
  for (int g = 0; g < 12; g++) {
    const int n = e->graphs.count[g];
    // ASSERT returns from this function when the count is outside 2..63, so the indexing with n
    // just below never runs on a count that would reach past the arrays.
    ASSERT_GE(n, 2) << "graph " << g;
    ASSERT_LE(n, 63) << "graph " << g;
    EXPECT_EQ(e->graphs.pos[g][n], 65536.0);
    EXPECT_EQ(e->graphs.level[g][n], e->graphs.level[g][0]);
    EXPECT_EQ(e->graphs.pos[g][0], 0.0);
    // All 64 slots are range-checked, not only those up to the count, so values left beyond the
    // closing point must lie in range too; order is required only for slots 1 to n.
    for (int i = 0; i < 64; i++) {
      EXPECT_TRUE(e->graphs.curve[g][i] >= 0.0 && e->graphs.curve[g][i] <= 1.0) << g << "/" << i;
      EXPECT_TRUE(e->graphs.pos[g][i] >= 0.0 && e->graphs.pos[g][i] <= 65536.0) << g << "/" << i;
      EXPECT_TRUE(e->graphs.level[g][i] >= 0.0 && e->graphs.level[g][i] <= 1.0) << g << "/" << i;
      if (i > 0 && i <= n) {
        EXPECT_GE(e->graphs.pos[g][i], e->graphs.pos[g][i - 1]) << g << "/" << i;
      }
    }
    // Samples 256 entries spread across each rendered table, with a stride of 257 so that they
    // fall at different offsets within each 256-sample stretch.
    for (int s = 0; s < 65536; s += 257) ASSERT_TRUE(std::isfinite(e->graphs.table(g)[s])) << g << "/" << s;
    EXPECT_TRUE(in01(e->lfo.warp[g])) << g;
    EXPECT_TRUE(in01(e->lfo.graphValue[g])) << g;
  }
  for (int lane = 0; lane < 5; lane++) {
    EXPECT_GE(e->lanes.graph[lane], 0);
    EXPECT_LE(e->lanes.graph[lane], 11);
  }
  EXPECT_LE(e->midiOut.ccNumber, 127);
  // Whatever the record held, including the cases that write 100 or -100 at 18797, an accepted
  // load must leave graph 0 shown, although the test showed graph 3 before loading.
  EXPECT_EQ(e->graphs.shown, 0);
  for (float v : {e->audio.filterType, e->audio.filterVar, e->audio.filterMix, e->clock.timing, e->lfo.lfoDepth,
                  e->audio.cutoff, e->audio.resonance, e->audio.filterOnOff, e->audio.smooth, e->audio.drive,
                  e->exchange.gridSize, e->audio.xov.freq, e->lfo.rate, e->lfo.rawPhase, e->lfo.phaseOffset})
    EXPECT_TRUE(in01(v)) << v;
  // The timing offset is only required to be finite, not to lie in 0..1 like the settings above.
  EXPECT_TRUE(std::isfinite(e->clock.timingOffset));
  // The window size is bounded in magnitude by 8000, which the window-extremes case tests with the
  // largest and smallest 16-bit values.
  EXPECT_LE(std::fabs(LFOGUI::of(e)->windowWidth), 8000.0);
  EXPECT_LE(std::fabs(LFOGUI::of(e)->windowHeight), 8000.0);
}

struct Case {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> edit;  // applied to a valid 18824-byte record
  // True means setChunk must leave the saved record byte-for-byte as before; false means the
  // record must load into a state that passes expectSaneState.
  bool refused;
};

// Writes v into all 64 slots of all 12 graphs in the point array that starts at base, with pt
// giving each slot's offset.
void setAllPointDoubles(std::vector<uint8_t>& r, size_t base, double v) {
  for (int g = 0; g < 12; g++)
    for (int i = 0; i < 64; i++) putLE<double>(r, pt(base, g, i), v);
}

std::vector<Case> cases() {
  // resize pads with zero bytes or truncates, f32 writes a little-endian float at an offset, and
  // u8 sets one byte; each returns an edit that is applied later to a fresh copy.
  auto resize = [](size_t n) { return [n](std::vector<uint8_t>& r) { r.resize(n, 0); }; };
  auto f32 = [](size_t at, float v) { return [at, v](std::vector<uint8_t>& r) { putLE<float>(r, at, v); }; };
  auto u8 = [](size_t at, uint8_t v) { return [at, v](std::vector<uint8_t>& r) { r[at] = v; }; };
  // The size cases show which lengths are refused: everything tried below 18824 except 18816, and
  // 18816 itself when the content is zeros, all 0xFF, NaN at 18804 or a cut-down current record,
  // while 40000 bytes, a full record followed by zeros, must load.
  return {
      {"empty", resize(0), true},
      {"one byte", resize(1), true},
      {"header only", resize(60), true},
      {"one short of the older layout", resize(18815), true},
      {"one past the older layout", resize(18817), true},
      {"one short of the current layout", resize(18823), true},
      {"current record cut to 18816 bytes", resize(18816), true},
      {"older layout size with no version", [](std::vector<uint8_t>& r) { r.assign(18816, 0); }, true},
      {"older layout size with NaN version",
       [](std::vector<uint8_t>& r) {
         // Cuts the 18824-byte record to 18816 bytes before writing NaN at 18804, so this case
         // differs from the plain cut only in that float.
         r.resize(18816);
         putLE<float>(r, 18804, kNaN);
       },
       true},
      {"older layout size all 0xFF", [](std::vector<uint8_t>& r) { r.assign(18816, 0xFF); }, true},
      {"larger record", resize(40000), false},
      {"counts 127",
       [](std::vector<uint8_t>& r) {
         // 127 in each of the twelve count bytes still has to load; expectSaneState then requires
         // every count to end up in 2..63.
         for (int g = 0; g < 12; g++) r[18784 + g] = 127;
       },
       false},
      {"counts negative",
       [](std::vector<uint8_t>& r) {
         // 0x80 reads as -128 if the byte is taken as signed, the other end of the count range.
         for (int g = 0; g < 12; g++) r[18784 + g] = 0x80;
       },
       false},
      {"positions NaN", [](std::vector<uint8_t>& r) { setAllPointDoubles(r, kPos, kDNaN); }, false},
      {"positions +inf", [](std::vector<uint8_t>& r) { setAllPointDoubles(r, kPos, kDInf); }, false},
      {"positions -inf", [](std::vector<uint8_t>& r) { setAllPointDoubles(r, kPos, -kDInf); }, false},
      {"positions 1e300", [](std::vector<uint8_t>& r) { setAllPointDoubles(r, kPos, 1e300); }, false},
      {"levels NaN", [](std::vector<uint8_t>& r) { setAllPointDoubles(r, kLevel, kDNaN); }, false},
      {"levels -1e300", [](std::vector<uint8_t>& r) { setAllPointDoubles(r, kLevel, -1e300); }, false},
      {"curves NaN", [](std::vector<uint8_t>& r) { setAllPointDoubles(r, kCurve, kDNaN); }, false},
      {"curves huge", [](std::vector<uint8_t>& r) { setAllPointDoubles(r, kCurve, 1e308); }, false},
      {"pixel record with huge positions",
       [](std::vector<uint8_t>& r) {
         // Per the case name, 1.0 at 18772 marks a pixel record, paired here with positions of
         // 3e38 in every slot.
         putLE<float>(r, 18772, 1.0f);
         setAllPointDoubles(r, kPos, 3e38);
       },
       false},
      {"version NaN", f32(18772, kNaN), false},
      {"version +inf", f32(18772, kInf), false},
      {"version -inf", f32(18772, -kInf), false},
      {"version huge negative", f32(18772, -1e30f), false},
      {"FilType NaN", f32(18736, kNaN), false},
      {"FilType +inf", f32(18736, kInf), false},
      {"FilType -1e30", f32(18736, -1e30f), false},
      {"FilType huge on an old version",
       [](std::vector<uint8_t>& r) {
         // Pairs a huge filter type with 1.235 at 18772, which the case name calls an old version.
         putLE<float>(r, 18736, 3e38f);
         putLE<float>(r, 18772, 1.235f);
       },
       false},
      {"VF Var NaN", f32(18740, kNaN), false},
      {"VF Mix inf", f32(18744, kInf), false},
      {"Xov Freq NaN", f32(18748, kNaN), false},
      {"Xov Freq huge", f32(18748, 1e30f), false},
      {"cutoff NaN", f32(18752, kNaN), false},
      {"reso inf", f32(18756, kInf), false},
      {"on-off NaN on an old version",
       [](std::vector<uint8_t>& r) {
         putLE<float>(r, 18760, kNaN);
         putLE<float>(r, 18772, 0.9f);
       },
       false},
      {"on-off huge on an old version",
       [](std::vector<uint8_t>& r) {
         putLE<float>(r, 18760, 3e38f);
         putLE<float>(r, 18772, 0.9f);
       },
       false},
      {"Smooth -inf", f32(18764, -kInf), false},
      {"Drive NaN", f32(18768, kNaN), false},
      {"grid NaN", f32(18776, kNaN), false},
      {"grid huge on an old version",
       [](std::vector<uint8_t>& r) {
         putLE<float>(r, 18776, 3e38f);
         putLE<float>(r, 18772, 1.0f);
       },
       false},
      {"Timing NaN", f32(18780, kNaN), false},
      {"Timing 1e30", f32(18780, 1e30f), false},
      {"Depth NaN", f32(18572, kNaN), false},
      {"Depth inf", f32(18572, kInf), false},
      {"Rate NaN", f32(18536, kNaN), false},
      {"raw phase inf", f32(18584, kInf), false},
      {"warps NaN and huge",
       [](std::vector<uint8_t>& r) {
         // Odd graphs get NaN and even graphs 1e9, so each graph's warp must come back within
         // 0..1.
         for (int g = 0; g < 12; g++) putLE<float>(r, 18484 + 4 * g, g % 2 ? kNaN : 1e9f);
       },
       false},
      {"graph values NaN",
       [](std::vector<uint8_t>& r) {
         for (int g = 0; g < 12; g++) putLE<float>(r, 18436 + 4 * g, kNaN);
       },
       false},
      {"lanes out of range",
       [](std::vector<uint8_t>& r) {
         // The lane bytes alternate 127 and 0x80 (-128 if signed), both outside the 0..11 that
         // expectSaneState requires.
         for (int i = 0; i < 5; i++) r[18798 + i] = uint8_t(i % 2 ? 0x80 : 0x7F);
       },
       false},
      {"controller -1", u8(18796, 0xFF), false},
      {"shown graph 100", u8(18797, 100), false},
      {"shown graph -100", u8(18797, uint8_t(-100)), false},
      {"window extremes",
       [](std::vector<uint8_t>& r) {
         putLE<int16_t>(r, 18816, 32767);
         putLE<int16_t>(r, 18818, -32768);
       },
       false},
      {"Env mode with NaN graph values",
       [](std::vector<uint8_t>& r) {
         // Byte 18815, which the case name calls Env mode, set to 1 together with NaN graph
         // values.
         r[18815] = 1;
         for (int g = 0; g < 12; g++) putLE<float>(r, 18436 + 4 * g, kNaN);
       },
       false},
      {"all bytes 0xFF", [](std::vector<uint8_t>& r) { std::fill(r.begin(), r.end(), 0xFF); }, false},
      {"all bytes 0x7F", [](std::vector<uint8_t>& r) { std::fill(r.begin(), r.end(), 0x7F); }, false},
      {"all bytes zero", [](std::vector<uint8_t>& r) { std::fill(r.begin(), r.end(), 0x00); }, false},
      {"random bytes",
       [](std::vector<uint8_t>& r) {
         // Fixed seeds make each random record the same on every run, so a failure can be
         // repeated.
         std::mt19937 rng(1234);
         for (auto& b : r) b = uint8_t(rng());
       },
       false},
      {"older layout with garbage",
       [](std::vector<uint8_t>& r) {
         std::mt19937 rng(99);
         r.resize(18816);
         for (auto& b : r) b = uint8_t(rng());
         // With a finite 0.5 at 18804 this 18816-byte garbage record must load, while the same
         // size with NaN there is refused.
         putLE<float>(r, 18804, 0.5f);
       },
       false},
      {"older layout all 0x7F", [](std::vector<uint8_t>& r) { r.assign(18816, 0x7F); }, false},
      {"pre-window record with garbage",
       [](std::vector<uint8_t>& r) {
         std::mt19937 rng(3);
         r.resize(18816);
         for (auto& b : r) b = uint8_t(rng());
         // 0.0 at 18804 with 1.2 at 18772 must load, unlike the all-zero 18816-byte record.
         putLE<float>(r, 18804, 0.0f);
         putLE<float>(r, 18772, 1.2f);
       },
       false},
  };
}

}  // namespace

TEST(ChunkHostile, EveryRecordIsRefusedCleanlyOrLoadsIntoRange) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Engine e = makeEngine();
    // A non-default state, so that a refusal that resets anything shows.
    e->setParameter(0, 0.3f);
    e->setParameter(12, 0.7f);
    e->setParameter(80, 9.0f / 128.0f);
    e->setParameter(78, 3.0f * 0.09090909f);
    e->graphs.count[3] = 4;
    const std::vector<uint8_t> before = chunkOf(e.get());

    std::vector<uint8_t> r = before;
    c.edit(r);
    // The host's buffer holds exactly the record's bytes, so that a read past its end shows
    // under AddressSanitizer.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[r.size() ? r.size() : 1]);
    std::memcpy(exact.get(), r.data(), r.size());
    // setChunk returns 0 whether the record is refused or loaded, so only the state afterwards
    // tells the two apart.
    EXPECT_EQ(e->setChunk(exact.get(), int(r.size()), false), 0);

    EXPECT_TRUE(pauseReleased(e.get()));
    if (c.refused) {
      EXPECT_EQ(chunkOf(e.get()), before);
      EXPECT_EQ(e->graphs.shown, 3);
      EXPECT_TRUE(producesAudio(e.get()));
    } else {
      expectSaneState(e.get(), c.name);
      // The loaded settings may well be silent (volume depth -100 %); the output stays finite
      // and the engine is not paused.
      EXPECT_TRUE(producesFiniteOutput(e.get()));
      EXPECT_TRUE(pauseReleased(e.get()));
    }
  }
}

// Null data with plausible sizes, plus negative and INT_MIN sizes with real data: none may change
// the state or leave the pause held.
TEST(ChunkHostile, NullDataAndNegativeSizesAreRefused) {
  Engine e = makeEngine();
  e->setParameter(12, 0.7f);
  const std::vector<uint8_t> before = chunkOf(e.get());
  e->setChunk(nullptr, 18824, false);
  e->setChunk(nullptr, 18816, true);
  uint8_t one = 0;
  e->setChunk(&one, -1, false);
  e->setChunk(&one, std::numeric_limits<int>::min(), false);
  // The older entry point returns -1 for a one-byte record.
  EXPECT_EQ(e->setChunk_Old(&one, 1, false), -1);
  EXPECT_EQ(chunkOf(e.get()), before);
  EXPECT_TRUE(pauseReleased(e.get()));
  EXPECT_TRUE(producesAudio(e.get()));
}

// A hostile record followed by a save and a load keeps the state stable: what was loaded
// writes back out as a valid record that loads to the same state.
TEST(ChunkHostile, SanitisedStateRoundTrips) {
  Engine a = makeEngine();
  std::vector<uint8_t> r(18824);
  std::mt19937 rng(7);
  for (auto& b : r) b = uint8_t(rng());
  // Whatever the random bytes become is saved and loaded into a second engine; EXPECT_EQ on the
  // floats requires an exact match, parameter by parameter.
  a->setChunk(r.data(), int(r.size()), false);
  const std::vector<uint8_t> once = chunkOf(a.get());
  Engine b = makeEngine();
  b->setChunk(const_cast<uint8_t*>(once.data()), int(once.size()), false);
  expectSaneState(b.get(), "reloaded");
  for (int i = 0; i < 70; i++) EXPECT_EQ(b->getParameter(i), a->getParameter(i)) << i;
}
