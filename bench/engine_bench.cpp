// Cost of the audio block through processReplacing: stereo, 48 kHz, transport playing, all
// five lanes modulating, filter on. The "rtf" counter is the real-time factor: seconds of
// audio processed per second of time on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/VortrelDSP.h"
#include "editor/VortrelEdit.h"
#include "platform/vst2/AEffect.h"

namespace {

constexpr double kRate = 48000.0;

VstTimeInfo gTime{};

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterGetSampleRate: return (VstIntPtr)kRate;
    case audioMasterGetBlockSize: return 512;
    case audioMasterGetTime: return reinterpret_cast<VstIntPtr>(&gTime);
    default: return 0;
  }
}

struct Rig {
  explicit Rig(int type, bool crossover, int block) : frames(block) {
    gTime = VstTimeInfo{};
    gTime.sampleRate = kRate;
    gTime.tempo = 120.0;
    gTime.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
    effect.reset(createEffectInstance(host));
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, (float)kRate);
    e->dispatcher(e, effSetBlockSize, 0, block, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    auto set = [&](int i, float v) { e->setParameter(e, i, v); };
    set(14, 1.0f);                 // filter on
    set(66, (float)type / 92.0f);  // filter type
    set(12, 0.45f);
    set(13, 0.4f);
    set(16, 0.2f);  // Smooth
    set(0, 0.55f);  // Rate
    set(4, 0.8f);   // >cut
    set(5, 0.7f);   // >res
    set(6, 0.75f);  // >vol
    set(7, 0.3f);   // >pan
    set(8, 0.7f);   // >var
    for (int lane = 0; lane < 5; lane++) set(21 + lane, (float)lane / 11.0f);
    set(67, crossover ? 1.0f : 0.0f);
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
    gTime.ppqPos += frames * gTime.tempo / 60.0 / kRate;
  }

  int frames;
  std::unique_ptr<AudioEffect> effect;
  std::vector<float> in[2], out[2];
};

void runBlocks(benchmark::State& state, int type, bool crossover, int block) {
  Rig rig(type, crossover, block);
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

// The slowest types of the sweep below, on their own for steadier figures.
void BM_SlowType(benchmark::State& state) { runBlocks(state, (int)state.range(0), false, 512); }
BENCHMARK(BM_SlowType)->Arg(22)->Arg(86)->Arg(87);

// Every type at block 512 (to find the slowest).
void BM_Type(benchmark::State& state) { runBlocks(state, (int)state.range(0), false, 512); }
BENCHMARK(BM_Type)->DenseRange(0, 92)->MinTime(0.05);

// Cost per sample against block size, type 10.
void BM_Type10Block(benchmark::State& state) { runBlocks(state, 10, false, (int)state.range(0)); }
BENCHMARK(BM_Type10Block)->Arg(32)->Arg(512)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
