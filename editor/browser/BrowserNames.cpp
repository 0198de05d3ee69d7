#include "editor/browser/BrowserNames.h"

#include <strings.h>

#include <cstring>

namespace {

// The byte length of the valid UTF-8 sequence at s, or 1 when none starts there.
size_t characterLength(const unsigned char* s, size_t available) {
  const unsigned char c = s[0];
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n <= 1 || n > available) return 1;
  for (size_t i = 1; i < n; i++)
    if ((s[i] & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

size_t utf8Prefix(const char* s, size_t maxBytes) {
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  const size_t length = std::strlen(s);
  size_t at = 0;
  while (at < length) {
    const size_t n = characterLength(u + at, length - at);
    if (at + n > maxBytes) break;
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
