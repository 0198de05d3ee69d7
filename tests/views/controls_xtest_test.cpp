// The controls in a real window under real input: XTest presses, drags, double-clicks, the
// wheel and modifier keys reach them through the X server, and the window's pixels show the
// result.
#include "tests/views/ControlsTestSupport.h"
#include "views/CParamDisplayVec.h"
#include "views/GUI_SmallControls.h"
#include "views/GUI_TextHorizSwitch.h"
#include "views/GUI_VectorSlider.h"
#include "views/Palette.h"
// Xlib last.
#include "tests/views/ControlsXTest.h"

using namespace controls_test;

TEST_F(ControlsXTest, ValueDisplayDragShiftDragAndDoubleClick) {
  Recorder r;
  CFrame* f = makeFrame(600, 100);
  auto* d = new CParamDisplayVec(CRect(100, 40, 143, 51), &r, 16, nullptr, kCenterText);
  d->setValueMode(2);
  f->addView(d);
  show(f);
  // Hover: the listener hears of it and the corner marks show.
  moveTo(120, 45);
  EXPECT_EQ(r.overs, 1);
  EXPECT_EQ(windowPixel(100, 41), rgb(MouseTargetCornersColor));
  // 100 pixels right of 400 for the range.
  drag(120, 45, 220, 45);
  EXPECT_NEAR(d->getValue(), 0.25f, 1e-6);
  EXPECT_EQ(r.begins, 1);
  EXPECT_EQ(r.ends, 1);
  // With Shift held (a key on the keyboard) the same drag moves 3.14 times less.
  pause();
  key(XK_Shift_L, true);
  drag(120, 45, 220, 45);
  key(XK_Shift_L, false);
  EXPECT_NEAR(d->getValue(), 0.25f + 100.f / 1256.f, 1e-5);
  // A double-click: the second press reports with the double-click bit, the release drops it.
  r.clear();
  moveTo(120, 45);
  pause();
  click();
  button(1, true);
  bool sawRequest = false;
  for (const Report& rep : r.reports) sawRequest |= (rep.storedButtons & kDoubleClick) != 0;
  EXPECT_TRUE(sawRequest);
  EXPECT_TRUE(d->storedButtons & kDoubleClick);
  button(1, false);
  EXPECT_FALSE(d->storedButtons & kDoubleClick);
  EXPECT_EQ(r.begins, r.ends);
}

TEST_F(ControlsXTest, SliderDragWheelRightClickAndPixels) {
  Recorder r;
  CFrame* f = makeFrame(600, 100, CColor(21, 21, 21, 255));
  auto* s = new VectorSlider(CRect(100, 40, 300, 60), &r, 12, nullptr, nullptr, CPoint(0, 0), 0);
  s->setDefaultValue(0.5f);
  f->addView(s);
  show(f);
  // Drag 50 pixels right from the handle at value 0 (x = 114): a quarter of the range.
  drag(114, 50, 164, 50);
  EXPECT_NEAR(s->getValue(), 0.25f, 1e-6);
  // The bar runs from the margin to the handle on the two middle rows.
  const CColor bar = over(LFOWaveFillColor, MatrixSliderFill);
  EXPECT_TRUE(windowColorIs(windowPixel(120, 49), bar));
  EXPECT_TRUE(windowColorIs(windowPixel(120, 50), bar));
  EXPECT_EQ(windowPixel(120, 52), rgb(MatrixSliderFill));
  EXPECT_EQ(windowPixel(200, 50), rgb(MatrixSliderFill));
  // Shift drag: 800 pixels for the range.
  key(XK_Shift_L, true);
  drag(200, 50, 280, 50);
  key(XK_Shift_L, false);
  EXPECT_NEAR(s->getValue(), 0.35f, 1e-6);
  // Wheel: one notch up is 0.1, with Shift 0.01.
  moveTo(200, 50);
  click(4);
  EXPECT_NEAR(s->getValue(), 0.45f, 1e-6);
  key(XK_Shift_L, true);
  click(5);
  key(XK_Shift_L, false);
  EXPECT_NEAR(s->getValue(), 0.44f, 1e-6);
  // Right click: taken, the value unchanged, nothing reported.
  r.clear();
  click(3);
  EXPECT_TRUE(r.reports.empty());
  EXPECT_TRUE(s->storedButtons & kRButton);
  EXPECT_NEAR(s->getValue(), 0.44f, 1e-6);
  // A double-click asks for the value entry.
  r.clear();
  moveTo(150, 45);
  pause();
  click();
  click();
  bool request = false;
  for (const Report& rep : r.reports) request |= rep.storedButtons == -667;
  EXPECT_TRUE(request);
  EXPECT_EQ(r.begins, r.ends);
}

TEST_F(ControlsXTest, GraphSelectorPressAndAValueSetFromOutside) {
  Recorder r;
  CFrame* f = makeFrame(600, 100, CColor(21, 21, 21, 255));
  auto* s = new TextHorizSwitch(CRect(100, 40, 328, 58), &r, 78, nullptr, 12, 0);
  f->addView(s);
  show(f);
  auto segmentPixel = [&](int i) { return windowPixel(100 + i * 19 + 3, 42); };
  EXPECT_EQ(segmentPixel(0), rgb(BlueFaderLine));
  moveTo(100 + 7 * 19 + 9, 50);
  click();
  ASSERT_EQ(r.reports.size(), 1u);
  EXPECT_FLOAT_EQ(r.reports[0].value, 7.f / 11.f);
  EXPECT_EQ(segmentPixel(7), rgb(BlueFaderLine));
  EXPECT_EQ(segmentPixel(0), rgb(ScrollBGColor));
  // A project load sets only the value; the highlight follows at the next idle.
  s->setValue(2.f / 11.f);
  EXPECT_EQ(segmentPixel(2), rgb(BlueFaderLine));
  EXPECT_EQ(segmentPixel(7), rgb(ScrollBGColor));
  EXPECT_EQ(r.reports.size(), 1u);
}

TEST_F(ControlsXTest, DragButtonAsksForTheFileDragWhenThePointerLeavesTheWindow) {
  Recorder r;
  CFrame* f = makeFrame(200, 100);
  f->addView(new MyDragButton(CRect(20, 20, 60, 60), &r, 101, nullptr, CPoint(0, 0)));
  show(f);
  moveTo(40, 40);
  button(1, true);
  moveTo(120, 40);  // still inside the window
  EXPECT_TRUE(r.dragOuts.empty());
  moveTo(260, 40);  // beyond its right edge, the press still held
  moveTo(300, 120);
  button(1, false);
  EXPECT_EQ(r.dragOuts, (std::vector<bool>{true, true}));
  EXPECT_EQ(r.begins, r.ends);
}
