#include "editor/browser/BrowserNames.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

// The length a UTF-8 sequence with this first byte has (1 for ASCII and for bytes that start
// none).
size_t sequenceLength(unsigned char c) {
  return c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
}

constexpr char kEllipsis[] = "\xE2\x80\xA6";  // "…"
constexpr size_t kEllipsisBytes = sizeof(kEllipsis) - 1;

// Where the longest end of s of at most n bytes starts, on a character's first byte.
size_t tailStart(const std::string& s, size_t n) {
  size_t at = s.size() > n ? s.size() - n : 0;
  while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// s in at most room bytes (more than the mark): its beginning, the mark and its end, the end
// given two thirds, being what tells folders apart. With atSlashes the beginning ends after a
// slash and the end starts at one, where that keeps at least half of what it could.
std::string shortenMiddle(const std::string& s, size_t room, bool atSlashes) {
  if (s.size() <= room) return s;
  const size_t keep = room > kEllipsisBytes ? room - kEllipsisBytes : 0;
  size_t head = utf8Prefix(s.c_str(), keep / 3);
  if (atSlashes && head > 0) {
    const size_t slash = s.rfind('/', head - 1);
    if (slash != std::string::npos && 2 * (slash + 1) >= head) head = slash + 1;
  }
  size_t tail = tailStart(s, keep - head);
  if (atSlashes) {
    const size_t slash = s.find('/', tail);
    if (slash != std::string::npos && 2 * (s.size() - slash) >= s.size() - tail) tail = slash;
  }
  return s.substr(0, head) + kEllipsis + s.substr(tail);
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

std::string messageNaming(const std::string& before, const std::string& path, const std::string& after, size_t limit) {
  const size_t fixed = before.size() + after.size();
  const size_t room = limit > fixed ? limit - fixed : 0;
  if (path.size() <= room) return before + path + after;
  // The name: what follows the last slash, or a folder's own name with its closing slash.
  const size_t slash = path.size() > 1 ? path.rfind('/', path.size() - 2) : std::string::npos;
  const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  const size_t name = path.size() - nameAt;
  // A folder part needs room for the mark and a character on each side of it.
  if (nameAt > 0 && name + kEllipsisBytes + 2 <= room)
    return before + shortenMiddle(path.substr(0, nameAt), room - name, true) + path.substr(nameAt) + after;
  return before + shortenMiddle(path, std::max(room, kEllipsisBytes + 2), false) + after;
}
