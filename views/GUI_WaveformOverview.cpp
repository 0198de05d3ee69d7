#include "views/GUI_WaveformOverview.h"

#include <algorithm>
#include <cmath>

#include "views/Palette.h"
#include "views/ViewText.h"

using namespace VSTGUI;
using namespace vortrel::views;

const double WavformOverview::VVPix[28] = {18,  40,  54,  65,  75,  83,  91,  97,  103, 139, 161, 177, 187, 197,
                                           205, 213, 219, 225, 261, 283, 299, 310, 319, 327, 335, 341, 347, 383};

namespace {
constexpr float kPlotLimit = 1.02f;
bool isSolidFrequencyLine(int i) { return i == 8 || i == 17 || i == 26; }

// a drawn over b (source over, premultiplied arithmetic), as a plain colour.
CColor over(const CColor& a, const CColor& b) {
  const double aa = a.normAlpha(), ba = b.normAlpha(), alpha = aa + ba * (1 - aa);
  if (alpha <= 0) return CColor(0, 0, 0, 0);
  auto channel = [&](double ac, double bc) {
    return static_cast<uint8>(std::lround((ac * aa + bc * ba * (1 - aa)) / alpha * 255));
  };
  return CColor(channel(a.normRed(), b.normRed()), channel(a.normGreen(), b.normGreen()),
                channel(a.normBlue(), b.normBlue()), static_cast<uint8>(std::lround(alpha * 255)));
}

// A gradient's colour between its stops a (t = 0) and b (t = 1), components interpolated
// each on its own as cairo does.
CColor between(const CColor& a, const CColor& b, double t) {
  auto m = [&](uint8 x, uint8 y) { return static_cast<uint8>(std::lround(x + (y - x) * t)); };
  return CColor(m(a.red, b.red), m(a.green, b.green), m(a.blue, b.blue), m(a.alpha, b.alpha));
}

// The plot's fill: a gradient from the first colour at mid-height to the second at the top
// edge, with a second layer from mid-height to the bottom edge over it, each layer padded
// beyond its ends. The two layers make one gradient from top (0) to bottom (1), sampled
// here at enough stops that the line between two of them stays within a level of it.
CGradient* createFillGradient(const CColor& first, const CColor& second) {
  constexpr int kStopsPerHalf = 8;
  CGradient* gradient = CGradient::create();
  for (int k = 0; k <= 2 * kStopsPerHalf; ++k) {
    const double offset = 0.5 * k / kStopsPerHalf;
    const CColor c = k <= kStopsPerHalf ? over(first, between(first, second, 1 - offset * 2))
                                        : over(between(first, second, offset * 2 - 1), first);
    gradient->addColorStop(offset, c);
  }
  return gradient;
}
}  // namespace

WavformOverview::WavformOverview(const CRect& size, IControlListener* listener, int tag, CBitmap* background)
    : COnOffButton(size, listener, tag, background, kPreListenerUpdate),
      pixelCount(std::max(0, static_cast<int>(size.getWidth()))) {
  textEntryAllowed = false;
  const size_t n = static_cast<size_t>(std::max(pixelCount, static_cast<int>(kMinColumns))) + 4;
  inputValues.assign(n, 0.f);
  plotValues.assign(n, 0.f);
}

void WavformOverview::setLabel(const char* text) { cutCopy(label, text); }

CMouseEventResult WavformOverview::onMouseEntered(CPoint&, const CButtonState&) { return kMouseEventHandled; }
CMouseEventResult WavformOverview::onMouseExited(CPoint&, const CButtonState&) { return kMouseEventHandled; }

void WavformOverview::drawFreqPlotBG(CDrawContext* context) {
  const int L = static_cast<int>(size.left), T = static_cast<int>(size.top);
  const int W = static_cast<int>(getWidth()), H = static_cast<int>(getHeight());
  const int m = T + H / 2;
  context->setFrameColor(WVF_ZeroLineColor_Filter);
  for (int dy : {0, 40, 80, 120, 160, -40, -80, -120, -160})
    context->drawLine(CPoint(L, m + dy), CPoint(L + W, m + dy));
  // Measured from the origin: the editor places the plot at x = 0 of its container.
  const float s = static_cast<float>(getWidth() * 0.00275);
  for (int i = 0; i < 28; ++i) {
    context->setLineStyle(isSolidFrequencyLine(i) ? kLineSolid : kLineOnOffDash);
    const double x = (VVPix[i] - 22) * s;
    context->drawLine(CPoint(x, T), CPoint(x, T + H));
  }
  context->setLineStyle(kLineSolid);
}

WavformOverview::~WavformOverview() {
  if (gridCache) gridCache->forget();
}

void WavformOverview::drawCachedGrid(CDrawContext* context) {
  const double scale = context->getScaleFactor();
  if (!gridCache || gridCacheRect != size || gridCache->getScaleFactor() != scale) {
    if (gridCache) gridCache->forget();
    gridCache = new CBitmap(getWidth(), getHeight(), scale);
    gridCacheRect = size;
    if (!gridCache->isLoaded()) {
      gridCache->forget();
      gridCache = nullptr;
      drawFreqPlotBG(context);
      return;
    }
    COffscreenContext cache(gridCache);
    CDrawContext::Transform toView(cache, CGraphicsTransform().translate(-size.left, -size.top));
    cache.setDrawMode(kAliasing);
    cache.setLineWidth(1);
    drawFreqPlotBG(&cache);
    cache.endDraw();
  }
  context->drawBitmap(gridCache, size);
}

void WavformOverview::buildStrokeOutline(double halfWidth) {
  // Each point moves out along the mitred normal of its two segments, left side forward and
  // right side back; a fill of this outline is the stroke, at a fraction of a stroke's cost.
  const size_t n = curvePoints.size();
  outline.clear();
  if (n < 2) return;
  auto normal = [&](size_t a, size_t b) {
    const double dx = curvePoints[b].x - curvePoints[a].x, dy = curvePoints[b].y - curvePoints[a].y;
    const double l = std::hypot(dx, dy);
    return l > 0 ? CPoint(-dy / l, dx / l) : CPoint(0, 0);
  };
  auto offsetPoint = [&](size_t i, double side) {
    const CPoint n1 = normal(i > 0 ? i - 1 : 0, i > 0 ? i : 1);
    const CPoint n2 = normal(i + 1 < n ? i : n - 2, i + 1 < n ? i + 1 : n - 1);
    CPoint m(n1.x + n2.x, n1.y + n2.y);
    const double ml = std::hypot(m.x, m.y);
    m = ml > 1e-9 ? CPoint(m.x / ml, m.y / ml) : n1;
    // Mitre length, limited at sharp turns (a cosine of 0.25 is a turn of about 150 degrees).
    const double len = halfWidth / std::max(m.x * n1.x + m.y * n1.y, 0.25) * side;
    return CPoint(curvePoints[i].x + m.x * len, curvePoints[i].y + m.y * len);
  };
  outline.beginSubpath(offsetPoint(0, 1));
  for (size_t i = 1; i < n; ++i) outline.addLine(offsetPoint(i, 1));
  for (size_t i = n; i-- > 0;) outline.addLine(offsetPoint(i, -1));
  outline.closeSubpath();
}

void WavformOverview::draw(CDrawContext* context) {
  if (!context) return;
  if (newData) {
    for (int i = 0; i < pixelCount; ++i) {
      const float p = 0.5f - 0.5f * inputValues[i];
      plotValues[i] = std::isnan(p) ? -kPlotLimit : std::clamp(p, -kPlotLimit, kPlotLimit);
    }
    newData = false;
  }
  drawCachedGrid(context);

  const CColor& stroke = WVF_WavePlotColor[2 * colorSet];
  context->setFrameColor(stroke);
  context->setLineWidth(1.6);
  context->setDrawMode(CDrawMode(kAntiAliasing | kNonIntegralMode));
  if (pixelCount > 0 && getHeight() > 2) {
    // The curve in plot units (x in columns, y from 0 at the top to 1 at the bottom), drawn
    // through t into the view.
    const CGraphicsTransform t(wideScale ? 1.01 : 1.0013, 0, 0, getHeight() - 2, size.left - 1, size.top + 1);
    curvePoints.clear();
    auto add = [&](double x, double y) {
      CPoint p(x, y);
      t.transform(p);
      if (curvePoints.empty() || curvePoints.back() != p) curvePoints.push_back(p);
    };
    add(0, 0.5);
    add(0, plotValues[0]);
    for (int i = 0; i < pixelCount; i += step) add(i, plotValues[i]);
    add(getWidth() + 2, plotValues[pixelCount - 1]);
    add(getWidth() + 2, 0.5);
    curve.clear();
    curve.beginSubpath(curvePoints[0]);
    for (size_t i = 1; i < curvePoints.size(); ++i) curve.addLine(curvePoints[i]);

    CGradient* gradient = createFillGradient(WVF_WavePlotColorG1[2 * colorSet], WVF_WavePlotColorG2[2 * colorSet]);
    const double cx = getWidth() / 2;
    context->fillLinearGradient(&curve, *gradient, CPoint(cx, size.top), CPoint(cx, size.bottom));
    gradient->forget();

    context->setLineStyle(kLineSolid);
    buildStrokeOutline(0.8);
    context->setFillColor(stroke);
    context->drawGraphicsPath(&outline, CDrawContext::kPathFilled);
  }
  setDirty(false);
}
