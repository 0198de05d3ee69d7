// The window's small controls, each a thin subclass of a kit control reporting through the
// extended listener: the resize handle, the area latch, the three-state button, the level
// bar, the drag-out button and the three-position switch with an off state.
#pragma once

#include "platform/gui/CButtons.h"
#include "platform/gui/CSwitches.h"

// The window's resize handle. A drag reports every new mouse point (value 1, the point in
// getLastPoint()); the release reports value 0. A Command-click reports 0.99 once.
class ResizeControl : public VSTGUI::CKickButton {
 public:
  ResizeControl(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, VSTGUI::CBitmap* background,
                const VSTGUI::CPoint& offset);

  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;

  const VSTGUI::CPoint& getLastPoint() const { return lastPoint; }
  const VSTGUI::CPoint& getPressPoint() const { return pressPoint; }

 protected:
  VSTGUI::CPoint lastPoint;
  VSTGUI::CPoint pressPoint;
};

// A latch over an area: each left press steps 0, 0.5, 1, 0; at 1 it outlines the area in
// the colour set's entry of the plot's second gradient colour.
class CAreaOnOffButton : public VSTGUI::COnOffButton {
 public:
  // colourIndex: 0..2 (held to it).
  CAreaOnOffButton(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, VSTGUI::CBitmap* background,
                   int style, int colourIndex);

  void draw(VSTGUI::CDrawContext* context) override;
  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;

 protected:
  int colourIndex;
};

// A three-state button (0, 0.5, 1 in turn) drawn from a bitmap of three frames stacked
// vertically.
class CTriOnOffButton : public VSTGUI::COnOffButton {
 public:
  CTriOnOffButton(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, VSTGUI::CBitmap* background,
                  int style);

  void draw(VSTGUI::CDrawContext* context) override;
  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
};

// A position bar without a listener: a two-pixel bar at value x track, value held to 0..1.
class SimpleMeter : public VSTGUI::CControl {
 public:
  explicit SimpleMeter(const VSTGUI::CRect& size);

  void draw(VSTGUI::CDrawContext* context) override;
  VSTGUI::CBaseObject* newCopy() const override;

 protected:
  float track;
};

// A drag source: dragging it out of the window asks the listener for a file drag
// (HandleDragDrop with dragOut true) on every move outside.
class MyDragButton : public VSTGUI::CKickButton {
 public:
  MyDragButton(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, VSTGUI::CBitmap* background,
               VSTGUI::CPoint offset);

  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
};

// A three-position switch with an off state: pressing the active segment turns it off
// (value 0), another segment picks it (segment / 3). Drawn from a bitmap of sub-images.
class CMuteableHorizontalSwitch : public VSTGUI::CHorizontalSwitch {
 public:
  // Image height = view width; sub-image and position count = int(bitmap width / view width).
  CMuteableHorizontalSwitch(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, long tag,
                            VSTGUI::CBitmap* background, VSTGUI::CPoint& offset);
  CMuteableHorizontalSwitch(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, long tag, long subImageCount,
                            double imageHeight, long positionCount, VSTGUI::CBitmap* background,
                            VSTGUI::CPoint& offset);

  void draw(VSTGUI::CDrawContext* context) override;
  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;

 protected:
  VSTGUI::CPoint imageOffset;
  VSTGUI::int64 subImageCount;
  VSTGUI::int64 positionCount;
  double imageHeight;
  double segmentWidth = 0;
};
