/*
 * Builds the exported MIDI file in memory: the track (name meta event, controller events with
 * delta times converted from frames, end of track) is assembled first, since its byte length must
 * be known before the header chunk, the track tag and that length are written ahead of it.
 */
#include "engine/StandardMidiFile.h"

#include <cmath>

#include "platform/vst2/AEffect.h"

namespace vortrel {

namespace {

void appendBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// Ticks are bounded by the render length; the clamp only keeps a wild ratio from overflowing.
uint32_t frameToTick(int32_t frame, double ticksPerFrame) {
  // Rounds half up, e.g. frame 100 at 0.015 ticks per frame gives floor(1.5 + 0.5) = tick 2.
  if (frame < 0) frame = 0;
  const double t = std::floor(double(frame) * ticksPerFrame + 0.5);
  if (!(t >= 0.0)) return 0;
  if (t > 268435455.0) return 268435455u;  // the largest variable-length quantity
  return uint32_t(t);
}

// Byte by byte: GCC 12 warns falsely about vector::insert from small arrays.
void appendBytes(std::vector<uint8_t>& out, const void* bytes, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < n; ++i) out.push_back(b[i]);
}

}  // namespace

void appendVariableLength(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t groups[5];
  int n = 0;
  // Splits v into 7-bit groups, lowest first, then emits them in reverse. For example 200 gives
  // groups 0x48 and 0x01, written as 0x81 0x48. Five groups cover all 32 bits.
  do {
    groups[n++] = uint8_t(v & 0x7F);
    v >>= 7;
  } while (v != 0 && n < 5);
  while (n > 1) out.push_back(uint8_t(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

std::vector<uint8_t> buildControllerMidiFile(const VstMidiEvent* events, size_t count, double ticksPerFrame,
                                             int controllerNumber) {
  std::vector<uint8_t> track;
  track.reserve(16 + count * 5);
  // Track name meta event: delta 0, FF 03, length 7.
  const uint8_t nameEvent[4] = {0x00, 0xFF, 0x03, 0x07};
  appendBytes(track, nameEvent, 4);
  if (count == 0) {
    // Exactly seven bytes, matching the length 7 the name event already declared.
    const char* empty = "empty! ";
    appendBytes(track, empty, 7);
    const uint8_t single[4] = {0x00, 0xB0, 0x00, 0x00};
    appendBytes(track, single, 4);
  } else {
    int n = controllerNumber < 0 ? 0 : controllerNumber;
    // Three digits, e.g. controller 74 gives "cc 074 ".
    const char name[7] = {'c', 'c', ' ', n >= 100 ? '1' : '0', char('0' + (n % 100) / 10), char('0' + n % 10), ' '};
    appendBytes(track, name, 7);
    uint32_t previous = 0;
    for (size_t j = 0; j < count; ++j) {
      const uint32_t tick = frameToTick(events[j].deltaFrames, ticksPerFrame);
      // Ticks are absolute, and each event stores only its distance from the previous one.
      appendVariableLength(track, tick > previous ? tick - previous : 0);
      previous = tick;
      track.push_back(uint8_t(events[j].midiData[0]));
      track.push_back(uint8_t(events[j].midiData[1]));
      track.push_back(uint8_t(events[j].midiData[2]));
    }
  }
  const uint8_t endOfTrack[4] = {0x00, 0xFF, 0x2F, 0x00};
  appendBytes(track, endOfTrack, 4);

  std::vector<uint8_t> file;
  file.reserve(22 + track.size());
  // The last two bytes are the division 0x01E0, which is 480 ticks per quarter note.
  const uint8_t header[14] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
  appendBytes(file, header, 14);
  const uint8_t trackTag[4] = {'M', 'T', 'r', 'k'};
  appendBytes(file, trackTag, 4);
  appendBigEndian32(file, uint32_t(track.size()));
  appendBytes(file, track.data(), track.size());
  return file;
}

}  // namespace vortrel
