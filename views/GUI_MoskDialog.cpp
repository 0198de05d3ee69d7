#include "views/GUI_MoskDialog.h"

#include <algorithm>
#include <cmath>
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
  placeButtons();
  textBox = CRect(size.left + 52, size.top + 50, size.right - 52, size.top + 82);
}

void moskDialog::setZoom(double horizontal, double vertical) {
  zoomX = horizontal > 0 ? horizontal : 1;
  zoomY = vertical > 0 ? vertical : 1;
  placeButtons();
  setDirty(true);
}

CRect moskDialog::titleRect() const {
  const CCoord top = size.top + std::round(2 * zoomY);
  return CRect(size.left + std::round(5 * zoomX), top, size.right - std::round(6 * zoomX),
               top + std::round(26 * textScale()));
}

double moskDialog::textScale() const { return std::max(zoomY, double(kReadableSize / kFontSize)); }

// From the right: the second button 30 in from the edge, then the first and the third, 30
// apart, all 30 above the bottom (each distance times the zoom). A button is 70 x 20 times the
// zoom, or as large as its label needs at the text's size.
void moskDialog::placeButtons() {
  const double t = textScale();
  const CCoord w = std::round(70 * std::max(zoomX, t)), h = std::round(20 * std::max(zoomY, t));
  const CCoord gap = std::round(30 * zoomX), bottom = size.bottom - std::round(30 * zoomY);
  CCoord right = size.right - gap;
  for (CRect* button : {&secondButton, &firstButton, &thirdButton}) {
    *button = CRect(right - w, bottom - h, right, bottom);
    right -= w + gap;
  }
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

// Calls draw(line) for each line of string: lines of 140 bytes; a line wider than width goes
// on at the next one, broken at a blank where it can be, instead of being cut at both ends.
// The context's font is the one to measure with.
template <class Draw>
void forEachLine(CDrawContext* context, const char* string, CCoord width, Draw&& draw) {
  if (!string || !string[0]) return;
  const size_t length = strlen(string);
  for (size_t offset = 0; offset < length;) {
    char line[moskDialog::kLineBytes + 1];
    // A character that would straddle the cut starts the next line.
    size_t taken = std::max<size_t>(cutCopy(line, string + offset), 1);
    const size_t fitting = fittingLength(context, line, width);
    if (fitting < strlen(line)) {
      taken = fitting + (line[fitting] == ' ' ? 1 : 0);
      line[fitting] = 0;
    }
    offset += taken;
    draw(static_cast<const char*>(line));
  }
}

}  // namespace

// Lines keep clear of the panel's blue band.
int moskDialog::countLines(CDrawContext* context, const char* string, CFontRef font) {
  context->saveGlobalState();
  context->setFont(font, textSize, kNormalFace);
  int n = 0;
  forEachLine(context, string, workRect.getWidth() - 4 * kOutline - 8, [&](const char*) { ++n; });
  context->restoreGlobalState();
  return n;
}

void moskDialog::drawText(CDrawContext* context, const char* string, CFontRef font, bool fill) {
  context->saveGlobalState();
  context->setFont(font, textSize, kNormalFace);
  forEachLine(context, string, workRect.getWidth() - 4 * kOutline - 8, [&](const char* line) {
    context->saveGlobalState();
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
    workRect.offset(0, lineStep);
  });
  context->restoreGlobalState();
}

// The body's lines take the space between the title and the buttons: the first one's middle
// where the design has it (144 below the top, times the zoom) while the others fit below it,
// else higher. A text with more lines than fit there at the title's size is set smaller, in
// half pixels down to the smallest size. One that still does not fit (long names without
// blanks, at the smallest zooms) has its lines closed up, down to kClosestLines times the size
// apart, and only then is set smaller still, until it fits.
void moskDialog::fitBody(CDrawContext* context, const CRect& area) {
  const CCoord room = area.getHeight();
  workRect = area;
  int lines = 1;
  for (textSize = kFontSize * textScale();; textSize -= 0.5) {
    lines = std::max(countLines(context, body, kNormalFont), 1);
    lineStep = CCoord(kLineStep) * textSize / kFontSize;
    if (lines * lineStep <= room) break;
    if (textSize - 0.5 >= kSmallestSize) continue;
    lineStep = room / lines;
    if (lineStep >= kClosestLines * textSize || textSize - 0.5 < kLastResortSize) break;
  }
  CCoord middle = size.top + 144 * zoomY;
  middle = std::min(middle, area.bottom - (lines - 0.5) * lineStep);
  middle = std::max(middle, area.top + lineStep / 2);
  workRect = CRect(area.left, middle - lineStep / 2, area.right, middle + lineStep / 2);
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
  const double ts = textScale();
  textSize = kFontSize * ts;
  lineStep = CCoord(kLineStep) * ts;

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
    workRect = titleRect();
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
    // Between the title's band and the buttons, 4 clear of each (times the text's scale).
    const CCoord gap = std::round(4 * ts);
    fitBody(context, CRect(size.left + std::round(2 * zoomX), titleRect().bottom + gap,
                           size.right - std::round(2 * zoomX), firstButton.top - gap));
    bodyRect = workRect;
    drawText(context, body, kNormalFont, false);
    bodyRect.bottom = workRect.top;
  } else {
    bodyRect = CRect();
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
