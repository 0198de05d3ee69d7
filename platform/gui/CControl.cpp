/*
 * Implements the base control: a float value clamped to min..max, a default value, an old value
 * used to detect changes, an edit-gesture counter, and the forwarding of value, tag, edit and
 * hover events to an optional listener. value and oldValue are accessed through relaxed atomic
 * references, so another thread may store a value while the UI thread reads it. Drawing marks the
 * control clean by copying value into oldValue, and any later differing value makes isDirty true
 * again. beginEdit and endEdit nest through a counter, and only the outermost pair reaches the
 * listener.
 */
#include "platform/gui/CControl.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/gui/CFrame.h"

namespace VSTGUI {

int32 CControl::kDefaultValueModifier = kControl;
int32 CControl::kZoomModifier = kShift;

namespace {
// Value and old value are read by the UI thread while another thread may store them.
inline float loadF(const float& f) {
  // atomic_ref needs a non-const object; the load itself writes nothing.
  return std::atomic_ref<float>(const_cast<float&>(f)).load(std::memory_order_relaxed);
}
inline void storeF(float& f, float v) { std::atomic_ref<float>(f).store(v, std::memory_order_relaxed); }
}  // namespace

CControl::CControl(const CRect& size, IControlListener* l, int32 t, CBitmap* bg) : CView(size), listener(l), tag(t) {
  if (listener) colorTable = listener->getColorTable();
  setBackground(bg);
  setWantsFocus(true);
  // Differs from the initial value 0, so a new control counts as dirty and gets drawn once.
  storeF(oldValue, 1.f);
}

CControl::~CControl() {}

void CControl::setValue(float val) {
  // NaN fails both clamp comparisons, so it is dropped and the current value stays.
  if (std::isnan(val)) return;
  float lo = loadF(vmin), hi = loadF(vmax);
  if (val < lo) val = lo;
  if (val > hi) val = hi;
  storeF(value, val);
}

float CControl::getValue() const { return loadF(value); }

void CControl::setValueNormalized(float val) {
  if (std::isnan(val)) return;
  if (val < 0) val = 0;
  if (val > 1) val = 1;
  // With min -1 and max 1, an input of 0.25 stores -0.5.
  setValue(vmin + val * (vmax - vmin));
}

float CControl::getValueNormalized() const {
  float range = vmax - vmin;
  // Equal min and max would divide by zero, so the answer is 0.
  if (range == 0) return 0;
  return (getValue() - vmin) / range;
}

void CControl::setOldValue(float val) { storeF(oldValue, val); }
float CControl::getOldValue() const { return loadF(oldValue); }

void CControl::bounceValue() {
  float v = getValue();
  if (v > vmax)
    storeF(value, vmax);
  else if (v < vmin)
    storeF(value, vmin);
}

bool CControl::checkDefaultValue(CButtonState button) {
  int32 b = button;
  // The mask must match exactly: a left press with Shift added to the default modifier fails this
  // check.
  if ((b & (kLButton | kMButton | kRButton | kButton4 | kButton5)) != kLButton) return false;
  if ((b & (kShift | kControl | kAlt | kApple)) != kDefaultValueModifier) return false;
  // A press that finds the value already at the default still answers true, so the click is
  // consumed without a gesture.
  if (getValue() != getDefaultValue()) {
    beginEdit();
    setValue(getDefaultValue());
    valueChanged();
    endEdit();
  }
  return true;
}

void CControl::valueChanged() {
  if (listener) listener->valueChanged(this);
}

void CControl::changeValue(float val) {
  setValue(val);
  if (isDirty()) {
    valueChanged();
    invalid();
  }
}

void CControl::setModulatorRanges(float, float, bool, bool) {}
void CControl::setModulatorIsAssigned(unsigned char) {}

void CControl::setPostMatrixValue(float v) {
  if (v == postMatrixValue) return;
  postMatrixValue = v;
  setDirty(true);
}

void CControl::setTag(int32 val) {
  if (listener) listener->controlTagWillChange(this);
  tag = val;
  if (listener) listener->controlTagDidChange(this);
}

void CControl::beginEdit() {
  // Only the first of nested begins reaches the listener.
  if (++editing == 1 && listener) listener->controlBeginEdit(this);
}

void CControl::endEdit() {
  // An unmatched end is ignored, so the counter never goes below zero.
  if (editing <= 0) return;
  if (--editing == 0 && listener) listener->controlEndEdit(this);
}

void CControl::doIdleStuff() {
  if (CFrame* frame = getFrame()) frame->doIdleStuff();
}

bool CControl::isDirty() const { return getOldValue() != getValue() || CView::isDirty(); }

void CControl::setDirty(bool val) {
  CView::setDirty(val);
  if (val) {
    // Any value differs from the old one now (a value of -1 still differs from 0).
    storeF(oldValue, getValue() != -1.f ? -1.f : 0.f);
  } else {
    storeF(oldValue, getValue());
  }
}

CMouseEventResult CControl::onMouseEntered(CPoint&, const CButtonState&) {
  if (listener) listener->MouseOver(this);
  return kMouseEventHandled;
}

CMouseEventResult CControl::onMouseExited(CPoint&, const CButtonState&) {
  if (listener) listener->MouseExit(this);
  return kMouseEventHandled;
}

bool CControl::removed(CView* parent) {
  // The counter is zeroed directly rather than through endEdit, so exactly one controlEndEdit goes
  // out whatever the nesting depth.
  if (isAttached() && editing > 0) {
    editing = 0;
    if (listener) listener->controlEndEdit(this);
  }
  return CView::removed(parent);
}

bool CControl::isTypeOf(IdStringPtr s) const { return (s && strcmp(s, "CControl") == 0) || CView::isTypeOf(s); }

}  // namespace VSTGUI
