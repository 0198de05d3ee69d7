// The kit's knob: a background bitmap with a handle (a line or a bitmap) turned by the value.
#pragma once

#include "platform/gui/CControl.h"

namespace VSTGUI {

class CKnob : public CControl {
 public:
  enum DrawStyle : int32 { kLegacyHandleLineDrawing = 0, kHandleCircleDrawing = 1 << 0 };

  CKnob(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background, CBitmap* handle,
        const CPoint& offset = CPoint(0, 0), int32 drawStyle = kLegacyHandleLineDrawing);
  ~CKnob() override;

  void draw(CDrawContext* context) override;
  virtual void drawHandle(CDrawContext* context);
  // The handle position for the value, relative to the view's top-left corner.
  virtual void valueToPoint(CPoint& point) const;

  // Vertical and horizontal drags in linear knob mode (up and right increase), 200 pixels
  // for the whole range, zoomFactor times that with the zoom modifier.
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
  using CControl::onWheel;

  void setHandleBitmap(CBitmap* bitmap);
  CBitmap* getHandleBitmap() const { return handle; }
  void setColorHandle(const CColor& c) {
    colorHandle = c;
    setDirty(true);
  }
  CColor getColorHandle() const { return colorHandle; }
  void setColorShadowHandle(const CColor& c) {
    colorShadowHandle = c;
    setDirty(true);
  }
  CColor getColorShadowHandle() const { return colorShadowHandle; }
  void setZoomFactor(float f) { zoomFactor = f; }
  float getZoomFactor() const { return zoomFactor; }
  void setDrawStyle(int32 s) {
    drawStyle = s;
    setDirty(true);
  }
  int32 getDrawStyle() const { return drawStyle; }
  void setHandleLineWidth(CCoord w) { handleLineWidth = w; }
  CCoord getHandleLineWidth() const { return handleLineWidth; }
  void setInsetValue(CCoord v) { inset = v; }
  CCoord getInsetValue() const { return inset; }
  // Angles in radians; the start is where the minimum points, the range runs clockwise.
  void setStartAngle(float a) { startAngle = a; }
  float getStartAngle() const { return startAngle; }
  void setRangeAngle(float a) { rangeAngle = a; }
  float getRangeAngle() const { return rangeAngle; }

  bool isTypeOf(IdStringPtr s) const override;

 protected:
  CPoint offset;
  int32 drawStyle;
  CColor colorHandle = CColor(200, 200, 200, 255);
  CColor colorShadowHandle = CColor(0, 0, 0, 128);
  CCoord handleLineWidth = 1;
  CCoord inset = 3;
  float zoomFactor = 1.5f;
  float startAngle;
  float rangeAngle;
  CBitmap* handle = nullptr;

  // Value change per pixel of drag: the whole range over 200 pixels, zoomFactor times
  // that with the zoom modifier.
  float dragCoefFor(const CButtonState& buttons) const;

  // Drag state.
  CPoint firstPoint;
  float startValue = 0;
  float dragCoef = 0;
  int32 dragButtons = 0;
};

}  // namespace VSTGUI
