// The vector slider: geometry, bar and handle pixels (unipolar and bipolar), drag with Shift
// finer, wheel steps, the value-entry and default presses, the right click that changes
// nothing, the modulation-amount presses and the drop hooks.
#include <cstring>

#include "tests/views/ControlsTestSupport.h"
#include "views/GUI_VectorSlider.h"
#include "views/Palette.h"

using namespace controls_test;

namespace {

VectorSlider* makeSlider(Recorder& r, CRect where = CRect(0, 0, 200, 20), int style = 0) {
  VectorSlider* s = new VectorSlider(where, &r, 12, nullptr, nullptr, CPoint(0, 0), style);
  s->setDefaultValue(0.5f);
  return s;
}

struct Mouse {
  CControl* c;
  CMouseEventResult press(CPoint p, int32 buttons = kLButton) { return c->onMouseDown(p, buttons); }
  void move(CPoint p, int32 buttons = kLButton) { c->onMouseMoved(p, buttons); }
  void release(CPoint p, int32 buttons = kLButton) { c->onMouseUp(p, buttons); }
};

// A drag package with one item.
struct Package : IDataPackage {
  explicit Package(const char* bytes) : bytes(bytes) {}
  uint32 getCount() const override { return 1; }
  uint32 getDataSize(uint32) const override { return bytes ? (uint32)strlen(bytes) : 0; }
  Type getDataType(uint32) const override { return kText; }
  uint32 getData(uint32 i, const void*& buffer, Type& type) const override {
    buffer = bytes;
    type = kText;
    return getDataSize(i);
  }
  const char* bytes;
};

}  // namespace

TEST(VectorSlider, HandlePositionFollowsTheTrackGeometry) {
  Recorder r;
  VectorSlider* s = makeSlider(r);
  CPoint p;
  s->setValue(0);
  s->valueToPoint(p);
  EXPECT_NEAR(p.x, 14, 1e-5);  // cross 4 + end 10
  EXPECT_NEAR(p.y, 10, 1e-9);
  s->setValue(1);
  s->valueToPoint(p);
  EXPECT_NEAR(p.x, 186, 1e-4);  // 14 + span 172
  s->forget();
  VectorSlider* v = makeSlider(r, CRect(0, 0, 20, 200), 2);
  v->setValue(0);
  v->valueToPoint(p);
  EXPECT_NEAR(p.x, 10, 1e-9);
  EXPECT_NEAR(p.y, 200 - 14, 1e-4);
  v->forget();
}

TEST(VectorSlider, DrawsBordersBarAndHandle) {
  Recorder r;
  CFrame* frame = makeFrame(220, 40);
  VectorSlider* s = makeSlider(r, CRect(10, 10, 210, 30));
  frame->addView(s);
  s->setValue(0.25f);  // handle at 10 + 14 + 43 = 67
  EXPECT_TRUE(colorIs(framePixel(frame, 100, 10), MatrixSliderBorders[0]));
  EXPECT_TRUE(colorIs(framePixel(frame, 100, 11), MatrixSliderBorders[1]));
  EXPECT_TRUE(colorIs(framePixel(frame, 100, 12), MatrixSliderBorders[2]));
  EXPECT_TRUE(colorIs(framePixel(frame, 100, 15), MatrixSliderFill));
  EXPECT_TRUE(colorIs(framePixel(frame, 10, 25), MatrixSliderBorders[0]));
  EXPECT_TRUE(colorIs(framePixel(frame, 209, 25), MatrixSliderBorders[0]));
  // The bar: two rows around the middle, from the track's start margin to the handle.
  const CColor bar = over(LFOWaveFillColor, MatrixSliderFill);
  EXPECT_TRUE(colorIs(framePixel(frame, 30, 19), bar));
  EXPECT_TRUE(colorIs(framePixel(frame, 30, 20), bar));
  EXPECT_TRUE(colorIs(framePixel(frame, 30, 21), MatrixSliderFill));
  EXPECT_TRUE(colorIs(framePixel(frame, 30, 17), MatrixSliderFill));
  EXPECT_TRUE(colorIs(framePixel(frame, 21, 20), bar));  // from L + end = 20
  EXPECT_TRUE(colorIs(framePixel(frame, 19, 20), MatrixSliderFill));
  EXPECT_TRUE(colorIs(framePixel(frame, 100, 20), MatrixSliderFill));  // past the handle
  // The handle: a grey outline around a dark box, centred on the handle point.
  const CColor handleFill = over(CColor(64, 72, 81, 178), MatrixSliderFill);
  CColor centre = framePixel(frame, 67, 20);
  EXPECT_TRUE(sameColor(centre, handleFill, 4) || sameColor(centre, over(CColor(64, 72, 81, 178), bar), 4));
  EXPECT_TRUE(colorIs(framePixel(frame, 67, 13), over(CColor(128, 128, 128, 128), MatrixSliderFill)));

  // At the default 0.5 no bar is drawn.
  s->setValue(0.5f);
  EXPECT_TRUE(colorIs(framePixel(frame, 30, 20), MatrixSliderFill));
  // Bipolar: from the centre (x = 110) to the handle, on whichever side.
  s->setBipolar(true);
  s->setValue(0.25f);
  EXPECT_TRUE(colorIs(framePixel(frame, 90, 20), bar));
  EXPECT_TRUE(colorIs(framePixel(frame, 109, 20), bar));
  EXPECT_TRUE(colorIs(framePixel(frame, 111, 20), MatrixSliderFill));
  EXPECT_TRUE(colorIs(framePixel(frame, 30, 20), MatrixSliderFill));
  s->setValue(0.9f);
  EXPECT_TRUE(colorIs(framePixel(frame, 111, 20), bar));
  EXPECT_TRUE(colorIs(framePixel(frame, 109, 20), MatrixSliderFill));
  // A default of 1 still shows its bar at 1.
  s->setBipolar(false);
  s->setDefaultValue(1.f);
  s->setValue(1.f);
  EXPECT_TRUE(colorIs(framePixel(frame, 100, 20), bar));
  frame->forget();
}

TEST(VectorSlider, DragShiftDragAndShiftReleaseRestart) {
  Recorder r;
  VectorSlider* s = makeSlider(r);
  Mouse m{s};
  s->setValue(0);
  EXPECT_EQ(m.press({50, 10}), kMouseEventHandled);
  m.move({150, 10});
  EXPECT_NEAR(s->getValue(), 0.5f, 1e-6);
  m.move({150, -90});  // up counts as right
  EXPECT_NEAR(s->getValue(), 1.f, 1e-6);
  m.move({150, 10});
  // Shift: no jump at the point it goes down, then four times slower (800 pixels).
  m.move({151, 10}, kLButton | kShift);
  EXPECT_NEAR(s->getValue(), 0.505f, 1e-6);
  m.move({351, 10}, kLButton | kShift);
  EXPECT_NEAR(s->getValue(), 0.755f, 1e-6);
  // Releasing Shift restarts the drag from the current point: value stays, full speed again.
  m.move({352, 10});
  EXPECT_NEAR(s->getValue(), 0.755f, 1e-6);
  m.move({382, 10});
  EXPECT_NEAR(s->getValue(), 0.905f, 1e-6);
  m.release({382, 10});
  // The restart closes the press's edit and opens its own.
  EXPECT_EQ(r.begins, 2);
  EXPECT_EQ(r.ends, 2);

  // A Shift press needs 800 pixels.
  s->setValue(0);
  m.press({0, 10}, kLButton | kShift);
  m.move({400, 10}, kLButton | kShift);
  EXPECT_NEAR(s->getValue(), 0.5f, 1e-6);
  m.release({400, 10}, kLButton | kShift);
  EXPECT_EQ(r.begins, r.ends);
  s->forget();
}

TEST(VectorSlider, WheelStepsAndShiftWheel) {
  Recorder r;
  VectorSlider* s = makeSlider(r);
  s->setValue(0.3f);
  EXPECT_TRUE(s->onWheel(CPoint(10, 10), 1.f, 0));
  EXPECT_NEAR(s->getValue(), 0.4f, 1e-6);
  EXPECT_TRUE(s->onWheel(CPoint(10, 10), -1.f, kShift));
  EXPECT_NEAR(s->getValue(), 0.39f, 1e-6);
  EXPECT_EQ(r.reports.size(), 2u);
  EXPECT_EQ(r.begins, 2);
  EXPECT_EQ(r.ends, 2);
  s->setMouseEnabled(false);
  EXPECT_FALSE(s->onWheel(CPoint(10, 10), 1.f, 0));
  s->forget();
}

TEST(VectorSlider, PressesWithoutADrag) {
  Recorder r;
  VectorSlider* s = makeSlider(r);
  Mouse m{s};
  struct Case {
    const char* name;
    int32 buttons;
    int32 stored;
    float value;  // after the press
    size_t reports;
  } cases[] = {
      {"double-click", kLButton | kDoubleClick, -667, 0.3f, 1},
      {"Command+Option", kLButton | kControl | kAlt, -667, 0.3f, 1},
      {"right click", kRButton, kRButton, 0.3f, 0},
      {"Control click", kLButton | kApple, kLButton | kApple, 0.3f, 0},
      {"Command click (default)", kLButton | kControl, kLButton | kControl, 0.5f, 1},
  };
  for (const Case& c : cases) {
    s->setValue(0.3f);
    r.clear();
    EXPECT_EQ(m.press({50, 10}, c.buttons), kMouseDownEventHandledButDontNeedMovedOrUpEvents) << c.name;
    EXPECT_EQ(s->storedButtons, c.stored) << c.name;
    EXPECT_FLOAT_EQ(s->getValue(), c.value) << c.name;
    ASSERT_EQ(r.reports.size(), c.reports) << c.name;
    for (const auto& report : r.reports) EXPECT_FLOAT_EQ(report.value, c.value) << c.name;
    EXPECT_EQ(r.begins, r.ends) << c.name;
  }
  EXPECT_EQ(m.press({50, 10}, kMButton), kMouseEventNotHandled);
  s->forget();
}

TEST(VectorSlider, OptionPressReportsTheModulationPositionWhileShowingTheValue) {
  Recorder r;
  CFrame* frame = makeFrame(220, 40);
  VectorSlider* s = makeSlider(r, CRect(10, 10, 210, 30));
  frame->addView(s);
  Mouse m{s};
  s->setValue(0.2f);
  frame->paintDirty();
  m.press({60, 20}, kLButton | kAlt);
  EXPECT_EQ(s->modEditState, 1);
  m.move({70, 20}, kLButton | kAlt);
  // The host hears 0.5 + 0.5 x amount (amount 0) moved by the drag ...
  EXPECT_NEAR(r.lastValue(), 0.55f, 1e-6);
  // ... while the slider keeps showing its main value.
  CPoint p;
  s->valueToPoint(p);
  EXPECT_NEAR(p.x, 14 + 0.2 * 172, 1e-4);
  m.release({70, 20}, kLButton | kAlt);
  EXPECT_FLOAT_EQ(s->getValue(), 0.2f);
  EXPECT_EQ(s->modEditState, 0);
  EXPECT_EQ(r.begins, r.ends);

  // Shift+Option toggles the modulation flag and reports 1 (then 0), value kept.
  r.clear();
  EXPECT_EQ(m.press({60, 20}, kLButton | kAlt | kShift), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
  EXPECT_TRUE(s->getModulationFlag());
  EXPECT_FLOAT_EQ(r.lastValue(), 1.f);
  m.press({60, 20}, kLButton | kAlt | kShift);
  EXPECT_FALSE(s->getModulationFlag());
  EXPECT_FLOAT_EQ(r.lastValue(), 0.f);
  EXPECT_FLOAT_EQ(s->getValue(), 0.2f);
  EXPECT_EQ(r.begins, r.ends);

  // The modulation range hook keeps an amount of at least -1.
  s->setModulatorRanges(-0.5f, 1.f, false, true);
  EXPECT_FLOAT_EQ(s->getModulationAmount(), -0.5f);
  s->setModulatorRanges(-3.f, 1.f, false, true);
  EXPECT_FLOAT_EQ(s->getModulationAmount(), -0.5f);
  frame->forget();
}

TEST(VectorSlider, HoverAndDropHooks) {
  Recorder r;
  CFrame* frame = makeFrame(220, 40);
  VectorSlider* s = makeSlider(r, CRect(10, 10, 210, 30));
  frame->addView(s);
  frame->platformOnMouseMoved(CPoint(50, 20), 0);
  EXPECT_EQ(r.overs, 1);
  frame->platformOnMouseMoved(CPoint(50, 35), 0);
  EXPECT_EQ(r.exits, 0);  // the slider does not report leaving

  struct DropCase {
    const char* bytes;
    CCursorType cursor;
  } drops[] = {{"7 steps", kCursorCopy}, {"abc", kCursorNotAllowed}, {"\x05", kCursorCopy}, {"", kCursorCopy}};
  for (const DropCase& c : drops) {
    Package pkg(c.bytes);
    frame->setCursor(kCursorDefault);
    s->onDragEnter(&pkg, CPoint(50, 20));
    EXPECT_EQ(frame->getCursor(), c.cursor) << c.bytes;
  }
  Package digit("7");
  s->onDragLeave(&digit, CPoint(0, 0));
  EXPECT_EQ(frame->getCursor(), kCursorNotAllowed);
  EXPECT_TRUE(s->onDrop(&digit, CPoint(50, 20)));
  EXPECT_EQ(r.dragOuts, std::vector<bool>{false});
  // The window switches drops off: nothing then.
  s->acceptsDrop = false;
  frame->setCursor(kCursorDefault);
  s->onDragEnter(&digit, CPoint(50, 20));
  EXPECT_EQ(frame->getCursor(), kCursorDefault);
  EXPECT_FALSE(s->onDrop(&digit, CPoint(50, 20)));
  EXPECT_EQ(r.dragOuts.size(), 1u);
  frame->forget();
}
