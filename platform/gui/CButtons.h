// The kit's buttons. Their background bitmaps hold two images stacked vertically: the off
// (minimum) image on top, the on (maximum) image below it.
#pragma once

#include "platform/gui/CControl.h"

namespace VSTGUI {

// Toggles between minimum and maximum at each left press.
class COnOffButton : public CControl {
 public:
  enum Style : int32 { kPreListenerUpdate = 0, kPostListenerUpdate = 1 };

  COnOffButton(const CRect& size, IControlListener* listener = nullptr, int32 tag = -1, CBitmap* background = nullptr,
               int32 style = kPreListenerUpdate);

  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  int32 getStyle() const { return style; }
  void setStyle(int32 s) { style = s; }
  bool isTypeOf(IdStringPtr s) const override;

 protected:
  int32 style;
};

// Holds the maximum while pressed with the mouse over it, and returns to the minimum at
// the release.
class CKickButton : public CControl {
 public:
  CKickButton(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));
  CKickButton(const CRect& size, IControlListener* listener, int32 tag, CCoord heightOfOneImage, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));

  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  CCoord getHeightOfOneImage() const { return heightOfOneImage; }
  void setHeightOfOneImage(CCoord h) { heightOfOneImage = h; }
  bool isTypeOf(IdStringPtr s) const override;

 protected:
  CPoint offset;
  CCoord heightOfOneImage;
};

}  // namespace VSTGUI
