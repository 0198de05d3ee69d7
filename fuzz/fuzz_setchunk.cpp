// libFuzzer target: the state-record decoder behind setChunk. The first input byte picks how
// the rest becomes a record, so that most inputs reach the decoder rather than the size check:
//   0: the bytes as they stand (any size);
//   1: a valid current record with the input laid over its settings from offset 18432;
//   2: a valid current record patched at (offset, byte) pairs taken from the input;
//   3: an older-layout record (18816 bytes, version 0.95) patched the same way.
#include <cstring>
#include <vector>

#include "fuzz_common.h"

using namespace fuzzsupport;

namespace {

void patch(std::vector<uint8_t>& r, const uint8_t* d, size_t n) {
  for (size_t i = 0; i + 2 < n; i += 3) {
    size_t at = (size_t(d[i]) | size_t(d[i + 1]) << 8) * 7 % r.size();
    r[at] = d[i + 2];
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0] % 4;
  const uint8_t* d = data + 1;
  const size_t n = size - 1;

  std::vector<uint8_t> r;
  if (mode == 0) {
    r.assign(d, d + n);
  } else if (mode == 3) {
    r.assign(vortrel::kStateChunkOldSize, 0);
    const float v = 0.95f;
    std::memcpy(r.data() + 18804, &v, 4);
    patch(r, d, n);
  } else {
    r = defaultRecord();
    if (mode == 1)
      std::memcpy(r.data() + 18432, d, n < 392 ? n : 392);
    else
      patch(r, d, n);
  }
  // An exact-size copy, so that a read past the record's end is caught.
  std::vector<uint8_t> exact(r);
  vortrel::LoadedState s;
  if (vortrel::decodeStateRecord(exact.empty() ? nullptr : exact.data(), exact.size(), s)) checkLoaded(s);
  return 0;
}
