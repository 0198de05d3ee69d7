// The audio-to-graph conversion as a user makes it: the waveform display switched on with a
// click, a few seconds of a slow sine played, then an Alt-click on the waveform button. The
// window shows the converted graph at once, and the next edit in the window (a point added with
// a double-click) builds on it. On a private X server with real input.
#include <cmath>
#include <vector>

#include "engine/EngineSizes.h"
#include "views/GUILFODisplay.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

namespace {

class AudioToGraphWindow : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    makePlugin();
    play();
    openOnScreen();
  }
  // Seconds of a 3 Hz sine at half scale through the plug-in.
  void playSine(double seconds) {
    const int frames = 256;
    std::vector<float> l(frames), r(frames), ol(frames), orr(frames);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    long n = 0;
    for (long done = 0; done < long(seconds * 44100); done += frames) {
      for (int i = 0; i < frames; ++i, ++n) l[i] = r[i] = float(0.5 * std::sin(2 * M_PI * 3.0 * double(n) / 44100));
      effect->processReplacing(in, out, frames);
    }
  }
  void clickWithAlt(CView* v) {
    const CPoint c = v->getViewSizeInFrame().getCenter();
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    XTestInput::pause();  // a press of its own
    moveTo(c.x, c.y);
    idle();
    XTestFakeKeyEvent(display, alt, True, CurrentTime);
    XSync(display, False);
    idle();
    input->press();
    idle();
    input->release();
    XTestFakeKeyEvent(display, alt, False, CurrentTime);
    XSync(display, False);
    settle();
  }
  std::vector<double> enginePositions(int g) {
    std::vector<double> p;
    for (int i = 0; i <= dsp->graphs.count[g]; ++i) p.push_back(dsp->graphs.pos[g][i]);
    return p;
  }
};

}  // namespace

TEST_F(AudioToGraphWindow, AltClickShowsTheConvertedGraphAndTheNextEditKeepsIt) {
  if (!display) return;
  CControl* scopeButton = editor->controlOf(kTagWaveformDisplay);
  LFODisplay* graph = editor->getGraphView();
  ASSERT_TRUE(scopeButton && graph);
  const CPoint b = scopeButton->getViewSizeInFrame().getCenter();
  clickAt(b.x, b.y);
  ASSERT_TRUE(dsp->scope.waveformDisplay);
  playSine(3.0);
  const int shownBefore = graph->lastIndex;

  clickWithAlt(scopeButton);
  const int g = dsp->graphs.shown;
  const int converted = dsp->graphs.count[g];
  ASSERT_GE(converted, 4);  // the sine's peaks, valleys and crossings
  ASSERT_NE(converted, shownBefore);
  EXPECT_TRUE(dsp->scope.waveformDisplay);  // an Alt-click converts, it does not switch
  const std::vector<double> positions = enginePositions(g);

  // The window shows the new points without a change of graph.
  EXPECT_TRUE(idleUntil([&] { return graph->lastIndex == converted; })) << graph->lastIndex << " " << converted;
  const double sx = 388.0 / double(kEnvTableSize);  // the graph's width at design size
  for (int i = 0; i <= std::min(converted, graph->lastIndex); ++i)
    EXPECT_NEAR(graph->points[i].x, positions[i] * sx, 0.01) << i;

  // A point added in the widest gap between the converted points.
  int widest = 0;
  for (int i = 1; i < converted; ++i)
    if (positions[i + 1] - positions[i] > positions[widest + 1] - positions[widest]) widest = i;
  const double x = (positions[widest] + positions[widest + 1]) / 2 * sx;
  const CRect view = graph->getViewSizeInFrame();
  doubleClickAt(view.left + x, view.top + view.getHeight() / 2);
  ASSERT_TRUE(idleUntil([&] { return dsp->graphs.count[g] == converted + 1; }))
      << dsp->graphs.count[g] << " points in the engine, " << converted << " converted";
  // Every converted point is still there, the new one between the two around the click.
  const std::vector<double> after = enginePositions(g);
  for (int i = 0; i <= widest; ++i) EXPECT_NEAR(after[i], positions[i], 1.0) << i;
  EXPECT_GT(after[widest + 1], positions[widest]);
  EXPECT_LT(after[widest + 1], positions[widest + 1]);
  for (int i = widest + 1; i <= converted; ++i) EXPECT_NEAR(after[i + 1], positions[i], 1.0) << i;
}
