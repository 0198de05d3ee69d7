// Mouse-button and modifier state passed with every mouse event, the results of mouse
// handlers and the cursor numbers.
#pragma once

#include "platform/gui/CBaseObject.h"

namespace VSTGUI {

enum CButton : int32 {
  kLButton = 1 << 1,      // 2
  kMButton = 1 << 2,      // 4
  kRButton = 1 << 3,      // 8
  kShift = 1 << 4,        // 16
  kControl = 1 << 5,      // 32: Command (the Ctrl key on Linux)
  kAlt = 1 << 6,          // 64: Option (the Alt key)
  kApple = 1 << 7,        // 128: Control (the Super key on Linux)
  kButton4 = 1 << 8,      // 256
  kButton5 = 1 << 9,      // 512
  kDoubleClick = 1 << 10  // 1024: the press is the second click of a double-click
};

// Names by meaning for the same bits.
enum : int32 { kCommandKey = kControl, kOptionKey = kAlt, kControlKey = kApple };

// The masks the views apply to a button state.
inline constexpr int32 kButtonsAndModifiersMask = 0x3fe;  // without the double-click bit
inline constexpr int32 kButtonsModifiersAndDoubleClickMask = 0x7fe;
inline constexpr int32 kButtonsOnlyMask = 0x30e;  // left, middle, right, fourth, fifth
inline constexpr int32 kModifiersMask = 0xf0;     // Shift, Command, Option, Control

// Stored in a control's storedButtons to ask its listener for the value-entry field; as a
// button state it carries the double-click bit, which is what the listener tests.
inline constexpr int32 kValueEntryRequest = -667;
static_assert((kValueEntryRequest & kDoubleClick) != 0);

class CButtonState {
 public:
  constexpr CButtonState(int32 state = 0) : state(state) {}

  int32 getButtonState() const { return state & (kLButton | kMButton | kRButton | kButton4 | kButton5); }
  int32 getModifierState() const { return state & (kShift | kControl | kAlt | kApple); }
  bool isLeftButton() const { return (state & kLButton) != 0; }
  bool isRightButton() const { return (state & kRButton) != 0; }
  bool isDoubleClick() const { return (state & kDoubleClick) != 0; }

  constexpr operator int32() const { return state; }
  int32 operator()() const { return state; }
  CButtonState& operator=(int32 s) {
    state = s;
    return *this;
  }
  CButtonState& operator|=(int32 s) {
    state |= s;
    return *this;
  }
  CButtonState& operator&=(int32 s) {
    state &= s;
    return *this;
  }
  bool operator==(const CButtonState& o) const { return state == o.state; }
  bool operator!=(const CButtonState& o) const { return state != o.state; }

 private:
  int32 state;
};

enum CMouseEventResult : int32 {
  kMouseEventHandled = 1,
  kMouseEventNotHandled = 2,
  kMouseDownEventHandledButDontNeedMovedOrUpEvents = 3,
  kMouseEventNotImplemented = 0
};

enum CMouseWheelAxis : int32 { kMouseWheelAxisX = 0, kMouseWheelAxisY };

enum CCursorType : int32 {
  kCursorDefault = 0,
  kCursorWait,
  kCursorHSize,
  kCursorVSize,
  kCursorSizeAll,
  kCursorNESWSize,
  kCursorNWSESize,
  kCursorCopy,
  kCursorNotAllowed,
  kCursorHand
};

}  // namespace VSTGUI
