// Controls: the base class of every value-holding view, and the listener interface through
// which a control reports to its owner (with this system's hover, drop and drag slots).
#pragma once

#include <list>

#include "platform/gui/CView.h"

namespace VSTGUI {

class CControl;

class IControlListener {
 public:
  virtual ~IControlListener() {}
  virtual void valueChanged(CControl* control) = 0;
  virtual int32 controlModifierClicked(CControl* control, CButtonState button) { return 0; }
  virtual void controlBeginEdit(CControl* control) {}
  virtual void controlEndEdit(CControl* control) {}
  virtual void controlTagWillChange(CControl* control) {}
  virtual void controlTagDidChange(CControl* control) {}
  // Drops on a control and drags out of the window.
  virtual void HandleDragDrop(CControl* control, IDataPackage* drag, bool dragOut, CPoint const& where) {}
  virtual void HandleDragEnterLeave(CControl* control, IDataPackage* drag, bool enter, CPoint const& where) {}
  // The mouse entered or left a control.
  virtual void MouseOver(CControl* control) {}
  virtual void MouseExit(CControl* control) {}
  virtual float getZf() { return 1.0f; }
  virtual void* getColorTable() { return nullptr; }
  virtual int32 InstantToolValues(CControl* control) { return -1; }
};

class CControl : public CView {
 public:
  CControl(const CRect& size, IControlListener* listener = nullptr, int32 tag = -1, CBitmap* background = nullptr);
  ~CControl() override;

  // Value (any thread: stores the value, clamped to min..max; the change shows as dirty).
  virtual void setValue(float val);
  virtual float getValue() const;
  virtual void setValueNormalized(float val);
  virtual float getValueNormalized() const;
  virtual void setMin(float val) { vmin = val; }
  virtual float getMin() const { return vmin; }
  virtual void setMax(float val) { vmax = val; }
  virtual float getMax() const { return vmax; }
  virtual void setOldValue(float val);
  virtual float getOldValue() const;
  virtual void setDefaultValue(float val) { defaultValue = val; }
  virtual float getDefaultValue() const { return defaultValue; }
  // Clamps the value to min..max.
  virtual void bounceValue();
  // A left-only press whose modifier keys are exactly kDefaultValueModifier sets the
  // default value (begin edit, set, value changed, end edit) and answers true.
  virtual bool checkDefaultValue(CButtonState button);
  // Reports the value to the listener.
  virtual void valueChanged();

  // Hooks of this system; empty here.
  virtual void setModulatorRanges(float amount, float range2, bool flag, bool);
  virtual void setModulatorIsAssigned(unsigned char assigned);
  virtual void setPostMatrixValue(float v);

  virtual void setTag(int32 val);
  virtual int32 getTag() const { return tag; }
  // Automation gesture around a user change (nested calls count).
  virtual void beginEdit();
  virtual void endEdit();
  bool isEditing() const { return editing > 0; }
  virtual IControlListener* getListener() const { return listener; }
  virtual void setListener(IControlListener* l) { listener = l; }
  virtual void setBackOffset(const CPoint& offset) { backOffset = offset; }
  virtual const CPoint& getBackOffset() const { return backOffset; }
  virtual void copyBackOffset() { backOffset = CPoint(size.left, size.top); }
  virtual void setWheelInc(float val) { wheelInc = val; }
  virtual float getWheelInc() const { return wheelInc; }
  virtual void doIdleStuff();

  // Dirty: the value differs from the last drawn one, or the view flag is set.
  bool isDirty() const override;
  void setDirty(bool val = true) override;
  CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
  // A control taken out of its container mid-gesture ends the gesture: the listener hears the
  // end edit its begin edit is owed, and the next press starts afresh.
  bool removed(CView* parent) override;
  bool isTypeOf(IdStringPtr s) const override;

  static int32 kDefaultValueModifier;  // 32: Command
  static int32 kZoomModifier;          // 16: Shift

  // Fields added by this system, in this order after the base.
  int32 storedButtons = 0;  // last press or release state, or -667: open the value entry
  bool acceptsDrop = false;
  bool textEntryAllowed = true;
  uint8 modEditState = 0;

 protected:
  // A user change: sets the value and, when the control is then dirty, reports it to the
  // listener and asks for a repaint.
  void changeValue(float val);

  IControlListener* listener;
  int32 tag;
  float oldValue = 1.f;
  float defaultValue = 0.5f;
  float value = 0.f;
  float vmin = 0.f;
  float vmax = 1.f;
  float wheelInc = 0.1f;

 public:
  float postMatrixValue = 0.f;

 protected:
  int32 editing = 0;

 public:
  float zoomFactor = 1.f;
  void* colorTable = nullptr;

 protected:
  CPoint backOffset;
};

}  // namespace VSTGUI
