/*
 * Turns SVG skins into offscreen bitmaps and draws shadowed labels. RenderSVGToBitmap parses the
 * skin's data and sizes a context from the image size and the frame-to-design ratio. It then draws
 * each shape's cubic paths, fill before stroke, under one scaling transform, and frees the parsed
 * image on both of its exits. NSVGCOLOR_TO_CCOLOR converts the packed colours of both paints.
 * renderText draws each label twice, a black copy one pixel down-right and then the coloured text,
 * inside a saved and restored state.
 */
#include "editor/SkinRender.h"

#include <algorithm>
#include <cmath>

#include "platform/svg/SvgImage.h"
#include "views/Palette.h"

using namespace VSTGUI;

namespace vortrel {

// A non-finite opacity becomes 0, so the colour turns transparent. Example: opacity 0.5 gives a =
// 128, and colour alpha 255 gives (128 * 255) >> 8 = 127. Opacity 1 gives a = 256, so alpha 255
// stays 255.
CColor NSVGCOLOR_TO_CCOLOR(unsigned color, float opacity) {
  float o = std::isfinite(opacity) ? std::clamp(opacity, 0.f, 1.f) : 0.f;
  unsigned a = static_cast<unsigned>(o * 256);
  unsigned alpha = (a * (color >> 24)) >> 8;
  return CColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, static_cast<uint8>(std::min(alpha, 255u)));
}

namespace {

// Bitmaps beyond this many pixels a side are not made (the kit refuses them too).
constexpr double kMaxSide = 32767;

// The fallback for every failed render, so any caller that has a frame still gets a context with a
// bitmap.
COffscreenContext* emptyBitmap(CFrame* frame) { return COffscreenContext::create(frame, 1, 1, 1.0); }

void drawShape(CDrawContext* context, const svg::Shape& shape, CGraphicsTransform& transform) {
  const bool fill = shape.fill.type == svg::PaintType::kColor;
  const bool stroke = shape.stroke.type == svg::PaintType::kColor;
  if (!fill && !stroke) return;
  CGraphicsPath* path = context->createGraphicsPath();
  for (const svg::Path& p : shape.paths) {
    const int count = p.pointCount();
    // A path holds a start point followed by groups of three points (two controls, one end), so
    // fewer than 4 points form no curve. The loop condition i + 3 < count drops a partial last
    // group. Example: count 7 draws curves ending at points 3 and 6.
    if (count < 4) continue;
    auto at = [&p](int i) { return CPoint(p.pts[2 * i], p.pts[2 * i + 1]); };
    path->beginSubpath(at(0));
    for (int i = 0; i + 3 < count; i += 3) path->addBezierCurve(at(i + 1), at(i + 2), at(i + 3));
    if (p.closed) path->closeSubpath();
  }
  // The fill is drawn before the stroke so the outline lies on top. Both paints use the shape's
  // one opacity.
  if (fill) {
    context->setFillColor(NSVGCOLOR_TO_CCOLOR(shape.fill.color, shape.opacity));
    context->drawGraphicsPath(path, CDrawContext::kPathFilled, &transform);
  }
  if (stroke) {
    context->setLineWidth(shape.strokeWidth);
    context->setFrameColor(NSVGCOLOR_TO_CCOLOR(shape.stroke.color, shape.opacity));
    context->drawGraphicsPath(path, CDrawContext::kPathStroked, &transform);
  }
  path->forget();
}

}  // namespace

COffscreenContext* RenderSVGToBitmap(CMoskSVG* skin, CFrame* frame, double scaleX, double scaleY) {
  if (!frame) return nullptr;
  // The skin's scale times the frame's ratio to the design size. Example: a frame 1416 wide at
  // scale 0.5 gives sx = 0.5 / 708 * 1416 = 1.0.
  const double sx = scaleX / kDesignWidth * frame->getWidth();
  const double sy = scaleY / kDesignHeight * frame->getHeight();

  svg::Image* image = nullptr;
  if (IPlatformSVG* data = skin ? skin->getPlatformSVG() : nullptr) {
    image = svg::nsvgParse(data->getPointer(), static_cast<size_t>(data->getSize()), "px", 72);
    data->forget();
  }
  COffscreenContext* context = nullptr;
  if (image && !image->shapes.empty()) {
    // floor(x + 0.5) rounds half up. Example: width 40.3 at sx 1.5 is 60.45, which gives 60.
    const double w = std::floor(image->width * sx + 0.5), h = std::floor(image->height * sy + 0.5);
    // Sizes under 1 pixel or over kMaxSide leave the context null, which sends this skin to the 1
    // x 1 fallback.
    if (w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide) context = COffscreenContext::create(frame, w, h, 1.0);
  }
  if (!context) {
    // The parsed image is freed on this path too, because the drawing code below is skipped.
    svg::nsvgDelete(image);
    return emptyBitmap(frame);
  }

  context->beginDraw();
  context->setLineStyle(kMyLineStyle);
  context->setDrawMode(CDrawMode(kAntiAliasing | kNonIntegralMode));
  CGraphicsTransform transform(sx, 0, 0, sy, 0, 0);
  // Every shape shares one transform, which maps SVG units to pixels of the new context.
  for (const svg::Shape& shape : image->shapes) drawShape(context, shape, transform);
  context->endDraw();
  svg::nsvgDelete(image);
  return context;
}

void renderText(CDrawContext* context, const char* text, const CRect& rect, CHoriTxtAlign align, CColor color) {
  if (!context || !text) return;
  // Saving and restoring the state keeps the clip and font-colour changes from reaching the
  // caller's later drawing.
  context->saveGlobalState();
  context->beginDraw();
  CRect clip;
  context->getClipRect(clip);
  CRect area(rect);
  area.normalize();
  // The rect is normalised so swapped corners still clip correctly. bound intersects it with the
  // current clip, so a label never draws outside it. The offset shadow is clipped to rect as well.
  context->setClipRect(area.bound(clip));
  CRect shadow(rect);
  shadow.offset(1, 1);
  context->setFontColor(kBlackCColor);
  context->drawString(text, shadow, align, true);
  context->setFontColor(color);
  context->drawString(text, rect, align, true);
  context->endDraw();
  context->restoreGlobalState();
}

}  // namespace vortrel
