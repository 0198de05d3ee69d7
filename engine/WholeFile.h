#pragma once
// Writing a file the engine builds in memory first (program, shape, MIDI file).
#include <cstdint>
#include <cstdio>
#include <vector>

namespace vortrel {

// Writes bytes to path, replacing the file. False when it could not be opened, written in
// full or closed.
inline bool writeWholeFile(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  return wrote && closed;
}

}  // namespace vortrel
