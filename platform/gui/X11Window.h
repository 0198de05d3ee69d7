// The X11 side of an open frame: a child window of the host's window, its own display
// connection, the event pump and the cairo surface the back buffer is shown on. The open
// pop-up menu, a drag out of the window and the input focus of text fields live on the same
// connection and are pumped with it. Only the UI thread (the idle pump) touches it.
#pragma once

#include <vector>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CButtonState.h"
#include "platform/gui/CView.h"

namespace VSTGUI {

class CFrame;
class COptionMenu;
class X11MenuPopup;
class X11DragSource;
class X11Window;

// Where test programs watch the windows: each window as it opens and closes, and the time, in
// milliseconds, each press is timed by for the double-click decision. The plug-in links no
// definition, so there these are null: presses are timed by the X server and no window is
// listed anywhere. Hidden, so that no symbol of the host's can fill them in either. Test
// programs link one (tests/gui/WindowTestSeam.cpp).
namespace X11WindowSeam {
[[gnu::weak, gnu::visibility("hidden")]] void opened(X11Window* window);
[[gnu::weak, gnu::visibility("hidden")]] void closed(X11Window* window);
[[gnu::weak, gnu::visibility("hidden")]] unsigned long pressTime(unsigned long serverTime);
}  // namespace X11WindowSeam

class X11Window {
 public:
  // Null when no X server answers or the parent is not a window.
  static X11Window* create(CFrame* frame, unsigned long parent, int width, int height);
  ~X11Window();

  void pumpEvents();
  void present(const std::vector<CRect>& rects, CBitmap* backBuffer);
  void setSize(int width, int height);
  void setCursor(CCursorType type);
  unsigned long getWindowId() const { return window; }
  void* getDisplay() const { return display; }
  // Buttons and modifiers as they are now; false when the server cannot tell.
  bool queryButtonState(int32& state) const;

  // The pop-up menu (anchor in window coordinates). Closing ends it without a pick; either
  // way the frame hears of the end through platformOnMenuClosed.
  bool openMenu(COptionMenu* menu, const CRect& anchor);
  void closeMenu();
  void menuKeyDown(const VstKeyCode& key);
  X11MenuPopup* getMenuPopup() const { return menu; }

  // A drag out of the window, with a copy of the data; false when it cannot start.
  bool startDrag(IDataPackage* data);
  bool isDragging() const { return drag != nullptr; }

  // Text fields: the window takes the keyboard focus while one is open and gives it back to
  // the window that had it.
  void takeInputFocus();
  void restoreInputFocus();

  // The longest gap between the presses of a double-click, in milliseconds.
  static constexpr unsigned long kDoubleClickTime = 400;

 private:
  X11Window() {}
  void handleEvent(void* event);
  // The menu has gone: with withPick, its pick (if it made one) goes to the frame.
  void endMenu(bool withPick);
  void endDrag();
  // The text a key press typed, UTF-8 (through the input method once a text field asked for
  // the focus).
  void lookupKey(void* keyEvent, char* text, int size, unsigned long& keysym);
  bool pressHeldHere() const;
  // The buttons of an X event's state. X states leave out the fourth and fifth buttons (X
  // buttons 8 and 9): while a press of one is held here, it counts as down unless the server
  // has it up now and no release of it waits in the queue (then that release went elsewhere).
  int32 buttonsOf(unsigned int xState);
  // X button is up now, as the server says (XInput 2); false where it cannot tell.
  bool serverHasButtonUp(unsigned int button);
  // A release of X button waits in this window's queue.
  bool releaseWaits(unsigned int button);
  bool isViewable() const;
  bool focusTakenElsewhere() const;

  CFrame* frame = nullptr;
  void* display = nullptr;
  unsigned long window = 0;
  cairo_surface_t* surface = nullptr;
  unsigned long cursors[kCursorHand + 1] = {};
  unsigned long lastPressTime = 0;
  unsigned long lastEventTime = 0;
  unsigned int lastPressButton = 0;
  int lastPressX = 0, lastPressY = 0;
  bool lastWasDouble = false;
  X11MenuPopup* menu = nullptr;
  X11DragSource* drag = nullptr;
  void* inputMethod = nullptr;
  void* inputContext = nullptr;
  unsigned long previousFocus = 0;
  int previousRevert = 0;
  bool haveFocus = false;
  enum class Asked { notYet, yes, no } hasXInput2 = Asked::notYet;
};

}  // namespace VSTGUI
