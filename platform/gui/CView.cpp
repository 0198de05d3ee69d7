/*
 * Views keep a rectangle in their parent container's coordinates, a reference-counted background
 * and an atomic dirty flag that drawing clears. Containers own an ordered child list: later
 * children paint over earlier ones and are hit-tested first. A press goes to the topmost hit
 * child, which stays captured in mouseDownView until release. attached and removed run down the
 * tree, and collectDirtyRects turns dirty flags into frame rectangles.
 */
#include "platform/gui/CView.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/CFrame.h"

namespace VSTGUI {

bool CView::kDirtyCallAlwaysOnMainThread = false;
IdStringPtr CView::kMsgLooseFocus = "LooseFocus";
IdStringPtr CView::kMsgViewSizeChanged = "kMsgViewSizeChanged";

CView::CView(const CRect& s) : size(s), mouseableArea(s) {}

CView::~CView() {
  if (background) background->forget();
  if (disabledBackground) disabledBackground->forget();
}

void CView::draw(CDrawContext* context) {
  // Paints the whole bitmap over the view's rectangle, starting from the bitmap's origin.
  if (CBitmap* bmp = getDrawBackground()) context->drawBitmap(bmp, size, CPoint(0, 0), alphaValue);
  setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect& updateRect) { draw(context); }

void CView::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
  if (CBitmap* bmp = getDrawBackground()) {
    // Clipped to the view; the source offset is r's place inside the view. Example: size
    // (10,10,110,60) and rect (30,20,50,40) read the bitmap from (20,10).
    CRect r(rect);
    r.bound(size);
    context->drawBitmap(bmp, r, CPoint(r.left - size.left, r.top - size.top), alphaValue);
  }
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseEntered(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseExited(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }

bool CView::onWheel(const CPoint&, const float&, const CButtonState&) { return false; }

bool CView::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                    const CButtonState& buttons) {
  // Only vertical wheel motion reaches the one-axis handler; any other axis goes unhandled.
  return axis == kMouseWheelAxisY ? onWheel(where, distance, buttons) : false;
}

int32 CView::onKeyDown(VstKeyCode&) { return -1; }
int32 CView::onKeyUp(VstKeyCode&) { return -1; }

// Relaxed order: the flag only asks for a repaint and publishes no other data.
void CView::setDirty(bool state) { dirty.store(state, std::memory_order_relaxed); }

void CView::invalidRect(const CRect& rect) {
  // Detached views have no frame to repaint; the two corners are converted to frame coordinates
  // one by one.
  if (!isAttachedFlag || !parentFrame) return;
  CRect r(rect);
  CPoint tl = r.getTopLeft(), br = r.getBottomRight();
  localToFrame(tl);
  localToFrame(br);
  parentFrame->invalidRect(CRect(tl.x, tl.y, br.x, br.y));
}

void CView::setViewSize(const CRect& rect, bool doInvalid) {
  // The old area is invalidated before size changes; the new area is repainted through the dirty
  // flag.
  if (doInvalid) invalidRect(size);
  size = rect;
  if (doInvalid) setDirty(true);
}

// Adds each ancestor's left and top. Example: a parent at (10,20) inside a container at (5,5)
// turns (1,1) into (16,26).
CPoint& CView::localToFrame(CPoint& point) const {
  // Parent coordinates are those of the parent container's interior.
  for (CView* p = parentView; p; p = p->parentView) point.offset(p->size.left, p->size.top);
  return point;
}

CPoint& CView::frameToLocal(CPoint& point) const {
  for (CView* p = parentView; p; p = p->parentView) point.offset(-p->size.left, -p->size.top);
  return point;
}

CRect CView::getViewSizeInFrame() const {
  CPoint tl = size.getTopLeft();
  localToFrame(tl);
  return CRect(tl, size.getSize());
}

CRect CView::getVisibleViewSizeInFrame() const {
  CRect r = getViewSizeInFrame();
  // Intersects with every ancestor's frame rectangle, so any part outside an ancestor is cut off.
  for (CView* p = parentView; p; p = p->parentView) r.bound(p->getViewSizeInFrame());
  return r;
}

DragResult CView::doDrag(IDataPackage* source, const CPoint& offset, CBitmap* dragBitmap) {
  CFrame* frame = getFrame();
  return frame ? frame->doDrag(source, offset, dragBitmap) : kDragError;
}

bool CView::attached(CView* parent) {
  // Attaching twice is refused. The frame comes from the parent, so the parent must be attached
  // first to pass one on; the dirty flag gets the view painted.
  if (isAttachedFlag) return false;
  parentView = parent;
  parentFrame = parent ? parent->getFrame() : nullptr;
  isAttachedFlag = true;
  setDirty(true);
  return true;
}

bool CView::removed(CView* parent) {
  if (!isAttachedFlag) return false;
  if (parentFrame) parentFrame->onViewRemoved(this);
  parentView = nullptr;
  parentFrame = nullptr;
  isAttachedFlag = false;
  return true;
}

void CView::setBackground(CBitmap* bmp) {
  // Remembering before forgetting keeps a bitmap alive when it is set again as its own
  // replacement.
  if (bmp) bmp->remember();
  if (background) background->forget();
  background = bmp;
  setDirty(true);
}

void CView::setDisabledBackground(CBitmap* bmp) {
  if (bmp) bmp->remember();
  if (disabledBackground) disabledBackground->forget();
  disabledBackground = bmp;
  setDirty(true);
}

CBitmap* CView::getDrawBackground() const {
  if (!mouseEnabled && disabledBackground) return disabledBackground;
  return background;
}

void CView::setVisible(bool state) {
  if (visible == state) return;
  // Hiding invalidates the area now, since a hidden view no longer paints it; showing relies on
  // the dirty flag.
  if (!state) invalidRect(size);
  visible = state;
  setDirty(true);
}

void CView::setAlphaValue(float alpha) {
  if (alpha == alphaValue) return;
  alphaValue = alpha;
  setDirty(true);
}

bool CView::isTypeOf(IdStringPtr s) const { return s && strcmp(s, "CView") == 0; }

// ---------------------------------------------------------------------------------------------

CViewContainer::CViewContainer(const CRect& s) : CView(s) {}

CViewContainer::~CViewContainer() { removeAll(true); }

bool CViewContainer::addView(CView* view) { return addView(view, nullptr); }

bool CViewContainer::addView(CView* view, CView* before) {
  // Null, the container itself and a view that is already a child are refused; a before that isn't
  // found appends. Attachment follows the container's own state.
  if (!view || view == this || isChild(view)) return false;
  auto it = before ? std::find(children.begin(), children.end(), before) : children.end();
  children.insert(it, view);
  if (isAttachedFlag) view->attached(this);
  view->setDirty(true);
  return true;
}

bool CViewContainer::removeView(CView* view, bool withForget) {
  auto it = std::find(children.begin(), children.end(), view);
  if (it == children.end()) return false;
  // A removed view must get no later up or move.
  if (mouseDownView == view) mouseDownView = nullptr;
  children.erase(it);
  CRect r = view->getViewSize();
  if (view->isAttached()) {
    // The child's rectangle is in this container's interior; adding the container's origin gives
    // the parent coordinates invalidRect expects.
    invalidRect(CRect(r).offset(size.left, size.top));
    view->removed(this);
  }
  setDirty(true);
  // Forgotten last, because the release may destroy the view.
  if (withForget) view->forget();
  return true;
}

bool CViewContainer::removeAll(bool withForget) {
  mouseDownView = nullptr;
  while (!children.empty()) removeView(children.back(), withForget);
  return true;
}

bool CViewContainer::isChild(CView* view) const {
  return view && std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(int32 index) const {
  if (index < 0 || index >= getNbViews()) return nullptr;
  return children[index];
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const {
  // Walks the children topmost first, in interior coordinates; with deep, a container that has no
  // hit inside it is returned itself.
  CPoint local(where.x - size.left, where.y - size.top);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CView* v = *it;
    if (!v->isVisible() || !v->getMouseEnabled() || !v->hitTest(local)) continue;
    if (deep)
      if (auto* c = dynamic_cast<CViewContainer*>(v))
        if (CView* inner = c->getViewAt(local, true)) return inner;
    return v;
  }
  return nullptr;
}

void CViewContainer::setBackgroundColor(const CColor& color) {
  if (backgroundColor == color) return;
  backgroundColor = color;
  setDirty(true);
}

void CViewContainer::draw(CDrawContext* context) { drawRect(context, size); }

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
  CRect r(rect);
  r.bound(size);
  if (r.isEmpty()) return;
  // A transparent container or a zero-alpha colour paints no fill; the draw mode is restored after
  // the aliased fill.
  if (!transparent && backgroundColor.alpha > 0) {
    context->setFillColor(backgroundColor);
    CDrawMode mode = context->getDrawMode();
    context->setDrawMode(kAliasing);
    context->drawRect(r, kDrawFilled);
    context->setDrawMode(mode);
  }
  if (CBitmap* bmp = getDrawBackground())
    context->drawBitmap(bmp, r, CPoint(r.left - size.left + backgroundOffset.x, r.top - size.top + backgroundOffset.y),
                        alphaValue);
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
  CRect area(updateRect);
  // The update area is cut to the container and then to the caller's clip; if nothing is left,
  // nothing is drawn and the dirty flag stays set.
  area.bound(size);
  if (area.isEmpty()) return;
  CRect oldClip;
  context->getClipRect(oldClip);
  CRect clip(area);
  clip.bound(oldClip);
  if (clip.isEmpty()) return;
  context->setClipRect(clip);
  drawBackgroundRect(context, clip);
  {
    // Children draw in interior coordinates, so the translation and inner both shift by the
    // container's top-left.
    CDrawContext::Transform t(*context, CGraphicsTransform().translate(size.left, size.top));
    CRect inner(clip);
    inner.offset(-size.left, -size.top);
    std::vector<CView*> snapshot(children);
    // The snapshot and its references keep each child alive if drawing one removes another;
    // isChild then skips the removed ones.
    for (CView* v : snapshot) v->remember();
    for (CView* v : snapshot) {
      if (!v->isVisible() || !isChild(v)) continue;
      CRect vr = v->getViewSize();
      CRect vclip(vr);
      vclip.bound(inner);
      if (vclip.isEmpty()) continue;
      // Each child is clipped to its own rectangle within the update area, and global state is
      // restored after it.
      context->saveGlobalState();
      context->setClipRect(vclip);
      v->drawRect(context, vclip);
      context->restoreGlobalState();
    }
    for (CView* v : snapshot) v->forget();
  }
  context->setClipRect(oldClip);
  // Clears only the container's flag; children clear theirs when drawn.
  setDirty(false);
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons) {
  CPoint local(where.x - size.left, where.y - size.top);
  std::vector<CView*> snapshot(children);
  // Topmost first, over a snapshot, since a handler may change the children.
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    CView* v = *it;
    if (!isChild(v) || !v->isVisible() || !v->getMouseEnabled() || !v->hitTest(local, buttons)) continue;
    CBaseObjectGuard guard(v);
    CPoint p(local);
    CMouseEventResult result = v->onMouseDown(p, buttons);
    // A child that declines lets the press fall through to the views beneath it.
    if (result == kMouseEventNotImplemented || result == kMouseEventNotHandled) continue;
    // Only kMouseEventHandled captures, and only if the child is still here; other results end the
    // press without capture.
    if (result == kMouseEventHandled && isChild(v)) mouseDownView = v;
    return result;
  }
  return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons) {
  CView* v = mouseDownView;
  mouseDownView = nullptr;
  if (!v) return kMouseEventNotHandled;
  CBaseObjectGuard guard(v);
  CPoint p(where.x - size.left, where.y - size.top);
  v->onMouseUp(p, buttons);
  return kMouseEventHandled;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  CPoint local(where.x - size.left, where.y - size.top);
  if (CView* v = mouseDownView) {
    CBaseObjectGuard guard(v);
    CPoint p(local);
    CMouseEventResult result = v->onMouseMoved(p, buttons);
    // A captured view answering not handled ends the capture with an up at the same point, unless
    // the capture already changed during the move.
    if (result == kMouseEventNotHandled && mouseDownView == v) {
      CPoint up(local);
      v->onMouseUp(up, buttons);
      mouseDownView = nullptr;
    }
    return kMouseEventHandled;
  }
  // Without a captured press the view under the mouse sees the move (hover), but only with
  // no button down: a press that asked for no further events gets none.
  if (buttons.getButtonState() != 0) return kMouseEventNotHandled;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CView* v = *it;
    if (!v->isVisible() || !v->getMouseEnabled() || !v->hitTest(local, buttons)) continue;
    CBaseObjectGuard guard(v);
    CPoint p(local);
    return v->onMouseMoved(p, buttons);
  }
  return kMouseEventNotHandled;
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                             const CButtonState& buttons) {
  CPoint local(where.x - size.left, where.y - size.top);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CView* v = *it;
    if (!v->isVisible() || !v->getMouseEnabled() || !v->hitTest(local, buttons)) continue;
    CBaseObjectGuard guard(v);
    // Only the topmost hit child is asked; its refusal is not passed on to views beneath it.
    return v->onWheel(local, axis, distance, buttons);
  }
  return false;
}

bool CViewContainer::attached(CView* parent) {
  // The container attaches first so its frame is set before the children read it through getFrame.
  if (!CView::attached(parent)) return false;
  std::vector<CView*> snapshot(children);
  for (CView* v : snapshot) v->attached(this);
  return true;
}

bool CViewContainer::removed(CView* parent) {
  if (!isAttachedFlag) return false;
  mouseDownView = nullptr;
  std::vector<CView*> snapshot(children);
  // Children leave first, while this container still has its frame; the capture is dropped.
  for (CView* v : snapshot) v->removed(this);
  return CView::removed(parent);
}

bool CViewContainer::isDirty() const {
  if (CView::isDirty()) return true;
  for (CView* v : children)
    if (v->isVisible() && v->isDirty()) return true;
  return false;
}

void CViewContainer::setViewSize(const CRect& rect, bool doInvalid) {
  CView::setViewSize(rect, doInvalid);
  mouseableArea = rect;
}

bool CViewContainer::isTypeOf(IdStringPtr s) const {
  return (s && strcmp(s, "CViewContainer") == 0) || CView::isTypeOf(s);
}

void CViewContainer::collectDirtyRects(std::vector<CRect>& rects, const CPoint& origin) const {
  // A dirty container adds its whole rectangle and skips its children. Example: origin (0,0), a
  // clean container at (10,20) and a dirty child at (5,5,25,25) give (15,25,35,45).
  if (CView::isDirty()) {
    rects.push_back(CRect(size).offset(origin.x, origin.y));
    return;
  }
  CPoint inner(origin.x + size.left, origin.y + size.top);
  for (CView* v : children) {
    if (!v->isVisible()) continue;
    // Child containers recurse with this interior's frame origin; hidden children, and everything
    // inside them, are skipped.
    if (auto* c = dynamic_cast<CViewContainer*>(v)) {
      c->collectDirtyRects(rects, inner);
    } else if (v->isDirty()) {
      CRect r = v->getViewSize();
      rects.push_back(r.offset(inner.x, inner.y));
    }
  }
}

}  // namespace VSTGUI
