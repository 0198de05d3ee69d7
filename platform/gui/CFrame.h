// The frame: the root container of a window's views. It lives with or without a system
// window; without one it is an offscreen frame that paints into its back buffer only, so
// views can be drawn and checked in tests. All of it runs on the UI thread.
#pragma once

#include <vector>

#include "platform/gui/CView.h"

namespace VSTGUI {

class CFrame;
class X11Window;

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
  CButtonState getCurrentMouseButtons() const { return currentButtons; }
  CView* getHoverView() const { return hoverView; }

  // Keys for the focus view (1 handled, -1 not).
  int32 onKeyDown(VstKeyCode& keyCode) override;
  int32 onKeyUp(VstKeyCode& keyCode) override;

  // Events as the window delivers them, in frame coordinates. Public so that an offscreen
  // frame can be driven the same way.
  CMouseEventResult platformOnMouseDown(const CPoint& where, const CButtonState& buttons);
  CMouseEventResult platformOnMouseUp(const CPoint& where, const CButtonState& buttons);
  CMouseEventResult platformOnMouseMoved(const CPoint& where, const CButtonState& buttons);
  void platformOnMouseExited(const CPoint& where, const CButtonState& buttons);
  bool platformOnWheel(const CPoint& where, CMouseWheelAxis axis, float distance, const CButtonState& buttons);
  int32 platformOnKeyDown(VstKeyCode& key) { return onKeyDown(key); }
  int32 platformOnKeyUp(VstKeyCode& key) { return onKeyUp(key); }
  void platformOnExpose(const CRect& rect);

  // A view below this frame goes away: drop every pointer to it.
  void onViewRemoved(CView* view);

  CFrame* getFrame() const { return const_cast<CFrame*>(this); }
  bool isTypeOf(IdStringPtr s) const override;

 private:
  void updateHover(const CPoint& where, const CButtonState& buttons);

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
  bool focusDrawing = true;
  bool inIdle = false;
  bool pumping = false;
  bool closePending = false;
};

}  // namespace VSTGUI
