/*
 * Implements the frame-drawn text field as a fixed UTF-8 buffer with a caret and an anchor byte
 * offset, the selection being the bytes between them. Keys reach onKeyDown, which offers each key
 * to the callback first and then edits the buffer or moves the caret. Mouse events turn an x
 * position into a byte offset through the per-offset widths that the last draw measured, so
 * positionAt returns length until a draw has run. Every change goes through changed, which tells
 * the frame and, for edits only, the callback. The field closes at most once: close unregisters it
 * from the frame, and finish then reports to the callback.
 */
#include "platform/gui/TextField.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gui/CFrame.h"
#include "platform/gui/CTextEdit.h"

namespace VSTGUI {

namespace {

const CColor kFieldBorder(0, 152, 239, 255);
const CColor kSelection(38, 104, 180, 255);

// Virtual keys of the VST 2 key code that the field acts on.
enum : unsigned char {
  kVirtBack = 1,
  kVirtTab = 2,
  kVirtReturn = 4,
  kVirtEscape = 6,
  kVirtSpace = 7,
  kVirtEnd = 9,
  kVirtHome = 10,
  kVirtLeft = 11,
  kVirtUp = 12,
  kVirtRight = 13,
  kVirtDown = 14,
  kVirtEnter = 19,
  kVirtNumpad0 = 24,
  kVirtNumpad9 = 33,
  kVirtDelete = 22
};
constexpr unsigned char kModShift = 1;
constexpr unsigned char kModCommand = 4 | 8;  // either of the two Ctrl-like roles

// A byte of the form 10xxxxxx continues a multi-byte UTF-8 character; the boundary helpers and
// positionAt step over such bytes so the caret stays between whole characters.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// UTF-8 of a code point; 0 bytes for what cannot be typed text.
int encodeUtf8(uint32 c, char out[4]) {
  // Rejects C0 and C1 controls, DEL, UTF-16 surrogate halves and values past U+10FFFF, so a key
  // standing for none of these inserts nothing.
  if (c < 32 || c == 127 || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return 0;
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  // Example: U+00E9 takes this branch, 0xC0 | (0xE9 >> 6) = 0xC3 and 0x80 | (0xE9 & 0x3F) = 0xA9.
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// The character a key from the host stands for (its numeric keypad keys come as virtual keys).
uint32 hostKeyCharacter(const VstKeyCode& key) {
  if (key.virt == kVirtSpace) return ' ';
  // Numeric keypad digits come as consecutive virtual keys, e.g. kVirtNumpad0 + 5 yields '5'.
  if (key.virt >= kVirtNumpad0 && key.virt <= kVirtNumpad9) return '0' + (key.virt - kVirtNumpad0);
  // Any virtual key not listed here is not text (0); only virt 0 falls through to the key's
  // character field.
  switch (key.virt) {
    case 34: return '*';
    case 35: return '+';
    case 37: return '-';
    case 38: return '.';
    case 39: return '/';
    case 57: return '=';
    case 0: break;
    default: return 0;
  }
  // A zero or negative character means the key carries no text.
  if (key.character <= 0) return 0;
  uint32 c = static_cast<uint32>(key.character);
  // Hosts send letters in lower case; Shift makes the capital.
  if ((key.modifier & kModShift) && c >= 'a' && c <= 'z') c -= 'a' - 'A';
  return c;
}

// Whether typed text (from the X input method) is printable: no control bytes.
bool printable(const char* s) {
  // Null or empty input counts as not typed, so onKeyDown falls back to the host's key code.
  if (!s || !s[0]) return false;
  for (; *s; ++s)
    if (static_cast<unsigned char>(*s) < 32 || *s == 127) return false;
  return true;
}

}  // namespace

// The callback's text is cut to kMaxBytes on a character boundary, and original keeps that cut
// copy for Escape to restore. ownerView is null when the callback is not a CView.
TextField::TextField(CFrame* f, IPlatformTextEditCallback* cb)
    : frame(f), callback(cb), ownerView(dynamic_cast<CView*>(cb)) {
  length = copyUtf8Bounded(text, callback->platformGetText(), kMaxBytes);
  memcpy(original, text, sizeof(text));
  // The field opens with its text selected, so typing replaces it.
  anchor = 0;
  caret = length;
  rect = callback->platformGetSize();
  // This registration lasts until close, the only place that unregisters the field.
  frame->registerTextField(this);
}

// alive is cleared first so an onKeyDown whose callback deleted the field returns before touching
// any member; close then unregisters if the field is still open.
TextField::~TextField() {
  *alive = false;
  close();
}

// The selection and scroll are dropped and changed(false) calls no platformTextDidChange; original
// is left as it was, so Escape still restores the opening text.
bool TextField::setText(const char* newText) {
  length = copyUtf8Bounded(text, newText, kMaxBytes);
  caret = anchor = length;
  scroll = 0;
  changed(false);
  return true;
}

// textFieldChanged is called with the old rectangle and again with the new one. After detach there
// is no callback and this returns false.
bool TextField::updateSize() {
  if (!callback) return false;
  if (frame) frame->textFieldChanged(this);
  rect = callback->platformGetSize();
  if (frame) frame->textFieldChanged(this);
  return true;
}

// With an empty visible rectangle, or no callback after detach, the whole normalized rectangle is
// used.
CRect TextField::getDrawRect() const {
  CRect r(rect);
  r.normalize();
  if (callback) {
    CRect visible = callback->platformGetVisibleSize();
    if (!visible.isEmpty()) r.bound(visible);
  }
  return r;
}

// open makes this run once; frame is cleared so later changed and updateSize calls no longer reach
// the frame.
void TextField::close() {
  if (!open) return;
  open = false;
  if (frame) frame->unregisterTextField(this);
  frame = nullptr;
}

// The callback is saved before close because the callback may release the field; nothing touches
// the field after the call. A second finish, or one after detach, does nothing.
void TextField::finish(bool returnPressed) {
  if (!open) return;
  IPlatformTextEditCallback* cb = callback;
  close();
  if (cb) cb->platformLooseFocus(returnPressed);
}

// callback and ownerView are cleared before close so nothing calls back into an owner that is
// going away.
void TextField::detach() {
  callback = nullptr;
  ownerView = nullptr;
  close();
}

void TextField::changed(bool textChanged) {
  if (frame) frame->textFieldChanged(this);
  if (textChanged && callback) callback->platformTextDidChange();
}

// Example: for "aé" (bytes 61 C3 A9), nextBoundary(1) steps to 2, skips the continuation byte at 2
// and returns 3; previousBoundary(3) returns 1.
int32 TextField::nextBoundary(int32 pos) const {
  if (pos >= length) return length;
  ++pos;
  while (pos < length && isContinuation(text[pos])) ++pos;
  return pos;
}

int32 TextField::previousBoundary(int32 pos) const {
  if (pos <= 0) return 0;
  --pos;
  while (pos > 0 && isContinuation(text[pos])) --pos;
  return pos;
}

// Bytes [from, to) are removed by moving the tail with its terminator (length - to + 1 bytes), so
// text stays null-terminated; with no selection from equals to and nothing changes.
void TextField::eraseSelection() {
  int32 from = std::min(caret, anchor), to = std::max(caret, anchor);
  memmove(text + from, text + to, length - to + 1);
  length -= to - from;
  caret = anchor = from;
}

void TextField::insert(const char* utf8, int32 bytes) {
  eraseSelection();
  // Only whole characters that still fit.
  int32 room = kMaxBytes - length;
  if (bytes > room) {
    bytes = room;
    while (bytes > 0 && isContinuation(utf8[bytes])) --bytes;
  }
  if (bytes <= 0) return;
  // The tail moves right with its terminator before the new bytes are copied in; the caret ends
  // after them with no selection.
  memmove(text + caret + bytes, text + caret, length - caret + 1);
  memcpy(text + caret, utf8, bytes);
  length += bytes;
  caret = anchor = caret + bytes;
}

// Returns -1 only when the field is closed; otherwise 1, since every key counts as used while
// open.
int32 TextField::onKeyDown(const VstKeyCode& key, const char* typed) {
  if (!open) return -1;
  if (callback) {
    // The callback may close and release this field.
    std::shared_ptr<bool> stillHere = alive;
    // askingCallback marks the trip for the frame. If the field was destroyed during the call no
    // member may be read, which is why stillHere is checked before askingCallback is reset.
    askingCallback = true;
    bool used = callback->platformOnKeyDown(key);
    if (!*stillHere) return 1;
    askingCallback = false;
    // A key the callback used, or one during which it closed the field, gets no further editing.
    if (used || !open) return 1;
  }
  const bool shift = (key.modifier & kModShift) != 0;
  bool edited = false;
  // With Shift the anchor stays and the selection grows; without it the selection collapses onto
  // the caret.
  auto moveCaret = [&](int32 to) {
    caret = to;
    if (!shift) anchor = caret;
  };
  switch (key.virt) {
    case kVirtReturn:
    case kVirtEnter: finish(true); return 1;
    case kVirtEscape:
      // The opening text is restored before finish, so the callback reads it in
      // platformLooseFocus.
      memcpy(text, original, sizeof(text));
      length = static_cast<int32>(strlen(text));
      finish(false);
      return 1;
    case kVirtBack:
      // With no selection, the character before the caret is selected and erased; at offset 0 the
      // anchor stays 0 and nothing is removed.
      if (!hasSelection()) anchor = previousBoundary(caret);
      eraseSelection();
      edited = true;
      break;
    case kVirtDelete:
      if (!hasSelection()) anchor = nextBoundary(caret);
      eraseSelection();
      edited = true;
      break;
    case kVirtLeft:
      // Without Shift a selection collapses to its left end rather than moving the caret.
      if (hasSelection() && !shift)
        caret = anchor = std::min(caret, anchor);
      else
        moveCaret(previousBoundary(caret));
      break;
    case kVirtRight:
      if (hasSelection() && !shift)
        caret = anchor = std::max(caret, anchor);
      else
        moveCaret(nextBoundary(caret));
      break;
    case kVirtHome:
    // Up and Down act as Home and End in this single-line field.
    case kVirtUp: moveCaret(0); break;
    case kVirtEnd:
    case kVirtDown: moveCaret(length); break;
    // Tab is taken without any effect.
    case kVirtTab: break;
    default:
      // With a Ctrl-like modifier only 'a' (select all) acts; every other such key is swallowed
      // rather than typed.
      if ((key.modifier & kModCommand) != 0) {
        if (key.character == 'a') {
          anchor = 0;
          caret = length;
        }
        break;
      }
      // Text from the X input method wins; otherwise the host's key code is turned into at most
      // one character.
      if (printable(typed)) {
        insert(typed, static_cast<int32>(strlen(typed)));
        edited = true;
      } else {
        char utf8[4];
        int n = encodeUtf8(hostKeyCharacter(key), utf8);
        if (n > 0) {
          insert(utf8, n);
          edited = true;
        }
      }
      break;
  }
  changed(edited);
  return 1;
}

// Picks the character boundary whose measured x (textLeft plus offset) lies nearest x; on ties the
// leftmost wins. offsets come from the last draw and may no longer match length, so the loop stays
// within both.
int32 TextField::positionAt(CCoord x) const {
  if (offsets.empty()) return length;
  int32 best = 0;
  CCoord bestDistance = 1e30;
  for (int32 i = 0; i <= length && i < static_cast<int32>(offsets.size()); ++i) {
    if (i < length && isContinuation(text[i])) continue;
    CCoord d = std::fabs(textLeft + offsets[i] - x);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void TextField::onMouseDown(const CPoint& where, const CButtonState& buttons) {
  if (!open) return;
  // A double click selects all; a Shift-click keeps the anchor and extends the selection.
  if (buttons.isDoubleClick()) {
    anchor = 0;
    caret = length;
  } else {
    caret = positionAt(where.x);
    if (!(buttons & kShift)) anchor = caret;
  }
  changed(false);
}

void TextField::onMouseMoved(const CPoint& where, const CButtonState& buttons) {
  // Dragging moves only the caret, so the anchor set at the mouse-down holds the other end;
  // nothing redraws unless the position changed.
  if (!open || !buttons.isLeftButton()) return;
  int32 to = positionAt(where.x);
  if (to == caret) return;
  caret = to;
  changed(false);
}

// Besides painting, this refreshes offsets, textLeft and scroll, which positionAt and later draws
// rely on.
void TextField::draw(CDrawContext* context) {
  if (!open || !callback) return;
  CRect r(rect);
  r.normalize();
  if (r.isEmpty()) return;
  // The clip is narrowed to the field's visible part and the whole state is restored at the end.
  context->saveGlobalState();
  CRect clip;
  context->getClipRect(clip);
  clip.bound(getDrawRect());
  context->setClipRect(clip);

  context->setDrawMode(kAliasing);
  context->setFillColor(callback->platformGetBackColor());
  context->drawRect(r, kDrawFilled);
  context->setFrameColor(kFieldBorder);
  context->setLineWidth(1);
  context->setLineStyle(kLineSolid);
  context->drawRect(r, kDrawStroked);

  const CPoint inset = callback->platformGetTextInset();
  CRect area(r);
  area.inset(inset.x + 3, inset.y);
  context->setFont(callback->platformGetFont());
  // Where each byte offset lies; a continuation byte shares its character's start.
  offsets.assign(length + 1, 0);
  for (int32 i = 1; i <= length; ++i) {
    if (i < length && isContinuation(text[i])) {
      offsets[i] = offsets[i - 1];
      continue;
    }
    // getStringWidth measures a prefix, so the byte after it is zeroed briefly and put back. For
    // "aé": offsets are 0, width("a"), width("a") again at the continuation byte, then
    // width("aé").
    char keep = text[i];
    text[i] = 0;
    offsets[i] = context->getStringWidth(text);
    text[i] = keep;
  }
  const CCoord total = offsets[length];
  const CCoord available = area.getWidth();
  CCoord left = area.left;
  // Text that fits resets scroll and follows the callback's alignment; e.g. 60 wide in 100
  // available, centred, starts 20 in.
  if (total <= available) {
    scroll = 0;
    CHoriTxtAlign align = callback->platformGetHoriTxtAlign();
    if (align == kCenterText)
      left = area.left + (available - total) / 2;
    else if (align == kRightText)
      left = area.right - total;
  } else {
    // Long text scrolls so that the caret stays in view.
    const CCoord caretX = offsets[caret];
    // Example: available 100, caret at x 250, scroll 0: scroll becomes 150, putting the caret at
    // the right edge; it is then clamped to [0, total - available].
    if (caretX - scroll > available) scroll = caretX - available;
    if (caretX - scroll < 0) scroll = caretX;
    scroll = std::max<CCoord>(0, std::min(scroll, total - available));
    left = area.left - scroll;
  }
  textLeft = left;

  // Caret and selection bars are 1.3 times the font size (at least 6, or 12 with no font), at most
  // the area's height less 2, centred vertically.
  const CCoord fontSize =
      std::max<CCoord>(6, callback->platformGetFont() ? callback->platformGetFont()->getSize() : 12);
  const CCoord barHeight = std::min(area.getHeight() - 2, std::round(fontSize * 1.3));
  const CCoord barTop = std::floor(area.top + (area.getHeight() - barHeight) / 2);
  if (hasSelection()) {
    CCoord a = std::round(left + offsets[std::min(caret, anchor)]);
    CCoord b = std::round(left + offsets[std::max(caret, anchor)]);
    context->setFillColor(kSelection);
    context->drawRect(CRect(a, barTop, b, barTop + barHeight), kDrawFilled);
  }
  context->setFontColor(callback->platformGetFontColor());
  context->drawString(text, CRect(left, area.top, left + total + 16, area.bottom), kLeftText, true);
  if (!hasSelection()) {
    // The caret is a 1-wide bar, kept between one pixel left of the area and its right edge.
    CCoord x = std::floor(left + offsets[caret]);
    x = std::max(area.left - 1, std::min(x, area.right));
    context->setFillColor(callback->platformGetFontColor());
    context->drawRect(CRect(x, barTop, x + 1, barTop + barHeight), kDrawFilled);
  }
  context->restoreGlobalState();
}

}  // namespace VSTGUI
