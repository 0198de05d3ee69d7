// The drawing context of the GUI kit, drawing with cairo, and the offscreen context that
// draws into a bitmap.
#pragma once

#include <utility>
#include <vector>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CColor.h"
#include "platform/gui/CFontDesc.h"
#include "platform/gui/CGeometry.h"
#include "platform/gui/CGraphicsPath.h"

typedef struct _cairo cairo_t;

namespace VSTGUI {

class CFrame;

enum CDrawStyle : int32 { kDrawStroked = 0, kDrawFilled, kDrawFilledAndStroked };
enum CHoriTxtAlign : int32 { kLeftText = 0, kCenterText, kRightText };

enum CDrawModeFlags : uint32 {
  kAliasing = 0,
  kAntiAliasing = 1,
  // Coordinates are used as given; without it lines and rectangles snap to the pixel grid.
  kNonIntegralMode = 0xF000000
};

class CDrawMode {
 public:
  constexpr CDrawMode(uint32 mode = kAliasing) : mode(mode) {}
  uint32 modeIgnoringIntegralMode() const { return mode & ~static_cast<uint32>(kNonIntegralMode); }
  bool integralMode() const { return (mode & kNonIntegralMode) == 0; }
  uint32 operator()() const { return mode; }
  bool operator==(const CDrawMode& o) const { return mode == o.mode; }
  bool operator!=(const CDrawMode& o) const { return mode != o.mode; }

 private:
  uint32 mode;
};

class CLineStyle {
 public:
  enum LineCap : int32 { kLineCapButt = 0, kLineCapRound, kLineCapSquare };
  enum LineJoin : int32 { kLineJoinMiter = 0, kLineJoinRound, kLineJoinBevel };
  typedef std::vector<CCoord> CoordVector;

  CLineStyle(LineCap cap = kLineCapButt, LineJoin join = kLineJoinMiter, CCoord dashPhase = 0, uint32 dashCount = 0,
             const CCoord* dashLengths = nullptr);
  CLineStyle(LineCap cap, LineJoin join, CCoord dashPhase, const CoordVector& dashLengths);

  LineCap getLineCap() const { return cap; }
  LineJoin getLineJoin() const { return join; }
  CCoord getDashPhase() const { return dashPhase; }
  uint32 getDashCount() const { return static_cast<uint32>(dashLengths.size()); }
  // Dash and gap lengths in units of the line width.
  const CoordVector& getDashLengths() const { return dashLengths; }
  void setLineCap(LineCap c) { cap = c; }
  void setLineJoin(LineJoin j) { join = j; }
  void setDashPhase(CCoord p) { dashPhase = p; }
  void setDashLengths(const CoordVector& d) { dashLengths = d; }

  bool operator==(const CLineStyle& o) const {
    return cap == o.cap && join == o.join && dashPhase == o.dashPhase && dashLengths == o.dashLengths;
  }
  bool operator!=(const CLineStyle& o) const { return !(*this == o); }

 private:
  LineCap cap;
  LineJoin join;
  CCoord dashPhase;
  CoordVector dashLengths;
};

extern const CLineStyle kLineSolid;
extern const CLineStyle kLineOnOffDash;

class CDrawContext : public CBaseObject {
 public:
  typedef std::vector<CPoint> PointList;
  typedef std::pair<CPoint, CPoint> LinePair;
  typedef std::vector<LinePair> LineList;
  enum PathDrawMode : int32 { kPathFilled, kPathFilledEvenOdd, kPathStroked };

  // Draws onto a cairo surface whose size in points is surfaceRect; device pixels are
  // scaleFactor times points. The context keeps its own reference to the surface.
  CDrawContext(cairo_surface_t* surface, const CRect& surfaceRect, double scaleFactor = 1.0);
  ~CDrawContext() override;

  virtual void beginDraw() {}
  virtual void endDraw();

  // Colours, font, lines and mode.
  void setFrameColor(const CColor& c) { state.frameColor = c; }
  CColor getFrameColor() const { return state.frameColor; }
  void setFillColor(const CColor& c) { state.fillColor = c; }
  CColor getFillColor() const { return state.fillColor; }
  void setFontColor(const CColor& c) { state.fontColor = c; }
  CColor getFontColor() const { return state.fontColor; }
  // Takes a copy of the font; size > 0 and style >= 0 replace the font's own.
  void setFont(const CFontDesc* font, const CCoord& size = 0, const int32& style = -1);
  CFontRef getFont() const { return const_cast<CFontDesc*>(&state.font); }
  void setLineWidth(CCoord width);
  CCoord getLineWidth() const { return state.lineWidth; }
  void setLineStyle(const CLineStyle& style) { state.lineStyle = style; }
  const CLineStyle& getLineStyle() const { return state.lineStyle; }
  void setDrawMode(CDrawMode mode) { state.drawMode = mode; }
  CDrawMode getDrawMode() const { return state.drawMode; }
  void setGlobalAlpha(float alpha);
  float getGlobalAlpha() const { return state.globalAlpha; }

  // Clipping, in the coordinates of the current transform.
  void setClipRect(const CRect& clip);
  CRect& getClipRect(CRect& clip) const;
  void resetClipRect();

  // Saves and restores colours, font, line width and style, draw mode, global alpha and clip.
  void saveGlobalState();
  void restoreGlobalState();

  // Primitives.
  void drawLine(const CPoint& start, const CPoint& end);
  void drawLine(const LinePair& line) { drawLine(line.first, line.second); }
  void drawLines(const LineList& lines);
  void drawPolygon(const PointList& polygon, const CDrawStyle drawStyle = kDrawStroked);
  void drawRect(const CRect& rect, const CDrawStyle drawStyle = kDrawStroked);
  void drawEllipse(const CRect& rect, const CDrawStyle drawStyle = kDrawStroked);
  void drawPoint(const CPoint& point, const CColor& color);
  void clearRect(const CRect& rect);
  // Draws the bitmap's area starting at offset (in the bitmap's points) into dest.
  void drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset = CPoint(0, 0), float alpha = 1.f);

  // Text (UTF-8; invalid bytes are read as Latin-1). The rectangle variant centres the text
  // vertically and aligns it horizontally; the point variant puts the baseline at the point.
  void drawString(const char* string, const CRect& rect, const CHoriTxtAlign hAlign = kCenterText,
                  bool antialias = true);
  void drawString(const char* string, const CPoint& point, bool antialias = true);
  CCoord getStringWidth(const char* string);

  // Paths. The transform moves the path's points; line widths are not transformed.
  CGraphicsPath* createGraphicsPath() { return new CGraphicsPath(); }
  void drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode = kPathFilled, CGraphicsTransform* transform = nullptr);
  // Fills the path with a linear gradient from startPoint (stop 0) to endPoint (stop 1).
  void fillLinearGradient(CGraphicsPath* path, const CGradient& gradient, const CPoint& startPoint,
                          const CPoint& endPoint, bool evenOdd = false, CGraphicsTransform* transform = nullptr);

  // Coordinate transforms, nested; views inside a container draw in its coordinates.
  const CGraphicsTransform& getCurrentTransform() const { return transform; }
  void pushTransform(const CGraphicsTransform& t);
  void popTransform();
  struct Transform {
    Transform(CDrawContext& context, const CGraphicsTransform& t) : context(context) { context.pushTransform(t); }
    ~Transform() { context.popTransform(); }
    CDrawContext& context;
  };

  double getScaleFactor() const { return scaleFactor; }
  const CRect& getSurfaceRect() const { return surfaceRect; }

 protected:
  struct State {
    CColor frameColor = kBlackCColor;
    CColor fillColor = kWhiteCColor;
    CColor fontColor = kWhiteCColor;
    CFontDesc font{"DejaVu Sans", 12, 0};
    CCoord lineWidth = 1;
    CLineStyle lineStyle;
    CDrawMode drawMode = kAliasing;
    float globalAlpha = 1.f;
    CRect clip;  // in surface points, before any transform
  };

  bool prepare();  // resets the cairo state to this context's clip, transform and mode
  void finish();   // recovers a cairo context that went into an error state
  void setSourceColor(const CColor& c);
  void applyLineStyle();
  CCoord alignStroke(CCoord v) const;
  CCoord alignFill(CCoord v) const;
  void buildPath(CGraphicsPath* path, CGraphicsTransform* t);
  void applyFont(bool antialias);

  cairo_surface_t* surface;
  cairo_t* cr = nullptr;
  CRect surfaceRect;
  double scaleFactor;
  State state;
  std::vector<State> stateStack;
  CGraphicsTransform transform;
  std::vector<CGraphicsTransform> transformStack;
};

class COffscreenContext : public CDrawContext {
 public:
  // A context drawing into a new bitmap of width x height points at the given pixel scale.
  // Needs a frame, as a view's drawing does; returns null without one, when either size is
  // below one pixel or the bitmap cannot be made. The caller owns the returned reference.
  static COffscreenContext* create(CFrame* frame, CCoord width, CCoord height, double scaleFactor = 1.0);
  // A context drawing into an existing bitmap.
  explicit COffscreenContext(CBitmap* bitmap);
  ~COffscreenContext() override;

  CBitmap* getBitmap() const { return bitmap; }
  CCoord getWidth() const { return surfaceRect.getWidth(); }
  CCoord getHeight() const { return surfaceRect.getHeight(); }

 protected:
  CBitmap* bitmap;
};

}  // namespace VSTGUI
