// The SVG parse layer: libxml2 reads the document, svgpp walks it and turns every shape into
// cubic Bézier paths. Everything that instantiates svgpp lives in this one file (it is slow to
// compile); the rest of the program sees only SvgImage.h.
#include "platform/svg/SvgImage.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include <svgpp/policy/xml/libxml2.hpp>
#include <svgpp/svgpp.hpp>

namespace vortrel::svg {

namespace {

namespace tag = svgpp::tag;

// Affine transform in SVG's order: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  // This transform applied after n.
  Affine operator*(const Affine& n) const {
    return {a * n.a + c * n.b, b * n.a + d * n.b,     a * n.c + c * n.d,
            b * n.c + d * n.d, a * n.e + c * n.f + e, b * n.e + d * n.f + f};
  }
  double scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

// A colour as the colour parser delivers it: 0x00BBGGRR.
struct Rgb {
  uint32_t value;
};

struct ColorFactoryBase {
  typedef Rgb color_type;
  static color_type create(unsigned char r, unsigned char g, unsigned char b) {
    return {static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16};
  }
};
typedef svgpp::factory::color::percentage_adapter<ColorFactoryBase> ColorFactory;

// A fill or stroke as declared; resolved into a Paint when its shape is finished.
struct PaintValue {
  enum Kind { kNone, kColor, kCurrentColor, kServer } kind;
  uint32_t rgb;
};

// The properties a child element inherits from its parent.
struct Style {
  PaintValue fill{PaintValue::kColor, 0};  // black
  PaintValue stroke{PaintValue::kNone, 0};
  double fillOpacity = 1;
  double strokeOpacity = 1;
  double opacity = 1;  // product of the element's own opacity and its groups'
  double strokeWidth = 1;
  uint32_t color = 0;  // the color property, read by currentColor
  bool displayed = true;
  Affine matrix;  // user space of the element to image space
};

double unit01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 1.0; }

// What every context of one document shares: the result and the outermost viewport.
struct Document {
  Image* image = nullptr;
  svgpp::factory::length::unitless<> lengths;
  double unitScale = 1;  // pixels to the asked unit
  double width = 0, height = 0;
  bool hasViewBox = false;
  double viewBox[4] = {0, 0, 0, 0};
  bool alignNone = false, slice = false;
  int alignX = 1, alignY = 1;  // 0 min, 1 mid, 2 max
  bool viewportDone = false;
};

int alignOf(svgpp::tag::min_tag) { return 0; }
int alignOf(svgpp::tag::mid_tag) { return 1; }
int alignOf(svgpp::tag::max_tag) { return 2; }

// Group-level context: svg and g elements, and the base of every shape.
class GroupContext {
 public:
  explicit GroupContext(Document& document) : doc(&document), isRoot(true) { style.matrix = rootScale(); }
  explicit GroupContext(GroupContext& parent) : doc(parent.doc), isRoot(false) {
    parent.finishViewport();
    style = parent.style;
  }

  void on_exit_element() {}

  typedef const svgpp::factory::length::unitless<> length_factory_type;
  length_factory_type& length_factory() const { return doc->lengths; }

  void transform_matrix(const boost::array<double, 6>& m) {
    Affine t{m[0], m[1], m[2], m[3], m[4], m[5]};
    bool finite = true;
    for (double v : m) finite = finite && std::isfinite(v);
    if (finite) style.matrix = style.matrix * t;
  }

  // Paints.
  template <class... Args>
  void set(tag::attribute::fill, const Args&... args) {
    paintFrom(style.fill, args...);
  }
  template <class... Args>
  void set(tag::attribute::stroke, const Args&... args) {
    paintFrom(style.stroke, args...);
  }
  void set(tag::attribute::color, Rgb c) { style.color = c.value; }
  void set(tag::attribute::color, tag::value::inherit) {}

  // Numbers.
  void set(tag::attribute::fill_opacity, double v) { style.fillOpacity = unit01(v); }
  void set(tag::attribute::stroke_opacity, double v) { style.strokeOpacity = unit01(v); }
  void set(tag::attribute::opacity, double v) { style.opacity *= unit01(v); }
  void set(tag::attribute::stroke_width, double v) {
    if (std::isfinite(v) && v >= 0) style.strokeWidth = v;
  }
  void set(tag::attribute::fill_opacity, tag::value::inherit) {}
  void set(tag::attribute::stroke_opacity, tag::value::inherit) {}
  void set(tag::attribute::opacity, tag::value::inherit) {}
  void set(tag::attribute::stroke_width, tag::value::inherit) {}

  void set(tag::attribute::display, tag::value::none) { style.displayed = false; }
  template <class Value>
  void set(tag::attribute::display, Value) {}

  // The outermost svg element's viewport; nested svg elements are read as groups.
  void set(tag::attribute::width, double v) {
    if (isRoot) doc->width = v;
  }
  void set(tag::attribute::height, double v) {
    if (isRoot) doc->height = v;
  }
  void set(tag::attribute::viewBox, double x, double y, double w, double h) {
    if (!isRoot || !(w > 0) || !(h > 0) || !std::isfinite(x + y + w + h)) return;
    doc->hasViewBox = true;
    doc->viewBox[0] = x;
    doc->viewBox[1] = y;
    doc->viewBox[2] = w;
    doc->viewBox[3] = h;
  }
  void set(tag::attribute::preserveAspectRatio, bool, tag::value::none) {
    if (isRoot) doc->alignNone = true;
  }
  template <class Align, class MeetOrSlice>
  void set(tag::attribute::preserveAspectRatio, bool, Align, MeetOrSlice) {
    if (!isRoot) return;
    doc->alignX = alignOf(typename Align::x());
    doc->alignY = alignOf(typename Align::y());
    doc->slice = std::is_same<MeetOrSlice, tag::value::slice>::value;
  }

  // Fixes the image size and maps the viewBox onto it; runs before the first child and at
  // the end of the document.
  void finishViewport() {
    if (!isRoot || doc->viewportDone) return;
    doc->viewportDone = true;
    double w = std::isfinite(doc->width) && doc->width > 0 ? doc->width : 0;
    double h = std::isfinite(doc->height) && doc->height > 0 ? doc->height : 0;
    if (doc->hasViewBox) {
      const double* vb = doc->viewBox;
      if (w <= 0 && h <= 0) {
        w = vb[2];
        h = vb[3];
      } else if (w <= 0) {
        w = h * vb[2] / vb[3];
      } else if (h <= 0) {
        h = w * vb[3] / vb[2];
      }
      double sx = w / vb[2], sy = h / vb[3];
      if (!doc->alignNone) sx = sy = doc->slice ? std::max(sx, sy) : std::min(sx, sy);
      double tx = -vb[0] * sx + (w - vb[2] * sx) * doc->alignX / 2;
      double ty = -vb[1] * sy + (h - vb[3] * sy) * doc->alignY / 2;
      style.matrix = style.matrix * Affine{sx, 0, 0, sy, tx, ty};
      doc->lengths.set_viewport_size(vb[2], vb[3]);
    } else {
      doc->lengths.set_viewport_size(w, h);
    }
    doc->image->width = static_cast<float>(w * doc->unitScale);
    doc->image->height = static_cast<float>(h * doc->unitScale);
  }

 protected:
  Affine rootScale() const { return Affine{doc->unitScale, 0, 0, doc->unitScale, 0, 0}; }

  void paintFrom(PaintValue& p, tag::value::none) { p = {PaintValue::kNone, 0}; }
  void paintFrom(PaintValue& p, tag::value::currentColor) { p = {PaintValue::kCurrentColor, 0}; }
  void paintFrom(PaintValue&, tag::value::inherit) {}
  void paintFrom(PaintValue& p, Rgb c) { p = {PaintValue::kColor, c.value}; }
  template <class Icc>
  void paintFrom(PaintValue& p, Rgb c, const Icc&) {
    p = {PaintValue::kColor, c.value};
  }
  // A paint server reference, with or without a fallback: drawn as nothing.
  template <class Iri, class... Rest>
  void paintFrom(PaintValue& p, const Iri&, const Rest&...) {
    p = {PaintValue::kServer, 0};
  }

  Document* doc;
  Style style;
  bool isRoot;
};

// A shape element: its outline arrives as absolute move, line, cubic and close events.
class ShapeContext : public GroupContext {
 public:
  explicit ShapeContext(GroupContext& parent) : GroupContext(parent) {}

  void path_move_to(double x, double y, tag::coordinate::absolute) {
    flush(false);
    current = {x, y};
    startX = lastX = x;
    startY = lastY = y;
  }
  void path_line_to(double x, double y, tag::coordinate::absolute) {
    begin();
    double dx = x - lastX, dy = y - lastY;
    add(lastX + dx / 3, lastY + dy / 3, lastX + 2 * dx / 3, lastY + 2 * dy / 3, x, y);
  }
  void path_cubic_bezier_to(double x1, double y1, double x2, double y2, double x, double y, tag::coordinate::absolute) {
    begin();
    add(x1, y1, x2, y2, x, y);
  }
  void path_elliptical_arc_to(double rx, double ry, double rotation, bool largeArc, bool sweep, double x, double y,
                              tag::coordinate::absolute) {
    begin();
    arcToCubics(rx, ry, rotation, largeArc, sweep, x, y);
  }
  void path_close_subpath() {
    if (current.size() >= 8 && (lastX != startX || lastY != startY))
      path_line_to(startX, startY, tag::coordinate::absolute());
    flush(true);
    lastX = startX;
    lastY = startY;
  }
  void path_exit() { flush(false); }

  void on_exit_element() {
    flush(false);
    if (!style.displayed || raw.empty()) return;
    Shape shape;
    shape.fill = resolve(style.fill, style.fillOpacity);
    shape.stroke = resolve(style.stroke, style.strokeOpacity);
    shape.opacity = static_cast<float>(style.opacity);
    double width = style.strokeWidth * style.matrix.scale();
    shape.strokeWidth = std::isfinite(width) ? static_cast<float>(width) : 0.f;
    const Affine& m = style.matrix;
    for (RawPath& r : raw) {
      Path path;
      path.closed = r.closed;
      path.pts.reserve(r.pts.size());
      bool finite = true;
      for (size_t i = 0; i + 1 < r.pts.size(); i += 2) {
        double x = m.a * r.pts[i] + m.c * r.pts[i + 1] + m.e;
        double y = m.b * r.pts[i] + m.d * r.pts[i + 1] + m.f;
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        finite = finite && std::isfinite(fx) && std::isfinite(fy);
        path.pts.push_back(fx);
        path.pts.push_back(fy);
      }
      if (!finite) continue;
      boundsOf(path.pts, path.bounds);
      shape.paths.push_back(std::move(path));
    }
    if (shape.paths.empty()) return;
    shape.bounds[0] = shape.bounds[1] = INFINITY;
    shape.bounds[2] = shape.bounds[3] = -INFINITY;
    for (const Path& p : shape.paths) {
      shape.bounds[0] = std::min(shape.bounds[0], p.bounds[0]);
      shape.bounds[1] = std::min(shape.bounds[1], p.bounds[1]);
      shape.bounds[2] = std::max(shape.bounds[2], p.bounds[2]);
      shape.bounds[3] = std::max(shape.bounds[3], p.bounds[3]);
    }
    doc->image->shapes.push_back(std::move(shape));
  }

 private:
  struct RawPath {
    std::vector<double> pts;
    bool closed;
  };

  // A segment after a close continues from the closed subpath's start.
  void begin() {
    if (current.empty()) {
      current = {lastX, lastY};
      startX = lastX;
      startY = lastY;
    }
  }
  void add(double x1, double y1, double x2, double y2, double x, double y) {
    current.insert(current.end(), {x1, y1, x2, y2, x, y});
    lastX = x;
    lastY = y;
  }
  // An elliptical arc from the current point as cubic segments of at most 90 degrees each,
  // through the centre form of the arc; radii too small for the end point are scaled up.
  void arcToCubics(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, double x, double y) {
    double x0 = lastX, y0 = lastY;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (x0 == x && y0 == y) return;
    if (rx == 0 || ry == 0 || !std::isfinite(rx + ry + rotationDegrees)) {
      path_line_to(x, y, tag::coordinate::absolute());
      return;
    }
    double phi = rotationDegrees * M_PI / 180, cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // The start point relative to the chord's midpoint, in the ellipse's axes.
    double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
    double x1 = cosPhi * dx + sinPhi * dy, y1 = -sinPhi * dx + cosPhi * dy;
    double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
      rx *= std::sqrt(lambda);
      ry *= std::sqrt(lambda);
    }
    double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double root = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if (largeArc == sweep) root = -root;
    double cx1 = root * rx * y1 / ry, cy1 = -root * ry * x1 / rx;
    double cx = cosPhi * cx1 - sinPhi * cy1 + (x0 + x) / 2;
    double cy = sinPhi * cx1 + cosPhi * cy1 + (y0 + y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
      return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double theta = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    if (!sweep && delta > 0) delta -= 2 * M_PI;
    if (sweep && delta < 0) delta += 2 * M_PI;
    int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (M_PI / 2) - 1e-9)));
    double step = delta / segments, k = 4.0 / 3.0 * std::tan(step / 4);
    // A point of the unit circle at angle t mapped onto the ellipse, and its tangent.
    auto point = [&](double t, double& px, double& py) {
      double ex = rx * std::cos(t), ey = ry * std::sin(t);
      px = cosPhi * ex - sinPhi * ey + cx;
      py = sinPhi * ex + cosPhi * ey + cy;
    };
    auto tangent = [&](double t, double& tx, double& ty) {
      double ex = -rx * std::sin(t), ey = ry * std::cos(t);
      tx = cosPhi * ex - sinPhi * ey;
      ty = sinPhi * ex + cosPhi * ey;
    };
    double t = theta, px, py, tx, ty;
    point(t, px, py);
    for (int i = 0; i < segments; ++i) {
      double t2 = t + step, qx, qy, ux, uy;
      tangent(t, tx, ty);
      point(t2, qx, qy);
      tangent(t2, ux, uy);
      if (i == segments - 1) {
        qx = x;
        qy = y;
      }
      add(px + k * tx, py + k * ty, qx - k * ux, qy - k * uy, qx, qy);
      px = qx;
      py = qy;
      t = t2;
    }
  }

  void flush(bool closed) {
    if (current.size() >= 8) raw.push_back({std::move(current), closed});
    current.clear();
  }

  Paint resolve(const PaintValue& p, double opacity) const {
    Paint out;
    uint32_t alpha = static_cast<uint32_t>(std::lround(unit01(opacity) * 255)) << 24;
    switch (p.kind) {
      case PaintValue::kNone: break;
      case PaintValue::kColor: out = {PaintType::kColor, p.rgb | alpha}; break;
      case PaintValue::kCurrentColor: out = {PaintType::kColor, style.color | alpha}; break;
      case PaintValue::kServer: out.type = PaintType::kGradient; break;
    }
    return out;
  }

  static void boundsOf(const std::vector<float>& pts, float* b) {
    b[0] = b[2] = pts[0];
    b[1] = b[3] = pts[1];
    for (size_t i = 2; i + 1 < pts.size(); i += 2) {
      b[0] = std::min(b[0], pts[i]);
      b[1] = std::min(b[1], pts[i + 1]);
      b[2] = std::max(b[2], pts[i]);
      b[3] = std::max(b[3], pts[i + 1]);
    }
  }

  std::vector<RawPath> raw;
  std::vector<double> current;
  double startX = 0, startY = 0, lastX = 0, lastY = 0;
};

struct ChildContextFactories {
  template <class ParentContext, class ElementTag, class Enable = void>
  struct apply {
    typedef svgpp::factory::context::on_stack<GroupContext> type;
  };
};

template <class ElementTag>
struct ChildContextFactories::apply<
    GroupContext, ElementTag,
    typename boost::enable_if<boost::mpl::has_key<svgpp::traits::shape_elements, ElementTag>>::type> {
  typedef svgpp::factory::context::on_stack<ShapeContext> type;
};

// Absolute coordinates, no shorthands, quadratic curves as cubic ones; arcs arrive as arcs
// and are converted here.
struct AbsoluteCubicPaths : svgpp::policy::path::minimal {
  static const bool arc_as_cubic_bezier = false;
};

// Skins are read as leniently as browsers read them: an unknown element or a value that does
// not parse is skipped, and the rest of the document is still drawn.
template <class Context>
struct SkipErrors {
  typedef Context context_type;

  template <class... Args>
  static bool unknown_element(const Args&...) {
    return true;
  }
  template <class... Args>
  static bool unknown_attribute(const Args&...) {
    return true;
  }
  template <class... Args>
  static bool unexpected_attribute(const Args&...) {
    return true;
  }
  template <class... Args>
  static bool required_attribute_not_found(const Args&...) {
    return true;
  }
  template <class... Args>
  static bool parse_failed(const Args&...) {
    return true;
  }
  template <class... Args>
  static bool unexpected_element(const Args&...) {
    return true;
  }
  template <class... Args>
  static bool negative_value(const Args&...) {
    return true;
  }
};

typedef boost::mpl::set<tag::element::svg, tag::element::g, tag::element::path, tag::element::rect,
                        tag::element::circle, tag::element::ellipse, tag::element::line, tag::element::polyline,
                        tag::element::polygon>::type ProcessedElements;

typedef boost::mpl::fold<
    svgpp::traits::shapes_attributes_by_element,
    boost::mpl::set<tag::attribute::transform, tag::attribute::fill, tag::attribute::stroke,
                    tag::attribute::fill_opacity, tag::attribute::stroke_opacity, tag::attribute::opacity,
                    tag::attribute::stroke_width, tag::attribute::color, tag::attribute::display,
                    boost::mpl::pair<tag::element::svg, tag::attribute::width>,
                    boost::mpl::pair<tag::element::svg, tag::attribute::height>,
                    boost::mpl::pair<tag::element::svg, tag::attribute::viewBox>,
                    boost::mpl::pair<tag::element::svg, tag::attribute::preserveAspectRatio>>::type,
    boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type ProcessedAttributes;

typedef svgpp::document_traversal<svgpp::processed_elements<ProcessedElements>,
                                  svgpp::processed_attributes<ProcessedAttributes>,
                                  svgpp::context_factories<ChildContextFactories>, svgpp::color_factory<ColorFactory>,
                                  svgpp::length_policy<svgpp::policy::length::forward_to_method<GroupContext>>,
                                  svgpp::path_policy<AbsoluteCubicPaths>, svgpp::error_policy<SkipErrors<GroupContext>>>
    Traversal;

// Makes the tree ready for the walk. Entity references would be expanded each time an
// attribute is read, without the parser's guard against expansion bombs; they carry nothing a
// skin needs, so each becomes an empty text (an attribute must keep a value). Elements without
// a namespace (many hand-written files have none) are taken as SVG.
bool prepareTree(xmlNode* node, xmlNs* svgNamespace) {
  while (node) {
    xmlNode* next = node->next;
    if (node->type == XML_ENTITY_REF_NODE) {
      xmlNode* empty = xmlNewDocText(node->doc, reinterpret_cast<const xmlChar*>(""));
      if (!empty) return false;
      xmlReplaceNode(node, empty);
      xmlFreeNode(node);
    } else if (node->type == XML_ELEMENT_NODE) {
      if (!node->ns) node->ns = svgNamespace;
      for (xmlAttr* a = node->properties; a; a = a->next)
        if (!prepareTree(a->children, svgNamespace)) return false;
      if (!prepareTree(node->children, svgNamespace)) return false;
    }
    node = next;
  }
  return true;
}

double pixelsToUnit(const char* units, double dpi) {
  if (!units || !(dpi > 0) || !std::isfinite(dpi)) return 1;
  if (!std::strcmp(units, "pt")) return 72 / dpi;
  if (!std::strcmp(units, "pc")) return 6 / dpi;
  if (!std::strcmp(units, "mm")) return 25.4 / dpi;
  if (!std::strcmp(units, "cm")) return 2.54 / dpi;
  if (!std::strcmp(units, "in")) return 1 / dpi;
  return 1;
}

struct XmlDocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

}  // namespace

Image* nsvgParse(const char* data, size_t size, const char* units, float dpi) {
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return nullptr;
  std::unique_ptr<xmlDoc, XmlDocFree> xml(xmlReadMemory(data, static_cast<int>(size), nullptr, nullptr,
                                                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!xml) return nullptr;
  xmlNode* root = xmlDocGetRootElement(xml.get());
  if (!root || !root->name || std::strcmp(reinterpret_cast<const char*>(root->name), "svg") != 0) return nullptr;
  xmlNs* svgNamespace = root->ns;
  if (!svgNamespace)
    svgNamespace = xmlNewNs(root, reinterpret_cast<const xmlChar*>("http://www.w3.org/2000/svg"), nullptr);
  if (!svgNamespace || !prepareTree(root, svgNamespace)) return nullptr;

  std::unique_ptr<Image> image(new Image);
  Document doc;
  doc.image = image.get();
  double resolution = dpi > 0 && std::isfinite(dpi) ? dpi : 72;
  doc.lengths.set_absolute_units_coefficient(resolution, tag::length_units::in());
  doc.lengths.set_viewport_size(0, 0);
  doc.unitScale = pixelsToUnit(units, resolution);
  try {
    GroupContext context(doc);
    Traversal::load_document(root, context);
    context.finishViewport();
  } catch (...) {
    return nullptr;
  }
  if (!(image->width > 0) || !(image->height > 0)) {
    // Neither a size nor a viewBox: the shapes' extent from the origin.
    float w = 0, h = 0;
    for (const Shape& s : image->shapes) {
      w = std::max(w, s.bounds[2]);
      h = std::max(h, s.bounds[3]);
    }
    if (!(image->width > 0)) image->width = w;
    if (!(image->height > 0)) image->height = h;
  }
  return image.release();
}

void nsvgDelete(Image* image) { delete image; }

}  // namespace vortrel::svg
