// The engine's side of the exchange: every parameter change and notification reaches
// setParameter on the caller's thread (the audio thread among them) and is only posted there;
// the idle shows it in the controls.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/DeveloperNotes.h"
#include "editor/LFOGUI.h"
#include "engine/VortrelDSP.h"
#include "platform/gui/COptionMenu.h"
#include "views/CParamDisplayVec.h"
#include "views/GUILFODisplay.h"
#include "views/GUI_TextHorizSwitch.h"
#include "views/MyCOptionMenu.h"

using namespace VSTGUI;
using namespace vortrel;

namespace {

// What the MIDI effect's window shows of the engine: the rest has no control there.
constexpr int kMidiEffectReflects[] = {0,  1,  2,  3,  4,  9,  10, 11, 12, 16, 17, 18,  19,  20,
                                       21, 38, 41, 73, 74, 78, 79, 80, 85, 86, 92, 100, 105, 113};

// The audio effect reflects every index. The MIDI effect reflects only the listed ones;
// applyNotifications drops notifications for any other index.
bool reflects(int index) {
  if (kThisBuild == Variant::AudioEffect) return true;
  return std::find(std::begin(kMidiEffectReflects), std::end(kMidiEffectReflects), index) !=
         std::end(kMidiEffectReflects);
}

}  // namespace

void LFOGUI::setParameter(VstInt32 index, float value) {
  // The stored size from a chunk, adopted whether or not the window is open (the next opening
  // uses it). Its own thread, so atomics only.
  if (index == kNotifyWindowSize) {
    // A value at or below 99 changes nothing. Above it, each size becomes its magnitude with a
    // floor; for example, a stored width of -700 becomes 700 and a width of 300 becomes 576.
    if (value > 99.0f) {
      windowWidth = std::max(std::fabs(windowWidth.load()), 576.0);
      windowHeight = std::max(std::fabs(windowHeight.load()), 284.0);
    }
    return;
  }
  // The flag is raised at post time. The first graph-data notification applied after it calls
  // updateEnvFromDSP(false), and later ones call it with true.
  if (index == kNotifyGraphDataChanged && value == 0.0f) graphPushPending = true;
  pending.post(index, value);
}

void LFOGUI::applyNotifications() {
  // Runs from idle. The queued notifications are drained here, on the user-interface thread, where
  // the controls may be touched.
  pending.take([this](int index, float value) {
    if (reflects(index)) applyNotification(index, value);
  });
}

void LFOGUI::applyNotification(int index, float value) {
  // Indices below 13 and the LFO-changed notification first copy phase, pulse width, output and
  // playhead into the graph view. Phase and PWM also mark its plot dirty and redraw it.
  if (index < 13 || index == kNotifyLfoChanged) {
    refreshGraphViewValues();
    if ((index == kParamPhase || index == kParamPwm) && graphView) {
      graphView->plotDirty = true;
      graphView->invalid();
    }
  }
  switch (index) {
    case kParamRate:
      // Rate is the only parameter whose control, display value and display text all follow.
      setValueOf(index, value);
      setDisplayValue(index, value);
      setDisplayText(index);
      break;
    case kParamSwing:
    case kParamPhase:
    case kParamPwm:
    case kParamDepthCut:
    case kParamDepthRes:
    case kParamDepthVol:
    case kParamDepthPan:
    case kParamDepthVar:
    case kParamSmooth:
    case kParamLfoDepth:
      // These set the control and the display value, but not the display text.
      setValueOf(index, value);
      setDisplayValue(index, value);
      break;
    case kParamBpmSync:
    case kParamDotted:
    case kParamTriplet:
    case kParamFilterOn:
    case kParamNoteRetrig:
    case kParamNoteGate:
    case kParamVelocityPwm:
    case kParamNoteRate:
    case kParamXovOn:
    case kParamXovInvert:
    case kCmdNoteToCutoff:
    case kCmdAnchor:
    case kCmdCcLock:
    case kParamCutoff:
    case kParamResonance:
    case kParamDrive:
    case kParamFilterVar:
    // These set only the control.
    case kParamFilterMix: setValueOf(index, value); break;
    case kParamLaneGraphCut:
    case kParamLaneGraphRes:
    case kParamLaneGraphVol:
    case kParamLaneGraphPan:
    case kParamLaneGraphVar:
    // These have only a display value to update.
    case kCmdCcNumber: setDisplayValue(index, value); break;
    case kParamTiming:
      setDisplayText(index);
      setDisplayValue(index, value);
      break;
    case kParamFilterType: showFilterType(value); break;
    case kParamXovFreq: {
      // The crossover frequency is clamped to 0..1 before it reaches the control and the display.
      const float v = std::clamp(value, 0.0f, 1.0f);
      setValueOf(index, v);
      setDisplayText(index);
      setDisplayValue(index, v);
      break;
    }
    case kNotifyFilterTypeChanged:
      if (CParamDisplayVec* label = displays[index]) {
        char text[CParamDisplayVec::kTextSize] = "Init";
        effect->getParameterDisplay(index, text);
        label->setText(text);
      }
      break;
    case kCmdShownGraph:
      setValueOf(index, value);
      showWarp();
      break;
    case kCmdGridSize:
      setGridSize(value);
      setDisplayText(index);
      setDisplayValue(index, value);
      break;
    case kNotifyLfoChanged: showWarp(); break;
    case kNotifyGraphDataChanged:
      updateEnvFromDSP(!graphPushPending.exchange(false));
      if (graphView) graphView->plotDirty = true;
      showWarp();
      break;
    // Only a flag is set here; the next idle rereads the envelope and redraws the view.
    case kNotifyGraph0Automated: graphRefreshPending = true; break;
    case kCmdShownGraphWarp:
      setDisplayValue(index, value);
      setDisplayText(index);
      break;
    case kTagWaveformDisplay:
      setValueOf(index, value);
      // Switches the scope drawing in the graph view, along with the control.
      if (graphView) graphView->showScope = value != 0.0f;
      break;
    case kCmdPlotLatch:
    case kCmdGraphLatch:
      setValueOf(index, value);
      // A latch change may swap the graph view and the plot in the graph box.
      updateGraphViews();
      break;
    case kNotifyPresetNameChanged:
      browser.updateTableMenuCheckmarks(kPresetBrowser);
      setPresetMenuTitle();
      break;
    default: break;
  }
}

// Phase offset, pulse width, output and playhead of the graph view.
void LFOGUI::refreshGraphViewValues() {
  if (!graphView) return;
  // The shown graph index is clamped, so graphValue is read within its kNumEnvs entries.
  const int g = std::clamp<int>(dsp->graphs.shown, 0, kNumEnvs - 1);
  graphView->phaseOffset = effect->getParameter(kParamPhase);
  graphView->pulseWidth = effect->getParameter(kParamPwm);
  graphView->outputLevel = dsp->lfo.graphValue[g];
  graphView->lfoPosition = dsp->clock.phase;
}

void LFOGUI::showWarp() {
  setDisplayValue(kCmdShownGraphWarp, effect->getParameter(kCmdShownGraphWarp));
  setDisplayText(kCmdShownGraphWarp);
}

// The filter-type menu's caption and marks for a type value; a value outside the menus is
// refused with a message and changes nothing.
void LFOGUI::showFilterType(float value) {
  auto* menu = static_cast<MyCOptionMenu*>(controls[kParamFilterType]);
  if (!menu) return;
  // The value is scaled by 92 and rounded. The clamp keeps the int conversion in range, so even a
  // huge value reaches k == 4 and is refused. For example, 0.5 gives 46, which is submenu 2.
  const double raw = std::floor(92.0 * double(value) + 0.5);
  const int s = int(std::clamp(raw, -1.0e6, 1.0e6));
  // Submenu bounds: up to 20, 21 to 41, 42 to 73, and 74 to 998; anything above is outside the
  // menus. A negative s falls in submenu 0 and is refused below when its item comes out negative.
  const int k = s <= 20 ? 0 : s < 42 ? 1 : s <= 73 ? 2 : s <= 998 ? 3 : 4;
  if (k == 4) {
    if constexpr (vortrel::kDeveloperNotes)
      std::fprintf(stderr, "\n setpar filtype whichsubmenu %i, rawindex %i, v %f escaping!", k, s, value);
    return;
  }
  const int item = s - FilterSubMenuOffsets[k];
  COptionMenu* sub = filterSubmenus[k];
  if (item < 0) {
    if constexpr (vortrel::kDeveloperNotes)
      std::fprintf(stderr, "\n whichmenuitem < invalid! menu %i, rawindex %i, v %f escaping!", k, s, value);
    return;
  }
  if (!sub || item > sub->getNbEntries()) {
    if constexpr (vortrel::kDeveloperNotes)
      std::fprintf(stderr, "\n whichmenuitem > invalid! menu %i, rawindex %i, v %f escaping!", k, s, value);
    return;
  }
  // The checkmarks are updated before the caption. A null entry leaves the caption "?invalid?".
  updateFilterMenuCheckmarks();
  CMenuItem* entry = sub->getEntry(item);
  menu->setCaption(entry ? entry->getTitle() : "?invalid?");
  menu->invalid();
}

void LFOGUI::setValueOf(int tag, float value) {
  // These helpers do nothing when the tag has no control or display, for example a display the
  // current build never made.
  if (CControl* c = controlOf(tag)) c->setValue(value);
}

void LFOGUI::setDisplayValue(int tag, float value) {
  if (CParamDisplayVec* d = displayOf(tag)) d->setValue(value);
}

void LFOGUI::setDisplayText(int tag) {
  CParamDisplayVec* d = displayOf(tag);
  if (!d) return;
  char text[CParamDisplayVec::kTextSize] = {};
  effect->getParameterDisplay(tag, text);
  d->setText(text);
}

void LFOGUI::setDisplayText(int tag, const char* text) {
  if (CParamDisplayVec* d = displayOf(tag)) d->setText(text);
}
