// Rendering the window's eighteen skins, as every layout build does (open, resize, zoom).
#include <benchmark/benchmark.h>

#include <string>

#include "editor/SkinRender.h"
#include "editor/SkinSet.h"
#include "editor/VortrelConfig.h"
#include "platform/gui/vstgui.h"
#include "platform/svg/SvgImage.h"

using namespace VSTGUI;
using namespace vortrel;

namespace {

// The shipped skins, beside this source file.
void useShippedSkins() {
  std::string folder = __FILE__;
  // Everything through the last '/' of the source path is kept, so "bench/skin_bench.cpp" gives
  // "bench/../resources/"; with no '/' rfind's npos plus one wraps to 0 and the result is just
  // "../resources/".
  folder = folder.substr(0, folder.rfind('/') + 1) + "../resources/";
  setResourceDirectory(folder.c_str());
}

void BM_RenderAllSkins(benchmark::State& state) {
  useShippedSkins();
  // The argument is a percentage: 100 gives zoom 1.0 and 200 gives 2.0, scaling the frame's design
  // width and height.
  const double zoom = state.range(0) / 100.0;
  SkinSet skins;
  CFrame* frame = new CFrame(CRect(0, 0, kDesignWidth * zoom, kDesignHeight * zoom));
  for (auto _ : state) {
    // The same SkinSet and frame are reused, so every iteration re-renders all skins at one size.
    skins.renderAll(frame);
    benchmark::DoNotOptimize(skins.getBitmap(kSkinBackground));
  }
  frame->forget();
}
BENCHMARK(BM_RenderAllSkins)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ParseBackground(benchmark::State& state) {
  useShippedSkins();
  CMoskSVG skin(kSkins[kSkinBackground].name);
  IPlatformSVG* data = skin.getPlatformSVG();
  for (auto _ : state) {
    // Parsing uses "px" units at 72 dpi; each parsed image is deleted within its iteration, so
    // memory stays flat across iterations.
    svg::Image* image = svg::nsvgParse(data->getPointer(), static_cast<size_t>(data->getSize()), "px", 72);
    benchmark::DoNotOptimize(image);
    svg::nsvgDelete(image);
  }
  if (data) data->forget();
}
BENCHMARK(BM_ParseBackground)->Unit(benchmark::kMicrosecond);

void BM_ParseConfiguration(benchmark::State& state) {
  const std::string text =
      "[64][1][Bass/Wobble.fxp][1][30][0][900][400][255][0][0][200][0][255][0][200][0][40]\n# comment\n";
  for (auto _ : state) {
    // A fresh config per iteration keeps fields set by one parse from carrying into the next.
    VortrelConfig config;
    parseVortrelConfig(text.data(), text.size(), "/presets/", config);
    benchmark::DoNotOptimize(config.gridOpacity);
  }
}
BENCHMARK(BM_ParseConfiguration);

}  // namespace

BENCHMARK_MAIN();
