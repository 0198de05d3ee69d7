#include "views/GUI_MoskDialog.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/CFrame.h"
#include "views/Palette.h"
#include "views/PixelDrawing.h"
#include "views/ViewText.h"

using namespace VSTGUI;
using namespace vortrel::views;

namespace {
constexpr CColor kPanelFill(24, 24, 24, 240);
constexpr CColor kPanelBlue(0, 152, 239, 255);
constexpr CColor kEntryFrame(0, 255, 0, 255);
constexpr CColor kTitleUnderline(128, 128, 128, 255);
constexpr CCoord kOutline = 3;
}  // namespace

moskDialog::moskDialog(const CRect& size, IControlListener* listener, int tag, CBitmap* background, long argument)
    : TextEntryControl(size, listener, tag, background, argument) {
  const CCoord L = size.left, T = size.top, R = size.right, B = size.bottom;
  firstButton = CRect(R - 200, B - 50, R - 130, B - 30);
  secondButton = CRect(R - 100, B - 50, R - 30, B - 30);
  thirdButton = CRect(R - 300, B - 50, R - 230, B - 30);
  textBox = CRect(L + 52, T + 50, R - 52, T + 82);
}

CBaseObject* moskDialog::newCopy() const {
  moskDialog* copy = new moskDialog(size, listener, tag, background, constructionArgument);
  copyEntryStateTo(*copy);
  copy->setDialogText(title, body);
  copy->setThirdLabel(thirdLabel);
  memcpy(copy->enteredText, enteredText, sizeof(enteredText));
  copy->entryStarted = entryStarted;
  return copy;
}

void moskDialog::setDialogText(const char* newTitle, const char* newBody) {
  cutCopy(title, newTitle);
  cutCopy(body, newBody);
  setDirty(true);
}

void moskDialog::setThirdLabel(const char* label) {
  cutCopy(thirdLabel, label);
  setDirty(true);
}

CRect moskDialog::platformGetSize() const {
  CRect r = getViewSizeInFrame();
  return CRect(r.left + 318, r.top + 34, r.right - 318, r.bottom - 310);
}

CRect moskDialog::platformGetVisibleSize() const {
  CRect r = getVisibleViewSizeInFrame();
  return CRect(r.left + 318, r.top + 34, r.right - 318, r.bottom - 310);
}

namespace {

// Where a line that is wider than width breaks: after its last blank that leaves a start that
// fits, else after as many whole characters as fit (one at least). A line that fits is whole.
size_t fittingLength(CDrawContext* context, const char* line, CCoord width) {
  const size_t length = strlen(line);
  if (context->getStringWidth(line) <= width) return length;
  char start[moskDialog::kLineBytes + 1];
  auto fits = [&](size_t n) {
    std::memcpy(start, line, n);
    start[n] = 0;
    return context->getStringWidth(start) <= width;
  };
  auto isCharStart = [&](size_t i) { return (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80; };
  size_t good = 0;
  for (size_t n = 1; n < length; ++n)
    if (isCharStart(n)) {
      if (!fits(n)) break;
      good = n;
    }
  if (good == 0) {  // not even one character fits: it goes alone
    good = 1;
    while (good < length && !isCharStart(good)) ++good;
    return good;
  }
  for (size_t n = good; n > 0; --n)
    if (line[n] == ' ') return n;
  return good;
}

}  // namespace

void moskDialog::drawText(CDrawContext* context, const char* string, CFontRef font, bool fill) {
  if (!string || !string[0]) return;
  const size_t length = strlen(string);
  for (size_t offset = 0; offset < length;) {
    char line[kLineBytes + 1];
    // A character that would straddle the cut starts the next line.
    size_t taken = std::max<size_t>(cutCopy(line, string + offset), 1);
    context->saveGlobalState();
    context->setFont(font, 0, kNormalFace);
    // A line wider than the panel goes on at the next one, broken at a blank where it can be,
    // instead of being cut at both ends; it keeps clear of the panel's blue band.
    const size_t fitting = fittingLength(context, line, workRect.getWidth() - 4 * kOutline - 8);
    if (fitting < strlen(line)) {
      taken = fitting + (line[fitting] == ' ' ? 1 : 0);
      line[fitting] = 0;
    }
    offset += taken;
    CRect clip;
    context->getClipRect(clip);
    context->setClipRect(CRect(workRect).bound(clip));
    if (fill) {
      context->setFillColor(kBlackCColor);
      context->drawRect(workRect, kDrawFilled);
      context->drawString(line, workRect, kCenterText, true);
    } else {
      context->setFontColor(kBlackCColor);
      context->drawString(line, CRect(workRect).offset(1, 1), kCenterText, true);
      context->setFontColor(kWhiteCColor);
      context->drawString(line, workRect, kCenterText, true);
    }
    context->restoreGlobalState();
    workRect.offset(0, kLineStep);
  }
}

void moskDialog::draw(CDrawContext* context) {
  if (style < 0) {
    setDirty(false);
    return;
  }
  context->setLineWidth(kOutline);
  if (platformEdit) setDirty(false);
  context->setDrawMode(kAntiAliasing);
  context->setFillColor(kPanelFill);
  context->drawRect(size, kDrawFilled);
  // A blue band inside a dark edge: lines of 3 on the edge and 3 further in, the dark one
  // over the first.
  strokeOnEdges(context, size, kOutline, kPanelBlue);
  strokeOnEdges(context, CRect(size).inset(3, 3), kOutline, kPanelBlue);
  strokeOnEdges(context, size, kOutline, BackgroundPanelColor);
  CColor outline = BackgroundPanelColor;

  if (style != 4) {
    outline = kPanelBlue;
    auto button = [&](const CRect& r, const char* label) {
      context->setFillColor(insideWithEdges(r, hoverPoint) ? WaveformMouseOverFill : BackgroundPanelColor);
      context->drawRect(r, kDrawFilled);
      strokeOnEdges(context, r, kOutline, kPanelBlue);
      workRect = r;
      drawText(context, label, kNormalFont, false);
    };
    button(firstButton, "OK");
    if (style > 0 && style != 6) button(secondButton, style == 5 ? "Guess" : "Cancel");
    if (style == 2) button(thirdButton, thirdLabel);
  }

  if (hasTextEntry()) {
    if (!accepted) {
      CRect field = platformGetSize();
      CPoint tl = field.getTopLeft(), br = field.getBottomRight();
      frameToLocal(tl);
      frameToLocal(br);
      strokeOnEdges(context, CRect(tl, br - tl), kOutline, kEntryFrame);
    }
    if (text[0]) {
      memcpy(enteredText, text, sizeof(enteredText));
      text[0] = 0;
    }
    if (enteredText[0]) {
      // A conversion lands in the current text, which the next draw takes over.
      if (convertWithData)
        convertWithData(text, enteredText, convertUserData);
      else if (convert)
        convert(text, enteredText);
      text[kTextSize - 1] = 0;
      workRect = textBox;
      drawText(context, enteredText, kNormalFont, false);
      setDirty(false);
    }
  }

  if (static_cast<signed char>(title[0]) > 0) {
    workRect = CRect(size.left + 5, size.top + 2, size.right - 6, size.top + 28);
    context->setFillColor(WaveformMouseOverFill);
    context->drawRect(workRect, kDrawFilled);
    // Underlined in the outline colour, with a grey line below.
    context->setFillColor(outline);
    context->drawRect(CRect(workRect.left, workRect.bottom, workRect.right, workRect.bottom + 1), kDrawFilled);
    context->setFillColor(kTitleUnderline);
    context->drawRect(CRect(workRect.left, workRect.bottom + 1, workRect.right, workRect.bottom + 2), kDrawFilled);
    drawText(context, title, kNormalFont, false);
  }
  if (static_cast<signed char>(body[0]) > 0) {
    workRect = CRect(size.left + 2, size.top + 32, size.right - 2, size.top + 256);
    drawText(context, body, kNormalFont, false);
  }
  setDirty(false);
}

bool moskDialog::onAnswerButton(const CPoint& where) const {
  float ignored;
  return buttonValueAt(where, ignored);
}

CMouseEventResult moskDialog::onMouseDown(CPoint& where, const CButtonState& buttons) {
  storedButtons = buttons & kButtonsAndModifiersMask;
  setValue(0.f);
  if (hasTextEntry() && !accepted) {
    if (platformGetSize().pointInside(toFrame(where))) {
      openFieldFromPress();
      entryStarted = true;
      return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    if (!entryStarted) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  if (style == 4) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  float v;
  if (buttonValueAt(where, v)) {
    setValue(v);
    valueChanged();
  }
  return kMouseEventHandled;
}

CMouseEventResult moskDialog::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  hoverPoint = where;
  if (onAnswerButton(where)) {
    hoverOn = true;
    setDirty(true);
  } else if (hoverOn) {
    hoverOn = false;
    setDirty(true);
  }
  return kMouseEventHandled;
}

CMouseEventResult moskDialog::onMouseUp(CPoint& where, const CButtonState& buttons) {
  hoverPoint = CPoint(-1, -1);
  setDirty(true);
  return kMouseEventHandled;
}

void moskDialog::fieldClosing(const char* typed) {
  // Taken whether or not Return closed the field; Escape has put the old text back first.
  if (isTakeable(typed)) {
    beginEdit();
    setText(typed);
    cutCopy(enteredText, typed, kEnteredKeep);
    changed = true;
    endEdit();
  }
  setDirty(true);
}
