// The kit's level meter: a plain view (not a control, so it has no listener) that shows its
// value as lit segments, from the on bitmap over the off bitmap when it has them.
#pragma once

#include "platform/gui/CView.h"

namespace VSTGUI {

class CVuMeter : public CView {
 public:
  enum Style : int32 { kHorizontal = 1 << 0, kVertical = 1 << 1 };

  CVuMeter(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, int32 nbLed, int32 style = kVertical);
  ~CVuMeter() override;

  // Any thread: stores the value (clamped to 0..1) and marks the meter dirty.
  virtual void setValue(float value);
  float getValue() const;
  // Sets the value without notifying anyone; a value equal to the present one changes
  // nothing, another one marks the meter for a repaint.
  virtual void moskSetValue(float value);

  // How far the shown level falls per idle repaint; 0 shows the value as it is.
  void setDecreaseStepValue(float step) { decreaseValue = step; }
  float getDecreaseStepValue() const { return decreaseValue; }
  int32 getNbLed() const { return nbLed; }
  int32 getStyle() const { return style; }

  void draw(CDrawContext* context) override;
  bool isTypeOf(IdStringPtr s) const override;

 protected:
  CBitmap* onBitmap;
  CBitmap* offBitmap;
  int32 nbLed;
  int32 style;
  float value = 0.f;
  float shownValue = 0.f;
  float decreaseValue = 0.f;
};

}  // namespace VSTGUI
