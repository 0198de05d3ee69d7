// Outlines drawn as filled rings, so that a one-point line covers whole pixels at every
// scale instead of straddling two at half strength.
#pragma once

#include "platform/gui/CDrawContext.h"

namespace vortrel::views {

// Fills the band of the given width just inside outer.
inline void fillRing(VSTGUI::CDrawContext* context, const VSTGUI::CRect& outer, VSTGUI::CCoord width,
                     const VSTGUI::CColor& color) {
  using namespace VSTGUI;
  CRect inner(outer);
  inner.inset(width, width);
  CGraphicsPath path;
  path.addRect(outer);
  if (!inner.isEmpty()) path.addRect(inner);
  CColor previous = context->getFillColor();
  context->setFillColor(color);
  context->drawGraphicsPath(&path, CDrawContext::kPathFilledEvenOdd);
  context->setFillColor(previous);
}

// The outline a stroke of the given width centred on the rectangle's edges covers.
inline void strokeOnEdges(VSTGUI::CDrawContext* context, const VSTGUI::CRect& rect, VSTGUI::CCoord width,
                          const VSTGUI::CColor& color) {
  VSTGUI::CRect outer(rect);
  outer.extend(width / 2, width / 2);
  fillRing(context, outer, width, color);
}

// A rectangle with its edges on whole device pixels of the context.
inline VSTGUI::CRect snapped(VSTGUI::CRect r, const VSTGUI::CDrawContext* context) {
  const double s = context->getScaleFactor();
  r.left *= s, r.top *= s, r.right *= s, r.bottom *= s;
  r.makeIntegral();
  r.left /= s, r.top /= s, r.right /= s, r.bottom /= s;
  return r;
}

}  // namespace vortrel::views
