// Controls that log what the frame gives them, for the tests of held presses: each press is a
// gesture of its own (begin edit at the press, end edit at the release).
#pragma once

#include <string>
#include <utility>

#include "platform/gui/vstgui.h"

namespace gesture {

// What a listener heard, as "b" for a begin edit, "v" for a value and "e" for an end edit.
struct Recording : VSTGUI::IControlListener {
  void valueChanged(VSTGUI::CControl*) override { heard += "v"; }
  void controlBeginEdit(VSTGUI::CControl*) override { heard += "b"; }
  void controlEndEdit(VSTGUI::CControl*) override { heard += "e"; }
  std::string heard;
};

// The buttons of a state as letters: "L", "LM", "R4"; "-" for none.
inline std::string buttonsOf(VSTGUI::int32 state) {
  std::string s;
  for (auto [bit, name] :
       {std::pair{VSTGUI::kLButton, 'L'}, std::pair{VSTGUI::kMButton, 'M'}, std::pair{VSTGUI::kRButton, 'R'},
        std::pair{VSTGUI::kButton4, '4'}, std::pair{VSTGUI::kButton5, '5'}})
    if (state & bit) s += name;
  return s.empty() ? "-" : s;
}

// A control that holds every press as a gesture and logs each event with the buttons it saw:
// "down L; move L; up L; wheel" (moves left out when logMoves is off).
struct Pad : VSTGUI::CControl {
  Pad(const VSTGUI::CRect& r, VSTGUI::IControlListener* l) : CControl(r, l, 1) {}
  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint&, const VSTGUI::CButtonState& b) override {
    note("down " + buttonsOf(b) + (b.isDoubleClick() ? " double" : ""));
    beginEdit();
    return VSTGUI::kMouseEventHandled;
  }
  VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint&, const VSTGUI::CButtonState& b) override {
    if (logMoves) note("move " + buttonsOf(b));
    return VSTGUI::kMouseEventHandled;
  }
  VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint&, const VSTGUI::CButtonState& b) override {
    note("up " + buttonsOf(b));
    endEdit();
    return VSTGUI::kMouseEventHandled;
  }
  bool onWheel(const VSTGUI::CPoint&, const float&, const VSTGUI::CButtonState&) override {
    note("wheel");
    return true;
  }
  void note(const std::string& s) { log += (log.empty() ? "" : "; ") + s; }
  std::string log;
  bool logMoves = true;
};

// Two pads side by side (held at 10,10, other at 40,10) and empty space below.
struct TwoPads {
  TwoPads() {
    frame->addView(held);
    frame->addView(other);
  }
  ~TwoPads() { frame->forget(); }
  TwoPads(const TwoPads&) = delete;
  TwoPads& operator=(const TwoPads&) = delete;
  Recording heldHeard, otherHeard;
  VSTGUI::CFrame* frame = new VSTGUI::CFrame(VSTGUI::CRect(0, 0, 60, 60));
  Pad* held = new Pad(VSTGUI::CRect(0, 0, 20, 20), &heldHeard);
  Pad* other = new Pad(VSTGUI::CRect(30, 0, 50, 20), &otherHeard);
};

}  // namespace gesture
