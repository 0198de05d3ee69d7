// Every output of the built bundles, compared with a recorded table: audio samples, MIDI
// handed to the host, the state chunk and the parameter texts after a run, for all 93 filter
// types, the lane and MIDI settings, block sizes and sample rates. Refactoring and speed work
// must leave each of them bit for bit as recorded.
//
// The table is tests/fixtures/golden_output.txt. To record it anew (only when an output is
// meant to change), run with VORTREL_GOLDEN_WRITE=1; the file is rewritten with one line per
// case, and the test passes.
//
// glibc picks its math functions at run time by the processor's features (FMA and AVX2
// variants), and their last bits can differ between variants. The table records the features
// it was made with; on a machine with other features the comparison is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

// One change made between blocks: a parameter through the host's entry point, or MIDI.
struct Step {
  int block;
  int index;  // parameter index, or -1 for the MIDI event below
  float value;
  VstMidiEvent midi;
};

struct Case {
  std::string name;
  float rate = 48000.0f;
  int block = 512;
  int frames = 6144;
  bool playing = true;
  bool timeInfo = true;
  double tempo = 120.0;
  double ppq = 0.0;
  std::vector<std::pair<int, float>> params;  // before the first block
  std::vector<Step> steps;
  // Settings the host cannot reach through parameters (the editor's commands), written into
  // the state chunk's bytes at these offsets and restored before the base parameters.
  std::vector<std::pair<size_t, uint8_t>> chunkBytes;
};

// Offsets of single-byte settings in the state chunk.
constexpr size_t kChunkCcNumber = 18796;
constexpr size_t kChunkAnchor = 18808;
constexpr size_t kChunkNoteToCutoff = 18814;

uint64_t fnv(uint64_t h, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; i++) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

constexpr uint64_t kFnvStart = 14695981039346656037ull;

// Deterministic input: noise plus a low sine on the left, other noise on the right.
float inputSample(int channel, int i) {
  uint32_t s = (uint32_t)i * 2654435761u + (channel ? 0x9E3779B9u : 12345u);
  s ^= s >> 15;
  s *= 2246822519u;
  s ^= s >> 13;
  const float n = (float)(s & 0xFFFF) / 32768.0f - 1.0f;
  return channel ? 0.45f * n : 0.3f * n + 0.4f * std::sin(0.01f * (float)i);
}

// Everything in the base setting modulates: all five lanes on different graphs, graph 0
// drawn anew through its host parameters after the first block.
std::vector<std::pair<int, float>> baseParams(int type) {
  return {{0, 0.55f},
          {1, 0.6f},
          {2, 0.1f},
          {3, 0.62f},
          {4, 0.8f},
          {5, 0.7f},
          {6, 0.65f},
          {7, 0.3f},
          {8, 0.75f},
          {12, 0.55f},
          {13, 0.6f},
          {14, 1.0f},
          {15, 0.3f},
          {16, 0.4f},
          {21, 0.0f},
          {22, 1.0f / 11.0f},
          {23, 2.0f / 11.0f},
          {24, 3.0f / 11.0f},
          {25, 4.0f / 11.0f},
          {26, 0.45f},
          {27, 0.6f},
          {28, 0.3f},
          {29, 0.8f},
          {30, 0.95f},
          {38, 0.9f},
          {39, 0.35f},
          {40, 0.85f},
          {41, 0.5f},
          {66, (float)type / 92.0f}};
}

std::vector<Step> graphZeroEdits() {
  std::vector<Step> s;
  // Point 1 lower and earlier, its curve bent; point 2 and its curve.
  const std::pair<int, float> edits[] = {{45, 0.2f}, {46, 0.3f}, {47, 0.8f}, {48, 0.9f}, {49, 0.7f}, {50, 0.1f}};
  for (auto& e : edits) s.push_back({1, e.first, e.second, {}});
  return s;
}

Step midi(int block, int frame, uint8_t status, uint8_t d1, uint8_t d2) {
  return {block, -1, 0.0f, vhost::midiEvent(frame, status, d1, d2)};
}

std::vector<Case> cases() {
  std::vector<Case> all;
  for (int t = 0; t < 93; t++) {
    Case c;
    c.name = "type" + std::to_string(t);
    c.params = baseParams(t);
    c.steps = graphZeroEdits();
    all.push_back(c);
  }
  auto variant = [&](const std::string& name, int type, std::vector<std::pair<int, float>> extra,
                     std::vector<Step> steps = {}) {
    Case c;
    c.name = name;
    c.params = baseParams(type);
    for (auto& e : extra) c.params.push_back(e);
    c.steps = graphZeroEdits();
    for (auto& s : steps) c.steps.push_back(s);
    all.push_back(c);
    return &all.back();
  };
  variant("free", 10, {{9, 0.0f}, {0, 0.3f}});
  variant("free_fast", 10, {{9, 0.0f}, {0, 1.0f}});
  variant("dotted", 10, {{10, 1.0f}});
  variant("triplet", 10, {{11, 1.0f}, {0, 0.8f}});
  variant("rate0", 10, {{0, 0.0f}});
  variant("rate1", 10, {{0, 1.0f}});
  variant("swing0_pwm0", 10, {{1, 0.0f}, {3, 0.0f}});
  variant("swing1_pwm1", 10, {{1, 1.0f}, {3, 1.0f}});
  variant("smooth0", 10, {{16, 0.0f}});
  variant("smooth1", 10, {{16, 1.0f}});
  variant("timing0", 10, {{41, 0.0f}});
  variant("timing1", 10, {{41, 1.0f}});
  variant("depth0", 10, {{38, 0.0f}});
  variant("filter_off", 10, {{14, 0.0f}});
  variant("mix0", 10, {{40, 0.0f}});
  variant("drive1", 10, {{15, 1.0f}});
  variant("xov", 10, {{67, 1.0f}, {69, 0.3f}});
  variant("xov_inv", 10, {{67, 1.0f}, {68, 1.0f}, {69, 0.7f}});
  variant("xov_type86", 86, {{67, 1.0f}, {69, 0.5f}});
  variant("xov_type87", 87, {{67, 1.0f}, {68, 1.0f}, {69, 0.2f}});
  variant("xov_change", 10, {{67, 1.0f}, {69, 0.5f}}, {{6, 69, 0.52f, {}}});
  variant("params_midrun", 10, {},
          {{3, 12, 0.2f, {}}, {4, 13, 0.9f, {}}, {5, 66, 35.0f / 92.0f, {}}, {6, 39, 0.8f, {}}, {7, 40, 0.5f, {}}});
  variant("anchor_off", 10, {})->chunkBytes = {{kChunkAnchor, 0}};
  variant("retrig", 10, {{17, 0.5f}}, {midi(2, 100, 0x90, 64, 100), midi(5, 3, 0x80, 64, 0)});
  variant("gate", 10, {{18, 1.0f}}, {midi(1, 0, 0x90, 70, 120), midi(4, 500, 0x80, 70, 0)});
  // Env mode from the start: blocks before the first note, one cycle per note, a hold between.
  variant("env_mode", 10, {{17, 1.0f}},
          {midi(2, 100, 0x90, 64, 100), midi(5, 3, 0x80, 64, 0), midi(8, 40, 0x90, 60, 90)});
  variant("vel_pw", 10, {{19, 1.0f}, {17, 0.5f}}, {midi(2, 9, 0x90, 65, 30), midi(6, 9, 0x90, 67, 127)});
  variant("note_rate", 10, {{20, 1.0f}, {17, 0.5f}}, {midi(2, 9, 0x90, 72, 100), midi(6, 9, 0x90, 84, 100)});
  variant("note_cutoff", 10, {}, {midi(2, 9, 0x90, 96, 100), midi(6, 9, 0x90, 30, 100)})->chunkBytes = {
      {kChunkNoteToCutoff, 1}};
  variant("note_graphs", 10, {},
          {midi(1, 5, 0x90, 3, 100), midi(2, 5, 0x90, 17, 100), midi(3, 5, 0x90, 29, 100), midi(4, 5, 0x90, 41, 100),
           midi(5, 5, 0x90, 59, 100)});
  variant("controllers", 10, {},
          {midi(1, 10, 0xB0, 56, 40), midi(2, 10, 0xB0, 57, 90), midi(3, 10, 0xB0, 58, 20), midi(4, 10, 0xB0, 59, 100),
           midi(5, 10, 0xB0, 60, 64), midi(6, 10, 0xB0, 123, 0)});
  variant("cc_out", 10, {})->chunkBytes = {{kChunkCcNumber, 74}};
  variant("cc_out_notes", 10, {{17, 0.5f}},
          {midi(2, 100, 0x90, 64, 100), midi(3, 0, 0xE0, 0, 64), midi(5, 3, 0x80, 64, 0)})
      ->chunkBytes = {{kChunkCcNumber, 1}};
  variant("warps", 10,
          {{31, 0.1f}, {32, 0.5f}, {33, 0.9f}, {21, 5.0f / 11.0f}, {22, 6.0f / 11.0f}, {23, 7.0f / 11.0f}});
  for (int b : {1, 7, 12, 13, 32, 100, 4096, 40000}) {
    Case* c = variant("block" + std::to_string(b), 10, {{67, 1.0f}});
    c->block = b;
    c->frames = b == 40000 ? 80000 : 6144;
    for (auto& s : c->steps) s.block = 0;  // every size sees the edit at the same point: before block 0
  }
  for (float r : {22050.0f, 32000.0f, 44100.0f, 88200.0f, 96000.0f, 192000.0f}) {
    Case* c = variant("rate" + std::to_string((int)r), 3, {{67, 1.0f}});
    c->rate = r;
  }
  {
    Case* c = variant("stopped", 10, {});
    c->playing = false;
  }
  {
    Case* c = variant("no_time_info", 10, {});
    c->timeInfo = false;
  }
  {
    Case* c = variant("tempo_offset", 10, {});
    c->tempo = 97.5;
    c->ppq = 13.37;
  }
  return all;
}

std::string runCase(const std::string& bundle, const Case& c) {
  vhost::HostConfig cfg;
  cfg.sampleRate = c.rate;
  cfg.blockSize = c.block;
  cfg.playing = c.playing;
  cfg.timeInfoAvailable = c.timeInfo;
  cfg.tempo = c.tempo;
  cfg.ppqPos = c.ppq;
  auto p = bundles::load(bundle, cfg);
  if (!p) return "load failed";
  if (!c.chunkBytes.empty()) {
    std::vector<uint8_t> chunk = p->getChunk();
    for (auto& kv : c.chunkBytes) chunk.at(kv.first) = kv.second;
    p->setChunk(chunk);
  }
  for (auto& kv : c.params) p->setParameter(kv.first, kv.second);

  uint64_t audio = kFnvStart, events = kFnvStart;
  const int blocks = (c.frames + c.block - 1) / c.block;
  for (int b = 0; b < blocks; b++) {
    std::vector<VstMidiEvent> in;
    for (auto& s : c.steps) {
      if (s.block != b) continue;
      if (s.index >= 0)
        p->setParameter(s.index, s.value);
      else
        in.push_back(s.midi);
    }
    const int n = std::min(c.block, c.frames - b * c.block);
    vhost::AudioBuffers buf(2, 2, n);
    for (int i = 0; i < n; i++) {
      buf.in[0][i] = inputSample(0, b * c.block + i);
      buf.in[1][i] = inputSample(1, b * c.block + i);
    }
    if (in.empty())
      p->process(buf);
    else
      p->process(buf, in);
    audio = fnv(audio, buf.out[0].data(), n * sizeof(float));
    audio = fnv(audio, buf.out[1].data(), n * sizeof(float));
  }
  for (const VstMidiEvent& e : p->midiOut()) {
    events = fnv(events, &e.deltaFrames, sizeof(e.deltaFrames));
    events = fnv(events, e.midiData, 3);
  }
  const std::vector<uint8_t> chunk = p->getChunk();
  const uint64_t state = fnv(kFnvStart, chunk.data(), chunk.size());
  uint64_t texts = kFnvStart;
  for (int i = 0; i < 70; i++) {
    const std::string t = p->parameterDisplay(i) + "|" + p->parameterName(i) + "|" + p->parameterLabel(i);
    texts = fnv(texts, t.data(), t.size() + 1);
    const float v = p->getParameter(i);
    texts = fnv(texts, &v, sizeof v);
  }
  char line[160];
  std::snprintf(line, sizeof line, "audio %016llx midi %016llx/%zu chunk %016llx texts %016llx",
                (unsigned long long)audio, (unsigned long long)events, p->midiOut().size(), (unsigned long long)state,
                (unsigned long long)texts);
  return line;
}

std::string machineFeatures() {
  __builtin_cpu_init();
  return std::string("fma=") + (__builtin_cpu_supports("fma") ? "1" : "0") +
         " avx2=" + (__builtin_cpu_supports("avx2") ? "1" : "0");
}

const char* goldenPath() { return VORTREL_SOURCE_DIR "/tests/fixtures/golden_output.txt"; }

bool writing() {
  const char* w = std::getenv("VORTREL_GOLDEN_WRITE");
  return w && *w && std::strcmp(w, "0") != 0;
}

std::map<std::string, std::string> readGolden() {
  std::map<std::string, std::string> m;
  std::ifstream f(goldenPath());
  std::string line;
  while (std::getline(f, line)) {
    const size_t sp = line.find(' ');
    if (sp != std::string::npos) m[line.substr(0, sp)] = line.substr(sp + 1);
  }
  return m;
}

// Writing: each test adds its lines, and the file is rewritten whole at the end.
std::mutex gWriteMutex;
std::map<std::string, std::string>& written() {
  static std::map<std::string, std::string> m = readGolden();
  return m;
}

void flushGolden() {
  std::ofstream f(goldenPath());
  written()["machine"] = machineFeatures();
  for (auto& kv : written()) f << kv.first << ' ' << kv.second << '\n';
}

class Golden : public bundles::BundleTest {};

TEST_P(Golden, EveryOutputIsAsRecorded) {
  const std::string bundle = GetParam();
  const std::map<std::string, std::string> golden = readGolden();
  if (!writing()) {
    auto m = golden.find("machine");
    if (m == golden.end() || m->second != machineFeatures())
      GTEST_SKIP() << "recorded on a machine with " << (m == golden.end() ? "?" : m->second) << ", this one has "
                   << machineFeatures();
  }
  for (const Case& c : cases()) {
    const std::string key = bundle + "/" + c.name;
    const std::string got = runCase(bundle, c);
    if (writing()) {
      std::lock_guard<std::mutex> lock(gWriteMutex);
      written()[key] = got;
      continue;
    }
    auto it = golden.find(key);
    ASSERT_NE(it, golden.end()) << key << " is not recorded; record with VORTREL_GOLDEN_WRITE=1";
    EXPECT_EQ(it->second, got) << key;
  }
  if (writing()) {
    std::lock_guard<std::mutex> lock(gWriteMutex);
    flushGolden();
  }
}

INSTANTIATE_FOR_BOTH_BUNDLES(Golden);

}  // namespace
