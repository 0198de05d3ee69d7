// Cost of the filter per sample at twice a 48 kHz host rate, called the way the
// engine calls it (24 filter samples a block, parameters refreshed every block),
// and of the 2x sampler pair per host sample.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>
#include <xmmintrin.h>

#include "filter/HalfBandSampler.h"
#include "filter/RunawayGuard.h"
#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"

namespace {

constexpr long kBlock = 24;  // filter samples per call
constexpr float kHostRate = 48000.0f;

// The plug-in runs its blocks with flush-to-zero and denormals-are-zero on.
struct FlushDenormals {
  unsigned saved;
  FlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040); }
  ~FlushDenormals() { _mm_setcsr(saved); }
};

VGlobalCoeffs* table() {
  static std::unique_ptr<VGlobalCoeffs> t = [] {
    auto p = std::make_unique<VGlobalCoeffs>();
    p->init(440.0f, kHostRate);
    return p;
  }();
  return t.get();
}

std::vector<float> noise(size_t n) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> d(-0.5f, 0.5f);
  std::vector<float> x(n);
  for (float& v : x) v = d(rng);
  return x;
}

// Time per filter sample (per stereo sample for the pair loops).
void countPerSample(benchmark::State& state) {
  state.counters["ns_per_sample"] =
      benchmark::Counter((double)kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FilterType(benchmark::State& state) {
  FlushDenormals ftz;
  const int type = (int)state.range(0);
  VFilter f(table());
  f.setSampleRate(2 * kHostRate, 0.5f / kHostRate);
  f.clear();
  const size_t span = 4096 * kBlock;
  const std::vector<float> x = noise(span);
  std::vector<float> y(kBlock);
  float p[7] = {0.2f, 1.0f, (float)type / 92.0f, 0.5f, 0.6f, 0.4f, 1.0f};
  size_t pos = 0;
  unsigned block = 0;
  for (auto _ : state) {
    // A slowly swept cutoff, as the LFO gives it.
    p[3] = 0.45f + 0.1f * (float)((block++ & 1023) / 1024.0);
    f.processBuffer(p, x.data() + pos, y.data(), kBlock);
    benchmark::DoNotOptimize(y.data());
    pos += kBlock;
    if (pos >= span) pos = 0;
  }
  state.SetLabel(VFilter::kTypeNames[type]);
  countPerSample(state);
}
BENCHMARK(BM_FilterType)->DenseRange(0, VFilter::kNumTypes - 1);

// Both channels through the two-channel loops, as the engine runs them; per stereo sample.
void BM_FilterPairType(benchmark::State& state) {
  FlushDenormals ftz;
  const int type = (int)state.range(0);
  VFilter l(table()), r(table());
  for (VFilter* f : {&l, &r}) {
    f->setSampleRate(2 * kHostRate, 0.5f / kHostRate);
    f->clear();
  }
  const size_t span = 4096 * kBlock;
  const std::vector<float> xl = noise(span), xr = noise(span + 7);
  std::vector<float> yl(kBlock), yr(kBlock);
  float p[7] = {0.2f, 1.0f, (float)type / 92.0f, 0.5f, 0.6f, 0.4f, 1.0f};
  size_t pos = 0;
  unsigned block = 0;
  for (auto _ : state) {
    p[3] = 0.45f + 0.1f * (float)((block++ & 1023) / 1024.0);
    VFilter::processBufferPair(l, r, p, xl.data() + pos, yl.data(), xr.data() + pos + 7, yr.data(), kBlock);
    benchmark::DoNotOptimize(yl.data());
    benchmark::DoNotOptimize(yr.data());
    pos += kBlock;
    if (pos >= span) pos = 0;
  }
  state.SetLabel(VFilter::kTypeNames[type]);
  countPerSample(state);
}
BENCHMARK(BM_FilterPairType)->Arg(10)->Arg(86)->Arg(87);

void BM_Bypass(benchmark::State& state) {
  FlushDenormals ftz;
  VFilter f(table());
  f.setSampleRate(2 * kHostRate, 0.5f / kHostRate);
  f.clear();
  const std::vector<float> x = noise(kBlock);
  std::vector<float> y(kBlock);
  float p[7] = {0.2f, 0.0f, 0.0f, 0.5f, 0.6f, 0.4f, 1.0f};
  for (auto _ : state) {
    f.processBuffer(p, x.data(), y.data(), kBlock);
    benchmark::DoNotOptimize(y.data());
  }
  countPerSample(state);
}
BENCHMARK(BM_Bypass);

// Up and down for one channel, per host sample.
void BM_SamplerPair(benchmark::State& state) {
  FlushDenormals ftz;
  const long n = kBlock / 2;
  rspl::HalfBandSampler up, down;
  up.set_coefs(rspl::kEngineHalfBandCoefs);
  down.set_coefs(rspl::kEngineHalfBandCoefs);
  up.clear_buffers();
  down.clear_buffers();
  const size_t span = 4096 * (size_t)n;
  const std::vector<float> x = noise(span);
  std::vector<float> mid(2 * (size_t)n), y((size_t)n);
  size_t pos = 0;
  for (auto _ : state) {
    up.upsample_block(mid.data(), x.data() + pos, n);
    down.downsample_block(y.data(), mid.data(), n);
    benchmark::DoNotOptimize(y.data());
    pos += (size_t)n;
    if (pos >= span) pos = 0;
  }
  state.counters["ns_per_host_sample"] =
      benchmark::Counter((double)n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SamplerPair);

// The engine's oversampled run over one 512-frame block of 12-frame segments (a 8-frame one
// last), each with its own cutoff: up, filter, down, as the engine calls it. Arg 1 runs type 10,
// arg 0 the bypass, which leaves the samplers and the settings. Items are host frames.
void BM_OversampledRun(benchmark::State& state) {
  FlushDenormals ftz;
  constexpr int kFrames = 512, kSegment = 12;
  constexpr int kSegments = (kFrames + kSegment - 1) / kSegment;
  const bool filtered = state.range(0) != 0;
  VFilter l(table()), r(table());
  for (VFilter* f : {&l, &r}) {
    f->setSampleRate(2 * kHostRate, 0.5f / kHostRate);
    f->clear();
  }
  rspl::HalfBandSampler samplers[4];
  for (auto& s : samplers) {
    s.set_coefs(rspl::kEngineHalfBandCoefs);
    s.clear_buffers();
  }
  int lengths[kSegments];
  float params[kSegments][7];
  for (int k = 0; k < kSegments; ++k) {
    lengths[k] = k + 1 < kSegments ? kSegment : kFrames - kSegment * (kSegments - 1);
    const float p[7] = {0.2f, filtered ? 1.0f : 0.0f, 10.0f / 92.0f, 0.45f + 0.002f * (float)k, 0.6f, 0.4f, 1.0f};
    std::memcpy(params[k], p, sizeof p);
  }
  const std::vector<float> xl = noise(kFrames), xr = noise(kFrames + 1);
  std::vector<float> bufL(kFrames), bufR(kFrames), midL(2 * kFrames), midR(2 * kFrames);
  vortrel::RunawayGuard guard;
  for (auto _ : state) {
    std::memcpy(bufL.data(), xl.data(), sizeof(float) * kFrames);
    std::memcpy(bufR.data(), xr.data(), sizeof(float) * kFrames);
    VFilter::processOversampledRun(l, r, guard, samplers[0], samplers[1], samplers[2], samplers[3], params, lengths,
                                   kSegments, bufL.data(), bufR.data(), midL.data(), midR.data());
    benchmark::DoNotOptimize(bufL.data());
    benchmark::DoNotOptimize(bufR.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_OversampledRun)->Arg(0)->Arg(1);

// The output check that ends an oversampled run, over both channels of a 512-frame block: all
// that the runaway guard adds to a run that stays in range. Items are host frames.
void BM_RunawayCheck(benchmark::State& state) {
  constexpr int kFrames = 512;
  const std::vector<float> l = noise(kFrames), r = noise(kFrames + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(vortrel::withinRunawayBound(l.data(), r.data(), kFrames));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_RunawayCheck);

}  // namespace

BENCHMARK_MAIN();
