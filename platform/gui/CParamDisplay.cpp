/*
 * Implements the text display control, drawing a background bitmap or colour, an optional
 * one-pixel frame, and the value as text with an optional shadow, all inside the control's
 * rectangle. Style bits choose what is drawn, and setters routed through assign mark the control
 * dirty only on a real change. Each display owns a private copy of its font. Subclasses such as
 * the option menu reuse drawBack and drawPlatformText with text of their own.
 */
#include "platform/gui/CParamDisplay.h"

#include <cstdio>
#include <cstring>

namespace VSTGUI {

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32 st)
    : CParamDisplay(size, nullptr, -1, background, st) {}

CParamDisplay::CParamDisplay(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background, int32 st)
    : CControl(size, listener, tag, background), style(st), font(new CFontDesc(*kSystemFont)) {
  setWantsFocus(false);
}

CParamDisplay::~CParamDisplay() { font->forget(); }

void CParamDisplay::setFont(CFontRef f) {
  if (!f) return;
  // The copy is made before the old font is released, so passing the display's own font back in
  // still works.
  CFontDesc* copy = new CFontDesc(*f);
  font->forget();
  font = copy;
  setDirty(true);
}

// Routed through assign, so setting the same colour again causes no redraw.
void CParamDisplay::setFontColor(CColor c) { assign(fontColor, c); }

void CParamDisplay::setBackColor(CColor c) { assign(backColor, c); }

void CParamDisplay::setFrameColor(CColor c) { assign(frameColor, c); }

void CParamDisplay::setShadowColor(CColor c) { assign(shadowColor, c); }

void CParamDisplay::setHoriAlign(CHoriTxtAlign a) { assign(horiTxtAlign, a); }

void CParamDisplay::setStyle(int32 val) { assign(style, val); }

void CParamDisplay::setTextInset(const CPoint& p) {
  textInset = p;
  setDirty(true);
}

void CParamDisplay::draw(CDrawContext* context) {
  if (style & kNoDrawStyle) {
    setDirty(false);
    return;
  }
  char text[256] = {};
  // valueToString gets first try; when missing or returning false the value prints with two
  // decimals, so 0.5 gives "0.50". The last byte is zeroed next so a converter that fills all 256
  // bytes still leaves a terminated string.
  if (!valueToString || !valueToString(getValue(), text, this)) snprintf(text, sizeof(text), "%2.2f", getValue());
  text[255] = 0;
  drawBack(context);
  drawPlatformText(context, text);
  setDirty(false);
}

void CParamDisplay::drawBack(CDrawContext* context, CBitmap* newBack) {
  // A passed bitmap (the option menu's pressed image) wins over the control's own; without one,
  // the back colour fills only when the display is not transparent and the colour has some alpha.
  CBitmap* bmp = newBack ? newBack : getDrawBackground();
  if (bmp) {
    context->drawBitmap(bmp, size, backOffset, alphaValue);
  } else if (!transparent && backColor.alpha > 0) {
    context->setFillColor(backColor);
    context->drawRect(size, kDrawFilled);
  }
  // The frame is a one-pixel stroke over the same rectangle, skipped when transparent, with
  // kNoFrame, or with a fully transparent frame colour.
  if (!transparent && !(style & kNoFrame) && frameColor.alpha > 0) {
    context->setFrameColor(frameColor);
    context->setLineWidth(1);
    context->setLineStyle(kLineSolid);
    context->drawRect(size, kDrawStroked);
  }
}

void CParamDisplay::drawPlatformText(CDrawContext* context, const char* string) {
  drawPlatformText(context, string, size);
}

void CParamDisplay::drawPlatformText(CDrawContext* context, const char* string, const CRect& rect) {
  // Empty text or kNoTextStyle draws nothing at all, the shadow included.
  if (!string || !string[0] || (style & kNoTextStyle)) return;
  CRect r(rect);
  // The inset shrinks both sides: inset (2, 1) on a 100 by 20 rectangle leaves 96 by 18.
  r.inset(textInset.x, textInset.y);
  context->setFont(font);
  // The shadow is drawn first, one pixel right and down, so the main text lands on top of it.
  if (style & kShadowText) {
    context->setFontColor(shadowColor);
    context->drawString(string, CRect(r).offset(1, 1), horiTxtAlign, antialias);
  }
  context->setFontColor(fontColor);
  context->drawString(string, r, horiTxtAlign, antialias);
}

bool CParamDisplay::isTypeOf(IdStringPtr s) const {
  return (s && strcmp(s, "CParamDisplay") == 0) || CControl::isTypeOf(s);
}

}  // namespace VSTGUI
