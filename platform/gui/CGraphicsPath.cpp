/*
 * Keeps gradients as lists of color stops sorted by offset, and paths as flat lists of elements,
 * updating the current point and subpath start as each element is appended. addPath copies another
 * path's elements through an optional transform, and getBoundingBox spans every point stored in
 * the elements.
 */
#include "platform/gui/CGraphicsPath.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

CGradient* CGradient::create(double start, double end, const CColor& color1, const CColor& color2) {
  CGradient* g = new CGradient();
  g->addColorStop(start, color1);
  g->addColorStop(end, color2);
  return g;
}

CGradient* CGradient::create() { return new CGradient(); }

void CGradient::addColorStop(double start, const CColor& color) {
  // NaN and infinite offsets are dropped; others are clamped into 0..1, so 1.4 becomes 1.
  if (!std::isfinite(start)) return;
  start = std::clamp(start, 0.0, 1.0);
  // upper_bound places the new stop after any stops with the same offset, keeping the vector
  // sorted and equal offsets in the order they were added.
  auto it =
      std::upper_bound(stops.begin(), stops.end(), start, [](double s, const ColorStop& c) { return s < c.start; });
  stops.insert(it, ColorStop{start, color});
}

void CGraphicsPath::beginSubpath(const CPoint& start) {
  Element e{Element::kBeginSubpath, start, {}, {}};
  elements.push_back(e);
  current = subpathStart = start;
}

void CGraphicsPath::addLine(const CPoint& to) {
  elements.push_back(Element{Element::kLine, to, {}, {}});
  current = to;
}

void CGraphicsPath::addBezierCurve(const CPoint& c1, const CPoint& c2, const CPoint& end) {
  elements.push_back(Element{Element::kBezier, c1, c2, end});
  current = end;
}

void CGraphicsPath::addRect(const CRect& r) {
  elements.push_back(Element{Element::kRect, r.getTopLeft(), r.getBottomRight(), {}});
  // A rectangle forms its own subpath, so both the current point and the subpath start move to its
  // top-left corner.
  current = subpathStart = r.getTopLeft();
}

void CGraphicsPath::addEllipse(const CRect& r) {
  elements.push_back(Element{Element::kEllipse, r.getTopLeft(), r.getBottomRight(), {}});
  // The current point after an ellipse is its rightmost point, the 0-degree position used by
  // addArc.
  current = subpathStart = CPoint(r.right, r.top + r.getHeight() / 2);
}

void CGraphicsPath::addArc(const CRect& r, double startAngle, double endAngle, bool clockwise) {
  Element e{Element::kArc, r.getTopLeft(), r.getBottomRight(), {}};
  e.a1 = startAngle;
  e.a2 = endAngle;
  e.clockwise = clockwise;
  elements.push_back(e);
  // The current point is the end angle on the ellipse: rect (0,0,100,50) with end 90 gives
  // (50,50), the bottom middle.
  double a = endAngle * M_PI / 180.0;
  current = CPoint(r.left + r.getWidth() / 2 * (1 + std::cos(a)), r.top + r.getHeight() / 2 * (1 + std::sin(a)));
}

void CGraphicsPath::closeSubpath() {
  elements.push_back(Element{Element::kClose, {}, {}, {}});
  // Closing puts the current point back at the subpath start, so a following line begins there.
  current = subpathStart;
}

void CGraphicsPath::addPath(const CGraphicsPath& path, const CGraphicsTransform* t) {
  // Each element is copied by value, so transforming it leaves the source path untouched.
  for (Element e : path.elements) {
    if (t) {
      // Rectangle-based elements go through the rectangle transform, which stores the bounding box
      // of the transformed corners; a rotated ellipse is therefore kept axis-aligned.
      if (e.type == Element::kRect || e.type == Element::kEllipse || e.type == Element::kArc) {
        CRect r(e.p1.x, e.p1.y, e.p2.x, e.p2.y);
        t->transform(r);
        e.p1 = r.getTopLeft();
        e.p2 = r.getBottomRight();
      } else {
        t->transform(e.p1);
        t->transform(e.p2);
        t->transform(e.p3);
      }
    }
    elements.push_back(e);
  }
  current = path.current;
  if (t) t->transform(current);
}

CRect CGraphicsPath::getBoundingBox() const {
  // The first point seeds the box, so it does not stretch toward the origin; a path without points
  // returns the zero rectangle.
  bool first = true;
  CRect box;
  auto add = [&](const CPoint& p) {
    if (first) {
      box = CRect(p.x, p.y, p.x, p.y);
      first = false;
    } else {
      box.left = std::min(box.left, p.x);
      box.top = std::min(box.top, p.y);
      box.right = std::max(box.right, p.x);
      box.bottom = std::max(box.bottom, p.y);
    }
  };
  for (const Element& e : elements) {
    switch (e.type) {
      case Element::kBeginSubpath:
      case Element::kLine: add(e.p1); break;
      case Element::kBezier:
        // Control points are included, so the box can be larger than the drawn curve.
        add(e.p1);
        add(e.p2);
        add(e.p3);
        break;
      case Element::kRect:
      case Element::kEllipse:
      case Element::kArc:
        // An arc contributes its whole ellipse rectangle, not just the swept part.
        add(e.p1);
        add(e.p2);
        break;
      case Element::kClose: break;
    }
  }
  return box;
}

}  // namespace VSTGUI
