// The graph view: the large area in which the user draws the shown LFO graph. It keeps its own
// copy of the graph in pixel coordinates (up to 64 points joined by curved segments), edits it
// with the mouse, renders it into one 65536-sample cycle by the engine's curve law, and draws
// it with the playhead, the output meter and the scopes on top. It never touches the engine:
// the editor reads and writes the public model below and reacts to the reports.
#pragma once

#include <atomic>
#include <vector>

#include "platform/gui/CDrawContext.h"
#include "platform/gui/CGraphicsPath.h"
#include "platform/gui/CParamDisplay.h"

// One entry of the weighted selection.
struct MultiSelectPoint {
  float weight;         // 0..1: how strongly the point follows a multi-point drag
  VSTGUI::CPoint pos;   // the point's position when the entry was made or last dragged
  VSTGUI::CPoint pos2;  // the position when the entry was made
  VSTGUI::int32 index;  // the point's index
};

class LFODisplay : public VSTGUI::CParamDisplay {
 public:
  using CPoint = VSTGUI::CPoint;
  using CRect = VSTGUI::CRect;
  using CColor = VSTGUI::CColor;
  using CDrawContext = VSTGUI::CDrawContext;
  using CButtonState = VSTGUI::CButtonState;
  using CMouseEventResult = VSTGUI::CMouseEventResult;
  using int32 = VSTGUI::int32;

  static constexpr int kMaxPoints = 64;     // points of a graph, the closing one included
  static constexpr int kCycleSize = 65536;  // samples of the rendered cycle
  static constexpr int kCycleSlack = 10;    // zeroed entries after the cycle
  static constexpr int kRampSize = 586;     // selection colours
  static constexpr int kNoLoopPoint = 512;  // loopIndex of a graph without a loop point
  static constexpr int kCurveTarget = 65;   // clickedTarget of the curve handle of segment 0
  static constexpr double kStraightCurve = 0.4999998;

  // width and height are the graph's (W and H); the view's own rectangle may be larger so that
  // the output meter shows right of the graph. tieEnds non-zero keeps the first and the last
  // point at one level.
  LFODisplay(const CRect& size, VSTGUI::IControlListener* listener, int tag, double width, double height,
             VSTGUI::CBitmap* background, CPoint& offset, int tieEnds);
  ~LFODisplay() override;

  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
  using CParamDisplay::onWheel;
  bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
  bool onDrop(VSTGUI::IDataPackage* drag, const CPoint& where) override;
  void onDragEnter(VSTGUI::IDataPackage* drag, const CPoint& where) override;
  void onDragLeave(VSTGUI::IDataPackage* drag, const CPoint& where) override;
  void onDragMove(VSTGUI::IDataPackage* drag, const CPoint& where) override;

  // Rebuilds plotBitmap (called by draw while plotDirty is set).
  virtual void plotWave(CDrawContext* context);
  // Fills polyline with the output curve: the cycle as the LFO plays it.
  virtual void drawLFOEdit(CDrawContext* context, int unused);
  virtual void drawTargetCorners(CRect r, CDrawContext* context);
  virtual void drawValueHolder(CDrawContext* context, int x, int y, float value, bool marker);
  virtual void drawToggleOnOff(CDrawContext* context, int x, int y, float value);
  virtual float CalcRateTime(float v);
  // Deletes the selected inner points, reports and renders.
  virtual void clearSelectedPoints();
  // Places the handle rectangle of point i (0..63; other indices do nothing).
  virtual void MakeEnvHandle(int i);

  // Renders the graph into cycle and places the curve handles.
  void RenderShape();
  // Leaves the coefficients of one segment in curveV..curvePower.
  void CalcCurveCoef(double curve, int samples);
  void InsertEnvPoint(int i);
  void RemoveEnvPoint(int i);
  CPoint ensureRange(CPoint p, int i, bool keepBeforeNext);
  void CheckIfMouseInAnyPoint(CPoint p);
  void CheckIfMouseOverAnyPoint(CPoint p);
  bool CloseEnough(float a, float b);
  bool checkIfInside(CPoint p, CRect r);
  // Appends a selection entry; -1 when the selection is full.
  int AllocateSelPoint(int index, float weight);
  void DeallocateSelPoint(std::vector<MultiSelectPoint>::iterator it);
  void cancelMultiSelection();
  // Clamps to 2..32; a change rebuilds the background.
  void SetGridSize(int n);
  bool isPointHilighted();
  void AssignLoopPoint(bool clear);
  void AssignStartPoint(bool clear);
  // Rebuilds fillBitmap and gridBitmap (called by draw while backgroundValid is false).
  void createBG();
  // Point and curve handles, and the cursor that goes with what is held.
  void drawEnvStuff(CDrawContext* context);

  // The model. Coordinates are pixels from the graph's top left; a point's value is 1 - y/H.
  std::vector<MultiSelectPoint> selection;  // room for kMaxPoints entries, never more
  CPoint pressPoint;
  int32 gridAlpha = 12;  // grid line opacity, 1..127
  float* cycle;          // kCycleSize rendered samples (0..1) and kCycleSlack zeros
  CColor scopeColorA = VSTGUI::kWhiteCColor, scopeColorB = VSTGUI::kWhiteCColor;
  // Live values; the editor may write these from the parameter echo on any thread.
  std::atomic<float> pulseWidth{0.5f};
  std::atomic<float> outputLevel{0.5f};
  std::atomic<float> phaseOffset{0.f};
  std::atomic<double> lfoPosition{-1.0};  // playhead as a fraction of the cycle; negative hides it
  int32 loopIndex = kNoLoopPoint;         // at or above lastIndex: no loop point
  int32 startIndex = -1;                  // only 1..lastIndex-1 show a start point
  int32 hoveredPoint = -1;                // the last point the mouse was over
  double viewWidth, viewHeight;           // W and H
  int32 viewWidthPixels, viewHeightPixels;
  double handleRadius, hitMargin;
  int32 gridSize = 8;  // grid cells along each axis, 2..32
  int32 curveDragY = 0;
  float curveAtPress = 0.f;
  CPoint points[kMaxPoints + 2];           // 0..lastIndex form the graph; lastIndex + 1 holds x = W
  CRect handleRects[kMaxPoints + 2];       // of points 0..63
  CRect curveHandleRects[kMaxPoints + 1];  // of segment j (point j to j + 1); -1s when it has none
  int32 clickedTarget = -1;                // -1 (or -2) nothing, 0..63 a point, 65 + j the curve handle of segment j
  int32 hoverTarget = -1;                  // coded like clickedTarget
  int32 lastIndex = 1;                     // index of the closing point, 1..63
  bool bandActive = false, selectionPresent = false, selectionMoved = false;
  CPoint bandOrigin;
  CRect bandRect;
  char nameText[32] = " ";        // UTF-8, shown while nameCounter is positive
  int32 nameCounter = -1;         // timer ticks left for the name text
  int32 pressButtons = 0;         // button state of the current press (mask 0x3fe)
  double curves[kMaxPoints + 1];  // curve of segment j, 0..1; 0.5 is straight
  std::atomic<bool> plotDirty{true};
  bool automatableEdit = false, automatableEditEnded = false;
  bool everyCurveEdited = false;  // the last move of a curve handle set every segment's curve
  bool invertCurveDrag = false;
  float valueAtPress = 0.f;
  std::atomic<bool> showScope{false};
  float* scopeA;  // kCycleSize + kCycleSlack samples, -1..1
  float* scopeB;
  bool shiftHover = false;
  bool tieEnds;
  CColor colorRamp[kRampSize];
  VSTGUI::CBitmap* plotBitmap = nullptr;
  VSTGUI::CBitmap* fillBitmap = nullptr;
  VSTGUI::CBitmap* gridBitmap = nullptr;
  VSTGUI::COffscreenContext* offscreen = nullptr;
  bool backgroundValid = false;
  float cycleScale;  // 65536 / W
  CPoint* polyline;  // int(W) + 3 vertices
  double curveV = 0, curveD = 0, curveE = 0, curveF = 0, curveG = 0, curvePower = 1;

 private:
  // The point count and the grid size that the editor writes from outside are held to the
  // view's 2..64 points and 2..32 cells before anything is indexed or divided by them.
  void keepModelInRange();
  bool insertPoint(int i, CPoint p);
  bool removePoint(int i);
  int pointAt(CPoint p) const;
  int curveHandleAt(CPoint p) const;
  bool inGrownRect(CPoint p, const CRect& r) const;
  void selectPointsIn(const CRect& r, int upTo);
  void reportToListener();
  // Gestures, with points in graph coordinates.
  CMouseEventResult press(CPoint& where, int32 state);
  CMouseEventResult move(CPoint& where, int32 state);
  CMouseEventResult release(CPoint& where, int32 state);
  void softSelect(CPoint where, int c);
  void dragSelection(CPoint& where, int32 masked);
  void dragTarget(CPoint& where, int32 state);
  void drawColumn(CPoint& where, int32 state);
  double snapCoordinate(double v, double length) const;
  // Drawing helpers (graph coordinates).
  void releaseBitmaps();
  void drawScope(CDrawContext* context, const float* trace, const CColor& color);
  void drawMeter(CDrawContext* context);
  void drawNameText(CDrawContext* context);
  void drawMarker(CDrawContext* context, int index, double lift, bool start);
  double levelAt(double x) const;
  void setCursor(VSTGUI::CCursorType type);
  static void decodeSelectionRamp(CColor* ramp);

  // Where the press was, and whether it took a point or a curve handle that has not moved since.
  CPoint pressWhere;
  bool heldInPlace = false;
  // Kept, so that a frame does not allocate them anew.
  VSTGUI::CGraphicsPath scopePath, handlePath, linePath;
  CPoint keptOffset;
  double bitmapScale = 0;  // device scale the bitmaps were made for
  bool rateFlagA = false, rateFlagB = false;
};
