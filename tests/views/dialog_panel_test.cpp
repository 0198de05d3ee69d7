// The dialog panel: its buttons at their places, what each style draws and answers, the body
// in lines of at most 140 characters that fit the panel, hover, the text-entry styles with the
// kit's text field, and going away with the field open.
#include <cstring>
#include <string>

#include "tests/views/ControlsTestSupport.h"
#include "views/GUI_MoskDialog.h"
#include "views/Palette.h"

using namespace controls_test;

namespace {

struct Panel {
  explicit Panel(Recorder& r, int style) {
    frame = makeFrame(800, 400);
    panel = new moskDialog(CRect(0, 0, 800, 400), &r, 107, nullptr, 0);
    panel->setDialogStyle(style);
    frame->addView(panel);
  }
  ~Panel() { frame->forget(); }
  CMouseEventResult press(double x, double y) {
    CPoint p(x, y);
    return panel->onMouseDown(p, kLButton);
  }
  CColor at(int x, int y) { return framePixel(frame, x, y); }
  int32 key(unsigned char virt, const char* typed = nullptr) {
    VstKeyCode k{};
    k.virt = virt;
    return frame->platformOnKeyDown(k, typed);
  }
  CFrame* frame;
  moskDialog* panel;
};

bool whiteText(CColor c) { return c.red > 150 && c.green > 150 && c.blue > 150; }

}  // namespace

TEST(DialogPanel, ButtonsAtTheirPlacesForAn800By400Panel) {
  Recorder r;
  Panel p(r, 2);
  EXPECT_EQ(p.panel->getButtonRect(0), CRect(600, 350, 670, 370));
  EXPECT_EQ(p.panel->getButtonRect(1), CRect(700, 350, 770, 370));
  EXPECT_EQ(p.panel->getButtonRect(2), CRect(500, 350, 570, 370));
  EXPECT_EQ(p.panel->platformGetSize(), CRect(318, 34, 482, 90));
  // Each drawn: the panel colour inside a blue outline.
  for (const CRect& b : {CRect(600, 350, 670, 370), CRect(700, 350, 770, 370), CRect(500, 350, 570, 370)}) {
    EXPECT_TRUE(colorIs(p.at(b.left + 4, b.top + 4), BackgroundPanelColor)) << b.left;
    EXPECT_TRUE(colorIs(p.at(b.left, b.top + 10), CColor(0, 152, 239, 255))) << b.left;
  }
  int labelPixels = 0;
  for (int y = 350; y < 370; ++y)
    for (int x = 600; x < 670; ++x) labelPixels += whiteText(p.at(x, y));
  EXPECT_GT(labelPixels, 5);  // "OK"
}

TEST(DialogPanel, PressesSetTheValueAndReportByStyle) {
  struct Case {
    int style;
    CPoint where;
    float value;  // -1: no report
  } cases[] = {
      {1, {635, 360}, 1.f}, {1, {735, 360}, 0.8f}, {1, {535, 360}, -1},   {2, {535, 360}, 0.9f}, {2, {600, 350}, 1.f},
      {2, {670, 370}, 1.f}, {0, {735, 360}, -1},   {6, {735, 360}, 0.8f}, {-1, {635, 360}, 1.f}, {1, {100, 100}, -1},
  };
  for (const Case& c : cases) {
    Recorder r;
    Panel p(r, c.style);
    EXPECT_EQ(p.press(c.where.x, c.where.y), kMouseEventHandled) << c.style;
    if (c.value < 0) {
      EXPECT_TRUE(r.reports.empty()) << "style " << c.style << " at " << c.where.x;
      EXPECT_FLOAT_EQ(p.panel->getValue(), 0.f);
    } else {
      ASSERT_EQ(r.reports.size(), 1u) << "style " << c.style << " at " << c.where.x;
      EXPECT_FLOAT_EQ(r.reports[0].value, c.value);
      EXPECT_EQ(r.reports[0].tag, 107);
    }
  }
  Recorder r;
  Panel swallow(r, 4);
  EXPECT_EQ(swallow.press(635, 360), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
  EXPECT_TRUE(r.reports.empty());
}

TEST(DialogPanel, WhatEachStyleDraws) {
  Recorder r;
  Panel p(r, 6);  // "OK" only
  const CColor fill = over(CColor(24, 24, 24, 240), kBlackCColor);
  EXPECT_TRUE(colorIs(p.at(604, 354), BackgroundPanelColor));
  EXPECT_TRUE(colorIs(p.at(704, 354), fill));
  p.panel->setDialogStyle(-1);
  p.panel->invalid();
  EXPECT_TRUE(colorIs(p.at(604, 354), kBlackCColor));
  EXPECT_TRUE(colorIs(p.at(400, 200), kBlackCColor));
  // The outline: a dark edge, then a blue band.
  p.panel->setDialogStyle(1);
  p.panel->invalid();
  EXPECT_TRUE(colorIs(p.at(0, 200), BackgroundPanelColor));
  EXPECT_TRUE(colorIs(p.at(3, 200), CColor(0, 152, 239, 255)));
  EXPECT_TRUE(colorIs(p.at(10, 200), fill));
  EXPECT_TRUE(colorIs(p.at(704, 354), BackgroundPanelColor));
}

TEST(DialogPanel, ABodyOf300CharactersIsDrawnInThreeLines22ApartWithinThePanel) {
  Recorder r;
  Panel p(r, 0);
  std::string body;
  for (int i = 0; i < 30; ++i) body += "abcdefghij";
  p.panel->setDialogText("", body.c_str());
  p.frame->paintDirty();
  // Rows with text: three bands centred 22 apart in the work rectangle (32..256, moving down).
  auto rowHasText = [&](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      if (whiteText(p.at(x, y))) return true;
    return false;
  };
  for (int line = 0; line < 3; ++line) {
    const int centre = 144 + 22 * line;
    EXPECT_TRUE(rowHasText(centre, 2, 798)) << line;
    EXPECT_FALSE(rowHasText(centre - 11, 2, 798)) << line;
  }
  EXPECT_FALSE(rowHasText(144 + 66, 2, 798));
  // The first two lines fill the width without running past it (140 characters are wider
  // than the panel here, so each holds as many as fit); the third, the rest, sits in the middle.
  for (int line = 0; line < 2; ++line) {
    EXPECT_TRUE(rowHasText(144 + 22 * line, 2, 200)) << line;
    EXPECT_FALSE(rowHasText(144 + 22 * line, 0, 3)) << line;
    EXPECT_FALSE(rowHasText(144 + 22 * line, 797, 800)) << line;
  }
  EXPECT_TRUE(rowHasText(188, 330, 470));
  EXPECT_FALSE(rowHasText(188, 2, 150));
  EXPECT_FALSE(rowHasText(188, 650, 798));
}

// A long body with blanks breaks after a word, so no line is cut at the panel's edges and no
// word is split.
TEST(DialogPanel, ALongBodyBreaksAtABlankWithinThePanel) {
  Recorder r;
  Panel p(r, 0);
  const std::string body =
      "/home/someone/.local/share/Qorv Records/Vortrel Presets/temp.mid could not be written, so there is nothing "
      "to drag.";
  p.frame->setSize(500, 400);
  p.panel->setViewSize(CRect(0, 0, 500, 400));
  p.panel->setDialogText("", body.c_str());
  p.frame->paintDirty();
  auto rowHasText = [&](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      if (whiteText(p.at(x, y))) return true;
    return false;
  };
  EXPECT_TRUE(rowHasText(144, 2, 498));
  EXPECT_TRUE(rowHasText(166, 2, 498));
  for (int line = 0; line < 3; ++line) {
    EXPECT_FALSE(rowHasText(144 + 22 * line, 0, 3)) << line;
    EXPECT_FALSE(rowHasText(144 + 22 * line, 497, 500)) << line;
  }
}

TEST(DialogPanel, TextsAreCutToTheirBuffers) {
  Recorder r;
  Panel p(r, 2);
  std::string long600(600, 't');
  p.panel->setDialogText(long600.c_str(), long600.c_str());
  EXPECT_EQ(strlen(p.panel->getTitle()), 511u);
  EXPECT_EQ(strlen(p.panel->getBody()), 511u);
  p.panel->setThirdLabel("A label of thirty characters..");
  EXPECT_STREQ(p.panel->getThirdLabel(), "A label of thir");
  p.panel->setDialogText(nullptr, nullptr);
  EXPECT_STREQ(p.panel->getTitle(), "");
  p.frame->paintDirty();  // draws with the cut label
}

TEST(DialogPanel, HoverLightensTheButtonUnderTheMouse) {
  Recorder r;
  Panel p(r, 1);
  const CColor lit = over(WaveformMouseOverFill, over(CColor(24, 24, 24, 240), kBlackCColor));
  p.frame->platformOnMouseMoved(CPoint(640, 360), 0);
  EXPECT_TRUE(colorIs(p.at(604, 354), lit));
  EXPECT_TRUE(colorIs(p.at(704, 354), BackgroundPanelColor));
  p.frame->platformOnMouseMoved(CPoint(740, 360), 0);
  EXPECT_TRUE(colorIs(p.at(604, 354), BackgroundPanelColor));
  EXPECT_TRUE(colorIs(p.at(704, 354), lit));
  p.frame->platformOnMouseMoved(CPoint(400, 200), 0);
  EXPECT_TRUE(colorIs(p.at(704, 354), BackgroundPanelColor));
  p.frame->platformOnMouseMoved(CPoint(740, 360), 0);
  CPoint up(740, 360);
  p.panel->onMouseUp(up, kLButton);  // a release puts the hover point away
  EXPECT_TRUE(colorIs(p.at(704, 354), BackgroundPanelColor));
}

TEST(DialogPanel, TextEntryStyleTakesATypedAnswerAndReportsOnlyButtons) {
  Recorder r;
  Panel p(r, 3);
  // Before the field was ever opened the buttons answer nothing.
  EXPECT_EQ(p.press(635, 360), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
  EXPECT_TRUE(r.reports.empty());
  // A press in the field's place opens it, inside an edit of its own.
  EXPECT_EQ(p.press(400, 60), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
  ASSERT_TRUE(p.panel->isFieldOpen());
  EXPECT_TRUE(p.panel->isEntryStarted());
  EXPECT_EQ(r.begins, 1);
  std::string answer(50, 'a');
  p.panel->getPlatformTextEdit()->setText(answer.c_str());
  p.key(4);  // Return
  EXPECT_FALSE(p.panel->isFieldOpen());
  EXPECT_TRUE(p.panel->isAccepted());
  EXPECT_TRUE(p.panel->hasChanged());
  EXPECT_EQ(std::string(p.panel->getEnteredText()), std::string(36, 'a'));  // until the next draw
  EXPECT_TRUE(r.reports.empty());                                           // a typed answer is not reported
  EXPECT_EQ(r.begins, r.ends);
  p.frame->paintDirty();
  EXPECT_EQ(std::string(p.panel->getEnteredText()), answer);
  // Now the buttons report again.
  p.press(635, 360);
  ASSERT_EQ(r.reports.size(), 1u);
  EXPECT_FLOAT_EQ(r.reports[0].value, 1.f);
}

TEST(DialogPanel, EscapeKeepsTheOldAnswerAndAConversionReplacesIt) {
  Recorder r;
  Panel p(r, 5);
  p.panel->setTextEditConvert([](char* dest, char* src) { snprintf(dest, 256, "<%s>", src); });
  p.press(400, 60);
  p.panel->getPlatformTextEdit()->setText("kept out");
  p.key(6);  // Escape: nothing taken
  EXPECT_FALSE(p.panel->hasChanged());
  EXPECT_STREQ(p.panel->getEnteredText(), "");
  p.press(400, 60);
  p.panel->getPlatformTextEdit()->setText("42");
  p.key(4);
  p.frame->paintDirty();  // takes "42", converts it into the current text
  EXPECT_STREQ(p.panel->getEnteredText(), "42");
  EXPECT_STREQ(p.panel->getText(), "<42>");
  p.panel->invalid();
  p.frame->paintDirty();  // the converted text replaces the entered one
  EXPECT_STREQ(p.panel->getEnteredText(), "<42>");
}

TEST(DialogPanel, GoingAwayWithTheFieldOpenClosesItFirst) {
  Recorder r;
  Panel p(r, 3);
  moskDialog* panel = p.panel;
  panel->remember();
  p.press(400, 60);
  ASSERT_TRUE(panel->isFieldOpen());
  // The editor takes the panel out without releasing it, then releases it.
  p.frame->removeView(panel);
  EXPECT_FALSE(panel->isFieldOpen());
  EXPECT_EQ(p.frame->getActiveTextEdit(), nullptr);
  EXPECT_EQ(r.begins, r.ends);
  panel->forget();
  EXPECT_EQ(p.key(4), -1);  // keys find no field and no panel
  EXPECT_TRUE(r.reports.empty());

  // Released with the field open while still holding it: the field closes with the panel.
  Recorder r2;
  Panel q(r2, 3);
  q.press(400, 60);
  ASSERT_TRUE(q.panel->isFieldOpen());
  q.frame->forget();
  q.frame = makeFrame(10, 10);
  EXPECT_EQ(r2.begins, r2.ends);
}

TEST(DialogPanel, ACopyTakesTextsStyleAndButtons) {
  Recorder r;
  Panel p(r, 2);
  p.panel->setDialogText("Title", "Body");
  p.panel->setThirdLabel("Third");
  moskDialog* copy = static_cast<moskDialog*>(p.panel->newCopy());
  EXPECT_STREQ(copy->getTitle(), "Title");
  EXPECT_STREQ(copy->getBody(), "Body");
  EXPECT_STREQ(copy->getThirdLabel(), "Third");
  EXPECT_EQ(copy->getDialogStyle(), 2);
  EXPECT_EQ(copy->getButtonRect(2), p.panel->getButtonRect(2));
  copy->forget();
}
