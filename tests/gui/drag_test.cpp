// Dragging a file out of the window: a small XDND receiver window in the test takes the drop
// and reads the data back through the selection, as a file manager or a host's track would.
// The drag is started by a view when the pointer, held down, leaves it; XTest moves the
// pointer and releases the button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/X11DragSource.h"
#include "platform/gui/vstgui.h"
// Xlib's macros clash with names above, so it comes last.
#include "tests/gui/HostWindowTest.h"
#include "tests/gui/XTestInput.h"
#include <X11/Xatom.h>

using namespace VSTGUI;

namespace {

// Starts a drag of path whenever a held move leaves the view, as the MIDI-file button does;
// it tries twice per move to show that one press makes one drag.
struct DragOutButton : CView {
  DragOutButton(const CRect& r, std::string p) : CView(r), path(std::move(p)) {}
  CMouseEventResult onMouseDown(CPoint&, const CButtonState& b) override {
    return b.isLeftButton() ? kMouseEventHandled : kMouseEventNotHandled;
  }
  // Does nothing while the left button is up or the pointer is still inside the view; once a held
  // move leaves it, builds a file-path source and asks the frame for a drag twice, logging both
  // results, so the tests can check that only the first call of a press starts one.
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& b) override {
    if (!b.isLeftButton() || size.pointInside(where)) return kMouseEventHandled;
    // The size counts the terminating null, as in the offscreen test where "/x.mid" is 6
    // characters and 7 bytes.
    CDropSource* source = new CDropSource(path.c_str(), static_cast<uint32>(path.size() + 1), IDataPackage::kFilePath);
    results.push_back(getFrame()->doDrag(source));
    results.push_back(getFrame()->doDrag(source));
    source->forget();
    return kMouseEventHandled;
  }
  // Counted so a test can see that the press which started a drag also ended for the view.
  CMouseEventResult onMouseUp(CPoint&, const CButtonState&) override {
    ++ups;
    return kMouseEventHandled;
  }
  std::string path;
  std::vector<DragResult> results;
  int ups = 0;
};

// An XDND receiver: accepts every position, asks for text/uri-list at the drop, reads it and
// says it has finished.
class Receiver {
 public:
  // Opens a connection of its own, so its events wait in their own queue and are handled only by
  // pump(). XdndAware set to 5 marks the window as a drop target of that version. It is mapped and
  // synced so it is on screen before any drag looks for it.
  Receiver(int x, int y) {
    display = XOpenDisplay(nullptr);
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, 200, 150, 0, 0, 0x303030);
    XSelectInput(display, window, PropertyChangeMask);
    Atom version = 5;
    XChangeProperty(display, window, atom("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&version), 1);
    XMapWindow(display, window);
    XSync(display, False);
  }
  ~Receiver() {
    XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
  Atom atom(const char* name) { return XInternAtom(display, name, False); }

  // Drains the queue. Every client message records the sender's window from l[0] as the one to
  // answer. An enter keeps the version and the first offered type, a position is answered with an
  // accepting status, and a drop asks for the selection as text/uri-list into a property on this
  // window. The SelectionNotify that follows is read and answered with finished. The closing sync
  // sends the replies before the frame's next idle.
  void pump() {
    while (XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == ClientMessage) {
        Atom type = e.xclient.message_type;
        source = static_cast<Window>(e.xclient.data.l[0]);
        if (type == atom("XdndEnter")) {
          ++enters;
          // The version sits in the top byte of l[1]: 0x05000000 >> 24 gives 5.
          enterVersion = static_cast<int>(e.xclient.data.l[1] >> 24);
          firstType = static_cast<Atom>(e.xclient.data.l[2]);
        } else if (type == atom("XdndPosition")) {
          ++positions;
          reply(atom("XdndStatus"), 1, atom("XdndActionCopy"));
        } else if (type == atom("XdndLeave")) {
          ++leaves;
        } else if (type == atom("XdndDrop")) {
          ++drops;
          XConvertSelection(display, atom("XdndSelection"), atom("text/uri-list"), atom("VORTREL_DROP"), window,
                            static_cast<Time>(e.xclient.data.l[2]));
        }
      } else if (e.type == SelectionNotify && e.xselection.property != None) {
        Atom type;
        int format;
        unsigned long count, rest;
        unsigned char* data = nullptr;
        // Reads up to 4096 32-bit units and deletes the property, so a later conversion finds it
        // empty again.
        XGetWindowProperty(display, window, e.xselection.property, 0, 4096, True, AnyPropertyType, &type, &format,
                           &count, &rest, &data);
        if (data) {
          received.assign(reinterpret_cast<char*>(data), count);
          XFree(data);
        }
        reply(atom("XdndFinished"), 1, atom("XdndActionCopy"));
      }
    }
    XSync(display, False);
  }

  Display* display;
  Window window;
  Window source = 0;
  int enters = 0, positions = 0, leaves = 0, drops = 0, enterVersion = 0;
  Atom firstType = 0;
  std::string received;

 private:
  // Flags go in l[1]. The action goes in l[4] for a status message and in l[2] for a finished
  // message.
  void reply(Atom type, long flags, Atom action) {
    XEvent r{};
    r.xclient.type = ClientMessage;
    r.xclient.display = display;
    r.xclient.window = source;
    r.xclient.message_type = type;
    r.xclient.format = 32;
    r.xclient.data.l[0] = static_cast<long>(window);
    r.xclient.data.l[1] = flags;
    r.xclient.data.l[type == atom("XdndStatus") ? 4 : 2] = static_cast<long>(action);
    XSendEvent(display, source, False, NoEventMask, &r);
  }
};

class DragOut : public FrameWindowTest {
 protected:
  void SetUp() override {
    // Passes when the frame opened or when the test has already been skipped. When the frame is
    // null, the rest of SetUp is not run.
    ASSERT_TRUE(openFrame(300, 200, 0x202020) || IsSkipped());
    if (!frame) return;
    // The pointer is parked outside the button before the button is added.
    input->moveTo(5, 5);
    button = new DragOutButton(CRect(10, 10, 60, 60), "/home/user/Vortrel Presets/temp 100%.mid");
    frame->addView(button);
    frame->idle();
  }
  DragOutButton* button = nullptr;
};

}  // namespace

TEST(DragSource, FileUriIsPercentEncoded) {
  // Space, percent, '#', '?' and the two UTF-8 bytes of "é" are encoded; letters, digits, '-',
  // '_', '.', '~' and '/' stay as they are.
  EXPECT_EQ(X11DragSource::fileUri("/a b/c%d/é#?.mid"), "file:///a%20b/c%25d/%C3%A9%23%3F.mid");
  EXPECT_EQ(X11DragSource::fileUri("/Temp-1_x~.mid"), "file:///Temp-1_x~.mid");
}

TEST(DragSource, OffscreenFrameRefusesAndTheHookStandsIn) {
  CFrame* frame = new CFrame(CRect(0, 0, 50, 50));
  CDropSource* source = new CDropSource("/x.mid", 7, IDataPackage::kFilePath);
  EXPECT_EQ(source->getString(0), "/x.mid");
  // A frame without a window refuses; the hook set next answers in its place.
  EXPECT_EQ(frame->doDrag(source), kDragRefused);
  std::vector<std::string> hooked;
  CFrame::setDragHook([&](CFrame*, IDataPackage* p) {
    hooked.push_back(static_cast<CDropSource*>(p)->getString(0));
    return kDragStarted;
  });
  // The hook starts at most one drag per held press, so a press must come first and a new press is
  // needed for the next drag.
  frame->platformOnMouseDown(CPoint(1, 1), kLButton);
  EXPECT_EQ(frame->doDrag(source), kDragStarted);
  EXPECT_EQ(frame->doDrag(source), kDragRefused);  // one drag per press
  frame->platformOnMouseUp(CPoint(1, 1), kLButton);
  frame->platformOnMouseDown(CPoint(1, 1), kLButton);
  EXPECT_EQ(frame->doDrag(source), kDragStarted);
  EXPECT_EQ(hooked, (std::vector<std::string>{"/x.mid", "/x.mid"}));
  CFrame::setDragHook(nullptr);
  // A source without data gives an error rather than a refusal.
  CDropSource* empty = new CDropSource();
  EXPECT_EQ(frame->doDrag(empty), kDragError);
  empty->forget();
  source->forget();
  frame->forget();
}

TEST_F(DragOut, ReceiverGetsTheDropAndReadsAFileUri) {
  Receiver receiver(500, 100);
  // Settling after the press lets the view take the down event before the pointer leaves it.
  input->moveTo(30, 30);
  input->press();
  XTestInput::settle(frame);
  input->moveTo(120, 40);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return !button->results.empty(); }));
  // The first call started the drag and the second, in the same move, was refused.
  EXPECT_EQ(button->results, (std::vector<DragResult>{kDragStarted, kDragRefused}));
  EXPECT_TRUE(frame->isDragging());
  // The receiver spans 500 to 700 across and 100 to 250 down, so both points fall inside it. The
  // second move makes sure positions are sent.
  input->moveTo(560, 150);
  input->moveTo(580, 170);
  ASSERT_TRUE(XTestInput::pumpUntil(
      frame, [&] { return receiver.positions > 0; }, [&] { receiver.pump(); }));
  EXPECT_EQ(receiver.enters, 1);
  EXPECT_EQ(receiver.enterVersion, 5);
  EXPECT_EQ(receiver.firstType, receiver.atom("text/uri-list"));
  EXPECT_EQ(receiver.source, frame->getSystemWindowId());
  input->release();
  ASSERT_TRUE(XTestInput::pumpUntil(
      frame, [&] { return !frame->isDragging(); }, [&] { receiver.pump(); }));
  EXPECT_EQ(receiver.drops, 1);
  // The path comes back percent-encoded, ending in CRLF as a text/uri-list line does.
  EXPECT_EQ(receiver.received, "file:///home/user/Vortrel%20Presets/temp%20100%25.mid\r\n");
  // The press that started the drag has ended for the view too; moves after it start nothing.
  EXPECT_EQ(button->ups, 1);
  EXPECT_EQ(button->results.size(), 2u);
  // After the drop a move back into the view and out again starts nothing, since no press is held.
  input->moveTo(30, 30);
  XTestInput::settle(frame, [&] { receiver.pump(); });
  EXPECT_EQ(button->results.size(), 2u);
}

TEST_F(DragOut, ReleaseOutsideAnyReceiverEndsTheDragWithoutADrop) {
  Receiver receiver(500, 100);
  input->moveTo(30, 30);
  input->press();
  XTestInput::settle(frame);
  input->moveTo(560, 150);  // over the receiver
  ASSERT_TRUE(XTestInput::pumpUntil(
      frame, [&] { return receiver.positions > 0; }, [&] { receiver.pump(); }));
  // The point (400, 400) lies below the receiver, so it gets a leave instead of a drop.
  input->moveTo(400, 400);  // and off it again
  input->release();
  ASSERT_TRUE(XTestInput::pumpUntil(
      frame, [&] { return !frame->isDragging(); }, [&] { receiver.pump(); }));
  XTestInput::settle(frame, [&] { receiver.pump(); });
  EXPECT_EQ(receiver.leaves, 1);
  EXPECT_EQ(receiver.drops, 0);
  EXPECT_TRUE(receiver.received.empty());
  // A new press makes a new drag.
  XTestInput::pause();
  input->moveTo(30, 30);
  input->press();
  XTestInput::settle(frame);
  input->moveTo(120, 40);
  // Each drag attempt logs two results, so the second press brings the count from 2 to 4.
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return button->results.size() == 4; }));
  EXPECT_EQ(button->results[2], kDragStarted);
  input->release();
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return !frame->isDragging(); }));
}
