#pragma once
// Writing a file the engine builds in memory first (program, shape, MIDI file).
#include <cstdint>
#include <vector>

namespace vortrel {

// Replaces the file at path with bytes: they go to a new file in the same folder, which is
// then renamed over path. A link at path is replaced, never written through, and a write that
// fails (a full disk) leaves the old file as it was. False when the file was not replaced.
bool writeWholeFile(const char* path, const std::vector<uint8_t>& bytes);

}  // namespace vortrel
