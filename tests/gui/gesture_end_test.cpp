// Every begin edit of a control gets its end edit in the kit: a control taken out of its
// container mid-gesture ends the gesture, and a press whose release will not come ends as a
// release where the pointer was last (offscreen frames; the X events that lead there are driven
// through the editor's window in tests/editor).
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/vstgui.h"

using namespace VSTGUI;

namespace {

// What a listener heard, as "b" for a begin edit, "v" for a value and "e" for an end edit.
struct Recording : IControlListener {
  void valueChanged(CControl*) override { heard += "v"; }
  void controlBeginEdit(CControl*) override { heard += "b"; }
  void controlEndEdit(CControl*) override { heard += "e"; }
  std::string heard;
};

}  // namespace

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
