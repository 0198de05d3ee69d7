// This system's additions to the kit's controls, seen through an offscreen frame: what the
// frame repaints after setPostMatrixValue and the level meter's moskSetValue, hover on a
// control without a listener, the shared tables of button masks, and the frame asking the
// editor before it changes size.
#include <gtest/gtest.h>

#include "platform/gui/vstgui.h"

using namespace VSTGUI;

namespace {

// A view that counts the frame's repaints of it.
template <class View>
struct Counting : View {
  using View::View;
  void draw(CDrawContext* c) override {
    ++draws;
    View::draw(c);
  }
  int draws = 0;
};
using CountingControl = Counting<CControl>;
using CountingMeter = Counting<CVuMeter>;

// Repaints what is dirty twice over: the second pass must find nothing.
int drawsAfterIdle(CFrame* frame, const int& draws) {
  frame->idle();
  int after = draws;
  frame->idle();
  EXPECT_EQ(draws, after) << "a second idle pass repainted again";
  return after;
}

}  // namespace

TEST(ControlExtensions, PostMatrixValueRedrawsOnlyWhenItChanges) {
  CFrame* frame = new CFrame(CRect(0, 0, 40, 40));
  CountingControl* c = new CountingControl(CRect(0, 0, 20, 20), nullptr, 1);
  frame->addView(c);
  int base = drawsAfterIdle(frame, c->draws);
  c->setPostMatrixValue(0.f);  // the value it holds from construction
  EXPECT_EQ(drawsAfterIdle(frame, c->draws), base);
  c->setPostMatrixValue(0.25f);
  EXPECT_EQ(drawsAfterIdle(frame, c->draws), base + 1);
  EXPECT_EQ(c->postMatrixValue, 0.25f);
  c->setPostMatrixValue(0.25f);
  EXPECT_EQ(drawsAfterIdle(frame, c->draws), base + 1);
  // The other two hooks are empty and change nothing.
  c->setModulatorRanges(0.1f, 0.2f, true, false);
  c->setModulatorIsAssigned(1);
  EXPECT_EQ(drawsAfterIdle(frame, c->draws), base + 1);
  frame->forget();
}

TEST(ControlExtensions, MeterSetsItsValueSilentlyAndRedrawsOnChange) {
  for (bool alwaysOnMainThread : {false, true}) {
    CView::kDirtyCallAlwaysOnMainThread = alwaysOnMainThread;
    CFrame* frame = new CFrame(CRect(0, 0, 20, 100));
    CountingMeter* meter = new CountingMeter(CRect(0, 0, 20, 100), nullptr, nullptr, 10);
    frame->addView(meter);
    int base = drawsAfterIdle(frame, meter->draws);
    meter->moskSetValue(0.f);
    EXPECT_EQ(drawsAfterIdle(frame, meter->draws), base);
    meter->moskSetValue(0.5f);
    EXPECT_EQ(meter->getValue(), 0.5f);
    EXPECT_EQ(drawsAfterIdle(frame, meter->draws), base + 1);
    // Half of ten segments lit from the bottom.
    CBitmap* screen = frame->getBackBuffer();
    EXPECT_EQ(screen->getPixel(10, 75), CColor(0, 152, 239, 255));
    EXPECT_EQ(screen->getPixel(10, 25), CColor(40, 40, 40, 255));
    meter->moskSetValue(0.5f);
    EXPECT_EQ(drawsAfterIdle(frame, meter->draws), base + 1);
    frame->forget();
  }
  CView::kDirtyCallAlwaysOnMainThread = false;
}

TEST(ControlExtensions, HoverOnAControlWithoutAListenerIsHandledAndCallsNothing) {
  CFrame* frame = new CFrame(CRect(0, 0, 40, 40));
  CControl* alone = new CControl(CRect(0, 0, 20, 20), nullptr, 1);
  frame->addView(alone);
  EXPECT_EQ(alone->colorTable, nullptr);
  CPoint p(5, 5);
  EXPECT_EQ(alone->onMouseEntered(p, 0), kMouseEventHandled);
  EXPECT_EQ(alone->onMouseExited(p, 0), kMouseEventHandled);
  frame->platformOnMouseMoved(CPoint(5, 5), 0);
  EXPECT_EQ(frame->getHoverView(), alone);
  frame->platformOnMouseMoved(CPoint(30, 30), 0);
  EXPECT_EQ(frame->getHoverView(), nullptr);
  frame->forget();
}

TEST(ControlExtensions, ButtonMasksAndTheValueEntryRequest) {
  EXPECT_EQ(kButtonsAndModifiersMask, 0x3fe);
  EXPECT_EQ(kButtonsModifiersAndDoubleClickMask, 0x7fe);
  EXPECT_EQ(kButtonsOnlyMask, 0x30e);
  EXPECT_EQ(kModifiersMask, 0xf0);
  EXPECT_EQ(kButtonsOnlyMask, kLButton | kMButton | kRButton | kButton4 | kButton5);
  EXPECT_EQ(kModifiersMask, kShift | kControl | kAlt | kApple);
  EXPECT_EQ(kButtonsModifiersAndDoubleClickMask, kButtonsAndModifiersMask | kDoubleClick);
  // -667 carries the double-click bit (and bits 1, 4, 32, 64, 256 and all from 2048 up).
  EXPECT_EQ(kValueEntryRequest, -667);
  EXPECT_TRUE(CButtonState(kValueEntryRequest).isDoubleClick());
  EXPECT_EQ(kValueEntryRequest & 0x7ff, 1 | 4 | 32 | 64 | 256 | 1024);
  EXPECT_EQ(static_cast<uint32>(kValueEntryRequest) >> 11, 0x1fffffu);
  EXPECT_EQ(CControl::kDefaultValueModifier, 32);
  EXPECT_EQ(CControl::kZoomModifier, 16);
  const int32 cursors[] = {kCursorDefault, kCursorVSize, kCursorSizeAll, kCursorCopy, kCursorNotAllowed, kCursorHand};
  EXPECT_EQ(std::vector<int32>(std::begin(cursors), std::end(cursors)), (std::vector<int32>{0, 3, 4, 7, 8, 9}));
  const int32 results[] = {kMouseEventHandled, kMouseEventNotHandled, kMouseDownEventHandledButDontNeedMovedOrUpEvents};
  EXPECT_EQ(std::vector<int32>(std::begin(results), std::end(results)), (std::vector<int32>{1, 2, 3}));
}

TEST(ControlExtensions, FrameAsksTheEditorBeforeItChangesSize) {
  struct Editor : VSTGUIEditorInterface {
    bool allow = false;
    std::vector<std::pair<CRect, CRect>> asked;
    bool beforeSizeChange(const CRect& newSize, const CRect& oldSize) override {
      asked.push_back({newSize, oldSize});
      return allow;
    }
  } editor;
  CFrame* frame = new CFrame(CRect(0, 0, 708, 343), &editor);
  EXPECT_FALSE(frame->setSize(1062, 515));
  CRect r;
  EXPECT_EQ(frame->getSize(r), CRect(0, 0, 708, 343));
  editor.allow = true;
  EXPECT_TRUE(frame->setSize(1062, 515));
  EXPECT_EQ(frame->getSize(r), CRect(0, 0, 1062, 515));
  ASSERT_EQ(editor.asked.size(), 2u);
  EXPECT_EQ(editor.asked[1].first, CRect(0, 0, 1062, 515));
  EXPECT_EQ(editor.asked[1].second, CRect(0, 0, 708, 343));
  // The same size is no change and asks nothing.
  EXPECT_TRUE(frame->setSize(1062, 515));
  EXPECT_EQ(editor.asked.size(), 2u);
  frame->forget();
}
