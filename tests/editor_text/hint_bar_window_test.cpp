// The hint bar in the window on a private X server: the pointer moved over a control shows
// its whole hint, every letter of it inside the bar, read back from the window's pixels; over
// the value-entry field it shows the hint of the control whose value is typed.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/ParamHelps.h"
#include "views/CParamDisplayVec.h"
#include "views/GUI_MoskDialog.h"
#include "views/PopText.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

namespace {

class HintBarWindow : public EditorFixture, public ::testing::WithParamInterface<double> {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    openOnScreen(GetParam(), std::max(284.0, std::round(GetParam() * 343 / 708)));
  }
  void hover(int tag) {
    CControl* control = editor->controlOf(tag);
    ASSERT_NE(control, nullptr) << tag;
    const CPoint c = control->getViewSizeInFrame().getCenter();
    moveTo(c.x, c.y);
  }
  // The first and last columns of the window, in the bar's rows, where text is lit.
  std::pair<int, int> litColumns() {
    const CRect bar = editor->displayOf(kTagHintBar)->getViewSizeInFrame();
    const int width = int(editor->windowWidth.load()), height = int(bar.getHeight());
    XSync(display, False);
    XImage* image = XGetImage(display, editor->getFrame()->getSystemWindowId(), 0, int(bar.top), unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
    std::pair<int, int> lit{-1, -1};
    if (!image) return lit;
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y) {
        const unsigned long p = XGetPixel(image, x, y);
        if (((p >> 16) & 0xFF) > 140 && ((p >> 8) & 0xFF) > 140 && (p & 0xFF) > 140) {
          if (lit.first < 0) lit.first = x;
          lit.second = x;
        }
      }
    XDestroyImage(image);
    return lit;
  }
};

}  // namespace

// The longest hints are wider than the bar in its own font: they are neither cut short nor
// drawn past the bar's ends, at the design size and at the smallest window.
TEST_P(HintBarWindow, ShowsLongHintsWhole) {
  if (!display) return;
  CParamDisplayVec* bar = editor->displayOf(kTagHintBar);
  const CRect place = bar->getViewSizeInFrame();
  for (int tag : {int(kParamDepthVar), int(kParamNoteRetrig), int(kTagMidiFileDrag)}) {
    SCOPED_TRACE(tag);
    const std::string whole = paramHelp(tag);
    hover(tag);
    ASSERT_TRUE(idleUntil([&] { return std::string(bar->getText()).size() >= 80; }));
    settle();
    EXPECT_EQ(std::string(bar->getText()), whole);
    const auto [first, last] = litColumns();
    EXPECT_GT(first, int(place.left));
    EXPECT_LT(last, int(place.right) - 1);
    // Most of the bar's width is used: the text is not shrunk more than it needs.
    EXPECT_GT(last - first, place.getWidth() * 0.9);
  }
  // A short hint keeps the bar's own font: narrower than the bar by far.
  hover(kParamBpmSync);
  ASSERT_TRUE(idleUntil([&] { return std::string(bar->getText()) == paramHelp(kParamBpmSync); }));
  settle();
  const auto [first, last] = litColumns();
  EXPECT_LT(last - first, place.getWidth() * 0.9);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HintBarWindow, ::testing::Values(708.0, 576.0));

// The value-entry field opened over the swing readout: while a value is typed, right after
// Return and over the message panel the bar never says "???"; it shows the readout's hint, and
// nothing over the panel.
TEST_P(HintBarWindow, SaysWhatTheFieldIsForAndNothingOverThePanel) {
  if (!display) return;
  CParamDisplayVec* bar = editor->displayOf(kTagHintBar);
  std::vector<std::string> seen;
  // Until the window has handled the input, with what the bar said at each idle.
  auto pump = [&] {
    XTestInput::settle(nullptr, [&] {
      idle();
      seen.emplace_back(bar->getText());
    });
  };
  const std::string swing = paramHelp(kParamSwing);
  const CPoint readout = editor->displayOf(kParamSwing)->getViewSizeInFrame().getCenter();
  doubleClickAt(readout.x, readout.y);
  PopText* field = editor->getValueEntry();
  ASSERT_TRUE(idleUntil([&] { return field->isFieldOpen(); }));
  // The pointer is over the field now, which lies over the readout.
  ASSERT_TRUE(field->getViewSizeInFrame().pointInside(readout));
  moveTo(readout.x + 1, readout.y);
  pump();
  EXPECT_EQ(std::string(bar->getText()), swing);
  input->type("40");
  pump();
  EXPECT_EQ(std::string(bar->getText()), swing);
  input->key(XK_Return);
  ASSERT_TRUE(idleUntil([&] { return !field->isAttached(); }));
  pump();
  EXPECT_EQ(std::string(bar->getText()), swing);
  EXPECT_FLOAT_EQ(effect->getParameter(kParamSwing), 0.7f);

  editor->DoDialog("Could not open", "The presets folder could not be opened.", 0);
  const CRect panel = editor->getDialog()->getViewSizeInFrame();
  moveTo(panel.getCenter().x, panel.getCenter().y);
  pump();
  EXPECT_EQ(std::string(bar->getText()).find_first_not_of(' '), std::string::npos) << bar->getText();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "???"), 0);
}
