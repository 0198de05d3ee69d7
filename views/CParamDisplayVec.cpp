#include "views/CParamDisplayVec.h"

#include <cmath>
#include <cstdio>

#include "views/Palette.h"
#include "views/ViewText.h"

using namespace VSTGUI;
using namespace vortrel::views;

CParamDisplayVec::CParamDisplayVec(const CRect& size, IControlListener* listener, long tag, CBitmap* background,
                                   CHoriTxtAlign align)
    : CParamDisplay(size, listener, static_cast<int32>(tag), background, 0) {
  horiTxtAlign = align;
  fontColor = kWhiteCColor;
  backColor = frameColor = shadowColor = kBlackCColor;
  setValue(0.f);
  zoomFactor = listener ? listener->getZf() : 1.f;
}

void CParamDisplayVec::setStringConvert(void (*convert)(float, char*)) { stringConvert = convert; }

void CParamDisplayVec::setStringConvert(void (*convert)(float, char*, void*), void* userData) {
  stringConvertWithData = convert;
  convertUserData = userData;
}

void CParamDisplayVec::setString2FloatConvert(void (*convert)(char*, float&)) { string2FloatConvert = convert; }

void CParamDisplayVec::setInitialRange() { dragRange = valueMode == 0 ? 800.f : valueMode == 7 ? 256.f : 400.f; }

void CParamDisplayVec::setText(const char* newText) {
  char cut[kLongTextSize];
  copyUtf8Bounded(cut, newText, static_cast<int32>(textLimit));
  text.set(cut);
  setDirty(true);
}

void CParamDisplayVec::setTextLimit(size_t bytes) { textLimit = bytes < kLongTextSize ? bytes : kLongTextSize - 1; }

void CParamDisplayVec::valueText(char* out, size_t outSize) const {
  if (!out || outSize == 0) return;
  const float v = getValue();
  switch (valueMode) {
    case 0: {
      int n = static_cast<int>(v * 128.f + 0.5f);
      if (n == 0 || n == 128)
        snprintf(out, outSize, "OFF");
      else
        snprintf(out, outSize, "%3d", n);
      break;
    }
    case 1: snprintf(out, outSize, "%3d", static_cast<int>(v * 200.f + 0.5f) - 100); break;
    case 2: snprintf(out, outSize, "%3d", static_cast<int>(v * 100.f + 0.5f)); break;
    case 3: snprintf(out, outSize, "%3d", static_cast<int>(v * 360.f + 0.5f)); break;
    case 4: snprintf(out, outSize, "%2d", static_cast<int>(v * 11.f + 0.5f) + 1); break;
    case 5:
    case 7: cutCopy(out, outSize, text.get(), 10); break;
    case 6: cutCopy(out, outSize, text.get(), textLimit); break;
    default: snprintf(out, outSize, "%3f", v * 100.f); break;
  }
}

void CParamDisplayVec::draw(CDrawContext* context) {
  char string[kDrawTextSize];
  valueText(string, sizeof(string));
  drawDispText(context, string, nullptr);
  if (hover) drawTargetCorners(size, context);
  setDirty(false);
}

void CParamDisplayVec::drawDispText(CDrawContext* context, const char* string, CBitmap*) {
  if (!string || !string[0] || (style & kHideTextBit)) return;
  CCoord fontSize = getHeight() - zoomFactor;
  context->setFont(kSystemFont, fontSize);
  if (shrinkToFit) {
    // Room for the shadow's pixel; glyph widths do not scale exactly with the size.
    const CCoord room = getWidth() - 2;
    for (int attempt = 0; attempt < 4 && fontSize > 1; attempt++) {
      const CCoord width = context->getStringWidth(string);
      if (width <= room) break;
      fontSize *= room / width * (attempt ? 0.98 : 1.0);
      context->setFont(kSystemFont, fontSize);
    }
  }
  if (shadowColor != kWhiteCColor) {
    context->setFontColor(shadowColor);
    context->drawString(string, CRect(size).offset(1, 1), horiTxtAlign, true);
  }
  context->setFontColor(fontColor);
  context->drawString(string, size, horiTxtAlign, true);
}

void CParamDisplayVec::drawTargetCorners(CRect r, CDrawContext* context) {
  // Each mark is a one-pixel line of two pixels along the edge and two down or up from the
  // corner pixel; filled as whole pixels so it stays crisp at every scale. The bottom marks
  // sit on the last row inside the view, mirroring the top ones.
  const CCoord L = r.left, T = r.top, R = r.right, B = r.bottom;
  const CRect pixels[] = {
      CRect(L, T + 1, L + 2, T + 2),     CRect(L, T + 1, L + 1, T + 3),      // top left
      CRect(R - 3, T + 1, R - 1, T + 2), CRect(R - 2, T + 1, R - 1, T + 3),  // top right
      CRect(R - 3, B - 1, R - 1, B),     CRect(R - 2, B - 2, R - 1, B),      // bottom right
      CRect(L, B - 1, L + 2, B),         CRect(L, B - 2, L + 1, B),          // bottom left
  };
  context->setDrawMode(kAliasing);
  context->setFillColor(MouseTargetCornersColor);
  for (const CRect& p : pixels) context->drawRect(p, kDrawFilled);
}

CMouseEventResult CParamDisplayVec::onMouseDown(CPoint& where, const CButtonState& buttons) {
  dragBase = getValue();
  // The double-click bit stays in: with it the editor opens the value entry.
  storedButtons = buttons & kButtonsModifiersAndDoubleClickMask;
  setInitialRange();
  // The Control key (kApple) is the macOS form of a right click.
  if (!(buttons & (kLButton | kApple))) return kMouseEventNotHandled;
  if (checkDefaultValue(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  anchor = where;
  beginEdit();
  // Sets the drag's scale for the keys held; the value stays as it is.
  onMouseMoved(where, buttons);
  if (buttons & kDoubleClick) valueChanged();
  return kMouseEventHandled;
}

CMouseEventResult CParamDisplayVec::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventHandled;
  const float d = static_cast<float>((where.x - anchor.x) + (anchor.y - where.y));
  const int32 m = buttons & kButtonsAndModifiersMask;
  if (m != dragModifiers) {
    // Re-base so the value stays where it is when a modifier key goes down or up.
    setInitialRange();
    if (m & kShift) dragRange *= valueMode == 7 ? 32.f : 3.14f;
    const float newScale = 1.f / dragRange;
    dragBase += (dragScale - newScale) * d;
    dragScale = newScale;
    dragModifiers = m;
  }
  float v = dragBase + d * dragScale;
  if (std::isnan(v)) v = 0.f;
  const float before = getValue();
  setValue(std::fmin(std::fmax(v, 0.f), 1.f));
  bounceValue();
  // Only a change is reported: a press, or a move that comes back to the value, is no edit.
  if (getValue() != before) valueChanged();
  return kMouseEventHandled;
}

CMouseEventResult CParamDisplayVec::onMouseUp(CPoint& where, const CButtonState& buttons) {
  storedButtons = buttons & kButtonsAndModifiersMask;
  endEdit();
  dragModifiers = 0;
  return kMouseEventHandled;
}

CMouseEventResult CParamDisplayVec::onMouseEntered(CPoint& where, const CButtonState& buttons) {
  if (valueMode == 6) return kMouseEventHandled;
  if (listener) listener->MouseOver(this);
  hover = true;
  setDirty(true);
  return kMouseEventHandled;
}

CMouseEventResult CParamDisplayVec::onMouseExited(CPoint& where, const CButtonState& buttons) {
  if (valueMode == 6) return kMouseEventHandled;
  hover = false;
  setDirty(true);
  return kMouseEventHandled;
}
