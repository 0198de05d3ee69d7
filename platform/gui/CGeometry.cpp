/*
 * Rounds points and rectangles to whole pixels, normalizes, intersects and unites rectangles, and
 * builds, composes, applies and inverts affine transforms. scale and rotate left-multiply a new
 * matrix onto the present one, so each new operation applies after everything already in the
 * transform.
 */
#include "platform/gui/CGeometry.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

CPoint& CPoint::makeIntegral() {
  // floor(x + 0.5) rounds halves upward, negatives included: 2.5 becomes 3 and -2.5 becomes -2.
  x = std::floor(x + 0.5);
  y = std::floor(y + 0.5);
  return *this;
}

CRect& CRect::normalize() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return *this;
}

CRect& CRect::makeIntegral() {
  left = std::floor(left + 0.5);
  top = std::floor(top + 0.5);
  right = std::floor(right + 0.5);
  bottom = std::floor(bottom + 0.5);
  return *this;
}

CRect& CRect::bound(const CRect& r) {
  left = std::max(left, r.left);
  top = std::max(top, r.top);
  right = std::min(right, r.right);
  bottom = std::min(bottom, r.bottom);
  // Without overlap the far edges are pulled back to the near ones, so the result is empty, not
  // inverted: (0,0,10,10) bound by (20,0,30,10) gets left 20, right 10, then right 20.
  if (right < left) right = left;
  if (bottom < top) bottom = top;
  return *this;
}

CRect& CRect::unite(const CRect& r) {
  // An empty rectangle on either side adds nothing, so its corners never stretch the union.
  if (r.isEmpty()) return *this;
  if (isEmpty()) return *this = r;
  left = std::min(left, r.left);
  top = std::min(top, r.top);
  right = std::max(right, r.right);
  bottom = std::max(bottom, r.bottom);
  return *this;
}

CGraphicsTransform& CGraphicsTransform::scale(double x, double y) {
  *this = CGraphicsTransform(x, 0, 0, y, 0, 0) * *this;
  return *this;
}

CGraphicsTransform& CGraphicsTransform::rotate(double degrees) {
  double a = degrees * M_PI / 180.0;
  double c = std::cos(a), s = std::sin(a);
  *this = CGraphicsTransform(c, -s, s, c, 0, 0) * *this;
  return *this;
}

CGraphicsTransform& CGraphicsTransform::rotate(double degrees, const CPoint& center) {
  // Moving the center to the origin, rotating and moving back keeps the center fixed.
  translate(-center.x, -center.y);
  rotate(degrees);
  return translate(center.x, center.y);
}

CRect& CGraphicsTransform::transform(CRect& r) const {
  CPoint p[4] = {r.getTopLeft(), r.getTopRight(), r.getBottomLeft(), r.getBottomRight()};
  for (auto& q : p) transform(q);
  // The box starts at the first corner because after a rotation any corner may be the extreme one.
  r.left = r.right = p[0].x;
  r.top = r.bottom = p[0].y;
  for (auto& q : p) {
    r.left = std::min(r.left, q.x);
    r.right = std::max(r.right, q.x);
    r.top = std::min(r.top, q.y);
    r.bottom = std::max(r.bottom, q.y);
  }
  return r;
}

bool CGraphicsTransform::isInvertible() const {
  double det = m11 * m22 - m12 * m21;
  // Non-finite determinants or offsets also count as not invertible, so inverse divides only by a
  // finite non-zero value.
  return std::isfinite(det) && det != 0 && std::isfinite(dx) && std::isfinite(dy);
}

CGraphicsTransform CGraphicsTransform::inverse() const {
  double det = m11 * m22 - m12 * m21;
  // A singular transform yields the identity instead of dividing by zero.
  if (!isInvertible()) return CGraphicsTransform();
  double i11 = m22 / det, i12 = -m12 / det, i21 = -m21 / det, i22 = m11 / det;
  // The offset is minus the inverse matrix times the old offset: a pure translation by (5,3)
  // inverts to (-5,-3).
  return CGraphicsTransform(i11, i12, i21, i22, -(i11 * dx + i12 * dy), -(i21 * dx + i22 * dy));
}

CGraphicsTransform CGraphicsTransform::operator*(const CGraphicsTransform& b) const {
  const CGraphicsTransform& a = *this;
  // The product applies b first and a second, so a.dx and a.dy are added after b's offset has gone
  // through a's matrix.
  return CGraphicsTransform(a.m11 * b.m11 + a.m12 * b.m21, a.m11 * b.m12 + a.m12 * b.m22, a.m21 * b.m11 + a.m22 * b.m21,
                            a.m21 * b.m12 + a.m22 * b.m22, a.m11 * b.dx + a.m12 * b.dy + a.dx,
                            a.m21 * b.dx + a.m22 * b.dy + a.dy);
}

}  // namespace VSTGUI
