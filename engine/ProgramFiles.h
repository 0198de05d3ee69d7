#pragma once
// The readers of program and shape files, apart from the engine: each turns a file's bytes
// into checked values (or refuses them), so they can be tested and fuzzed on their own. The
// engine's LoadPreset and LoadShape read the file, decode it here and then apply it.
#include <cstddef>
#include <cstdint>

#include "engine/EngineSizes.h"

namespace vortrel {

// ---- Program file (".fxp": the VST 2 program file with an opaque chunk) ----
constexpr size_t kPresetHeaderSize = 60;
constexpr int32_t kPresetMaxChunk = 4048576;

// The chunk length the header names, when it lies inside a file of fileSize bytes. Only the
// chunk size is taken from the header; the magics, the identifier and the versions are not
// examined.
bool presetChunkLength(const unsigned char (&header)[kPresetHeaderSize], long fileSize, size_t& length);

// ---- Shape file (".shp": one graph) ----
constexpr size_t kShapeFileSize = 11592;  // the current layout, the largest

struct ShapePoints {
  double curve[kMaxEnvPoints];
  double pos[kMaxEnvPoints];
  double level[kMaxEnvPoints];
  int32_t count;
};

enum class ShapeLayout {
  None,     // refused: too short for its layout
  Current,  // all 480 points
  Older,    // the first 64 points, over a graph at its default shape
};

// The current layout (behind its magic), 480 points sanitised.
ShapeLayout decodeCurrentShape(const char* data, size_t size, ShapePoints& points);
// The two older layouts without a header: exactly 2056 bytes, or at least 1544.
ShapeLayout decodeOlderShape(const char* data, size_t size, ShapePoints& points);
// Any shape file's first bytes (at most kShapeFileSize).
ShapeLayout decodeShapeFile(const char* data, size_t size, ShapePoints& points);

}  // namespace vortrel
