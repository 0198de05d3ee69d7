/*
 * Turns X11 input state into the kit's codes: pointer-button and modifier masks become
 * button-state bits, X button numbers become single bits, and KeySyms and modifier masks become
 * VST 2 key codes. The functions keep no state and do not depend on each other.
 */
#include "platform/gui/X11Input.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace VSTGUI {

// Each mask bit is tested on its own, so bits combine: Button1Mask | ShiftMask gives kLButton |
// kShift. Any other bit in state adds nothing.
int32 buttonStateFromX(unsigned int state) {
  int32 b = 0;
  if (state & Button1Mask) b |= kLButton;
  if (state & Button2Mask) b |= kMButton;
  if (state & Button3Mask) b |= kRButton;
  if (state & ShiftMask) b |= kShift;
  if (state & ControlMask) b |= kControl;  // Ctrl is Command
  if (state & Mod1Mask) b |= kAlt;         // Alt is Option
  if (state & Mod4Mask) b |= kApple;       // Super is Control
  return b;
}

int32 buttonBit(unsigned int button) {
  switch (button) {
    case Button1: return kLButton;
    case Button2: return kMButton;
    case Button3: return kRButton;
    // The numbers 4 to 7, which X uses for wheel steps, give 0. Only 8 and 9 become the fourth and
    // fifth buttons.
    case 8: return kButton4;
    case 9: return kButton5;
    default: return 0;
  }
}

// Virtual key numbers of the VST 2 key code.
unsigned char virtualKey(unsigned long sym) {
  switch (sym) {
    case XK_BackSpace: return 1;
    case XK_Tab:
    // With Shift held, X reports Tab as XK_ISO_Left_Tab, so both give the same virtual key.
    case XK_ISO_Left_Tab: return 2;
    case XK_Clear: return 3;
    case XK_Return: return 4;
    case XK_Pause: return 5;
    case XK_Escape: return 6;
    case XK_space: return 7;
    case XK_End: return 9;
    case XK_Home: return 10;
    case XK_Left: return 11;
    case XK_Up: return 12;
    case XK_Right: return 13;
    case XK_Down: return 14;
    case XK_Page_Up: return 15;
    case XK_Page_Down: return 16;
    case XK_Select: return 17;
    case XK_Print: return 18;
    case XK_KP_Enter: return 19;
    case XK_Insert: return 21;
    case XK_Delete: return 22;
    case XK_Help: return 23;
    case XK_KP_Multiply: return 34;
    case XK_KP_Add: return 35;
    case XK_KP_Separator: return 36;
    case XK_KP_Subtract: return 37;
    case XK_KP_Decimal: return 38;
    case XK_KP_Divide: return 39;
    case XK_Num_Lock: return 52;
    case XK_Scroll_Lock: return 53;
    case XK_Shift_L:
    case XK_Shift_R: return 54;
    case XK_Control_L:
    case XK_Control_R: return 55;
    case XK_Alt_L:
    case XK_Alt_R: return 56;
    case XK_KP_Equal: return 57;
    default: break;
  }
  // Keypad digits and F-keys have consecutive KeySyms, so their offsets count up from a base:
  // XK_KP_5 gives 24 + 5 = 29, and F1 to F12 give 40 to 51.
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return (unsigned char)(24 + (sym - XK_KP_0));
  if (sym >= XK_F1 && sym <= XK_F12) return (unsigned char)(40 + (sym - XK_F1));
  return 0;
}

// Modifier bits of the VST 2 key code: Shift 1, Alt 2, the Control role 4, the Command role 8.
unsigned char keyModifiers(unsigned int state) {
  unsigned char m = 0;
  if (state & ShiftMask) m |= 1;
  if (state & Mod1Mask) m |= 2;
  if (state & Mod4Mask) m |= 4;
  if (state & ControlMask) m |= 8;
  return m;
}

}  // namespace VSTGUI
