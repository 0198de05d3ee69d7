// The frame: the root container of a window's views. It lives with or without a system
// window; without one it is an offscreen frame that paints into its back buffer only, so
// views can be drawn and checked in tests. All of it runs on the UI thread.
#pragma once

#include <functional>
#include <vector>

#include "platform/gui/CView.h"
#include "platform/gui/PlatformTextEdit.h"

namespace VSTGUI {

class CFrame;
class X11Window;
class COptionMenu;
class CNewFileSelector;
class TextField;

// Watches the mouse over a frame; a handled press does not reach the views.
class IMouseObserver {
 public:
  virtual ~IMouseObserver() {}
  virtual void onMouseEntered(CView* view, CFrame* frame) {}
  virtual void onMouseExited(CView* view, CFrame* frame) {}
  virtual CMouseEventResult onMouseMoved(CFrame* frame, const CPoint& where, const CButtonState& buttons) {
    return kMouseEventNotHandled;
  }
  virtual CMouseEventResult onMouseDown(CFrame* frame, const CPoint& where, const CButtonState& buttons) {
    return kMouseEventNotHandled;
  }
};

// What a frame needs of the editor that owns it.
class VSTGUIEditorInterface {
 public:
  virtual ~VSTGUIEditorInterface() {}
  virtual void doIdleStuff() {}
  virtual int32 getKnobMode() const { return 2; }
  virtual void beginEdit(int32 index) {}
  virtual void endEdit(int32 index) {}
  virtual CFrame* getFrame() const { return nullptr; }
  // Asked before the frame changes size; false refuses the change.
  virtual bool beforeSizeChange(const CRect& newSize, const CRect& oldSize) { return true; }
};

enum PlatformType : int32 { kDefaultNative = 0, kX11EmbedWindowID = 0 };

class CFrame : public CViewContainer {
 public:
  CFrame(const CRect& size, VSTGUIEditorInterface* editor = nullptr);
  ~CFrame() override;

  // Creates an X11 child window of the given parent window id, maps it and paints into it.
  // Returns false (the frame stays offscreen) when no X server answers or the parent is
  // not a window.
  bool open(void* parent, PlatformType type = kDefaultNative);
  // Destroys the window; the views stay.
  void close();
  bool isOpen() const { return window != nullptr; }
  // The X11 window id of the open frame, 0 when offscreen.
  unsigned long getSystemWindowId() const;

  // One pass of the idle pump: drains the window's events, fires due timers, repaints the
  // dirty views into the back buffer and shows them.
  void idle();
  void doIdleStuff();
  // Repaints what is dirty or invalid into the back buffer (and the window, if open).
  void paintDirty();
  // The whole frame as last painted.
  CBitmap* getBackBuffer() const { return backBuffer; }

  VSTGUIEditorInterface* getEditor() const { return editor; }
  // Asks the editor's beforeSizeChange first; false when it (or the size) is refused.
  bool setSize(CCoord width, CCoord height);
  CRect& getSize(CRect& r) const { return r = size; }
  void invalidRect(const CRect& rect) override;
  void invalid() override { setDirty(true); }

  void setCursor(CCursorType type);
  CCursorType getCursor() const { return cursor; }
  bool setFocusView(CView* view);
  CView* getFocusView() const { return focusView; }
  void setFocusDrawingEnabled(bool state) { focusDrawing = state; }
  bool focusDrawingEnabled() const { return focusDrawing; }
  void registerMouseObserver(IMouseObserver* observer);
  void unregisterMouseObserver(IMouseObserver* observer);
  CPoint& getCurrentMouseLocation(CPoint& where) const { return where = mouseLocation; }
  // Buttons and modifier keys as they are now (asked of the X server when the frame is open;
  // offscreen, those of the last event).
  CButtonState getCurrentMouseButtons() const;
  CView* getHoverView() const { return hoverView; }

  // Keys (1 handled, -1 not): an open menu takes them all, then an open text field, then the
  // focus view and its parents. The host's effEditKeyDown and the window's X key events both
  // come here.
  int32 onKeyDown(VstKeyCode& keyCode) override;
  int32 onKeyUp(VstKeyCode& keyCode) override;

  // Pop-up menus. One menu is open at a time; it lives in windows of its own, runs from the
  // idle pump and ends by calling the menu's applyPick (or nothing, when closed without a
  // pick). Opening needs an open frame.
  bool openPopupMenu(COptionMenu* menu, const CRect& anchorInFrame);
  void closePopupMenu();
  COptionMenu* getOpenMenu() const { return openMenu; }

  // Text fields. A new field takes the keys (and the window asks for the input focus) until
  // it closes; the caller owns the returned reference. Null without a callback.
  IPlatformTextEdit* createPlatformTextEdit(IPlatformTextEditCallback* callback);
  IPlatformTextEdit* getActiveTextEdit() const;

  // Drags a file (or text) out of the window as an XDND source. Returns at once: the drag
  // runs from the idle pump with the pointer grabbed until the button goes up, and keeps its
  // own copy of the data. Refused offscreen, while another drag runs and for a second drag
  // in the same press.
  DragResult doDrag(IDataPackage* source, const CPoint& offset = CPoint(0, 0), CBitmap* dragBitmap = nullptr);
  bool isDragging() const;
  // Stands in for the XDND source (tests of views and editors); an empty hook restores it.
  typedef std::function<DragResult(CFrame* frame, IDataPackage* source)> DragHook;
  static void setDragHook(const DragHook& hook);

  // Events as the window delivers them, in frame coordinates. Public so that an offscreen
  // frame can be driven the same way.
  //
  // A press is of one button: button is the one that went down or up (kLButton ... kButton5),
  // buttons every button down with it and the modifier keys. Without button, it is the lowest
  // button in buttons. A press a view holds is a gesture of its own button: until that button
  // goes up, presses and releases of other buttons and the wheel reach no view and change
  // nothing (nor is such a press the first click of a double-click), and the held view sees
  // its button alone in every event, the modifier keys as they are, whatever other buttons are
  // down. A press of the held button itself, or one with the held button up, means the held
  // press lost its release: it ends first (as in platformOnMouseCancel), then the new press
  // goes to the views.
  CMouseEventResult platformOnMouseDown(const CPoint& where, const CButtonState& buttons);
  CMouseEventResult platformOnMouseDown(const CPoint& where, const CButtonState& buttons, int32 button);
  CMouseEventResult platformOnMouseUp(const CPoint& where, const CButtonState& buttons);
  CMouseEventResult platformOnMouseUp(const CPoint& where, const CButtonState& buttons, int32 button);
  CMouseEventResult platformOnMouseMoved(const CPoint& where, const CButtonState& buttons);
  void platformOnMouseExited(const CPoint& where, const CButtonState& buttons);
  bool platformOnWheel(const CPoint& where, CMouseWheelAxis axis, float distance, const CButtonState& buttons);
  // text is what the key typed, UTF-8 (null: take the key's character).
  int32 platformOnKeyDown(VstKeyCode& key, const char* text = nullptr);
  int32 platformOnKeyUp(VstKeyCode& key) { return onKeyUp(key); }
  void platformOnExpose(const CRect& rect);
  // The open menu ended; menu and index name the pick (null and -1: none).
  void platformOnMenuClosed(COptionMenu* root, COptionMenu* menu, int32 index);
  // A drag of the window ended with the release at where (frame coordinates).
  void platformOnDragEnded(const CPoint& where, const CButtonState& buttons);
  // The release of the press held now will not come (the window lost the pointer grab or the
  // input focus, or was hidden): the view holding it sees its release where the pointer was
  // last. Nothing happens without a held press.
  void platformOnMouseCancel();
  bool isPressHeld() const { return mouseDownView || mouseDownField; }
  // The button of the held press (0 without one).
  int32 getHeldButton() const { return isPressHeld() ? pressButton : 0; }
  // The button of the held press is up in this state (its release went elsewhere); false
  // without a held press.
  bool heldButtonUpIn(const CButtonState& buttons) const { return isPressHeld() && !(buttons & pressButton); }

  // A view below this frame goes away: drop every pointer to it.
  void onViewRemoved(CView* view);

  // Kit internals: text fields and file selectors register with their frame.
  void registerTextField(TextField* field);
  void unregisterTextField(TextField* field);
  void textFieldChanged(TextField* field);
  void registerFileSelector(CNewFileSelector* selector);
  void unregisterFileSelector(CNewFileSelector* selector);

  CFrame* getFrame() const { return const_cast<CFrame*>(this); }
  bool isTypeOf(IdStringPtr s) const override;

 private:
  void updateHover(const CPoint& where, const CButtonState& buttons);
  // The state as the views see it during the held press: its own button, the modifier keys.
  CButtonState ownButtons(const CButtonState& buttons) const { return (buttons & ~kButtonsOnlyMask) | pressButton; }
  TextField* activeField() const;
  void updateInputFocus();
  void drawTextFields(CDrawContext* context, const CRect& rect);
  void detachAll();

  VSTGUIEditorInterface* editor;
  X11Window* window = nullptr;
  CBitmap* backBuffer = nullptr;
  std::vector<CRect> invalidRects;
  std::vector<IMouseObserver*> mouseObservers;
  CView* focusView = nullptr;
  CView* hoverView = nullptr;
  CCursorType cursor = kCursorDefault;
  CPoint mouseLocation;
  CButtonState currentButtons;
  int32 pressButton = 0;      // the button of the last press the views got
  int32 swallowedButton = 0;  // the button of the last press, when it went to no view
  COptionMenu* openMenu = nullptr;
  std::vector<TextField*> textFields;
  TextField* mouseDownField = nullptr;
  std::vector<CNewFileSelector*> fileSelectors;
  bool dragStartedThisPress = false;
  bool fieldHasInputFocus = false;
  bool focusDrawing = true;
  bool inIdle = false;
  bool pumping = false;
  bool closePending = false;
};

}  // namespace VSTGUI
