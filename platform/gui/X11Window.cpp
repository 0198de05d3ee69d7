#include "platform/gui/X11Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/gui/CFrame.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/X11Cursors.h"
#include "platform/gui/X11DragSource.h"
#include "platform/gui/X11Input.h"
#include "platform/gui/X11MenuPopup.h"

namespace VSTGUI {

namespace {

// X errors while the window is made (a parent id that is no window) must not end the host.
int gCreateErrors = 0;
int recordError(Display*, XErrorEvent*) {
  ++gCreateErrors;
  return 0;
}

// Holds the error trap over a stretch of our own X calls and syncs before it lets go, so
// that an error (say, the host destroyed its window before closing the editor) is counted
// here instead of reaching the default handler, which ends the process.
struct ErrorTrap {
  explicit ErrorTrap(Display* d) : display(d) { previous = XSetErrorHandler(recordError); }
  ~ErrorTrap() {
    XSync(display, False);
    XSetErrorHandler(previous);
  }
  Display* display;
  XErrorHandler previous;
};

}  // namespace

X11Window* X11Window::create(CFrame* frame, unsigned long parent, int width, int height) {
  // The editor always lives inside the host's window; without one it stays offscreen.
  if (!frame || !parent || width < 1 || height < 1) return nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  Window parentWindow = (Window)parent;

  XErrorHandler previous = XSetErrorHandler(recordError);
  gCreateErrors = 0;
  XWindowAttributes parentAttributes;
  Status ok = XGetWindowAttributes(display, parentWindow, &parentAttributes);
  XSync(display, False);
  Window window = 0;
  if (ok && gCreateErrors == 0) {
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
    attributes.colormap = parentAttributes.colormap;
    window = XCreateWindow(display, parentWindow, 0, 0, (unsigned)width, (unsigned)height, 0, parentAttributes.depth,
                           InputOutput, parentAttributes.visual,
                           CWBackPixmap | CWBorderPixel | CWEventMask | CWColormap, &attributes);
    XSync(display, False);
  }
  bool failed = !ok || gCreateErrors != 0 || window == 0;
  if (failed && window) {
    XDestroyWindow(display, window);
    XSync(display, False);
  }
  XSetErrorHandler(previous);
  if (failed) {
    XCloseDisplay(display);
    return nullptr;
  }

  X11Window* w = new X11Window();
  w->frame = frame;
  w->display = display;
  w->window = window;
  w->surface = cairo_xlib_surface_create(display, window, parentAttributes.visual, width, height);
  XMapWindow(display, window);
  XFlush(display);
  if (X11WindowSeam::opened) X11WindowSeam::opened(w);
  return w;
}

X11Window::~X11Window() {
  if (X11WindowSeam::closed) X11WindowSeam::closed(this);
  Display* d = static_cast<Display*>(display);
  {
    ErrorTrap trap(d);
    closeMenu();
    delete drag;
    drag = nullptr;
    restoreInputFocus();
    if (inputContext) XDestroyIC(static_cast<XIC>(inputContext));
    if (inputMethod) XCloseIM(static_cast<XIM>(inputMethod));
    if (surface) {
      // cairo keeps per-connection state (image caches, shared memory) until its device ends.
      cairo_device_t* device = cairo_device_reference(cairo_surface_get_device(surface));
      cairo_surface_destroy(surface);
      if (device) {
        cairo_device_finish(device);
        cairo_device_destroy(device);
      }
    }
    for (unsigned long c : cursors)
      if (c) XFreeCursor(d, c);
    if (window) XDestroyWindow(d, window);
  }
  XCloseDisplay(d);
}

void X11Window::pumpEvents() {
  Display* d = static_cast<Display*>(display);
  // Nothing to read, nothing running: no round trip to the server.
  if (!menu && !drag && XPending(d) == 0) return;
  ErrorTrap trap(d);
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    if (XFilterEvent(&event, None)) continue;
    if (menu && menu->owns(&event)) {
      menu->handleEvent(&event);
      if (menu->isFinished()) endMenu(true);
      continue;
    }
    if (drag && drag->handleEvent(&event)) {
      if (drag->isFinished()) endDrag();
      continue;
    }
    handleEvent(&event);
  }
  if (menu) menu->refresh();
  if (drag) {
    drag->idle();
    if (drag->isFinished()) endDrag();
  }
}

bool X11Window::queryButtonState(int32& state) const {
  Display* d = static_cast<Display*>(display);
  Window rootReturn, child;
  int rx, ry, wx, wy;
  unsigned int mask;
  if (!XQueryPointer(d, window, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask)) return false;
  state = buttonStateFromX(mask);
  return true;
}

bool X11Window::openMenu(COptionMenu* root, const CRect& anchor) {
  if (menu || !root) return false;
  Display* d = static_cast<Display*>(display);
  ErrorTrap trap(d);
  menu = new X11MenuPopup(display, window, root);
  if (!menu->open(anchor)) {
    delete menu;
    menu = nullptr;
    return false;
  }
  return true;
}

void X11Window::closeMenu() {
  if (menu) endMenu(false);
}

void X11Window::endMenu(bool withPick) {
  X11MenuPopup* m = menu;
  menu = nullptr;
  COptionMenu* root = m->getRoot();
  COptionMenu* picked = withPick ? m->getPickedMenu() : nullptr;
  int32 index = withPick ? m->getPickedIndex() : -1;
  CBaseObjectGuard keepRoot(root);
  CBaseObjectGuard keepPicked(picked);
  // The windows and the grab go before the listener hears of the pick.
  delete m;
  frame->platformOnMenuClosed(root, picked, index);
}

void X11Window::menuKeyDown(const VstKeyCode& key) {
  if (!menu) return;
  Display* d = static_cast<Display*>(display);
  ErrorTrap trap(d);
  menu->keyDown(key);
  if (menu->isFinished()) endMenu(true);
}

bool X11Window::startDrag(IDataPackage* data) {
  if (drag) return false;
  Display* d = static_cast<Display*>(display);
  ErrorTrap trap(d);
  drag = new X11DragSource(display, window, data);
  if (!drag->start(lastEventTime)) {
    delete drag;
    drag = nullptr;
    return false;
  }
  return true;
}

void X11Window::endDrag() {
  X11DragSource* done = drag;
  drag = nullptr;
  CPoint where = done->getReleasePoint();
  int32 buttons = done->getReleaseButtons();
  delete done;
  frame->platformOnDragEnded(where, buttons);
}

void X11Window::takeInputFocus() {
  Display* d = static_cast<Display*>(display);
  ErrorTrap trap(d);
  if (!inputMethod) {
    // The input method opens with the first text field; a failure leaves plain key lookup.
    if (XIM im = XOpenIM(d, nullptr, nullptr, nullptr)) {
      inputMethod = im;
      inputContext = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                               XNFocusWindow, window, nullptr);
    }
  }
  if (inputContext) XSetICFocus(static_cast<XIC>(inputContext));
  if (!haveFocus) {
    Window focus;
    XGetInputFocus(d, &focus, &previousRevert);
    previousFocus = focus;
    haveFocus = true;
  }
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
}

void X11Window::restoreInputFocus() {
  if (!haveFocus) return;
  haveFocus = false;
  Display* d = static_cast<Display*>(display);
  ErrorTrap trap(d);
  if (inputContext) XUnsetICFocus(static_cast<XIC>(inputContext));
  Window focus;
  int revert;
  XGetInputFocus(d, &focus, &revert);
  // Given back only while still ours; the user may have moved on to another window.
  if (focus == window && previousFocus != window) XSetInputFocus(d, previousFocus, previousRevert, CurrentTime);
}

// A press of the frame's views, not of an open menu or a drag out of the window (they hold the
// pointer themselves).
bool X11Window::pressHeldHere() const { return frame->isPressHeld() && !menu && !drag; }

int32 X11Window::buttonsOf(unsigned int xState) {
  int32 state = buttonStateFromX(xState);
  const int32 held = pressHeldHere() ? frame->getHeldButton() & (kButton4 | kButton5) : 0;
  if (!held) return state;
  const unsigned int button = held == kButton4 ? 8 : 9;
  if (!serverHasButtonUp(button) || releaseWaits(button)) state |= held;
  return state;
}

bool X11Window::serverHasButtonUp(unsigned int button) {
  Display* d = static_cast<Display*>(display);
  if (hasXInput2 == Asked::notYet) {
    int opcode = 0, event = 0, error = 0, major = 2, minor = 0;
    hasXInput2 = XQueryExtension(d, "XInputExtension", &opcode, &event, &error) &&
                         XIQueryVersion(d, &major, &minor) == Success && major >= 2
                     ? Asked::yes
                     : Asked::no;
  }
  int device = 0;
  if (hasXInput2 != Asked::yes || !XIGetClientPointer(d, None, &device)) return false;
  Window root = 0, child = 0;
  double rootX, rootY, x, y;
  XIButtonState buttons{};
  XIModifierState modifiers{};
  XIGroupState group{};
  if (!XIQueryPointer(d, device, window, &root, &child, &rootX, &rootY, &x, &y, &buttons, &modifiers, &group))
    return false;
  const bool down = static_cast<int>(button) < buttons.mask_len * 8 && XIMaskIsSet(buttons.mask, button);
  XFree(buttons.mask);
  return !down;
}

bool X11Window::releaseWaits(unsigned int button) {
  struct Wanted {
    Window window;
    unsigned int button;
    bool found;
  } wanted{window, button, false};
  // Looks at every queued event and takes none.
  auto look = [](Display*, XEvent* e, XPointer arg) -> Bool {
    Wanted& w = *reinterpret_cast<Wanted*>(arg);
    if (e->type == ButtonRelease && e->xbutton.window == w.window && e->xbutton.button == w.button) w.found = true;
    return False;
  };
  XEvent unused;
  XCheckIfEvent(static_cast<Display*>(display), &unused, look, reinterpret_cast<XPointer>(&wanted));
  return wanted.found;
}

bool X11Window::isViewable() const {
  XWindowAttributes a;
  return XGetWindowAttributes(static_cast<Display*>(display), window, &a) && a.map_state == IsViewable;
}

// Another window has the input focus: not this one nor one of its ancestors (the host's
// window). A focus that follows the pointer, or none, is not another window's.
bool X11Window::focusTakenElsewhere() const {
  Display* d = static_cast<Display*>(display);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  if (focus == PointerRoot || focus == None) return false;
  // Up to the root, whose parent is none.
  for (Window w = window; w;) {
    if (w == focus) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    w = parent;
  }
  return true;
}

void X11Window::lookupKey(void* e, char* text, int size, unsigned long& keysym) {
  XKeyEvent& key = *static_cast<XKeyEvent*>(e);
  KeySym sym = 0;
  int n = 0;
  if (inputContext && key.type == KeyPress) {
    Status status;
    n = Xutf8LookupString(static_cast<XIC>(inputContext), &key, text, size - 1, &sym, &status);
    if (status == XBufferOverflow || status == XLookupNone) n = 0;
  } else {
    // Without an input method: Latin-1 from the key, as UTF-8.
    char latin[16] = {};
    int m = XLookupString(&key, latin, sizeof(latin) - 1, &sym, nullptr);
    for (int i = 0; i < m && n + 2 < size; ++i) {
      unsigned char c = static_cast<unsigned char>(latin[i]);
      if (c < 0x80) {
        text[n++] = static_cast<char>(c);
      } else {
        text[n++] = static_cast<char>(0xC0 | (c >> 6));
        text[n++] = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  }
  text[n < 0 ? 0 : n] = 0;
  keysym = sym;
}

void X11Window::handleEvent(void* e) {
  XEvent& event = *static_cast<XEvent*>(e);
  if (event.xany.window != window) return;
  switch (event.type) {
    case Expose:
      frame->platformOnExpose(CRect(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                                    event.xexpose.y + event.xexpose.height));
      break;
    case ButtonPress: {
      const XButtonEvent& b = event.xbutton;
      lastEventTime = b.time;
      CPoint where(b.x, b.y);
      if (b.button >= 4 && b.button <= 7) {
        CMouseWheelAxis axis = b.button <= 5 ? kMouseWheelAxisY : kMouseWheelAxisX;
        float distance = (b.button == 4 || b.button == 6) ? 1.f : -1.f;
        frame->platformOnWheel(where, axis, distance, buttonStateFromX(b.state));
        break;
      }
      // Buttons past the ninth mean nothing to the views.
      if (!buttonBit(b.button)) break;
      int32 state = buttonsOf(b.state) | buttonBit(b.button);
      // The second press of the same button, soon and near the first, is a double-click.
      const unsigned long pressTime = X11WindowSeam::pressTime ? X11WindowSeam::pressTime(b.time) : b.time;
      bool isDouble = !lastWasDouble && b.button == lastPressButton && pressTime - lastPressTime <= kDoubleClickTime &&
                      std::abs(b.x - lastPressX) <= 4 && std::abs(b.y - lastPressY) <= 4;
      lastPressButton = b.button;
      lastPressTime = pressTime;
      lastPressX = b.x;
      lastPressY = b.y;
      lastWasDouble = isDouble;
      if (isDouble) state |= kDoubleClick;
      frame->platformOnMouseDown(where, state, buttonBit(b.button));
      break;
    }
    case ButtonRelease: {
      const XButtonEvent& b = event.xbutton;
      lastEventTime = b.time;
      // The wheel's releases and buttons past the ninth.
      if (!buttonBit(b.button)) break;
      int32 state = buttonStateFromX(b.state) | buttonBit(b.button);
      frame->platformOnMouseUp(CPoint(b.x, b.y), state, buttonBit(b.button));
      break;
    }
    case MotionNotify: {
      // Only the latest of a run of moves matters.
      lastEventTime = event.xmotion.time;
      Display* d = static_cast<Display*>(display);
      while (XPending(d) > 0) {
        XEvent next;
        XPeekEvent(d, &next);
        if (next.type != MotionNotify || next.xany.window != window) break;
        XNextEvent(d, &event);
      }
      frame->platformOnMouseMoved(CPoint(event.xmotion.x, event.xmotion.y), buttonStateFromX(event.xmotion.state));
      break;
    }
    case LeaveNotify:
      // The window left the screen under the pointer (it or the host's window was hidden): the
      // pointer grab of a held press is gone, and its release will land elsewhere.
      if (pressHeldHere() && !isViewable()) frame->platformOnMouseCancel();
      frame->platformOnMouseExited(CPoint(event.xcrossing.x, event.xcrossing.y),
                                   buttonStateFromX(event.xcrossing.state));
      break;
    case EnterNotify:
      // Back with the held press's button up: its release landed elsewhere.
      if (pressHeldHere() && frame->heldButtonUpIn(buttonsOf(event.xcrossing.state))) frame->platformOnMouseCancel();
      frame->platformOnMouseMoved(CPoint(event.xcrossing.x, event.xcrossing.y),
                                  buttonStateFromX(event.xcrossing.state));
      break;
    case FocusOut:
      // The input focus went to another window: a drag does not go on without it.
      if (pressHeldHere() && focusTakenElsewhere()) frame->platformOnMouseCancel();
      break;
    case KeyPress:
    case KeyRelease: {
      lastEventTime = event.xkey.time;
      char text[64] = {};
      unsigned long sym = 0;
      lookupKey(&event.xkey, text, sizeof(text), sym);
      VstKeyCode key{};
      key.virt = virtualKey(sym);
      if (key.virt == 0 && text[0] && !text[1] && (unsigned char)text[0] >= 32 && (unsigned char)text[0] < 127)
        key.character = std::tolower((unsigned char)text[0]);
      else if (key.virt == 0 && sym >= 32 && sym < 127)
        key.character = std::tolower((int)sym);
      key.modifier = keyModifiers(event.xkey.state);
      if (event.type == KeyPress)
        frame->platformOnKeyDown(key, text);
      else
        frame->platformOnKeyUp(key);
      break;
    }
    default: break;
  }
}

void X11Window::present(const std::vector<CRect>& rects, CBitmap* backBuffer) {
  if (!surface || !backBuffer || !backBuffer->getSurface()) return;
  ErrorTrap trap(static_cast<Display*>(display));
  cairo_t* cr = cairo_create(surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, backBuffer->getSurface(), 0, 0);
  for (const CRect& r : rects) cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
}

void X11Window::setSize(int width, int height) {
  Display* d = static_cast<Display*>(display);
  ErrorTrap trap(d);
  XResizeWindow(d, window, (unsigned)width, (unsigned)height);
  if (surface) cairo_xlib_surface_set_size(surface, width, height);
  XFlush(d);
}

void X11Window::setCursor(CCursorType type) {
  Display* d = static_cast<Display*>(display);
  ErrorTrap trap(d);
  if (type <= kCursorDefault || type > kCursorHand) {
    XUndefineCursor(d, window);
  } else {
    if (!cursors[type]) cursors[type] = createX11Cursor(d, type);
    XDefineCursor(d, window, cursors[type]);
  }
  XFlush(d);
}

}  // namespace VSTGUI
