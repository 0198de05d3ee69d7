// Cost of the audio block through processReplacing: stereo, 48 kHz, transport playing, all
// five lanes modulating, filter on. The "rtf" counter is the real-time factor: seconds of
// audio processed per second of time on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/VortrelDSP.h"
#include "editor/VortrelEdit.h"
#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"
#include "host/StubHost.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/FloatMode.h"

namespace {

constexpr double kRate = 48000.0;

struct Rig {
  explicit Rig(int type, bool crossover, int block, bool filterOn = true,
               float crossoverFreq = paramDefault(kParamXovFreq))
      : frames(block) {
    vhost::HostConfig config;
    config.sampleRate = (float)kRate;
    config.blockSize = 512;
    config.tempo = 120.0;
    vhost::resetStubHost(config);
    effect.reset(createEffectInstance(vhost::stubHostCallback));
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, (float)kRate);
    e->dispatcher(e, effSetBlockSize, 0, block, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    auto set = [&](int i, float v) { e->setParameter(e, i, v); };
    set(kParamFilterOn, filterOn ? 1.0f : 0.0f);
    set(kParamFilterType, (float)type / 92.0f);
    set(kParamCutoff, 0.45f);
    set(kParamResonance, 0.4f);
    set(kParamSmooth, 0.2f);
    set(kParamRate, 0.55f);
    set(kParamDepthCut, 0.8f);
    set(kParamDepthRes, 0.7f);
    set(kParamDepthVol, 0.75f);
    set(kParamDepthPan, 0.3f);
    set(kParamDepthVar, 0.7f);
    for (int lane = 0; lane < kNumLanes; lane++) set(laneGraphParam(lane), (float)lane / 11.0f);
    set(kParamXovOn, crossover ? 1.0f : 0.0f);
    set(kParamXovFreq, crossoverFreq);
    for (int c = 0; c < 2; c++) {
      in[c].resize(block);
      out[c].resize(block);
      for (int i = 0; i < block; i++) in[c][i] = 0.3f * std::sin(0.01f * (float)i * (float)(c + 1));
    }
  }

  void block() {
    float* ins[2] = {in[0].data(), in[1].data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    AEffect* e = effect->getAeffect();
    e->processReplacing(e, ins, outs, frames);
    vhost::stubHost().advance(frames);
  }

  int frames;
  std::unique_ptr<AudioEffect> effect;
  std::vector<float> in[2], out[2];
};

void runBlocks(benchmark::State& state, int type, bool crossover, int block, bool filterOn = true,
               float crossoverFreq = paramDefault(kParamXovFreq)) {
  Rig rig(type, crossover, block, filterOn, crossoverFreq);
  for (int i = 0; i < 64; i++) rig.block();  // past the first-block work
  for (auto _ : state) {
    rig.block();
    benchmark::DoNotOptimize(rig.out[0].data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * block);
  state.counters["rtf"] =
      benchmark::Counter((double)block / kRate * (double)state.iterations(), benchmark::Counter::kIsRate);
}

// Type 10 ("Low 24") at block 512, with and without the crossover.
void BM_Type10(benchmark::State& state) { runBlocks(state, 10, false, 512); }
void BM_Type10Crossover(benchmark::State& state) { runBlocks(state, 10, true, 512); }
BENCHMARK(BM_Type10);
BENCHMARK(BM_Type10Crossover);

// The filter switched off, the lanes still modulating: the LFO, pan and volume.
void BM_FilterOff(benchmark::State& state) { runBlocks(state, 10, false, 512, false); }
BENCHMARK(BM_FilterOff);

// The same with the crossover on, at Xov Freq range(0) / 100: 0 (20 Hz, where the bands run as
// one-pole stages) and the default 50 (632 Hz, second-order sections).
void BM_FilterOffCrossover(benchmark::State& state) {
  runBlocks(state, 10, true, 512, false, (float)state.range(0) / 100.0f);
}
BENCHMARK(BM_FilterOffCrossover)->Arg(0)->Arg(50);

// The LFO's runs alone, as a 504-frame section of the BM_Type10 rig plans them: 42 runs of 12
// steps giving the pan and volume lanes' values.
void BM_LfoRuns(benchmark::State& state) {
  Rig rig(10, false, 512);
  for (int i = 0; i < 64; i++) rig.block();
  LfoDSP* dsp = dynamic_cast<LfoDSP*>(rig.effect.get());
  const float* tables[kNumEnvs];
  for (int g = 0; g < kNumEnvs; g++) tables[g] = dsp->graphs.table(g);
  const LfoStepSettings settings = dsp->lfoStepSettings(tables);
  const double step = dsp->clock.beatsPerSample;
  double pos = 3.25;
  float pan[12], vol[12];
  for (auto _ : state) {
    for (int b = 0; b < 42; b++) {
      dsp->stepLfoRun(settings, 12, pos, step, pan, vol, nullptr);
      pos = dsp->clock.lfoBeatPos;
      benchmark::DoNotOptimize(pan);
      benchmark::DoNotOptimize(vol);
    }
    if (pos > 1e6) pos = 3.25;
  }
  state.SetItemsProcessed(state.iterations() * 42 * 12);
}
BENCHMARK(BM_LfoRuns);

// The floor under BM_Type10: the type-10 kernel's own loop, left and right in one register, over
// the 1024 filter samples of a 512-frame block at 2x, settings fixed. Items are host frames, so
// its time per item compares directly with the whole path's.
void BM_Type10Chain(benchmark::State& state) {
  vst2::ScopedFlushDenormals ftz;
  constexpr int kFrames = 512;
  const std::shared_ptr<const VGlobalCoeffs> coeffs = VGlobalCoeffs::shared(440.0f, (float)kRate);
  VFilter l(coeffs.get()), r(coeffs.get());
  for (VFilter* f : {&l, &r}) {
    f->setSampleRate(2.0f * (float)kRate, 0.5f / (float)kRate);
    f->clear();
  }
  std::vector<float> inL(2 * kFrames), inR(2 * kFrames), outL(2 * kFrames), outR(2 * kFrames);
  for (int i = 0; i < 2 * kFrames; i++) {
    inL[i] = 0.3f * std::sin(0.005f * (float)i);
    inR[i] = 0.3f * std::sin(0.01f * (float)i);
  }
  const float params[7] = {0.0f, 1.0f, 10.0f / 92.0f, 0.45f, 0.4f, 0.5f, 1.0f};
  for (auto _ : state) {
    VFilter::processBufferPair(l, r, params, inL.data(), outL.data(), inR.data(), outR.data(), 2 * kFrames);
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_Type10Chain);

// The slowest types of the sweep below, on their own for steadier figures.
void BM_SlowType(benchmark::State& state) { runBlocks(state, (int)state.range(0), false, 512); }
BENCHMARK(BM_SlowType)->Arg(22)->Arg(86)->Arg(87);

// Every type at block 512 (to find the slowest).
void BM_Type(benchmark::State& state) { runBlocks(state, (int)state.range(0), false, 512); }
BENCHMARK(BM_Type)->DenseRange(0, 92)->MinTime(0.05);

// Cost per sample against block size, type 10.
void BM_Type10Block(benchmark::State& state) { runBlocks(state, 10, false, (int)state.range(0)); }
BENCHMARK(BM_Type10Block)->Arg(32)->Arg(512)->Arg(4096);

// Restoring a state on an instance with no block running (a project load with the transport
// idle): the pause is granted at once, so this is the reader's own work.
void BM_SetChunkIdle(benchmark::State& state) {
  Rig rig(10, false, 512);
  for (int i = 0; i < 4; i++) rig.block();
  AEffect* e = rig.effect->getAeffect();
  void* data = nullptr;
  const VstIntPtr size = e->dispatcher(e, effGetChunk, 0, 0, &data, 0.0f);
  const std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  for (auto _ : state) {
    e->dispatcher(e, effSetChunk, 0, (VstIntPtr)chunk.size(), const_cast<uint8_t*>(chunk.data()), 0.0f);
  }
}
BENCHMARK(BM_SetChunkIdle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
