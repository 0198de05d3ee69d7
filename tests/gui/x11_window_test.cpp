// The frame in a real X11 window (under a private Xvfb): child of the given parent window,
// painted with cairo, and mouse, wheel and key events arriving at the views with the kit's
// button bits. Fails where no X server can be started.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gui/X11Window.h"
#include "platform/gui/vstgui.h"
#include "tests/gui/WindowTestSeam.h"
// Xlib's macros (None, Bool, Status) clash with names above, so it comes last.
#include "tests/gui/HostWindowTest.h"
#include "tests/gui/XTestInput.h"
#include <X11/keysym.h>

using namespace VSTGUI;

namespace {

struct Catcher : CView {
  explicit Catcher(const CRect& r) : CView(r) {}
  void draw(CDrawContext* c) override {
    c->setFillColor(CColor(200, 30, 40, 255));
    c->drawRect(size, kDrawFilled);
    setDirty(false);
  }
  CMouseEventResult onMouseDown(CPoint& w, const CButtonState& b) override {
    downs.push_back(b);
    where = w;
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  bool onWheel(const CPoint&, const float& d, const CButtonState&) override {
    wheel += d;
    return true;
  }
  int32 onKeyDown(VstKeyCode& k) override {
    keys.push_back(k);
    return 1;
  }
  std::vector<int32> downs;
  CPoint where;
  float wheel = 0;
  std::vector<VstKeyCode> keys;
};

class X11Frame : public HostWindowTest<> {
 protected:
  void SetUp() override { openHostWindow(800, 400, 0); }

  void sendButton(Window w, unsigned button, unsigned state, Time time, int x = 30, int y = 30) {
    XEvent e{};
    e.xbutton.type = ButtonPress;
    e.xbutton.display = display;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(display);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = button;
    e.xbutton.state = state;
    e.xbutton.time = time;
    e.xbutton.same_screen = True;
    XSendEvent(display, w, False, ButtonPressMask, &e);
    e.xbutton.type = ButtonRelease;
    e.xbutton.state = state | (button == 1 ? Button1Mask : 0);
    XSendEvent(display, w, False, ButtonReleaseMask, &e);
    delivered();
  }
  // The events sent so far wait in the frame window's queue: the next idle handles them.
  void delivered() {
    XSync(display, False);
    windowtest::syncOpenWindows();
  }
};

}  // namespace

TEST_F(X11Frame, OpensAsChildOfTheHostWindowAndPaints) {
  CFrame* frame = new CFrame(CRect(0, 0, 708, 343));
  frame->setBackgroundColor(CColor(21, 21, 21, 255));
  frame->addView(new Catcher(CRect(10, 10, 60, 60)));
  ASSERT_TRUE(frame->open(reinterpret_cast<void*>(hostWindow)));
  Window w = frame->getSystemWindowId();
  ASSERT_NE(w, 0u);
  windowtest::syncOpenWindows();  // the server has mapped it
  Window root, parentOfFrame, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, w, &root, &parentOfFrame, &children, &count);
  if (children) XFree(children);
  EXPECT_EQ(parentOfFrame, hostWindow);
  XWindowAttributes a;
  XGetWindowAttributes(display, w, &a);
  EXPECT_EQ(a.width, 708);
  EXPECT_EQ(a.height, 343);
  EXPECT_EQ(a.map_state, IsViewable);
  for (int i = 0; i < 5; ++i) frame->idle();
  EXPECT_EQ(pixel(w, 300, 200), 0x151515u);
  EXPECT_EQ(pixel(w, 20, 20), 0xC81E28u);
  // Resizing the frame resizes the window.
  EXPECT_TRUE(frame->setSize(400, 200));
  frame->idle();
  XGetWindowAttributes(display, w, &a);
  EXPECT_EQ(a.width, 400);
  frame->forget();
  // The window is gone with the frame.
  XSync(display, False);
  Window* kids = nullptr;
  XQueryTree(display, hostWindow, &root, &parentOfFrame, &kids, &count);
  if (kids) XFree(kids);
  EXPECT_EQ(count, 0u);
}

TEST_F(X11Frame, MouseButtonsModifiersDoubleClicksAndWheel) {
  CFrame* frame = new CFrame(CRect(0, 0, 200, 100));
  Catcher* c = new Catcher(CRect(0, 0, 100, 100));
  frame->addView(c);
  ASSERT_TRUE(frame->open(reinterpret_cast<void*>(hostWindow)));
  Window w = frame->getSystemWindowId();
  frame->idle();

  sendButton(w, 1, ControlMask | Mod1Mask, 1000);  // Ctrl is Command, Alt is Option
  sendButton(w, 3, Mod4Mask | ShiftMask, 5000);    // Super is Control
  sendButton(w, 2, 0, 9000);
  frame->idle();
  ASSERT_EQ(c->downs.size(), 3u);
  EXPECT_EQ(c->downs[0], kLButton | kControl | kAlt);
  EXPECT_EQ(c->downs[1], kRButton | kApple | kShift);
  EXPECT_EQ(c->downs[2], kMButton);
  EXPECT_EQ(c->where, CPoint(30, 30));

  // Double-click from press timing: a second press within 400 ms; a third is single again.
  c->downs.clear();
  sendButton(w, 1, 0, 20000);
  sendButton(w, 1, 0, 20300);
  sendButton(w, 1, 0, 20500);
  sendButton(w, 1, 0, 30000);
  sendButton(w, 1, 0, 30401);  // too late
  sendButton(w, 1, 0, 40000);
  sendButton(w, 1, 0, 40100, 50, 50);  // too far
  frame->idle();
  ASSERT_EQ(c->downs.size(), 7u);
  std::vector<bool> doubles;
  for (int32 b : c->downs) doubles.push_back((b & kDoubleClick) != 0);
  EXPECT_EQ(doubles, (std::vector<bool>{false, true, false, false, false, false, false}));

  sendButton(w, 4, 0, 50000);
  sendButton(w, 4, 0, 50100);
  sendButton(w, 5, 0, 50200);
  frame->idle();
  EXPECT_EQ(c->wheel, 1.f);
  frame->forget();
}

// Tests time the presses with their own clock: two presses stay a double-click however long
// the machine takes between them, until the test says the user paused; without the clock the
// server's times decide again. Input through XTestInput is handled at the very next idle.
TEST_F(X11Frame, TestClockTimesPressesAndInputIsHandledAtTheNextIdle) {
  CFrame* frame = new CFrame(CRect(0, 0, 200, 100));
  Catcher* c = new Catcher(CRect(0, 0, 100, 100));
  frame->addView(c);
  ASSERT_TRUE(frame->open(reinterpret_cast<void*>(hostWindow)));
  Window w = frame->getSystemWindowId();
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, w, DefaultRootWindow(display), 30, 30, &x, &y, &child);
  auto input = std::make_unique<XTestInput>(display);
  auto click = [&] {
    input->press();
    input->release();
    frame->idle();
  };
  input->moveTo(x, y);
  click();
  ASSERT_EQ(c->downs.size(), 1u);
  usleep(450 * 1000);  // longer than a double-click by the server's times
  click();
  XTestInput::pause();
  click();
  click();
  ASSERT_EQ(c->downs.size(), 4u);
  std::vector<bool> doubles;
  for (int32 b : c->downs) doubles.push_back((b & kDoubleClick) != 0);
  EXPECT_EQ(doubles, (std::vector<bool>{false, true, false, true}));

  // The server's times again: 400 ms apart is a double-click, 401 ms is not.
  input.reset();
  c->downs.clear();
  for (Time t : {60000, 60400, 70000, 70401}) sendButton(w, 1, 0, t);
  frame->idle();
  doubles.clear();
  for (int32 b : c->downs) doubles.push_back((b & kDoubleClick) != 0);
  EXPECT_EQ(doubles, (std::vector<bool>{false, true, false, false}));
  frame->forget();
}

TEST_F(X11Frame, KeysReachTheFocusView) {
  CFrame* frame = new CFrame(CRect(0, 0, 100, 100));
  Catcher* c = new Catcher(CRect(0, 0, 100, 100));
  frame->addView(c);
  frame->setFocusView(c);
  ASSERT_TRUE(frame->open(reinterpret_cast<void*>(hostWindow)));
  Window w = frame->getSystemWindowId();
  auto key = [&](KeySym sym, unsigned state) {
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.display = display;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.keycode = XKeysymToKeycode(display, sym);
    e.xkey.state = state;
    e.xkey.same_screen = True;
    XSendEvent(display, w, False, KeyPressMask, &e);
    delivered();
  };
  key(XK_Return, 0);
  key(XK_Escape, 0);
  key(XK_a, ControlMask);
  frame->idle();
  ASSERT_EQ(c->keys.size(), 3u);
  EXPECT_EQ(c->keys[0].virt, 4);
  EXPECT_EQ(c->keys[1].virt, 6);
  EXPECT_EQ(c->keys[2].virt, 0);
  EXPECT_EQ(c->keys[2].character, 'a');
  EXPECT_EQ(c->keys[2].modifier, 8);  // Ctrl in the Command role
  frame->forget();
}

TEST_F(X11Frame, BadParentStaysOffscreenAndAVanishedParentDoesNotKillTheHost) {
  CFrame* frame = new CFrame(CRect(0, 0, 50, 50));
  EXPECT_FALSE(frame->open(reinterpret_cast<void*>(0x7ffffff0ul)));
  EXPECT_FALSE(frame->isOpen());
  frame->idle();  // still paints offscreen
  ASSERT_NE(frame->getBackBuffer(), nullptr);
  ASSERT_TRUE(frame->open(reinterpret_cast<void*>(hostWindow)));
  // The host destroys its window before closing the editor.
  XDestroyWindow(display, hostWindow);
  XSync(display, False);
  hostWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  frame->setCursor(kCursorHand);
  frame->invalid();
  frame->idle();
  frame->forget();
  SUCCEED();
}

TEST_F(X11Frame, PointerMovesGiveHoverAndLeavingTheWindowEndsIt) {
  struct Listener : IControlListener {
    int overs = 0, exits = 0;
    void valueChanged(CControl*) override {}
    void MouseOver(CControl*) override { ++overs; }
    void MouseExit(CControl*) override { ++exits; }
  } listener;
  CFrame* frame = new CFrame(CRect(0, 0, 100, 100));
  frame->addView(new CControl(CRect(10, 10, 40, 40), &listener, 1));
  ASSERT_TRUE(frame->open(reinterpret_cast<void*>(hostWindow)));
  Window w = frame->getSystemWindowId();
  auto motion = [&](int type, int x, int y) {
    XEvent e{};
    e.type = type;
    e.xany.display = display;
    e.xany.window = w;
    if (type == MotionNotify) {
      e.xmotion.x = x;
      e.xmotion.y = y;
      e.xmotion.same_screen = True;
    } else {
      e.xcrossing.x = x;
      e.xcrossing.y = y;
      e.xcrossing.same_screen = True;
    }
    XSendEvent(display, w, False, type == MotionNotify ? PointerMotionMask : LeaveWindowMask, &e);
    delivered();
  };
  motion(MotionNotify, 20, 20);
  frame->idle();
  EXPECT_EQ(listener.overs, 1);
  CPoint where;
  EXPECT_EQ(frame->getCurrentMouseLocation(where), CPoint(20, 20));
  motion(MotionNotify, 25, 25);
  frame->idle();
  EXPECT_EQ(listener.overs, 1);  // still the same control
  motion(LeaveNotify, -5, -5);
  frame->idle();
  EXPECT_EQ(listener.exits, 1);
  frame->forget();
}
