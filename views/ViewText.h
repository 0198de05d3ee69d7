// Fixed-buffer text of the views: every copy is cut to its buffer, never written past it,
// and never in the middle of a UTF-8 character.
#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/gui/CTextEdit.h"

namespace vortrel::views {

// Copies at most maxBytes bytes of src (null reads as empty) into dst, which holds dstSize
// bytes, and ends it; returns the bytes copied.
inline size_t cutCopy(char* dst, size_t dstSize, const char* src, size_t maxBytes = static_cast<size_t>(-1)) {
  if (!dst || dstSize == 0) return 0;
  const size_t limit = std::min(dstSize - 1, maxBytes);
  return static_cast<size_t>(VSTGUI::copyUtf8Bounded(dst, src, static_cast<VSTGUI::int32>(limit)));
}

template <size_t N>
inline size_t cutCopy(char (&dst)[N], const char* src, size_t maxBytes = N - 1) {
  return cutCopy(dst, N, src, maxBytes);
}

}  // namespace vortrel::views
