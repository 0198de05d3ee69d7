// Graphics paths and linear gradients. A path is a list of drawing elements kept by the kit
// and replayed onto cairo when a context draws it.
#pragma once

#include <vector>

#include "platform/gui/CColor.h"
#include "platform/gui/CGeometry.h"

namespace VSTGUI {

class CGradient : public CBaseObject {
 public:
  struct ColorStop {
    double start;
    CColor color;
  };
  // Two stops: color1 at start, color2 at end (0..1).
  static CGradient* create(double start, double end, const CColor& color1, const CColor& color2);
  static CGradient* create();
  void addColorStop(double start, const CColor& color);
  const std::vector<ColorStop>& getColorStops() const { return stops; }

 protected:
  CGradient() {}
  std::vector<ColorStop> stops;
};

class CGraphicsPath : public CBaseObject {
 public:
  struct Element {
    enum Type { kBeginSubpath, kLine, kBezier, kRect, kEllipse, kArc, kClose } type;
    CPoint p1, p2, p3;      // points; for rects and ellipses p1 = top left, p2 = bottom right
    double a1 = 0, a2 = 0;  // arc angles in degrees
    bool clockwise = true;
  };

  CGraphicsPath() {}

  void beginSubpath(const CPoint& start);
  void addLine(const CPoint& to);
  void addBezierCurve(const CPoint& control1, const CPoint& control2, const CPoint& end);
  void addRect(const CRect& rect);
  void addEllipse(const CRect& rect);
  // An arc of the ellipse inside rect, angles in degrees (0 is at the right, 90 at the bottom).
  void addArc(const CRect& rect, double startAngle, double endAngle, bool clockwise);
  void closeSubpath();
  void addPath(const CGraphicsPath& path, const CGraphicsTransform* transform = nullptr);

  CPoint getCurrentPosition() const { return current; }
  CRect getBoundingBox() const;
  void clear() {
    elements.clear();
    current = CPoint();
  }
  const std::vector<Element>& getElements() const { return elements; }

 private:
  std::vector<Element> elements;
  CPoint current;
  CPoint subpathStart;
};

}  // namespace VSTGUI
