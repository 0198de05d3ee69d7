#pragma once
// The parsed form of an SVG file, as the skin renderer draws it: the image size and its
// shapes in document order. Every shape holds its outlines as paths of cubic Bézier
// segments in absolute image coordinates with all transforms already applied, a plain fill
// and stroke colour, an opacity and a stroke width.
//
// Read: rect, circle, ellipse, line, polyline, polygon, path (every command; arcs and
// quadratic curves become cubic segments), g and nested svg with transforms, and the
// properties fill, stroke, opacity, fill-opacity, stroke-opacity, stroke-width, color and
// display as attributes or in a style attribute, with named, #rgb, #rrggbb and rgb() colours.
// A fill or stroke that refers to a paint server (a gradient) is kept as kGradient; the
// renderer draws nothing for it. Text, images, use, clip paths, masks and style sheets are
// not read. Elements inside defs are not drawn.
//
//   Image* image = nsvgParse(bytes, size, "px", 72);  // null when the file is not SVG
//   for (const Shape& shape : image->shapes) ...
//   nsvgDelete(image);
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vortrel::svg {

enum class PaintType : uint8_t { kNone, kColor, kGradient };

struct Paint {
  PaintType type = PaintType::kNone;
  // 0xAABBGGRR: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31 (the fill-opacity or
  // stroke-opacity; the element's opacity is kept in Shape::opacity).
  uint32_t color = 0;
};

struct Path {
  // x, y pairs: the start point, then three points per cubic segment (two control points and
  // the end point). A path has 1 + 3n points, n >= 1.
  std::vector<float> pts;
  bool closed = false;
  float bounds[4] = {0, 0, 0, 0};  // min x, min y, max x, max y of all points

  int pointCount() const { return static_cast<int>(pts.size() / 2); }
};

struct Shape {
  Paint fill;
  Paint stroke;
  float opacity = 1;      // 0..1, the product of the element's and its groups' opacity
  float strokeWidth = 1;  // in image units, scaled by the element's transform
  std::vector<Path> paths;
  float bounds[4] = {0, 0, 0, 0};
};

struct Image {
  // The root element's width and height (its viewBox's size when they are missing, the
  // shapes' extent when both are missing).
  float width = 0;
  float height = 0;
  std::vector<Shape> shapes;
};

// Parses size bytes of an SVG document (no terminating zero needed). units names the unit of
// the result ("px", "pt", "pc", "mm", "cm" or "in"; anything else is taken as "px"); dpi
// converts absolute lengths (72 makes one point one pixel). Returns null when the bytes are
// not an XML document with an svg root element. Never reads outside the buffer, never
// throws, loads nothing from the network or other files.
Image* nsvgParse(const char* data, size_t size, const char* units, float dpi);
void nsvgDelete(Image* image);

}  // namespace vortrel::svg
