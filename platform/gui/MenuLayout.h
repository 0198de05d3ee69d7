// The look of one level of an open menu: where its rows lie (in columns of the menu's rows
// per column) and how the level is drawn. Independent of the window system, so a level can
// be drawn offscreen as well.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/CDrawContext.h"

namespace VSTGUI {

class COptionMenu;

namespace MenuMetrics {
inline constexpr CCoord kRowHeight = 22;
inline constexpr CCoord kSeparatorHeight = 9;
inline constexpr CCoord kPadding = 4;       // above the first and below the last row
inline constexpr CCoord kCheckGutter = 24;  // left of the text, where check marks go
inline constexpr CCoord kTextRight = 14;    // right of the text
inline constexpr CCoord kArrowWidth = 16;   // right of the text in a column with submenus
inline constexpr CCoord kMinTextWidth = 64;
inline constexpr CCoord kMaxTextWidth = 420;  // longer titles end in an ellipsis
inline constexpr CCoord kFontSize = 13;
inline constexpr CCoord kScrollMark = 12;  // the strip at an edge with more columns beyond it
}  // namespace MenuMetrics

class MenuLevelLayout {
 public:
  // Measures the menu's titles with context (any context: only its font machinery is used).
  void build(COptionMenu* menu, CDrawContext& context);

  COptionMenu* getMenu() const { return menu; }
  CCoord getWidth() const { return width; }
  CCoord getHeight() const { return height; }
  int32 getNbRows() const { return static_cast<int32>(rows.size()); }
  // A row's rectangle in the level's coordinates (origin at its top-left corner).
  const CRect& getRowRect(int32 row) const { return rows[row].rect; }
  // The row under p, or -1.
  int32 rowAt(const CPoint& p) const;
  // Where a view of the level visibleWidth wide, now starting at scroll, starts after moving
  // one column on (direction > 0) or back: a column's left edge, within 0 and the last view.
  CCoord scrolledByColumn(CCoord scroll, CCoord visibleWidth, int direction) const;

  // Draws the level at the origin; hoverRow is highlighted. With visibleWidth given, only the
  // part from scroll on is drawn, at the origin, with marks at the edges that have more
  // columns beyond them.
  void draw(CDrawContext& context, int32 hoverRow, CCoord scroll = 0, CCoord visibleWidth = -1) const;

 private:
  struct Row {
    CRect rect;
    std::string shown;  // the title, shortened to fit
  };
  void drawRows(CDrawContext& context, int32 hoverRow, CCoord from, CCoord to) const;

  COptionMenu* menu = nullptr;
  std::vector<Row> rows;
  std::vector<CCoord> columnRights;
  CCoord width = 0, height = 0;
};

}  // namespace VSTGUI
