// Cost of opening the built bundle as a host does: VSTPluginMain, effOpen, the sample rate and
// block size, effMainsChanged(1); and of closing it again (suspend, effClose). The shared
// object stays loaded between runs, as it does in a host that opens a second instance, so the
// figures leave out dlopen itself. Each run is one open; the statistics give the spread.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "filter/VGlobalCoeffs.h"
#include "host/VstHost.h"

namespace {

VstPluginMainProc entryPoint() {
  static VstPluginMainProc entry = [] {
    const std::string path = vhost::bundlePath("Vortrel");
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);  // held for the whole program
    void* sym = library ? dlsym(library, "VSTPluginMain") : nullptr;
    if (!sym) std::fprintf(stderr, "load_bench: cannot load %s\n", path.c_str());
    return reinterpret_cast<VstPluginMainProc>(sym);
  }();
  return entry;
}

vhost::HostConfig configAt(float rate) {
  vhost::HostConfig config;
  config.sampleRate = rate;
  config.blockSize = 512;
  return config;
}

void BM_OpenResume(benchmark::State& state) {
  const VstPluginMainProc entry = entryPoint();
  if (!entry) return state.SkipWithError("no bundle");
  const vhost::HostConfig config = configAt(static_cast<float>(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<vhost::Plugin> plugin = vhost::Plugin::fromEntry(entry, config);
    benchmark::DoNotOptimize(plugin.get());
    state.PauseTiming();
    plugin.reset();
    state.ResumeTiming();
  }
}

void BM_Close(benchmark::State& state) {
  const VstPluginMainProc entry = entryPoint();
  if (!entry) return state.SkipWithError("no bundle");
  const vhost::HostConfig config = configAt(static_cast<float>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<vhost::Plugin> plugin = vhost::Plugin::fromEntry(entry, config);
    state.ResumeTiming();
    plugin.reset();
  }
}

// Building one coefficient table: what the first open at a rate adds (later opens share it).
void BM_TableBuild(benchmark::State& state) {
  const float rate = static_cast<float>(state.range(0));
  std::unique_ptr<VGlobalCoeffs> table(new VGlobalCoeffs);
  for (auto _ : state) {
    table->init(440.0f, rate);
    benchmark::ClobberMemory();
  }
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double maximum(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// 20 single opens; the median, min and max are the figures to read.
void twentyRuns(benchmark::internal::Benchmark* b) {
  b->Arg(44100)
      ->Arg(96000)
      ->Iterations(1)
      ->Repetitions(20)
      ->ComputeStatistics("min", minimum)
      ->ComputeStatistics("max", maximum)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace

BENCHMARK(BM_OpenResume)->Apply(twentyRuns);
BENCHMARK(BM_Close)->Apply(twentyRuns);
BENCHMARK(BM_TableBuild)->Arg(44100)->Arg(96000)->Unit(benchmark::kMillisecond)->Repetitions(5);

BENCHMARK_MAIN();
