// X11 input as the kit's codes: button states with the modifier roles of the kit (Ctrl is
// Command, Alt is Option, Super is Control), the VST 2 virtual keys and key modifiers.
#pragma once

#include "platform/gui/CButtonState.h"

namespace VSTGUI {

// From the state field of an X event (or XQueryPointer's mask).
int32 buttonStateFromX(unsigned int state);
// The kit's bit for an X button number (1, 2, 3, 8, 9); 0 for others.
int32 buttonBit(unsigned int button);
// The VST 2 virtual key of a KeySym; 0 for keys without one.
unsigned char virtualKey(unsigned long keysym);
// VST 2 key modifier bits: Shift 1, Alt 2, Super 4, Ctrl 8.
unsigned char keyModifiers(unsigned int state);

}  // namespace VSTGUI
