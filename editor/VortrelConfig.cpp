#include "editor/VortrelConfig.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "editor/WindowBounds.h"
#include "engine/RegularFile.h"

namespace vortrel {

int getNextPrefsValue(unsigned long limit, int& position, const char* text) {
  if (position < 0) position = 0;
  unsigned long p = static_cast<unsigned long>(position);
  if (p >= limit) return kConfigValueMissing;
  while (p < limit && text[p] != '[') ++p;
  if (p >= limit) {
    position = static_cast<int>(limit);
    return kConfigValueMissing;
  }
  long long value = 0;
  do {
    ++p;
    const char c = text[p];
    if (c == ']') break;
    if (c >= '0' && c <= '9') value = std::min<long long>(INT_MAX, value * 10 + (c - '0'));
  } while (p < limit);
  position = static_cast<int>(p);
  return static_cast<int>(value);
}

namespace {

bool missing(int v) { return v == kConfigValueMissing; }

// A trace colour of four values; an alpha of 0 (or none) brings back the whole default.
void readColor(const int* v, const int32_t* fallback, int32_t* out) {
  if (missing(v[3]) || v[3] == 0) {
    std::copy(fallback, fallback + 4, out);
    return;
  }
  for (int i = 0; i < 4; ++i) out[i] = missing(v[i]) ? 0 : std::min(v[i], 255);
}

// Value 3: the characters after the next "[" up to "]", a zero byte or the end of the file,
// joined to the presets folder. A joined path that does not fit is not loaded at all; it is kept
// for the window to say so.
void readPresetPath(const char* text, size_t size, unsigned long limit, int& position, const char* basePath,
                    VortrelConfig& config) {
  config.hasDefaultPreset = false;
  config.defaultPresetPath[0] = 0;
  config.unfitPresetPath.clear();
  unsigned long p = static_cast<unsigned long>(std::max(position, 0));
  while (p < limit && text[p] != '[') ++p;
  if (p >= limit) {
    position = static_cast<int>(limit);
    return;
  }
  position = static_cast<int>(p + 1);
  size_t start = p + 1, end = start;
  while (end < size && text[end] != ']' && text[end] != 0) ++end;
  const size_t baseLength = basePath ? strnlen(basePath, kConfigPathSize) : 0;
  const size_t length = end - start;
  if (length <= 3) return;
  if (baseLength + length >= kConfigPathSize) {
    config.unfitPresetPath.assign(basePath ? basePath : "", baseLength).append(text + start, length);
    return;
  }
  std::memcpy(config.defaultPresetPath, basePath, baseLength);
  std::memcpy(config.defaultPresetPath + baseLength, text + start, length);
  config.defaultPresetPath[baseLength + length] = 0;
  config.hasDefaultPreset = true;
}

}  // namespace

void parseVortrelConfig(const char* text, size_t size, const char* basePath, VortrelConfig& config) {
  // A number's "[" must lie before the last four bytes, and its digits are read up to the first
  // of them, that one included; a file of four bytes or fewer holds no value.
  const unsigned long limit = size > 4 ? static_cast<unsigned long>(std::min(size, kConfigMaxBytes) - 4) : 0;
  int position = 0;
  int v[19];
  v[1] = getNextPrefsValue(limit, position, text);
  v[2] = getNextPrefsValue(limit, position, text);
  readPresetPath(text, size, limit, position, basePath, config);
  for (int i = 4; i <= 18; ++i) v[i] = getNextPrefsValue(limit, position, text);

  config.midiSpacing = missing(v[1]) ? 0 : v[1];
  config.midiChangeOnly = v[2] > 0;
  config.waveformDisplay = v[4] > 0;
  config.timerPeriod = (missing(v[5]) || v[5] < 4 || v[5] > 500) ? 30 : v[5];
  config.noteHandling = v[6] > 0;
  config.windowWidth = (missing(v[7]) || v[7] <= 575) ? 576 : std::min(v[7], int(kLargestWindowWidth));
  config.windowHeight = (missing(v[8]) || v[8] <= 283) ? 284 : std::min(v[8], int(kLargestWindowHeight));
  static const int32_t kTraceA[4] = {255, 128, 128, 128}, kTraceB[4] = {192, 192, 192, 64};
  readColor(v + 9, kTraceA, config.colors);
  readColor(v + 13, kTraceB, config.colors + 4);
  config.noteHandling2 = v[17] > 0;
  config.gridOpacity = (missing(v[18]) || v[18] <= 0) ? 12 : std::min(v[18], 127);
}

bool readVortrelConfig(const char* basePath, VortrelConfig& config) {
  // Without a presets folder there is no file (never one in the working directory).
  if (!basePath || !basePath[0]) return false;
  char path[kConfigPathSize];
  const size_t baseLength = strnlen(basePath, kConfigPathSize);
  if (baseLength + sizeof(kConfigFileName) > sizeof(path)) return false;
  std::memcpy(path, basePath, baseLength);
  std::memcpy(path + baseLength, kConfigFileName, sizeof(kConfigFileName));

  // Only a regular file is read; a FIFO of that name cannot hold the editor up.
  std::vector<char> text;
  if (!readRegularFile(path, kConfigMaxBytes, text)) return false;
  parseVortrelConfig(text.data(), text.size(), basePath, config);
  return true;
}

}  // namespace vortrel
