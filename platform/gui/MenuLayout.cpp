/*
 * Lays out one level of a COptionMenu as columns of at most getNbItemsPerColumn() rows, and draws
 * that level, possibly scrolled sideways. build() has to run first: it stores the menu pointer,
 * each row's shortened title and rectangle, each column's right edge, and the level's width and
 * height, which rowAt(), scrolledByColumn(), draw() and drawRows() then read. drawRows() looks
 * entries up by row index, so the layout holds only while the menu's entries stay as they were at
 * build(). draw() shifts the rows by the scroll offset, then adds edge arrows and a border in
 * unshifted coordinates.
 */
#include "platform/gui/MenuLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/COptionMenu.h"

namespace VSTGUI {

using namespace MenuMetrics;

namespace {

const CColor kBack(38, 38, 40, 255);
const CColor kBorder(92, 92, 98, 255);
const CColor kDivider(66, 66, 70, 255);
const CColor kText(228, 228, 228, 255);
const CColor kDisabledText(118, 118, 124, 255);
const CColor kTitleText(150, 150, 156, 255);
const CColor kHoverBack(16, 112, 196, 255);
const CColor kHoverText(255, 255, 255, 255);

const CFontDesc kMenuFont("DejaVu Sans", kFontSize, kNormalFace);
const CFontDesc kTitleFont("DejaVu Sans", kFontSize, kBoldFace);

// Byte length of the UTF-8 character starting at s (1 for a stray byte).
int utf8Length(const char* s) {
  unsigned char c = static_cast<unsigned char>(*s);
  // The lead byte's top bits give the length: 0xC3, for example, has c >> 5 == 6 and so gives 2
  // bytes, while a continuation byte met as a lead gives 1.
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  for (int i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
  return n;
}

// The title as shown: cut before the character that would pass maxWidth, with an ellipsis.
std::string fitTitle(CDrawContext& context, const char* title, CCoord maxWidth) {
  std::string text(title ? title : "");
  if (context.getStringWidth(text.c_str()) <= maxWidth) return text;
  std::string cut;
  // Grows the cut one whole character at a time while the cut plus the ellipsis still fits. If not
  // even the first character fits, only the ellipsis is returned.
  for (size_t i = 0; i < text.size();) {
    int n = utf8Length(text.c_str() + i);
    std::string next = cut + text.substr(i, n);
    if (context.getStringWidth((next + "\u2026").c_str()) > maxWidth) break;
    cut = next;
    i += n;
  }
  return cut + "\u2026";
}

}  // namespace

void MenuLevelLayout::build(COptionMenu* m, CDrawContext& context) {
  menu = m;
  rows.clear();
  columnRights.clear();
  const int32 count = menu->getNbEntries();
  // At least one row per column, so a zero or negative count cannot stall the column loop.
  const int32 perColumn = std::max<int32>(1, menu->getNbItemsPerColumn());
  rows.resize(count);
  CCoord left = 0;
  height = 0;
  // An empty menu still gets one column, of minimum text width and padding height, so the level is
  // never zero-sized; the break at the loop's end stops that single pass.
  for (int32 first = 0; first < count || (count == 0 && first == 0); first += perColumn) {
    const int32 last = std::min(count, first + perColumn);
    CCoord textWidth = kMinTextWidth;
    bool arrows = false;
    for (int32 i = first; i < last; ++i) {
      CMenuItem* item = menu->getEntry(i);
      // Separators have no text and never widen the column.
      if (item->isSeparator()) continue;
      context.setFont(item->isTitle() ? &kTitleFont : &kMenuFont);
      rows[i].shown = fitTitle(context, item->getTitle(), kMaxTextWidth);
      textWidth = std::max(textWidth, std::ceil(context.getStringWidth(rows[i].shown.c_str())));
      arrows = arrows || item->hasSubmenu();
    }
    // Every row in a column shares one width, and arrow space is added only when some item of that
    // column has a submenu.
    const CCoord columnWidth = kCheckGutter + textWidth + kTextRight + (arrows ? kArrowWidth : 0);
    CCoord y = kPadding;
    for (int32 i = first; i < last; ++i) {
      CCoord h = menu->getEntry(i)->isSeparator() ? kSeparatorHeight : kRowHeight;
      // Rectangles are inset one pixel from the column's edges, so they leave the divider and
      // border lines uncovered.
      rows[i].rect = CRect(left + 1, y, left + columnWidth - 1, y + h);
      y += h;
    }
    // The level is as tall as its tallest column.
    height = std::max(height, y + kPadding);
    left += columnWidth;
    // Each entry is a column's right edge, which is also the next column's left edge; the last
    // entry equals width.
    columnRights.push_back(left);
    if (count == 0) break;
  }
  width = left;
}

int32 MenuLevelLayout::rowAt(const CPoint& p) const {
  for (int32 i = 0; i < getNbRows(); ++i)
    if (rows[i].rect.pointInside(p)) return i;
  return -1;
}

CCoord MenuLevelLayout::scrolledByColumn(CCoord scroll, CCoord visibleWidth, int direction) const {
  // Example: three 100-wide columns give columnRights 100, 200, 300, and with visibleWidth 150 the
  // last scroll is 150. Forward from 0 goes to 100; forward from 100 finds 200, which is clamped
  // to 150; backward from 150 goes to 100, the last edge before it.
  const CCoord last = std::max<CCoord>(0, width - visibleWidth);
  CCoord to = direction > 0 ? last : 0;
  for (size_t c = 0; c + 1 < columnRights.size(); ++c) {
    const CCoord left = columnRights[c];  // the next column's left edge
    if (direction > 0 && left > scroll) {
      to = left;
      break;
    }
    if (direction < 0 && left < scroll) to = left;
  }
  return std::clamp<CCoord>(to, 0, last);
}

void MenuLevelLayout::draw(CDrawContext& context, int32 hoverRow, CCoord scroll, CCoord visibleWidth) const {
  // A negative visibleWidth shows the whole level, so no scroll marks appear.
  if (visibleWidth < 0) visibleWidth = width;
  {
    // The transform lasts only to the end of this block, so the marks and border below are placed
    // in the visible area's own coordinates.
    CDrawContext::Transform shift(context, CGraphicsTransform().translate(-scroll, 0));
    drawRows(context, hoverRow, scroll, scroll + visibleWidth);
  }
  const CRect shown(0, 0, visibleWidth, height);
  // More columns beyond an edge: a strip with an arrow pointing there.
  auto mark = [&](CCoord left, bool pointsRight) {
    context.setDrawMode(kAliasing);
    context.setFillColor(kBack);
    context.drawRect(CRect(left, 1, left + kScrollMark, height - 1), kDrawFilled);
    context.setDrawMode(kAntiAliasing | kNonIntegralMode);
    context.setFillColor(kText);
    const CCoord cy = std::floor(height / 2), tip = pointsRight ? left + kScrollMark - 3 : left + 3;
    const CCoord back = pointsRight ? left + 4 : left + kScrollMark - 4;
    CGraphicsPath* arrow = context.createGraphicsPath();
    arrow->beginSubpath(CPoint(back, cy - 5));
    arrow->addLine(CPoint(tip, cy));
    arrow->addLine(CPoint(back, cy + 5));
    arrow->closeSubpath();
    context.drawGraphicsPath(arrow, CDrawContext::kPathFilled);
    arrow->forget();
  };
  if (scroll > 0) mark(0, false);
  if (scroll + visibleWidth < width) mark(visibleWidth - kScrollMark, true);
  context.setDrawMode(kAliasing);
  context.setFrameColor(kBorder);
  // The border is drawn last, so no row or mark paints over it.
  context.drawRect(shown, kDrawStroked);
}

// The rows that lie (partly) between the level's x coordinates from and to.
void MenuLevelLayout::drawRows(CDrawContext& context, int32 hoverRow, CCoord from, CCoord to) const {
  // The whole level's background is filled in level coordinates, which draw() has already shifted
  // by the scroll.
  const CRect all(0, 0, width, height);
  context.setDrawMode(kAliasing);
  context.setFillColor(kBack);
  context.drawRect(all, kDrawFilled);
  context.setLineWidth(1);
  context.setLineStyle(kLineSolid);
  context.setFrameColor(kDivider);
  // Draws a divider at each boundary between two columns; the last right edge lies on the border
  // and is skipped.
  for (size_t c = 0; c + 1 < columnRights.size(); ++c)
    context.drawLine(CPoint(columnRights[c], kPadding), CPoint(columnRights[c], height - kPadding - 1));

  for (int32 i = 0; i < getNbRows(); ++i) {
    CMenuItem* item = menu->getEntry(i);
    const CRect& r = rows[i].rect;
    // Rows that lie wholly outside from..to are not drawn.
    if (r.right < from || r.left > to) continue;
    const CCoord cy = std::floor((r.top + r.bottom) / 2);
    if (item->isSeparator()) {
      context.setDrawMode(kAliasing);
      context.setFrameColor(kDivider);
      context.drawLine(CPoint(r.left + 7, cy), CPoint(r.right - 8, cy));
      continue;
    }
    // Titles and disabled items are never highlighted, even under the pointer.
    const bool hover = i == hoverRow && !item->isTitle() && item->isEnabled();
    if (hover) {
      context.setDrawMode(kAliasing);
      context.setFillColor(kHoverBack);
      context.drawRect(r, kDrawFilled);
    }
    const CColor textColor = hover               ? kHoverText
                             : item->isTitle()   ? kTitleText
                             : item->isEnabled() ? kText
                                                 : kDisabledText;
    if (menu->showsCheckMark(i)) {
      context.setDrawMode(kAntiAliasing | kNonIntegralMode);
      context.setFrameColor(textColor);
      context.setLineWidth(1.8);
      context.setLineStyle(CLineStyle(CLineStyle::kLineCapRound, CLineStyle::kLineJoinRound));
      CGraphicsPath* tick = context.createGraphicsPath();
      tick->beginSubpath(CPoint(r.left + 7, cy + 0.5));
      tick->addLine(CPoint(r.left + 10.5, cy + 4));
      tick->addLine(CPoint(r.left + 17, cy - 4.5));
      context.drawGraphicsPath(tick, CDrawContext::kPathStroked);
      tick->forget();
      // Stroke settings go back to one pixel and solid, so later separators in this pass are not
      // drawn with the tick's width and round caps.
      context.setLineWidth(1);
      context.setLineStyle(kLineSolid);
    }
    if (item->hasSubmenu()) {
      context.setDrawMode(kAntiAliasing | kNonIntegralMode);
      context.setFillColor(textColor);
      CGraphicsPath* arrow = context.createGraphicsPath();
      arrow->beginSubpath(CPoint(r.right - 14, cy - 4));
      arrow->addLine(CPoint(r.right - 9, cy + 0.5));
      arrow->addLine(CPoint(r.right - 14, cy + 5));
      arrow->closeSubpath();
      context.drawGraphicsPath(arrow, CDrawContext::kPathFilled);
      arrow->forget();
    }
    context.setFont(item->isTitle() ? &kTitleFont : &kMenuFont);
    context.setFontColor(textColor);
    // The text starts after the check gutter whether or not a tick is shown, so the titles line
    // up.
    context.drawString(rows[i].shown.c_str(), CRect(r.left + kCheckGutter, r.top, r.right, r.bottom), kLeftText);
  }
}

}  // namespace VSTGUI
