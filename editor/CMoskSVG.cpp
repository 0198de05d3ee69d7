/*
 * Reads one SVG resource file whole into a malloc'd buffer owned by a reference-counted platform
 * object. CMoskSVG creates such an object, asks it to load the description, and keeps it only when
 * loading succeeds. Each call to getPlatformSVG hands out an extra reference that the caller must
 * forget.
 */
#include "editor/CMoskSVG.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace VSTGUI {

IPlatformSVG* IPlatformSVG::create() { return new CGSVG(); }

IPlatformSVG* IPlatformSVG::createFromPath(const char* path) {
  // Only the path's emptiness is checked; the path is neither stored nor read.
  if (!path || !path[0]) return nullptr;
  return new CGSVG();
}

CGSVG::~CGSVG() { release(); }

void CGSVG::release() {
  std::free(data);
  data = nullptr;
  size = 0;
}

bool CGSVG::load(const CResourceDescription& description) {
  // Releasing first means a failed reload leaves the object empty (null data, size 0) rather than
  // holding the old bytes.
  release();
  char path[PATH_MAX];
  const bool byNumber = description.type == CResourceDescription::kIntegerType;
  if (!findResourceFile(description, byNumber ? "svg" : nullptr, byNumber ? "svg" : nullptr, path, sizeof(path)))
    return false;
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  // An empty file (0), an ftell error (-1) or a file over 16 MiB fails before any allocation.
  bool ok = length > 0 && static_cast<uint64>(length) <= kMaxFileSize && std::fseek(file, 0, SEEK_SET) == 0;
  char* bytes = ok ? static_cast<char*>(std::malloc(static_cast<size_t>(length))) : nullptr;
  ok = bytes && std::fread(bytes, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
  std::fclose(file);
  if (!ok) {
    std::free(bytes);
    return false;
  }
  data = bytes;
  size = static_cast<uint64>(length);
  return true;
}

CMoskSVG::CMoskSVG(const CResourceDescription& description) {
  IPlatformSVG* svg = IPlatformSVG::create();
  // The new object starts with one reference. On success remember adds a second and forget drops
  // the creation's, so the CMoskSVG holds exactly one; on failure forget releases the object.
  if (svg->load(description)) {
    platformSVG = svg;
    platformSVG->remember();
  }
  svg->forget();
}

CMoskSVG::~CMoskSVG() {
  if (platformSVG) platformSVG->forget();
}

IPlatformSVG* CMoskSVG::getPlatformSVG() const {
  // The extra reference belongs to the caller, as the benchmark's forget after its loop shows.
  if (platformSVG) platformSVG->remember();
  return platformSVG;
}

}  // namespace VSTGUI
