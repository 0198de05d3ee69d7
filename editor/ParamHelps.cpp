/*
 * Maps each control tag to its hint-bar help row and builds the hint bar's text from it. paramHelp
 * checks the tag's range first. In the MIDI effect build, midiEffectRow can replace a row;
 * otherwise the row comes from the fixed kRows table, indexed by tag. copyHintText writes into the
 * caller's buffer only through appendBounded, so the text always ends in a terminator and is cut
 * to the buffer's size. Only the logo's tag gets kLogoPrefix in front of its row.
 */
#include "editor/ParamHelps.h"

#include <cstring>

#include "engine/ParamIndex.h"

namespace {

// clang-format off
const char* const kRows[kNumParamHelps] = {
    /* 0 */ "controls the LFO rate.",
    "Swing: shifts the beat between each pair of LFO cycles. Centre = straight.",
    "Phase: where in the graph the LFO starts, 0-360 degrees.",
    "PWM: squeezes the graph towards its start or its end within each cycle. Centre = none.",
    "Cutoff depth: how far the graph moves the filter cutoff. Centre = none, left = inverted.",
    "Resonance depth: how far the graph moves the resonance. Centre = none, left = inverted.",
    "Volume depth: how far the graph moves the volume. Centre = none, left = inverted.",
    "Pan depth: how far the graph moves the pan. Centre = none, left = inverted.",
    "Var depth: how far the graph moves the filter's variable parameter. Centre = none, left = inverted.",
    "Tempo sync: on = rate in note values locked to the host, off = free rate in Hz.",
    /* 10 */ "Dotted: lets the rate reach dotted note values.",
    "Triplet: lets the rate reach triplet note values.",
    "Filter cutoff: the frequency the cutoff graph moves around.",
    "Filter resonance.",
    "Filter on/off.",
    "Filter drive: pushes the signal harder into the filter.",
    "Smooth: softens sudden steps in the cutoff, volume and pan movement.",
    "MIDI notes: off | Trig = each note restarts the LFO | Env = each note plays the graph once and holds.",
    "Note gate: the LFO runs only while a MIDI note is held.",
    "Vel->PWM: the velocity of each MIDI note sets the PWM.",
    /* 20 */ "Note->Rate: MIDI notes from note 48 up set the LFO rate.",
    "Chooses which graph (1-12) controls Cutoff.  Can be controlled from MIDI notes 0-11.",
    "Chooses which graph (1-12) controls Resonance.  Can be controlled from MIDI notes 12-23.",
    "Chooses which graph (1-12) controls Volume.  Can be controlled from MIDI notes 24-35.",
    "Chooses which graph (1-12) controls Pan.  Can be controlled from MIDI notes 36-47.",
    "Chooses which graph (1-12) controls the filter's Var.  Can be controlled from MIDI notes 48-59.",
    " 01 ", " 02 ", " 03 ", " 04 ",
    /* 30 */ " 05 ", " 06 ", " 07 ", " 08 ", " 09 ", " 10 ", " 11 ", " 12 ",
    "Depth: scales every lane's modulation at once.",
    "Var: the filter's variable parameter; what it does depends on the type (its name is shown).",
    /* 40 */ "Mix: dry/wet balance of the filter.",
    "Offset: moves the LFO earlier or later against the beat, in samples.",
    "Point Y1", "Point X2", "Point C1", "Point Y2", "Point X3", "Point C2",
    "Point Y3", "Point X4",
    /* 50 */ "Point C3", "Point Y4", "Point X5", "Point C4", "Point Y5", "Point X6", "Point C5",
    "Point Y6", "Point X7", "Point C6",
    /* 60 */ "Point Y7", "Point X8", "Point C7", "Point Y8", "Point X9", "Point C8",
    "Filter type: click for the menu of all 93 types.",
    "Split on/off: process only one band of the signal, cut at the split frequency.",
    "Split band: LF = the low band is processed, HF = the high band.",
    "Split frequency: where the signal is cut into a low and a high band.",
    /* 70 */ "NumParams", "VNames", "VNamesVar",
    "Note->Cutoff: MIDI notes set the filter cutoff.",
    "Anchor: on = the LFO follows the host's song position, off = it keeps running on its own.",
    "Copy the shown graph.",
    "Paste into the shown graph.  Alt-click = paste into all 12 graphs.",
    "Shapes: load a saved shape into the shown graph.",
    "Shown graph: which of the 12 graphs you see and edit.",
    "Snap: grid lines the graph's points snap to.",
    /* 80 */ "CC out: the MIDI controller number the cutoff movement is sent on (off = not sent).",
    "Next preset.",
    "Previous preset.",
    "Presets: load a preset.",
    "1 - you should not see this.",
    "2 - you should not see this.",
    "3 - you should not see this.",
    "4 - you should not see this.",
    "Graph:  Alt = Snap | Shift-click = draw segments | Double-click = add or remove points.",
    "Save everything as a preset.",
    /* 90 */ "Save the shown graph as a shape.",
    " (c) Qorv Records | click = website | shift-click = presets folder",
    "Speed of the shown graph against the LFO rate, 1/16 to 16x.",
    "Previous/next graph for the cutoff.",
    "Previous/next graph for the resonance.",
    "Previous/next graph for the volume.",
    "Previous/next graph for the pan.",
    "Previous/next graph for the filter's Var.",
    "Previous/next shape.",
    "Previous/next filter type.",
    /* 100 */ "CC lock: keeps the CC out number when a preset loads.",
    "Drag into your host for a MIDI file of the cutoff movement.  Shift-drag = with the cutoff depth applied.",
    "Waveform display on/off.  Alt-click = turn the recorded output into the shown graph.",
    "Clicking in the background of this filter area will latch the freq. plot (filter view) on/off",
    "Clicking in the background of this routing area will latch the graph view (no filter plot)",
    "Drag this to resize the window - hold Shift to alter width+height separately.",
    "Main Menu.",
};
// clang-format on

// The MIDI effect's own rows: the cutoff knob is the controller output's base value there.
const char* midiEffectRow(int tag) {
  // Only these three tags have their own text. Null for every other tag tells paramHelp to fall
  // back to the shared row, so this switch never has to list all 107 tags.
  switch (tag) {
    case kParamCutoff: return "Offset +/- the overall MIDI CC output, if desired";
    case kParamLaneGraphCut: return "Chooses which graph (1-12) controls MIDI CC output.  ";
    case kCmdCcNumber:
      return "MIDI CC Out - sends the Cutoff value out as a MIDI CC for controlling other synths, etc.";
    default: return nullptr;
  }
}

// Only copyHintText puts this in front, and only for kTagLogo. paramHelp alone never includes it,
// so row 91 stays the same in both builds.
constexpr const char* kLogoPrefix = "Vortrel v1.763";

// Appends src to text[0..size), keeping a terminator; returns the new length.
std::size_t appendBounded(char* text, std::size_t used, std::size_t size, const char* src) {
  // Requires used <= size - 1, which holds because copyHintText starts at 0 with size above 0 and
  // each call returns at most size - 1. So the room, size - 1 - used, never underflows. Example:
  // size 8, used 5, src "abcdef": the room is 2, "ab" is copied, the terminator goes at index 7,
  // and 7 is returned. A further call finds room 0 and only rewrites that terminator.
  std::size_t n = std::strlen(src);
  if (n > size - 1 - used) n = size - 1 - used;
  std::memcpy(text + used, src, n);
  text[used + n] = 0;
  return used + n;
}

}  // namespace

// The range checks run before any table is read, so kRows is only indexed with 0 to kNumParamHelps
// - 1. A MIDI-effect row replaces the shared row only when midiEffectRow returns non-null.
const char* paramHelp(int tag, bool midiEffect) {
  if (tag < 0) return " ";
  if (tag >= kNumParamHelps) return "???";
  if (midiEffect) {
    if (const char* row = midiEffectRow(tag)) return row;
  }
  return kRows[tag];
}

// Nothing at all is written for a null buffer or size 0, since even the terminator needs one byte.
// Clearing text[0] first leaves a valid empty string before any append.
void copyHintText(int tag, char* text, std::size_t size, bool midiEffect) {
  if (!text || size == 0) return;
  text[0] = 0;
  std::size_t used = 0;
  // The prefix's length is passed on, so the row is appended right after it. If the buffer is
  // small, the prefix is cut first and the row gets no room. Example: size 10 keeps 9 prefix
  // characters and adds nothing of the row.
  if (tag == kTagLogo) used = appendBounded(text, used, size, kLogoPrefix);
  appendBounded(text, used, size, paramHelp(tag, midiEffect));
}
