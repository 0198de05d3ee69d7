#include "editor/browser/BrowserNames.h"

#include <strings.h>

#include <cstring>

namespace {

// The length a UTF-8 sequence with this first byte has (1 for ASCII and for bytes that start
// none).
size_t sequenceLength(unsigned char c) {
  return c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
}

}  // namespace

size_t utf8Prefix(const char* s, size_t maxBytes) {
  // Nothing past maxBytes is read, so s may be a full buffer without a terminator. A sequence
  // that would end past maxBytes ends the prefix, whether or not it is a valid one.
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  size_t at = 0;
  while (at < maxBytes && u[at]) {
    size_t n = sequenceLength(u[at]);
    if (at + n > maxBytes) break;
    for (size_t i = 1; i < n; i++)
      if ((u[at + i] & 0xC0) != 0x80) n = 1;  // a stray byte: one character
    at += n;
  }
  return at;
}

void copyUtf8Bounded(char* dst, size_t dstSize, const char* src, size_t maxBytes) {
  if (!dst || dstSize == 0) return;
  if (maxBytes > dstSize - 1) maxBytes = dstSize - 1;
  const size_t n = src ? utf8Prefix(src, maxBytes) : 0;
  if (n) std::memcpy(dst, src, n);
  dst[n] = 0;
}

bool appendBounded(char* dst, size_t dstSize, const char* src) {
  const size_t have = strnlen(dst, dstSize);
  const size_t add = std::strlen(src);
  if (have >= dstSize || add >= dstSize - have) return false;
  std::memcpy(dst + have, src, add + 1);
  return true;
}

size_t removeExtension(char* name) {
  const size_t length = std::strlen(name);
  if (length <= 3) {
    name[0] = 0;
    return length;
  }
  for (size_t back = 4; back >= 2; back--) {
    if (name[length - back] == '.') {
      name[length - back] = 0;
      break;
    }
  }
  return length;
}

void EditorFileNameOnly(char* path, bool cutExtension) {
  if (cutExtension) {
    char* dot = std::strrchr(path, '.');
    if (dot && dot - path >= 2) *dot = 0;
  }
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  const char* last = !slash ? backslash : !backslash ? slash : slash > backslash ? slash : backslash;
  if (last) {
    char name[44];
    copyUtf8Bounded(name, sizeof(name), last + 1, 43);
    std::memcpy(path, name, std::strlen(name) + 1);
  } else if (!cutExtension) {
    path[0] = 0;
  }
}

bool hasExtensionIgnoringCase(const char* name, const char* extension) {
  const size_t n = std::strlen(name), e = std::strlen(extension);
  return n >= e && strcasecmp(name + n - e, extension) == 0;
}
