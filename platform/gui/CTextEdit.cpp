/*
 * Text entry over a parameter display. The stored text sits in a shared buffer that any thread may
 * set. A field made by the frame is held in platformEdit, and only while editing. takeFocus opens
 * the field. looseFocus closes it and, when the text changed, commits it between beginEdit and
 * endEdit. platformLooseFocus sends the field's own close through the frame's focus.
 */
#include "platform/gui/CTextEdit.h"

#include <cstring>

#include "platform/gui/CFrame.h"

namespace VSTGUI {

// Writes up to maxBytes bytes plus a terminator, so dst needs maxBytes + 1 bytes; a null src
// copies as empty. Example: with a limit of 255 and a two-byte character at bytes 254–255, the
// count stops at 255, backs over the continuation byte there and keeps 254.
int32 copyUtf8Bounded(char* dst, const char* src, int32 maxBytes) {
  if (!src) src = "";
  int32 n = 0;
  while (n < maxBytes && src[n]) ++n;
  // A character cut at the limit goes whole.
  if (src[n] && n > 0) {
    int32 start = n;
    while (start > 0 && (static_cast<unsigned char>(src[start]) & 0xC0) == 0x80) --start;
    n = start;
  }
  memmove(dst, src, n);
  dst[n] = 0;
  return n;
}

CTextEdit::CTextEdit(const CRect& size, IControlListener* listener, int32 tag, const char* txt, CBitmap* background,
                     int32 style)
    : CParamDisplay(size, listener, tag, background, style) {
  setText(txt);
  setWantsFocus(true);
}

CTextEdit::~CTextEdit() {
  if (platformEdit) platformEdit->forget();
}

void CTextEdit::setText(const char* newText) {
  char copy[kTextSize];
  // Bounds the text before comparing, so a text that is equal after truncation leaves the display
  // clean.
  copyUtf8Bounded(copy, newText, kTextSize - 1);
  if (strcmp(copy, text.get()) == 0) return;
  text.set(copy);
  setDirty(true);
}

const char* CTextEdit::platformGetText() const {
  const auto now = text.get();
  // Copies into a member so the returned pointer outlives the temporary snapshot.
  memcpy(fieldText_, now.s, sizeof(fieldText_));
  return fieldText_;
}

void CTextEdit::draw(CDrawContext* context) {
  if (style & kNoDrawStyle) {
    setDirty(false);
    return;
  }
  drawBack(context);
  // While the field is open it shows the text; the display beneath stays empty.
  if (!platformEdit) drawPlatformText(context, text.get());
  setDirty(false);
}

CMouseEventResult CTextEdit::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!buttons.isLeftButton()) return kMouseEventNotHandled;
  CFrame* frame = getFrame();
  if (!frame) return kMouseEventNotHandled;
  // Already the focus view: the focus doesn't change, so the field is opened directly.
  if (frame->getFocusView() != this)
    frame->setFocusView(this);
  else
    takeFocus();
  return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus() {
  CFrame* frame = getFrame();
  if (platformEdit || !frame) return;
  platformEdit = frame->createPlatformTextEdit(this);
  setDirty(true);
}

void CTextEdit::looseFocus() {
  if (!platformEdit) return;
  // Cleared first: the listener may reopen the field or remove this control.
  IPlatformTextEdit* edit = platformEdit;
  platformEdit = nullptr;
  // Keeps this control alive through the listener calls below.
  CBaseObjectGuard keep(this);
  if (strcmp(edit->getText(), text.get()) != 0) {
    beginEdit();
    setText(edit->getText());
    valueChanged();
    endEdit();
  }
  edit->forget();
  setDirty(true);
}

void CTextEdit::platformLooseFocus(bool) {
  CBaseObjectGuard keep(this);
  CFrame* frame = getFrame();
  if (frame && frame->getFocusView() == this)
    frame->setFocusView(nullptr);  // which calls looseFocus
  else
    looseFocus();
}

CRect CTextEdit::platformGetSize() const { return getViewSizeInFrame(); }

CRect CTextEdit::platformGetVisibleSize() const { return getVisibleViewSizeInFrame(); }

bool CTextEdit::removed(CView* parent) {
  // Going away with the field open: the field closes and nothing is taken or reported.
  if (IPlatformTextEdit* edit = platformEdit) {
    platformEdit = nullptr;
    edit->forget();
  }
  return CParamDisplay::removed(parent);
}

bool CTextEdit::isTypeOf(IdStringPtr s) const {
  return (s && strcmp(s, "CTextEdit") == 0) || CParamDisplay::isTypeOf(s);
}

}  // namespace VSTGUI
