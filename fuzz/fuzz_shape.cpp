// libFuzzer target: the shape-file readers behind kCmdLoadShape. The first input byte picks
// the form:
//   0: the bytes as the whole file;
//   1: the current magic followed by the bytes, padded to the full layout when short;
//   2: the bytes as a 2056-byte older file (cut or zero-padded);
//   3: the bytes as an oldest-layout file of at least 1544 bytes.
#include <memory>
#include <vector>

#include "fuzz_common.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0] % 4;
  std::vector<char> file(data + 1, data + size);
  if (mode == 1) {
    file.insert(file.begin(), {'T', 'A', 'L', 'V', 'O', 'S', 'H', 'P'});
    if ((data[0] & 0x80) && file.size() < vortrel::kShapeFileSize) file.resize(vortrel::kShapeFileSize, 0);
  } else if (mode == 2) {
    file.resize(2056, 0);
  } else if (mode == 3 && file.size() < 1544) {
    file.resize(1544, 0);
  }
  // LoadShape reads at most the largest layout.
  if (file.size() > vortrel::kShapeFileSize) file.resize(vortrel::kShapeFileSize);
  auto points = std::make_unique<vortrel::ShapePoints>();
  const vortrel::ShapeLayout layout = vortrel::decodeShapeFile(file.data(), file.size(), *points);
  if (layout != vortrel::ShapeLayout::None)
    checkGraph(points->curve, points->pos, points->level, points->count, vortrel::kMaxLoadedCount);
  return 0;
}
