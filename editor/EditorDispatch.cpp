// What the editor does when a control reports: each tag's action, the graph edit into the engine,
// the copies of the shown graph between engine and graph view, resize and zoom, and the MIDI-file
// drag.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/DeveloperNotes.h"
#include "editor/LFOGUI.h"
#include "editor/browser/BrowserNames.h"
#include "engine/VortrelDSP.h"
#include "platform/gui/CDropSource.h"
#include "platform/gui/COptionMenu.h"
#include "views/CParamDisplayVec.h"
#include "views/GUILFODisplay.h"
#include "views/GUI_MoskDialog.h"
#include "views/GUI_SmallControls.h"
#include "views/GUI_WaveformOverview.h"
#include "views/MyCOptionMenu.h"
#include "views/PopText.h"

using namespace VSTGUI;
using namespace vortrel;

namespace {

constexpr float kPasteIntoAll = 1000.0f;
constexpr double kSmallestWidth = 576, kSmallestHeight = 284;
constexpr const char* kMidiFileName = "temp.mid";

// 0..1; a value inside keeps its bits.
float clampUnit(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The filter type a value of its parameter shows.
int filterTypeOf(float value) { return std::clamp(int(value * 92.0f + 0.5f), 0, kFilterTypeCount - 1); }

bool hasValueDisplay(int tag) {
  return (tag >= kParamRate && tag <= kParamDepthVar) || tag == kParamSmooth || tag == kParamLfoDepth ||
         tag == kParamXovFreq;
}

}  // namespace

bool LFOGUI::shiftHeld() const { return frame && (frame->getCurrentMouseButtons() & kShift); }
bool LFOGUI::altHeld() const { return frame && (frame->getCurrentMouseButtons() & kAlt); }

CControl* LFOGUI::controlOf(int tag) const { return tag >= 0 && tag < kNumIndices ? controls[tag] : nullptr; }
CParamDisplayVec* LFOGUI::displayOf(int tag) const { return tag >= 0 && tag < kNumIndices ? displays[tag] : nullptr; }

// Each report is a window action: what it changed reaches the host when it ends, inside the
// control's gesture while that goes on.
void LFOGUI::valueChanged(CControl* control) {
  if (!controlsOpen || !control) return;
  CBaseObjectGuard keep(control);
  actions.begin();
  dispatch(control);
  actions.end(control, control->isEditing());
}

void LFOGUI::dispatch(CControl* control) {
  const int t = control->getTag();
  const float v = control->getValue();

  if (t == kTagValueEntry) {
    // A text taken unchanged sets nothing.
    if (popup && popup->isAccepted() && popup->hasChanged()) ParseValueTextFromPopup(popup->getResultText());
    if (popup && popup->isAttached()) frame->removeView(popup, false);
    frame->invalid();
    return;
  }
  if ((control->storedButtons & kDoubleClick) && control->textEntryAllowed) {
    CreatePopTextField(control);
    return;
  }
  if (isHostParam(t) && t != kParamFilterType) {
    // A slider's modulation amount is no value of its parameter (nothing connects it).
    if (control->modEditState != 0) return;
    // A value the parameter holds already sets and tells nothing.
    const float value = clampUnit(v);
    if (!sameBits(value, effect->getParameter(t))) automateFrom(control, t, value);
    if (hasValueDisplay(t)) setDisplayValue(t, control->getValue());
    return;
  }

  switch (t) {
    case kParamFilterType: filterTypePicked(); break;
    case kCmdNoteToCutoff:
    case kCmdAnchor:
    case kCmdCopyGraph:
    case kCmdCcNumber:
    case kCmdCcLock: effect->setParameter(t, v); break;
    // The lane's graph stepped as the engine steps it, set and told as the rocker's gesture:
    // the host hears the value the window sets, not one read back after another writer may
    // have set it. Back at rest (0), or past the first or the last graph, the rocker steps
    // nothing.
    case kCmdStepLaneGraphCut:
    case kCmdStepLaneGraphRes:
    case kCmdStepLaneGraphVol:
    case kCmdStepLaneGraphPan:
    case kCmdStepLaneGraphVar: {
      if (v == 0.0f) break;
      const int lane = t - kCmdStepLaneGraphCut, p = laneGraphParam(lane);
      const float stepped = float(dsp->steppedLaneGraph(lane, v)) * kGraphValueStep;
      if (!sameBits(stepped, effect->getParameter(p))) automateFrom(control, p, stepped);
      break;
    }
    // With Alt the clipboard goes into every graph.
    case kCmdPasteGraph: effect->setParameter(t, altHeld() ? v + kPasteIntoAll : v); break;
    case kCmdLoadShape: browser.menuPicked(kShapeBrowser); break;
    case kCmdLoadPreset: browser.menuPicked(kPresetBrowser); break;
    case kCmdShownGraph:
      if (graphView) graphView->plotDirty = true;
      effect->setParameter(t, v);
      break;
    case kCmdGridSize:
      setGridSize(v);
      effect->setParameter(t, v);
      break;
    case kTagNextPreset:
    case kTagPreviousPreset:
      if (v > 0.0f) browser.LoadTheNextOrPrevMenuItem(kPresetBrowser, t == kTagNextPreset ? 1 : -1);
      if (controls[kCmdLoadPreset]) controls[kCmdLoadPreset]->invalid();
      break;
    case kTagGraphView: graphEdited(); break;
    case kTagSavePreset:
      if (v > 0.5f) browser.runFileSelector(frame, this, kPresetBrowser, "Please choose a name for Preset");
      break;
    case kTagSaveShape:
      if (v > 0.5f) browser.runFileSelector(frame, this, kShapeBrowser, "Please choose a name for Shape");
      break;
    case kTagLogo:
      if (v <= 0.5f) break;
      if (shiftHeld())
        browser.ShowPresetsFolderOrManualInOS(false);
      else
        openMakerAddress();
      break;
    case kCmdShownGraphWarp: {
      // The warp of the graph shown at the click, whichever a state the host loads meanwhile
      // shows.
      const int warp = warpParam(shownGraph());
      effect->setParameter(t, v);
      setDisplayValue(t, v);
      automateFrom(control, warp, v);
      setDisplayText(t);
      break;
    }
    case kTagShapeRocker:
      if (v >= -0.5f && v > 0.5f)
        browser.LoadTheNextOrPrevMenuItem(kShapeBrowser, 1);
      else if (v < -0.5f)
        browser.LoadTheNextOrPrevMenuItem(kShapeBrowser, -1);
      break;
    case kTagFilterTypeRocker: {
      if (v == 0.0f) break;  // back at rest
      const int shown = filterTypeOf(effect->getParameter(kParamFilterType));
      const int type = std::clamp(shown + int(v), 0, kFilterTypeCount - 1);
      // Past either end the type, and the host's value with it, stay as they are.
      if (type == shown) break;
      automateFrom(control, kParamFilterType, type * kFilterTypeValueStep);
      if (controls[kParamFilterType]) controls[kParamFilterType]->invalid();
      break;
    }
    case kTagWaveformDisplay:
      if (altHeld()) {
        if constexpr (vortrel::kDeveloperNotes) std::fputs("\n got key command to record peaks!", stderr);
        effect->setParameter(kCmdAudioToGraph, 1.0f);
      } else {
        if (graphView) graphView->showScope = v != 0.0f;
        dsp->scope.waveformDisplay = v != 0.0f;
      }
      break;
    case kCmdPlotLatch:
    case kCmdGraphLatch: {
      effect->setParameter(t, v);
      updateGraphViews();
      const int other = t == kCmdPlotLatch ? kCmdGraphLatch : kCmdPlotLatch;
      if (controls[other]) controls[other]->setValue(0.0f);
      break;
    }
    case kNotifyWindowSize: resizeDragged(v); break;
    case kTagMainMenu: zoomPicked(); break;
    case kTagDialog:
      if (v <= 0.5f || !dialog) break;
      if (dialog->isAttached()) frame->removeView(dialog, false);
      if ((dialog->getDialogStyle() == 1 || dialog->getDialogStyle() == 2) && dialogAction > 0)
        DialogNotifier(v == 1.0f ? 1 : 0);
      else
        dialogAction = 0;
      break;
    // A new press of the drag button may export and drag once.
    case kTagMidiFileDrag:
      if (v > 0.5f) dragStartedThisPress = false;
      break;
    default: break;
  }
}

// The filter type picked in one of the four submenus.
void LFOGUI::filterTypePicked() {
  auto* menu = static_cast<MyCOptionMenu*>(controls[kParamFilterType]);
  if (!menu) return;
  int32 row = -1;
  COptionMenu* picked = menu->getLastItemMenu(row);
  int k = 0;
  while (k < kFilterSubmenuCount && filterSubmenus[k] != picked) k++;
  if (k == kFilterSubmenuCount || !picked) return;
  const int index = int(picked->getValue());
  const int type = index + FilterSubMenuOffsets[k];
  // The host hears of it as it hears of the rocker's steps; the type it has already keeps the
  // host's value as it is.
  if (type != filterTypeOf(effect->getParameter(kParamFilterType)))
    automateFrom(menu, kParamFilterType, type * kFilterTypeValueStep);
  if (CMenuItem* item = picked->getEntry(index)) menu->setCaption(item->getTitle());
  updateFilterMenuCheckmarks();
}

// n cells from the grid value: 2 below n = 2, else n + 1, at most 32.
void LFOGUI::setGridSize(float value) {
  if (!graphView) return;
  const int n = int(15.0f * value + 0.5f);
  const int grid = std::min(n < 2 ? 2 : n + 1, 32);
  if (grid == graphView->gridSize) return;
  graphView->SetGridSize(grid);
  graphView->plotDirty = true;
  graphView->invalid();
}

// ---- the graph edit -------------------------------------------------------------------------

// Single drags of graph 0's first eight points (and curves) travel as host automation; every
// other edit copies the whole graph into the engine.
void LFOGUI::graphEdited() {
  if (!graphView) return;
  const bool graph0Live = dsp->graphs.shown == 0 && !dsp->isSuspended();
  if (graphView->selectionPresent) {
    bool push = false;
    for (const MultiSelectPoint& s : graphView->selection) {
      const int k = s.index;
      if (k >= 0 && k <= 7 && graph0Live)
        automatePoint(k);
      else
        push = true;
    }
    if (push) pushGraph();
  } else if (!graph0Live || !graphView->automatableEdit || graphView->getValue() >= 10.0f) {
    pushGraph();
  } else {
    const int k = graphView->clickedTarget;
    if (k >= 0 && k <= 7) {
      automatePoint(k);
    } else if (k >= LFODisplay::kCurveTarget && k - LFODisplay::kCurveTarget <= 7) {
      automateCurves(k - LFODisplay::kCurveTarget);
    }
  }
  graphView->plotDirty = true;
}

// The drag's touch of each parameter begins with its first value and ends at the release.
void LFOGUI::automatePointParam(int index, float value) {
  automateFrom(graphView, index, std::clamp(value, 0.0f, 1.0f));
}

// Position then level, each where the view moved it (point 0's position is fixed): a coordinate
// the view holds where the engine's shows keeps the engine's exact value.
void LFOGUI::automatePoint(int k) {
  const CPoint& p = graphView->points[k];
  const CPoint engine = engineInView(0, k);
  if (k > 0 && p.x != engine.x) automatePointParam(pointPositionParam(k), (float)p.x * (float)(1.0 / graphWidth));
  if (p.y != engine.y) automatePointParam(pointLevelParam(k), 1.0f - (float)(p.y / graphHeight));
}

// The held segment's curve; when the drag set every segment's curve (an Option-drag bends them
// all, a Command+Option drag straightens them all), every segment: those with a parameter as
// automation, the rest by copying the whole graph.
void LFOGUI::automateCurves(int held) {
  // A curve the view holds as the engine does keeps the engine's exact value.
  auto automateCurve = [this](int j) {
    if (graphView->curves[j] != dsp->graphs.curve[0][j])
      automatePointParam(pointCurveParam(j), (float)graphView->curves[j]);
  };
  if (!graphView->everyCurveEdited) {
    automateCurve(held);
    return;
  }
  for (int j = 0; j < graphView->lastIndex && isPointParam(pointCurveParam(j)); ++j) automateCurve(j);
  if (!isPointParam(pointCurveParam(graphView->lastIndex - 1))) pushGraph();
}

void LFOGUI::pushGraph() {
  const int g = shownGraph();
  graphView->RenderShape();  // also holds lastIndex to 1..63
  // Points, then count, then the table: a render of graph 0 the audio thread makes meanwhile
  // sees whole points, and the table published last is the view's.
  const float sx = (float)(double(kEnvTableSize) / graphWidth), sy = (float)(1.0 / graphHeight);
  for (int i = 0; i < kChunkEnvPoints; ++i) {
    // A coordinate the view holds where the engine's shows keeps the engine's exact value:
    // pixels and back would move it by a rounding step at every push.
    const CPoint& p = graphView->points[i];
    const CPoint engine = engineInView(g, i);
    if (graphView->curves[i] != dsp->graphs.curve[g][i]) dsp->graphs.curve[g][i] = graphView->curves[i];
    // A point at the view's edge may scale a rounding step past the engine's range: held to it.
    if (p.x != engine.x) dsp->graphs.pos[g][i] = std::clamp(p.x * sx, 0.0, double(kEnvTableSize));
    if (p.y != engine.y) dsp->graphs.level[g][i] = std::clamp(p.y * sy, 0.0, 1.0);
  }
  dsp->graphs.count[g] = graphView->lastIndex;
  writeEngineTable(g);
}

// The view's rendering becomes graph g's table; the audio thread reads it from its next sample.
void LFOGUI::writeEngineTable(int g) { dsp->graphs.writeTable(g, graphView->cycle); }

CPoint LFOGUI::engineInView(int g, int i) const {
  const float sx = (float)(graphWidth / double(kEnvTableSize)), sy = (float)graphHeight;
  return CPoint(dsp->graphs.pos[g][i] * sx, dsp->graphs.level[g][i] * sy);
}

// The shown graph from the engine into the view. The engine's count is held to what the view
// holds (2 to 64 points) before it indexes anything.
void LFOGUI::updateEnvFromDSP(bool pullOnly) {
  if (!graphView) return;
  const int g = shownGraph();
  const int n = std::clamp<int>(dsp->graphs.count[g], 1, LFODisplay::kMaxPoints - 1);
  const int slots = pullOnly ? n + 1 : kChunkEnvPoints;
  for (int i = 0; i < slots; ++i) {
    graphView->curves[i] = dsp->graphs.curve[g][i];
    graphView->points[i] = engineInView(g, i);
    graphView->MakeEnvHandle(i);
  }
  graphView->lastIndex = n;
  graphView->points[n].y = graphView->points[0].y;
  graphView->MakeEnvHandle(n);
  graphView->RenderShape();
  if (!pullOnly) writeEngineTable(g);
  graphView->invalid();
}

void LFOGUI::updateFilterMenuCheckmarks() {
  auto* menu = static_cast<COptionMenu*>(controls[kParamFilterType]);
  if (!menu) return;
  const int t = filterTypeOf(effect->getParameter(kParamFilterType));
  int k = 0;
  while (k + 1 < kFilterSubmenuCount && FilterSubMenuOffsets[k + 1] <= t) k++;
  for (int i = 0; i < kFilterSubmenuCount; ++i) {
    COptionMenu* sub = filterSubmenus[i];
    if (!sub) continue;
    if (i == k) {
      sub->checkEntryAlone(t - FilterSubMenuOffsets[k]);
    } else {
      sub->setValue(0.0f);
      sub->checkEntryAlone(0);
      sub->checkEntry(0, false);
    }
  }
  menu->checkEntryAlone(k);
}

void LFOGUI::updateGraphViews() {
  if (kThisBuild == Variant::MidiEffect || !graphBox || !graphView || !plotView) return;
  auto latched = [&](int tag) { return controls[tag] && controls[tag]->getValue() > 0.5f; };
  CView* show = latched(kCmdGraphLatch)  ? static_cast<CView*>(graphView)
                : latched(kCmdPlotLatch) ? static_cast<CView*>(plotView)
                                         : nullptr;
  if (!show) return;
  CView* hide = show == graphView ? static_cast<CView*>(plotView) : static_cast<CView*>(graphView);
  if (hide->isAttached()) graphBox->removeView(hide, false);
  if (!show->isAttached()) graphBox->addView(show);
}

// ---- resize and zoom ------------------------------------------------------------------------

// The handle reports 1 with each new point while it is dragged, 0.99 for a default-size click
// and 0 at the release. The rebuild waits for the timer; points that come before it only move
// its target, so the window ends where the pointer was let go.
void LFOGUI::resizeDragged(float value) {
  if (value > 0.98f) {
    const int oldW = int(windowWidth.load()), oldH = int(windowHeight.load());
    double w, h;
    if (value >= 0.991f) {
      resizeDragging = true;
      const CPoint p = resizeHandle ? resizeHandle->getLastPoint() : CPoint(oldW, oldH);
      w = std::clamp(std::fabs(p.x), kSmallestWidth, kLargestWindowWidth);
      h = shiftHeld() ? std::clamp(std::fabs(p.y), kSmallestHeight, kLargestWindowHeight) : w * 0.48446327;
    } else {
      w = dsp->config.windowWidth;
      h = dsp->config.windowHeight;
    }
    if (int(w) == oldW && int(h) == oldH) return;
    windowWidth = w;
    windowHeight = h;
    resizePending = true;
  } else if (value < 0.01f) {
    resizeDragging = false;
    MyIdle();
    if (frame) frame->setCursor(kCursorDefault);
    handleNeedsPlacing = true;
  }
}

void LFOGUI::zoomPicked() {
  auto* menu = static_cast<COptionMenu*>(controls[kTagMainMenu]);
  if (!menu) return;
  const int i = menu->getLastResult();
  menu->checkEntryAlone(-1);  // a pick is an action, not a state to mark
  if (i >= 0 && i < kZoomSteps) {
    const float width = kZoomWidths[i];
    if (int(width) == int(windowWidth.load())) return;
    windowWidth = width;
    windowHeight = int((float)(width * 0.0014124293785310734) * 343 + 0.5);
    resizePending = true;
  } else if (i == kMenuShowPresetsFolder) {
    browser.ShowPresetsFolderOrManualInOS(false);
  } else if (i == kMenuReadManual) {
    if (manualInstalled())
      browser.ShowPresetsFolderOrManualInOS(true);
    else
      showManualMissing();
  }
}

// ---- the MIDI-file drag ---------------------------------------------------------------------

// Once per press: the engine writes the file into the presets folder, then the file is dragged
// out of the window. A failed export starts no drag and says so.
void LFOGUI::HandleDragDrop(CControl* control, IDataPackage* drag, bool dragOut, CPoint const& where) {
  if (!dragOut || !frame || dragStartedThisPress) return;
  dragStartedThisPress = true;
  char path[kPathSize];
  if (!browser.basePath()[0] ||
      std::snprintf(path, sizeof(path), "%s%s", browser.basePath(), kMidiFileName) >= int(sizeof(path))) {
    sayNotWritten(kMidiFileName);
    return;
  }
  browser.makeFolderForWriting(kPresetBrowser);
  controlsOpen = false;
  std::memcpy(dsp->exchange.handoverPath, path, sizeof(path));
  const int32 buttons = frame->getCurrentMouseButtons() & kButtonsAndModifiersMask;
  effect->setParameter(kCmdWriteMidiFile, buttons == (kLButton | kShift) ? 0.0f : 1.0f);
  const bool written = dsp->exchange.midiFileWritten;
  if (written) {
    auto* source = new CDropSource(path, uint32(std::strlen(path) + 1), IDataPackage::kFilePath);
    frame->doDrag(source);
    source->forget();
  }
  frame->setCursor(kCursorDefault);
  controlsOpen = true;
  if (!written) sayNotWritten(path);
}
