// Outlines drawn as filled bands, so that a one-point line covers whole pixels at every
// scale instead of straddling two at half strength.
#pragma once

#include "platform/gui/CDrawContext.h"

namespace vortrel::views {

// A rectangle with its edges on whole device pixels of the context.
inline VSTGUI::CRect snapped(VSTGUI::CRect r, const VSTGUI::CDrawContext* context) {
  const double s = context->getScaleFactor();
  r.left *= s, r.top *= s, r.right *= s, r.bottom *= s;
  r.makeIntegral();
  r.left /= s, r.top /= s, r.right /= s, r.bottom /= s;
  return r;
}

// Fills what lies inside outer and outside inner (inner inside outer), as four rectangles:
// edges on whole pixels then take the rasteriser's fast path for boxes.
inline void fillBand(VSTGUI::CDrawContext* context, const VSTGUI::CRect& outer, const VSTGUI::CRect& inner,
                     const VSTGUI::CColor& color) {
  using namespace VSTGUI;
  CGraphicsPath path;
  if (inner.isEmpty()) {
    path.addRect(outer);
  } else {
    path.addRect(CRect(outer.left, outer.top, outer.right, inner.top));
    path.addRect(CRect(outer.left, inner.bottom, outer.right, outer.bottom));
    path.addRect(CRect(outer.left, inner.top, inner.left, inner.bottom));
    path.addRect(CRect(inner.right, inner.top, outer.right, inner.bottom));
  }
  const CColor previous = context->getFillColor();
  context->setFillColor(color);
  context->drawGraphicsPath(&path, CDrawContext::kPathFilled);
  context->setFillColor(previous);
}

// Fills the band of the given width just inside outer.
inline void fillRing(VSTGUI::CDrawContext* context, const VSTGUI::CRect& outer, VSTGUI::CCoord width,
                     const VSTGUI::CColor& color) {
  fillBand(context, outer, VSTGUI::CRect(outer).inset(width, width), color);
}

// The band a stroke of the given width centred on the rectangle's edges covers, its edges on
// whole device pixels.
inline void strokeOnEdges(VSTGUI::CDrawContext* context, const VSTGUI::CRect& rect, VSTGUI::CCoord width,
                          const VSTGUI::CColor& color) {
  using namespace VSTGUI;
  fillBand(context, snapped(CRect(rect).extend(width / 2, width / 2), context),
           snapped(CRect(rect).inset(width / 2, width / 2), context), color);
}

}  // namespace vortrel::views
