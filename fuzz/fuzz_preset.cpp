// libFuzzer target: the program-file reader behind kCmdLoadPreset: the header's chunk size,
// then the state record it names. The first input byte picks the form:
//   even: the bytes as the whole file;
//   odd: a program header naming a chunk of the rest of the input (its size field taken from
//        the next two bytes, so it may run past the end), then the rest.
#include <cstring>
#include <vector>

#include "fuzz_common.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> file;
  if (data[0] % 2 == 0 || size < 3) {
    file.assign(data + 1, data + size);
  } else {
    const uint32_t extra = uint32_t(data[1]) | uint32_t(data[2]) << 8;
    const uint32_t n = 18824 + extra - 32768;  // around the record's size, either side
    file.assign(vortrel::kPresetHeaderSize, 0);
    std::memcpy(file.data(), "CcnK", 4);
    std::memcpy(file.data() + 8, "FPCh", 4);
    file[56] = uint8_t(n >> 24);
    file[57] = uint8_t(n >> 16);
    file[58] = uint8_t(n >> 8);
    file[59] = uint8_t(n);
    const std::vector<uint8_t>& record = defaultRecord();
    file.insert(file.end(), record.begin(), record.end());
    for (size_t i = 3; i < size; i++) file[60 + 18432 + (i - 3) % 392] ^= data[i];
    if (extra & 1) file.resize(60 + (extra % 18900));
  }
  if (file.size() < vortrel::kPresetHeaderSize) return 0;
  unsigned char header[vortrel::kPresetHeaderSize];
  std::memcpy(header, file.data(), sizeof header);
  size_t length = 0;
  if (!vortrel::presetChunkLength(header, long(file.size()), length)) return 0;
  if (vortrel::kPresetHeaderSize + length > file.size()) fail("chunk outside the file");
  // The chunk as LoadPreset reads it: a buffer of exactly its length.
  std::vector<uint8_t> chunk(file.begin() + vortrel::kPresetHeaderSize,
                             file.begin() + long(vortrel::kPresetHeaderSize + length));
  vortrel::LoadedState s;
  if (vortrel::decodeStateRecord(chunk.data(), chunk.size(), s)) checkLoaded(s);
  return 0;
}
