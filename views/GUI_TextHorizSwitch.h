// The segmented switch with up to 16 text labels (the editor's graph selector). A press or
// drag picks the segment under the mouse; the highlighted segment follows the value, also
// when the value is set from outside (a preset or project load sets only the value).
#pragma once

#include <atomic>

#include "platform/gui/CSwitches.h"

class TextHorizSwitch : public VSTGUI::CHorizontalSwitch {
 public:
  enum { kMaxSegments = 16, kLabelSize = 24 };

  // count: number of segments, held to 1..16. The bitmap is not drawn; the last argument is
  // ignored.
  TextHorizSwitch(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, VSTGUI::CBitmap* background,
                  char count, int);

  void draw(VSTGUI::CDrawContext* context) override;
  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
  // Stores the value and moves the highlight to its segment (any thread).
  void setValue(float value) override;

  // Label i (0..15) becomes at most the first 23 characters of text; other i are ignored.
  void setTextLabel(int i, const char* text);
  const char* getTextLabel(int i) const { return i >= 0 && i < kMaxSegments ? labels[i] : ""; }
  // The highlighted segment, held to 0..count - 1 (any thread).
  void setCurrentSegment(int segment);
  int getCurrentSegment() const { return currentSegment.load(std::memory_order_relaxed); }
  int getSegmentCount() const { return count; }

 protected:
  int segmentForValue(float value) const;

  VSTGUI::int16 drawnSegmentWidth;
  std::atomic<int> currentSegment{0};
  int count;
  double hitSegmentWidth;
  int lastSegment = 0;
  char labels[kMaxSegments][kLabelSize];
};
