// Views and view containers of the GUI kit.
//
// Thread rule: setDirty, invalid and the value and text setters of the controls may be
// called from any thread (the audio thread included); they only store values and mark the
// view dirty. Everything else, drawing above all, runs on the UI thread, and the frame's
// idle pass repaints what is dirty.
#pragma once

#include <atomic>
#include <vector>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CButtonState.h"
#include "platform/gui/CDrawContext.h"
#include "platform/vst2/AEffect.h"

namespace VSTGUI {

class CFrame;
class CViewContainer;

// Data handed over by a drag and drop.
class IDataPackage : public CBaseObject {
 public:
  enum Type : int32 { kFilePath = 0, kText, kBinary, kError = -1 };
  virtual uint32 getCount() const = 0;
  virtual uint32 getDataSize(uint32 index) const = 0;
  virtual Type getDataType(uint32 index) const = 0;
  // Points buffer at the item's bytes (owned by the package); returns their count.
  virtual uint32 getData(uint32 index, const void*& buffer, Type& type) const = 0;
};

// What CFrame::doDrag answers. A drag runs from the idle pump, so a started drag answers
// kDragStarted and its outcome is the receiver's.
enum DragResult : int32 { kDragRefused = 0, kDragMoved, kDragCopied, kDragStarted, kDragError = -1 };

class CView : public CBaseObject {
 public:
  explicit CView(const CRect& size);
  ~CView() override;

  // Drawing (UI thread). draw() paints the view and ends by marking it clean.
  virtual void draw(CDrawContext* context);
  virtual void drawRect(CDrawContext* context, const CRect& updateRect);
  virtual void drawBackgroundRect(CDrawContext* context, const CRect& rect);

  // Mouse and keys (UI thread). Points are in the parent container's coordinates.
  virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
  virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
  virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
  virtual CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons);
  virtual CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons);
  // distance: +1 per notch away from the user (wheel up), -1 towards.
  virtual bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons);
  virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                       const CButtonState& buttons);
  // 1 when handled, -1 when not.
  virtual int32 onKeyDown(VstKeyCode& keyCode);
  virtual int32 onKeyUp(VstKeyCode& keyCode);

  // Drop target hooks.
  virtual bool onDrop(IDataPackage* drag, const CPoint& where) { return false; }
  virtual void onDragEnter(IDataPackage* drag, const CPoint& where) {}
  virtual void onDragLeave(IDataPackage* drag, const CPoint& where) {}
  virtual void onDragMove(IDataPackage* drag, const CPoint& where) {}
  // Starts a drag of source out of the window (see CFrame::doDrag).
  DragResult doDrag(IDataPackage* source, const CPoint& offset = CPoint(0, 0), CBitmap* dragBitmap = nullptr);

  // Dirty state (any thread).
  virtual void setDirty(bool state = true);
  virtual bool isDirty() const { return dirty.load(std::memory_order_relaxed); }
  // Asks for a repaint of the whole view at the next idle pass (any thread).
  virtual void invalid() { setDirty(true); }
  // Asks for a repaint of a rectangle in the parent's coordinates (UI thread).
  virtual void invalidRect(const CRect& rect);
  // When set, setDirty(true) invalidates the view at once and clears the dirty flag. Here
  // both mark the view for the next idle pass.
  static bool kDirtyCallAlwaysOnMainThread;

  // Geometry (UI thread).
  virtual void setViewSize(const CRect& rect, bool doInvalid = true);
  const CRect& getViewSize() const { return size; }
  CRect& getViewSize(CRect& rect) const { return rect = size; }
  virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
  const CRect& getMouseableArea() const { return mouseableArea; }
  CRect& getMouseableArea(CRect& rect) const { return rect = mouseableArea; }
  CCoord getWidth() const { return size.getWidth(); }
  CCoord getHeight() const { return size.getHeight(); }
  virtual bool hitTest(const CPoint& where, const CButtonState& buttons = -1) {
    return mouseableArea.pointInside(where);
  }
  // Converts between this view's parent coordinates and the frame's.
  CPoint& localToFrame(CPoint& point) const;
  CPoint& frameToLocal(CPoint& point) const;
  // The view's rectangle in frame coordinates, whole and as far as its parents show it.
  CRect getViewSizeInFrame() const;
  CRect getVisibleViewSizeInFrame() const;

  // Tree.
  virtual bool attached(CView* parent);
  virtual bool removed(CView* parent);
  bool isAttached() const { return isAttachedFlag; }
  CView* getParentView() const { return parentView; }
  CFrame* getFrame() const { return parentFrame; }

  // Appearance and behaviour.
  virtual void setBackground(CBitmap* background);
  CBitmap* getBackground() const { return background; }
  virtual void setDisabledBackground(CBitmap* background);
  CBitmap* getDisabledBackground() const { return disabledBackground; }
  // The disabled background while the mouse is disabled and one is set, else the background.
  CBitmap* getDrawBackground() const;
  virtual void setMouseEnabled(bool state = true) { mouseEnabled = state; }
  bool getMouseEnabled() const { return mouseEnabled; }
  virtual void setVisible(bool state);
  bool isVisible() const { return visible; }
  virtual void setTransparency(bool val) { transparent = val; }
  bool getTransparency() const { return transparent; }
  virtual void setAlphaValue(float alpha);
  float getAlphaValue() const { return alphaValue; }

  // Keyboard focus.
  virtual void takeFocus() {}
  virtual void looseFocus() {}
  virtual void setWantsFocus(bool state) { wantsFocus = state; }
  bool getWantsFocus() const { return wantsFocus; }

  bool isTypeOf(IdStringPtr s) const override;
  CBaseObject* newCopy() const override { return nullptr; }

  // Messages the kit sends through notify().
  static IdStringPtr kMsgLooseFocus;
  static IdStringPtr kMsgViewSizeChanged;

 protected:
  CRect size;
  CRect mouseableArea;
  CView* parentView = nullptr;
  CFrame* parentFrame = nullptr;
  CBitmap* background = nullptr;
  CBitmap* disabledBackground = nullptr;
  std::atomic<bool> dirty{false};
  bool mouseEnabled = true;
  bool visible = true;
  bool transparent = false;
  bool wantsFocus = false;
  bool isAttachedFlag = false;
  float alphaValue = 1.f;
};

class CViewContainer : public CView {
 public:
  explicit CViewContainer(const CRect& size);
  ~CViewContainer() override;

  // Takes over the caller's reference.
  virtual bool addView(CView* view);
  virtual bool addView(CView* view, CView* before);
  // Removes the view and, with withForget, releases the container's reference.
  virtual bool removeView(CView* view, bool withForget = true);
  virtual bool removeAll(bool withForget = true);
  bool isChild(CView* view) const;
  int32 getNbViews() const { return static_cast<int32>(children.size()); }
  CView* getView(int32 index) const;
  // The deepest visible, mouse-enabled view at the point (in this container's parent
  // coordinates), or null.
  virtual CView* getViewAt(const CPoint& where, bool deep = true) const;

  void setBackgroundColor(const CColor& color);
  CColor getBackgroundColor() const { return backgroundColor; }
  void setBackgroundOffset(const CPoint& p) { backgroundOffset = p; }
  const CPoint& getBackgroundOffset() const { return backgroundOffset; }

  void draw(CDrawContext* context) override;
  void drawRect(CDrawContext* context, const CRect& updateRect) override;
  void drawBackgroundRect(CDrawContext* context, const CRect& rect) override;

  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
               const CButtonState& buttons) override;
  using CView::onWheel;

  bool attached(CView* parent) override;
  bool removed(CView* parent) override;
  bool isDirty() const override;
  void setViewSize(const CRect& rect, bool doInvalid = true) override;
  bool isTypeOf(IdStringPtr s) const override;

  // Adds the rectangles (in frame coordinates) of the dirty views in this container;
  // origin is the frame position of this container's coordinate origin.
  void collectDirtyRects(std::vector<CRect>& rects, const CPoint& origin) const;

 protected:
  std::vector<CView*> children;
  CColor backgroundColor = kBlackCColor;
  CPoint backgroundOffset;
  CView* mouseDownView = nullptr;
};

}  // namespace VSTGUI
