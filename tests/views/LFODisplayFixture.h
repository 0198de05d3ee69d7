// A graph view at the design size (graph 388 x 240 in a 400 x 244 view) inside an offscreen
// frame, a listener that records every report, and helpers that set a graph by values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gui/vstgui.h"
#include "views/GUILFODisplay.h"

namespace lfotest {

using namespace VSTGUI;

constexpr double kW = 388, kH = 240;
constexpr double kViewW = 400, kViewH = 244;

struct Report {
  float value;
  bool automatableEdit, automatableEditEnded;
  int32 clickedTarget;
};

struct RecordingListener : IControlListener {
  std::vector<Report> reports;
  int drops = 0;
  void valueChanged(CControl* c) override {
    auto* v = static_cast<LFODisplay*>(c);
    reports.push_back({c->getValue(), v->automatableEdit, v->automatableEditEnded, v->clickedTarget});
  }
  void HandleDragDrop(CControl*, IDataPackage*, bool, CPoint const&) override { ++drops; }
};

// A point given by its place in the cycle (0..1) and its value (0 bottom .. 1 top).
struct GraphPoint {
  double position, value;
};

inline void setGraph(LFODisplay* v, const std::vector<GraphPoint>& pts, const std::vector<double>& curves = {}) {
  const double W = v->viewWidth, H = v->viewHeight;
  v->lastIndex = (int)pts.size() - 1;
  for (size_t i = 0; i < pts.size(); i++) {
    v->points[i] = CPoint(pts[i].position * W, (1 - pts[i].value) * H);
    v->curves[i] = i < curves.size() ? curves[i] : LFODisplay::kStraightCurve;
    v->MakeEnvHandle((int)i);
  }
  v->RenderShape();
}

// The centre of a segment's curve handle on whole pixels, as the mouse reports it.
inline CPoint handleOf(const LFODisplay* v, int segment) {
  const CPoint c = v->curveHandleRects[segment].getCenter();
  return CPoint(std::round(c.x), std::round(c.y));
}

// The view inside a frame of its own size, as the editor places it.
class GraphViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new CFrame(CRect(0, 0, kViewW, kViewH));
    CPoint offset;
    view = new LFODisplay(CRect(0, 0, kViewW, kViewH), &listener, 88, kW, kH, nullptr, offset, 1);
    frame->addView(view);
  }
  void TearDown() override { frame->forget(); }

  // Mouse events as the frame delivers them.
  void down(double x, double y, int32 state) { frame->platformOnMouseDown(CPoint(x, y), state); }
  void moveTo(double x, double y, int32 state) { frame->platformOnMouseMoved(CPoint(x, y), state); }
  void up(double x, double y, int32 state) { frame->platformOnMouseUp(CPoint(x, y), state); }
  void drag(CPoint from, CPoint to, int32 state) {
    down(from.x, from.y, state);
    moveTo(to.x, to.y, state);
    up(to.x, to.y, state);
  }

  RecordingListener listener;
  CFrame* frame = nullptr;
  LFODisplay* view = nullptr;
};

}  // namespace lfotest
