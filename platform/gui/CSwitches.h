// The kit's switches: a horizontal multi-position switch and a three-position rocker.
// Their bitmaps hold one image per position, stacked vertically.
#pragma once

#include "platform/gui/CControl.h"

namespace VSTGUI {

class CHorizontalSwitch : public CControl {
 public:
  CHorizontalSwitch(const CRect& size, IControlListener* listener, int32 tag, int32 subPixmaps, CCoord heightOfOneImage,
                    int32 maxPositions, CBitmap* background, const CPoint& offset = CPoint(0, 0));
  // The image count is the bitmap's height over the view's height.
  CHorizontalSwitch(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background,
                    const CPoint& offset = CPoint(0, 0));

  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

  int32 getNumSubPixmaps() const { return subPixmaps; }
  void setNumSubPixmaps(int32 n) { subPixmaps = n > 0 ? n : 1; }
  CCoord getHeightOfOneImage() const { return heightOfOneImage; }
  void setHeightOfOneImage(CCoord h) { heightOfOneImage = h; }
  int32 getMaxPositions() const { return maxPositions; }
  bool isTypeOf(IdStringPtr s) const override;

 protected:
  CPoint offset;
  int32 subPixmaps;
  CCoord heightOfOneImage;
  int32 maxPositions;
};

// Rests at the middle of its range (0 for the default -1..1); a press on the upper (or,
// horizontal, the right) half holds the maximum, on the other half the minimum, and the
// release returns it to the middle. Images: minimum, rest, maximum.
class CRockerSwitch : public CControl {
 public:
  enum Style : int32 { kHorizontal = 1 << 0, kVertical = 1 << 1 };

  CRockerSwitch(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background,
                const CPoint& offset = CPoint(0, 0), int32 style = kHorizontal);
  CRockerSwitch(const CRect& size, IControlListener* listener, int32 tag, CCoord heightOfOneImage, CBitmap* background,
                const CPoint& offset = CPoint(0, 0), int32 style = kHorizontal);

  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
  using CControl::onWheel;

  int32 getStyle() const { return style; }
  void setStyle(int32 s) { style = s; }
  CCoord getHeightOfOneImage() const { return heightOfOneImage; }
  bool isTypeOf(IdStringPtr s) const override;

 protected:
  float restValue() const { return (getMin() + getMax()) / 2; }
  CPoint offset;
  CCoord heightOfOneImage;
  int32 style;
};

}  // namespace VSTGUI
