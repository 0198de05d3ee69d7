// An open pop-up menu on X11: one override-redirect window per open level, placed on the
// screen beside the control (it may reach beyond the editor's window) and kept on screen,
// with the pointer and keyboard grabbed while it is open. It runs from the frame window's
// event pump: hover highlights rows and opens submenus beside their row (to the right, else
// to the left, else as far right as the screen allows); a click on a row picks it; Escape or
// a click outside ends it with no pick. A level that opens under the pointer neither
// highlights nor picks until the pointer moves within it. A level wider than the screen shows the screen's width of
// it and scrolls a column at a time while the pointer rests at its left or right edge, with
// the wheel, and to keep the row chosen with the keys in view. UI thread only.
#pragma once

#include <vector>

#include "platform/gui/MenuLayout.h"
#include "platform/vst2/AEffect.h"

namespace VSTGUI {

class COptionMenu;
class CBitmap;

class X11MenuPopup {
 public:
  // display is the frame window's Display*; anchor is the control's rectangle in the frame
  // window's coordinates.
  X11MenuPopup(void* display, unsigned long frameWindow, COptionMenu* root);
  ~X11MenuPopup();

  // Shows the top level and grabs the pointer; false when nothing could be shown.
  bool open(const CRect& anchor);
  // Whether the X event (an XEvent*) belongs to the open menu.
  bool owns(const void* event) const;
  void handleEvent(void* event);
  void keyDown(const VstKeyCode& key);
  // Redraws the levels whose menus changed (check marks set while the menu is open), and
  // scrolls a level the pointer rests at the edge of.
  void refresh();

  bool isFinished() const { return finished; }
  COptionMenu* getRoot() const { return root; }
  COptionMenu* getPickedMenu() const { return pickedMenu; }
  int32 getPickedIndex() const { return pickedIndex; }
  int32 getNbLevels() const { return static_cast<int32>(levels.size()); }
  // The level's window and its place on the screen (for tests).
  unsigned long getLevelWindow(int32 level) const { return levels[level].window; }
  CRect getLevelRect(int32 level) const;
  const MenuLevelLayout& getLevelLayout(int32 level) const { return levels[level].layout; }

 private:
  struct Level {
    MenuLevelLayout layout;
    unsigned long window = 0;
    cairo_surface_t* surface = nullptr;
    CBitmap* image = nullptr;
    int x = 0, y = 0;
    int visibleWidth = 0;  // the window's width: at most the screen's
    int scroll = 0;        // the level's x shown at the window's left edge
    int32 hover = -1;
    int32 openRow = -1;  // the row whose submenu is the next level
    uint32 drawnChange = 0;
    bool waitsForMove = false;  // opened under the pointer, which has not moved within it since
  };

  bool openLevel(COptionMenu* menu, int x, int y, bool placeAbove, int anchorTop);
  void waitIfUnderPointer(Level& level);
  void closeLevelsAbove(size_t level);
  void destroyLevel(Level& level);
  void render(Level& level);
  void present(Level& level);
  int levelAt(int rootX, int rootY) const;
  void setHover(size_t level, int32 row);
  void openSubmenu(size_t level, int32 row);
  // The row of the level under a point of the screen.
  int32 rowAt(const Level& level, int rootX, int rootY) const;
  void scrollLevel(size_t level, int direction);
  void scrollToShow(size_t level, int32 row);
  void scrollAtEdge();
  void pointerMoved(int rootX, int rootY);
  void buttonReleased(int rootX, int rootY);
  void moveHover(int direction);
  // Opens the hovered row's submenu; picks a file's row only when pick is set.
  void activateHover(bool pick);
  void finish(COptionMenu* menu, int32 index);

  void* display;
  unsigned long frameWindow;
  unsigned long root_window = 0;
  int screenWidth = 0, screenHeight = 0;
  COptionMenu* root;
  std::vector<Level> levels;
  CBitmap* measureBitmap = nullptr;
  bool pointerGrabbed = false;
  bool keyboardGrabbed = false;
  bool armed = false;                // the pointer has been over a row since the menu opened
  int pointerX = -1, pointerY = -1;  // where the pointer last was, on the screen
  unsigned long lastEdgeScroll = 0;  // milliseconds, of the monotonic clock
  bool pressedInside = false;        // a press inside the menu since it opened
  bool finished = false;
  COptionMenu* pickedMenu = nullptr;
  int32 pickedIndex = -1;
};

}  // namespace VSTGUI
