// The oversampled run steps its samplers as a pipeline (one segment's down steps beside a later
// one's up steps; with AVX in one 256-bit register). Both paths must give exactly what the plain
// sequence gives: one upsample_pair over the run, the filters segment by segment, one
// downsample_pair over the run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <xmmintrin.h>

#include "filter/HalfBandSampler.h"
#include "filter/VFilter.h"
#include "filter_test_support.h"

namespace {

// Compares by bit pattern, so a result of -0.0 against 0.0 counts as a difference where == would
// call them equal.
uint32_t bitsOf(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The four samplers of one channel pair, each with the engine's coefficients and cleared buffers.
// Two Samplers objects built this way start from identical state, so one can serve the run and the
// other the plain sequence.
struct Samplers {
  rspl::HalfBandSampler upL, upR, downL, downR;
  Samplers() {
    for (rspl::HalfBandSampler* s : {&upL, &upR, &downL, &downR}) {
      s->set_coefs(rspl::kEngineHalfBandCoefs);
      s->clear_buffers();
    }
  }
};

// Checks every stored value of a sampler, the two x and seven y entries, bit for bit; what labels
// the failure.
void expectSameState(const rspl::HalfBandSampler& a, const rspl::HalfBandSampler& b, const std::string& what) {
  for (int i = 0; i < 2; ++i) EXPECT_EQ(bitsOf(a.x[i]), bitsOf(b.x[i])) << what << " x" << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(bitsOf(a.y[i]), bitsOf(b.y[i])) << what << " y" << i;
}

// Inputs that take every branch of the samplers: loud noise, silence, values far below the
// flush threshold (where the flush changes them), denormals, values right at the threshold,
// and channels that differ.
enum class Signal { kNoise, kSilence, kTiny, kDenormal, kMixed };

// Label for SCOPED_TRACE; the final return only covers values outside the enum.
const char* nameOf(Signal s) {
  switch (s) {
    case Signal::kNoise: return "noise";
    case Signal::kSilence: return "silence";
    case Signal::kTiny: return "tiny";
    case Signal::kDenormal: return "denormal";
    case Signal::kMixed: return "mixed";
  }
  return "?";
}

// Deterministic per seed, so the run and the plain sequence, fed copies, see the same samples and
// a failure repeats.
std::vector<float> makeSignal(Signal kind, size_t n, uint32_t seed) {
  std::vector<float> x(n);
  for (size_t i = 0; i < n; ++i) {
    // A linear congruential step; uint32_t arithmetic wraps modulo 2^32.
    seed = seed * 1664525u + 1013904223u;
    // Bits 8 to 23 of the state, 0..65535, scaled in steps of 1/32768: 0 gives -1.0 and 65535
    // gives 0.999969.
    const float u = (float)((seed >> 8) & 0xFFFF) / 32768.0f - 1.0f;  // [-1, 1)
    switch (kind) {
      case Signal::kNoise: x[i] = u; break;
      case Signal::kSilence: x[i] = 0.0f; break;
      case Signal::kTiny: x[i] = u * 1e-22f; break;
      case Signal::kDenormal: x[i] = u * 1e-39f; break;
      case Signal::kMixed: {
        const size_t part = (i / 5) % 4;
        // Blocks of five samples cycle through four kinds: i = 0..4 full noise, 5..9 noise times
        // 1e-30, 10..14 zero, 15..19 exactly kFlushKeeps with the noise's sign, then 20 starts
        // over.
        x[i] = part == 0 ? u : part == 1 ? u * 1e-30f : part == 2 ? 0.0f : std::copysign(vortrel::kFlushKeeps, u);
        break;
      }
    }
  }
  return x;
}

// The MXCSR as the test found it, or with flush-to-zero and denormals-are-zero on (as the
// plug-in runs its blocks).
struct Mxcsr {
  unsigned saved;
  explicit Mxcsr(bool flushToZero) : saved(_mm_getcsr()) {
    // 0x8040 ORs in the flush-to-zero bit (0x8000) and the denormals-are-zero bit (0x40). The
    // destructor restores the saved word, so later code runs in the mode the test found.
    if (flushToZero) _mm_setcsr(saved | 0x8040);
  }
  ~Mxcsr() { _mm_setcsr(saved); }
};

struct AvxSwitch {
  // The member initializer reads the current setting before the constructor body overwrites it, so
  // the destructor puts back whatever was set before.
  bool saved = rspl::HalfBandPairPipeline::useAvx;
  explicit AvxSwitch(bool on) { rspl::HalfBandPairPipeline::useAvx = on; }
  ~AvxSwitch() { rspl::HalfBandPairPipeline::useAvx = saved; }
};

bool hasAvx() {
  // Fills the CPU feature data that __builtin_cpu_supports reads.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
}

TEST(OversampledRun, BothPathsGiveThePlainSequencesBits) {
  auto table = ftest::makeTable(48000.0f);
  const std::vector<std::vector<int>> segmentings = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                                     {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
                                                     {12, 12, 12, 5},
                                                     {12, 1, 12, 3, 11},
                                                     {7},
                                                     {12},
                                                     {1}};
  // The SSE path always runs; the AVX path is added only where the CPU has it.
  std::vector<bool> paths = {false};
  if (hasAvx()) paths.push_back(true);
  // Every combination of path, floating-point mode, signal, type and segmenting: 2 x 2 x 5 x 3 x 7
  // = 420 cases where AVX is present.
  for (const bool avx : paths)
    for (const bool flushToZero : {false, true})
      for (const Signal signal : {Signal::kNoise, Signal::kSilence, Signal::kTiny, Signal::kDenormal, Signal::kMixed})
        for (const int type : {-1, 10, 86})
          for (const std::vector<int>& lengths : segmentings) {
            const std::string what = std::string(avx ? "avx" : "sse") + (flushToZero ? " ftz " : " ") + nameOf(signal) +
                                     " type " + std::to_string(type) + " segments " + std::to_string(lengths.size()) +
                                     " first " + std::to_string(lengths[0]);
            SCOPED_TRACE(what);
            // Both switches live for one case only, so the path and the MXCSR are restored before
            // the next combination sets its own.
            AvxSwitch path(avx);
            Mxcsr mxcsr(flushToZero);
            const int count = (int)lengths.size();
            int total = 0;
            for (int n : lengths) total += n;
            std::vector<float> params((size_t)count * 7);
            for (int k = 0; k < count; ++k) {
              // Each segment gets its own settings: parameter 0 cycles 0, 0.1, 0.2, 0.3 and
              // parameter 3 climbs by 0.04 (0.3 to 0.74 over twelve segments), so every boundary
              // changes something. Type -1 sets parameters 1 and 2 to 0; other types set parameter
              // 1 to 1 and parameter 2 to type/92.
              const float p[7] = {0.1f * (float)(k % 4),
                                  type < 0 ? 0.0f : 1.0f,
                                  (float)(type < 0 ? 0 : type) / 92.0f,
                                  0.3f + 0.04f * (float)k,
                                  0.5f,
                                  0.6f,
                                  1.0f};
              std::memcpy(&params[7 * (size_t)k], p, sizeof p);
            }
            // The flat vector read as rows of seven, the form processOversampledRun takes and
            // segParams[k] indexes.
            const auto* segParams = reinterpret_cast<const float(*)[7]>(params.data());

            // Two filter pairs and two sampler sets, one for each path, built alike so they start
            // equal; they share only the coefficient table.
            auto l = ftest::makeFilter(table.get(), 96000.0f), r = ftest::makeFilter(table.get(), 96000.0f);
            auto l1 = ftest::makeFilter(table.get(), 96000.0f), r1 = ftest::makeFilter(table.get(), 96000.0f);
            Samplers run, plain;
            vortrel::RunawayGuard guard;
            // Two runs in a row: the second starts from the states the first left.
            for (int pass = 0; pass < 2; ++pass) {
              // Seeds differ by channel and by pass, so the second pass feeds new samples into the
              // states the first left.
              std::vector<float> left = makeSignal(signal, (size_t)total, 11u + (uint32_t)pass);
              std::vector<float> right = makeSignal(signal, (size_t)total, 97u + (uint32_t)pass);
              // Mixed keeps the right channel silent for the first half, so the two channels take
              // different branches at the same time.
              if (signal == Signal::kMixed) std::fill(right.begin(), right.begin() + total / 2, 0.0f);
              std::vector<float> left1(left), right1(right);
              // Each path gets its own copies of the input and its own doubled-rate buffers, since
              // both work in place.
              std::vector<float> midL(2 * (size_t)total), midR(2 * (size_t)total), midL1(midL), midR1(midR);

              // The path under test interleaves up-sampling, per-segment filtering and
              // down-sampling inside one call, and leaves the filtered doubled-rate signal in midL
              // and midR.
              VFilter::processOversampledRun(*l, *r, guard, run.upL, run.upR, run.downL, run.downR, segParams,
                                             lengths.data(), count, left.data(), right.data(), midL.data(),
                                             midR.data());

              rspl::HalfBandSampler::upsample_pair(plain.upL, plain.upR, midL1.data(), left1.data(), midR1.data(),
                                                   right1.data(), total);
              // at is the segment's start in input frames and 2*at its start in the doubled
              // buffer; for {12, 1, 12, 3, 11} the starts are 0, 12, 13, 25, 28 and total is 39.
              for (int k = 0, at = 0; k < count; at += lengths[(size_t)k++]) {
                float* sl = midL1.data() + 2 * at;
                float* sr = midR1.data() + 2 * at;
                // In place, on the segment's 2*length doubled-rate samples, with that segment's
                // own parameter row.
                VFilter::processBufferPair(*l1, *r1, segParams[k], sl, sl, sr, sr, 2 * lengths[(size_t)k]);
              }
              rspl::HalfBandSampler::downsample_pair(plain.downL, plain.downR, left1.data(), midL1.data(),
                                                     right1.data(), midR1.data(), total);

              for (int i = 0; i < total; ++i) {
                ASSERT_EQ(bitsOf(left[i]), bitsOf(left1[i])) << "pass " << pass << " left " << i;
                ASSERT_EQ(bitsOf(right[i]), bitsOf(right1[i])) << "pass " << pass << " right " << i;
              }
              // The doubled-rate buffers must match too, so the run path has to leave the filtered
              // samples in its mid buffers exactly as the plain sequence does.
              for (int i = 0; i < 2 * total; ++i) {
                ASSERT_EQ(bitsOf(midL[i]), bitsOf(midL1[i])) << "pass " << pass << " filtered left " << i;
                ASSERT_EQ(bitsOf(midR[i]), bitsOf(midR1[i])) << "pass " << pass << " filtered right " << i;
              }
              // States are compared after each pass, so any drift shows before the second pass
              // builds on it.
              expectSameState(run.upL, plain.upL, "up left");
              expectSameState(run.upR, plain.upR, "up right");
              expectSameState(run.downL, plain.downL, "down left");
              expectSameState(run.downR, plain.downR, "down right");
            }
          }
}

// A run with nothing in it leaves the samplers as they are (the up-sampler's stored input is
// not flushed), as the plain calls do.
TEST(OversampledRun, AnEmptyRunTouchesNoSampler) {
  auto table = ftest::makeTable(48000.0f);
  auto l = ftest::makeFilter(table.get(), 96000.0f), r = ftest::makeFilter(table.get(), 96000.0f);
  Samplers s;
  // Small nonzero values in the stored states that a flush could alter; before keeps their exact
  // bits.
  s.upL.x[1] = 1e-39f;
  s.upR.x[1] = -3e-25f;
  s.downL.y[3] = 0.25f;
  const Samplers before = s;
  const float params[1][7] = {{0.0f, 1.0f, 10.0f / 92.0f, 0.5f, 0.5f, 0.5f, 1.0f}};
  const int none[1] = {0};
  // Canary values: a write into them by either call shows as a value other than 7.
  float guard[4] = {7, 7, 7, 7};
  vortrel::RunawayGuard runaway;
  // A run of zero segments with null doubled-rate buffers.
  VFilter::processOversampledRun(*l, *r, runaway, s.upL, s.upR, s.downL, s.downR, params, none, 0, guard, guard + 2,
                                 nullptr, nullptr);
  // One segment of length zero, with the doubled-rate buffers pointed at the canaries themselves,
  // so a write there would show too.
  VFilter::processOversampledRun(*l, *r, runaway, s.upL, s.upR, s.downL, s.downR, params, none, 1, guard, guard + 2,
                                 guard, guard + 2);
  // Canaries and all four samplers' states must be unchanged, including the small stored inputs.
  for (float v : guard) EXPECT_EQ(v, 7.0f);
  expectSameState(s.upL, before.upL, "up left");
  expectSameState(s.upR, before.upR, "up right");
  expectSameState(s.downL, before.downL, "down left");
  expectSameState(s.downR, before.downR, "down right");
}

}  // namespace
