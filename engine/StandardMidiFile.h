#pragma once
// The bytes of the exported MIDI file: a Standard MIDI File, format 0, one track, 480 ticks
// per quarter note, holding controller events. Kept apart from the engine so the layout can
// be checked on its own.
#include <cstddef>
#include <cstdint>
#include <vector>

struct VstMidiEvent;

namespace vortrel {

constexpr int kMidiFileTicksPerQuarter = 480;

// Appends v as a variable-length quantity: seven bits per byte, most significant group first,
// the top bit set on every byte but the last.
void appendVariableLength(std::vector<uint8_t>& out, uint32_t v);

// The whole file for events sorted by frame. ticksPerFrame converts frames to ticks
// (rounded half up; a negative frame counts as 0, a negative delta is written as 0).
// controllerNumber names the track ("cc 074 "); with no events the track is named
// "empty! " and holds the single event B0 00 00.
std::vector<uint8_t> buildControllerMidiFile(const VstMidiEvent* events, size_t count, double ticksPerFrame,
                                             int controllerNumber);

}  // namespace vortrel
