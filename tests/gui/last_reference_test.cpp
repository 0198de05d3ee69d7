// A callback that lets go of the last reference of what called it, or of the whole frame (an
// editor closing its window from a menu pick or a drag's end), and a frame that goes with a drag
// out still running: nothing is used after it has gone. The sanitizer build (scripts/asan-window.sh)
// sees any use; here each case also ends with nothing left open: no menu, no field, the
// pointer free for other clients.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "platform/gui/vstgui.h"
// Xlib's macros clash with names above, so it comes last.
#include "tests/gui/XTestInput.h"

using namespace VSTGUI;

namespace {

class LastReference : public FrameWindowTest {
 protected:
  void SetUp() override { ASSERT_TRUE(openFrame(300, 200, 0x202020)); }
  // A frame open in the host's window, a new one where a case let go of the last.
  bool frameOpen() {
    if (frame) return true;
    frame = new CFrame(CRect(0, 0, 300, 200));
    return frame->open(reinterpret_cast<void*>(hostWindow));
  }
  // Another client can grab the pointer only when no menu or drag of the frame holds it.
  bool pointerIsFree() {
    const bool ok = XGrabPointer(display, hostWindow, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                 CurrentTime) == GrabSuccess;
    if (ok) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return ok;
  }
  // The frame's window is gone from the host's.
  bool hostWindowEmpty() {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, hostWindow, &root, &parent, &children, &count);
    if (children) XFree(children);
    return count == 0;
  }
};

// Runs a callback when a control reports, once.
struct OnReport : IControlListener {
  explicit OnReport(std::function<void(CControl*)> f) : then(std::move(f)) {}
  void valueChanged(CControl* c) override {
    ++reports;
    if (then) std::exchange(then, nullptr)(c);
  }
  std::function<void(CControl*)> then;
  int reports = 0;
};

// Starts a drag out of the window when a held move leaves it; at the release the drag's end
// brings, runs atRelease once.
struct DragStarter : CView {
  explicit DragStarter(const CRect& r) : CView(r) {}
  CMouseEventResult onMouseDown(CPoint&, const CButtonState& b) override {
    return b.isLeftButton() ? kMouseEventHandled : kMouseEventNotHandled;
  }
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& b) override {
    if (!b.isLeftButton() || size.pointInside(where)) return kMouseEventHandled;
    const std::string path = "/tmp/some file.mid";
    CDropSource* source = new CDropSource(path.c_str(), static_cast<uint32>(path.size() + 1), IDataPackage::kFilePath);
    getFrame()->doDrag(source);
    source->forget();
    return kMouseEventHandled;
  }
  CMouseEventResult onMouseUp(CPoint&, const CButtonState&) override {
    if (atRelease) std::exchange(atRelease, nullptr)();
    return kMouseEventHandled;
  }
  std::function<void()> atRelease;
};

}  // namespace

// A pick whose listener takes the menu out of the frame (its last reference besides the pick's
// own), or lets go of the frame itself.
TEST_F(LastReference, AMenuPickWhoseListenerLetsGoOfTheMenuOrTheFrame) {
  for (bool wholeFrame : {false, true}) {
    SCOPED_TRACE(wholeFrame ? "the frame" : "the menu");
    ASSERT_TRUE(frameOpen());
    OnReport listener([&](CControl* menu) {
      if (wholeFrame) {
        std::exchange(frame, nullptr)->forget();
      } else {
        frame->removeView(menu, true);
      }
    });
    auto* menu = new COptionMenu(CRect(10, 10, 110, 30), &listener, 1);
    for (const char* entry : {"One", "Two", "Three"}) menu->addEntry(entry);
    frame->addView(menu);
    input->click(20, 20);
    CFrame* pumped = frame;
    ASSERT_TRUE(XTestInput::pumpUntil(pumped, [&] { return shownPopups(display).size() == 1; }));
    const CPoint row = rowCentre(shownPopups(display)[0], layoutOf(menu), 1);
    input->click(static_cast<int>(row.x), static_cast<int>(row.y));
    ASSERT_TRUE(XTestInput::pumpUntil(pumped, [&] { return listener.reports > 0; }));
    if (frame) XTestInput::settle(frame);
    EXPECT_EQ(listener.reports, 1);
    EXPECT_TRUE(shownPopups(display).empty());
    EXPECT_TRUE(pointerIsFree());
    EXPECT_TRUE(!wholeFrame || hostWindowEmpty());
  }
}

// A drag out of the window whose frame goes while it runs (the host closes the window), or whose
// starting view lets go of the frame when the drag's end brings its release.
TEST_F(LastReference, AFrameThatGoesDuringADragOutOrAtItsEnd) {
  for (bool atTheEnd : {false, true}) {
    SCOPED_TRACE(atTheEnd ? "at the drag's end" : "during the drag");
    ASSERT_TRUE(frameOpen());
    auto* starter = new DragStarter(CRect(10, 10, 60, 60));
    frame->addView(starter);
    if (atTheEnd) starter->atRelease = [&] { std::exchange(frame, nullptr)->forget(); };
    CFrame* pumped = frame;
    XTestInput::pause();
    input->moveTo(30, 30);
    input->press();
    input->moveTo(150, 150);
    ASSERT_TRUE(XTestInput::pumpUntil(pumped, [&] { return pumped->isDragging(); }));
    if (!atTheEnd) std::exchange(frame, nullptr)->forget();
    input->release();
    if (atTheEnd) {
      ASSERT_TRUE(XTestInput::pumpUntil(pumped, [&] { return frame == nullptr; }));
    }
    EXPECT_TRUE(hostWindowEmpty());
    EXPECT_TRUE(pointerIsFree());
  }
}

// A typed value whose listener takes its control out of the frame: the control and its field
// both go from inside the field's key or the click that ends it.
TEST(LastReferenceOffscreen, ATextFieldWhoseControlGoesWhenItTakesTheValue) {
  for (bool byClick : {false, true}) {
    SCOPED_TRACE(byClick ? "a click elsewhere" : "Return");
    CFrame* frame = new CFrame(CRect(0, 0, 200, 100));
    OnReport listener([&](CControl* edit) { frame->removeView(edit, true); });
    frame->addView(new CTextEdit(CRect(10, 10, 110, 30), &listener, 5, "5"));
    frame->platformOnMouseDown(CPoint(20, 20), kLButton);
    frame->platformOnMouseUp(CPoint(20, 20), kLButton);
    ASSERT_NE(frame->getActiveTextEdit(), nullptr);
    VstKeyCode seven{'7', 0, 0};
    frame->platformOnKeyDown(seven, "7");
    if (byClick) {
      frame->platformOnMouseDown(CPoint(150, 80), kLButton);
      frame->platformOnMouseUp(CPoint(150, 80), kLButton);
    } else {
      VstKeyCode enter{0, 4, 0};  // Return
      frame->platformOnKeyDown(enter);
    }
    EXPECT_EQ(listener.reports, 1);
    EXPECT_EQ(frame->getActiveTextEdit(), nullptr);
    EXPECT_EQ(frame->getNbViews(), 0);
    frame->forget();
  }
}

// A timer whose callback lets go of it (its only reference), or of another timer due at the
// same time.
TEST(LastReferenceOffscreen, ATimerThatLetsGoOfItselfOrAnotherWhenItFires) {
  for (bool itself : {true, false}) {
    SCOPED_TRACE(itself ? "itself" : "another");
    int fired = 0, otherFired = 0;
    CVSTGUITimer* other = nullptr;  // started after the first, so it is due after it
    CVSTGUITimer* timer = new CVSTGUITimer(
        [&](CVSTGUITimer* t) {
          if (fired++ > 0) return;
          if (itself) {
            t->forget();
          } else {
            std::exchange(other, nullptr)->forget();
          }
        },
        1, true);
    other = new CVSTGUITimer([&](CVSTGUITimer*) { ++otherFired; }, 1, true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fired == 0 && std::chrono::steady_clock::now() < deadline) CVSTGUITimer::fireDueTimers();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(itself || other == nullptr);
    // What is left fires on as before.
    CVSTGUITimer* left = itself ? other : timer;
    const int before = itself ? otherFired : fired;
    while ((itself ? otherFired : fired) == before && std::chrono::steady_clock::now() < deadline)
      CVSTGUITimer::fireDueTimers();
    EXPECT_GT(itself ? otherFired : fired, before);
    left->forget();
  }
}
