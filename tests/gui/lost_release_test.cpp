// A press held in a real window (Xvfb, input through XTest) whose release goes elsewhere ends
// when the window learns of it, whichever button it is, the side buttons too (X buttons 8 and 9,
// which X event states leave out); and a press whose release does come stays held however the
// pointer wanders, with other buttons and the wheel reaching no view meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/vstgui.h"
#include "tests/gui/GesturePads.h"
// Xlib's macros clash with names above, so it comes last.
#include "tests/gui/XTestInput.h"

using namespace VSTGUI;

namespace {

class LostRelease : public HostWindowTest<> {
 protected:
  void SetUp() override {
    openHostWindow(400, 300, 0);
    if (display) input = new XTestInput(display);
  }
  void TearDown() override {
    delete input;
    HostWindowTest<>::TearDown();
  }
  // The host hides its window and shows it again before the plug-in's next idle: the press's
  // pointer grab goes with the hidden window, so the release in between reaches no window of
  // the frame.
  void releaseWhileHidden(unsigned button) {
    XUnmapWindow(display, hostWindow);
    XSync(display, False);
    input->release(button);
    XMapWindow(display, hostWindow);
    XSync(display, False);
  }

  XTestInput* input = nullptr;
};

}  // namespace

// A pad held by each button in turn (left, middle, the two side buttons): with the release
// lost, the pointer's return to the window ends the gesture and the next click and wheel notch
// reach the other pad; with the release to come (the pointer left the window and came back with
// the button down), the gesture holds through another button's click and a wheel notch, which
// reach no view, and ends at the release.
TEST_F(LostRelease, AHeldPressOfAnyButtonEndsWhenItsReleaseIsLostAndOnlyThen) {
  struct Button {
    unsigned x;  // the X button
    int32 bit;   // the kit's
  };
  for (const Button b : {Button{1, kLButton}, Button{2, kMButton}, Button{8, kButton4}, Button{9, kButton5}}) {
    for (bool lost : {true, false}) {
      SCOPED_TRACE("X button " + std::to_string(b.x) + (lost ? ", release lost" : ", release to come"));
      gesture::TwoPads w;
      w.held->logMoves = w.other->logMoves = false;
      ASSERT_TRUE(w.frame->open(reinterpret_cast<void*>(hostWindow)));
      XTestInput::settle(w.frame);
      const Button other = b.x == 1 ? Button{3, kRButton} : Button{1, kLButton};
      const std::string held = gesture::buttonsOf(b.bit), clicked = gesture::buttonsOf(other.bit);
      XTestInput::pause();
      input->moveTo(10, 10);  // over the held pad
      input->press(b.x);
      XTestInput::settle(w.frame);
      ASSERT_TRUE(w.frame->isPressHeld());
      if (lost) {
        releaseWhileHidden(b.x);
      } else {
        input->moveTo(300, 200);  // out of the frame's window
        XTestInput::settle(w.frame);
      }
      input->moveTo(40, 10);  // over the other pad
      XTestInput::pause();
      input->press(other.x);
      input->release(other.x);
      input->press(4);  // a wheel notch
      input->release(4);
      XTestInput::settle(w.frame);
      if (lost) {
        EXPECT_EQ(w.held->log, "down " + held + "; up " + held);
        EXPECT_EQ(w.other->log, "down " + clicked + "; up " + clicked + "; wheel");
        EXPECT_EQ(w.otherHeard.heard, "be");
      } else {
        EXPECT_TRUE(w.frame->isPressHeld());
        EXPECT_EQ(w.held->log, "down " + held);
        input->release(b.x);
        XTestInput::settle(w.frame);
        EXPECT_EQ(w.held->log, "down " + held + "; up " + held);
        EXPECT_EQ(w.other->log, "");
        EXPECT_EQ(w.otherHeard.heard, "");
      }
      EXPECT_FALSE(w.frame->isPressHeld());
      EXPECT_EQ(w.heldHeard.heard, "be");
    }
  }
}
