#pragma once
// A skin file: the bytes of one SVG file among the bundle's resources, read once.
//
//   CMoskSVG* skin = new CMoskSVG("rockerswitch.svg");  // or a resource number, or "/abs/path.svg"
//   if (IPlatformSVG* data = skin->getPlatformSVG()) { ... data->getPointer(), data->getSize() ...; data->forget(); }
//   skin->forget();
#include "platform/gui/CBitmap.h"

namespace VSTGUI {

// The file's bytes as the platform holds them.
class IPlatformSVG : public CBaseObject {
 public:
  // Reads the file the description names; false when it cannot be found or read.
  virtual bool load(const CResourceDescription& description) = 0;
  virtual uint64 getSize() const = 0;
  // The file's bytes exactly (no terminating zero); null before a successful load.
  virtual const char* getPointer() const = 0;

  // A new, empty platform SVG.
  static IPlatformSVG* create();
  // A new, empty platform SVG for a file path (null for a null or empty path); reads nothing.
  static IPlatformSVG* createFromPath(const char* path);
};

class CGSVG : public IPlatformSVG {
 public:
  // Files above this size are not skins and are not read.
  static constexpr uint64 kMaxFileSize = 16u << 20;

  CGSVG() = default;
  ~CGSVG() override;

  // A number n names the resource "svg<n in five digits>" of type "svg"; a name beginning
  // with "/" is that absolute path only; any other name is a file of the bundle's resources.
  bool load(const CResourceDescription& description) override;
  uint64 getSize() const override { return size; }
  const char* getPointer() const override { return data; }

 private:
  void release();

  char* data = nullptr;
  uint64 size = 0;
};

class CMoskSVG : public CBaseObject {
 public:
  explicit CMoskSVG(const CResourceDescription& description);
  ~CMoskSVG() override;

  // A new reference to the loaded file (the caller forgets it), or null when loading failed.
  IPlatformSVG* getPlatformSVG() const;

 private:
  IPlatformSVG* platformSVG = nullptr;
};

}  // namespace VSTGUI
