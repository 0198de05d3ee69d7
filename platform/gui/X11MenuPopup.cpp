#include "platform/gui/X11MenuPopup.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <time.h>

#include <algorithm>
#include <cmath>

#include "platform/gui/COptionMenu.h"
#include "platform/gui/X11Input.h"

namespace VSTGUI {

namespace {
// More levels than anyone opens by hand; it only bounds a menu that contains itself.
constexpr size_t kMaxLevels = 64;
constexpr long kLevelEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                              KeyReleaseMask | EnterWindowMask | LeaveWindowMask;
// A level wider than the screen scrolls one column per interval while the pointer rests this
// close to its edge.
constexpr int kScrollEdge = 16;
constexpr unsigned long kScrollIntervalMs = 120;

unsigned long nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<unsigned long>(t.tv_sec) * 1000ul + static_cast<unsigned long>(t.tv_nsec / 1000000);
}
}  // namespace

X11MenuPopup::X11MenuPopup(void* d, unsigned long frameWin, COptionMenu* r)
    : display(d), frameWindow(frameWin), root(r) {
  root->remember();
  Display* dpy = static_cast<Display*>(display);
  int screen = DefaultScreen(dpy);
  root_window = RootWindow(dpy, screen);
  screenWidth = DisplayWidth(dpy, screen);
  screenHeight = DisplayHeight(dpy, screen);
  measureBitmap = new CBitmap(1, 1);
  // Levels are referred to by reference while deeper ones open: no reallocation.
  levels.reserve(kMaxLevels);
}

X11MenuPopup::~X11MenuPopup() {
  Display* dpy = static_cast<Display*>(display);
  if (pointerGrabbed) XUngrabPointer(dpy, CurrentTime);
  if (keyboardGrabbed) XUngrabKeyboard(dpy, CurrentTime);
  closeLevelsAbove(0);
  if (!levels.empty()) destroyLevel(levels[0]);
  levels.clear();
  // Done with the server before anyone goes on: the grab is gone when the menu is.
  XSync(dpy, False);
  measureBitmap->forget();
  if (pickedMenu) pickedMenu->forget();
  root->forget();
}

CRect X11MenuPopup::getLevelRect(int32 level) const {
  const Level& l = levels[level];
  return CRect(l.x, l.y, l.x + l.visibleWidth, l.y + l.layout.getHeight());
}

bool X11MenuPopup::open(const CRect& anchor) {
  Display* dpy = static_cast<Display*>(display);
  int ax = 0, ay = 0;
  Window child;
  {
    Window rootReturn, childReturn;
    int wx, wy;
    unsigned mask;
    if (!XQueryPointer(dpy, root_window, &rootReturn, &childReturn, &pointerX, &pointerY, &wx, &wy, &mask))
      pointerX = pointerY = -1;
  }
  if (!XTranslateCoordinates(dpy, frameWindow, root_window, (int)std::floor(anchor.left), (int)std::floor(anchor.top),
                             &ax, &ay, &child))
    return false;
  const int anchorHeight = (int)std::ceil(anchor.getHeight());
  bool opened;
  if (root->isPopupStyle()) {
    // The current entry lies over the control.
    COffscreenContext measure(measureBitmap);
    MenuLevelLayout layout;
    layout.build(root, measure);
    int32 current = root->getCurrentIndex();
    CCoord rowMiddle = current >= 0 && current < layout.getNbRows()
                           ? (layout.getRowRect(current).top + layout.getRowRect(current).bottom) / 2
                           : MenuMetrics::kPadding + MenuMetrics::kRowHeight / 2;
    opened = openLevel(root, ax, ay + anchorHeight / 2 - (int)rowMiddle, false, ay);
  } else {
    opened = openLevel(root, ax, ay + anchorHeight, true, ay);
  }
  if (!opened) return false;
  Window w = levels[0].window;
  pointerGrabbed = XGrabPointer(dpy, w, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                                GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  keyboardGrabbed = XGrabKeyboard(dpy, w, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  XFlush(dpy);
  return true;
}

bool X11MenuPopup::openLevel(COptionMenu* menu, int x, int y, bool placeAbove, int anchorTop) {
  if (levels.size() >= kMaxLevels || menu->getNbEntries() == 0) return false;
  Display* dpy = static_cast<Display*>(display);
  menu->remember();
  levels.emplace_back();
  Level& level = levels.back();
  {
    COffscreenContext measure(measureBitmap);
    level.layout.build(menu, measure);
  }
  // No wider than the screen: a wider level scrolls.
  const int w = std::max(1, std::min((int)std::ceil(level.layout.getWidth()), screenWidth));
  const int h = std::max(1, (int)std::ceil(level.layout.getHeight()));
  // Kept on the screen: below the control, else above it; never past an edge.
  if (placeAbove && y + h > screenHeight && anchorTop - h >= 0) y = anchorTop - h;
  x = std::max(0, std::min(x, screenWidth - w));
  y = std::max(0, std::min(y, screenHeight - h));
  level.x = x;
  level.y = y;
  level.visibleWidth = w;

  int screen = DefaultScreen(dpy);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.save_under = True;
  attributes.background_pixel = 0x262628;
  attributes.border_pixel = 0;
  attributes.event_mask = kLevelEvents;
  level.window =
      XCreateWindow(dpy, root_window, x, y, (unsigned)w, (unsigned)h, 0, DefaultDepth(dpy, screen), InputOutput,
                    DefaultVisual(dpy, screen),
                    CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
  Atom type = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
  Atom popupMenu = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
  XChangeProperty(dpy, level.window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&popupMenu),
                  1);
  level.surface = cairo_xlib_surface_create(dpy, level.window, DefaultVisual(dpy, screen), w, h);
  level.image = new CBitmap(w, h);
  render(level);
  XMapRaised(dpy, level.window);
  present(level);
  waitIfUnderPointer(level);
  return true;
}

// Appearing under the pointer, a level waits for the pointer to move within it before it
// highlights or picks: the row that happens to lie there is not the one the user aimed at.
// Motion that reached the server before the level showed (the pointer still on its way to the
// row that opened it) is not a move within it.
void X11MenuPopup::waitIfUnderPointer(Level& level) {
  Display* dpy = static_cast<Display*>(display);
  XSync(dpy, False);
  Window rootReturn, childReturn;
  int x, y, wx, wy;
  unsigned mask;
  if (!XQueryPointer(dpy, root_window, &rootReturn, &childReturn, &x, &y, &wx, &wy, &mask)) return;
  level.waitsForMove = CRect(level.x, level.y, level.x + level.visibleWidth, level.y + level.layout.getHeight())
                           .pointInside(CPoint(x, y));
  if (!level.waitsForMove) return;
  pointerX = x;
  pointerY = y;
  XEvent event;
  auto queuedMotion = [](Display*, XEvent* e, XPointer self) {
    return Bool(e->type == MotionNotify && reinterpret_cast<const X11MenuPopup*>(self)->owns(e));
  };
  while (XCheckIfEvent(dpy, &event, queuedMotion, reinterpret_cast<XPointer>(this))) {}
}

void X11MenuPopup::destroyLevel(Level& level) {
  Display* dpy = static_cast<Display*>(display);
  if (level.surface) cairo_surface_destroy(level.surface);
  if (level.window) XDestroyWindow(dpy, level.window);
  if (level.image) level.image->forget();
  level.layout.getMenu()->forget();
  level.surface = nullptr;
  level.window = 0;
  level.image = nullptr;
}

void X11MenuPopup::closeLevelsAbove(size_t level) {
  while (levels.size() > level + 1) {
    destroyLevel(levels.back());
    levels.pop_back();
  }
  if (level < levels.size()) levels[level].openRow = -1;
}

void X11MenuPopup::render(Level& level) {
  COffscreenContext context(level.image);
  context.beginDraw();
  level.layout.draw(context, level.hover, level.scroll, level.visibleWidth);
  context.endDraw();
  level.drawnChange = level.layout.getMenu()->getChangeCount();
}

void X11MenuPopup::present(Level& level) {
  if (!level.surface) return;
  cairo_t* cr = cairo_create(level.surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, level.image->getSurface(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(level.surface);
}

void X11MenuPopup::refresh() {
  bool any = false;
  for (size_t i = 0; i < levels.size(); ++i) {
    Level& level = levels[i];
    COptionMenu* menu = level.layout.getMenu();
    if (menu->getChangeCount() == level.drawnChange) continue;
    if (menu->getNbEntries() != level.layout.getNbRows()) {
      // Entries came or went: what was open beyond this level may no longer exist.
      closeLevelsAbove(i);
      level.hover = -1;
      COffscreenContext measure(measureBitmap);
      level.layout.build(menu, measure);
    }
    render(level);
    present(level);
    any = true;
  }
  if (any) XFlush(static_cast<Display*>(display));
  scrollAtEdge();
}

int32 X11MenuPopup::rowAt(const Level& level, int rootX, int rootY) const {
  return level.layout.rowAt(CPoint(rootX - level.x + level.scroll, rootY - level.y));
}

void X11MenuPopup::scrollLevel(size_t index, int direction) {
  Level& level = levels[index];
  const int to = (int)level.layout.scrolledByColumn(level.scroll, level.visibleWidth, direction);
  if (to == level.scroll) return;
  // What opened beside a row has lost its place.
  closeLevelsAbove(index);
  level.scroll = to;
  level.hover = -1;
  render(level);
  present(level);
  XFlush(static_cast<Display*>(display));
}

void X11MenuPopup::scrollToShow(size_t index, int32 row) {
  Level& level = levels[index];
  if (row < 0 || row >= level.layout.getNbRows()) return;
  const CRect& r = level.layout.getRowRect(row);
  for (int step = 0; step < level.layout.getNbRows(); ++step) {
    int direction = r.left < level.scroll ? -1 : r.right > level.scroll + level.visibleWidth ? 1 : 0;
    const int before = level.scroll;
    if (direction) scrollLevel(index, direction);
    if (!direction || level.scroll == before) break;
  }
}

void X11MenuPopup::scrollAtEdge() {
  if (finished) return;
  const int index = levelAt(pointerX, pointerY);
  if (index < 0) return;
  const Level& level = levels[index];
  if (level.waitsForMove || level.visibleWidth >= level.layout.getWidth()) return;
  const int direction = pointerX < level.x + kScrollEdge                         ? -1
                        : pointerX >= level.x + level.visibleWidth - kScrollEdge ? 1
                                                                                 : 0;
  const unsigned long now = nowMs();
  if (!direction || now - lastEdgeScroll < kScrollIntervalMs) return;
  lastEdgeScroll = now;
  scrollLevel(size_t(index), direction);
}

int X11MenuPopup::levelAt(int rootX, int rootY) const {
  for (int i = (int)levels.size() - 1; i >= 0; --i)
    if (getLevelRect(i).pointInside(CPoint(rootX, rootY))) return i;
  return -1;
}

void X11MenuPopup::setHover(size_t index, int32 row) {
  Level& level = levels[index];
  if (level.hover == row) return;
  level.hover = row;
  render(level);
  present(level);
}

void X11MenuPopup::openSubmenu(size_t index, int32 row) {
  Level& level = levels[index];
  if (level.openRow == row) return;
  closeLevelsAbove(index);
  CMenuItem* item = level.layout.getMenu()->getEntry(row);
  if (!item || !item->hasSubmenu() || !item->isEnabled()) return;
  const CRect r = level.layout.getRowRect(row);
  COptionMenu* sub = item->getSubmenu();
  // Beside the row (over a further column of this level): to the right, else to the left,
  // else as far right as the screen allows.
  COffscreenContext measure(measureBitmap);
  MenuLevelLayout probe;
  probe.build(sub, measure);
  const int w = std::min((int)std::ceil(probe.getWidth()), screenWidth);
  const int rowLeft = level.x + (int)r.left - level.scroll, rowRight = level.x + (int)r.right - level.scroll;
  int x = rowRight - 1;
  if (x + w > screenWidth) x = rowLeft - w + 1 >= 0 ? rowLeft - w + 1 : screenWidth - w;
  int y = level.y + (int)r.top - (int)MenuMetrics::kPadding;
  if (openLevel(sub, x, y, false, 0)) levels[index].openRow = row;
}

void X11MenuPopup::pointerMoved(int rootX, int rootY) {
  const bool moved = rootX != pointerX || rootY != pointerY;
  pointerX = rootX;
  pointerY = rootY;
  int index = levelAt(rootX, rootY);
  if (index < 0) {
    // Off the menu: the deepest level shows no hover unless its row holds the open submenu.
    Level& deepest = levels.back();
    if (deepest.openRow < 0) setHover(levels.size() - 1, -1);
    return;
  }
  Level& level = levels[index];
  if (level.waitsForMove) {
    if (!moved) return;
    level.waitsForMove = false;
  }
  int32 row = rowAt(level, rootX, rootY);
  CMenuItem* item = level.layout.getMenu()->getEntry(row);
  if (!item || item->isSeparator() || item->isTitle() || !item->isEnabled()) {
    setHover(index, -1);
    return;
  }
  armed = true;
  setHover(index, row);
  if (item->hasSubmenu())
    openSubmenu(index, row);
  else
    closeLevelsAbove(index);
}

void X11MenuPopup::buttonReleased(int rootX, int rootY) {
  int index = levelAt(rootX, rootY);
  if (index < 0) return;
  Level& level = levels[index];
  // A click on a level that opened under the pointer was aimed at what lay there before.
  if (level.waitsForMove) return;
  int32 row = rowAt(level, rootX, rootY);
  CMenuItem* item = level.layout.getMenu()->getEntry(row);
  // The release of the click that opened a menu under the pointer does nothing.
  if (!item || !(armed || pressedInside)) return;
  if (item->hasSubmenu()) {
    setHover(index, row);
    openSubmenu(index, row);
  } else if (item->isPickable()) {
    finish(level.layout.getMenu(), row);
  }
}

void X11MenuPopup::moveHover(int direction) {
  // Keys act on the deepest level that has a hovered row, else on the deepest level.
  size_t index = levels.size() - 1;
  while (index > 0 && levels[index].hover < 0 && levels[index - 1].openRow < 0) --index;
  Level& level = levels[index];
  const int32 n = level.layout.getNbRows();
  int32 row = level.hover;
  for (int32 step = 0; step < n; ++step) {
    row = row < 0 ? (direction > 0 ? 0 : n - 1) : (row + direction + n) % n;
    CMenuItem* item = level.layout.getMenu()->getEntry(row);
    if (item && !item->isSeparator() && !item->isTitle() && item->isEnabled()) break;
  }
  closeLevelsAbove(index);
  scrollToShow(index, row);
  setHover(index, row);
}

void X11MenuPopup::activateHover(bool pick) {
  Level& level = levels.back();
  CMenuItem* item = level.layout.getMenu()->getEntry(level.hover);
  if (!item) return;
  if (item->hasSubmenu()) {
    size_t index = levels.size() - 1;
    openSubmenu(index, level.hover);
    if (levels.size() > index + 1) moveHover(+1);
  } else if (pick && item->isPickable()) {
    finish(level.layout.getMenu(), level.hover);
  }
}

void X11MenuPopup::keyDown(const VstKeyCode& key) {
  if (finished || levels.empty()) return;
  switch (key.virt) {
    case 6: finish(nullptr, -1); break;    // Escape
    case 12: moveHover(-1); break;         // Up
    case 14: moveHover(+1); break;         // Down
    case 13: activateHover(false); break;  // Right opens a submenu; on a file's row, nothing
    case 11:                               // Left closes the deepest submenu
      if (levels.size() > 1) {
        closeLevelsAbove(levels.size() - 2);
        XFlush(static_cast<Display*>(display));
      }
      break;
    case 4:
    case 19:
    case 7: activateHover(true); break;  // Return, Enter, space
    default: break;
  }
}

void X11MenuPopup::finish(COptionMenu* menu, int32 index) {
  if (finished) return;
  finished = true;
  if (menu) menu->remember();
  pickedMenu = menu;
  pickedIndex = menu ? index : -1;
}

bool X11MenuPopup::owns(const void* e) const {
  const XEvent& event = *static_cast<const XEvent*>(e);
  for (const Level& level : levels)
    if (event.xany.window == level.window) return true;
  return false;
}

void X11MenuPopup::handleEvent(void* e) {
  XEvent& event = *static_cast<XEvent*>(e);
  if (finished) return;
  switch (event.type) {
    case Expose:
      for (Level& level : levels)
        if (level.window == event.xexpose.window && event.xexpose.count == 0) present(level);
      break;
    case MotionNotify: {
      Display* dpy = static_cast<Display*>(display);
      while (XPending(dpy) > 0) {
        XEvent next;
        XPeekEvent(dpy, &next);
        if (next.type != MotionNotify || !owns(&next)) break;
        XNextEvent(dpy, &event);
      }
      pointerMoved(event.xmotion.x_root, event.xmotion.y_root);
      break;
    }
    case ButtonPress:
      if (event.xbutton.button > 3) {
        // The wheel scrolls a level wider than the screen: up and left back, down and right on.
        const int index = levelAt(event.xbutton.x_root, event.xbutton.y_root);
        if (index >= 0 && event.xbutton.button <= 7)
          scrollLevel(size_t(index), event.xbutton.button == 4 || event.xbutton.button == 6 ? -1 : 1);
        break;
      }
      if (levelAt(event.xbutton.x_root, event.xbutton.y_root) < 0)
        finish(nullptr, -1);
      else
        pressedInside = true;
      break;
    case ButtonRelease:
      if (event.xbutton.button > 3) break;
      buttonReleased(event.xbutton.x_root, event.xbutton.y_root);
      break;
    case KeyPress: {
      VstKeyCode key{};
      key.virt = virtualKey(XLookupKeysym(&event.xkey, 0));
      keyDown(key);
      break;
    }
    default: break;
  }
  XFlush(static_cast<Display*>(display));
}

}  // namespace VSTGUI
