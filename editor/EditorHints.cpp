// Hover hints (and the choice between graph view and plot on the way), the value-entry field
// over a control, and the typed text turned back into a value. The texts and the rules are
// ParamHelps' and TypedValues'.
#include <algorithm>
#include <cmath>

#include "editor/LFOGUI.h"
#include "editor/ParamHelps.h"
#include "editor/TypedValues.h"
#include "engine/VortrelDSP.h"
#include "views/CParamDisplayVec.h"
#include "views/GUILFODisplay.h"
#include "views/GUI_MoskDialog.h"
#include "views/GUI_WaveformOverview.h"
#include "views/PopText.h"

using namespace VSTGUI;
using namespace vortrel;

namespace {

// The filter's controls: hovering them shows the plot while the filter is on.
bool isFilterControl(int tag) {
  switch (tag) {
    case kParamCutoff:
    case kParamResonance:
    case kParamFilterOn:
    case kParamDrive:
    case kParamFilterVar:
    case kParamFilterMix:
    case kParamFilterType:
    case kTagFilterTypeRocker:
    case kCmdPlotLatch: return true;
    default: return false;
  }
}

}  // namespace

void LFOGUI::MouseOver(CControl* control) {
  if (!controlsOpen || !control) return;
  // The value-entry field speaks for the control whose value is typed; the message panel has
  // no hint of its own, and over it the view stays as it is.
  const bool overPanel = control == dialog;
  const int t = overPanel ? -1 : control == popup ? int(popup->getDestControlTag()) : control->getTag();
  copyHintText(t, hintText, std::min<size_t>(sizeof(hintText), kHintTextSize));
  if (CParamDisplayVec* bar = displayOf(kTagHintBar)) {
    // The bar shows a hint whole; the other displays keep their shorter limit.
    bar->setTextLimit(sizeof(hintText) - 1);
    bar->setShrinkToFit(true);
    bar->setText(hintText);
  }

  // The MIDI effect has no plot: its graph view stays.
  if (overPanel || kThisBuild == Variant::MidiEffect || !graphBox || !graphView || !plotView) return;
  auto latched = [&](int tag) { return controls[tag] && controls[tag]->getValue() >= 0.5f; };
  const bool filterOn = controls[kParamFilterOn] && controls[kParamFilterOn]->getValue() != 0.0f;
  CView* show = nullptr;
  if (filterOn && isFilterControl(t)) {
    if (!latched(kCmdGraphLatch)) show = plotView;
  } else if (!latched(kCmdPlotLatch)) {
    show = graphView;
  }
  if (!show) return;
  CView* hide = show == plotView ? static_cast<CView*>(graphView) : static_cast<CView*>(plotView);
  if (hide->isAttached()) graphBox->removeView(hide, false);
  if (!show->isAttached()) graphBox->addView(show);
}

// The field opens over the control's centre, kept inside the window, with the control's
// display text to edit.
void LFOGUI::CreatePopTextField(CControl* control) {
  if (!popup || !frame) return;
  const int t = control->getTag();
  if (popup->isAttached()) {
    popup->looseFocus();
    frame->removeView(popup, false);
  }
  const double W = windowWidth.load(), H = windowHeight.load();
  const double w = std::round(W * 0.059322033898305086), h = std::round(H * 0.05830903790087463);
  const CRect c = control->getViewSizeInFrame();
  double left = std::round(c.getCenter().x - W * 0.014124293785310734);
  double top = std::round(c.getCenter().y - H * 0.052478134110787174);
  if (left + w > W) left = W - w;
  if (top + h > H) top = H - h;
  const CRect place(left, top, left + w, top + h);
  popup->setViewSize(place);
  popup->setMouseableArea(place);
  frame->addView(popup);
  if (dialog && dialog->isAttached()) frame->removeView(dialog, false);

  char display[CParamDisplayVec::kTextSize] = {};
  effect->getParameterDisplay(t, display);
  char text[kPopupTextSize];
  popupTextFromDisplay(display, text);
  popup->setText(text);
  popup->setDestControlTag(t);
  frame->setFocusView(popup);
}

void LFOGUI::ParseValueTextFromPopup(const char* text) {
  if (!popup) return;
  const int t = int(popup->getDestControlTag());
  const std::optional<float> value = parseTypedValue(t, text, typedValueSourceOf(*dsp));
  if (!value) return;
  // A typed rate goes through the rate knob as a drag would.
  if (t == kParamRate)
    if (CControl* knob = controls[kParamRate]) {
      knob->storedButtons = 0;
      knob->setValue(*value);
      valueChanged(knob);
    }
  if (isHostParam(t)) {
    automateFrom(popup, t, *value);
    return;
  }
  // The window's own settings (grid, warp, controller number) are not host parameters: the
  // value goes through their display as a drag would.
  if (CControl* display = displayOf(t)) {
    display->storedButtons = 0;
    display->setValue(*value);
    valueChanged(display);
  }
}
