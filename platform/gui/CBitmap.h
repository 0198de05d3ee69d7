// Bitmaps of the GUI kit (cairo image surfaces, premultiplied ARGB) and the lookup of the
// plug-in bundle's resource files.
#pragma once

#include <cstddef>

#include "platform/gui/CColor.h"
#include "platform/gui/CGeometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

// A resource given by name ("rockerswitch.svg") or by number (128).
class CResourceDescription {
 public:
  enum Type : int32 { kIntegerType, kStringType, kUnknownType };
  CResourceDescription() : type(kUnknownType) { u.id = 0; }
  CResourceDescription(int32 id) : type(kIntegerType) { u.id = id; }
  CResourceDescription(const char* name) : type(name ? kStringType : kUnknownType) { u.name = name; }

  Type type;
  union {
    int32 id;
    const char* name;
  } u;
};

// The folder the resources are read from, ending in "/". By default it is the Resources
// folder beside the shared object (or program) the kit is linked into.
void setResourceDirectory(const char* path);
const char* getResourceDirectory();
// Full path of a resource file: a name is taken as it is (an absolute name as a path, any
// other inside the resource folder); a number n becomes "<prefix><n in five digits>.<extension>".
// Returns false when the file does not exist or the path does not fit.
bool findResourceFile(const CResourceDescription& desc, const char* prefix, const char* extension, char* out,
                      size_t outSize);

class CBitmap : public CBaseObject {
 public:
  // Loads a PNG resource; a number n names "bmp<n in five digits>.png". Check isLoaded().
  explicit CBitmap(const CResourceDescription& desc);
  // An empty (transparent) bitmap of the given size in points, at the given pixel scale.
  CBitmap(CCoord width, CCoord height, double scaleFactor = 1.0);
  ~CBitmap() override;

  bool isLoaded() const { return surface != nullptr; }
  // Size in points (pixels divided by the scale factor).
  CCoord getWidth() const;
  CCoord getHeight() const;
  double getScaleFactor() const { return scaleFactor; }
  int32 getPixelWidth() const;
  int32 getPixelHeight() const;
  const CResourceDescription& getResourceDescription() const { return resourceDesc; }

  // The colour of one pixel (not premultiplied); transparent outside the bitmap.
  CColor getPixel(int32 x, int32 y) const;
  bool savePNG(const char* path) const;

  cairo_surface_t* getSurface() const { return surface; }

 private:
  cairo_surface_t* surface = nullptr;
  double scaleFactor = 1.0;
  CResourceDescription resourceDesc;
};

}  // namespace VSTGUI
