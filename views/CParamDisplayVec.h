// The value readout: a control value shown as text in one of eight modes, or a stored text.
// It drags like a knob (right and up raise the value, Shift is finer) and reports each change
// of the value, marks its corners while the mouse is over it and tells the listener about the
// hover. A press reports nothing unless it is a double-click: that report keeps the
// double-click bit in storedButtons, which asks the editor for the value entry.
#pragma once

#include <cstddef>

#include "platform/gui/CParamDisplay.h"
#include "platform/gui/SharedText.h"

class CParamDisplayVec : public VSTGUI::CParamDisplay {
 public:
  // Texts keep at most kTextSize - 1 bytes unless setTextLimit allows up to kLongTextSize - 1.
  enum { kTextSize = 96, kLongTextSize = 136, kDrawTextSize = kLongTextSize, kHideTextBit = 0x800 };

  // The listener must not be null (the hover and the drag report to it).
  CParamDisplayVec(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, long tag, VSTGUI::CBitmap* background,
                   VSTGUI::CHoriTxtAlign align);

  void draw(VSTGUI::CDrawContext* context) override;
  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseEntered(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseExited(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  // The display always draws with the kit's system font.
  void setFont(VSTGUI::CFontRef font) override {}

  // Stored for the editor's use; the display never calls them.
  void setStringConvert(void (*convert)(float value, char* text));
  void setStringConvert(void (*convert)(float value, char* text, void* userData), void* userData);
  void setString2FloatConvert(void (*convert)(char* text, float& value));
  // The drag range for the whole value: 800 pixels in mode 0, 256 in mode 7, else 400.
  void setInitialRange();
  // How the value is shown (see valueText); no redraw.
  void setValueMode(int mode) { valueMode = mode; }
  int getValueMode() const { return valueMode; }
  // The kit's setStyle stores the style; bit 0x800 (the kit's no-text bit) hides the text.
  void setTextTransparency(bool transparent) { textTransparency = transparent; }
  // Copies at most the text limit (95 bytes unless set) without splitting a character, and
  // marks the display dirty (any thread).
  void setText(const char* newText);
  // The text as it stands, copied out (any thread).
  VSTGUI::SharedText<kLongTextSize>::Copy getText() const { return text.get(); }
  // The most bytes of a text the display keeps and shows, at most kLongTextSize - 1: the hint
  // bar shows whole hints. Takes effect from the next setText.
  void setTextLimit(size_t bytes);
  // A text wider than the display is drawn in a font small enough to show it whole.
  void setShrinkToFit(bool state) { shrinkToFit = state; }

  // The text the display shows for its value mode (at most size - 1 characters).
  void valueText(char* out, size_t outSize) const;
  bool isHovered() const { return hover; }

 protected:
  void drawDispText(VSTGUI::CDrawContext* context, const char* string, VSTGUI::CBitmap* bitmap);
  void drawTargetCorners(VSTGUI::CRect r, VSTGUI::CDrawContext* context);

  void (*stringConvert)(float, char*) = nullptr;
  void (*stringConvertWithData)(float, char*, void*) = nullptr;
  void (*string2FloatConvert)(char*, float&) = nullptr;
  void* convertUserData = nullptr;
  int valueMode = 0;
  VSTGUI::SharedText<kLongTextSize> text;
  size_t textLimit = kTextSize - 1;
  bool shrinkToFit = false;
  bool textTransparency = true;
  bool hover = false;
  VSTGUI::CPoint anchor;
  float dragScale = 1.f / 800.f;
  float dragRange = 800.f;
  float dragBase = 0.f;
  VSTGUI::int32 dragModifiers = 0;
};
