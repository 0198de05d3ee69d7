// The text field a control opens for typed input. The frame draws it over its views and
// routes keys to it (X key events of the editor's window and the host's effEditKeyDown alike);
// the control behind it answers the callbacks below for its look and its text, and learns
// through them when the field is done.
#pragma once

#include "platform/gui/CColor.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFontDesc.h"
#include "platform/gui/CGeometry.h"
#include "platform/vst2/AEffect.h"

namespace VSTGUI {

class IPlatformTextEditCallback {
 public:
  virtual ~IPlatformTextEditCallback() {}
  virtual CColor platformGetBackColor() const = 0;
  virtual CColor platformGetFontColor() const = 0;
  virtual CFontRef platformGetFont() const = 0;
  virtual CHoriTxtAlign platformGetHoriTxtAlign() const = 0;
  // The text the field opens with.
  virtual const char* platformGetText() const = 0;
  // Where the field lies, in frame coordinates; the visible part clips it.
  virtual CRect platformGetSize() const = 0;
  virtual CRect platformGetVisibleSize() const = 0;
  virtual CPoint platformGetTextInset() const = 0;
  // The field is done: Return (true), Escape or a click elsewhere (false). The owner takes
  // the text it wants and releases the field; the field shows no more after this.
  virtual void platformLooseFocus(bool returnPressed) = 0;
  virtual void platformTextDidChange() = 0;
  // Every key reaches the callback first; true means it was used and the field ignores it.
  virtual bool platformOnKeyDown(const VstKeyCode& key) = 0;
};

class IPlatformTextEdit : public CBaseObject {
 public:
  // The field's text, UTF-8, at most kMaxBytes bytes.
  virtual const char* getText() const = 0;
  // Replaces the text (cut to kMaxBytes on a character boundary), the caret at its end.
  virtual bool setText(const char* text) = 0;
  // Takes the callback's rectangle anew.
  virtual bool updateSize() = 0;
  // Whether the field still shows and takes keys.
  virtual bool isOpen() const = 0;

  static constexpr int32 kMaxBytes = 255;
};

}  // namespace VSTGUI
