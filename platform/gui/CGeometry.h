// Points, rectangles and affine transforms of the GUI kit (coordinates are doubles;
// y grows downwards).
#pragma once

#include "platform/gui/CBaseObject.h"

namespace VSTGUI {

struct CPoint {
  CCoord x = 0, y = 0;

  constexpr CPoint() = default;
  constexpr CPoint(CCoord x, CCoord y) : x(x), y(y) {}

  CPoint& offset(CCoord dx, CCoord dy) {
    x += dx;
    y += dy;
    return *this;
  }
  CPoint& offset(const CPoint& p) { return offset(p.x, p.y); }
  CPoint& makeIntegral();
  bool isInside(const struct CRect& r) const;

  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CPoint& o) const { return !(*this == o); }
  CPoint operator+(const CPoint& o) const { return CPoint(x + o.x, y + o.y); }
  CPoint operator-(const CPoint& o) const { return CPoint(x - o.x, y - o.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint& operator+=(const CPoint& o) { return offset(o.x, o.y); }
  CPoint& operator-=(const CPoint& o) { return offset(-o.x, -o.y); }
};

struct CRect {
  CCoord left = 0, top = 0, right = 0, bottom = 0;

  constexpr CRect() = default;
  constexpr CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}
  // A rectangle at origin with the given size (x = width, y = height).
  constexpr CRect(const CPoint& origin, const CPoint& size)
      : left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y) {}

  CCoord getWidth() const { return right - left; }
  CCoord getHeight() const { return bottom - top; }
  CRect& setWidth(CCoord w) {
    right = left + w;
    return *this;
  }
  CRect& setHeight(CCoord h) {
    bottom = top + h;
    return *this;
  }
  CPoint getTopLeft() const { return CPoint(left, top); }
  CPoint getTopRight() const { return CPoint(right, top); }
  CPoint getBottomLeft() const { return CPoint(left, bottom); }
  CPoint getBottomRight() const { return CPoint(right, bottom); }
  CPoint getCenter() const { return CPoint(left + getWidth() / 2, top + getHeight() / 2); }
  CPoint getSize() const { return CPoint(getWidth(), getHeight()); }
  CRect& setTopLeft(const CPoint& p) {
    left = p.x;
    top = p.y;
    return *this;
  }
  CRect& setBottomRight(const CPoint& p) {
    right = p.x;
    bottom = p.y;
    return *this;
  }
  CRect& setSize(const CPoint& s) {
    right = left + s.x;
    bottom = top + s.y;
    return *this;
  }

  CRect& offset(CCoord dx, CCoord dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    return *this;
  }
  CRect& offset(const CPoint& p) { return offset(p.x, p.y); }
  CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }
  CRect& moveTo(const CPoint& p) { return moveTo(p.x, p.y); }
  CRect& inset(CCoord dx, CCoord dy) {
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
    return *this;
  }
  CRect& extend(CCoord dx, CCoord dy) { return inset(-dx, -dy); }
  // Swaps the edges where left > right or top > bottom.
  CRect& normalize();
  // Rounds the edges to whole pixels (half up).
  CRect& makeIntegral();

  // Inside means left <= x < right and top <= y < bottom.
  bool pointInside(const CPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool isEmpty() const { return !(right > left && bottom > top); }
  bool rectOverlap(const CRect& r) const {
    return r.left < right && r.right > left && r.top < bottom && r.bottom > top;
  }
  // Intersection with r (an empty result collapses onto this rectangle's corner).
  CRect& bound(const CRect& r);
  // Smallest rectangle holding both; an empty rectangle adds nothing.
  CRect& unite(const CRect& r);

  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const CRect& o) const { return !(*this == o); }
};

inline bool CPoint::isInside(const CRect& r) const { return r.pointInside(*this); }

// Affine transform: x' = m11 x + m12 y + dx, y' = m21 x + m22 y + dy.
struct CGraphicsTransform {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  constexpr CGraphicsTransform() = default;
  constexpr CGraphicsTransform(double m11, double m12, double m21, double m22, double dx, double dy)
      : m11(m11), m12(m12), m21(m21), m22(m22), dx(dx), dy(dy) {}

  // Each of these applies the operation after the present transform.
  CGraphicsTransform& translate(double x, double y) {
    dx += x;
    dy += y;
    return *this;
  }
  CGraphicsTransform& translate(const CPoint& p) { return translate(p.x, p.y); }
  CGraphicsTransform& scale(double x, double y);
  CGraphicsTransform& rotate(double degrees);
  CGraphicsTransform& rotate(double degrees, const CPoint& center);

  CPoint& transform(CPoint& p) const {
    double x = m11 * p.x + m12 * p.y + dx;
    double y = m21 * p.x + m22 * p.y + dy;
    p.x = x;
    p.y = y;
    return p;
  }
  // Bounding box of the transformed corners.
  CRect& transform(CRect& r) const;
  bool isInvariant() const { return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0; }
  bool isInvertible() const;
  CGraphicsTransform inverse() const;
  // (a * b) applies b first, then a.
  CGraphicsTransform operator*(const CGraphicsTransform& b) const;
  bool operator==(const CGraphicsTransform& o) const {
    return m11 == o.m11 && m12 == o.m12 && m21 == o.m21 && m22 == o.m22 && dx == o.dx && dy == o.dy;
  }
};

}  // namespace VSTGUI
