// Masks the views apply to the mouse-button state of an event.
#pragma once

#include "platform/gui/CButtonState.h"

namespace vortrel::views {

constexpr VSTGUI::int32 kButtonsAndKeys = 0x3fe;        // buttons and modifier keys, no double-click bit
constexpr VSTGUI::int32 kButtonsKeysAndDouble = 0x7fe;  // the same with the double-click bit
constexpr VSTGUI::int32 kButtonsOnly = 0x30e;           // left, middle, right, fourth, fifth
constexpr VSTGUI::int32 kModifierKeys = 0xf0;           // Shift, Command, Option, Control
constexpr VSTGUI::int32 kValueEntryRequest = -667;      // storedButtons: open the value entry

// The modifier keys by their role (Ctrl, Alt and Super on X11).
constexpr VSTGUI::int32 kCommand = VSTGUI::kControl;
constexpr VSTGUI::int32 kOption = VSTGUI::kAlt;
constexpr VSTGUI::int32 kControlKeyBit = VSTGUI::kApple;

// The press is the left button alone.
inline bool isLeftOnly(VSTGUI::int32 buttons) { return (buttons & kButtonsOnly) == VSTGUI::kLButton; }
inline VSTGUI::int32 modifierKeys(VSTGUI::int32 buttons) { return buttons & kModifierKeys; }

}  // namespace vortrel::views
