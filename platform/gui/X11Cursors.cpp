/*
 * Creates X cursors for the kit's cursor types from a table indexed by type, each row listing
 * theme cursor names and a core cursor font shape; the default type gets no cursor.
 */
#include "platform/gui/X11Cursors.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>

namespace VSTGUI {

unsigned long createX11Cursor(void* d, CCursorType type) {
  struct Shape {
    const char* names[3];
    unsigned int fontShape;
  };
  // Rows follow the cursor enum from the default (row 0, never used) up to kCursorHand, so the
  // table must change with the enum.
  static const Shape shapes[kCursorHand + 1] = {{{nullptr, nullptr, nullptr}, 0},
                                                {{"watch", "wait", nullptr}, XC_watch},
                                                {{"ew-resize", "sb_h_double_arrow", nullptr}, XC_sb_h_double_arrow},
                                                {{"ns-resize", "sb_v_double_arrow", nullptr}, XC_sb_v_double_arrow},
                                                {{"move", "fleur", nullptr}, XC_fleur},
                                                {{"nesw-resize", "fd_double_arrow", nullptr}, XC_bottom_left_corner},
                                                {{"nwse-resize", "bd_double_arrow", nullptr}, XC_bottom_right_corner},
                                                {{"copy", "dnd-copy", nullptr}, XC_plus},
                                                {{"not-allowed", "crossed_circle", "dnd-no-drop"}, XC_X_cursor},
                                                {{"openhand", "grab", "hand1"}, XC_hand1}};
  // Out-of-range types and the default return 0, which leaves the window's cursor undefined.
  if (type <= kCursorDefault || type > kCursorHand) return 0;
  Display* display = static_cast<Display*>(d);
  // Names are tried in order, skipping null slots; the first the Xcursor library loads wins, and
  // only when none loads does the font shape serve.
  for (const char* name : shapes[type].names)
    if (name)
      if (Cursor c = XcursorLibraryLoadCursor(display, name)) return c;
  return XCreateFontCursor(display, shapes[type].fontShape);
}

}  // namespace VSTGUI
