// The X cursors for the kit's cursor numbers: the desktop theme's cursor by name where the
// Xcursor library finds one, else the nearest shape of the core cursor font.
#pragma once

#include "platform/gui/CButtonState.h"

namespace VSTGUI {

// A new cursor for type on display (a Display*); 0 for the default arrow, which a window
// shows by leaving its cursor undefined (the host's own). The caller frees it.
unsigned long createX11Cursor(void* display, CCursorType type);

}  // namespace VSTGUI
