#pragma once
// The hint bar's help texts, one per control tag (0 to 106). The MIDI effect shows its own
// text in three rows: there the cutoff knob and the cutoff lane drive the controller output.
#include <cstddef>

#ifndef VORTREL_MIDI_EFFECT
#define VORTREL_MIDI_EFFECT 0
#endif

inline constexpr int kNumParamHelps = 107;
// The rows this build shows, and the size of the buffer its hint bar text is formed in.
inline constexpr bool kMidiEffectHelps = VORTREL_MIDI_EFFECT != 0;
inline constexpr std::size_t kHintTextSize = kMidiEffectHelps ? 128 : 136;

// The help row of a tag: " " for a negative tag, "???" above 106. Row 91 (the logo) is the
// maker's notice and the logo's clicks, without the product name in front.
const char* paramHelp(int tag, bool midiEffect = kMidiEffectHelps);

// The hint bar's text for a tag, copied into text: at most size - 1 characters and a
// terminator (nothing is written when size is 0). The logo's text starts with the product
// name and version, "Vortrel v1.763", followed by its row.
void copyHintText(int tag, char* text, std::size_t size, bool midiEffect = kMidiEffectHelps);
