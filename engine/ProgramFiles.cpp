// Program files (".fxp", the VST 2 program file with an opaque chunk) and shape files (".shp",
// one graph; the current layout and the two older ones without a header).
//
// Every reader reads the whole file, checks it and only then writes the engine, so a file
// that cannot be read or is refused changes nothing, and tells its caller so. Files are read
// only from regular files (RegularFile), never more than the largest layout (shapes) or the
// largest chunk after the header (presets). Saves replace the file whole (writeWholeFile) and
// tell whether they did.
#include "engine/ProgramFiles.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/ByteOrder.h"
#include "engine/RegularFile.h"
#include "engine/VortrelDSP.h"
#include "engine/SafeIndex.h"
#include "engine/StateRecord.h"
#include "engine/WholeFile.h"

using vortrel::bytes::Reader;
using vortrel::bytes::Writer;

namespace {

using vortrel::kPresetHeaderSize;
using vortrel::ShapeLayout;
using vortrel::ShapePoints;

// ---- Program file ----
constexpr size_t kPresetByteSizeAt = 4;
constexpr size_t kPresetChunkSizeAt = 56;

// Offsets 0..55 of every program file we write; byteSize (4) and the chunk size (56) are
// filled in.
// clang-format off
constexpr unsigned char chunkheader[56] = {
    'C', 'c', 'n', 'K',  0, 0, 0, 0,  'F', 'P', 'C', 'h',  0, 0, 0, 1,
    'Q', 'v', 't', 'r',  0, 0, 0, 1,  0, 0, 0, 1,
    '(', 'C', 'u', 's', 't', 'o', 'm', ')',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    0, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

// ---- Shape file, current layout ----
constexpr size_t kShapeSize = vortrel::kShapeFileSize;
constexpr char kShapeMagic[8] = {'T', 'A', 'L', 'V', 'O', 'S', 'H', 'P'};
constexpr int32_t kShapeVersion = 1321;
constexpr size_t kShapeVersionAt = 8;
constexpr size_t kShapeCurveAt = 32;
constexpr size_t kShapePosAt = 3872;
constexpr size_t kShapeLevelAt = 7712;
constexpr size_t kShapeAnchorAt = 11552;
constexpr size_t kShapeFreeAt = 11553;
constexpr size_t kShapeDottedAt = 11554;
constexpr size_t kShapeTripletAt = 11555;
constexpr size_t kShapeRetrigAt = 11556;
constexpr size_t kShapeEnvModeAt = 11557;
constexpr size_t kShapeCountAt = 11560;
constexpr size_t kShapeOnesAt = 11564;
constexpr size_t kShapeZeroIntAt = 11572;
constexpr size_t kShapeSmoothAt = 11576;
constexpr size_t kShapeSwingAt = 11588;
constexpr size_t kShapeMinSize = kShapeCountAt + 4;  // through the point count

// ---- Shape file, older layouts ----
constexpr size_t kShapeV2Size = 2056;
constexpr size_t kShapeV2CountAt = 2048;
constexpr size_t kShapeV2UnitsAt = 2049;
constexpr size_t kShapeV1Size = 1544;

// Copies a path buffer, always terminated.
void copyPath(char* dst, const char* src) {
  if (!dst || !src) return;
  size_t i = 0;
  for (; i < kPathBufferSize - 1 && src[i]; i++) dst[i] = src[i];
  dst[i] = 0;
}

// The 64 points of an older layout, rounded through single precision and scaled from pixels
// when asked.
void readOldShape(const Reader& r, size_t curveAt, size_t posAt, size_t levelAt, long rawCount, bool pixels,
                  ShapePoints& s) {
  for (int i = 0; i < kChunkEnvPoints; i++) {
    float c = vortrel::roundToFloat(r.f64le(curveAt + 8 * size_t(i)));
    float p = vortrel::roundToFloat(r.f64le(posAt + 8 * size_t(i)));
    float l = vortrel::roundToFloat(r.f64le(levelAt + 8 * size_t(i)));
    if (pixels) {
      p = p * vortrel::kPixelToPosition;
      l = l * vortrel::kPixelToLevel;
    }
    s.curve[i] = c;
    s.pos[i] = p;
    s.level[i] = l;
  }
  vortrel::sanitisePoints(s.curve, s.pos, s.level, kChunkEnvPoints);
  s.count = vortrel::finishCount(s.pos, s.level, rawCount, kChunkEnvPoints);
}

// A decoded shape replaces the shown graph: an older layout brings 64 points over the
// default shape, the current one all of them. The graph is live: the audio thread may read it
// while it is replaced (every value written is already in range).
void storeShape(LfoDSP& e, ShapeLayout layout, const ShapePoints& s) {
  if (layout == ShapeLayout::None) return;
  const int g = vortrel::graphIndex(e.graphs.shown);
  int n = kMaxEnvPoints;
  if (layout == ShapeLayout::Older) {
    e.initEnv(g);
    n = kChunkEnvPoints;
  }
  for (int i = 0; i < n; i++) {
    e.graphs.curve[g][i] = s.curve[i];
    e.graphs.pos[g][i] = s.pos[i];
    e.graphs.level[g][i] = s.level[i];
  }
  e.graphs.count[g] = s.count;
}

}  // namespace

namespace vortrel {

bool presetChunkLength(const unsigned char (&header)[kPresetHeaderSize], long fileSize, size_t& length) {
  if (fileSize < long(kPresetHeaderSize)) return false;
  const int32_t n = Reader(header, sizeof header).i32be(kPresetChunkSizeAt);
  if (!(n > 0 && n <= kPresetMaxChunk && long(kPresetHeaderSize) + long(n) <= fileSize)) return false;
  length = size_t(n);
  return true;
}

ShapeLayout decodeCurrentShape(const char* data, size_t size, ShapePoints& s) {
  if (size < kShapeMinSize || std::memcmp(data, kShapeMagic, sizeof kShapeMagic) != 0) return ShapeLayout::None;
  Reader r(data, size);
  for (int i = 0; i < kMaxEnvPoints; i++) {
    s.curve[i] = r.f64le(kShapeCurveAt + 8 * size_t(i));
    s.pos[i] = r.f64le(kShapePosAt + 8 * size_t(i));
    s.level[i] = r.f64le(kShapeLevelAt + 8 * size_t(i));
  }
  sanitisePoints(s.curve, s.pos, s.level, kMaxEnvPoints);
  s.count = finishCount(s.pos, s.level, r.i32le(kShapeCountAt), kMaxEnvPoints);
  return ShapeLayout::Current;
}

ShapeLayout decodeOlderShape(const char* data, size_t size, ShapePoints& s) {
  if (size == kShapeV2Size) {
    Reader r(data, size);
    const bool pixels = r.i8(kShapeV2UnitsAt) < 8;
    readOldShape(r, 0, 512, 1024, r.i8(kShapeV2CountAt), pixels, s);
    return ShapeLayout::Older;
  }
  if (size < kShapeV1Size) return ShapeLayout::None;  // too short for the oldest layout
  Reader r(data, kShapeV1Size);
  readOldShape(r, 8, 520, 1032, r.i8(0), true, s);
  return ShapeLayout::Older;
}

ShapeLayout decodeShapeFile(const char* data, size_t size, ShapePoints& s) {
  if (!data) return ShapeLayout::None;
  if (size >= sizeof kShapeMagic && std::memcmp(data, kShapeMagic, sizeof kShapeMagic) == 0)
    return decodeCurrentShape(data, size, s);
  return decodeOlderShape(data, size, s);
}

}  // namespace vortrel

bool LfoDSP::readUserFile(const char* path, size_t maxBytes, std::vector<char>& out) const {
  return (fileReader ? fileReader : vortrel::readRegularFile)(path, maxBytes, out);
}

// ---- Program files ----

bool LfoDSP::SavePreset(const char* path) {
  if (!path) return false;
  // The record goes into a buffer of our own: the one getChunk hands out may still be
  // held by the host.
  std::vector<uint8_t> file;
  try {
    file.assign(kPresetHeaderSize + kStateChunkSize, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  Writer w(file.data(), file.size());
  w.bytes(0, chunkheader, sizeof chunkheader);
  w.i32be(kPresetByteSizeAt, kStateChunkSize + 52);
  w.i32be(kPresetChunkSizeAt, kStateChunkSize);
  vortrel::writeStateRecord(*this, file.data() + kPresetHeaderSize);
  return vortrel::writeWholeFile(path, file);
}

// The file is read and decoded before the pause: a slow or hung disk must not hold the audio
// thread silent. The pause covers only the apply.
bool LfoDSP::LoadPreset() {
  char path[kPathBufferSize];
  copyPath(path, exchange.handoverPath);

  std::vector<char> file;
  if (!readUserFile(path, kPresetHeaderSize + size_t(vortrel::kPresetMaxChunk), file) ||
      file.size() < kPresetHeaderSize)
    return false;
  unsigned char header[kPresetHeaderSize];
  std::memcpy(header, file.data(), sizeof header);
  size_t n = 0;
  if (!vortrel::presetChunkLength(header, long(file.size()), n)) return false;
  std::unique_ptr<vortrel::LoadedState> state(new (std::nothrow) vortrel::LoadedState);
  if (!state || !vortrel::decodeStateRecord(file.data() + kPresetHeaderSize, n, *state)) return false;

  vortrel::pauseForStateWrite(*this);
  vortrel::applyLoadedState(*this, *state, true);
  resume_DSP();
  copyPath(exchange.lastPresetPath, path);
  return true;
}

// ---- Shape files ----

bool LfoDSP::SaveShape_New(const char* path) {
  if (!path) return false;
  const int g = vortrel::graphIndex(graphs.shown);
  std::vector<uint8_t> file(kShapeSize, 0);
  Writer w(file.data(), file.size());

  w.bytes(0, kShapeMagic, sizeof kShapeMagic);
  w.i32le(kShapeVersionAt, kShapeVersion);
  // Points up to the closing one; the slots after it are written as zero.
  const int32_t count = graphs.count[g];
  const int last = count < 0 ? 0 : count >= kMaxEnvPoints ? kMaxEnvPoints - 1 : count;
  for (int i = 0; i <= last; i++) {
    w.f64le(kShapeCurveAt + 8 * size_t(i), graphs.curve[g][i]);
    w.f64le(kShapePosAt + 8 * size_t(i), graphs.pos[g][i]);
    w.f64le(kShapeLevelAt + 8 * size_t(i), graphs.level[g][i]);
  }
  w.u8(kShapeAnchorAt, clock.anchor);
  w.u8(kShapeFreeAt, lfo.freeRunning);
  w.u8(kShapeDottedAt, lfo.dotted);
  w.u8(kShapeTripletAt, lfo.triplet);
  w.u8(kShapeRetrigAt, midiIn.noteRetrig);
  w.u8(kShapeEnvModeAt, midiIn.envMode);
  w.i32le(kShapeCountAt, count);
  w.fill(kShapeOnesAt, 0xFF, 8);
  w.i32le(kShapeZeroIntAt, 0);
  w.f32le(kShapeSmoothAt, audio.smooth);
  w.f32le(kShapeSwingAt, lfo.swing);
  return vortrel::writeWholeFile(path, file);
}

bool LfoDSP::LoadShape() {
  char path[kPathBufferSize];
  copyPath(path, exchange.handoverPath);

  // At most the largest layout; a file of exactly 2056 bytes reads as exactly that.
  std::vector<char> data;
  if (!readUserFile(path, kShapeSize, data)) return false;
  std::unique_ptr<ShapePoints> s(new (std::nothrow) ShapePoints);
  if (!s) return false;
  const ShapeLayout layout = vortrel::decodeShapeFile(data.data(), data.size(), *s);
  if (layout == ShapeLayout::None) return false;  // too short for its layout
  storeShape(*this, layout, *s);
  // Only the current layout names the file as the last shape loaded.
  if (layout == ShapeLayout::Current) copyPath(exchange.lastShapePath, path);
  return true;
}
