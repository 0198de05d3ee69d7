// libFuzzer target: the program-file reader (command 83). The first input byte picks the form:
//   even: the bytes as the whole file;
//   odd: a program header naming a chunk of the rest of the input (its size field taken from
//        the next two bytes, so it may run past the end), then the rest.
#include <vector>

#include "fuzz_common.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  LfoDSP* e = engine();
  std::vector<uint8_t> file;
  if (data[0] % 2 == 0 || size < 3) {
    file.assign(data + 1, data + size);
  } else {
    const uint32_t extra = uint32_t(data[1]) | uint32_t(data[2]) << 8;
    const uint32_t n = 18824 + extra - 32768;  // around the record's size, either side
    file.assign(60, 0);
    std::memcpy(file.data(), "CcnK", 4);
    std::memcpy(file.data() + 8, "FPCh", 4);
    file[56] = uint8_t(n >> 24);
    file[57] = uint8_t(n >> 16);
    file[58] = uint8_t(n >> 8);
    file[59] = uint8_t(n);
    void* fresh = nullptr;
    e->getChunk(&fresh, false);
    file.insert(file.end(), static_cast<uint8_t*>(fresh), static_cast<uint8_t*>(fresh) + 18824);
    for (size_t i = 3; i < size; i++) file[60 + 18432 + (i - 3) % 392] ^= data[i];
    if (extra & 1) file.resize(60 + (extra % 18900));
  }
  handPath(e, writeTemp(".fxp", file.data(), file.size()));
  e->setParameter(83, 1.0f);
  checkState(e);
  runBlock(e);
  return 0;
}
