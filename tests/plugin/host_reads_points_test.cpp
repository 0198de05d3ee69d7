// What a host reads of graph 0's points (parameters 42-65) before any audio block: the built
// plug-in in the test host, its editor open on a private X server, and no block processed. At
// creation, after a state chunk, after a preset and a shape picked in the window and after a
// point dragged in the window, getParameter answers the graph the plug-in holds: the values its
// own texts show, and the values it still answers once audio has run.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Xlib's macros clash with names above, so they come last.
#include "tests/plugin/editor_host_fixture.h"

namespace {

constexpr int kFirstPoint = 42, kLastPoint = 65;
// The graph's place in the window and its size at design size.
constexpr int kGraphLeft = 145, kGraphTop = 30, kGraphW = 388, kGraphH = 240;

class HostReadsPoints : public EditorHostTest {
 protected:
  // A state whose graph 0 differs from the default one in the level, position and curve of
  // its points 1 and 2.
  std::vector<uint8_t> changedState() { return stateWith({{45, 0.75f}, {46, 0.3f}, {47, 0.2f}, {48, 0.4f}}); }

  // The window opened on the presets folder, then clicked at (x, y) to load a file.
  void loadInTheWindow(int x, int y, const std::string& when) {
    openEditor(0);
    if (!display) return;
    const std::vector<float> before = points();
    moveTo(x, y);
    button(true);
    button(false);
    EXPECT_TRUE(idleUntil([&] { return points() != before; })) << "nothing was loaded " << when;
    expectHeldValuesAnswered(when);
  }

  std::vector<float> points() {
    std::vector<float> v;
    for (int i = kFirstPoint; i <= kLastPoint; ++i) v.push_back(plugin->getParameter(i));
    return v;
  }

  // Every point parameter agrees with its text (level, position and curve in per cent), and
  // stays as it is once a block has run.
  void expectHeldValuesAnswered(const std::string& when) {
    SCOPED_TRACE(when);
    const std::vector<float> before = points();
    for (int i = kFirstPoint; i <= kLastPoint; ++i) {
      const int shown = std::atoi(plugin->parameterDisplay(i).c_str());
      EXPECT_NEAR(before[size_t(i - kFirstPoint)] * 100.0f, float(shown), 0.5f)
          << plugin->parameterName(i) << " shows " << shown;
    }
    vhost::AudioBuffers b(2, 2, 64);
    plugin->process(b);
    const std::vector<float> after = points();
    for (int i = kFirstPoint; i <= kLastPoint; ++i)
      EXPECT_NEAR(after[size_t(i - kFirstPoint)], before[size_t(i - kFirstPoint)], 1e-6f) << plugin->parameterName(i);
  }
};

}  // namespace

TEST_P(HostReadsPoints, AtCreation) {
  openEditor(0);
  if (!display) return;
  EXPECT_EQ(plugin->getParameter(42), 1.0f);  // "Point Y0" shows 100
  expectHeldValuesAnswered("at creation");
}

TEST_P(HostReadsPoints, AfterAStateChunk) {
  const std::vector<uint8_t> state = changedState();
  ASSERT_FALSE(state.empty());
  openEditor(0);
  if (!display) return;
  plugin->setChunk(state);
  EXPECT_NEAR(plugin->getParameter(45), 0.75f, 1e-6f);
  expectHeldValuesAnswered("after setChunk");
}

// The next-preset button and the shape rocker each load the only file of their folder.
TEST_P(HostReadsPoints, AfterAPresetLoadedInTheWindow) {
  const std::vector<uint8_t> state = changedState();
  ASSERT_FALSE(state.empty());
  std::filesystem::create_directories(presetsFolder());
  writeProgramFile(presetsFolder() + "Moved.fxp", state);
  loadInTheWindow(692, 12, "after a preset");
}

TEST_P(HostReadsPoints, AfterAShapeLoadedInTheWindow) {
  std::filesystem::create_directories(presetsFolder() + "Shapes");
  std::filesystem::copy_file(std::string(VORTREL_SOURCE_DIR) + "/tests/fixtures/files_shape_2056_pixels.shp",
                             presetsFolder() + "Shapes/Old.shp");
  loadInTheWindow(543, 13, "after a shape");
}

// Point 1 of the default graph (at the middle, level 0) dragged up a quarter of the graph.
TEST_P(HostReadsPoints, AfterAPointDraggedInTheWindow) {
  openEditor(0);
  if (!display) return;
  const int x = kGraphLeft + kGraphW / 2, y = kGraphTop + kGraphH;
  ASSERT_NEAR(plugin->getParameter(45), 0.0f, 1e-6f);
  ASSERT_NEAR(plugin->getParameter(46), 0.5f, 1e-6f);
  dragFrom(x, y - 1, 0, -kGraphH / 4);
  EXPECT_NEAR(plugin->getParameter(45), 0.25f, 0.01f);
  expectHeldValuesAnswered("after a drag");
}

INSTANTIATE_FOR_BOTH_BUNDLES(HostReadsPoints);
