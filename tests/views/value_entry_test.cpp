// The value-entry field over the kit's text field: opening over a control with its text and
// destination tag, Return and Escape, what an accepted text changes, texts cut to 255, the
// press paths with their edits closed, and going away with the field open.
#include <cstring>
#include <string>

#include "tests/views/ControlsTestSupport.h"
#include "views/PopText.h"

using namespace controls_test;

namespace {

// The editor's side: a frame with the field placed over a control, text and tag filled in,
// and the focus given.
struct Entry {
  explicit Entry(Recorder& r) {
    frame = makeFrame(300, 120);
    pop = new PopText(CRect(100, 40, 142, 58), &r, 111, nullptr, 0);
    frame->addView(pop);
    pop->setText("0.5");
    pop->setDestControlTag(12);
    frame->setFocusView(pop);
  }
  ~Entry() { frame->forget(); }
  int32 key(unsigned char virt, const char* typed = nullptr) {
    VstKeyCode k{};
    k.virt = virt;
    return frame->platformOnKeyDown(k, typed);
  }
  void type(const char* s) {
    for (; *s; ++s) {
      char one[2] = {*s, 0};
      key(0, one);
    }
  }
  CFrame* frame;
  PopText* pop;
};

constexpr unsigned char kReturn = 4, kEscape = 6;

}  // namespace

TEST(ValueEntry, TypedTextThenReturnReportsOnceWithTheText) {
  Recorder r;
  Entry e(r);
  ASSERT_TRUE(e.pop->isFieldOpen());
  EXPECT_STREQ(e.pop->getPlatformTextEdit()->getText(), "0.5");
  EXPECT_EQ(e.frame->getActiveTextEdit(), e.pop->getPlatformTextEdit());
  e.type("12");
  EXPECT_TRUE(r.reports.empty());
  EXPECT_EQ(e.key(kReturn), 1);
  ASSERT_EQ(r.reports.size(), 1u);
  EXPECT_TRUE(e.pop->isAccepted());
  EXPECT_STREQ(e.pop->getResultText(), "12");
  EXPECT_STREQ(e.pop->getText(), "12");
  EXPECT_TRUE(e.pop->hasChanged());
  EXPECT_EQ(e.pop->getDestControlTag(), 12);
  EXPECT_FALSE(e.pop->isFieldOpen());
  EXPECT_EQ(e.frame->getActiveTextEdit(), nullptr);
  EXPECT_EQ(r.begins, r.ends);
}

TEST(ValueEntry, EscapeReportsACancelAndKeepsTheText) {
  Recorder r;
  Entry e(r);
  e.type("77");
  EXPECT_EQ(e.key(kEscape), 1);
  ASSERT_EQ(r.reports.size(), 1u);
  EXPECT_FALSE(e.pop->isAccepted());
  EXPECT_STREQ(e.pop->getResultText(), "0.5");
  EXPECT_FALSE(e.pop->hasChanged());
  EXPECT_FALSE(e.pop->isFieldOpen());
  // A click elsewhere closes the field the same way.
  r.clear();
  e.frame->setFocusView(nullptr);
  e.frame->setFocusView(e.pop);
  e.type("3");
  e.frame->platformOnMouseDown(CPoint(5, 5), kLButton);
  ASSERT_EQ(r.reports.size(), 1u);
  EXPECT_FALSE(e.pop->isAccepted());
  EXPECT_STREQ(e.pop->getResultText(), "0.5");
}

TEST(ValueEntry, AcceptedTextsThatChangeNothing) {
  struct Case {
    const char* name;
    const char* typed;
  } cases[] = {{"unchanged", "0.5"},
               {"empty", ""},
               {"control character first",
                "\x01"
                "5"},
               {"non-ASCII first",
                "\xc3\xa9"
                "5"}};
  for (const Case& c : cases) {
    Recorder r;
    Entry e(r);
    e.pop->getPlatformTextEdit()->setText(c.typed);
    e.key(kReturn);
    ASSERT_EQ(r.reports.size(), 1u) << c.name;
    EXPECT_TRUE(e.pop->isAccepted()) << c.name;
    EXPECT_STREQ(e.pop->getText(), "0.5") << c.name;
    EXPECT_STREQ(e.pop->getResultText(), "0.5") << c.name;
    EXPECT_FALSE(e.pop->hasChanged()) << c.name;
  }
}

TEST(ValueEntry, TextsAreCutTo255) {
  Recorder r;
  Entry e(r);
  std::string many(300, '7');
  e.type(many.c_str());
  e.key(kReturn);
  EXPECT_EQ(strlen(e.pop->getResultText()), 255u);
  EXPECT_EQ(std::string(e.pop->getResultText()), std::string(255, '7'));
  std::string letters(300, 'q');
  e.pop->setText(letters.c_str());
  EXPECT_EQ(strlen(e.pop->getText()), 255u);
  EXPECT_EQ(strlen(e.pop->getResultText()), 255u);
  e.pop->setText(nullptr);
  EXPECT_STREQ(e.pop->getText(), "");
  EXPECT_STREQ(e.pop->getResultText(), "");
}

TEST(ValueEntry, PressesAndTheirEdits) {
  Recorder r;
  Entry e(r);
  e.key(kEscape);
  r.clear();
  // A right press opens the field inside an edit of its own; closing the field ends it.
  CPoint at(120, 50);
  EXPECT_EQ(e.pop->onMouseDown(at, kRButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
  EXPECT_TRUE(e.pop->isFieldOpen());
  EXPECT_EQ(r.begins, 1);
  EXPECT_EQ(r.ends, 0);
  e.key(kReturn);
  EXPECT_EQ(r.ends, 1);
  // Any other press reports, the value set only by a button rectangle (none here).
  r.clear();
  EXPECT_EQ(e.pop->onMouseDown(at, kLButton), kMouseEventHandled);
  ASSERT_EQ(r.reports.size(), 1u);
  EXPECT_FLOAT_EQ(r.reports[0].value, 0.f);
  EXPECT_EQ(e.pop->storedButtons, kLButton);
  e.pop->onMouseUp(at, kLButton);
  EXPECT_EQ(e.pop->storedButtons, -1);
  CPoint origin(0, 0);
  e.pop->onMouseDown(origin, kLButton);  // the empty first rectangle at (0, 0), edges included
  EXPECT_FLOAT_EQ(e.pop->getValue(), 1.f);
}

TEST(ValueEntry, FieldAndCallbacksGeometry) {
  Recorder r;
  Entry e(r);
  EXPECT_EQ(e.pop->platformGetSize(), CRect(102, 40, 140, 56));
  EXPECT_EQ(e.pop->platformGetVisibleSize(), CRect(102, 40, 140, 58));
  EXPECT_EQ(e.pop->platformGetBackColor(), kBlackCColor);
  EXPECT_EQ(e.pop->platformGetFontColor(), kWhiteCColor);
  EXPECT_EQ(e.pop->platformGetHoriTxtAlign(), kCenterText);
  // The frame draws the field over the views: its text shows in white on black.
  e.frame->paintDirty();
  CBitmap* b = e.frame->getBackBuffer();
  int white = 0;
  for (int y = 40; y < 56; ++y)
    for (int x = 102; x < 140; ++x) white += sameColor(b->getPixel(x, y), kWhiteCColor, 60);
  EXPECT_GT(white, 3);
}

namespace {
// A container that records the kit's lose-focus message.
struct Listening : CViewContainer {
  explicit Listening(const CRect& r) : CViewContainer(r) {}
  CMessageResult notify(CBaseObject* sender, IdStringPtr message) override {
    if (message == kMsgLooseFocus) ++looseFocusMessages;
    return kMessageNotified;
  }
  int looseFocusMessages = 0;
};
}  // namespace

TEST(ValueEntry, ClosingTellsTheParentThatTheFocusWent) {
  Recorder r;
  CFrame* frame = makeFrame(300, 120);
  Listening* box = new Listening(CRect(10, 10, 290, 110));
  frame->addView(box);
  PopText* pop = new PopText(CRect(90, 30, 132, 48), &r, 111, nullptr, 0);
  box->addView(pop);
  pop->takeFocus();
  ASSERT_TRUE(pop->isFieldOpen());
  EXPECT_EQ(pop->platformGetSize(), CRect(102, 40, 140, 56));  // in frame coordinates
  pop->looseFocus();
  EXPECT_EQ(box->looseFocusMessages, 1);
  EXPECT_EQ(r.reports.size(), 1u);
  pop->looseFocus();  // nothing open: nothing more
  EXPECT_EQ(r.reports.size(), 1u);
  frame->forget();
}

TEST(ValueEntry, ANoticeAfterTheFieldLeftTheFrameDoesNothing) {
  Recorder r;
  Entry e(r);
  PopText* pop = e.pop;
  pop->remember();
  e.frame->removeView(pop);  // the editor takes the popup out with the field open
  EXPECT_FALSE(pop->isFieldOpen());
  EXPECT_EQ(e.frame->getActiveTextEdit(), nullptr);
  pop->platformLooseFocus(true);  // a late notice: no frame, no parent
  pop->looseFocus();
  EXPECT_TRUE(r.reports.empty());
  EXPECT_EQ(r.begins, r.ends);
  pop->forget();
}

TEST(ValueEntry, DestroyedWithTheFieldOpenReportsNothing) {
  Recorder r;
  CFrame* frame = makeFrame(300, 120);
  PopText* pop = new PopText(CRect(100, 40, 142, 58), &r, 111, nullptr, 0);
  frame->addView(pop);
  CPoint at(120, 50);
  pop->onMouseDown(at, kRButton);
  ASSERT_TRUE(pop->isFieldOpen());
  frame->forget();  // the frame, and with it the popup, goes
  EXPECT_TRUE(r.reports.empty());
  EXPECT_EQ(r.begins, r.ends);
}

TEST(ValueEntry, ACopyTakesTheTextAndDestinationButNoField) {
  Recorder r;
  Entry e(r);
  PopText* copy = static_cast<PopText*>(e.pop->newCopy());
  EXPECT_STREQ(copy->getText(), "0.5");
  EXPECT_STREQ(copy->getResultText(), "0.5");
  EXPECT_EQ(copy->getDestControlTag(), 12);
  EXPECT_EQ(copy->getViewSize(), e.pop->getViewSize());
  EXPECT_FALSE(copy->isFieldOpen());
  copy->forget();
}
