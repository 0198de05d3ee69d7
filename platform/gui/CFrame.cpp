#include "platform/gui/CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gui/CVSTGUITimer.h"
#include "platform/gui/X11Window.h"

namespace VSTGUI {

CFrame::CFrame(const CRect& s, VSTGUIEditorInterface* ed)
    : CViewContainer(CRect(0, 0, s.getWidth(), s.getHeight())), editor(ed) {
  // The frame is the root: it is its own frame and always attached.
  parentFrame = this;
  isAttachedFlag = true;
  setDirty(true);
}

CFrame::~CFrame() {
  close();
  // Views go while the frame still exists, so their removal can reach it.
  removeAll(true);
  focusView = nullptr;
  hoverView = nullptr;
  isAttachedFlag = false;
  parentFrame = nullptr;
  if (backBuffer) backBuffer->forget();
}

bool CFrame::open(void* parent, PlatformType) {
  if (window) return true;
  window = X11Window::create(this, reinterpret_cast<unsigned long>(parent), (int)std::ceil(size.getWidth()),
                             (int)std::ceil(size.getHeight()));
  if (!window) return false;
  window->setCursor(cursor);
  setDirty(true);
  return true;
}

void CFrame::close() {
  if (pumping) {
    // A handler inside the event pump asked for it: the window goes when the pump returns.
    closePending = true;
    return;
  }
  delete window;
  window = nullptr;
}

unsigned long CFrame::getSystemWindowId() const { return window ? window->getWindowId() : 0; }

void CFrame::idle() {
  if (inIdle) return;
  inIdle = true;
  CBaseObjectGuard guard(this);
  if (window) {
    pumping = true;
    window->pumpEvents();
    pumping = false;
    if (closePending) {
      closePending = false;
      close();
    }
  }
  CVSTGUITimer::fireDueTimers();
  paintDirty();
  inIdle = false;
}

void CFrame::doIdleStuff() {
  if (editor) editor->doIdleStuff();
}

void CFrame::paintDirty() {
  std::vector<CRect> rects;
  rects.swap(invalidRects);
  collectDirtyRects(rects, CPoint(0, 0));
  if (!backBuffer || backBuffer->getWidth() != std::ceil(size.getWidth()) ||
      backBuffer->getHeight() != std::ceil(size.getHeight())) {
    if (backBuffer) backBuffer->forget();
    backBuffer = new CBitmap(std::ceil(size.getWidth()), std::ceil(size.getHeight()));
    rects.clear();
    rects.push_back(size);
  }
  if (!backBuffer->isLoaded()) return;
  // Merge into a few rectangles: overlapping ones become one.
  std::vector<CRect> merged;
  for (CRect r : rects) {
    r.bound(size);
    if (r.isEmpty()) continue;
    r.left = std::floor(r.left);
    r.top = std::floor(r.top);
    r.right = std::ceil(r.right);
    r.bottom = std::ceil(r.bottom);
    bool done = false;
    for (CRect& m : merged)
      if (m.rectOverlap(r)) {
        m.unite(r);
        done = true;
        break;
      }
    if (!done) merged.push_back(r);
  }
  if (merged.size() > 8) {
    CRect all = merged[0];
    for (const CRect& m : merged) all.unite(m);
    merged.assign(1, all);
  }
  if (merged.empty()) return;
  COffscreenContext context(backBuffer);
  context.beginDraw();
  for (const CRect& r : merged) {
    context.resetClipRect();
    context.setClipRect(r);
    context.clearRect(r);
    drawRect(&context, r);
  }
  context.endDraw();
  if (window) window->present(merged, backBuffer);
}

bool CFrame::setSize(CCoord width, CCoord height) {
  if (!(width >= 1 && height >= 1 && width <= 32767 && height <= 32767)) return false;
  if (width == size.getWidth() && height == size.getHeight()) return true;
  size = mouseableArea = CRect(0, 0, width, height);
  if (window) window->setSize((int)std::ceil(width), (int)std::ceil(height));
  setDirty(true);
  return true;
}

void CFrame::invalidRect(const CRect& rect) {
  CRect r(rect);
  r.normalize();
  r.bound(size);
  if (!r.isEmpty()) invalidRects.push_back(r);
}

void CFrame::setCursor(CCursorType type) {
  if (type < kCursorDefault || type > kCursorHand) type = kCursorDefault;
  cursor = type;
  if (window) window->setCursor(type);
}

bool CFrame::setFocusView(CView* view) {
  if (view == focusView) return true;
  CView* old = focusView;
  focusView = view;
  if (old) old->looseFocus();
  if (focusView && focusView == view) view->takeFocus();
  return true;
}

void CFrame::registerMouseObserver(IMouseObserver* observer) {
  if (observer && std::find(mouseObservers.begin(), mouseObservers.end(), observer) == mouseObservers.end())
    mouseObservers.push_back(observer);
}

void CFrame::unregisterMouseObserver(IMouseObserver* observer) {
  mouseObservers.erase(std::remove(mouseObservers.begin(), mouseObservers.end(), observer), mouseObservers.end());
}

int32 CFrame::onKeyDown(VstKeyCode& keyCode) {
  for (CView* v = focusView; v && v != this; v = v->getParentView()) {
    CBaseObjectGuard guard(v);
    if (v->onKeyDown(keyCode) != -1) return 1;
  }
  return -1;
}

int32 CFrame::onKeyUp(VstKeyCode& keyCode) {
  for (CView* v = focusView; v && v != this; v = v->getParentView()) {
    CBaseObjectGuard guard(v);
    if (v->onKeyUp(keyCode) != -1) return 1;
  }
  return -1;
}

CMouseEventResult CFrame::platformOnMouseDown(const CPoint& where, const CButtonState& buttons) {
  CBaseObjectGuard guard(this);
  mouseLocation = where;
  currentButtons = buttons;
  std::vector<IMouseObserver*> observers(mouseObservers);
  for (IMouseObserver* o : observers) {
    if (std::find(mouseObservers.begin(), mouseObservers.end(), o) == mouseObservers.end()) continue;
    CMouseEventResult r = o->onMouseDown(this, where, buttons);
    if (r == kMouseEventHandled || r == kMouseDownEventHandledButDontNeedMovedOrUpEvents) return r;
  }
  CPoint p(where);
  return CViewContainer::onMouseDown(p, buttons);
}

CMouseEventResult CFrame::platformOnMouseUp(const CPoint& where, const CButtonState& buttons) {
  CBaseObjectGuard guard(this);
  mouseLocation = where;
  currentButtons = buttons;
  CPoint p(where);
  CMouseEventResult r = CViewContainer::onMouseUp(p, buttons);
  updateHover(where, buttons);
  return r;
}

CMouseEventResult CFrame::platformOnMouseMoved(const CPoint& where, const CButtonState& buttons) {
  CBaseObjectGuard guard(this);
  mouseLocation = where;
  currentButtons = buttons;
  std::vector<IMouseObserver*> observers(mouseObservers);
  for (IMouseObserver* o : observers)
    if (std::find(mouseObservers.begin(), mouseObservers.end(), o) != mouseObservers.end())
      o->onMouseMoved(this, where, buttons);
  if (!mouseDownView) updateHover(where, buttons);
  CPoint p(where);
  return CViewContainer::onMouseMoved(p, buttons);
}

void CFrame::platformOnMouseExited(const CPoint& where, const CButtonState& buttons) {
  CBaseObjectGuard guard(this);
  mouseLocation = where;
  if (!mouseDownView) updateHover(CPoint(-1e9, -1e9), buttons);
}

bool CFrame::platformOnWheel(const CPoint& where, CMouseWheelAxis axis, float distance, const CButtonState& buttons) {
  CBaseObjectGuard guard(this);
  mouseLocation = where;
  return CViewContainer::onWheel(where, axis, distance, buttons);
}

void CFrame::platformOnExpose(const CRect& rect) {
  if (backBuffer && window) {
    CRect r(rect);
    r.bound(size);
    if (!r.isEmpty()) window->present(std::vector<CRect>(1, r), backBuffer);
  } else {
    setDirty(true);
  }
}

void CFrame::updateHover(const CPoint& where, const CButtonState& buttons) {
  CView* now = getViewAt(where, true);
  if (now == this) now = nullptr;
  if (now == hoverView) return;
  CView* old = hoverView;
  hoverView = now;
  std::vector<IMouseObserver*> observers(mouseObservers);
  if (old) {
    CBaseObjectGuard g(old);
    CPoint p(where);
    old->frameToLocal(p);
    old->onMouseExited(p, buttons);
    for (IMouseObserver* o : observers) o->onMouseExited(old, this);
  }
  if (now && now == hoverView) {
    CBaseObjectGuard g(now);
    CPoint p(where);
    now->frameToLocal(p);
    now->onMouseEntered(p, buttons);
    for (IMouseObserver* o : observers) o->onMouseEntered(now, this);
  }
}

void CFrame::onViewRemoved(CView* view) {
  if (view == this) return;
  if (focusView == view) {
    focusView = nullptr;
    view->looseFocus();
  }
  if (hoverView == view) hoverView = nullptr;
}

bool CFrame::isTypeOf(IdStringPtr s) const { return (s && strcmp(s, "CFrame") == 0) || CViewContainer::isTypeOf(s); }

}  // namespace VSTGUI
