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
}  // namespace

WavformOverview::WavformOverview(const CRect& size, IControlListener* listener, int tag, CBitmap* background)
    : COnOffButton(size, listener, tag, background, kPreListenerUpdate),
      pixelCount(std::max(0, static_cast<int>(size.getWidth()))) {
  textEntryAllowed = false;
  const size_t n = static_cast<size_t>(std::max(pixelCount, static_cast<int>(kMinColumns))) + 4;
  inputValues.assign(n, 0.f);
  plotValues.assign(n, 0.f);
}

void WavformOverview::setLabel(const char* text) {
  cutCopy(label, text);
  labelled = true;
}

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

void WavformOverview::draw(CDrawContext* context) {
  if (!context) return;
  if (newData) {
    for (int i = 0; i < pixelCount; ++i) {
      const float p = 0.5f - 0.5f * inputValues[i];
      plotValues[i] = std::isnan(p) ? -kPlotLimit : std::clamp(p, -kPlotLimit, kPlotLimit);
    }
    newData = false;
  }
  // The grid: one-pixel lines on whole pixels.
  context->setDrawMode(kAliasing);
  context->setLineWidth(1);
  context->setLineStyle(kLineSolid);
  drawFreqPlotBG(context);

  const CColor& stroke = WVF_WavePlotColor[2 * colorSet];
  context->setFrameColor(stroke);
  context->setLineWidth(1.6);
  context->setDrawMode(CDrawMode(kAntiAliasing | kNonIntegralMode));
  if (pixelCount > 0) {
    // The curve in plot units: x in columns, y from 0 at the top to 1 at the bottom.
    CGraphicsPath path;
    path.beginSubpath(CPoint(0, 0.5));
    path.addLine(CPoint(0, plotValues[0]));
    for (int i = 0; i < pixelCount; i += step) path.addLine(CPoint(i, plotValues[i]));
    path.addLine(CPoint(getWidth() + 2, plotValues[pixelCount - 1]));
    path.addLine(CPoint(getWidth() + 2, 0.5));
    CGraphicsTransform t(wideScale ? 1.01 : 1.0013, 0, 0, getHeight() - 2, size.left - 1, size.top + 1);

    // The fill fades from the first colour at mid-height to the second at the top and the
    // bottom edge; the gradient's points are view points, taken into plot units here.
    CGradient* gradient = CGradient::create(0, 1, WVF_WavePlotColorG1[2 * colorSet], WVF_WavePlotColorG2[2 * colorSet]);
    const CGraphicsTransform toPlot = t.inverse();
    const double cx = getWidth() / 2;
    CPoint mid(cx, size.top + getHeight() / 2), top(cx, size.top), bottom(cx, size.bottom);
    toPlot.transform(mid);
    toPlot.transform(top);
    toPlot.transform(bottom);
    context->fillLinearGradient(&path, *gradient, mid, top, false, &t);
    context->fillLinearGradient(&path, *gradient, mid, bottom, false, &t);
    gradient->forget();
    context->setLineStyle(kLineSolid);
    context->drawGraphicsPath(&path, CDrawContext::kPathStroked, &t);
  }
  setDirty(false);
}
