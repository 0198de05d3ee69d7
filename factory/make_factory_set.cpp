// Makes the factory presets and shapes with the plug-in itself: each graph is written into a
// state record the engine hands out, the record is given back as a program, the settings are
// made through the engine's parameters, and the engine's own writers save the files.
//
//   vortrel_make_factory <folder>   writes <folder>/<group>/<name>.fxp and
//                                   <folder>/Shapes/<name>.shp
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/VortrelDSP.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/AudioEffectX.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster);

namespace {

// State record layout: three double[12][64] arrays (curve, position, level), then the point
// counts of the twelve graphs, one byte each.
constexpr int kRecordSize = 18824;
constexpr int kPoints = 64;
constexpr int kCurves = 0, kPositions = 6144, kLevels = 12288, kCounts = 18784;

struct Point {
  double x;            // 0 .. 1 of the cycle
  double out;          // output level 0 .. 1
  double curve = 0.5;  // of the segment that follows: 0.5 straight, below fast then slow, above slow then fast
};
struct Shape {
  const char* name;
  std::vector<Point> points;
};

std::vector<Point> sine() {
  std::vector<Point> p;
  for (int i = 0; i < 32; i++) p.push_back({i / 32.0, 0.5 + 0.5 * std::sin(2 * M_PI * i / 32.0)});
  return p;
}

std::vector<Point> steps(int n) {
  std::vector<Point> p;
  for (int i = 0; i < n; i++) {
    const double level = n == 1 ? 1.0 : double(i) / (n - 1);
    p.push_back({double(i) / n, level});
    p.push_back({(i + 1.0) / n - 1e-4, level});
  }
  return p;
}

const std::vector<Shape>& shapes() {
  static const std::vector<Shape> all = {
      {"Sine", sine()},
      {"Triangle", {{0, 0}, {0.5, 1}}},
      {"Saw Up", {{0, 0}, {0.999, 1}}},
      {"Saw Down", {{0, 1}, {0.999, 0}}},
      {"Square", {{0, 1}, {0.4999, 1}, {0.5, 0}, {0.9999, 0}}},
      {"Pulse 25", {{0, 1}, {0.2499, 1}, {0.25, 0}, {0.9999, 0}}},
      {"Decay", {{0, 1, 0.2}, {0.999, 0}}},
      {"Swell", {{0, 0, 0.8}, {0.999, 1}}},
      {"Steps 4", steps(4)},
      {"Bounce", {{0, 1, 0.8}, {0.5, 0}, {0.5001, 0.7, 0.8}, {0.8, 0}, {0.8001, 0.35, 0.8}, {0.95, 0}}},
      {"Double Hump", {{0, 0, 0.2}, {0.25, 1, 0.8}, {0.5, 0, 0.2}, {0.75, 0.6, 0.8}}},
      {"Spike", {{0, 0}, {0.45, 0.1, 0.8}, {0.5, 1, 0.2}, {0.55, 0.1}}},
  };
  return all;
}

// A graph written into the record; the closing point repeats the first point's level.
void putGraph(unsigned char* record, int g, const Shape& s) {
  auto at = [&](int base, int i) { return reinterpret_cast<double*>(record + base) + g * kPoints + i; };
  const int count = int(s.points.size());
  for (int i = 0; i < kPoints; i++) {
    const bool real = i < count;
    const Point& p = s.points[real ? i : 0];
    *at(kCurves, i) = real ? p.curve : 0.5;
    *at(kPositions, i) = real ? p.x * 65536.0 : 65536.0;
    *at(kLevels, i) = 1.0 - p.out;
  }
  record[kCounts + g] = static_cast<unsigned char>(count);
}

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterGetSampleRate: return 44100;
    case audioMasterGetBlockSize: return 512;
    default: return 0;
  }
}

struct Setting {
  int index;
  float value;
};
struct Preset {
  const char* group;
  const char* name;
  std::vector<int> graphs;  // lane graphs: cutoff, resonance, volume, pan, variable parameter
  std::vector<Setting> settings;
};

float rate(int timeIndex) { return (timeIndex + 0.5f) / 42.0f; }  // "1/4" is 18, "1/8" 21 ...
float type(int t) { return t / 92.0f; }
float graph(int g) { return g / 11.0f; }

// Parameters: 0 Rate, 4..8 lane depths (0.5 none), 10 Dotted, 11 Triplet, 12 cutoff, 13
// resonance, 14 filter on, 15 drive, 16 Smooth, 38 LFO Depth, 39 variable parameter, 40 mix,
// 66 filter type.
const std::vector<Preset>& presets() {
  static const std::vector<Preset> all = {
      {"Rhythmic", "Quarter Gate", {4, 0, 4, 0, 0}, {{0, rate(18)}, {6, 1.0f}, {14, 0}}},
      {"Rhythmic", "Eighth Pump", {6, 0, 6, 0, 0}, {{0, rate(21)}, {6, 0.95f}, {14, 0}, {16, 0.2f}}},
      {"Rhythmic",
       "Dotted Chop",
       {5, 0, 5, 0, 0},
       {{10, 1}, {0, rate(19)}, {6, 1.0f}, {12, 0.55f}, {14, 1}, {66, type(10)}}},
      {"Rhythmic", "Triplet Stutter", {8, 0, 8, 0, 0}, {{11, 1}, {0, rate(23)}, {6, 1.0f}, {14, 0}}},
      {"Sweeps",
       "Slow Low-Pass",
       {0, 0, 0, 0, 0},
       {{0, rate(6)}, {4, 0.85f}, {12, 0.45f}, {13, 0.3f}, {14, 1}, {66, type(10)}}},
      {"Sweeps",
       "Band Rise",
       {2, 0, 0, 0, 0},
       {{0, rate(9)}, {4, 0.9f}, {12, 0.35f}, {13, 0.55f}, {14, 1}, {66, type(16)}}},
      {"Sweeps",
       "Resonant Wah",
       {1, 0, 0, 0, 0},
       {{0, rate(21)}, {4, 0.8f}, {12, 0.5f}, {13, 0.8f}, {14, 1}, {66, type(8)}}},
      {"Sweeps",
       "Phaser Drift",
       {0, 0, 0, 0, 0},
       {{0, rate(3)}, {4, 0.75f}, {12, 0.5f}, {13, 0.6f}, {14, 1}, {66, type(62)}, {40, 0.7f}}},
      {"Textures",
       "Comb Shimmer",
       {10, 0, 0, 0, 0},
       {{0, rate(12)}, {4, 0.7f}, {12, 0.6f}, {13, 0.7f}, {14, 1}, {66, type(42)}, {40, 0.5f}}},
      {"Textures",
       "Formant Talk",
       {8, 0, 0, 0, 9},
       {{0, rate(18)}, {8, 0.9f}, {12, 0.5f}, {13, 0.4f}, {14, 1}, {66, type(89)}, {39, 0.3f}}},
      {"Textures", "Auto Pan Wide", {0, 0, 0, 0, 0}, {{0, rate(15)}, {7, 1.0f}, {14, 0}}},
      {"Textures",
       "Ring Wobble",
       {0, 0, 0, 0, 1},
       {{0, rate(21)}, {8, 0.8f}, {12, 0.4f}, {14, 1}, {66, type(79)}, {40, 0.6f}}},
  };
  return all;
}

bool makeFolder(const std::string& path) {
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored);
  return std::filesystem::is_directory(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string out = std::string(argv[1]) + "/";
  // The editor object reads the user's configuration: give it an empty home, so the files do
  // not depend on whoever runs this.
  std::string home = (std::filesystem::temp_directory_path() / "vortrel-factory-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);

  int written = 0;
  {
    std::unique_ptr<AudioEffect> effect(createEffectInstance(host));
    auto* dsp = static_cast<LfoDSP*>(effect.get());
    void* data = nullptr;
    if (effect->getChunk(&data, false) != kRecordSize) return 1;
    std::vector<unsigned char> blank(static_cast<unsigned char*>(data),
                                     static_cast<unsigned char*>(data) + kRecordSize);

    // Shapes: each in graph 0, the shown graph.
    makeFolder(out + "Shapes");
    for (const Shape& s : shapes()) {
      std::vector<unsigned char> record = blank;
      putGraph(record.data(), 0, s);
      effect->setChunk(record.data(), kRecordSize, true);
      const std::string path = out + "Shapes/" + s.name + ".shp";
      if (dsp->SaveShape_New(path.c_str())) written++;
      std::printf("%s\n", path.c_str());
    }

    // Presets: the twelve shapes in the twelve graphs, then each preset's settings.
    std::vector<unsigned char> all = blank;
    for (int g = 0; g < 12; g++) putGraph(all.data(), g, shapes()[size_t(g)]);
    for (const Preset& p : presets()) {
      effect->setChunk(all.data(), kRecordSize, true);
      for (int lane = 0; lane < 5; lane++) effect->setParameter(21 + lane, graph(p.graphs[size_t(lane)]));
      for (const Setting& s : p.settings) effect->setParameter(s.index, s.value);
      if (!makeFolder(out + p.group)) return 1;
      const std::string path = out + p.group + "/" + p.name + ".fxp";
      if (dsp->SavePreset(path.c_str())) written++;
      char rateText[32] = {};
      effect->getParameterDisplay(0, rateText);
      std::printf("%s (rate %s)\n", path.c_str(), rateText);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return written == int(shapes().size() + presets().size()) ? 0 : 1;
}
