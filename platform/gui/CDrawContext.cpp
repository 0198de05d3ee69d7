/*
 * Draws the kit's shapes, text, bitmaps and paths onto a cairo surface. The context keeps its own
 * state (colours, line width and style, font, clip, draw mode, global alpha) and a transform, each
 * with its own save stack. Cairo's matrix, clip and antialiasing are rebuilt from that state for
 * every call. Each drawing method rejects non-finite input, calls prepare, builds and paints its
 * path, then calls finish, which replaces a cairo context left in an error state so that one bad
 * call does not silence later drawing. The clip is kept in surface units after the transform, and
 * the scale factor maps those units to device pixels.
 */
#include "platform/gui/CDrawContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace VSTGUI {

const CLineStyle kLineSolid;
static const CCoord kOnOffDashLengths[] = {1, 1};
// Two entries of 1 give one line width on and one off, because applyLineStyle multiplies dash
// lengths by the line width.
const CLineStyle kLineOnOffDash(CLineStyle::kLineCapButt, CLineStyle::kLineJoinMiter, 0, 2, kOnOffDashLengths);

CLineStyle::CLineStyle(LineCap cap, LineJoin join, CCoord dashPhase, uint32 dashCount, const CCoord* lengths)
    : cap(cap), join(join), dashPhase(dashPhase) {
  // Null lengths give a solid line whatever dashCount says.
  if (lengths)
    for (uint32 i = 0; i < dashCount; ++i) dashLengths.push_back(lengths[i]);
}

CLineStyle::CLineStyle(LineCap cap, LineJoin join, CCoord dashPhase, const CoordVector& lengths)
    : cap(cap), join(join), dashPhase(dashPhase), dashLengths(lengths) {}

namespace {

// The kit's transform as a cairo matrix (cairo names the factors xx, yx, xy, yy).
cairo_matrix_t toCairoMatrix(const CGraphicsTransform& t) {
  cairo_matrix_t m;
  // cairo_matrix_init takes xx, yx, xy, yy, x0, y0, so m21 fills the yx slot and m12 the xy slot.
  cairo_matrix_init(&m, t.m11, t.m21, t.m12, t.m22, t.dx, t.dy);
  return m;
}

bool finite(const CPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(const CRect& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

// Valid UTF-8 as it is; any byte that does not start a valid sequence is taken as Latin-1.
// Cairo refuses invalid UTF-8 by putting the whole context into an error state.
std::string toValidUtf8(const char* s) {
  std::string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    unsigned char c = *p;
    // The lead byte sets the sequence length: 0xxxxxxx is 1 byte, 110xxxxx is 2, 1110xxxx is 3,
    // 11110xxx is 4; continuation bytes and 0xF8 and above give 0, which is invalid.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0;
    // A truncated sequence meets the terminating NUL, which fails the continuation test, so the
    // scan never reads past the end of the string.
    for (int i = 1; ok && i < len; ++i) ok = (p[i] & 0xC0) == 0x80;
    // Lead bytes 0xC0 and 0xC1 could only encode ASCII in two bytes, so they are rejected as
    // overlong.
    if (ok && len == 2) ok = c >= 0xC2;
    if (ok && len == 3) {
      unsigned cp = ((c & 15u) << 12) | ((p[1] & 63u) << 6) | (p[2] & 63u);
      // Rejects overlong three-byte forms below 0x800 and the UTF-16 surrogate range.
      ok = cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF);
    }
    if (ok && len == 4) {
      unsigned cp = ((c & 7u) << 18) | ((p[1] & 63u) << 12) | ((p[2] & 63u) << 6) | (p[3] & 63u);
      // Rejects overlong four-byte forms and anything above the last Unicode code point.
      ok = cp >= 0x10000 && cp <= 0x10FFFF;
    }
    if (ok) {
      out.append(reinterpret_cast<const char*>(p), len);
      p += len;
    } else {
      // The byte is re-encoded as a Latin-1 character: 0xE9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 63));
      ++p;
    }
  }
  return out;
}

}  // namespace

CDrawContext::CDrawContext(cairo_surface_t* s, const CRect& rect, double scale)
    : surface(s), surfaceRect(rect), scaleFactor(scale > 0 && std::isfinite(scale) ? scale : 1.0) {
  if (surface) {
    // The context takes its own reference to the surface and releases it in the destructor.
    cairo_surface_reference(surface);
    cr = cairo_create(surface);
  }
  state.clip = surfaceRect;
}

CDrawContext::~CDrawContext() {
  if (cr) cairo_destroy(cr);
  if (surface) cairo_surface_destroy(surface);
}

void CDrawContext::endDraw() {
  if (surface) cairo_surface_flush(surface);
}

void CDrawContext::setFont(const CFontDesc* font, const CCoord& size, const int32& style) {
  if (!font) return;
  state.font.setName(font->getName()[0] ? font->getName() : "DejaVu Sans");
  state.font.setSize(size > 0 ? size : font->getSize());
  state.font.setStyle(style >= 0 ? style : font->getStyle());
}

void CDrawContext::setLineWidth(CCoord width) {
  // A negative or non-finite width is ignored, and the previous width stays.
  if (std::isfinite(width) && width >= 0) state.lineWidth = width;
}

void CDrawContext::setGlobalAlpha(float alpha) {
  if (std::isfinite(alpha)) state.globalAlpha = std::clamp(alpha, 0.f, 1.f);
}

void CDrawContext::setClipRect(const CRect& clip) {
  if (!finite(clip)) return;
  CRect r(clip);
  r.normalize();
  // The clip is stored after the current transform, so later transform changes do not move it;
  // getClipRect maps it back through the inverse.
  transform.transform(r);
  r.bound(surfaceRect);
  state.clip = r;
}

CRect& CDrawContext::getClipRect(CRect& clip) const {
  clip = state.clip;
  transform.inverse().transform(clip);
  return clip;
}

void CDrawContext::resetClipRect() { state.clip = surfaceRect; }

// Only the state is saved here; the transform has its own stack in push and popTransform.
void CDrawContext::saveGlobalState() { stateStack.push_back(state); }

void CDrawContext::restoreGlobalState() {
  if (stateStack.empty()) return;
  state = stateStack.back();
  stateStack.pop_back();
}

void CDrawContext::pushTransform(const CGraphicsTransform& t) {
  // The previous transform is pushed first, so popTransform restores it exactly rather than
  // undoing t.
  transformStack.push_back(transform);
  transform = transform * t;
}

void CDrawContext::popTransform() {
  if (transformStack.empty()) return;
  transform = transformStack.back();
  transformStack.pop_back();
}

bool CDrawContext::prepare() {
  if (!cr) return false;
  // A context left in an error state by an earlier call is replaced before any drawing.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) finish();
  if (!cr) return false;
  cairo_new_path(cr);
  cairo_identity_matrix(cr);
  cairo_reset_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // Scaling comes before the clip and the kit transform after it, so the clip rectangle is in
  // surface units and is not moved by the transform.
  cairo_scale(cr, scaleFactor, scaleFactor);
  // An empty clip would draw nothing, so callers skip the call.
  if (state.clip.isEmpty()) return false;
  cairo_rectangle(cr, state.clip.left, state.clip.top, state.clip.getWidth(), state.clip.getHeight());
  cairo_clip(cr);
  // A non-invertible transform, such as a zero scale, would put cairo into an error state, so
  // nothing is drawn.
  if (!transform.isInvertible()) return false;
  cairo_matrix_t m = toCairoMatrix(transform);
  cairo_transform(cr, &m);
  cairo_set_antialias(
      cr, state.drawMode.modeIgnoringIntegralMode() == kAntiAliasing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  return true;
}

void CDrawContext::finish() {
  if (cr && cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    cr = surface ? cairo_create(surface) : nullptr;
  }
}

void CDrawContext::setSourceColor(const CColor& c) {
  // Global alpha multiplies each colour's alpha: alpha 128 with global alpha 0.5 gives about 0.25.
  cairo_set_source_rgba(cr, c.normRed(), c.normGreen(), c.normBlue(), c.normAlpha() * state.globalAlpha);
}

void CDrawContext::applyLineStyle() {
  cairo_set_line_width(cr, state.lineWidth);
  const CLineStyle& ls = state.lineStyle;
  cairo_set_line_cap(cr, ls.getLineCap() == CLineStyle::kLineCapRound    ? CAIRO_LINE_CAP_ROUND
                         : ls.getLineCap() == CLineStyle::kLineCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                                         : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, ls.getLineJoin() == CLineStyle::kLineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                          : ls.getLineJoin() == CLineStyle::kLineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                                           : CAIRO_LINE_JOIN_MITER);
  // Dashes are in units of the line width; a list cairo would refuse draws solid.
  std::vector<double> dashes;
  bool anyPositive = false, valid = true;
  for (CCoord d : ls.getDashLengths()) {
    if (!std::isfinite(d) || d < 0) valid = false;
    if (d > 0) anyPositive = true;
    // Dashes scale with the line width: {1, 1} at width 2 becomes 2 on, 2 off. The 1e-3 floor
    // keeps a zero width from collapsing every dash to zero.
    dashes.push_back(d * std::max<CCoord>(state.lineWidth, 1e-3));
  }
  // Cairo puts the context into an error state for negative or all-zero dash lists, so such lists
  // draw solid instead.
  if (!dashes.empty() && valid && anyPositive && std::isfinite(ls.getDashPhase()))
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), ls.getDashPhase() * state.lineWidth);
  else
    cairo_set_dash(cr, nullptr, 0, 0);
}

// In integral mode strokes sit on pixel centres (for odd device widths) and fills on pixel
// edges, so one-pixel lines stay one pixel wide.
CCoord CDrawContext::alignStroke(CCoord v) const {
  if (!state.drawMode.integralMode()) return v;
  // Worked examples: at scale 1 and width 1 the device width is odd, so v 3 goes to 3.5. At scale
  // 2 and width 1 the device width is 2, so v 3.3 goes to floor(6.6)/2 = 3.
  double w = std::round(state.lineWidth * scaleFactor);
  double off = (static_cast<long long>(w) % 2 == 1) ? 0.5 : 0.0;
  return (std::floor(v * scaleFactor) + off) / scaleFactor;
}

CCoord CDrawContext::alignFill(CCoord v) const {
  if (!state.drawMode.integralMode()) return v;
  // At scale 1.5, v 3.1 rounds 4.65 to 5 and returns about 3.333.
  return std::round(v * scaleFactor) / scaleFactor;
}

void CDrawContext::drawLine(const CPoint& start, const CPoint& end) {
  if (!finite(start) || !finite(end) || !prepare()) return;
  applyLineStyle();
  cairo_move_to(cr, alignStroke(start.x), alignStroke(start.y));
  cairo_line_to(cr, alignStroke(end.x), alignStroke(end.y));
  setSourceColor(state.frameColor);
  cairo_stroke(cr);
  finish();
}

void CDrawContext::drawLines(const LineList& lines) {
  for (const LinePair& l : lines) drawLine(l.first, l.second);
}

void CDrawContext::drawPolygon(const PointList& polygon, const CDrawStyle drawStyle) {
  // Fewer than two points draw nothing.
  if (polygon.size() < 2 || !prepare()) return;
  for (const CPoint& p : polygon)
    if (!finite(p)) return;
  auto build = [&](bool stroke) {
    cairo_new_path(cr);
    bool first = true;
    for (const CPoint& p : polygon) {
      double x = stroke ? alignStroke(p.x) : alignFill(p.x), y = stroke ? alignStroke(p.y) : alignFill(p.y);
      if (first)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
      first = false;
    }
  };
  // The fill is painted before the stroke, so with both styles the outline lies on top.
  if (drawStyle != kDrawStroked) {
    build(false);
    // Only the fill is closed; the stroked outline draws its last edge only if the list repeats
    // the first point.
    cairo_close_path(cr);
    setSourceColor(state.fillColor);
    cairo_fill(cr);
  }
  if (drawStyle != kDrawFilled) {
    applyLineStyle();
    build(true);
    setSourceColor(state.frameColor);
    cairo_stroke(cr);
  }
  finish();
}

void CDrawContext::drawRect(const CRect& rect, const CDrawStyle drawStyle) {
  if (!finite(rect) || !prepare()) return;
  CRect r(rect);
  r.normalize();
  if (drawStyle != kDrawStroked) {
    double l = alignFill(r.left), t = alignFill(r.top), rr = alignFill(r.right), b = alignFill(r.bottom);
    cairo_rectangle(cr, l, t, rr - l, b - t);
    setSourceColor(state.fillColor);
    cairo_fill(cr);
  }
  if (drawStyle != kDrawFilled) {
    applyLineStyle();
    double l, t, rr, b;
    if (state.drawMode.integralMode()) {
      // The outline lies on the rectangle's outermost pixels.
      double px = 1.0 / scaleFactor;
      l = alignStroke(r.left);
      t = alignStroke(r.top);
      rr = alignStroke(r.right - px);
      b = alignStroke(r.bottom - px);
    } else {
      l = r.left;
      t = r.top;
      rr = r.right;
      b = r.bottom;
    }
    cairo_rectangle(cr, l, t, rr - l, b - t);
    setSourceColor(state.frameColor);
    cairo_stroke(cr);
  }
  finish();
}

void CDrawContext::drawEllipse(const CRect& rect, const CDrawStyle drawStyle) {
  if (!finite(rect) || !prepare()) return;
  CRect r(rect);
  r.normalize();
  // A zero width or height would make the unit-circle scale non-invertible.
  if (r.getWidth() <= 0 || r.getHeight() <= 0) return;
  auto build = [&]() {
    cairo_new_path(cr);
    // The scale is undone before stroking, so the stroke width stays uniform rather than stretched
    // with the ellipse.
    cairo_save(cr);
    cairo_translate(cr, r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
    cairo_scale(cr, r.getWidth() / 2, r.getHeight() / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  };
  if (drawStyle != kDrawStroked) {
    build();
    setSourceColor(state.fillColor);
    cairo_fill(cr);
  }
  if (drawStyle != kDrawFilled) {
    applyLineStyle();
    build();
    setSourceColor(state.frameColor);
    cairo_stroke(cr);
  }
  finish();
}

void CDrawContext::drawPoint(const CPoint& point, const CColor& color) {
  if (!finite(point) || !prepare()) return;
  double px = 1.0 / scaleFactor;
  // One device pixel square at the aligned point.
  cairo_rectangle(cr, alignFill(point.x), alignFill(point.y), px, px);
  setSourceColor(color);
  cairo_fill(cr);
  finish();
}

void CDrawContext::clearRect(const CRect& rect) {
  if (!finite(rect) || !prepare()) return;
  CRect r(rect);
  r.normalize();
  // CLEAR makes the area fully transparent instead of painting over it.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, alignFill(r.left), alignFill(r.top), alignFill(r.right) - alignFill(r.left),
                  alignFill(r.bottom) - alignFill(r.top));
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  finish();
}

void CDrawContext::drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset, float alpha) {
  if (!bitmap || !bitmap->getSurface() || !finite(dest) || !finite(offset) || !prepare()) return;
  if (!std::isfinite(alpha)) return;
  CRect d(dest);
  d.normalize();
  // The bitmap is clipped to the destination and shifted so that its offset point lands at the
  // destination's top-left: offset (0, 20) shows the bitmap from row 20 down.
  cairo_rectangle(cr, d.left, d.top, d.getWidth(), d.getHeight());
  cairo_clip(cr);
  cairo_translate(cr, d.left - offset.x, d.top - offset.y);
  double bs = bitmap->getScaleFactor();
  // A bitmap with scale factor 2 is drawn at half size, so its logical size matches its pixels
  // divided by 2.
  cairo_scale(cr, 1.0 / bs, 1.0 / bs);
  cairo_set_source_surface(cr, bitmap->getSurface(), 0, 0);
  cairo_paint_with_alpha(cr, std::clamp(alpha, 0.f, 1.f) * state.globalAlpha);
  finish();
}

void CDrawContext::applyFont(bool antialias) {
  const CFontDesc& f = state.font;
  cairo_select_font_face(cr, f.getName()[0] ? f.getName() : "DejaVu Sans",
                         (f.getStyle() & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         (f.getStyle() & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  double size = f.getSize();
  // A non-finite or non-positive size falls back to 12, and sizes are capped at 10000.
  if (!std::isfinite(size) || size <= 0) size = 12;
  cairo_set_font_size(cr, std::min(size, 10000.0));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  // Metrics hinting is off, so text widths are not rounded to whole pixels.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

void CDrawContext::drawString(const char* string, const CRect& rect, const CHoriTxtAlign hAlign, bool antialias) {
  if (!string || !string[0] || !finite(rect) || !prepare()) return;
  std::string text = toValidUtf8(string);
  applyFont(antialias);
  cairo_text_extents_t te;
  cairo_font_extents_t fe;
  cairo_text_extents(cr, text.c_str(), &te);
  cairo_font_extents(cr, &fe);
  double x = rect.left;
  if (hAlign == kCenterText)
    x = rect.left + (rect.getWidth() - te.x_advance) / 2;
  else if (hAlign == kRightText)
    x = rect.right - te.x_advance;
  // Centres the band from ascent to descent in the rectangle: height 20, ascent 10 and descent 3
  // put the baseline at top + 13.5.
  double y = rect.top + (rect.getHeight() + fe.ascent - fe.descent) / 2;
  // The baseline is snapped to a device pixel row.
  cairo_move_to(cr, x, std::round(y * scaleFactor) / scaleFactor);
  setSourceColor(state.fontColor);
  cairo_show_text(cr, text.c_str());
  finish();
}

void CDrawContext::drawString(const char* string, const CPoint& point, bool antialias) {
  if (!string || !string[0] || !finite(point) || !prepare()) return;
  std::string text = toValidUtf8(string);
  applyFont(antialias);
  cairo_move_to(cr, point.x, point.y);
  setSourceColor(state.fontColor);
  cairo_show_text(cr, text.c_str());
  finish();
}

CCoord CDrawContext::getStringWidth(const char* string) {
  if (!string || !string[0] || !cr) return 0;
  // prepare's result is ignored, so a width is measured even when the clip is empty.
  prepare();
  std::string text = toValidUtf8(string);
  applyFont(true);
  cairo_text_extents_t te;
  cairo_text_extents(cr, text.c_str(), &te);
  finish();
  return te.x_advance;
}

void CDrawContext::buildPath(CGraphicsPath* path, CGraphicsTransform* t) {
  cairo_new_path(cr);
  cairo_save(cr);
  if (t) {
    cairo_matrix_t m = toCairoMatrix(*t);
    cairo_transform(cr, &m);
  }
  for (const CGraphicsPath::Element& e : path->getElements()) {
    // An element with any non-finite point is skipped as a whole.
    if (!finite(e.p1) || !finite(e.p2) || !finite(e.p3)) continue;
    switch (e.type) {
      case CGraphicsPath::Element::kBeginSubpath: cairo_move_to(cr, e.p1.x, e.p1.y); break;
      case CGraphicsPath::Element::kLine:
        if (cairo_has_current_point(cr))
          cairo_line_to(cr, e.p1.x, e.p1.y);
        else
          cairo_move_to(cr, e.p1.x, e.p1.y);
        break;
      case CGraphicsPath::Element::kBezier:
        if (!cairo_has_current_point(cr)) cairo_move_to(cr, e.p1.x, e.p1.y);
        cairo_curve_to(cr, e.p1.x, e.p1.y, e.p2.x, e.p2.y, e.p3.x, e.p3.y);
        break;
      // The rectangle spans from corner p1 to corner p2.
      case CGraphicsPath::Element::kRect: cairo_rectangle(cr, e.p1.x, e.p1.y, e.p2.x - e.p1.x, e.p2.y - e.p1.y); break;
      case CGraphicsPath::Element::kEllipse:
      case CGraphicsPath::Element::kArc: {
        double w = e.p2.x - e.p1.x, h = e.p2.y - e.p1.y;
        // Angles are in degrees and are converted to radians for cairo.
        if (w <= 0 || h <= 0 || !std::isfinite(e.a1) || !std::isfinite(e.a2)) break;
        cairo_save(cr);
        cairo_translate(cr, e.p1.x + w / 2, e.p1.y + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        if (e.type == CGraphicsPath::Element::kEllipse) {
          cairo_new_sub_path(cr);
          cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
          cairo_close_path(cr);
        } else if (e.clockwise) {
          cairo_arc(cr, 0, 0, 1, e.a1 * M_PI / 180, e.a2 * M_PI / 180);
        } else {
          cairo_arc_negative(cr, 0, 0, 1, e.a1 * M_PI / 180, e.a2 * M_PI / 180);
        }
        cairo_restore(cr);
        break;
      }
      case CGraphicsPath::Element::kClose: cairo_close_path(cr); break;
    }
  }
  // Restoring the matrix leaves the path in place but keeps the stroke width out of t's scaling.
  cairo_restore(cr);
}

void CDrawContext::drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode, CGraphicsTransform* t) {
  if (!path || (t && !t->isInvertible()) || !prepare()) return;
  buildPath(path, t);
  if (mode == kPathStroked) {
    applyLineStyle();
    setSourceColor(state.frameColor);
    cairo_stroke(cr);
  } else {
    // The fill rule is reset afterwards, so later fills use the winding rule again.
    cairo_set_fill_rule(cr, mode == kPathFilledEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setSourceColor(state.fillColor);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  }
  finish();
}

void CDrawContext::fillLinearGradient(CGraphicsPath* path, const CGradient& gradient, const CPoint& startPoint,
                                      const CPoint& endPoint, bool evenOdd, CGraphicsTransform* t) {
  if (!path || (t && !t->isInvertible()) || !finite(startPoint) || !finite(endPoint) || !prepare()) return;
  buildPath(path, t);
  cairo_pattern_t* pattern = cairo_pattern_create_linear(startPoint.x, startPoint.y, endPoint.x, endPoint.y);
  for (const CGradient::ColorStop& s : gradient.getColorStops())
    cairo_pattern_add_color_stop_rgba(pattern, s.start, s.color.normRed(), s.color.normGreen(), s.color.normBlue(),
                                      s.color.normAlpha() * state.globalAlpha);
  if (t) {
    // The gradient's points are in the path's coordinates, like the path.
    cairo_matrix_t m = toCairoMatrix(*t);
    cairo_matrix_invert(&m);
    cairo_pattern_set_matrix(pattern, &m);
  }
  cairo_set_source(cr, pattern);
  cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Only the local reference is dropped; cairo keeps the pattern while it is the source.
  cairo_pattern_destroy(pattern);
  finish();
}

COffscreenContext* COffscreenContext::create(CFrame* frame, CCoord width, CCoord height, double scaleFactor) {
  // Written as !(x >= 1), the check also rejects NaN sizes.
  if (!frame || !(width >= 1) || !(height >= 1)) return nullptr;
  CBitmap* bitmap = new CBitmap(width, height, scaleFactor);
  if (!bitmap->isLoaded()) {
    bitmap->forget();
    return nullptr;
  }
  COffscreenContext* context = new COffscreenContext(bitmap);
  // The creation reference is dropped because the context took its own in its constructor; the
  // bitmap now lives as long as the context.
  bitmap->forget();
  return context;
}

COffscreenContext::COffscreenContext(CBitmap* bmp)
    : CDrawContext(bmp ? bmp->getSurface() : nullptr,
                   CRect(0, 0, bmp ? bmp->getWidth() : 0, bmp ? bmp->getHeight() : 0),
                   bmp ? bmp->getScaleFactor() : 1.0),
      bitmap(bmp) {
  if (bitmap) bitmap->remember();
}

COffscreenContext::~COffscreenContext() {
  if (bitmap) bitmap->forget();
}

}  // namespace VSTGUI
