// The value display: its eight value modes, stored text, knob-like drag with Shift finer,
// hover corner marks and the double-click request.
#include <cstring>
#include <string>

#include "tests/views/ControlsTestSupport.h"
#include "views/CParamDisplayVec.h"
#include "views/Palette.h"

using namespace controls_test;

namespace {

struct ModeCase {
  const char* name;
  int mode;
  float value;
  const char* text;
};

class ValueModeText : public ::testing::TestWithParam<ModeCase> {};

const char* kFourteen = "abcdefghijklmn";

}  // namespace

TEST_P(ValueModeText, ShowsTheModesText) {
  Recorder r;
  CParamDisplayVec* d = new CParamDisplayVec(CRect(0, 0, 40, 11), &r, 1, nullptr, kCenterText);
  d->setText(kFourteen);
  d->setValueMode(GetParam().mode);
  d->setValue(GetParam().value);
  char text[CParamDisplayVec::kDrawTextSize];
  d->valueText(text, sizeof(text));
  EXPECT_STREQ(text, GetParam().text);
  d->forget();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ValueModeText,
    ::testing::Values(ModeCase{"Mode0_Zero", 0, 0.f, "OFF"}, ModeCase{"Mode0_One", 0, 1.f, "OFF"},
                      ModeCase{"Mode0_Half", 0, 0.5f, " 64"}, ModeCase{"Mode0_Step", 0, 1.f / 128, "  1"},
                      ModeCase{"Mode1_Zero", 1, 0.f, "-100"}, ModeCase{"Mode1_Half", 1, 0.5f, "  0"},
                      ModeCase{"Mode1_One", 1, 1.f, "100"}, ModeCase{"Mode2_Quarter", 2, 0.25f, " 25"},
                      ModeCase{"Mode3_One", 3, 1.f, "360"}, ModeCase{"Mode3_Half", 3, 0.5f, "180"},
                      ModeCase{"Mode4_Zero", 4, 0.f, " 1"}, ModeCase{"Mode4_One", 4, 1.f, "12"},
                      ModeCase{"Mode5_CutTo10", 5, 0.f, "abcdefghij"}, ModeCase{"Mode6_Whole", 6, 0.f, kFourteen},
                      ModeCase{"Mode7_CutTo10", 7, 0.f, "abcdefghij"}, ModeCase{"Mode8_Percent", 8, 0.5f, "50.000000"},
                      ModeCase{"Mode42_Percent", 42, 0.5f, "50.000000"}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(ValueDisplay, ConstructionAndLongTextsAreCut) {
  Recorder r;
  r.zf = 2.5f;
  CParamDisplayVec* d = new CParamDisplayVec(CRect(0, 0, 40, 11), &r, 9, nullptr, kLeftText);
  EXPECT_FLOAT_EQ(d->zoomFactor, 2.5f);
  EXPECT_EQ(d->getValue(), 0.f);
  EXPECT_EQ(d->getFontColor(), kWhiteCColor);
  EXPECT_EQ(d->getShadowColor(), kBlackCColor);
  EXPECT_EQ(d->getHoriAlign(), kLeftText);
  std::string longText(300, 'x');
  d->setText(longText.c_str());
  EXPECT_EQ(strlen(d->getText()), 95u);
  d->setText(nullptr);
  EXPECT_STREQ(d->getText(), "");
  // A display allowed longer texts (the hint bar) keeps up to 135 bytes, and never a split
  // character.
  d->setTextLimit(1000);
  d->setText(longText.c_str());
  EXPECT_EQ(strlen(d->getText()), 135u);
  d->setTextLimit(120);
  d->setText((std::string(119, 'x') + "\xC3\xA9").c_str());
  EXPECT_EQ(strlen(d->getText()), 119u);
  d->forget();
}

namespace {

// A value display on a grey frame; the frame owns both.
struct DisplayOnFrame {
  explicit DisplayOnFrame(Recorder& r, CRect where = CRect(10, 10, 70, 24)) {
    frame = makeFrame(80, 40, CColor(60, 60, 60, 255));
    display = new CParamDisplayVec(where, &r, 3, nullptr, kCenterText);
    frame->addView(display);
  }
  ~DisplayOnFrame() { frame->forget(); }
  int countPixels(bool (*test)(CColor)) {
    frame->paintDirty();
    int n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 80; ++x) n += test(frame->getBackBuffer()->getPixel(x, y));
    return n;
  }
  CFrame* frame;
  CParamDisplayVec* display;
};

bool notGrey(CColor c) { return !sameColor(c, CColor(60, 60, 60, 255), 0); }
bool reddish(CColor c) { return c.red > 150 && c.green < 80 && c.blue < 80; }
bool whitish(CColor c) { return c.red > 200 && c.green > 200 && c.blue > 200; }

}  // namespace

TEST(ValueDisplay, TextShadowAndHiddenText) {
  Recorder r;
  DisplayOnFrame f(r);
  f.display->setValueMode(6);
  f.display->setFontColor(CColor(0, 0, 255, 255));
  f.display->setShadowColor(CColor(255, 0, 0, 255));
  f.display->setText("WWW");
  EXPECT_GT(f.countPixels(reddish), 5);     // the shadow
  f.display->setShadowColor(kWhiteCColor);  // white turns the shadow off
  EXPECT_EQ(f.countPixels(reddish), 0);
  EXPECT_EQ(f.countPixels(whitish), 0);
  EXPECT_GT(f.countPixels(notGrey), 5);
  f.display->setStyle(CParamDisplayVec::kHideTextBit);
  EXPECT_EQ(f.countPixels(notGrey), 0);
  f.display->setStyle(0);
  f.display->setText("");
  EXPECT_EQ(f.countPixels(notGrey), 0);
  // No background and no frame are painted, whatever their colours.
  f.display->setBackColor(kRedCColor);
  f.display->setFrameColor(kRedCColor);
  EXPECT_EQ(f.countPixels(notGrey), 0);
}

TEST(ValueDisplay, HoverReportsAndDrawsCornerMarksExceptInMode6) {
  Recorder r;
  DisplayOnFrame f(r);
  f.display->setValueMode(5);
  f.display->setText("");  // nothing to draw but the marks
  const int L = 10, T = 10, R = 70, B = 24;
  f.frame->platformOnMouseMoved(CPoint(30, 15), 0);
  EXPECT_EQ(r.overs, 1);
  EXPECT_TRUE(f.display->isHovered());
  // Each corner: a two-pixel run along the edge and one more pixel towards the middle.
  const CPoint marks[] = {{L, T + 1}, {L + 1, T + 1}, {L, T + 2}, {R - 3, T + 1}, {R - 2, T + 1}, {R - 2, T + 2},
                          {L, B - 1}, {L + 1, B - 1}, {L, B - 2}, {R - 3, B - 1}, {R - 2, B - 1}, {R - 2, B - 2}};
  for (const CPoint& p : marks)
    EXPECT_TRUE(colorIs(framePixel(f.frame, p.x, p.y), MouseTargetCornersColor)) << p.x << "," << p.y;
  EXPECT_EQ(f.countPixels(notGrey), 12);
  f.frame->platformOnMouseMoved(CPoint(75, 35), 0);  // out
  EXPECT_EQ(r.exits, 0);                             // the display does not report leaving
  EXPECT_EQ(f.countPixels(notGrey), 0);

  f.display->setValueMode(6);
  f.frame->platformOnMouseMoved(CPoint(30, 15), 0);
  EXPECT_EQ(r.overs, 1);
  EXPECT_FALSE(f.display->isHovered());
  EXPECT_EQ(f.countPixels(notGrey), 0);
}

namespace {
struct Drag {
  CParamDisplayVec* d;
  CPoint at{100, 100};
  CMouseEventResult press(int32 buttons = kLButton) {
    CPoint p(at);
    return d->onMouseDown(p, buttons);
  }
  float move(double dx, double dy, int32 buttons = kLButton) {
    CPoint p(at.x + dx, at.y + dy);
    d->onMouseMoved(p, buttons);
    return d->getValue();
  }
  void release(int32 buttons = kLButton) {
    CPoint p(at);
    d->onMouseUp(p, buttons);
  }
};
}  // namespace

TEST(ValueDisplay, DragCoversTheRangeAndShiftIsFinerWithoutAJump) {
  Recorder r;
  CParamDisplayVec* d = new CParamDisplayVec(CRect(0, 0, 40, 11), &r, 1, nullptr, kCenterText);
  d->setValueMode(2);
  Drag drag{d};
  EXPECT_EQ(drag.press(), kMouseEventHandled);
  EXPECT_EQ(r.begins, 1);
  EXPECT_TRUE(r.reports.empty()) << "a press changes nothing";
  EXPECT_FLOAT_EQ(drag.move(200, 0), 0.5f);
  EXPECT_FLOAT_EQ(drag.move(400, 0), 1.f);
  EXPECT_FLOAT_EQ(drag.move(500, 0), 1.f);      // held at the top
  EXPECT_FLOAT_EQ(drag.move(100, -100), 0.5f);  // up counts as right
  // Shift halfway: the value stays, the rest moves 3.14 times slower.
  EXPECT_FLOAT_EQ(drag.move(200, 0, kLButton | kShift), 0.5f);
  EXPECT_NEAR(drag.move(200 + 314, 0, kLButton | kShift), 0.75f, 1e-5);
  EXPECT_NEAR(drag.move(200 + 628, 0, kLButton | kShift), 1.f, 1e-5);
  // Shift up again: no jump either.
  const float before = drag.move(400, 0, kLButton | kShift);
  EXPECT_NEAR(drag.move(400, 0), before, 1e-6);
  // Only a change reports: not a move that keeps the value, nor one held at the top.
  size_t reports = r.reports.size();
  drag.move(400, 0);
  drag.move(5000, 0);
  drag.move(6000, 0);
  EXPECT_EQ(r.reports.size(), reports + 1);
  drag.release();
  EXPECT_EQ(r.ends, 1);

  struct RangeCase {
    int mode;
    double plain, shifted;
  } ranges[] = {{0, 800, 2512}, {7, 256, 8192}, {3, 400, 1256}};
  for (const RangeCase& c : ranges) {
    d->setValueMode(c.mode);
    d->setValue(0);
    drag.press();
    EXPECT_NEAR(drag.move(c.plain / 2, 0), 0.5f, 1e-5) << "mode " << c.mode;
    drag.release();
    d->setValue(0);
    drag.press(kLButton | kShift);
    EXPECT_NEAR(drag.move(c.shifted / 4, 0, kLButton | kShift), 0.25f, 1e-4) << "mode " << c.mode;
    drag.release(kLButton | kShift);
  }
  EXPECT_EQ(r.begins, r.ends);
  d->forget();
}

TEST(ValueDisplay, PressesDoubleClickDefaultAndOtherButtons) {
  Recorder r;
  CParamDisplayVec* d = new CParamDisplayVec(CRect(0, 0, 40, 11), &r, 1, nullptr, kCenterText);
  d->setDefaultValue(0.25f);
  Drag drag{d};
  // A double-click press keeps bit 1024 and reports; the release clears it.
  EXPECT_EQ(drag.press(kLButton | kDoubleClick), kMouseEventHandled);
  ASSERT_FALSE(r.reports.empty());
  EXPECT_TRUE(r.reports.back().storedButtons & kDoubleClick);
  EXPECT_TRUE(d->textEntryAllowed);
  drag.release();
  EXPECT_FALSE(d->storedButtons & kDoubleClick);
  // Command-click: the default value, nothing more for this press.
  r.clear();
  EXPECT_EQ(drag.press(kLButton | kControl), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
  EXPECT_FLOAT_EQ(d->getValue(), 0.25f);
  EXPECT_EQ(r.begins, r.ends);
  // Neither left button nor the Control key: not handled.
  EXPECT_EQ(drag.press(kRButton), kMouseEventNotHandled);
  EXPECT_EQ(drag.press(kMButton | kShift), kMouseEventNotHandled);
  // The Control key (the macOS right click) is taken; without the left button it moves nothing.
  r.clear();
  EXPECT_EQ(drag.press(kRButton | kApple), kMouseEventHandled);
  EXPECT_FLOAT_EQ(drag.move(300, 0, kRButton | kApple), 0.25f);
  drag.release(kRButton | kApple);
  EXPECT_EQ(r.begins, 1);
  EXPECT_EQ(r.ends, 1);
  d->forget();
}
