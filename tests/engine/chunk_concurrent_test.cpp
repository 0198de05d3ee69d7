// Records, presets and shapes loaded while another thread plays audio blocks, as a host's
// audio thread does: chunk and preset loads pause it, shape loads write the live graph without
// a pause (and race the audio thread's re-render of graph 0 after point automation). Every
// block's output stays finite, and the audio plays on afterwards.
#include <gtest/gtest.h>

#include <atomic>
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
  }
  loadPresetFile(e.get(), dir.file("p.fxp"));
  const long before = blocks.load();
  while (blocks.load() < before + 5) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop = true;
  audio.join();

  EXPECT_TRUE(finite.load());
  EXPECT_TRUE(pauseReleased(e.get()));
  EXPECT_EQ(e->getParameter(12), 0.6f);
  EXPECT_TRUE(producesAudio(e.get()));
}
