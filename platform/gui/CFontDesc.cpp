/*
 * Font description holding a name of at most 63 characters, a size and a style; copies take only
 * these three, and the kit's shared fonts are static objects.
 */
#include "platform/gui/CFontDesc.h"

#include <cstring>

namespace VSTGUI {

CFontDesc::CFontDesc(const char* n, CCoord s, int32 st) : size(s), style(st) {
  name[0] = 0;
  setName(n);
}

CFontDesc::CFontDesc(const CFontDesc& o) : CBaseObject(), size(o.size), style(o.style) {
  memcpy(name, o.name, sizeof(name));
}

CFontDesc& CFontDesc::operator=(const CFontDesc& o) {
  if (this != &o) {
    memcpy(name, o.name, sizeof(name));
    size = o.size;
    style = o.style;
  }
  return *this;
}

// A null name becomes empty; longer names are cut to 63 characters and always terminated.
void CFontDesc::setName(const char* n) {
  if (!n) n = "";
  strncpy(name, n, sizeof(name) - 1);
  name[sizeof(name) - 1] = 0;
}

bool CFontDesc::operator==(const CFontDesc& o) const {
  return strcmp(name, o.name) == 0 && size == o.size && style == o.style;
}

namespace {
CFontDesc gSystemFontDesc("DejaVu Sans", 12, 0);
CFontDesc gNormalFontDesc("DejaVu Sans", 12, 0);
CFontDesc gNormalFontSmallDesc("DejaVu Sans", 11, 0);
CFontDesc gNormalFontBigDesc("DejaVu Sans", 14, 0);
}  // namespace

// kSystemFont and gSystemFont point to the same object, as do kNormalFont and gNormalFont.
const CFontRef kSystemFont = &gSystemFontDesc;
const CFontRef kNormalFont = &gNormalFontDesc;
const CFontRef kNormalFontSmall = &gNormalFontSmallDesc;
const CFontRef kNormalFontBig = &gNormalFontBigDesc;
const CFontRef gSystemFont = &gSystemFontDesc;
const CFontRef gNormalFont = &gNormalFontDesc;

}  // namespace VSTGUI
