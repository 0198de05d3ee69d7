/*
 * Finds resource files and wraps cairo image surfaces as bitmaps. The resource folder is one
 * string for the process, guarded by gResourceMutex, either set by setResourceDirectory or found
 * on the first query from the path of the loaded module; findResourceFile builds paths inside it
 * and the PNG constructor loads through it. A bitmap whose surface could not be made keeps a null
 * surface: it reports zero size, transparent pixels and a failed save.
 */
#include "platform/gui/CBitmap.h"

#include <cairo.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace VSTGUI {

namespace {

std::mutex gResourceMutex;
std::string gResourceDirectory;
// False until the folder is set or found, so the lookup by module path runs at most once.
bool gResourceDirectoryKnown = false;

void locateDefaultResourceDirectory() {
  Dl_info info{};
  // dladdr on a function of this file names the module holding this code, e.g. "/a/b/plugin.so"
  // gives "/a/b/Resources/".
  if (dladdr(reinterpret_cast<void*>(&locateDefaultResourceDirectory), &info) && info.dli_fname) {
    std::string file = info.dli_fname;
    size_t slash = file.rfind('/');
    gResourceDirectory = (slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1)) + "Resources/";
  } else {
    gResourceDirectory = "./Resources/";
  }
  gResourceDirectoryKnown = true;
}

bool fileExists(const char* path) {
  struct stat st;
  // Only regular files count; a directory of the same name fails.
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void setResourceDirectory(const char* path) {
  std::lock_guard<std::mutex> lock(gResourceMutex);
  // A null path clears the folder; an empty folder is left without a slash, so names then resolve
  // against the working directory.
  gResourceDirectory = path ? path : "";
  if (!gResourceDirectory.empty() && gResourceDirectory.back() != '/') gResourceDirectory += '/';
  gResourceDirectoryKnown = true;
}

const char* getResourceDirectory() {
  std::lock_guard<std::mutex> lock(gResourceMutex);
  if (!gResourceDirectoryKnown) locateDefaultResourceDirectory();
  return gResourceDirectory.c_str();
}

bool findResourceFile(const CResourceDescription& desc, const char* prefix, const char* extension, char* out,
                      size_t outSize) {
  if (!out || outSize == 0) return false;
  out[0] = 0;
  std::string path;
  // Empty names and negative numbers find nothing.
  if (desc.type == CResourceDescription::kStringType && desc.u.name && desc.u.name[0]) {
    if (desc.u.name[0] == '/')
      path = desc.u.name;
    else
      path = std::string(getResourceDirectory()) + desc.u.name;
  } else if (desc.type == CResourceDescription::kIntegerType && desc.u.id >= 0) {
    char name[64];
    // E.g. prefix "bmp", number 128 and extension "png" give "bmp00128.png".
    snprintf(name, sizeof(name), "%s%05d.%s", prefix ? prefix : "", (int)desc.u.id, extension ? extension : "");
    path = std::string(getResourceDirectory()) + name;
  } else {
    return false;
  }
  // The path must fit with its terminator; on failure out holds the empty string set above.
  if (path.size() + 1 > outSize || !fileExists(path.c_str())) return false;
  memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

CBitmap::CBitmap(const CResourceDescription& desc) : resourceDesc(desc) {
  if (desc.type == CResourceDescription::kStringType) resourceDesc.u.name = nullptr;  // not kept
  char path[1024];
  if (!findResourceFile(desc, "bmp", "png", path, sizeof(path))) return;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path);
  // cairo reports a failed load through an error surface, which is destroyed so that surface stays
  // null.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  surface = s;
}

CBitmap::CBitmap(CCoord width, CCoord height, double scale) {
  // A zero, negative, NaN or infinite scale falls back to 1.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
  scaleFactor = scale;
  // Sizes round up to whole pixels, e.g. 10.2 points at scale 1.5 give 15.3, so 16 pixels; outside
  // 1 to 32767 no surface is made.
  double pw = std::ceil(width * scale), ph = std::ceil(height * scale);
  if (!(pw >= 1 && ph >= 1 && pw <= 32767 && ph <= 32767)) return;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (int)pw, (int)ph);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  surface = s;
}

CBitmap::~CBitmap() {
  if (surface) cairo_surface_destroy(surface);
}

int32 CBitmap::getPixelWidth() const { return surface ? cairo_image_surface_get_width(surface) : 0; }
int32 CBitmap::getPixelHeight() const { return surface ? cairo_image_surface_get_height(surface) : 0; }
CCoord CBitmap::getWidth() const { return getPixelWidth() / scaleFactor; }
CCoord CBitmap::getHeight() const { return getPixelHeight() / scaleFactor; }

CColor CBitmap::getPixel(int32 x, int32 y) const {
  if (!surface || x < 0 || y < 0 || x >= getPixelWidth() || y >= getPixelHeight()) return CColor(0, 0, 0, 0);
  // Pending drawing is flushed so the raw memory read below is current.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  uint32 v;
  // One pixel as a 32-bit word; cairo's ARGB32 keeps alpha in the top byte.
  memcpy(&v, data + y * stride + x * 4, 4);
  uint32 a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
  // Other formats are taken as opaque.
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) a = 255;
  if (a == 0) return CColor(0, 0, 0, 0);
  if (a < 255) {
    // Undoes premultiplication with rounding, e.g. alpha 128 and stored red 64 give (16320 + 64) /
    // 128 = 128.
    r = (r * 255 + a / 2) / a;
    g = (g * 255 + a / 2) / a;
    b = (b * 255 + a / 2) / a;
  }
  // The clamp holds the result to 255 when a stored channel exceeds its alpha.
  return CColor((uint8)std::min<uint32>(r, 255), (uint8)std::min<uint32>(g, 255), (uint8)std::min<uint32>(b, 255),
                (uint8)a);
}

bool CBitmap::savePNG(const char* path) const {
  if (!surface || !path) return false;
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
}

}  // namespace VSTGUI
