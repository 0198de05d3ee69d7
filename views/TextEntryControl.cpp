/*
 * A control that holds a short text and a value and opens the frame's platform text field. It
 * closes the field through looseFocus, which hands the typed text to fieldClosing and then tells
 * the parents. Return accepts the text, and Escape restores it before closing. dropField forgets
 * the field without any report. An edit gesture opened by a press ends at whichever of the two
 * comes first.
 */
#include "views/TextEntryControl.h"

#include <cstring>

#include "platform/gui/CFrame.h"
#include "views/ViewText.h"

using namespace VSTGUI;
using namespace vortrel::views;

namespace {
// Virtual keys of the VST 2 key code.
constexpr unsigned char kVirtualReturn = 4;
constexpr unsigned char kVirtualEscape = 6;
}  // namespace

TextEntryControl::TextEntryControl(const CRect& size, IControlListener* listener, int tag, CBitmap* background,
                                   long argument)
    : CControl(size, listener, tag, background), constructionArgument(argument) {
  setValue(0.f);
}

TextEntryControl::~TextEntryControl() {
  // The listener is cleared first, so the endEdit that dropField may call reaches no listener
  // during destruction.
  listener = nullptr;
  dropField();
}

void TextEntryControl::setText(const char* newText) {
  if (!newText) {
    if (text[0]) {
      text[0] = 0;
      setDirty(true);
    }
    return;
  }
  char copy[kTextSize];
  // cutCopy cuts the text to fit the buffer. The comparison uses the cut copy, so a long text that
  // matches once cut marks nothing dirty.
  cutCopy(copy, newText);
  if (strcmp(copy, text) == 0) return;
  memcpy(text, copy, sizeof(text));
  setDirty(true);
}

void TextEntryControl::getText(char* out) const {
  // out must have room for the whole text, terminator included.
  if (out) strcpy(out, text);
}

void TextEntryControl::setTextEditConvert(void (*f)(char*, char*)) { convert = f; }

void TextEntryControl::setTextEditConvert(void (*f)(char*, char*, void*), void* userData) {
  convertWithData = f;
  convertUserData = userData;
}

void TextEntryControl::takeFocus() {
  CFrame* frame = getFrame();
  if (platformEdit || !frame) return;
  accepted = false;
  // accepted starts out false, so a field that closes without Return reports not accepted.
  platformEdit = frame->createPlatformTextEdit(this);
}

bool TextEntryControl::isTakeable(const char* typed) const {
  // A text is rejected if it equals the current text, or if its first byte is below 32 or is 128
  // or above (negative as a signed char).
  return typed && strcmp(typed, text) != 0 && static_cast<signed char>(typed[0]) >= 32;
}

void TextEntryControl::looseFocus() {
  if (!platformEdit) return;
  // Cleared first, so that a second call (the listener, the frame) finds nothing to close.
  IPlatformTextEdit* edit = platformEdit;
  platformEdit = nullptr;
  // The guard keeps the control alive while fieldClosing reports, even if a listener removes the
  // control.
  CBaseObjectGuard keep(this);
  fieldClosing(edit->getText());
  edit->forget();
  // A gesture opened by a press ends only after fieldClosing, so the report falls inside it.
  if (pressEditOpen) {
    pressEditOpen = false;
    endEdit();
  }
  // The parents hear that the focus went, up to the first that takes the message.
  CView* receiver = getParentView() ? getParentView() : getFrame();
  while (receiver && receiver->notify(this, kMsgLooseFocus) != kMessageNotified) receiver = receiver->getParentView();
}

int32 TextEntryControl::onKeyDown(VstKeyCode& key) {
  if (!platformEdit) return -1;
  if (key.virt == kVirtualReturn) {
    accepted = true;
  } else if (key.virt == kVirtualEscape) {
    accepted = false;
    // Escape writes the current text back into the field, so the close reads an unchanged text and
    // isTakeable rejects it.
    platformEdit->setText(text);
  } else {
    return -1;
  }
  looseFocus();
  // Returning 1 means the key was taken; -1 passes it on.
  return 1;
}

bool TextEntryControl::removed(CView* parent) {
  dropField();
  return CControl::removed(parent);
}

void TextEntryControl::platformLooseFocus(bool returnPressed) {
  CBaseObjectGuard keep(this);
  CFrame* frame = getFrame();
  if (!frame) {
    // A notice after the control left its frame: nothing to do but let the field go.
    dropField();
    return;
  }
  // Return pressed in the platform field counts as accepting.
  accepted = returnPressed;
  if (frame->getFocusView() == this) frame->setFocusView(nullptr);  // which closes the field
  looseFocus();
}

bool TextEntryControl::platformOnKeyDown(const VstKeyCode& key) {
  CFrame* frame = getFrame();
  if (!platformEdit || !frame) return false;
  VstKeyCode copy = key;
  // The key goes through the frame's own handling, and an answer of 1 means some view took it.
  return frame->onKeyDown(copy) == 1;
}

bool TextEntryControl::buttonValueAt(const CPoint& where, float& value) const {
  // The buttons are tested second, first, then third, so where they overlap the second wins with
  // 0.8. A style of 0 or below tests only the first button, style 1 the first two, and style 2 all
  // three.
  if (style > 0 && insideWithEdges(secondButton, where))
    value = 0.8f;
  else if (insideWithEdges(firstButton, where))
    value = 1.f;
  else if (style == 2 && insideWithEdges(thirdButton, where))
    value = 0.9f;
  else
    return false;
  return true;
}

void TextEntryControl::openFieldFromPress() {
  if (!pressEditOpen) {
    beginEdit();
    pressEditOpen = true;
  }
  takeFocus();
  if (!platformEdit && pressEditOpen) {
    // No field came up (no frame): the press's edit ends here.
    pressEditOpen = false;
    endEdit();
  }
}

void TextEntryControl::dropField() {
  // Unlike looseFocus, this calls no fieldClosing, so no value is reported.
  if (IPlatformTextEdit* edit = platformEdit) {
    platformEdit = nullptr;
    edit->forget();
  }
  if (pressEditOpen) {
    pressEditOpen = false;
    endEdit();
  }
}

// Copies the text, button layout and converters, with the value last. The copy's listener, tag and
// open field stay its own.
void TextEntryControl::copyEntryStateTo(TextEntryControl& copy) const {
  copy.setText(text);
  copy.style = style;
  copy.firstButton = firstButton;
  copy.secondButton = secondButton;
  copy.thirdButton = thirdButton;
  copy.convert = convert;
  copy.convertWithData = convertWithData;
  copy.convertUserData = convertUserData;
  copy.setValue(getValue());
}

CPoint TextEntryControl::toFrame(CPoint p) const {
  // localToFrame changes its argument in place, and p is passed by value, so the caller's point is
  // left untouched.
  localToFrame(p);
  return p;
}
