/*
 * Root container of the GUI kit on X11: it owns the native window, a back-buffer bitmap and the
 * stack of open text fields, and routes the window's events to views. Input arrives through the
 * platform* methods, which track one held press and give an open menu and the active text field
 * first claim before the view tree. Invalidated rectangles collect in invalidRects and are painted
 * in idle, which pumps window events, polls file selectors and fires timers, then redraws dirty
 * areas into the back buffer and presents them. A close asked for while events are pumping is
 * deferred until the pump returns.
 */
#include "platform/gui/CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gui/CNewFileSelector.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CVSTGUITimer.h"
#include "platform/gui/TextField.h"
#include "platform/gui/X11Window.h"

namespace VSTGUI {

namespace {
// A single hook shared by every frame; when set, doDrag hands each drag to it instead of the
// window.
CFrame::DragHook& dragHook() {
  static CFrame::DragHook hook;
  return hook;
}

// Isolates the lowest set button bit through two's complement: buttons 0b0110 give 0b0010, and no
// button gives 0.
int32 lowestButton(const CButtonState& buttons) {
  const int32 b = buttons & kButtonsOnlyMask;
  return b & -b;
}
}  // namespace

CFrame::CFrame(const CRect& s, VSTGUIEditorInterface* ed)
    : CViewContainer(CRect(0, 0, s.getWidth(), s.getHeight())), editor(ed) {
  // The frame is the root: it is its own frame and always attached.
  parentFrame = this;
  isAttachedFlag = true;
  setDirty(true);
}

// Order: the window and any open menu go first, then text fields and file selectors are detached,
// then the views; the back buffer reference is released last.
CFrame::~CFrame() {
  close();
  detachAll();
  // Views go while the frame still exists, so their removal can reach it.
  removeAll(true);
  focusView = nullptr;
  hoverView = nullptr;
  isAttachedFlag = false;
  parentFrame = nullptr;
  if (backBuffer) backBuffer->forget();
}

// Opening twice keeps the existing window. The cursor is pushed to the new window, and the focus
// flag is reset so updateInputFocus, which acts only on a change, gives the window the right
// focus.
bool CFrame::open(void* parent, PlatformType) {
  if (window) return true;
  window = X11Window::create(this, reinterpret_cast<unsigned long>(parent), (int)std::ceil(size.getWidth()),
                             (int)std::ceil(size.getHeight()));
  if (!window) return false;
  window->setCursor(cursor);
  fieldHasInputFocus = false;
  updateInputFocus();
  setDirty(true);
  return true;
}

void CFrame::close() {
  if (pumping) {
    // A handler inside the event pump asked for it: the window goes when the pump returns.
    closePending = true;
    return;
  }
  // The window takes the open menu and a running drag with it.
  X11Window* w = window;
  window = nullptr;
  delete w;
  // Reported as closed with no pick, which releases the frame's reference to the menu.
  if (openMenu) platformOnMenuClosed(openMenu, nullptr, -1);
  fieldHasInputFocus = false;
}

// Walks copies, since a field's detach or a selector's frameGone may unregister it from the lists
// being walked.
void CFrame::detachAll() {
  std::vector<TextField*> fields(textFields);
  for (TextField* f : fields) f->detach();
  std::vector<CNewFileSelector*> selectors(fileSelectors);
  for (CNewFileSelector* s : selectors) s->frameGone();
}

// 0 when no window is open.
unsigned long CFrame::getSystemWindowId() const { return window ? window->getWindowId() : 0; }

// inIdle stops a nested call from pumping or painting again; the guard keeps the frame alive while
// handlers reached from here run.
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
  // A copy is walked and each selector is held, since polling may unregister and release it.
  if (!fileSelectors.empty()) {
    std::vector<CNewFileSelector*> selectors(fileSelectors);
    for (CNewFileSelector* s : selectors) {
      CBaseObjectGuard keep(s);
      s->poll();
    }
  }
  CVSTGUITimer::fireDueTimers();
  paintDirty();
  inIdle = false;
}

void CFrame::doIdleStuff() {
  if (editor) editor->doIdleStuff();
}

// Collects dirty rectangles (invalidated ones and those of dirty views), repaints them into the
// back buffer and presents them to the window.
void CFrame::paintDirty() {
  std::vector<CRect> rects;
  rects.swap(invalidRects);
  collectDirtyRects(rects, CPoint(0, 0));
  // A view repainted under an open text field is drawn over by it again.
  if (!textFields.empty() && !rects.empty())
    for (TextField* f : textFields) rects.push_back(f->getDrawRect());
  // The back buffer follows the frame's size rounded up; a new one starts blank, so the whole
  // frame is repainted. Example: a 300.5 x 200 frame gets a 301 x 200 bitmap.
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
    // Rounded outward to whole pixels: (1.5, 2.2, 10.3, 20.9) becomes (1, 2, 11, 21).
    r.left = std::floor(r.left);
    r.top = std::floor(r.top);
    r.right = std::ceil(r.right);
    r.bottom = std::ceil(r.bottom);
    // A rectangle merges into the first overlapping piece only; pieces already merged are not
    // merged again with each other.
    bool done = false;
    for (CRect& m : merged)
      if (m.rectOverlap(r)) {
        m.unite(r);
        done = true;
        break;
      }
    if (!done) merged.push_back(r);
  }
  // More than eight pieces are drawn as one pass over their bounding rectangle.
  if (merged.size() > 8) {
    CRect all = merged[0];
    for (const CRect& m : merged) all.unite(m);
    merged.assign(1, all);
  }
  if (merged.empty()) return;
  COffscreenContext context(backBuffer);
  context.beginDraw();
  // Each piece is clipped, cleared and drawn from the views up, then open fields are drawn on top.
  for (const CRect& r : merged) {
    context.resetClipRect();
    context.setClipRect(r);
    context.clearRect(r);
    drawRect(&context, r);
    drawTextFields(&context, r);
  }
  context.endDraw();
  if (window) window->present(merged, backBuffer);
}

// Each field overlapping the rectangle draws inside a saved state, so its settings do not carry
// into the next field or pass.
void CFrame::drawTextFields(CDrawContext* context, const CRect& rect) {
  for (TextField* f : textFields) {
    if (!f->getDrawRect().rectOverlap(rect)) continue;
    context->saveGlobalState();
    context->setClipRect(rect);
    f->draw(context);
    context->restoreGlobalState();
  }
}

// Sizes outside 1..32767 are refused before the editor is asked; an unchanged size succeeds
// without asking; otherwise the editor may veto. mouseableArea follows the new size.
bool CFrame::setSize(CCoord width, CCoord height) {
  if (!(width >= 1 && height >= 1 && width <= 32767 && height <= 32767)) return false;
  if (width == size.getWidth() && height == size.getHeight()) return true;
  if (editor && !editor->beforeSizeChange(CRect(0, 0, width, height), size)) return false;
  size = mouseableArea = CRect(0, 0, width, height);
  if (window) window->setSize((int)std::ceil(width), (int)std::ceil(height));
  setDirty(true);
  return true;
}

// Normalized first so a rectangle given with swapped edges still counts; parts outside the frame
// are cut off and empty results dropped.
void CFrame::invalidRect(const CRect& rect) {
  CRect r(rect);
  r.normalize();
  r.bound(size);
  if (!r.isEmpty()) invalidRects.push_back(r);
}

// Out-of-range types fall back to the default cursor.
void CFrame::setCursor(CCursorType type) {
  if (type < kCursorDefault || type > kCursorHand) type = kCursorDefault;
  // Views set their cursor as they draw: an unchanged one costs no trip to the server.
  if (type == cursor) return;
  cursor = type;
  if (window) window->setCursor(type);
}

// focusView is set before the old view loses focus; takeFocus runs only if looseFocus did not move
// focus elsewhere meanwhile.
bool CFrame::setFocusView(CView* view) {
  if (view == focusView) return true;
  CView* old = focusView;
  focusView = view;
  if (old) old->looseFocus();
  if (focusView && focusView == view) view->takeFocus();
  return true;
}

// Null and duplicate observers are ignored; unregistering removes every entry of the observer.
void CFrame::registerMouseObserver(IMouseObserver* observer) {
  if (observer && std::find(mouseObservers.begin(), mouseObservers.end(), observer) == mouseObservers.end())
    mouseObservers.push_back(observer);
}

void CFrame::unregisterMouseObserver(IMouseObserver* observer) {
  mouseObservers.erase(std::remove(mouseObservers.begin(), mouseObservers.end(), observer), mouseObservers.end());
}

// The window's live query is preferred; the buttons of the last event are used when there is no
// window or the query fails.
CButtonState CFrame::getCurrentMouseButtons() const {
  int32 state;
  if (window && window->queryButtonState(state)) return state;
  return currentButtons;
}

int32 CFrame::onKeyDown(VstKeyCode& keyCode) { return platformOnKeyDown(keyCode, nullptr); }

// Keys go to an open menu first, then to the active field unless it is calling back, then up from
// the focus view through its parents until one returns other than -1.
int32 CFrame::platformOnKeyDown(VstKeyCode& keyCode, const char* text) {
  CBaseObjectGuard guard(this);
  if (openMenu) {
    // A pick's listener may close the frame: the window goes only once it has returned.
    const bool wasPumping = pumping;
    pumping = true;
    if (window) window->menuKeyDown(keyCode);
    pumping = wasPumping;
    if (closePending && !pumping) {
      closePending = false;
      close();
    }
    return 1;
  }
  TextField* field = activeField();
  if (field && !field->isAskingCallback()) return field->onKeyDown(keyCode, text);
  for (CView* v = focusView; v && v != this; v = v->getParentView()) {
    CBaseObjectGuard guard(v);
    if (v->onKeyDown(keyCode) != -1) return 1;
  }
  return -1;
}

int32 CFrame::onKeyUp(VstKeyCode& keyCode) {
  // Keys that went to a menu or a field come up there too.
  TextField* field = activeField();
  if (openMenu || (field && !field->isAskingCallback())) return 1;
  for (CView* v = focusView; v && v != this; v = v->getParentView()) {
    CBaseObjectGuard guard(v);
    if (v->onKeyUp(keyCode) != -1) return 1;
  }
  return -1;
}

CMouseEventResult CFrame::platformOnMouseDown(const CPoint& where, const CButtonState& buttons) {
  return platformOnMouseDown(where, buttons, lowestButton(buttons));
}

// Records location and buttons for later cancels and queries, then offers the press in order to
// the menu, the observers, the active field and the views.
CMouseEventResult CFrame::platformOnMouseDown(const CPoint& where, const CButtonState& buttons, int32 button) {
  CBaseObjectGuard guard(this);
  mouseLocation = where;
  currentButtons = buttons;
  // Another button while the held one is down: the gesture goes on, nothing else moves.
  if (isPressHeld() && button != pressButton && !heldButtonUpIn(buttons)) {
    swallowedButton = button;
    return kMouseEventHandled;
  }
  // A press that went to no view is no first click of a double-click.
  const CButtonState state =
      swallowedButton && button == swallowedButton ? CButtonState(buttons & ~kDoubleClick) : buttons;
  swallowedButton = 0;
  // Else a held press lost its release: it ends before this press starts.
  platformOnMouseCancel();
  // Each press may start at most one drag; see doDrag.
  dragStartedThisPress = false;
  // A click on the window while a menu is open only closes the menu.
  if (openMenu) {
    closePopupMenu();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  pressButton = button;
  const CButtonState own = ownButtons(state);
  // Observers get the press first, on a copy of the list; one removed by an earlier observer is
  // skipped, and a handled result ends the press there.
  std::vector<IMouseObserver*> observers(mouseObservers);
  for (IMouseObserver* o : observers) {
    if (std::find(mouseObservers.begin(), mouseObservers.end(), o) == mouseObservers.end()) continue;
    CMouseEventResult r = o->onMouseDown(this, where, own);
    if (r == kMouseEventHandled || r == kMouseDownEventHandledButDontNeedMovedOrUpEvents) return r;
  }
  if (TextField* field = activeField()) {
    // A click inside the field is its own, and the field is remembered so moves and the release go
    // to it.
    if (field->getDrawRect().pointInside(where)) {
      field->onMouseDown(where, own);
      mouseDownField = field;
      return kMouseEventHandled;
    }
    // A click elsewhere ends the field and goes on to the views.
    field->finish(false);
  }
  CPoint p(where);
  return CViewContainer::onMouseDown(p, own);
}

CMouseEventResult CFrame::platformOnMouseUp(const CPoint& where, const CButtonState& buttons) {
  return platformOnMouseUp(where, buttons, lowestButton(buttons));
}

// A release after a press in a field only ends the field's press; otherwise the views get it and
// hover is recomputed, since moves leave hover alone while a view holds the press.
CMouseEventResult CFrame::platformOnMouseUp(const CPoint& where, const CButtonState& buttons, int32 button) {
  CBaseObjectGuard guard(this);
  mouseLocation = where;
  currentButtons = buttons;
  // Only the release of its own button ends a held press.
  if (isPressHeld() && button != pressButton) return kMouseEventHandled;
  if (mouseDownField) {
    mouseDownField = nullptr;
    return kMouseEventHandled;
  }
  CPoint p(where);
  CMouseEventResult r = CViewContainer::onMouseUp(p, ownButtons(buttons));
  updateHover(where, buttons);
  return r;
}

CMouseEventResult CFrame::platformOnMouseMoved(const CPoint& where, const CButtonState& buttons) {
  CBaseObjectGuard guard(this);
  mouseLocation = where;
  currentButtons = buttons;
  // During a held press, moves carry the buttons as filtered by ownButtons, as the press and
  // release do.
  const CButtonState seen = isPressHeld() ? ownButtons(buttons) : buttons;
  if (mouseDownField) {
    mouseDownField->onMouseMoved(where, seen);
    return kMouseEventHandled;
  }
  std::vector<IMouseObserver*> observers(mouseObservers);
  for (IMouseObserver* o : observers)
    if (std::find(mouseObservers.begin(), mouseObservers.end(), o) != mouseObservers.end())
      o->onMouseMoved(this, where, seen);
  if (!mouseDownView) updateHover(where, buttons);
  CPoint p(where);
  return CViewContainer::onMouseMoved(p, seen);
}

void CFrame::platformOnMouseExited(const CPoint& where, const CButtonState& buttons) {
  CBaseObjectGuard guard(this);
  mouseLocation = where;
  // A point far outside every view ends the hover, unless a view holds the press.
  if (!mouseDownView) updateHover(CPoint(-1e9, -1e9), buttons);
}

bool CFrame::platformOnWheel(const CPoint& where, CMouseWheelAxis axis, float distance, const CButtonState& buttons) {
  CBaseObjectGuard guard(this);
  mouseLocation = where;
  // The wheel's notches are button presses too: during a held press they step nothing.
  if (isPressHeld()) return false;
  return CViewContainer::onWheel(where, axis, distance, buttons);
}

// With a back buffer the exposed area is copied from it with no redraw; without one, everything is
// marked dirty for the next paint.
void CFrame::platformOnExpose(const CRect& rect) {
  if (backBuffer && window) {
    CRect r(rect);
    r.bound(size);
    if (!r.isEmpty()) window->present(std::vector<CRect>(1, r), backBuffer);
  } else {
    setDirty(true);
  }
}

// The old view's onMouseExited may itself move the hover, so entered is sent only if now is still
// hovered afterwards. Views get local coordinates, then observers are told.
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

// Clears every frame reference to a view being removed: the open menu, fields it owns, focus and
// hover.
void CFrame::onViewRemoved(CView* view) {
  if (view == this) return;
  if (openMenu == view) closePopupMenu();
  // A field whose control goes closes without calling it.
  std::vector<TextField*> fields(textFields);
  for (TextField* f : fields)
    if (f->getOwnerView() == view) f->detach();
  if (focusView == view) {
    focusView = nullptr;
    view->looseFocus();
  }
  if (hoverView == view) {
    hoverView = nullptr;
    // Observers that keep the hovered view drop it now.
    std::vector<IMouseObserver*> observers(mouseObservers);
    for (IMouseObserver* o : observers)
      if (std::find(mouseObservers.begin(), mouseObservers.end(), o) != mouseObservers.end())
        o->onMouseExited(view, this);
  }
}

// ---------------------------------------------------------------------------------------------

bool CFrame::openPopupMenu(COptionMenu* menu, const CRect& anchorInFrame) {
  // Only one menu at a time, and none without a window or while a drag runs. The frame holds a
  // reference to the open menu until platformOnMenuClosed releases it; a failed open releases it
  // at once.
  if (!menu || !window || openMenu || window->isDragging()) return false;
  // A field open under the menu ends first, as with any click elsewhere.
  if (TextField* field = activeField()) field->finish(false);
  menu->remember();
  openMenu = menu;
  if (!window->openMenu(menu, anchorInFrame)) {
    openMenu = nullptr;
    menu->forget();
    return false;
  }
  return true;
}

// With a popup window, the window closes it and reports back; otherwise the close is reported here
// directly with no pick.
void CFrame::closePopupMenu() {
  if (!openMenu) return;
  if (window && window->getMenuPopup())
    window->closeMenu();
  else
    platformOnMenuClosed(openMenu, nullptr, -1);
}

// Reports for a menu other than the open one are ignored, so a second report does nothing. The
// guard keeps root alive after its reference is released, while popupClosed and the pick run; a
// null menu means no pick.
void CFrame::platformOnMenuClosed(COptionMenu* root, COptionMenu* menu, int32 index) {
  if (!root || root != openMenu) return;
  openMenu = nullptr;
  CBaseObjectGuard keep(root);
  root->forget();
  root->popupClosed();
  // Only a menu still in this frame reports its pick.
  if (menu && root->getFrame() == this) root->applyPick(menu, index);
}

// A null callback gives no field.
IPlatformTextEdit* CFrame::createPlatformTextEdit(IPlatformTextEditCallback* callback) {
  if (!callback) return nullptr;
  return new TextField(this, callback);
}

IPlatformTextEdit* CFrame::getActiveTextEdit() const { return activeField(); }

// The most recently registered field is the active one.
TextField* CFrame::activeField() const { return textFields.empty() ? nullptr : textFields.back(); }

// Each change to the fields repaints the field's area and moves keyboard input focus between the
// window and the fields as needed.
void CFrame::registerTextField(TextField* field) {
  textFields.push_back(field);
  invalidRect(field->getDrawRect());
  updateInputFocus();
}

void CFrame::unregisterTextField(TextField* field) {
  auto it = std::find(textFields.begin(), textFields.end(), field);
  if (it == textFields.end()) return;
  textFields.erase(it);
  if (mouseDownField == field) mouseDownField = nullptr;
  invalidRect(field->getDrawRect());
  updateInputFocus();
}

void CFrame::textFieldChanged(TextField* field) { invalidRect(field->getDrawRect()); }

// Acts only when having fields changes; without a window the flag stays as it was.
void CFrame::updateInputFocus() {
  const bool want = !textFields.empty();
  if (!window || want == fieldHasInputFocus) return;
  fieldHasInputFocus = want;
  if (want)
    window->takeInputFocus();
  else
    window->restoreInputFocus();
}

// Each registered selector holds one reference; registering it twice adds nothing.
void CFrame::registerFileSelector(CNewFileSelector* selector) {
  if (std::find(fileSelectors.begin(), fileSelectors.end(), selector) != fileSelectors.end()) return;
  selector->remember();
  fileSelectors.push_back(selector);
}

void CFrame::unregisterFileSelector(CNewFileSelector* selector) {
  auto it = std::find(fileSelectors.begin(), fileSelectors.end(), selector);
  if (it == fileSelectors.end()) return;
  fileSelectors.erase(it);
  selector->forget();
}

void CFrame::setDragHook(const DragHook& hook) { dragHook() = hook; }

bool CFrame::isDragging() const { return window && window->isDragging(); }

// An empty package is an error. A second request in the same press, or while a drag runs, is
// refused. A set hook decides instead of the window; either way a start marks the press.
DragResult CFrame::doDrag(IDataPackage* source, const CPoint&, CBitmap*) {
  if (!source || source->getCount() == 0) return kDragError;
  if (dragStartedThisPress || isDragging()) return kDragRefused;
  if (dragHook()) {
    DragResult r = dragHook()(this, source);
    if (r == kDragStarted) dragStartedThisPress = true;
    return r;
  }
  if (!window || openMenu || !window->startDrag(source)) return kDragRefused;
  dragStartedThisPress = true;
  return kDragStarted;
}

void CFrame::platformOnDragEnded(const CPoint& where, const CButtonState& buttons) {
  // The press that started the drag ends here, whichever button ended the drag: the view
  // holding it sees the release of its own button.
  platformOnMouseUp(where, buttons, isPressHeld() ? pressButton : lowestButton(buttons));
}

// Ends a held press as its release would: a field press is dropped and the views get an up at the
// last known location.
void CFrame::platformOnMouseCancel() {
  if (!isPressHeld()) return;
  CBaseObjectGuard guard(this);
  mouseDownField = nullptr;
  // As a release there would be: with the button of the press.
  CPoint p(mouseLocation);
  CViewContainer::onMouseUp(p, ownButtons(currentButtons));
}

// A null name is passed on to the base check.
bool CFrame::isTypeOf(IdStringPtr s) const { return (s && strcmp(s, "CFrame") == 0) || CViewContainer::isTypeOf(s); }

}  // namespace VSTGUI
