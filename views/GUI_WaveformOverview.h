// The filter-response plot: a filled and stroked curve over a grid of level lines and
// logarithmic frequency lines. The view computes nothing: the editor writes one value per
// pixel column into the input buffer (1 is the top, -1 the bottom), picks the colour set and
// marks new data; the view converts the values at its next draw.
#pragma once

#include <vector>

#include "platform/gui/CButtons.h"
#include "platform/gui/CGraphicsPath.h"

class WavformOverview : public VSTGUI::COnOffButton {
 public:
  // Room for at least this many columns, so resizing the plot within it needs no new buffers.
  enum { kMinColumns = 819, kLabelSize = 32 };
  // The frequency lines' x positions on the reference scale; entries 8, 17, 26 are solid.
  static const double VVPix[28];

  WavformOverview(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, VSTGUI::CBitmap* background);
  ~WavformOverview() override;

  void draw(VSTGUI::CDrawContext* context) override;
  // The plot reports no hover.
  VSTGUI::CMouseEventResult onMouseEntered(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseExited(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;

  // The editor's side: write getPixelCount() values into getInputValues(), choose the colour
  // set (1 while the filter is on), mark new data and redraw.
  float* getInputValues() { return inputValues.data(); }
  int getPixelCount() const { return pixelCount; }
  void setColorSet(int set) { colorSet = set == 1 ? 1 : 0; }
  int getColorSet() const { return colorSet; }
  void setNewData() { newData = true; }
  bool hasNewData() const { return newData; }
  // Chooses the curve's horizontal scale: 1.01 when set (the default), 1.0013 when clear.
  void setWideScale(bool wide) { wideScale = wide; }
  // The caption (at most 31 characters); kept, not drawn.
  void setLabel(const char* text);
  const char* getLabel() const { return label; }
  // The converted values, one per column (0 the top, 1 the bottom).
  const float* getPlotValues() const { return plotValues.data(); }

 protected:
  void drawFreqPlotBG(VSTGUI::CDrawContext* context);
  // The grid is the same at every draw: it is drawn once per size and pixel scale into a
  // bitmap, which each draw copies.
  void drawCachedGrid(VSTGUI::CDrawContext* context);
  // The outline of a line of the given half width along points (view coordinates).
  void buildStrokeOutline(double halfWidth);

  std::vector<float> inputValues;
  bool newData = true;
  bool wideScale = true;
  char label[kLabelSize] = "-";
  int pixelCount;
  int colorSet = 0;
  std::vector<float> plotValues;
  int step = 1;

  VSTGUI::CBitmap* gridCache = nullptr;
  VSTGUI::CRect gridCacheRect;
  std::vector<VSTGUI::CPoint> curvePoints;
  VSTGUI::CGraphicsPath curve;
  VSTGUI::CGraphicsPath outline;
};
