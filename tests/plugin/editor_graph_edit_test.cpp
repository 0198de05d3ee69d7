// A graph edit through the built plug-in, as a user makes it: the editor open in a host window
// on a private X server, audio running on another thread, a point of the graph dragged with
// real input. On graph 0 the first eight points travel to the host as automation of their
// parameters, one touch (begin, values, end) of each parameter per drag; on any other graph the
// whole graph goes into the engine without automation. The same host hears a slider drag as one
// begin/end pair around its values and nothing of a click on a readout, a rocker click as one
// touch of the parameter it steps, and a drag whose window closes or hides as ended there.
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <thread>

// Xlib's macros clash with names above, so they come last.
#include "tests/plugin/editor_host_fixture.h"
#include <X11/extensions/XTest.h>

namespace {

// The graph container's place and the graph's size at design size.
constexpr int kGraphLeft = 145, kGraphTop = 30, kGraphW = 388, kGraphH = 240;
// The graph selector: 12 segments of 19 pixels from (143, 8).
constexpr int kSelectorLeft = 143, kSelectorTop = 8, kSegment = 19;
// In the state chunk: the graphs' point counts, a byte each, and the shown graph.
constexpr size_t kChunkCountsAt = 18784, kChunkShownAt = 18797;

class EditorGraphEdit : public EditorHostTest {
 protected:
  void SetUp() override {
    openEditor(1);  // graph 0's points follow their parameters from the first block
    if (!display) return;
    audio = std::thread([this] {
      vhost::AudioBuffers b(2, 2, 256);
      b.fillInput(0.1f);
      while (!stop) {
        plugin->process(b);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    handled();
  }
  void TearDown() override {
    stopAudio();
    EditorHostTest::TearDown();
  }
  // Reading the host's records needs the audio thread stopped.
  void stopAudio() {
    stop = true;
    if (audio.joinable()) audio.join();
  }
  // Three new points before the middle one (the default shape has points at 0, 1/2 and the
  // closing one at 1), each added with a double-click.
  void addPoints() {
    for (double f : {0.2, 0.3, 0.4}) addPointAt(kGraphLeft + int(f * kGraphW), kGraphTop + kGraphH / 3);
  }
  // A double-click that adds a point to the shown graph. The X server times the presses, and
  // the two go to it at once so that it times them close together. Should a busy machine hold
  // the server between them all the same, no point comes, and the double-click is made again,
  // apart from the presses before.
  void addPointAt(int x, int y) {
    moveTo(x, y);
    const int before = shownPoints();
    for (int attempt = 0; attempt < 10 && shownPoints() == before; ++attempt) {
      if (attempt > 0) pauseBeforeTheNextPress();
      for (Bool down : {True, False, True, False}) XTestFakeButtonEvent(display, 1, down, CurrentTime);
      XSync(display, False);
      handled();
    }
    ASSERT_EQ(shownPoints(), before + 1) << "no point added at " << x << ", " << y;
  }
  // How many points the shown graph has, as the state says.
  int shownPoints() {
    const std::vector<uint8_t> chunk = plugin->getChunk();
    if (chunk.size() <= kChunkShownAt) return -1;
    return chunk[kChunkCountsAt + chunk[kChunkShownAt]];
  }
  // The host's begin, value and end calls so far, as "begin 12; value 12; end 12".
  std::string trail() const {
    std::string s;
    for (const vhost::HostCall& c : plugin->calls()) {
      const char* kind = c.opcode == audioMasterBeginEdit  ? "begin "
                         : c.opcode == audioMasterEndEdit  ? "end "
                         : c.opcode == audioMasterAutomate ? "value "
                                                           : nullptr;
      if (kind) s += (s.empty() ? "" : "; ") + std::string(kind) + std::to_string(c.index);
    }
    return s;
  }
  // Where point k of graph 0 is, from its parameters.
  void pointPlace(int k, int& x, int& y) {
    x = kGraphLeft + int(std::lround(plugin->getParameter(43 + 3 * k) * kGraphW));
    y = kGraphTop + int(std::lround((1.0f - plugin->getParameter(42 + 3 * k)) * kGraphH));
  }

  std::thread audio;
  std::atomic<bool> stop{false};
};

}  // namespace

TEST_P(EditorGraphEdit, Graph0PointDragIsOneTouchOfEachParameter) {
  if (!display) return;
  addPoints();
  int x, y;
  pointPlace(3, x, y);
  ASSERT_NEAR(x, kGraphLeft + 0.4 * kGraphW, 2);
  plugin->clearRecords();
  dragFrom(x, y, 20, 30);
  stopAudio();
  // Position then level of point 3, each begun with its first value at the press, their values
  // in turn while the point moves, both ended at the release.
  const std::string said = trail();
  EXPECT_TRUE(std::regex_match(said, std::regex("begin 52; value 52; begin 51; value 51(; value 52; value 51)+; "
                                                "end 52; end 51")))
      << said;
  // The point now lies where it was let go.
  EXPECT_NEAR(plugin->getParameter(52) * kGraphW, x + 20 - kGraphLeft, 1.5);
  EXPECT_NEAR((1.0f - plugin->getParameter(51)) * kGraphH, y + 30 - kGraphTop, 1.5);
}

TEST_P(EditorGraphEdit, OtherGraphsGoIntoTheEngineWithoutAutomation) {
  if (!display) return;
  // Graph 2 in the selector, the same points as on graph 0 in the test above.
  moveTo(kSelectorLeft + kSegment + kSegment / 2, kSelectorTop + 9);
  button(true);
  button(false);
  plugin->clearRecords();
  addPoints();
  const int x = kGraphLeft + int(0.4 * kGraphW), y = kGraphTop + kGraphH / 3;
  stopAudio();
  EXPECT_TRUE(plugin->automation().empty());
  const std::vector<uint8_t> before = plugin->getChunk();
  plugin->clearRecords();
  dragFrom(x, y, 20, 30);
  EXPECT_TRUE(plugin->automation().empty());
  EXPECT_TRUE(plugin->edits().empty());
  EXPECT_NE(plugin->getChunk(), before);  // graph 2's points changed in the engine
}

// The rate slider dragged and the swing readout clicked: the drag a begin, its values, an end,
// in the order the host received them; the click nothing, the swing kept bit for bit.
TEST_P(EditorGraphEdit, SliderAndReadoutGesturesReachTheHostInPairs) {
  if (!display) return;
  struct Gesture {
    int index, x, y, dx;
  };
  const float swing = plugin->getParameter(1);
  const Gesture gestures[] = {{0, 216, 306, 12}, {1, 281, 319, 0}};
  plugin->clearRecords();
  for (const Gesture& g : gestures) dragFrom(g.x, g.y, g.dx, 0);  // apart: no double-click
  stopAudio();
  std::vector<std::pair<VstInt32, VstInt32>> trail;  // opcode, index
  for (const vhost::HostCall& c : plugin->calls())
    if (c.opcode == audioMasterBeginEdit || c.opcode == audioMasterEndEdit || c.opcode == audioMasterAutomate)
      trail.emplace_back(c.opcode, c.index);
  size_t at = 0;
  ASSERT_LT(at + 2, trail.size());
  EXPECT_EQ(trail[at++], std::make_pair(VstInt32(audioMasterBeginEdit), VstInt32(0)));
  int values = 0;
  while (at < trail.size() && trail[at].first == audioMasterAutomate && trail[at].second == 0) at++, values++;
  EXPECT_GE(values, 1);
  ASSERT_LT(at, trail.size());
  EXPECT_EQ(trail[at++], std::make_pair(VstInt32(audioMasterEndEdit), VstInt32(0)));
  EXPECT_EQ(at, trail.size()) << "the click told the host";
  const float kept = plugin->getParameter(1);
  EXPECT_EQ(std::memcmp(&kept, &swing, sizeof kept), 0) << swing << " became " << kept;
}

// A click on the upper half of a rocker: the lane rockers step their lane's graph, the
// filter-type rocker the filter type, each one touch of that parameter with the new value.
// Vortrel_MFX has neither.
TEST_P(EditorGraphEdit, RockerClickIsOneTouchOfTheParameterItSteps) {
  if (!display) return;
  if (std::string(GetParam()) == "Vortrel_MFX") return;  // nothing to click there
  stopAudio();
  struct Rocker {
    int x, y;  // the upper half of the rocker, 12 x 20 pixels at design size
    int index;
    float before, after;
  };
  plugin->setParameter(66, 5 / 92.0f);
  const Rocker rockers[] = {{611, 76, 21, 0.0f, 1 / 11.0f}, {611, 204, 25, 0.0f, 1 / 11.0f}, {115, 36, 66, 5, 6}};
  for (const Rocker& r : rockers) {
    SCOPED_TRACE(r.index);
    plugin->clearRecords();
    dragFrom(r.x, r.y, 0, 0);  // each somewhere else: no double-click
    const std::string said = trail();
    const std::string i = std::to_string(r.index);
    EXPECT_EQ(said, "begin " + i + "; value " + i + "; end " + i);
    const float after = r.index == 66 ? std::round(plugin->getParameter(66) * 92) : plugin->getParameter(r.index);
    EXPECT_NEAR(after, r.after, 1e-6);
  }
}

// The rate slider held while the host closes the window, or hides it: the host hears the end
// of the touch then, and the next drag is a whole touch again.
TEST_P(EditorGraphEdit, ADragWhoseWindowGoesEndsItsTouch) {
  if (!display) return;
  stopAudio();
  bool closed = false;
  const std::function<void()> interruptions[] = {
      [&] {
        plugin->editorClose();
        closed = true;
      },
      [&] {
        XUnmapWindow(display, hostWindow);
        XSync(display, False);
        // The window hears of it (it left the screen under the pointer) and ends the touch.
        EXPECT_TRUE(idleUntil([&] { return trail().find("end 0") != std::string::npos; })) << trail();
      },
  };
  for (const auto& interrupt : interruptions) {
    plugin->clearRecords();
    moveTo(216, 306);
    button(true);
    moveTo(228, 306);
    interrupt();
    const std::string atInterruption = trail();
    button(false);
    EXPECT_TRUE(std::regex_match(atInterruption, std::regex("begin 0(; value 0)+; end 0"))) << atInterruption;
    EXPECT_EQ(trail(), atInterruption);
    // The window back, and a whole drag of the same slider.
    XMapWindow(display, hostWindow);
    XSync(display, False);
    if (closed) {
      ASSERT_TRUE(plugin->editorOpen(reinterpret_cast<void*>(hostWindow)));
      closed = false;
    }
    shown();
    pauseBeforeTheNextPress();  // the drag starts where the last one did
    plugin->clearRecords();
    dragFrom(216, 306, -12, 0);
    pauseBeforeTheNextPress();
    EXPECT_TRUE(std::regex_match(trail(), std::regex("begin 0(; value 0)+; end 0"))) << trail();
  }
}

INSTANTIATE_FOR_BOTH_BUNDLES(EditorGraphEdit);
