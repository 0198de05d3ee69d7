// Fixed-buffer text of the views: every copy is cut to its buffer, never written past it.
#pragma once

#include <cstddef>

namespace vortrel::views {

// Copies at most maxChars characters of src (null reads as empty) into dst, which holds
// dstSize bytes, and ends it; a longer src is cut.
inline void cutCopy(char* dst, size_t dstSize, const char* src, size_t maxChars = static_cast<size_t>(-1)) {
  if (!dst || dstSize == 0) return;
  size_t limit = dstSize - 1 < maxChars ? dstSize - 1 : maxChars;
  size_t n = 0;
  if (src)
    while (n < limit && src[n]) {
      dst[n] = src[n];
      ++n;
    }
  dst[n] = 0;
}

template <size_t N>
inline void cutCopy(char (&dst)[N], const char* src, size_t maxChars = N - 1) {
  cutCopy(dst, N, src, maxChars);
}

}  // namespace vortrel::views
