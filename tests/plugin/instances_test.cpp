// Many objects of the built bundle in one process, opened, run and closed on several threads at
// once at different host rates, as a host does with several tracks or several engines. The
// objects share their coefficient tables, so each must still sound exactly as it does alone:
// every run's output is compared bit for bit with the same run made alone at its rate.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f, 32000.0f};
// A state-variable type, two delay types with the 1 Hz front filter, a phaser, the two
// low-passes of the delay-network group.
constexpr int kTypes[] = {10, 42, 44, 60, 86, 87};

uint64_t fnv(uint64_t h, const float* data, size_t n) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n * sizeof(float); i++) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Opens the bundle at the rate, runs every type over a few blocks of the same input and closes
// it; the hash of all output. 0 when the bundle does not load.
uint64_t run(const std::string& bundle, float rate) {
  vhost::HostConfig config;
  config.sampleRate = rate;
  config.blockSize = 256;
  std::string error;
  auto p = vhost::Plugin::load(vhost::bundlePath(bundle), config, &error);
  if (!p) return 0;
  p->setParameter(14, 1.0f);   // filter on
  p->setParameter(12, 0.45f);  // cutoff
  p->setParameter(13, 0.6f);   // resonance
  p->setParameter(39, 0.3f);   // the type's variable parameter
  uint64_t h = 14695981039346656037ull;
  vhost::AudioBuffers buf(2, 2, 256);
  int t = 0;
  for (int type : kTypes) {
    p->setParameter(66, static_cast<float>(type) / 92.0f);
    for (int b = 0; b < 4; b++, t += 256) {
      for (int i = 0; i < 256; i++) {
        buf.in[0][i] = 0.4f * std::sin(0.013f * static_cast<float>(t + i));
        buf.in[1][i] = (static_cast<float>((t + i) * 7919 % 201) - 100.0f) / 400.0f;
      }
      p->process(buf);
      for (const auto& ch : buf.out) h = fnv(h, ch.data(), ch.size());
    }
  }
  return h;
}

class ManyInstances : public bundles::BundleTest {};

TEST_P(ManyInstances, OpenRunAndCloseOnSeveralThreadsAtSeveralRatesSoundAsAlone) {
  std::map<float, uint64_t> alone;
  for (float rate : kRates) {
    alone[rate] = run(GetParam(), rate);
    ASSERT_NE(alone[rate], 0u) << "the bundle did not load";
  }

  constexpr int kThreads = 4, kRounds = 6;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int n = 0; n < kThreads; n++)
    threads.emplace_back([&, n] {
      for (int round = 0; round < kRounds; round++) {
        const float rate = kRates[(n + round) % 4];
        if (run(GetParam(), rate) != alone.at(rate)) wrong++;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0) << "of " << kThreads * kRounds << " runs";
}

INSTANTIATE_FOR_BOTH_BUNDLES(ManyInstances);

}  // namespace
