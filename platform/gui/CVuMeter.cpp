#include "platform/gui/CVuMeter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace VSTGUI {

namespace {
inline float loadF(const float& f) {
  return std::atomic_ref<float>(const_cast<float&>(f)).load(std::memory_order_relaxed);
}
inline void storeF(float& f, float v) { std::atomic_ref<float>(f).store(v, std::memory_order_relaxed); }
}  // namespace

CVuMeter::CVuMeter(const CRect& size, CBitmap* on, CBitmap* off, int32 leds, int32 st)
    : CView(size), onBitmap(on), offBitmap(off), nbLed(std::max<int32>(1, leds)), style(st) {
  if (onBitmap) onBitmap->remember();
  if (offBitmap) offBitmap->remember();
}

CVuMeter::~CVuMeter() {
  if (onBitmap) onBitmap->forget();
  if (offBitmap) offBitmap->forget();
}

void CVuMeter::setValue(float v) {
  if (std::isnan(v)) return;
  storeF(value, std::clamp(v, 0.f, 1.f));
  setDirty(true);
}

float CVuMeter::getValue() const { return loadF(value); }

void CVuMeter::moskSetValue(float v) {
  if (std::isnan(v) || v == getValue()) return;
  storeF(value, v);
  // With kDirtyCallAlwaysOnMainThread the kit would invalidate at once; here both roads
  // mark the meter for the next idle pass, which is what keeps this callable from any thread.
  if (kDirtyCallAlwaysOnMainThread)
    invalid();
  else
    setDirty(true);
}

void CVuMeter::draw(CDrawContext* context) {
  float v = std::clamp(getValue(), 0.f, 1.f);
  // The shown level falls by the decrease step per repaint and jumps up at once.
  shownValue = decreaseValue > 0 && v < shownValue ? std::max(v, shownValue - decreaseValue) : v;
  const float lit = std::floor(shownValue * nbLed + 0.5f) / nbLed;
  CRect litRect(size);
  if (style & kHorizontal)
    litRect.right = size.left + std::round(size.getWidth() * lit);
  else
    litRect.top = size.bottom - std::round(size.getHeight() * lit);
  if (offBitmap) {
    context->drawBitmap(offBitmap, size, CPoint(0, 0), alphaValue);
  } else {
    context->setFillColor(CColor(40, 40, 40, 255));
    context->drawRect(size, kDrawFilled);
  }
  if (!litRect.isEmpty()) {
    if (onBitmap) {
      context->drawBitmap(onBitmap, litRect, CPoint(litRect.left - size.left, litRect.top - size.top), alphaValue);
    } else {
      context->setFillColor(CColor(0, 152, 239, 255));
      context->drawRect(litRect, kDrawFilled);
    }
  }
  setDirty(shownValue != v);
}

bool CVuMeter::isTypeOf(IdStringPtr s) const { return (s && strcmp(s, "CVuMeter") == 0) || CView::isTypeOf(s); }

}  // namespace VSTGUI
