// The graph view's drawing, in three layers: a background bitmap (fill and grid) rebuilt when
// the grid changes, a plot bitmap (output curve, shape line, handles, markers) rebuilt when
// plotDirty asks, and the live parts drawn over it every frame (band, scopes, output meter,
// playhead, name text).
#include <algorithm>
#include <cmath>

#include "platform/gui/CFrame.h"
#include "views/GUILFODisplay.h"
#include "views/Palette.h"

using namespace VSTGUI;

namespace {

constexpr CDrawMode kSmooth(kAntiAliasing | kNonIntegralMode);
// Anti-aliased with lines laid on pixel centres: thin straight lines stay one pixel wide.
constexpr CDrawMode kPixelAligned(kAntiAliasing);

const CColor kBandFill(0, 64, 128, 44);

CColor withAlpha(const CColor& c, int32 alpha) { return CColor(c.red, c.green, c.blue, (uint8)alpha); }

// x rounded half up to a pixel column; -1 for a value no column holds.
long column(double x) { return std::fabs(x) < 1e9 ? (long)std::floor(x + 0.5) : -1; }

}  // namespace

void LFODisplay::releaseBitmaps() {
  for (CBitmap** b : {&plotBitmap, &fillBitmap, &gridBitmap})
    if (*b) {
      (*b)->forget();
      *b = nullptr;
    }
  if (offscreen) {
    offscreen->forget();
    offscreen = nullptr;
  }
}

void LFODisplay::draw(CDrawContext* context) {
  keepModelInRange();
  // The bitmaps are made at the device scale they are shown at, so they stay crisp at any zoom.
  const double scale = context->getScaleFactor();
  if (scale != bitmapScale) {
    bitmapScale = scale;
    backgroundValid = false;
    plotDirty = true;
  }
  if (!backgroundValid) createBG();
  if (plotDirty) plotWave(context);

  CDrawContext::Transform local(*context, CGraphicsTransform().translate(size.left, size.top));
  context->setDrawMode(kSmooth);
  if (plotBitmap) context->drawBitmap(plotBitmap, CRect(0, 0, size.getWidth(), size.getHeight()));
  if (bandActive) {
    context->setDrawMode(kPixelAligned);
    context->setLineWidth(1);
    context->setLineStyle(kLineSolid);
    context->setFrameColor(kYellowCColor);
    context->setFillColor(kBandFill);
    context->drawRect(bandRect, kDrawFilledAndStroked);
    context->setDrawMode(kSmooth);
  }
  if (showScope) {
    drawScope(context, scopeA, scopeColorA);
    drawScope(context, scopeB, scopeColorB);
  }
  drawMeter(context);
  const double position = lfoPosition;
  if (position >= 0) {
    const double x = position * viewWidth + 4;
    context->setLineWidth(1);
    context->setLineStyle(kMyLineStyle);
    context->setFrameColor(LFOPositionBar);
    context->drawLine(CPoint(x, 0), CPoint(x, viewHeight));
  }
  if (nameCounter > 0) drawNameText(context);
  setDirty(false);
}

// The trace is summarised per pixel column by the smallest and largest of its samples there,
// and drawn as one run of one-pixel columns, each spanning its range, the lines that join it to
// its neighbours and half a line width either side, on whole device pixels. This draws the
// joined min/max line crisply at the cost of a fill of pixel-aligned rectangles; stroking the
// same zigzag takes cairo milliseconds.
void LFODisplay::drawScope(CDrawContext* context, const float* trace, const CColor& color) {
  const double H = viewHeight, middle = H / 2, scale = context->getScaleFactor();
  const int n = viewWidthPixels;
  const long perColumn = (long)std::floor((float)kCycleSize / (float)viewWidth);
  // polyline is free once the plot is built: it holds each column's (smallest, largest) here.
  for (int j = 0; j < n; j++) {
    float lo = 1.f, hi = -1.f;
    if (perColumn >= 1) {
      const long first = (long)j * perColumn, end = std::min<long>(first + perColumn, kCycleSize);
      for (long i = first; i < end; i++) {
        lo = std::min(lo, trace[i]);
        hi = std::max(hi, trace[i]);
      }
    }
    polyline[j] = CPoint(lo, hi);
  }
  scopePath.clear();
  double joinIn = trace[0];  // the line into column 0 starts at the first sample
  for (int j = 0; j < n; j++) {
    const double lo = polyline[j].x, hi = polyline[j].y;
    // Halfway along the line from this column's largest to the next column's smallest (to the
    // middle of the graph after the last column).
    const double joinOut = (hi + (j + 1 < n ? polyline[j + 1].x : 0.0)) / 2;
    const double top = std::min({lo, hi, joinIn, joinOut}), bottom = std::max({lo, hi, joinIn, joinOut});
    // A positive value lies below the middle.
    const double y0 = std::round((middle + top * middle - 0.5) * scale) / scale;
    const double y1 = std::max(std::round((middle + bottom * middle + 0.5) * scale) / scale, y0 + 1 / scale);
    scopePath.addRect(CRect(j, y0, j + 1, y1));
    joinIn = (hi + (j + 1 < n ? polyline[j + 1].x : 0.0)) / 2;
  }
  context->setFillColor(color);
  context->drawGraphicsPath(&scopePath, CDrawContext::kPathFilled);
}

void LFODisplay::drawMeter(CDrawContext* context) {
  const double W = viewWidth, H = viewHeight;
  context->setDrawMode(kPixelAligned);
  context->setLineWidth(1);
  context->setLineStyle(kLineSolid);
  context->setFillColor(kBlackCColor);
  context->drawRect(CRect(W + 9, 0, W + 13, H + 1), kDrawFilled);
  // The bar runs from the level to the middle of the graph.
  const float m = 1.f - outputLevel;
  const double top = m * (float)H;
  const double middle = m < 0.5f ? H / 2 - 1 : H / 2 + 1;
  context->setFrameColor(BlueFaderDot);
  context->setFillColor(BlueFaderLine);
  context->drawRect(CRect(W + 10, top, W + 14, middle).normalize(), kDrawFilledAndStroked);
  context->setDrawMode(kSmooth);
}

void LFODisplay::drawNameText(CDrawContext* context) {
  nameText[sizeof(nameText) - 1] = 0;
  const double w = size.getWidth(), h = size.getHeight();
  context->setFont(getFont(), h / 16);
  context->setFontColor(CColor(255, 255, 255, (uint8)std::min(nameCounter * 1.2f, 255.f)));
  context->drawString(nameText, CRect(0, h - h / 8, w - w / 16, h), kRightText);
}

void LFODisplay::createBG() {
  if (fillBitmap) fillBitmap->forget();
  if (gridBitmap) gridBitmap->forget();
  fillBitmap = gridBitmap = nullptr;
  CFrame* frame = getFrame();
  if (!frame) return;
  const double w = size.getWidth(), h = size.getHeight(), W = viewWidth, H = viewHeight;
  const double scale = bitmapScale > 0 ? bitmapScale : 1.0;
  const CRect all(0, 0, w, h);

  if (COffscreenContext* fill = COffscreenContext::create(frame, w, h, scale)) {
    fill->beginDraw();
    fill->setDrawMode(kAliasing);
    fill->setFillColor(LFOBGColor);
    fill->drawRect(all, kDrawFilled);
    fill->setFillColor(SuperFaintEnv);
    fill->drawRect(CRect(w - 2, 0, w, h), kDrawFilled);
    fill->endDraw();
    fillBitmap = fill->getBitmap();
    fillBitmap->remember();
    fill->forget();
  }

  const int g = gridSize;
  const int major = g == 8 ? 4 : g % 4 == 0 ? g / 4 : g / 2;
  if (COffscreenContext* grid = COffscreenContext::create(frame, w, h, scale)) {
    grid->beginDraw();
    if (fillBitmap) grid->drawBitmap(fillBitmap, all);
    grid->setDrawMode(kPixelAligned);
    grid->setLineWidth(1);
    const CColor minorColor = withAlpha(BgLinesDark_BASE, gridAlpha);
    const CColor majorColor = withAlpha(LFOBgLinesBright_BASE, 2 * gridAlpha);
    grid->setFrameColor(majorColor);
    grid->drawLine(CPoint(W + 1, 1), CPoint(W + 1, H));
    grid->setFrameColor(minorColor);
    for (int i = 1; i < g; i++) {
      if (i % major == 0) continue;
      const double x = i * W / g + 1, y = i * H / g + 1;
      grid->drawLine(CPoint(x, 1), CPoint(x, H - 1));
      grid->drawLine(CPoint(1, y), CPoint(W - 1, y));
    }
    grid->setFrameColor(majorColor);
    for (int i = major; i < g; i += major) {
      const double x = i * W / g + 1, y = i * H / g;
      grid->drawLine(CPoint(x, 1), CPoint(x, H - 1));
      grid->drawLine(CPoint(1, y), CPoint(W - 1, y));
    }
    grid->endDraw();
    gridBitmap = grid->getBitmap();
    gridBitmap->remember();
    grid->forget();
  }
  // The plot's context goes with the background, so both follow a change of scale.
  if (offscreen) {
    offscreen->forget();
    offscreen = nullptr;
  }
  backgroundValid = true;
}

void LFODisplay::drawLFOEdit(CDrawContext* context, int) {
  context->setFrameColor(LFOLineColor);
  if (offscreen) offscreen->setFrameColor(SuperFaintEnv);
  const double W = viewWidth, H = viewHeight;
  const int n = viewWidthPixels;
  const float offset = phaseOffset, width = pulseWidth;
  const bool bent = width != 0.5f;
  // Above 0.5 the reading position lags toward p^16, below it runs ahead toward 1 - (1 - p)^16.
  const float e = 1.992f * width - 0.996f, a = std::fabs(e);
  for (int j = 0; j < n; j++) {
    float p = offset + (float)(j / W);
    if (!(p >= 0.f))
      p = 0.f;
    else if (p > 1.f)
      p -= std::floor(p);
    if (!(p <= 1.f)) p = 0.f;
    if (bent) {
      const float q = e >= 0.f ? p : 1.f - p;
      const float q2 = q * q, q4 = q2 * q2, q8 = q4 * q4, q16 = q8 * q8;
      const float f = e >= 0.f ? q16 : 1.f - q16;
      p = a * f + (1.f - a) * p;
      p = p >= 0.f ? std::min(p, 1.f) : 0.f;
    }
    polyline[j] = CPoint(j + 1, (1.0 - cycle[(int)(p * 65535.f + 0.5f)]) * H);
  }
  polyline[n] = CPoint(W, H);
  polyline[n + 1] = CPoint(0, H);
}

void LFODisplay::plotWave(CDrawContext* context) {
  if (plotBitmap) {
    plotBitmap->forget();
    plotBitmap = nullptr;
  }
  // Cleared before drawing, so that a request made meanwhile (the parameter echo may come from
  // another thread) is kept for the next frame.
  plotDirty = false;
  const double w = size.getWidth(), h = size.getHeight(), H = viewHeight;
  if (!offscreen) {
    offscreen = COffscreenContext::create(getFrame(), w, h, bitmapScale > 0 ? bitmapScale : 1.0);
    if (!offscreen) return;
  }
  COffscreenContext* o = offscreen;
  const int last = lastIndex;
  const int n = viewWidthPixels;
  o->beginDraw();
  o->resetClipRect();
  o->clearRect(CRect(0, 0, w, h));
  o->setDrawMode(kSmooth);
  // Round joins: smooth at the sharp corners of jumps and steps, and cheaper to stroke.
  o->setLineStyle(kMyLineStyle);
  if (gridBitmap) o->drawBitmap(gridBitmap, CRect(0, 0, w, h));

  // What the LFO plays: the cycle read with the phase offset and the pulse width.
  drawLFOEdit(o, 0);
  o->setLineWidth(1.5);
  if (n >= 2) {
    CGraphicsPath& area = linePath;
    area.clear();
    area.beginSubpath(polyline[0]);
    for (int j = 1; j <= n - 2; j++) area.addLine(polyline[j]);
    const CPoint end(polyline[n - 1].x, points[last].y);
    area.addLine(end);
    area.addLine(end);
    area.addLine(CPoint(end.x, h));
    area.addLine(CPoint(0, h));
    CGradient* gradient = CGradient::create(0, 1, LFO_BG_G1, LFO_BG_G2);
    o->fillLinearGradient(&area, *gradient, CPoint(w / 2, h), CPoint(w / 2, 0));
    gradient->forget();
    o->drawGraphicsPath(&area, CDrawContext::kPathStroked);
  }

  // The shape line: the rendered cycle, with each point's own level in its column so that
  // vertical jumps show as such.
  int c = 0;
  while (c < n) {
    int k = -1;
    for (int i = 0; i < last; i++)
      if (column(points[i].x) == c) {
        k = i;
        break;
      }
    if (k < 0) {
      polyline[c] = CPoint(c, (1.0 - cycle[(int)((float)c * cycleScale + 0.5f)]) * H);
      c++;
      continue;
    }
    int entry = c;
    polyline[entry] = CPoint(c, points[k].y);
    while (k + 1 < last && column(points[k + 1].x) == entry && entry < n) {
      k++;
      polyline[++entry] = CPoint(c, points[k].y);
    }
    c = entry + 1;
  }
  CGraphicsPath& line = linePath;
  line.clear();
  line.beginSubpath(polyline[0]);
  for (int j = 1; j < n; j++) line.addLine(polyline[j]);
  line.addLine(CPoint(polyline[n].x, points[last].y));
  o->setFrameColor(LFOLineColor);
  o->setLineWidth(1.5);
  o->drawGraphicsPath(&line, CDrawContext::kPathStroked);

  drawEnvStuff(o);
  if (loopIndex >= 0 && loopIndex < last) drawMarker(o, loopIndex, 10, false);
  if (startIndex > 0 && startIndex < last) drawMarker(o, startIndex, startIndex == loopIndex ? 19 : 10, true);
  o->endDraw();
  plotBitmap = o->getBitmap();
  plotBitmap->remember();
}

// A small arrow pointing right above the point (below it near the top), with an L for the
// loop point or a zigzag for the start point.
void LFODisplay::drawMarker(CDrawContext* context, int index, double lift, bool start) {
  const CPoint& p = points[index];
  const float x = (float)p.x;
  float y = (float)p.y - (float)lift;
  if (y < 4.f) y = (float)p.y + (float)lift;
  CGraphicsPath arrow;
  arrow.beginSubpath(CPoint(x, y));
  arrow.addLine(CPoint(x + 8, y - 4));
  arrow.addLine(CPoint(x + 8, y - 4));
  arrow.addLine(CPoint(x + 12, y));
  arrow.addLine(CPoint(x + 8, y + 4));
  arrow.addLine(CPoint(x, y));
  context->setFillColor(LFO_LoopPointColor);
  context->drawGraphicsPath(&arrow, CDrawContext::kPathFilled);
  context->setLineWidth(1);
  if (start) {
    context->setFrameColor(kGreenCColor);
    context->drawPolygon({CPoint(x + 5, y - 2), CPoint(x + 2, y - 2), CPoint(x + 5, y + 2), CPoint(x + 2, y + 2)});
  } else {
    context->setFrameColor(kBlackCColor);
    context->drawPolygon({CPoint(x + 2, y - 2), CPoint(x + 2, y + 2), CPoint(x + 5, y + 2)});
  }
}

// Handles that look alike are gathered into one path and drawn at once: a frame of 64 points
// would otherwise pay cairo's set-up for every small circle.
void LFODisplay::drawEnvStuff(CDrawContext* context) {
  const int last = lastIndex;
  const double r = handleRadius;
  const CColor ringFrame = withAlpha(LFOBgLinesBright_BASE, 2 * gridAlpha);
  context->setLineWidth(1);
  int c = clickedTarget;
  handlePath.clear();
  for (int i = 0; i <= last; i++) {
    const MultiSelectPoint* selected = nullptr;
    if (selectionPresent)
      for (const MultiSelectPoint& e : selection)
        if (e.index == i) selected = &e;
    if (selected) c = i;
    if (!selected && i != hoverTarget) handlePath.addEllipse(handleRects[i]);
  }
  context->setFillColor(LFOPoints);
  context->drawGraphicsPath(&handlePath, CDrawContext::kPathFilled);
  // Selected points in the ramp's colour for their weight (a band's weight 1 is red), and the
  // hovered point white inside its ring.
  for (int i = 0; i <= last; i++) {
    const MultiSelectPoint* selected = nullptr;
    if (selectionPresent)
      for (const MultiSelectPoint& e : selection)
        if (e.index == i) selected = &e;
    if (!selected && i != hoverTarget) continue;
    CColor fill = LFOPoints;
    context->setFrameColor(ringFrame);
    if (selected) {
      fill = colorRamp[std::clamp((int)(selected->weight * 585.f + 0.5f), 0, kRampSize - 1)];
      context->setFrameColor(fill);
    }
    if (i == hoverTarget) {
      context->setFillColor(LFOPointHoverBorderFill);
      context->drawEllipse(CRect(handleRects[i]).extend(hitMargin, hitMargin),
                           i == c ? kDrawFilledAndStroked : kDrawFilled);
      fill = kWhiteCColor;
    }
    context->setFillColor(fill);
    context->drawEllipse(handleRects[i], kDrawFilled);
  }
  // While a selection shows, the cursor follows its highest point.
  if (c >= 1 && c < last)
    setCursor(kCursorSizeAll);
  else if (c == 0 || c == last || c >= kCurveTarget)
    setCursor(kCursorVSize);
  else if (c == -1) {
    setCursor(kCursorDefault);
    clickedTarget = -2;  // the default is set once after a release
  }

  if (selectionPresent || (last == 1 && tieEnds)) return;
  // A curve handle shows where its segment bends: not on segments too short or too flat.
  auto shown = [&](int j) {
    const float dx = std::fabs((float)(points[j + 1].x - points[j].x));
    const float dy = std::fabs((float)(points[j + 1].y - points[j].y));
    return curveHandleRects[j].left + r > 0 && dx >= (float)r && dy >= (float)r;
  };
  handlePath.clear();
  for (int j = 0; j < last; j++)
    if (shown(j) && kCurveTarget + j != clickedTarget && kCurveTarget + j != hoverTarget)
      handlePath.addEllipse(curveHandleRects[j]);
  context->setFrameColor(LFOLineColor);
  context->drawGraphicsPath(&handlePath, CDrawContext::kPathStroked);
  for (int j = 0; j < last; j++) {
    if (!shown(j)) continue;
    const CRect& handle = curveHandleRects[j];
    if (kCurveTarget + j == clickedTarget) {
      // Held: filled green.
      context->setFillColor(kGreenCColor);
      context->setFrameColor(LFOLineColor);
      context->drawEllipse(handle, kDrawFilledAndStroked);
    } else if (kCurveTarget + j == hoverTarget) {
      context->setFillColor(LFOPointHoverBorderFill);
      context->drawEllipse(CRect(handle).extend(hitMargin, hitMargin), kDrawFilled);
      context->setFrameColor(kWhiteCColor);
      context->drawEllipse(handle, kDrawStroked);
    }
  }
  context->setFrameColor(LFOLineColor);
}

void LFODisplay::drawTargetCorners(CRect r, CDrawContext* context) {
  context->setFrameColor(MouseTargetCornersColor);
  r.left -= 9;
  r.top -= 8;
  r.right += 2;
  const CPoint corners[4] = {r.getTopLeft(), r.getTopRight(), r.getBottomLeft(), r.getBottomRight()};
  for (const CPoint& k : corners) {
    const double sx = k.x == r.left ? 1 : -1, sy = k.y == r.top ? 2 : -2;
    context->drawLine(k, CPoint(k.x + sx, k.y));
    context->drawLine(k, CPoint(k.x, k.y + sy));
  }
  context->setFrameColor(kGreyCColor);
}

void LFODisplay::drawValueHolder(CDrawContext* context, int x, int y, float value, bool marker) {
  context->drawRect(CRect(x - 6, y + 3, x + 31, y + 9), kDrawStroked);
  const int at = (int)(33 * value);
  double left, right;
  if (marker) {
    left = x - 5 + at;
    right = x - 3 + at;
  } else if (value >= 0.5f) {
    left = x + 12;
    right = x - 3 + at;
  } else {
    left = x - 5 + at;
    right = x + 12;
  }
  context->drawRect(CRect(left, y + 4, right, y + 8), kDrawFilled);
}

void LFODisplay::drawToggleOnOff(CDrawContext* context, int x, int y, float value) {
  context->setFrameColor(kGreyCColor);
  context->drawRect(CRect(x, y, x + 6, y + 6), kDrawStroked);
  if (value >= 0.01f) {
    context->setFillColor(kYellowCColor);
    context->drawRect(CRect(x + 1, y + 1, x + 5, y + 5), kDrawFilled);
  }
}
