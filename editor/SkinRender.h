#pragma once
// Drawing the skins: an SVG skin rendered into a bitmap scaled to the window, the window's text
// labels, and the parse layer's colours as kit colours.
#include "editor/CMoskSVG.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"

namespace vortrel {

// The window size the skins are designed for; a scale of 1 maps one SVG unit onto one pixel
// of a window of this size.
inline constexpr double kDesignWidth = 708;
inline constexpr double kDesignHeight = 343;

// An SVG colour (red in bits 0-7, green 8-15, blue 16-23, alpha 24-31) at an opacity:
// alpha = (int(clamp(opacity, 0, 1) * 256) * colour alpha) >> 8.
VSTGUI::CColor NSVGCOLOR_TO_CCOLOR(unsigned color, float opacity);

// Renders the skin into a new offscreen context of the image's size times
// scale * frame size / design size (each side rounded half up), at pixel scale 1, anti-aliased,
// with rounded caps and joins; strokes keep their width in pixels at every zoom. A skin that
// is missing, does not parse, has no shapes or comes out below one pixel gives a 1 x 1
// transparent bitmap, so the layout always has one. Returns null only without a frame.
// The caller takes the context's bitmap (remember) and forgets the context; the background's
// labels may be drawn into the context first.
VSTGUI::COffscreenContext* RenderSVGToBitmap(VSTGUI::CMoskSVG* svg, VSTGUI::CFrame* frame, double scaleX,
                                             double scaleY);

// One label: the context's font, a black shadow one pixel right and down, then the text in
// color, clipped to rect (within the context's clip), anti-aliased.
void renderText(VSTGUI::CDrawContext* context, const char* text, const VSTGUI::CRect& rect, VSTGUI::CHoriTxtAlign align,
                VSTGUI::CColor color);

}  // namespace vortrel
