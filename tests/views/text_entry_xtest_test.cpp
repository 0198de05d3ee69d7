// The value-entry field and the dialog panel in a real window under real input: keys typed
// through the X server reach the kit's text field, Return and Escape close it, and the
// panel's buttons answer real clicks.
#include "tests/views/ControlsTestSupport.h"
#include "views/GUI_MoskDialog.h"
#include "views/PopText.h"
// Xlib last.
#include "tests/views/ControlsXTest.h"

using namespace controls_test;

class TextEntryXTest : public ControlsXTest {
 protected:
  void tap(KeySym sym) {
    key(sym, true);
    key(sym, false);
  }
  // The editor's way: the field over a control with the control's text, then the focus.
  PopText* openEntry(Recorder& r, const char* text) {
    CFrame* f = makeFrame(400, 120, CColor(21, 21, 21, 255));
    PopText* pop = new PopText(CRect(100, 40, 142, 58), &r, 111, nullptr, 0);
    f->addView(pop);
    show(f);
    pop->setText(text);
    pop->setDestControlTag(4);
    frame->setFocusView(pop);
    pump();
    return pop;
  }
};

TEST_F(TextEntryXTest, Typed12ThenReturnReportsOnceWithTheText) {
  Recorder r;
  PopText* pop = openEntry(r, "-50");
  ASSERT_TRUE(pop->isFieldOpen());
  // The field shows over the control: white text on black.
  EXPECT_TRUE(windowColorIs(windowPixel(103, 42), kBlackCColor));
  tap(XK_1);
  tap(XK_2);
  EXPECT_STREQ(pop->getPlatformTextEdit()->getText(), "12");
  EXPECT_TRUE(r.reports.empty());
  tap(XK_Return);
  ASSERT_EQ(r.reports.size(), 1u);
  EXPECT_TRUE(pop->isAccepted());
  EXPECT_STREQ(pop->getResultText(), "12");
  EXPECT_EQ(pop->getDestControlTag(), 4);
  EXPECT_FALSE(pop->isFieldOpen());
  // The field is gone from the window.
  EXPECT_TRUE(windowColorIs(windowPixel(103, 42), CColor(21, 21, 21, 255)));
}

TEST_F(TextEntryXTest, EscapeReportsACancel) {
  Recorder r;
  PopText* pop = openEntry(r, "-50");
  tap(XK_7);
  tap(XK_Escape);
  ASSERT_EQ(r.reports.size(), 1u);
  EXPECT_FALSE(pop->isAccepted());
  EXPECT_STREQ(pop->getResultText(), "-50");
  EXPECT_FALSE(pop->isFieldOpen());
}

TEST_F(TextEntryXTest, DialogButtonsAnswerRealClicks) {
  Recorder r;
  CFrame* f = makeFrame(700, 400);
  moskDialog* panel = new moskDialog(CRect(0, 0, 700, 400), &r, 107, nullptr, 0);
  panel->setDialogText("Title", "Body");
  panel->setDialogStyle(1);
  f->addView(panel);
  show(f);
  moveTo(535, 360);  // "OK" at 500..570
  click();
  moveTo(635, 360);  // "Cancel" at 600..670
  click();
  moveTo(300, 200);
  click();
  ASSERT_EQ(r.reports.size(), 2u);
  EXPECT_FLOAT_EQ(r.reports[0].value, 1.f);
  EXPECT_FLOAT_EQ(r.reports[1].value, 0.8f);
}
