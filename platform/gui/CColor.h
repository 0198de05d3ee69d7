// Colours of the GUI kit: red, green, blue, alpha in 8 bits each (alpha 255 is opaque).
#pragma once

#include "platform/gui/CBaseObject.h"

namespace VSTGUI {

// Every component defaults to 255, so a default-constructed colour is opaque white, not
// transparent.
struct CColor {
  uint8 red = 255, green = 255, blue = 255, alpha = 255;

  constexpr CColor() = default;
  constexpr CColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) : red(r), green(g), blue(b), alpha(a) {}

  bool operator==(const CColor& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
  bool operator!=(const CColor& o) const { return !(*this == o); }

  // Components as 0..1.
  double normRed() const { return red / 255.0; }
  double normGreen() const { return green / 255.0; }
  double normBlue() const { return blue / 255.0; }
  double normAlpha() const { return alpha / 255.0; }
};

// Unlike the default constructor, these defaults give opaque black.
constexpr CColor MakeCColor(uint8 r = 0, uint8 g = 0, uint8 b = 0, uint8 a = 255) { return CColor(r, g, b, a); }

// The components stay white and only the zero alpha hides the colour, so == matches this constant
// only when the components are white too.
inline constexpr CColor kTransparentCColor(255, 255, 255, 0);
inline constexpr CColor kBlackCColor(0, 0, 0, 255);
inline constexpr CColor kWhiteCColor(255, 255, 255, 255);
// 127 is just under half of 255, so normRed gives about 0.498.
inline constexpr CColor kGreyCColor(127, 127, 127, 255);
inline constexpr CColor kRedCColor(255, 0, 0, 255);
inline constexpr CColor kGreenCColor(0, 255, 0, 255);
inline constexpr CColor kBlueCColor(0, 0, 255, 255);
inline constexpr CColor kYellowCColor(255, 255, 0, 255);
inline constexpr CColor kCyanCColor(0, 255, 255, 255);
inline constexpr CColor kMagentaCColor(255, 0, 255, 255);

}  // namespace VSTGUI
