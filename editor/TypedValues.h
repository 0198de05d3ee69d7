#pragma once
// Typed values: the text typed into the value-entry field, turned back into a parameter value
// by the rules of the control the field was opened on. Runs on the user-interface thread.
#include <cstddef>
#include <functional>
#include <locale>
#include <optional>
#include <string>

class LfoDSP;

// What the rules read from the engine when the typed text is accepted.
struct TypedValueSource {
  // The rate runs free in hertz (the sync button at 0.5 or below); otherwise the rate takes
  // typed note names ("1/8", "bar", ...).
  bool freeRunning = false;
  // The whole hertz that the display text of kParamCutoff (at the current filter type) or
  // kParamXovFreq shows for a value; a typed frequency is matched against it, so the text
  // shown afterwards reads what was typed. Empty: a typed frequency sets nothing.
  std::function<long(int tag, float value)> displayedHz;
};

// The source for an engine as it is now: its sync switch and its own display frequencies.
// The source refers to the engine; use it while the engine lives.
TypedValueSource typedValueSourceOf(LfoDSP& dsp);

// The value, clamped to 0..1, that typing text into the control with this tag sets; nothing
// for a negative tag, a null text, or a frequency without source.displayedHz. The caller
// sends it with setParameterAutomated(tag, value); for kParamRate it first passes it through
// the rate knob (stored buttons cleared, setValue, valueChanged).
std::optional<float> parseTypedValue(int tag, const char* text, const TypedValueSource& source);

// Position of the first occurrence of part in text, compared after upper-casing both through
// the locale's ctype; -1 when there is none. An empty part is found at 0.
long ci_find_substr(const std::string& text, const std::string& part, const std::locale& locale = std::locale());

// The text the value-entry field opens with, from a control's display text: cut at the first
// "(", leading characters other than digits and "+,-./" dropped, at most 8 characters kept.
inline constexpr std::size_t kPopupTextSize = 9;
void popupTextFromDisplay(const char* display, char (&text)[kPopupTextSize]);
