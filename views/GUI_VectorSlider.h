// The slider, drawn with vector graphics only: a flat bar from the start of the track (or
// from its centre when bipolar) to a small handle. Drag (Shift finer), wheel, a double-click
// or Command+Option click asks for the value entry, Command-click sets the default, a right
// or Control click is taken and changes nothing. It also carries the hooks of a modulation
// amount (Option and Shift+Option presses) and of a drop target; nothing connects them.
#pragma once

#include "platform/gui/CKnob.h"

class VectorSlider : public VSTGUI::CKnob {
 public:
  // style 2 is vertical, anything else horizontal.
  VectorSlider(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, VSTGUI::CBitmap* background,
               VSTGUI::CBitmap* handle, const VSTGUI::CPoint& offset, int style);

  void draw(VSTGUI::CDrawContext* context) override;
  void drawHandle(VSTGUI::CDrawContext* context) override;
  // The handle position relative to the view's top-left corner, for the shown value.
  void valueToPoint(VSTGUI::CPoint& point) const override;

  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseExited(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;

  bool onDrop(VSTGUI::IDataPackage* drag, const VSTGUI::CPoint& where) override;
  void onDragEnter(VSTGUI::IDataPackage* drag, const VSTGUI::CPoint& where) override;
  void onDragLeave(VSTGUI::IDataPackage* drag, const VSTGUI::CPoint& where) override;

  // The first float is the modulation amount (kept when at least -1); the last flag is ignored.
  void setModulatorRanges(float amount, float range2, bool flag, bool) override;
  void setModulatorColor(const VSTGUI::CColor& color) { modulatorColor = color; }

  void setBipolar(bool state);
  bool isBipolar() const { return bipolar; }
  bool isVertical() const { return drawStyle == 2; }
  float getModulationAmount() const { return modulationAmount; }
  bool getModulationFlag() const { return modulationFlag; }

 protected:
  // The value drawn: the main value while a modulation amount is edited.
  float shownValue() const;

  // The drag keeps the knob's anchor (firstPoint), base (startValue), scale (dragCoef) and
  // the button state the scale was set for (dragButtons).
  bool bipolar = false;
  VSTGUI::CColor modulatorColor = VSTGUI::kWhiteCColor;
  VSTGUI::CPoint lastPoint;
  float dragRange = 200.f;
  float savedValue = 0.f;
  float modulationAmount = 0.f;
  float modulationRange2 = 1.f;
  bool modulationFlag = false;
  // Geometry along and across the track.
  float cross, start, end, span, barInset;
  VSTGUI::CRect barRect;
  bool hover = false;
};
