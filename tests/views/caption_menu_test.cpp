// The caption menu: the kit menu's fields as the window expects them at construction, and a
// closed menu that draws its caption only, at the height of the view.
#include <cstring>
#include <string>

#include "tests/views/ControlsTestSupport.h"
#include "views/MyCOptionMenu.h"

using namespace controls_test;

TEST(CaptionMenu, ConstructionKeepsTheMenuStyleAndSetsTheLastPress) {
  Recorder r;
  MyCOptionMenu* m = new MyCOptionMenu(CRect(0, 0, 76, 11), &r, 66, nullptr, nullptr, kMultipleCheckStyle);
  EXPECT_STREQ(m->getCaption(), "Hello");
  EXPECT_EQ(m->getCurrentIndex(), -1);
  EXPECT_EQ(m->getLastResult(), -1);
  EXPECT_EQ(int32(m->getLastButton()), kLButton | kApple);
  int32 index = 0;
  EXPECT_EQ(m->getLastItemMenu(index), nullptr);
  EXPECT_TRUE(m->getWantsFocus());
  EXPECT_EQ(m->getStyle(), kNoDrawStyle);
  EXPECT_TRUE(m->isMultipleCheckStyle());
  std::string longCaption(100, 'c');
  m->setCaption(longCaption.c_str());
  EXPECT_EQ(strlen(m->getCaption()), 55u);
  m->forget();
}

TEST(CaptionMenu, DrawsOnlyTheCaptionInItsFontColour) {
  Recorder r;
  CFrame* frame = makeFrame(200, 40, CColor(40, 40, 40, 255));
  MyCOptionMenu* m = new MyCOptionMenu(CRect(20, 10, 180, 30), &r, 83, nullptr, nullptr, 0);
  m->setFontColor(CColor(0, 255, 0, 255));
  m->setBackColor(kRedCColor);
  m->setFrameColor(kRedCColor);
  m->addEntry("one");
  m->addEntry("two");
  m->setValue(1);
  m->setCaption("-Presets-");
  frame->addView(m);
  frame->paintDirty();
  int green = 0, red = 0, top = 40, bottom = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      CColor c = frame->getBackBuffer()->getPixel(x, y);
      red += c.red > 150 && c.green < 60;
      if (c.green > 150 && c.red < 60) {
        ++green;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  EXPECT_EQ(red, 0);  // no box, no frame
  EXPECT_GT(green, 20);
  EXPECT_GE(bottom - top, 11);  // letters sized to the 20-pixel height
  frame->forget();
}
