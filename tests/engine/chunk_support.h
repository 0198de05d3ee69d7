#pragma once
// What the state-chunk and file tests share: an engine made the way a host makes it, an editor
// stand-in that records every notification, plain little/big-endian field access for building
// and checking records (independent of the engine's own byte-order helper), and a check that
// the audio path is running.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/LFOGUI.h"
#include "engine/VortrelDSP.h"
#include "editor/VortrelEdit.h"
#include "host/StubHost.h"
#include "tests/engine/scratch_dir.h"
#include "platform/vst2/AEffect.h"

namespace chunktest {

// The editor object with every call of its setParameter recorded.
class RecordingGui : public LFOGUI {
 public:
  explicit RecordingGui(void* effect) : LFOGUI(effect) {}
  void setParameter(int index, float value) override {
    calls.push_back({index, value});
    LFOGUI::setParameter(index, value);
  }
  struct Call {
    int index;
    float value;
  };
  std::vector<Call> calls;
};

struct EngineDeleter {
  void operator()(LfoDSP* e) const { delete e; }
};
using Engine = std::unique_ptr<LfoDSP, EngineDeleter>;

// An engine on the stub host at its defaults.
inline Engine makeEngine() {
  vhost::resetStubHost();
  return Engine(static_cast<LfoDSP*>(createEffectInstance(vhost::stubHostCallback)));
}

// Swaps in a recording editor object (the engine deletes it).
inline RecordingGui* recordEditor(LfoDSP* e) {
  LFOGUI* old = LFOGUI::of(e);
  auto* rec = new RecordingGui(e);  // registers itself as the editor
  rec->windowWidth = old->windowWidth.load();
  rec->windowHeight = old->windowHeight.load();
  e->setEditor(rec);
  delete old;
  return rec;
}

inline std::vector<uint8_t> chunkOf(LfoDSP* e) {
  void* p = nullptr;
  const int n = e->getChunk(&p, false);
  const auto* b = static_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + n);
}

// ---- plain field access (the machine is little-endian; the tests say so explicitly) ----
template <class T>
T getLE(const std::vector<uint8_t>& b, size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}
template <class T>
void putLE(std::vector<uint8_t>& b, size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}
inline uint32_t getBE32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
inline void putBE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

// Offsets of the record that the tests touch.
constexpr size_t kCurve = 0, kPos = 6144, kLevel = 12288;
inline size_t pt(size_t base, int g, int i) { return base + (size_t(g) * 64 + size_t(i)) * 8; }

// Runs a few blocks of a sine through the engine; true when every output channel carries
// finite, audible signal.
inline bool producesAudio(LfoDSP* e, int blocks = 3) {
  constexpr int n = 512;
  std::vector<float> inL(n), inR(n), outL(n), outR(n);
  static double phase = 0;
  bool ok = true;
  for (int b = 0; b < blocks; b++) {
    for (int i = 0; i < n; i++) {
      inL[i] = inR[i] = 0.5f * float(std::sin(phase));
      phase += 2 * M_PI * 440.0 / 44100.0;
    }
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    e->processReplacing(ins, outs, n);
    if (b == 0) continue;  // the first block after a change may still be the paused one
    double eL = 0, eR = 0;
    for (int i = 0; i < n; i++) {
      if (!std::isfinite(outL[i]) || !std::isfinite(outR[i])) return false;
      eL += std::fabs(outL[i]);
      eR += std::fabs(outR[i]);
    }
    ok = ok && eL > 1.0 && eR > 1.0;
  }
  return ok;
}

// Runs a few blocks; true when every output sample is finite. For states that may be quiet
// by their settings (a volume depth of -100 %, say).
inline bool producesFiniteOutput(LfoDSP* e, int blocks = 3) {
  constexpr int n = 512;
  std::vector<float> inL(n, 0.25f), inR(n, -0.25f), outL(n), outR(n);
  for (int b = 0; b < blocks; b++) {
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    e->processReplacing(ins, outs, n);
    for (int i = 0; i < n; i++)
      if (!std::isfinite(outL[i]) || !std::isfinite(outR[i])) return false;
  }
  return true;
}

inline bool pauseReleased(LfoDSP* e) {
  return e->pause.request.load() <= 0 && e->pause.paused.load() == 0 && e->pause.ack.load() == 0;
}

using TempDir = ScratchDir;

// Graph g with three points (levels 0.5 at 12288 and 0.75 at 40960) and its closing point.
inline void drawThreePointGraph(LfoDSP* e, int g) {
  e->graphs.count[g] = 3;
  e->graphs.pos[g][1] = 12288.0;
  e->graphs.level[g][1] = 0.5;
  e->graphs.pos[g][2] = 40960.0;
  e->graphs.level[g][2] = 0.75;
  e->graphs.pos[g][3] = 65536.0;
  e->graphs.level[g][3] = e->graphs.level[g][0];
}

inline std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Hands a path to the engine the way the editor does, then sends the command.
inline void loadPresetFile(LfoDSP* e, const std::string& path) {
  std::snprintf(LFOGUI::of(e)->pathBuffer, sizeof LFOGUI::of(e)->pathBuffer, "%s", path.c_str());
  e->setParameter(83, 1.0f);
}
inline void loadShapeFile(LfoDSP* e, const std::string& path) {
  std::snprintf(LFOGUI::of(e)->pathBuffer, sizeof LFOGUI::of(e)->pathBuffer, "%s", path.c_str());
  e->setParameter(77, 1.0f);
}

inline std::string fixturePath(const std::string& name) {
  return std::string(VORTREL_SOURCE_DIR) + "/tests/fixtures/" + name;
}

}  // namespace chunktest
