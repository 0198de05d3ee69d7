// The text switch and the small controls: segment picking, the highlight that follows the
// value, labels cut to their buffers, the resize handle's reports, the three-state latches,
// the level bar, the drag-out button and the three-position switch with an off state.
#include <cstring>
#include <string>

#include "tests/views/ControlsTestSupport.h"
#include "views/GUI_SmallControls.h"
#include "views/GUI_TextHorizSwitch.h"
#include "views/Palette.h"

using namespace controls_test;

namespace {
// These call the control's handlers directly, with no frame, using the left button unless told
// otherwise; p is a local copy, so a handler that alters its point leaves the caller's value
// alone.
CMouseEventResult press(CControl* c, CPoint p, int32 b = kLButton) { return c->onMouseDown(p, b); }
void move(CControl* c, CPoint p, int32 b = kLButton) { c->onMouseMoved(p, b); }
void release(CControl* c, CPoint p, int32 b = kLButton) { c->onMouseUp(p, b); }

// A bitmap of stacked frames, each filled with one colour.
CBitmap* framesBitmap(CCoord w, CCoord frameHeight, std::initializer_list<CColor> colors) {
  // The frames are stacked top to bottom, so the height is frameHeight times the colour count, for
  // example 10 × 3 = 30.
  CBitmap* b = new CBitmap(w, frameHeight * colors.size());
  // The context draws straight into b; endDraw flushes it before the bitmap is returned with a
  // reference the caller must release.
  COffscreenContext c(b);
  int i = 0;
  for (CColor col : colors) {
    c.setFillColor(col);
    // Frame i spans rows i × frameHeight to (i + 1) × frameHeight, for example rows 10 to 20 for
    // the second colour at height 10.
    c.drawRect(CRect(0, i * frameHeight, w, (i + 1) * frameHeight), kDrawFilled);
    ++i;
  }
  c.endDraw();
  return b;
}
}  // namespace

// 240 pixels over 12 segments gives 20 pixels each, and the value is segment / (count − 1); x =
// 125 falls in segment 6 (125 / 20 = 6.25) and reports 6 / 11.
TEST(TextSwitch, APressPicksTheSegmentOnceAndDraggingFollows) {
  Recorder r;
  TextHorizSwitch* s = new TextHorizSwitch(CRect(0, 0, 240, 18), &r, 78, nullptr, 12, 0);
  EXPECT_EQ(s->getSegmentCount(), 12);
  EXPECT_EQ(press(s, {125, 9}), kMouseEventHandled);
  ASSERT_EQ(r.reports.size(), 1u);
  EXPECT_FLOAT_EQ(r.reports[0].value, 6.f / 11.f);
  EXPECT_EQ(s->getCurrentSegment(), 6);
  // 135 / 20 = 6.75, still segment 6.
  move(s, {135, 9});  // same segment: nothing more
  EXPECT_EQ(r.reports.size(), 1u);
  move(s, {45, 9});
  EXPECT_EQ(r.reports.size(), 2u);
  EXPECT_EQ(s->getCurrentSegment(), 2);
  // Points past either side are held to the first or last segment rather than ignored.
  move(s, {-5, 9});  // left of the view: segment 0
  EXPECT_EQ(s->getCurrentSegment(), 0);
  move(s, {900, 9});  // right of it: the last
  EXPECT_EQ(s->getCurrentSegment(), 11);
  EXPECT_FLOAT_EQ(s->getValue(), 1.f);
  release(s, {900, 9});
  EXPECT_EQ(r.begins, 1);
  EXPECT_EQ(r.ends, 1);
  // Pressing the segment already shown reports nothing.
  r.clear();
  // x = 235 is segment 11, where the previous drag ended, so there is no change to report.
  press(s, {235, 9});
  release(s, {235, 9});
  EXPECT_TRUE(r.reports.empty());
  // Command-click: the default value's segment, and the edit is closed.
  r.clear();
  s->setDefaultValue(0.f);
  // This press returns at once with the edit already begun and ended, hence the equal begin and
  // end counts.
  EXPECT_EQ(press(s, {50, 9}, kLButton | kControl), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
  EXPECT_EQ(s->getCurrentSegment(), 0);
  EXPECT_EQ(r.begins, r.ends);
  EXPECT_EQ(press(s, {50, 9}, kRButton), kMouseEventNotHandled);
  s->forget();
}

TEST(TextSwitch, HighlightFollowsAValueSetFromOutside) {
  Recorder r;
  CFrame* frame = makeFrame(260, 30);
  // 228 / 12 = 19 pixels a segment; segmentColour samples 3 pixels into segment i at row 7.
  TextHorizSwitch* s = new TextHorizSwitch(CRect(10, 5, 238, 23), &r, 78, nullptr, 12, 0);  // 228 x 18: 19 each
  frame->addView(s);
  auto segmentColour = [&](int i) { return framePixel(frame, 10 + i * 19 + 3, 7); };
  EXPECT_TRUE(colorIs(segmentColour(0), BlueFaderLine));
  EXPECT_TRUE(colorIs(segmentColour(3), ScrollBGColor));
  // A preset load sets only the value.
  s->setValue(3.f / 11.f);
  EXPECT_EQ(s->getCurrentSegment(), 3);
  EXPECT_TRUE(colorIs(segmentColour(3), BlueFaderLine));
  EXPECT_TRUE(colorIs(segmentColour(0), ScrollBGColor));
  s->setValueNormalized(1.f);
  EXPECT_TRUE(colorIs(segmentColour(11), BlueFaderLine));
  // Writing the segment directly moves the highlight too (held to the segments).
  s->setCurrentSegment(40);
  EXPECT_EQ(s->getCurrentSegment(), 11);
  s->setCurrentSegment(5);
  EXPECT_TRUE(colorIs(segmentColour(5), BlueFaderLine));
  EXPECT_TRUE(colorIs(segmentColour(11), ScrollBGColor));
  // Two-pixel black dividers; white labels.
  EXPECT_TRUE(colorIs(framePixel(frame, 10 + 19 - 1, 7), kBlackCColor));
  EXPECT_TRUE(colorIs(framePixel(frame, 10 + 19, 7), kBlackCColor));
  int white = 0;
  for (int y = 5; y < 23; ++y)
    for (int x = 10 + 19; x < 10 + 38; ++x) white += sameColor(framePixel(frame, x, y), kWhiteCColor, 30);
  EXPECT_GT(white, 3);
  frame->forget();
}

TEST(TextSwitch, LabelsAreCutAndOutOfRangeIndicesIgnored) {
  Recorder r;
  TextHorizSwitch* s = new TextHorizSwitch(CRect(0, 0, 240, 18), &r, 78, nullptr, 12, 0);
  // Labels default to the 1-based segment number in all 16 table slots, even when only 12 segments
  // are used.
  EXPECT_STREQ(s->getTextLabel(0), "1");
  EXPECT_STREQ(s->getTextLabel(15), "16");
  std::string thirty(30, 'q');
  const std::string copy = thirty;
  s->setTextLabel(2, thirty.c_str());
  // A 30-character label is cut to 23 bytes, and the caller's string is left unaltered.
  EXPECT_EQ(std::string(s->getTextLabel(2)), std::string(23, 'q'));
  EXPECT_EQ(thirty, copy);
  // A character that would straddle the cut goes whole.
  const std::string accented = std::string(22, 'e') + "\xc3\xa9";
  s->setTextLabel(3, accented.c_str());
  EXPECT_EQ(std::string(s->getTextLabel(3)), std::string(22, 'e'));
  // 16 and -1 lie outside the table's indices 0 to 15 and are ignored.
  s->setTextLabel(16, "x");
  s->setTextLabel(-1, "x");
  EXPECT_STREQ(s->getTextLabel(16), "");
  s->forget();
  // A count beyond 16 (or below 1) is held to the label table.
  TextHorizSwitch* many = new TextHorizSwitch(CRect(0, 0, 240, 18), &r, 1, nullptr, 40, 0);
  EXPECT_EQ(many->getSegmentCount(), 16);
  many->forget();
  TextHorizSwitch* none = new TextHorizSwitch(CRect(0, 0, 240, 18), &r, 1, nullptr, 0, 0);
  EXPECT_EQ(none->getSegmentCount(), 1);
  press(none, {100, 5});
  EXPECT_EQ(none->getCurrentSegment(), 0);
  none->forget();
}

TEST(ResizeHandle, DragReportsEachNewPointAndTheRelease) {
  Recorder r;
  CFrame* frame = makeFrame(100, 100);
  // The handle sits in the frame's bottom-right 20 x 20 corner.
  ResizeControl* h = new ResizeControl(CRect(80, 80, 100, 100), &r, 105, nullptr, CPoint(0, 0));
  frame->addView(h);
  press(h, {90, 90});
  // The press sets the frame's cursor and remembers where the drag began.
  EXPECT_EQ(frame->getCursor(), kCursorSizeAll);
  EXPECT_EQ(h->getPressPoint(), CPoint(90, 90));
  move(h, {90, 90});
  move(h, {120, 95});
  release(h, {120, 95});
  // Three reports in all: two at 1 while the drag is under way, and a final 0 at the release.
  ASSERT_EQ(r.reports.size(), 3u);
  EXPECT_FLOAT_EQ(r.reports[0].value, 1.f);
  EXPECT_FLOAT_EQ(r.reports[1].value, 1.f);
  EXPECT_FLOAT_EQ(r.reports[2].value, 0.f);
  EXPECT_EQ(h->getLastPoint(), CPoint(120, 95));
  // Command-click: 0.99 once, the value back at 0.
  r.clear();
  h->setDefaultValue(0.f);
  // Unlike the text switch, this control handles the press normally and still wants the later
  // events.
  EXPECT_EQ(press(h, {90, 90}, kLButton | kControl), kMouseEventHandled);
  ASSERT_EQ(r.reports.size(), 1u);
  // 0.99 is reported once, yet the control's own value ends at the default of 0.
  EXPECT_FLOAT_EQ(r.reports[0].value, 0.99f);
  EXPECT_FLOAT_EQ(h->getValue(), 0.f);
  frame->forget();
}

TEST(ThreeStateLatches, StepZeroHalfOneAndDraw) {
  Recorder r;
  CFrame* frame = makeFrame(140, 60, CColor(10, 10, 10, 255));
  // The area button has no bitmap; the tri button shows one 10-pixel frame of a three-frame strip.
  CAreaOnOffButton* area = new CAreaOnOffButton(CRect(0, 0, 96, 60), &r, 103, nullptr, 0, 2);
  CBitmap* frames = framesBitmap(20, 10, {kRedCColor, kGreenCColor, kBlueCColor});
  CTriOnOffButton* tri = new CTriOnOffButton(CRect(110, 10, 130, 20), &r, 17, frames, 0);
  frames->forget();
  frame->addView(area);
  frame->addView(tri);
  // The set's third member has alpha 127, so the expected outline is that colour composited over
  // the dark ground.
  const CColor outline = over(WVF_WavePlotColorG2[2], CColor(10, 10, 10, 255));
  // Each press steps 0 → 0.5 → 1 → 0 from a start at 0, so four presses end at 0.5 again.
  const float steps[] = {0.5f, 1.f, 0.f, 0.5f};
  // Value 0 shows the first frame (red), 0.5 the second (green) and 1 the third (blue).
  const CColor triColours[] = {kGreenCColor, kBlueCColor, kRedCColor, kGreenCColor};
  EXPECT_TRUE(colorIs(framePixel(frame, 115, 15), kRedCColor));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(press(area, {40, 30}), kMouseEventHandled);
    release(area, {40, 30});
    EXPECT_FLOAT_EQ(area->getValue(), steps[i]);
    // The outline appears at the left edge only at value 1; the inner pixel stays at the ground
    // colour at every step.
    EXPECT_TRUE(colorIs(framePixel(frame, 0, 30), steps[i] == 1.f ? outline : CColor(10, 10, 10, 255))) << i;
    EXPECT_TRUE(colorIs(framePixel(frame, 40, 30), CColor(10, 10, 10, 255)));
    // The tri button steps on the press alone and needs no move or release.
    EXPECT_EQ(press(tri, {115, 15}), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_FLOAT_EQ(tri->getValue(), steps[i]);
    EXPECT_TRUE(colorIs(framePixel(frame, 115, 15), triColours[i])) << i;
  }
  // Four presses on each control give eight reports, each with its own begin and end.
  EXPECT_EQ(r.reports.size(), 8u);
  EXPECT_EQ(r.begins, 8);
  EXPECT_EQ(r.ends, 8);
  EXPECT_EQ(press(area, {40, 30}, kRButton), kMouseEventNotHandled);
  EXPECT_EQ(press(tri, {115, 15}, kRButton), kMouseEventNotHandled);
  frame->forget();
}

TEST(LevelMeter, HoldsTheValueAndDrawsATwoPixelBar) {
  CFrame* frame = makeFrame(120, 10);
  SimpleMeter* m = new SimpleMeter(CRect(10, 2, 110, 5));
  frame->addView(m);
  EXPECT_EQ(m->getListener(), nullptr);
  struct Case {
    float value;
    int barLeft;
  } cases[] = {{0.f, 10}, {0.5f, 59}, {1.5f, 108}, {-3.f, 10}};
  for (const Case& c : cases) {
    m->setValue(c.value);
    frame->paintDirty();
    EXPECT_GE(m->getValue(), 0.f);
    EXPECT_LE(m->getValue(), 1.f);
    for (int x = 8; x < 112; ++x) {
      // The bar is two pixels wide, and every other pixel in the row stays black.
      const bool inBar = x == c.barLeft || x == c.barLeft + 1;
      EXPECT_TRUE(colorIs(framePixel(frame, x, 3), inBar ? BlueFaderLine : kBlackCColor)) << c.value << " x " << x;
    }
  }
  // The copy keeps the view size and the held value.
  SimpleMeter* copy = static_cast<SimpleMeter*>(m->newCopy());
  EXPECT_EQ(copy->getViewSize(), m->getViewSize());
  EXPECT_FLOAT_EQ(copy->getValue(), m->getValue());
  copy->forget();
  frame->forget();
}

// The frame is 100 x 100; moves to x = -5, x = -15 and y = 150 are outside it and each asks for a
// drag, while (50, 50) inside asks for nothing.
TEST(DragButton, AsksForTheFileDragOnEveryMoveOutsideTheWindow) {
  Recorder r;
  CFrame* frame = makeFrame(100, 100);
  MyDragButton* b = new MyDragButton(CRect(10, 10, 30, 30), &r, 101, nullptr, CPoint(0, 0));
  frame->addView(b);
  EXPECT_EQ(frame->platformOnMouseDown(CPoint(20, 20), kLButton), kMouseEventHandled);
  EXPECT_FLOAT_EQ(b->getValue(), 0.f);  // inside the window the button rests
  frame->platformOnMouseMoved(CPoint(-5, 20), kLButton);
  frame->platformOnMouseMoved(CPoint(-15, 25), kLButton);
  frame->platformOnMouseMoved(CPoint(50, 50), kLButton);
  frame->platformOnMouseMoved(CPoint(50, 150), kLButton);
  EXPECT_EQ(r.dragOuts, (std::vector<bool>{true, true, true}));
  frame->platformOnMouseUp(CPoint(50, 150), kLButton);
  EXPECT_EQ(r.begins, r.ends);
  frame->forget();
}

TEST(MuteableSwitch, PicksASegmentAndTheActiveOneTurnsOff) {
  Recorder r;
  CBitmap* strip = framesBitmap(60, 20, {kRedCColor});
  CPoint offset(0, 0);
  // The 60-pixel strip over a 20-pixel view gives three 20-pixel segments; segment k (from 0) sets
  // (k + 1) / 3, so x = 25 gives 2 × 0.3333333, and 0 means off.
  CMuteableHorizontalSwitch* s = new CMuteableHorizontalSwitch(CRect(0, 0, 20, 20), &r, 5, strip, offset);
  strip->forget();
  EXPECT_FLOAT_EQ(s->getDefaultValue(), 0.f);
  EXPECT_EQ(press(s, {25, 5}), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
  EXPECT_NEAR(s->getValue(), 2 * 0.3333333f, 1e-6);
  // Pressing the segment already active turns the switch off, back to 0.
  press(s, {25, 5});  // the active segment: off
  EXPECT_FLOAT_EQ(s->getValue(), 0.f);
  press(s, {5, 5});
  EXPECT_NEAR(s->getValue(), 0.3333333f, 1e-6);
  press(s, {55, 5});
  EXPECT_NEAR(s->getValue(), 0.9999999f, 1e-6);
  // 900 is held to the third segment, which is already active at 0.9999999, so the switch turns
  // off.
  press(s, {900, 5});  // held to the third
  EXPECT_FLOAT_EQ(s->getValue(), 0.f);
  // Five presses and five value changes, each reported once.
  EXPECT_EQ(r.reports.size(), 5u);
  EXPECT_EQ(r.begins, r.ends);
  EXPECT_EQ(press(s, {5, 5}, kRButton | kShift), kMouseEventNotHandled);
  // The buttons are stored even for a press that is not handled.
  EXPECT_EQ(s->storedButtons, kRButton | kShift);
  s->forget();
}
