// A parameter display that takes typed text: a click (or focus) opens the frame's text field
// over it; Return or a click elsewhere takes the typed text, Escape keeps the old one. A taken
// text that differs from the old one is stored and reported to the listener once.
#pragma once

#include "platform/gui/CParamDisplay.h"
#include "platform/gui/PlatformTextEdit.h"
#include "platform/gui/SharedText.h"

namespace VSTGUI {

class CTextEdit : public CParamDisplay, public IPlatformTextEditCallback {
 public:
  enum { kTextSize = 256 };

  CTextEdit(const CRect& size, IControlListener* listener, int32 tag, const char* text = nullptr,
            CBitmap* background = nullptr, int32 style = 0);
  ~CTextEdit() override;

  // Any thread: copies at most 255 bytes (whole characters) and marks the display dirty.
  virtual void setText(const char* text);
  // The text as it stands, copied out (any thread).
  SharedText<kTextSize>::Copy getText() const { return text.get(); }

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
  // The user-interface thread's copy, taken when the field asks.
  const char* platformGetText() const override;
  CRect platformGetSize() const override;
  CRect platformGetVisibleSize() const override;
  CPoint platformGetTextInset() const override { return textInset; }
  void platformLooseFocus(bool returnPressed) override;
  void platformTextDidChange() override {}
  bool platformOnKeyDown(const VstKeyCode& key) override { return false; }

 protected:
  SharedText<kTextSize> text;
  mutable char fieldText_[kTextSize] = {};  // platformGetText's copy
  IPlatformTextEdit* platformEdit = nullptr;
};

}  // namespace VSTGUI
