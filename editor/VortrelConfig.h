#pragma once
// The configuration file "VortrelConfig.txt" in the presets folder: eighteen values in square
// brackets, in a fixed order, read once when the editor is created. Any text may stand
// between the brackets. Inside a pair only the digits count ("[-12]" reads 12, "[3.5]" 35);
// the third pair holds a preset path relative to the presets folder, taken as it stands.
//
//   VortrelConfig config;                          // the values that hold without a file
//   readVortrelConfig(basePath, config);           // basePath ends in "/"
//   engine: midiSpacing, midiChangeOnly, waveformDisplay, timerPeriod, noteHandling,
//           windowWidth, windowHeight, colors, noteHandling2; editor: gridOpacity;
//   if (config.hasDefaultPreset) { copy defaultPresetPath into pathBuffer; setParameter(83, 1.0); }
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/EngineSizes.h"

namespace vortrel {

inline constexpr char kConfigFileName[] = "VortrelConfig.txt";
// Path buffers passed between the editor and the engine, terminator included.
inline constexpr size_t kConfigPathSize = kPathBufferSize;
// Only the first MiB of the file is read: the values stand at its beginning.
inline constexpr size_t kConfigMaxBytes = 1u << 20;

struct VortrelConfig {
  int32_t midiSpacing = 64;                      // 1: minimum spacing of controller output, frames (missing: 0)
  bool midiChangeOnly = false;                   // 2: the MIDI-file export writes changed values only
  bool hasDefaultPreset = false;                 // 3: a preset to load at start (more than three characters)
  char defaultPresetPath[kConfigPathSize] = {};  // 3: presets folder + the file's relative path
  bool waveformDisplay = false;                  // 4: the scope display
  int32_t timerPeriod = 30;                      // 5: editor timer, ms (outside 4..500 or missing: 30)
  bool noteHandling = false;                     // 6: notes 0-59 only choose graphs
  int32_t windowWidth = 708;                     // 7: pixels (575 or less, or missing: 576; at most 2832)
  int32_t windowHeight = 343;                    // 8: pixels (283 or less, or missing: 284; at most 1372)
  // 9-12 and 13-16: the two scope traces, red, green, blue, alpha (0..255); an alpha of 0 or
  // a missing alpha restores the trace's default colour.
  int32_t colors[8] = {255, 128, 128, 128, 192, 192, 192, 64};
  bool noteHandling2 = false;  // 17: notes are ignored unless note retrigger is on
  int32_t gridOpacity = 12;    // 18: graph grid lines (0 or less, or missing: 12; at most 127)
  // 3: the joined path when it is too long for any file (it is not loaded, and the window
  // says so); else empty.
  std::string unfitPresetPath;
};

// Reads basePath + "VortrelConfig.txt" into config. Returns false, leaving config as it was,
// when basePath is empty, the file is not a regular file that opens, or its path does not fit.
bool readVortrelConfig(const char* basePath, VortrelConfig& config);

// The same from the file's bytes: every value is replaced, missing ones by their replacement.
void parseVortrelConfig(const char* text, size_t size, const char* basePath, VortrelConfig& config);

// A value whose "[" is not found below the limit.
inline constexpr int kConfigValueMissing = -1;

// The next bracketed number at or after position: the next "[" below limit, then the digits up
// to the "]" (position ends on it) or up to the character at limit. Digit runs saturate at
// INT32_MAX. limit must be below the text's size. Returns kConfigValueMissing when no "["
// stands below limit.
int getNextPrefsValue(unsigned long limit, int& position, const char* text);

}  // namespace vortrel
