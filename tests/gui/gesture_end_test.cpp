// Every begin edit of a control gets its end edit in the kit: a control taken out of its
// container mid-gesture ends the gesture, and a press whose release will not come ends as a
// release where the pointer was last (offscreen frames; the X events that lead there are driven
// through the editor's window in tests/editor).
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/vstgui.h"
#include "tests/gui/GesturePads.h"

using namespace VSTGUI;
using gesture::buttonsOf;
using gesture::Recording;
using gesture::TwoPads;

TEST(GestureEnd, ARemovedControlEndsItsGestureOnce) {
  struct Case {
    const char* name;
    int begins;  // begin edits open when the control goes
    const char* heard;
  };
  for (const Case& c : {Case{"no gesture", 0, ""}, Case{"one", 1, "be"}, Case{"nested", 2, "be"}}) {
    SCOPED_TRACE(c.name);
    Recording listener;
    CFrame* frame = new CFrame(CRect(0, 0, 40, 40));
    auto* box = new CViewContainer(CRect(0, 0, 40, 40));
    frame->addView(box);
    auto* control = new CControl(CRect(0, 0, 20, 20), &listener, 1);
    box->addView(control);
    for (int i = 0; i < c.begins; ++i) control->beginEdit();
    box->removeView(control, false);
    EXPECT_EQ(listener.heard, c.heard);
    EXPECT_FALSE(control->isEditing());
    // Back in a window, its next gesture begins afresh.
    listener.heard.clear();
    box->addView(control);
    control->beginEdit();
    control->endEdit();
    EXPECT_EQ(listener.heard, "be");
    frame->forget();
  }
}

// A rocker held down: the cancelled press releases it (back at rest, the gesture ended), once;
// with no press held the cancel does nothing.
TEST(GestureEnd, ACancelledPressEndsAsAReleaseWhereThePointerWas) {
  Recording listener;
  CFrame* frame = new CFrame(CRect(0, 0, 40, 40));
  auto* rocker = new CRockerSwitch(CRect(0, 0, 20, 20), &listener, 1, nullptr, CPoint(0, 0), CRockerSwitch::kVertical);
  frame->addView(rocker);
  frame->platformOnMouseCancel();
  EXPECT_EQ(listener.heard, "");
  frame->platformOnMouseDown(CPoint(10, 2), kLButton);
  EXPECT_TRUE(frame->isPressHeld());
  EXPECT_EQ(rocker->getValue(), 1.0f);
  frame->platformOnMouseCancel();
  EXPECT_FALSE(frame->isPressHeld());
  EXPECT_EQ(listener.heard, "bvve");
  EXPECT_EQ(rocker->getValue(), 0.0f);
  // The release that comes after all reaches no view.
  frame->platformOnMouseUp(CPoint(10, 2), kLButton);
  frame->platformOnMouseCancel();
  EXPECT_EQ(listener.heard, "bvve");
  frame->forget();
}

// A drag of one pad (with the left button, or a side button) while another button is pressed
// and released anywhere (over the other pad, over the held pad itself, on empty space; let go
// before or after the held one): the held pad keeps its gesture and sees its own button alone,
// its end edit comes exactly at that button's release, and no view gets the other button's
// press, its release or a wheel notch. The next press is a whole gesture of its own.
TEST(GestureEnd, AHeldPressEndsAtItsOwnButtonsReleaseWhateverOtherButtonIsPressed) {
  struct Case {
    const char* name;
    int32 button;
    CPoint at;
    bool otherUpFirst;
    int32 held = kLButton;
  };
  const CPoint overOther(40, 10), overHeld(12, 12), empty(30, 50);
  for (const Case& c :
       {Case{"middle over the other pad", kMButton, overOther, true},
        Case{"middle over the other pad, left up first", kMButton, overOther, false},
        Case{"right over the held pad", kRButton, overHeld, true},
        Case{"right over the held pad, left up first", kRButton, overHeld, false},
        Case{"middle on empty space", kMButton, empty, true},
        Case{"fourth button over the other pad", kButton4, overOther, true},
        Case{"right over the other pad with a double-click bit", kRButton | kDoubleClick, overOther, true},
        Case{"left over the other pad during a fourth button's drag", kLButton, overOther, true, kButton4},
        Case{"left over the other pad during a fifth button's drag, the fifth up first", kLButton, overOther, false,
             kButton5}}) {
    SCOPED_TRACE(c.name);
    TwoPads w;
    const int32 other = c.button & kButtonsOnlyMask;
    const int32 both = c.held | other;
    const std::string held = buttonsOf(c.held);
    w.frame->platformOnMouseDown(CPoint(10, 10), c.held, c.held);
    w.frame->platformOnMouseMoved(c.at, c.held);
    EXPECT_EQ(w.frame->platformOnMouseDown(c.at, both | (c.button & kDoubleClick), other), kMouseEventHandled);
    w.frame->platformOnMouseMoved(c.at + CPoint(1, 0), both);
    EXPECT_FALSE(w.frame->platformOnWheel(c.at, kMouseWheelAxisY, 1.f, both));
    if (c.otherUpFirst) {
      w.frame->platformOnMouseUp(c.at, both, other);
      EXPECT_TRUE(w.held->isEditing());
      EXPECT_TRUE(w.frame->isPressHeld());
      w.frame->platformOnMouseMoved(c.at, c.held);
      w.frame->platformOnMouseUp(c.at, c.held, c.held);
      EXPECT_EQ(w.held->log, "down " + held + "; move " + held + "; move " + held + "; move " + held + "; up " + held);
    } else {
      w.frame->platformOnMouseUp(c.at, both, c.held);
      EXPECT_FALSE(w.held->isEditing());
      EXPECT_FALSE(w.frame->isPressHeld());
      // The other button's release after the held one's reaches no view either.
      w.frame->platformOnMouseUp(c.at, other, other);
      EXPECT_EQ(w.held->log, "down " + held + "; move " + held + "; move " + held + "; up " + held);
    }
    EXPECT_EQ(w.heldHeard.heard, "be");
    EXPECT_FALSE(w.held->isEditing());
    EXPECT_EQ(w.other->log, "");
    EXPECT_EQ(w.otherHeard.heard, "");
    // The next press is a gesture of its own, and the wheel steps again.
    w.frame->platformOnMouseDown(overOther, kLButton, kLButton);
    w.frame->platformOnMouseUp(overOther, kLButton, kLButton);
    EXPECT_TRUE(w.frame->platformOnWheel(overOther, kMouseWheelAxisY, 1.f, 0));
    EXPECT_EQ(w.other->log, "down L; up L; wheel");
    EXPECT_EQ(w.otherHeard.heard, "be");
    EXPECT_EQ(w.heldHeard.heard, "be");
  }
}

// A held press whose release went elsewhere: a press of the same button again, or of another
// button with the held one up, ends the held gesture first (a release where the pointer is)
// and then goes to the view under the pointer as usual. The side buttons are no different.
TEST(GestureEnd, APressWithTheHeldButtonUpEndsTheHeldGestureFirst) {
  struct Case {
    const char* name;
    int32 state, button;
    const char* otherLog;
    int32 held = kLButton;
  };
  for (const Case& c :
       {Case{"the left again", kLButton, kLButton, "down L"},
        Case{"the middle with the left up", kMButton, kMButton, "down M"},
        Case{"the right with the left up and the middle down", kMButton | kRButton, kRButton, "down R"},
        Case{"the left with the fourth up", kLButton, kLButton, "down L", kButton4},
        Case{"the right with the fifth up and the fourth down", kButton4 | kRButton, kRButton, "down R", kButton5},
        Case{"the fifth again", kButton5, kButton5, "down 5", kButton5}}) {
    SCOPED_TRACE(c.name);
    TwoPads w;
    std::string order;
    struct Order : IControlListener {
      Order(std::string& o, char name) : order(o), name(name) {}
      void valueChanged(CControl*) override {}
      void controlBeginEdit(CControl*) override { order += std::string("b") + name; }
      void controlEndEdit(CControl*) override { order += std::string("e") + name; }
      std::string& order;
      char name;
    } heldOrder(order, 'H'), otherOrder(order, 'O');
    w.held->setListener(&heldOrder);
    w.other->setListener(&otherOrder);
    w.frame->platformOnMouseDown(CPoint(10, 10), c.held, c.held);
    w.frame->platformOnMouseDown(CPoint(40, 10), c.state, c.button);
    EXPECT_EQ(w.held->log, "down " + buttonsOf(c.held) + "; up " + buttonsOf(c.held));
    EXPECT_EQ(w.other->log, c.otherLog);
    EXPECT_EQ(order, "bHeHbO");
    w.frame->platformOnMouseUp(CPoint(40, 10), c.state, c.button);
    EXPECT_EQ(order, "bHeHbOeO");
  }
}

// Another button's press that went to no view during a held press is no first click of a
// double-click: the same button's next press soon after reaches the views as a single click.
// After a click of its own, the double-click stays.
TEST(GestureEnd, APressThatReachedNoViewStartsNoDoubleClick) {
  for (bool swallowed : {true, false}) {
    SCOPED_TRACE(swallowed ? "right pressed during a left press" : "right clicked on its own");
    TwoPads w;
    if (swallowed) {
      w.frame->platformOnMouseDown(CPoint(10, 10), kLButton, kLButton);
      w.frame->platformOnMouseDown(CPoint(40, 10), kLButton | kRButton, kRButton);
      w.frame->platformOnMouseUp(CPoint(40, 10), kLButton | kRButton, kLButton);
      w.frame->platformOnMouseUp(CPoint(40, 10), kRButton, kRButton);
    } else {
      w.frame->platformOnMouseDown(CPoint(40, 10), kRButton, kRButton);
      w.frame->platformOnMouseUp(CPoint(40, 10), kRButton, kRButton);
    }
    w.frame->platformOnMouseDown(CPoint(40, 10), kRButton | kDoubleClick, kRButton);
    w.frame->platformOnMouseUp(CPoint(40, 10), kRButton, kRButton);
    EXPECT_EQ(w.other->log, swallowed ? "down R; up R" : "down R; up R; down R double; up R");
  }
}

// A drag out of the window that ends with another button's release, and a cancelled press
// with another button down: the held view sees the release of its own button alone.
TEST(GestureEnd, AnEndedDragOrACancelReleasesTheHeldButtonAlone) {
  for (bool drag : {true, false}) {
    SCOPED_TRACE(drag ? "drag ended by the middle button" : "cancelled");
    TwoPads w;
    w.frame->platformOnMouseDown(CPoint(10, 10), kLButton, kLButton);
    w.frame->platformOnMouseMoved(CPoint(40, 10), kLButton | kMButton);
    if (drag)
      w.frame->platformOnDragEnded(CPoint(40, 10), kLButton | kMButton);
    else
      w.frame->platformOnMouseCancel();
    EXPECT_EQ(w.held->log, "down L; move L; up L");
    EXPECT_EQ(w.heldHeard.heard, "be");
    EXPECT_FALSE(w.frame->isPressHeld());
    EXPECT_EQ(w.other->log, "");
  }
}

// A press held in an open text field (selecting with the left button) keeps the field through
// another button's click elsewhere: the field stays open and no view gets the click.
TEST(GestureEnd, AFieldsHeldPressKeepsTheFieldThroughAnotherButtonsClick) {
  struct Listener : IControlListener {
    void valueChanged(CControl*) override {}
  } listener;
  TwoPads w;
  auto* edit = new CTextEdit(CRect(0, 30, 60, 50), &listener, 5, "5");
  w.frame->addView(edit);
  w.frame->platformOnMouseDown(CPoint(20, 40), kLButton, kLButton);
  w.frame->platformOnMouseUp(CPoint(20, 40), kLButton, kLButton);
  ASSERT_TRUE(edit->isEditing());
  w.frame->platformOnMouseDown(CPoint(20, 40), kLButton, kLButton);
  ASSERT_TRUE(w.frame->isPressHeld());
  w.frame->platformOnMouseDown(CPoint(40, 10), kLButton | kMButton, kMButton);
  w.frame->platformOnMouseUp(CPoint(40, 10), kLButton | kMButton, kMButton);
  EXPECT_TRUE(edit->isEditing());
  EXPECT_TRUE(w.frame->isPressHeld());
  w.frame->platformOnMouseUp(CPoint(30, 40), kLButton, kLButton);
  EXPECT_FALSE(w.frame->isPressHeld());
  EXPECT_TRUE(edit->isEditing());
  EXPECT_EQ(w.other->log, "");
  EXPECT_EQ(w.otherHeard.heard, "");
}
