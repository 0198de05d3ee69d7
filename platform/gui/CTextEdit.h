// A parameter display that takes typed text: a click (or focus) opens the frame's text field
// over it; Return or a click elsewhere takes the typed text, Escape keeps the old one. A taken
// text that differs from the old one is stored and reported to the listener once.
#pragma once

#include "platform/gui/CParamDisplay.h"
#include "platform/gui/PlatformTextEdit.h"

namespace VSTGUI {

class CTextEdit : public CParamDisplay, public IPlatformTextEditCallback {
 public:
  CTextEdit(const CRect& size, IControlListener* listener, int32 tag, const char* text = nullptr,
            CBitmap* background = nullptr, int32 style = 0);
  ~CTextEdit() override;

  // Any thread: copies at most 255 bytes (whole characters) and marks the display dirty.
  virtual void setText(const char* text);
  const char* getText() const { return text; }

  void draw(CDrawContext* context) override;
  // A left press opens the field.
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  // Opens the field (when the control is in a frame and none is open).
  void takeFocus() override;
  // Closes an open field, taking its text.
  void looseFocus() override;
  bool removed(CView* parent) override;
  bool isTypeOf(IdStringPtr s) const override;

  IPlatformTextEdit* getPlatformTextEdit() const { return platformEdit; }
  bool isEditing() const { return platformEdit != nullptr; }

  // Field callbacks.
  CColor platformGetBackColor() const override { return backColor; }
  CColor platformGetFontColor() const override { return fontColor; }
  CFontRef platformGetFont() const override { return font; }
  CHoriTxtAlign platformGetHoriTxtAlign() const override { return horiTxtAlign; }
  const char* platformGetText() const override { return text; }
  CRect platformGetSize() const override;
  CRect platformGetVisibleSize() const override;
  CPoint platformGetTextInset() const override { return textInset; }
  void platformLooseFocus(bool returnPressed) override;
  void platformTextDidChange() override {}
  bool platformOnKeyDown(const VstKeyCode& key) override { return false; }

 protected:
  char text[256];
  IPlatformTextEdit* platformEdit = nullptr;
};

// Copies at most maxBytes bytes of src into dst (which holds maxBytes + 1), never splitting a
// UTF-8 character; returns the bytes copied.
int32 copyUtf8Bounded(char* dst, const char* src, int32 maxBytes);

}  // namespace VSTGUI
