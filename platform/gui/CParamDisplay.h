// The kit's parameter display: shows a control value as text.
#pragma once

#include <functional>

#include "platform/gui/CControl.h"

namespace VSTGUI {

// Style bits of the kit's text displays and menus.
enum : int32 {
  kCheckStyle = 0x1,
  kShadowText = 0x4,
  k3DIn = 0x8,
  k3DOut = 0x10,
  kPopupStyle = 0x200,
  kMultipleCheckStyle = 0x401,
  kNoTextStyle = 0x800,
  kNoDrawStyle = 0x1000,
  kNoFrame = 0x4000,
  kRoundRectStyle = 0x8000
};

class CParamDisplay : public CControl {
 public:
  // Turns a value into at most 255 characters of text; false to fall back on "%2.2f".
  typedef std::function<bool(float value, char utf8String[256], CParamDisplay* display)> ValueToStringFunction;

  explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32 style = 0);
  CParamDisplay(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background = nullptr,
                int32 style = 0);
  ~CParamDisplay() override;

  void draw(CDrawContext* context) override;

  virtual void setFont(CFontRef font);
  CFontRef getFont() const { return font; }
  virtual void setFontColor(CColor color);
  CColor getFontColor() const { return fontColor; }
  virtual void setBackColor(CColor color);
  CColor getBackColor() const { return backColor; }
  virtual void setFrameColor(CColor color);
  CColor getFrameColor() const { return frameColor; }
  virtual void setShadowColor(CColor color);
  CColor getShadowColor() const { return shadowColor; }
  virtual void setHoriAlign(CHoriTxtAlign align);
  CHoriTxtAlign getHoriAlign() const { return horiTxtAlign; }
  virtual void setStyle(int32 val);
  int32 getStyle() const { return style; }
  virtual void setTextInset(const CPoint& p);
  CPoint getTextInset() const { return textInset; }
  virtual void setAntialias(bool state) { antialias = state; }
  bool getAntialias() const { return antialias; }
  void setValueToStringFunction(const ValueToStringFunction& f) { valueToString = f; }

  bool isTypeOf(IdStringPtr s) const override;

 protected:
  // Background (bitmap, else the back colour), text with its shadow, frame.
  virtual void drawBack(CDrawContext* context, CBitmap* newBack = nullptr);
  virtual void drawPlatformText(CDrawContext* context, const char* string);
  virtual void drawPlatformText(CDrawContext* context, const char* string, const CRect& rect);
  // Stores a drawing property; a change marks the display dirty.
  template <class T>
  void assign(T& field, const T& value) {
    const bool changed = value != field;
    field = value;
    if (changed) setDirty(true);
  }

  ValueToStringFunction valueToString;
  CHoriTxtAlign horiTxtAlign = kCenterText;
  int32 style;
  CFontRef font;
  CColor fontColor = kWhiteCColor;
  CColor backColor = kBlackCColor;
  CColor frameColor = kBlackCColor;
  CColor shadowColor = kRedCColor;
  CPoint textInset;
  bool antialias = true;
};

}  // namespace VSTGUI
