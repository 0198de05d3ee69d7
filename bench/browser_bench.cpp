// The browser and the plot feed: one measurement of the filter-response plot, and a rescan of
// a presets tree of 1,000 presets in 50 folders with both menus rebuilt, alone and beside what
// a scan must not take long over: a folder of 10,000 presets, one of 100,000 other files, one of
// 160,000 other files with 26 presets among them, folders nested 200 deep, a link to "/".
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/browser/PresetBrowser.h"
#include "editor/plot/FilterPlotFeed.h"
#include "filter/VFilter.h"
#include "platform/gui/COptionMenu.h"

namespace {

void BM_PlotMeasure(benchmark::State& state) {
  FilterPlotFeed feed;
  const float type = float(state.range(0));
  const float params[7] = {0.0f, 1.0f, type / 92.0f, 0.5f, 0.5f, 0.5f, 0.8f};
  std::vector<float> columns(388);
  for (auto _ : state) {
    feed.measure(params, columns.data(), 388);
    benchmark::DoNotOptimize(columns.data());
  }
  state.SetLabel(VFilter::kTypeNames[state.range(0)]);
}
BENCHMARK(BM_PlotMeasure)
    ->Arg(0)
    ->Arg(10)
    ->Arg(45)
    ->Arg(65)
    ->Arg(85)
    ->Arg(86)
    ->Arg(87)
    ->Arg(90)
    ->Unit(benchmark::kMicrosecond);

struct NoHost : PresetBrowser::Host {
  bool loadFile(BrowserType, const char*) override { return true; }
  void showFileName(const char*) override {}
  bool saveFile(BrowserType, const char*) override { return true; }
  void showMessage(const char*, const char*) override {}
};

// 50 folders of 20 presets each, and 12 shapes.
struct Tree {
  Tree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vortrel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root = pattern;
    const std::string base = root + "/data/Qorv Records/Vortrel Presets/";
    for (int f = 0; f < 50; f++) {
      const std::string folder = base + "Folder " + std::to_string(f) + "/";
      std::filesystem::create_directories(folder);
      for (int p = 0; p < 20; p++) std::ofstream(folder + "Preset " + std::to_string(p) + ".fxp") << "x";
    }
    std::filesystem::create_directories(base + "Shapes");
    for (int s = 0; s < 12; s++) std::ofstream(base + "Shapes/Shape " + std::to_string(s) + ".shp") << "x";
  }
  ~Tree() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
  std::string root;
};

std::string presetsFolderOf(const Tree& tree) { return tree.root + "/data/Qorv Records/Vortrel Presets/"; }

// A folder of 10,000 presets beside Tree's folders: more than a menu lists.
struct ManyPresets : Tree {
  ManyPresets() {
    if (root.empty()) return;
    const std::string many = presetsFolderOf(*this) + "Many/";
    std::filesystem::create_directories(many);
    for (int i = 0; i < 10000; i++) std::ofstream(many + std::to_string(i) + ".fxp") << "x";
  }
};

// A folder of 100,000 files that are not presets beside Tree's folders.
struct HundredThousandFiles : Tree {
  HundredThousandFiles() {
    if (root.empty()) return;
    const std::string samples = presetsFolderOf(*this) + "Samples/";
    std::filesystem::create_directories(samples);
    for (int i = 0; i < 100000; i++) std::ofstream(samples + std::to_string(i) + ".wav");
  }
};

// A folder of 160,000 files that are not presets with A.fxp to Z.fxp among them, half made
// before the other files and half after.
struct PresetsAmongOtherFiles : Tree {
  PresetsAmongOtherFiles() {
    if (root.empty()) return;
    const std::string library = presetsFolderOf(*this) + "Library/";
    std::filesystem::create_directories(library);
    for (char c = 'A'; c <= 'M'; c++) std::ofstream(library + c + ".fxp") << "x";
    for (int i = 0; i < 160000; i++) std::ofstream(library + std::to_string(i) + ".wav");
    for (char c = 'N'; c <= 'Z'; c++) std::ofstream(library + c + ".fxp") << "x";
  }
};

// Folders nested 200 deep, each with five presets and five other files.
struct DeepTree : Tree {
  DeepTree() {
    if (root.empty()) return;
    std::string folder = presetsFolderOf(*this);
    for (int level = 0; level < 200; level++) {
      folder.append("D").append(std::to_string(level)).append("/");
      std::filesystem::create_directories(folder);
      for (int i = 0; i < 5; i++) {
        const std::string n = std::to_string(i);
        std::ofstream(folder + "p" + n + ".fxp") << "x";
        std::ofstream(folder + "n" + n + ".txt") << "x";
      }
    }
  }
};

// A link to "/" in the presets folder.
struct LinkToRoot : Tree {
  LinkToRoot() {
    if (!root.empty()) std::filesystem::create_symlink("/", presetsFolderOf(*this) + "Everything");
  }
};

template <class T>
void BM_ScanAndBuildMenus(benchmark::State& state) {
  static T tree;
  PresetsFolderRoots roots;
  roots.dataHome = tree.root + "/data";
  roots.home = tree.root + "/home";
  NoHost host;
  PresetBrowser browser(host, {}, roots, [](const std::vector<std::string>&) { return true; });
  auto* presets = new VSTGUI::COptionMenu(VSTGUI::CRect(0, 0, 100, 12), nullptr, 83, nullptr, nullptr, 0x4401);
  auto* shapes = new VSTGUI::COptionMenu(VSTGUI::CRect(0, 0, 30, 12), nullptr, 77, nullptr, nullptr, 0x4A00);
  browser.attachMenus(presets, shapes, nullptr);
  for (auto _ : state) {
    browser.updatePresetMenu();
    browser.updateShapeMenu();
  }
  state.counters["presets"] = double(browser.files(kPresetBrowser).size());
  browser.releaseMenus();
  presets->forget();
  shapes->forget();
}
BENCHMARK(BM_ScanAndBuildMenus<Tree>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndBuildMenus<ManyPresets>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndBuildMenus<HundredThousandFiles>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndBuildMenus<PresetsAmongOtherFiles>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndBuildMenus<DeepTree>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndBuildMenus<LinkToRoot>)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
