// Views, containers, controls and the offscreen frame: reference counts, dirty state,
// mouse routing, the kit's controls and timers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/gui/vstgui.h"

using namespace VSTGUI;

namespace {

// Records every value a control reports through valueChanged and counts begin/end edit and hover
// calls. table is what getColorTable hands out, so a test can check that a control copies its
// listener's table when it is built.
struct Recorder : IControlListener {
  std::vector<float> values;
  int begins = 0, ends = 0, overs = 0, exits = 0;
  void* table = nullptr;
  void valueChanged(CControl* c) override { values.push_back(c->getValue()); }
  void controlBeginEdit(CControl*) override { ++begins; }
  void controlEndEdit(CControl*) override { ++ends; }
  void MouseOver(CControl*) override { ++overs; }
  void MouseExit(CControl*) override { ++exits; }
  void* getColorTable() override { return table; }
};

// A view that counts its draws and records its mouse events.
struct Probe : CView {
  // down is what onMouseDown returns. Passing kMouseDownEventHandledButDontNeedMovedOrUpEvents
  // lets a test check that the frame then sends no move or up events to this view.
  explicit Probe(const CRect& r, CMouseEventResult down = kMouseEventHandled) : CView(r), downResult(down) {}
  // Counts destructions across all Probes, so a test can see exactly when a release frees a view.
  ~Probe() override { ++destroyed; }
  void draw(CDrawContext* c) override {
    ++draws;
    c->setFillColor(color);
    c->drawRect(size, kDrawFilled);
    // Clearing the dirty flag after each draw means a later paintDirty skips this view until
    // something invalidates it. The draw counts at 237 and 241 depend on this.
    setDirty(false);
  }
  CMouseEventResult onMouseDown(CPoint& w, const CButtonState& b) override {
    log.push_back('d');
    where = w;
    buttons = b;
    return downResult;
  }
  CMouseEventResult onMouseMoved(CPoint& w, const CButtonState& b) override {
    // The log letters are d for down, m for a move with the left button held, h for a hover move,
    // u for up, > for entered and < for exited. Tests compare whole sequences of these letters.
    log.push_back(b.isLeftButton() ? 'm' : 'h');
    where = w;
    return kMouseEventHandled;
  }
  CMouseEventResult onMouseUp(CPoint& w, const CButtonState&) override {
    log.push_back('u');
    where = w;
    return kMouseEventHandled;
  }
  CMouseEventResult onMouseEntered(CPoint&, const CButtonState&) override {
    log.push_back('>');
    return kMouseEventHandled;
  }
  CMouseEventResult onMouseExited(CPoint&, const CButtonState&) override {
    log.push_back('<');
    return kMouseEventHandled;
  }
  CMouseEventResult downResult;
  CColor color = kRedCColor;
  int draws = 0;
  std::string log;
  CPoint where;
  CButtonState buttons;
  // The count is shared by every Probe, so each test that reads it first resets it to zero.
  static int destroyed;
};
int Probe::destroyed = 0;

}  // namespace

// Traces the reference count. addView takes over the creator's single reference instead of adding
// one, so the count stays 1. remember() raises it to 2, so the releasing removeView leaves 1 and
// nothing is destroyed. removeView(p, false) hands that reference back without releasing it. The
// final addView gives it to the frame again, and the frame's forget destroys the view.
TEST(BaseObject, ReferenceCountingAndAddViewTakesOverTheReference) {
  Probe::destroyed = 0;
  CFrame* frame = new CFrame(CRect(0, 0, 50, 50));
  Probe* p = new Probe(CRect(0, 0, 10, 10));
  EXPECT_EQ(p->getNbReference(), 1);
  frame->addView(p);  // the frame now holds the only reference
  EXPECT_EQ(p->getNbReference(), 1);
  EXPECT_TRUE(p->isAttached());
  EXPECT_EQ(p->getFrame(), frame);
  p->remember();
  EXPECT_TRUE(frame->removeView(p));  // releases the frame's reference
  EXPECT_EQ(Probe::destroyed, 0);
  EXPECT_FALSE(p->isAttached());
  EXPECT_EQ(p->getFrame(), nullptr);
  frame->addView(p);
  EXPECT_TRUE(frame->removeView(p, false));  // keeps it
  EXPECT_EQ(p->getNbReference(), 1);
  frame->addView(p);
  frame->forget();  // the frame releases its views
  EXPECT_EQ(Probe::destroyed, 1);
}

// pointInside is half-open: the right edge x = 10 lies outside. bound intersects two rects, and
// disjoint rects give an empty rect. Uniting with an empty rect returns the other rect unchanged.
TEST(Geometry, RectAndTransform) {
  CRect a(0, 0, 10, 10);
  EXPECT_TRUE(a.pointInside(CPoint(0, 0)));
  EXPECT_FALSE(a.pointInside(CPoint(10, 5)));
  EXPECT_EQ(CRect(a).bound(CRect(5, 5, 20, 20)), CRect(5, 5, 10, 10));
  EXPECT_TRUE(CRect(a).bound(CRect(20, 20, 30, 30)).isEmpty());
  EXPECT_EQ(CRect(a).unite(CRect(5, 5, 20, 20)), CRect(0, 0, 20, 20));
  EXPECT_EQ(CRect(a).unite(CRect()), a);
  CGraphicsTransform t = CGraphicsTransform().scale(2, 3).translate(5, 7);
  CPoint p(1, 1);
  t.transform(p);
  // The scale is applied first and the translation after it: (1, 1) becomes (2·1 + 5, 3·1 + 7) =
  // (7, 10). The inverse then maps the point back to within 1e-12.
  EXPECT_EQ(p, CPoint(7, 10));
  t.inverse().transform(p);
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);
  EXPECT_FALSE(CGraphicsTransform(0, 0, 0, 0, 0, 0).isInvertible());
}

// Checks the constructor defaults: old value 1, default 0.5, wheel step 0.1, no stored buttons, no
// drops, text entry allowed. Entering and leaving are forwarded to the listener's MouseOver and
// MouseExit. A control with no listener still answers kMouseEventHandled.
TEST(Control, ConstructionAndListenerSlots) {
  Recorder r;
  int marker;
  r.table = &marker;
  CControl* withListener = new CControl(CRect(0, 0, 10, 10), &r, 7);
  EXPECT_EQ(withListener->colorTable, &marker);
  EXPECT_EQ(withListener->storedButtons, 0);
  EXPECT_FALSE(withListener->acceptsDrop);
  EXPECT_TRUE(withListener->textEntryAllowed);
  EXPECT_EQ(withListener->getOldValue(), 1.f);
  EXPECT_EQ(withListener->getDefaultValue(), 0.5f);
  EXPECT_EQ(withListener->getWheelInc(), 0.1f);
  CPoint p;
  EXPECT_EQ(withListener->onMouseEntered(p, 0), kMouseEventHandled);
  EXPECT_EQ(withListener->onMouseExited(p, 0), kMouseEventHandled);
  EXPECT_EQ(r.overs, 1);
  EXPECT_EQ(r.exits, 1);
  CControl* alone = new CControl(CRect(0, 0, 10, 10), nullptr, 1);
  EXPECT_EQ(alone->colorTable, nullptr);
  EXPECT_EQ(alone->onMouseEntered(p, 0), kMouseEventHandled);
  EXPECT_EQ(alone->onMouseExited(p, 0), kMouseEventHandled);
  withListener->forget();
  alone->forget();
}

// setValue clamps to the range, which is [0, 1] by default. isDirty compares the value with the
// old value, and setDirty(false) records the current value as the old one (0.25 here).
// setPostMatrixValue only marks the control dirty when the value actually changes.
TEST(Control, ValueClampsAndDirtyFollowsTheOldValue) {
  CControl* c = new CControl(CRect(0, 0, 10, 10));
  c->setValue(2.f);
  EXPECT_EQ(c->getValue(), 1.f);
  c->setValue(-1.f);
  EXPECT_EQ(c->getValue(), 0.f);
  c->setDirty(false);
  EXPECT_FALSE(c->isDirty());
  c->setValue(0.25f);
  EXPECT_TRUE(c->isDirty());  // the value differs from the last drawn one
  c->setDirty(false);
  EXPECT_EQ(c->getOldValue(), 0.25f);
  EXPECT_FALSE(c->isDirty());
  c->setDirty(true);
  EXPECT_TRUE(c->isDirty());
  c->setDirty(false);
  c->setPostMatrixValue(0.f);  // unchanged: no redraw
  EXPECT_FALSE(c->isDirty());
  c->setPostMatrixValue(0.5f);
  EXPECT_TRUE(c->isDirty());
  c->setMin(-2);
  c->setMax(2);
  // With the range [-2, 2], normalized 0.75 gives -2 + 0.75·4 = 1. getValueNormalized maps that
  // back to 0.75.
  c->setValueNormalized(0.75f);
  EXPECT_EQ(c->getValue(), 1.f);
  EXPECT_EQ(c->getValueNormalized(), 0.75f);
  c->forget();
}

// Only the left button together with kControl resets to the default, with or without kDoubleClick.
// Adding Shift, using the right button, pressing both buttons, or using kApple instead of kControl
// all refuse. On a reset, one valueChanged is reported between a single begin/end edit pair.
TEST(Control, DefaultValueClickTable) {
  struct Case {
    int32 buttons;
    bool passes;
    // clang-format off
  } cases[] = {
      {kLButton | kControl, true},             // Command-click
      {kLButton | kControl | kDoubleClick, true},
      {kLButton, false},
      {kLButton | kShift, false},
      {kLButton | kControl | kShift, false},
      {kRButton | kControl, false},
      {kLButton | kRButton | kControl, false},
      {kLButton | kApple, false},
  };
  // clang-format on
  for (const Case& k : cases) {
    // Each case gets a fresh listener and control, so counts from one case never carry into the
    // next.
    Recorder r;
    CControl* c = new CControl(CRect(0, 0, 10, 10), &r, 3);
    c->setDefaultValue(0.75f);
    c->setValue(0.1f);
    EXPECT_EQ(c->checkDefaultValue(k.buttons), k.passes) << k.buttons;
    EXPECT_EQ(c->getValue(), k.passes ? 0.75f : 0.1f) << k.buttons;
    EXPECT_EQ(r.values.size(), k.passes ? 1u : 0u);
    EXPECT_EQ(r.begins, k.passes ? 1 : 0);
    EXPECT_EQ(r.ends, k.passes ? 1 : 0);
    // Already at the default: true, and nobody is told.
    if (k.passes) {
      EXPECT_TRUE(c->checkDefaultValue(k.buttons));
      EXPECT_EQ(r.values.size(), 1u);
    }
    c->forget();
  }
}

// Edits nest. The listener hears only the outermost beginEdit and the endEdit that balances it. An
// extra endEdit is ignored rather than reported a second time.
TEST(Control, EditsNest) {
  Recorder r;
  CControl* c = new CControl(CRect(0, 0, 10, 10), &r, 3);
  c->beginEdit();
  c->beginEdit();
  c->endEdit();
  EXPECT_EQ(r.begins, 1);
  EXPECT_EQ(r.ends, 0);
  c->endEdit();
  c->endEdit();  // unbalanced: ignored
  EXPECT_EQ(r.ends, 1);
  c->forget();
}

// The box sits at (10, 10), so the probe's local rect (2, 3, 6, 8) covers frame pixels x 12 to 15
// and y 13 to 17. Pixel (16, 17) is just past its right edge and shows the box's blue. Pixel (5,
// 5) lies outside the box and shows the frame's black.
TEST(Container, ChildrenDrawInTheContainersCoordinates) {
  CFrame* frame = new CFrame(CRect(0, 0, 40, 40));
  CViewContainer* box = new CViewContainer(CRect(10, 10, 30, 30));
  box->setBackgroundColor(kBlueCColor);
  Probe* p = new Probe(CRect(2, 3, 6, 8));
  box->addView(p);
  frame->addView(box);
  frame->setBackgroundColor(kBlackCColor);
  frame->paintDirty();
  // The back buffer is kept across paints, so b is read again after the later repaints.
  CBitmap* b = frame->getBackBuffer();
  EXPECT_EQ(b->getPixel(12, 13), kRedCColor);
  EXPECT_EQ(b->getPixel(15, 17), kRedCColor);
  EXPECT_EQ(b->getPixel(16, 17), kBlueCColor);
  EXPECT_EQ(b->getPixel(11, 13), kBlueCColor);
  EXPECT_EQ(b->getPixel(5, 5), kBlackCColor);
  EXPECT_EQ(p->draws, 1);
  CPoint q(0, 0);
  p->localToFrame(q);
  // A view's local point (0, 0) maps to the box's origin, so a view's coordinates are those of its
  // parent container.
  EXPECT_EQ(q, CPoint(10, 10));
  // Only dirty views are drawn again.
  frame->paintDirty();
  EXPECT_EQ(p->draws, 1);
  p->color = kGreenCColor;
  p->invalid();
  frame->paintDirty();
  EXPECT_EQ(p->draws, 2);
  EXPECT_EQ(b->getPixel(12, 13), kGreenCColor);
  // A removed view's area is repainted with what lies below.
  box->removeView(p);
  frame->paintDirty();
  EXPECT_EQ(frame->getBackBuffer()->getPixel(12, 13), kBlueCColor);
  frame->forget();
}

// A view that handles a down captures the mouse. Moves and the up are sent to it even outside its
// rect, and they carry the raw frame point (70, 70), which matches a's parent coordinates because
// a sits directly in the frame.
TEST(Frame, MouseRoutingCaptureAndResults) {
  CFrame* frame = new CFrame(CRect(0, 0, 100, 100));
  CViewContainer* box = new CViewContainer(CRect(50, 50, 100, 100));
  Probe* a = new Probe(CRect(0, 0, 40, 40));
  Probe* b = new Probe(CRect(10, 10, 20, 20), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
  frame->addView(a);
  box->addView(b);
  frame->addView(box);

  frame->platformOnMouseDown(CPoint(5, 5), kLButton);
  frame->platformOnMouseMoved(CPoint(70, 70), kLButton);  // captured by a even outside it
  frame->platformOnMouseUp(CPoint(70, 70), kLButton);
  EXPECT_EQ(a->log, "dmu");
  EXPECT_EQ(a->where, CPoint(70, 70));

  // b answers 3: no move or up follows; points arrive in b's parent coordinates.
  frame->platformOnMouseDown(CPoint(65, 65), kLButton | kShift);
  // b sits in a box at (50, 50), so the frame point (65, 65) arrives as (15, 15).
  EXPECT_EQ(b->where, CPoint(15, 15));
  EXPECT_EQ(b->buttons, CButtonState(kLButton | kShift));
  frame->platformOnMouseMoved(CPoint(66, 66), kLButton);
  frame->platformOnMouseUp(CPoint(66, 66), kLButton);
  EXPECT_EQ(b->log, "d>");                         // the release re-evaluates what is under the mouse
  frame->platformOnMouseMoved(CPoint(67, 67), 0);  // a plain move is a hover move again
  EXPECT_EQ(b->log, "d>h");
  frame->forget();
}

// Observers hear entered and exited for every view, not only controls. Moving from c to p exits c
// and enters p, and leaving the frame exits p, which gives two of each. Observers see a down
// before any view does, and answering kMouseEventHandled keeps it from the view.
TEST(Frame, HoverEntersAndExitsAndObserversSeeItFirst) {
  struct Observer : IMouseObserver {
    bool swallow = false;
    std::vector<CView*> entered, exited;
    int downs = 0;
    void onMouseEntered(CView* v, CFrame*) override { entered.push_back(v); }
    void onMouseExited(CView* v, CFrame*) override { exited.push_back(v); }
    CMouseEventResult onMouseDown(CFrame*, const CPoint&, const CButtonState&) override {
      ++downs;
      return swallow ? kMouseEventHandled : kMouseEventNotHandled;
    }
  } observer;
  Recorder r;
  CFrame* frame = new CFrame(CRect(0, 0, 100, 100));
  CControl* c = new CControl(CRect(10, 10, 30, 30), &r, 1);
  Probe* p = new Probe(CRect(50, 50, 60, 60));
  frame->addView(c);
  frame->addView(p);
  frame->registerMouseObserver(&observer);
  frame->platformOnMouseMoved(CPoint(15, 15), 0);
  EXPECT_EQ(r.overs, 1);
  EXPECT_EQ(frame->getHoverView(), c);
  frame->platformOnMouseMoved(CPoint(55, 55), 0);
  EXPECT_EQ(r.exits, 1);
  EXPECT_EQ(p->log, ">h");
  frame->platformOnMouseExited(CPoint(-1, -1), 0);
  EXPECT_EQ(p->log, ">h<");
  ASSERT_EQ(observer.entered.size(), 2u);
  EXPECT_EQ(observer.entered[0], c);
  EXPECT_EQ(observer.exited.size(), 2u);

  observer.swallow = true;
  frame->platformOnMouseDown(CPoint(55, 55), kLButton);
  EXPECT_EQ(p->log.find('d'), std::string::npos);
  observer.swallow = false;
  frame->platformOnMouseDown(CPoint(55, 55), kLButton);
  frame->platformOnMouseUp(CPoint(55, 55), kLButton);
  EXPECT_NE(p->log.find('d'), std::string::npos);
  EXPECT_EQ(observer.downs, 2);
  // After the up, the frame reports kLButton, the state passed with the last event.
  EXPECT_EQ(frame->getCurrentMouseButtons(), CButtonState(kLButton));
  // A view that goes away while hovered leaves no dangling pointer behind.
  frame->platformOnMouseMoved(CPoint(15, 15), 0);
  size_t exits = observer.exited.size();
  // Removing the hovered view clears the frame's hover pointer and sends observers one more exited
  // for that view.
  frame->removeView(c);
  EXPECT_EQ(frame->getHoverView(), nullptr);
  // Observers that kept it are told it is gone.
  ASSERT_EQ(observer.exited.size(), exits + 1);
  EXPECT_EQ(observer.exited.back(), c);
  frame->platformOnMouseMoved(CPoint(55, 55), 0);
  frame->unregisterMouseObserver(&observer);
  frame->forget();
}

// setFocusView calls takeFocus on the new view, and setFocusView(nullptr) calls looseFocus. Key
// results pass straight through from the focus view, and with no focus view a key gives -1. An
// unknown cursor type falls back to kCursorDefault. A zero width is refused. The back buffer takes
// on the new width at the next paint.
TEST(Frame, FocusAndCursorAndSize) {
  struct Keyed : CView {
    using CView::CView;
    int taken = 0, lost = 0;
    int32 lastKey = 0;
    void takeFocus() override { ++taken; }
    void looseFocus() override { ++lost; }
    int32 onKeyDown(VstKeyCode& k) override {
      lastKey = k.virt;
      return k.virt == 4 ? 1 : -1;
    }
  };
  CFrame* frame = new CFrame(CRect(0, 0, 50, 50));
  Keyed* k = new Keyed(CRect(0, 0, 10, 10));
  frame->addView(k);
  // The second field is virt, as lastKey reading 6 for esc confirms.
  VstKeyCode ret{0, 4, 0}, esc{0, 6, 0};
  EXPECT_EQ(frame->onKeyDown(ret), -1);  // no focus view
  frame->setFocusView(k);
  EXPECT_EQ(k->taken, 1);
  EXPECT_EQ(frame->onKeyDown(ret), 1);
  EXPECT_EQ(frame->onKeyDown(esc), -1);
  EXPECT_EQ(k->lastKey, 6);
  frame->setFocusView(nullptr);
  EXPECT_EQ(k->lost, 1);
  frame->setCursor(kCursorSizeAll);
  EXPECT_EQ(frame->getCursor(), kCursorSizeAll);
  frame->setCursor((CCursorType)42);
  EXPECT_EQ(frame->getCursor(), kCursorDefault);
  EXPECT_FALSE(frame->setSize(0, 10));
  EXPECT_TRUE(frame->setSize(80, 60));
  CRect r;
  frame->getSize(r);
  EXPECT_EQ(r, CRect(0, 0, 80, 60));
  frame->paintDirty();
  EXPECT_EQ(frame->getBackBuffer()->getPixelWidth(), 80);
  frame->forget();
}

// The 10×20 image holds two 10-pixel frames stacked vertically: red on top and green below. Value
// 0 draws the top frame and value 1 the bottom one. Each left click toggles the value and is
// reported inside its own begin/end pair. A right click is not handled and leaves the value alone.
TEST(KitControls, OnOffButtonTogglesAndDrawsItsImage) {
  Recorder r;
  CFrame* frame = new CFrame(CRect(0, 0, 10, 10));
  COffscreenContext* src = COffscreenContext::create(frame, 10, 20);
  src->setFillColor(kRedCColor);
  src->drawRect(CRect(0, 0, 10, 10), kDrawFilled);
  src->setFillColor(kGreenCColor);
  src->drawRect(CRect(0, 10, 10, 20), kDrawFilled);
  src->endDraw();
  COnOffButton* b = new COnOffButton(CRect(0, 0, 10, 10), &r, 14, src->getBitmap());
  src->forget();
  frame->addView(b);
  frame->paintDirty();
  EXPECT_EQ(frame->getBackBuffer()->getPixel(5, 5), kRedCColor);
  CPoint p(5, 5);
  EXPECT_EQ(b->onMouseDown(p, kLButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
  EXPECT_EQ(b->getValue(), 1.f);
  frame->paintDirty();
  EXPECT_EQ(frame->getBackBuffer()->getPixel(5, 5), kGreenCColor);
  EXPECT_EQ(b->onMouseDown(p, kRButton), kMouseEventNotHandled);
  b->onMouseDown(p, kLButton);
  EXPECT_EQ(b->getValue(), 0.f);
  EXPECT_EQ(r.values, (std::vector<float>{1.f, 0.f}));
  EXPECT_EQ(r.begins, 2);
  EXPECT_EQ(r.ends, 2);
  frame->forget();
}

// The value is 1 while the button is pressed with the mouse inside it. It drops to 0 when dragged
// out, returns to 1 when dragged back in, and ends at 0 on release. That is four valueChanged
// calls inside one begin/end pair.
TEST(KitControls, KickButtonHoldsWhilePressedInside) {
  Recorder r;
  CKickButton* k = new CKickButton(CRect(0, 0, 10, 10), &r, 75, nullptr);
  k->setValue(0);
  CPoint in(5, 5), out(50, 5);
  EXPECT_EQ(k->onMouseDown(in, kLButton), kMouseEventHandled);
  EXPECT_EQ(k->getValue(), 1.f);
  k->onMouseMoved(out, kLButton);
  EXPECT_EQ(k->getValue(), 0.f);
  k->onMouseMoved(in, kLButton);
  k->onMouseUp(in, kLButton);
  EXPECT_EQ(k->getValue(), 0.f);
  EXPECT_EQ(r.values, (std::vector<float>{1.f, 0.f, 1.f, 0.f}));
  EXPECT_EQ(r.begins, 1);
  EXPECT_EQ(r.ends, 1);
  k->forget();
}

// The switch rests at 0 within [-1, 1]. A press in the upper half sets 1, a press in the lower
// half sets -1, and each release returns it to 0. One wheel step also reports a 1 followed by a 0.
TEST(KitControls, RockerSwitchUpperHalfIsTheMaximum) {
  Recorder r;
  CRockerSwitch* s = new CRockerSwitch(CRect(0, 0, 10, 20), &r, 99, nullptr, CPoint(0, 0), CRockerSwitch::kVertical);
  EXPECT_EQ(s->getValue(), 0.f);
  EXPECT_EQ(s->getMin(), -1.f);
  CPoint top(5, 2), bottom(5, 18);
  s->onMouseDown(top, kLButton);
  EXPECT_EQ(s->getValue(), 1.f);
  s->onMouseUp(top, kLButton);
  EXPECT_EQ(s->getValue(), 0.f);
  s->onMouseDown(bottom, kLButton);
  s->onMouseUp(bottom, kLButton);
  EXPECT_EQ(r.values, (std::vector<float>{1.f, 0.f, -1.f, 0.f}));
  EXPECT_TRUE(s->onWheel(top, 1.f, 0));
  EXPECT_EQ(r.values.back(), 0.f);
  EXPECT_EQ(r.values[r.values.size() - 2], 1.f);
  s->forget();
}

// The 30-pixel width is divided into three positions, with values 0, 0.5 and 1. x = 25 falls in
// the third position, x = 12 in the second, and x = -20 is clamped to the first.
TEST(KitControls, HorizontalSwitchPicksThePositionUnderTheMouse) {
  Recorder r;
  CHorizontalSwitch* s = new CHorizontalSwitch(CRect(0, 0, 30, 10), &r, 5, 3, 10, 3, nullptr);
  CPoint p(25, 5);
  s->onMouseDown(p, kLButton);
  EXPECT_EQ(s->getValue(), 1.f);
  CPoint q(12, 5);
  s->onMouseMoved(q, kLButton);
  EXPECT_EQ(s->getValue(), 0.5f);
  CPoint far(-20, 5);
  s->onMouseMoved(far, kLButton);
  EXPECT_EQ(s->getValue(), 0.f);
  s->onMouseUp(far, kLButton);
  EXPECT_EQ(r.ends, 1);
  s->forget();
}

// Dragging 50 pixels upward adds 50/200 = 0.25, so 0.5 becomes 0.75. A horizontal drag leaves the
// value unchanged. A wheel step adds 0.1. With Shift the step is 0.01, so -1 takes 0.6 to 0.59.
// valueToPoint places the minimum below and left of the centre (20, 20) and the maximum below and
// right of it.
TEST(KitControls, KnobLinearDragAndWheel) {
  Recorder r;
  CKnob* k = new CKnob(CRect(0, 0, 40, 40), &r, 1, nullptr, nullptr);
  k->setValue(0.5f);
  CPoint start(20, 20), up(20, -30), right(70, 20);
  k->onMouseDown(start, kLButton);
  k->onMouseMoved(up, kLButton);  // 50 pixels of 200
  EXPECT_NEAR(k->getValue(), 0.75f, 1e-6);
  k->onMouseMoved(right, kLButton);
  EXPECT_NEAR(k->getValue(), 0.75f, 1e-6);
  k->onMouseUp(right, kLButton);
  EXPECT_EQ(r.begins, 1);
  EXPECT_EQ(r.ends, 1);
  k->setValue(0.5f);
  EXPECT_TRUE(k->onWheel(start, 1.f, 0));
  EXPECT_NEAR(k->getValue(), 0.6f, 1e-6);
  EXPECT_TRUE(k->onWheel(start, -1.f, kShift));
  EXPECT_NEAR(k->getValue(), 0.59f, 1e-6);
  CPoint handle;
  k->setValue(0.f);
  k->valueToPoint(handle);
  EXPECT_LT(handle.x, 20);  // the minimum points to the lower left
  EXPECT_GT(handle.y, 20);
  k->setValue(1.f);
  k->valueToPoint(handle);
  EXPECT_GT(handle.x, 20);  // the maximum to the lower right
  EXPECT_GT(handle.y, 20);
  k->forget();
}

// The string function turns 0.5 into "50%", drawn in white on black. kNoTextStyle marks the
// display dirty, and the next paint leaves only the background.
TEST(KitControls, ParamDisplayDrawsItsValueUnlessTextIsOff) {
  CFrame* frame = new CFrame(CRect(0, 0, 60, 20));
  CParamDisplay* d = new CParamDisplay(CRect(0, 0, 60, 20));
  d->setBackColor(kBlackCColor);
  d->setFontColor(kWhiteCColor);
  d->setValueToStringFunction([](float v, char out[256], CParamDisplay*) {
    snprintf(out, 256, "%d%%", (int)(v * 100));
    return true;
  });
  d->setValue(0.5f);
  frame->addView(d);
  frame->paintDirty();
  // Counts pixels whose red channel exceeds 128, skipping a one-pixel margin on each side.
  auto inked = [&]() {
    int n = 0;
    for (int y = 1; y < 19; ++y)
      for (int x = 1; x < 59; ++x)
        if (frame->getBackBuffer()->getPixel(x, y).red > 128) ++n;
    return n;
  };
  EXPECT_GT(inked(), 10);
  d->setStyle(kNoTextStyle);
  EXPECT_TRUE(d->isDirty());
  frame->paintDirty();
  EXPECT_EQ(inked(), 0);
  frame->forget();
}

// Fire times are in milliseconds, so 3600·1000 is one hour. A due timer fires only when
// frame->idle() runs, never on its own thread. A stopped timer does not fire, and neither does one
// released while running.
TEST(Timer, FiresFromTheIdlePumpOnly) {
  struct Target : CBaseObject {
    int ticks = 0;
    CMessageResult notify(CBaseObject*, IdStringPtr msg) override {
      // This compares pointers, so only the CVSTGUITimer::kMsgTimer constant itself counts as a
      // tick.
      if (msg == CVSTGUITimer::kMsgTimer) ++ticks;
      return kMessageNotified;
    }
  };
  Target* target = new Target;
  CVSTGUITimer* timer = new CVSTGUITimer(target, 240);
  EXPECT_FALSE(timer->isRunning());
  // An hour: not due at the first pump however busy the machine.
  timer->setFireTime(3600 * 1000);
  timer->start();
  CVSTGUITimer::fireDueTimers();
  EXPECT_EQ(target->ticks, 0);  // not due yet
  // Due once 100 ms have passed (a running timer restarts its period), yet not fired.
  timer->setFireTime(100);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(target->ticks, 0);  // no thread of its own
  CFrame* frame = new CFrame(CRect(0, 0, 5, 5));
  frame->idle();
  EXPECT_EQ(target->ticks, 1);
  timer->stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  frame->idle();
  EXPECT_EQ(target->ticks, 1);
  // A timer released while running leaves the pump.
  timer->start();
  timer->forget();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // due, were it still running
  frame->idle();
  EXPECT_EQ(target->ticks, 1);
  frame->forget();
  target->forget();
}
