// Records, presets and shapes loaded while another thread plays audio blocks, as a host's
// audio thread does: chunk and preset loads and the MIDI-file export pause it, shape loads,
// pastes and the shown-graph change write graphs without a pause (and race the audio thread's
// re-render of graph 0 after point automation), and a third thread reads what the editor shows
// meanwhile. Every block's output stays finite, and the audio plays on afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "chunk_support.h"

using namespace chunktest;

TEST(ChunkConcurrent, LoadsWhileTheAudioThreadPlays) {
  TempDir dir;
  Engine e = makeEngine();
  {
    Engine donor = makeEngine();
    donor->setParameter(12, 0.6f);
    donor->SavePreset(dir.file("p.fxp").c_str());
  }

  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0};
  std::atomic<bool> finite{true};
  std::thread audio([&] {
    constexpr int n = 256;
    std::vector<float> inL(n, 0.25f), inR(n, 0.25f), outL(n), outR(n);
    while (!stop.load()) {
      float* ins[2] = {inL.data(), inR.data()};
      float* outs[2] = {outL.data(), outR.data()};
      e->processReplacing(ins, outs, n);
      for (int i = 0; i < n; i++)
        if (!std::isfinite(outL[i]) || !std::isfinite(outR[i])) finite = false;
      blocks++;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });

  std::atomic<float> seen{0.0f};  // keeps the reads
  // The editor's reads: graph values, position, lane outputs, filter values, scope rings, texts.
  std::thread editor([&] {
    char text[64];
    float sum = 0.0f;
    while (!stop.load()) {
      for (int g = 0; g < kNumEnvs; g++) sum += e->lfo.graphValue[g];
      sum += e->clock.displayPos + e->audio.laneOutput(kLaneCut) + e->audio.filterParams[3];
      for (int i = 0; i < kEnvTableSize; i += 4096) sum += e->scope.out[i] + e->scope.in[i];
      for (int i = 0; i < kNumHostParams; i++) e->getParameterDisplay(i, text);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    seen = sum;
  });

  std::mt19937 rng(42);
  const std::vector<uint8_t> base = chunkOf(e.get());
  for (int round = 0; round < 12; round++) {
    // A damaged copy of a valid record.
    std::vector<uint8_t> r = base;
    for (int k = 0; k < 200; k++) r[rng() % r.size()] = uint8_t(rng());
    e->setChunk(r.data(), int(r.size()), round % 2 == 0);

    // Graph 0 automated, then a shape written into graph 0 while the audio thread renders it.
    for (int i = 42; i <= 65; i++) e->setParameter(i, float(rng() % 1000) / 999.0f);
    std::vector<uint8_t> shape(2056);
    for (auto& b : shape) b = uint8_t(rng());
    writeFile(dir.file("s.shp"), shape);
    loadShapeFile(e.get(), dir.file("s.shp"));

    if (round % 4 == 0) loadPresetFile(e.get(), dir.file("p.fxp"));

    // Graph 0 copied and pasted into every graph, another graph shown, a MIDI file written.
    e->setParameter(kCmdCopyGraph, 1.0f);
    e->setParameter(kCmdPasteGraph, kPasteIntoEveryGraph + 1.0f);
    e->setParameter(kCmdShownGraph, float(round % kNumEnvs) * kGraphValueStep);
    if (round % 3 == 1) {
      std::snprintf(e->exchange.handoverPath, sizeof e->exchange.handoverPath, "%s", dir.file("m.mid").c_str());
      e->saveMIDIFile(1);
    }
  }
  loadPresetFile(e.get(), dir.file("p.fxp"));
  const long before = blocks.load();
  while (blocks.load() < before + 5) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop = true;
  audio.join();
  editor.join();

  EXPECT_TRUE(finite.load());
  EXPECT_TRUE(pauseReleased(e.get()));
  EXPECT_EQ(e->getParameter(12), 0.6f);
  EXPECT_TRUE(producesAudio(e.get()));
}
