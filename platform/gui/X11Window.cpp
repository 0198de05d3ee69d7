#include "platform/gui/X11Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <cctype>
#include <cstdlib>

#include "platform/gui/CFrame.h"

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

int32 buttonStateFromX(unsigned int state) {
  int32 b = 0;
  if (state & Button1Mask) b |= kLButton;
  if (state & Button2Mask) b |= kMButton;
  if (state & Button3Mask) b |= kRButton;
  if (state & ShiftMask) b |= kShift;
  if (state & ControlMask) b |= kControl;  // Ctrl is Command
  if (state & Mod1Mask) b |= kAlt;         // Alt is Option
  if (state & Mod4Mask) b |= kApple;       // Super is Control
  return b;
}

int32 buttonBit(unsigned int button) {
  switch (button) {
    case Button1: return kLButton;
    case Button2: return kMButton;
    case Button3: return kRButton;
    case 8: return kButton4;
    case 9: return kButton5;
    default: return 0;
  }
}

// Virtual key numbers of the VST 2 key code.
unsigned char virtualKey(KeySym sym) {
  switch (sym) {
    case XK_BackSpace: return 1;
    case XK_Tab:
    case XK_ISO_Left_Tab: return 2;
    case XK_Clear: return 3;
    case XK_Return: return 4;
    case XK_Pause: return 5;
    case XK_Escape: return 6;
    case XK_space: return 7;
    case XK_End: return 9;
    case XK_Home: return 10;
    case XK_Left: return 11;
    case XK_Up: return 12;
    case XK_Right: return 13;
    case XK_Down: return 14;
    case XK_Page_Up: return 15;
    case XK_Page_Down: return 16;
    case XK_Select: return 17;
    case XK_Print: return 18;
    case XK_KP_Enter: return 19;
    case XK_Insert: return 21;
    case XK_Delete: return 22;
    case XK_Help: return 23;
    case XK_KP_Multiply: return 34;
    case XK_KP_Add: return 35;
    case XK_KP_Separator: return 36;
    case XK_KP_Subtract: return 37;
    case XK_KP_Decimal: return 38;
    case XK_KP_Divide: return 39;
    case XK_Num_Lock: return 52;
    case XK_Scroll_Lock: return 53;
    case XK_Shift_L:
    case XK_Shift_R: return 54;
    case XK_Control_L:
    case XK_Control_R: return 55;
    case XK_Alt_L:
    case XK_Alt_R: return 56;
    case XK_KP_Equal: return 57;
    default: break;
  }
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return (unsigned char)(24 + (sym - XK_KP_0));
  if (sym >= XK_F1 && sym <= XK_F12) return (unsigned char)(40 + (sym - XK_F1));
  return 0;
}

// Modifier bits of the VST 2 key code: Shift 1, Alt 2, the Control role 4, the Command role 8.
unsigned char keyModifiers(unsigned int state) {
  unsigned char m = 0;
  if (state & ShiftMask) m |= 1;
  if (state & Mod1Mask) m |= 2;
  if (state & Mod4Mask) m |= 4;
  if (state & ControlMask) m |= 8;
  return m;
}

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
  return w;
}

X11Window::~X11Window() {
  Display* d = static_cast<Display*>(display);
  {
    ErrorTrap trap(d);
    if (surface) cairo_surface_destroy(surface);
    for (unsigned long c : cursors)
      if (c) XFreeCursor(d, c);
    if (window) XDestroyWindow(d, window);
  }
  XCloseDisplay(d);
}

void X11Window::pumpEvents() {
  Display* d = static_cast<Display*>(display);
  ErrorTrap trap(d);
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    handleEvent(&event);
  }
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
      CPoint where(b.x, b.y);
      if (b.button >= 4 && b.button <= 7) {
        CMouseWheelAxis axis = b.button <= 5 ? kMouseWheelAxisY : kMouseWheelAxisX;
        float distance = (b.button == 4 || b.button == 6) ? 1.f : -1.f;
        frame->platformOnWheel(where, axis, distance, buttonStateFromX(b.state));
        break;
      }
      int32 state = buttonStateFromX(b.state) | buttonBit(b.button);
      // The second press of the same button, soon and near the first, is a double-click.
      bool isDouble = !lastWasDouble && b.button == lastPressButton && b.time - lastPressTime <= kDoubleClickTime &&
                      std::abs(b.x - lastPressX) <= 4 && std::abs(b.y - lastPressY) <= 4;
      lastPressButton = b.button;
      lastPressTime = b.time;
      lastPressX = b.x;
      lastPressY = b.y;
      lastWasDouble = isDouble;
      if (isDouble) state |= kDoubleClick;
      frame->platformOnMouseDown(where, state);
      break;
    }
    case ButtonRelease: {
      const XButtonEvent& b = event.xbutton;
      if (b.button >= 4 && b.button <= 7) break;
      int32 state = buttonStateFromX(b.state) | buttonBit(b.button);
      frame->platformOnMouseUp(CPoint(b.x, b.y), state);
      break;
    }
    case MotionNotify: {
      // Only the latest of a run of moves matters.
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
      frame->platformOnMouseExited(CPoint(event.xcrossing.x, event.xcrossing.y),
                                   buttonStateFromX(event.xcrossing.state));
      break;
    case EnterNotify:
      frame->platformOnMouseMoved(CPoint(event.xcrossing.x, event.xcrossing.y),
                                  buttonStateFromX(event.xcrossing.state));
      break;
    case KeyPress:
    case KeyRelease: {
      char text[16] = {};
      KeySym sym = 0;
      int n = XLookupString(&event.xkey, text, sizeof(text) - 1, &sym, nullptr);
      VstKeyCode key{};
      key.virt = virtualKey(sym);
      if (key.virt == 0 && n == 1 && (unsigned char)text[0] >= 32 && (unsigned char)text[0] < 127)
        key.character = std::tolower((unsigned char)text[0]);
      else if (key.virt == 0 && sym >= 32 && sym < 127)
        key.character = std::tolower((int)sym);
      key.modifier = keyModifiers(event.xkey.state);
      if (event.type == KeyPress)
        frame->platformOnKeyDown(key);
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
  static const unsigned int shapes[kCursorHand + 1] = {0,
                                                       XC_watch,
                                                       XC_sb_h_double_arrow,
                                                       XC_sb_v_double_arrow,
                                                       XC_fleur,
                                                       XC_bottom_left_corner,
                                                       XC_bottom_right_corner,
                                                       XC_plus,
                                                       XC_X_cursor,
                                                       XC_hand2};
  if (type <= kCursorDefault || type > kCursorHand) {
    XUndefineCursor(d, window);
  } else {
    if (!cursors[type]) cursors[type] = XCreateFontCursor(d, shapes[type]);
    XDefineCursor(d, window, cursors[type]);
  }
  XFlush(d);
}

}  // namespace VSTGUI
