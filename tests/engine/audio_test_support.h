#pragma once
// What the graph, LFO, audio-path and pause tests share: an engine made the way a host makes
// it, on the stub host whose transport the test controls, and block helpers that call the
// object through its AEffect record (so the block runs with the wrapper's float mode).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/VortrelDSP.h"
#include "editor/VortrelEdit.h"
#include "host/StubHost.h"
#include "platform/vst2/AEffect.h"

namespace audiotest {

// The transport the stub host answers with; tests change it between blocks.
inline vhost::HostConfig& transport() { return vhost::stubHost().config; }
inline void resetTransport() { vhost::resetStubHost(); }

// One engine object, as createEffectInstance builds it.
class Engine {
 public:
  Engine() {
    effect_.reset(createEffectInstance(vhost::stubHostCallback));
    dsp = dynamic_cast<LfoDSP*>(effect_.get());
  }
  AEffect* aeffect() { return effect_->getAeffect(); }

  // One stereo block through the AEffect's processReplacing; in and out may be the same.
  void process(float* inL, float* inR, float* outL, float* outR, int frames) {
    float* in[2] = {inL, inR};
    float* out[2] = {outL, outR};
    AEffect* e = aeffect();
    e->processReplacing(e, in, out, frames);
    vhost::stubHost().advance(frames);
  }

  // Runs `in` (mono, fed to both channels) through blocks of the given size.
  void run(const std::vector<float>& in, std::vector<float>& outL, std::vector<float>& outR, int block) {
    const int n = (int)in.size();
    outL.assign(n, 0.0f);
    outR.assign(n, 0.0f);
    std::vector<float> l(in), r(in);
    for (int pos = 0; pos < n; pos += block) {
      const int len = std::min(block, n - pos);
      process(l.data() + pos, r.data() + pos, outL.data() + pos, outR.data() + pos, len);
    }
  }

  LfoDSP* dsp = nullptr;

 private:
  std::unique_ptr<AudioEffect> effect_;
};

inline std::vector<float> noise(int n, uint32_t seed = 12345, float amp = 0.5f) {
  std::vector<float> v(n);
  uint32_t s = seed;
  for (int i = 0; i < n; i++) {
    s = s * 1664525u + 1013904223u;
    v[i] = amp * ((float)((s >> 8) & 0xFFFF) / 32768.0f - 1.0f);
  }
  return v;
}

}  // namespace audiotest
