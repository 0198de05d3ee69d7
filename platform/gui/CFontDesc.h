// Font descriptions of the GUI kit. Text is drawn with cairo's font selection through
// fontconfig; the system font is DejaVu Sans.
#pragma once

#include "platform/gui/CBaseObject.h"

namespace VSTGUI {

enum CTxtFace : int32 {
  kNormalFace = 0,
  kBoldFace = 1 << 1,
  kItalicFace = 1 << 2,
  kUnderlineFace = 1 << 3,
  kStrikethroughFace = 1 << 4
};

class CFontDesc : public CBaseObject {
 public:
  explicit CFontDesc(const char* name = "", CCoord size = 0, int32 style = 0);
  CFontDesc(const CFontDesc& o);
  // Copies name, size and style (not the reference count).
  CFontDesc& operator=(const CFontDesc& o);

  const char* getName() const { return name; }
  CCoord getSize() const { return size; }
  int32 getStyle() const { return style; }
  void setName(const char* newName);
  void setSize(CCoord s) { size = s; }
  void setStyle(int32 s) { style = s; }

  bool operator==(const CFontDesc& o) const;

 private:
  char name[64];
  CCoord size;
  int32 style;
};

typedef CFontDesc* CFontRef;

// The kit's shared fonts. They are never freed; a view that wants another size copies one.
extern const CFontRef kSystemFont;       // DejaVu Sans 12
extern const CFontRef kNormalFont;       // DejaVu Sans 12
extern const CFontRef kNormalFontSmall;  // 11
extern const CFontRef kNormalFontBig;    // 14
extern const CFontRef gSystemFont;
extern const CFontRef gNormalFont;

}  // namespace VSTGUI
