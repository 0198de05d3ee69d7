#include "editor/LFOGUI.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/DeveloperNotes.h"
#include "editor/VortrelConfig.h"
#include "editor/browser/BrowserNames.h"
#include "engine/VortrelDSP.h"
#include "platform/gui/COptionMenu.h"
#include "views/CParamDisplayVec.h"
#include "views/GUILFODisplay.h"
#include "views/GUI_MoskDialog.h"
#include "views/GUI_SmallControls.h"
#include "views/GUI_WaveformOverview.h"
#include "views/MyCOptionMenu.h"
#include "views/PopText.h"
#if !VORTREL_MIDI_EFFECT
#include "editor/plot/FilterPlotFeed.h"
#endif

using namespace VSTGUI;
using namespace vortrel;

const char* const LFOGUI::kMakerAddress = "";

namespace {

constexpr uint32 kTimerCreated = 240, kTimerClosed = 150;
constexpr int kResizeHandleSide = 12;  // when its bitmap is missing
constexpr int kNameTicks = 500;
constexpr const char* kManualName = "Vortrel_15_Manual.pdf";
// The dialog panel's action for the browser's question whether to replace a file.
constexpr int kDialogReplace = 5;

// Every message the browser composes fits the panel whole, and every path the browser lists
// fits the engine's buffer.
static_assert(kMessageBytes <= moskDialog::kTitleSize - 1);
static_assert(kBrowserPathSize <= LFOGUI::kPathSize);

}  // namespace

// ---- construction ---------------------------------------------------------------------------

LFOGUI::LFOGUI(void* effect)
    : AEffGUIEditor(static_cast<AudioEffect*>(static_cast<LfoDSP*>(effect))),
      dsp(static_cast<LfoDSP*>(effect)),
      browser(*this, PresetBrowser::EngineFields{dsp->exchange.browserPos, dsp->exchange.presetName,
                                                 dsp->exchange.lastPresetPath, dsp->exchange.lastShapePath}) {
  std::memset(pathBuffer, 0, sizeof(pathBuffer));
  // The base class has registered this object as the plug-in's editor; the engine gets it as
  // its link.
  dsp->attachEditor(this);
  setKnobMode(2);
  for (int32_t& p : dsp->exchange.browserPos) p = -1;
  resizeBitmap = new CBitmap(CResourceDescription(kResizeHandleBitmap));
  timer = new CVSTGUITimer(static_cast<CBaseObject*>(this), kTimerCreated, false);
  readConfiguration();
  // The configured size, kept within the zoom menu's span.
  const int w = dsp->config.windowWidth;
  const int h = dsp->config.windowHeight;
  windowWidth = w <= 575 ? 708.0 : std::min<double>(w, kLargestWindowWidth);
  windowHeight = h <= 283 ? 343.0 : std::min<double>(h, kLargestWindowHeight);
  updateWindowRect();
}

LFOGUI::~LFOGUI() {
  // The plug-in object is going: its host hears nothing more.
  actions.forgetStateChange();
  if (frame) close();
  timer->forget();
  resizeBitmap->forget();
  if (dsp->editorLink() == this) dsp->attachEditor(nullptr);
}

// The configuration file in the presets folder: the engine keeps its values, the editor the
// grid's opacity. A default preset loads at once.
void LFOGUI::readConfiguration() {
  VortrelConfig config;
  if (!readVortrelConfig(browser.basePath(), config)) return;
  EngineConfig& e = dsp->config;
  e.ccSpacing = config.midiSpacing;
  e.midiFileChangesOnly = config.midiChangeOnly;
  e.timerPeriodMs = config.timerPeriod;
  e.notesOnlyChooseGraphs = config.noteHandling;
  e.windowWidth = config.windowWidth;
  e.windowHeight = config.windowHeight;
  std::copy(std::begin(config.colors), std::end(config.colors), std::begin(e.scopeColors));
  e.notesNeedRetrigger = config.noteHandling2;
  gridOpacity = config.gridOpacity;
  if (config.hasDefaultPreset) {
    copyUtf8Bounded(pathBuffer, sizeof(pathBuffer), config.defaultPresetPath, sizeof(pathBuffer) - 1);
    effect->setParameter(kCmdLoadPreset, 1.0f);
    // There is no window yet to say so in: the first one that opens does.
    if (!dsp->exchange.fileLoaded) unloadedDefaultPreset = pathBuffer;
  } else {
    unloadedDefaultPreset = config.unfitPresetPath;
  }
  // After the default preset, so that the file's switch wins over the preset's stored one; the
  // echo replaces the preset's in the window's pending notifications.
  dsp->scope.waveformDisplay = config.waveformDisplay;
  effect->setParameter(kTagWaveformDisplay, config.waveformDisplay ? 1.0f : 0.0f);
}

// ---- window size ----------------------------------------------------------------------------

EditorLink::WindowSize LFOGUI::windowSize() const { return {windowWidth.load(), windowHeight.load()}; }

// From a loaded chunk, on the thread that loads it: the size is used at the next opening, or
// adopted by the window-size notification.
void LFOGUI::setWindowSize(WindowSize size) {
  auto capped = [](double v, double old, double largest) {
    if (!std::isfinite(v)) return old;
    return std::clamp(v, -largest, largest);
  };
  windowWidth = capped(size.width, windowWidth.load(), kLargestWindowWidth);
  windowHeight = capped(size.height, windowHeight.load(), kLargestWindowHeight);
}

// A stored size is adopted as its magnitude (the window-size notification); until then a
// negative one from a chunk opens no window of negative size.
void LFOGUI::updateWindowRect() {
  windowRect.top = 0;
  windowRect.left = 0;
  windowRect.bottom = static_cast<VstInt16>(boundedHeight(std::fabs(windowHeight.load())));
  windowRect.right = static_cast<VstInt16>(boundedWidth(std::fabs(windowWidth.load())));
}

double LFOGUI::boundedWidth(double w) { return std::clamp(w, kSmallestWindowWidth, kLargestWindowWidth); }
double LFOGUI::boundedHeight(double h) { return std::clamp(h, kSmallestWindowHeight, kLargestWindowHeight); }

bool LFOGUI::getRect(ERect** r) {
  if (!r) return false;
  // An open window reports the size it was built at; a closed one the size it will open at.
  if (!frame) updateWindowRect();
  *r = &windowRect;
  return true;
}

// ---- open and close -------------------------------------------------------------------------

bool LFOGUI::open(void* systemWindow) {
  if (frame) close();
  AEffGUIEditor::open(systemWindow);
  // The layout is built at the frame's size.
  windowWidth = boundedWidth(std::fabs(windowWidth.load()));
  windowHeight = boundedHeight(std::fabs(windowHeight.load()));
  updateWindowRect();
  rect = windowRect;
  const CRect size(0, 0, windowRect.right, windowRect.bottom);
  frame = new CFrame(size, this);
  frame->setBackgroundColor(kBlackCColor);
  // Without an X server the frame stays offscreen; the host still gets an editor to idle.
  frame->open(systemWindow);
  frame->registerMouseObserver(this);
#if !VORTREL_MIDI_EFFECT
  // Made at the first opening rather than with the plug-in: its filter, table and FFT plan
  // would lengthen every load, and many instances never show their window.
  if (!plotFeed) plotFeed = std::make_unique<FilterPlotFeed>();
#endif
  if (kThisBuild == Variant::AudioEffect) makeFilterSubmenus();
  openControls(size, frame);
  browser.attachMenus(static_cast<COptionMenu*>(controls[kCmdLoadPreset]),
                      static_cast<COptionMenu*>(controls[kCmdLoadShape]), this);
  browser.openMenus();
  controlsOpen = true;
  setPresetMenuTitle();
  placeResizeHandle();
  if (!unloadedDefaultPreset.empty()) {
    browser.sayNotLoaded(kPresetBrowser, unloadedDefaultPreset);
    unloadedDefaultPreset.clear();
  }
  return true;
}

void LFOGUI::close() {
  if (!frame) {
    AEffGUIEditor::close();
    return;
  }
  timer->setFireTime(kTimerClosed);
  controlsOpen = false;
  // An open menu closes with no pick before its controls go.
  if (frame->getOpenMenu()) frame->closePopupMenu();
  browser.releaseMenus();
  destroyStuff();
  releaseFilterSubmenus();
  removeResizeHandle();
  frame->unregisterMouseObserver(this);
  frame->removeAll(true);
  AEffGUIEditor::close();
  skins.releaseBitmaps();
  // A change whose press the closing ended.
  actions.tellStateChanged();
}

void LFOGUI::makeFilterSubmenus() {
  char name[LfoDSP::kTextBound + 8];
  for (int k = 0; k < kFilterSubmenuCount; ++k) {
    filterSubmenus[k] = new COptionMenu(CRect(0, 0, 0, 0), this, kParamFilterType, nullptr, nullptr, 1025);
    const int end = k + 1 < kFilterSubmenuCount ? FilterSubMenuOffsets[k + 1] : kFilterTypeCount;
    for (int j = FilterSubMenuOffsets[k]; j < end; ++j) {
      effect->setParameter(kCmdFilterTypeToName, j * kFilterTypeValueStep);
      name[0] = 0;
      effect->getParameterDisplay(kTextFilterTypeName, name);
      filterSubmenus[k]->addEntry(name);
    }
  }
}

void LFOGUI::releaseFilterSubmenus() {
  for (COptionMenu*& m : filterSubmenus) {
    if (!m) continue;
    m->removeAllEntry();
    m->forget();
    m = nullptr;
  }
}

void LFOGUI::placeResizeHandle() {
  removeResizeHandle();
  if (!frame) return;
  const double bw = resizeBitmap->isLoaded() ? resizeBitmap->getWidth() : kResizeHandleSide;
  const double bh = resizeBitmap->isLoaded() ? resizeBitmap->getHeight() : kResizeHandleSide;
  const double w = windowRect.right, h = windowRect.bottom;
  resizeHandle = new ResizeControl(CRect(w - bw, h - bh, w, h), this, kNotifyWindowSize,
                                   resizeBitmap->isLoaded() ? resizeBitmap : nullptr, CPoint(0, 0));
  resizeHandle->setWantsFocus(false);
  resizeHandle->textEntryAllowed = false;
  frame->addView(resizeHandle);
  handleNeedsPlacing = false;
}

void LFOGUI::removeResizeHandle() {
  if (!resizeHandle) return;
  if (frame && resizeHandle->isAttached())
    frame->removeView(resizeHandle, true);
  else
    resizeHandle->forget();
  resizeHandle = nullptr;
}

// Releases the views of the layout. The value-entry field and the dialog leave the frame first,
// so that each view goes exactly once, whatever was open.
void LFOGUI::destroyStuff() {
  timer->stop();
  if (popup && popup->isAttached()) {
    popup->looseFocus();
    frame->removeView(popup, false);
  }
  if (dialog && dialog->isAttached()) frame->removeView(dialog, false);
  if (graphBox) graphBox->removeAll(false);
  if (mainBox) mainBox->removeAll(false);
  for (CView* v : createdViews) v->forget();
  createdViews.clear();
  if (graphBox && mainBox && graphBox->isAttached()) mainBox->removeView(graphBox, false);
  if (mainBox && frame && mainBox->isAttached()) frame->removeView(mainBox, false);
  if (graphBox) graphBox->forget();
  if (mainBox) mainBox->forget();
  graphBox = mainBox = nullptr;
  std::fill(std::begin(controls), std::end(controls), nullptr);
  std::fill(std::begin(displays), std::end(displays), nullptr);
  std::fill(std::begin(meters), std::end(meters), nullptr);
  graphView = nullptr;
  plotView = nullptr;
  popup = nullptr;
  dialog = nullptr;
}

// ---- idle -----------------------------------------------------------------------------------

void LFOGUI::idle() {
  if (!frame) return;
  if (controlsOpen) {
    applyNotifications();
    if (graphRefreshPending && graphView) {
      updateEnvFromDSP(true);
      graphView->plotDirty = true;
      graphView->invalid();
    }
    graphRefreshPending = false;
    feedMeters();
    if (plotView && plotView->isAttached())
      feedPlot();
    else
      feedGraphView();
    if (handleNeedsPlacing && !resizeDragging) placeResizeHandle();
    browser.idle();
  }
  if (!isInIdle()) AEffGUIEditor::idle();
  // Once the press that changed the state is let go and a new size is built.
  if (frame && !frame->isPressHeld() && !resizePending) actions.tellStateChanged();
}

void LFOGUI::feedMeters() {
  for (int lane = 0; lane < kNumLanes; ++lane)
    if (meters[lane]) meters[lane]->setValue(dsp->audio.laneOutput(lane));
}

// The playhead, the output marker and the scope samples that arrived since the last idle; the
// copy stays 256 samples behind the engine's write index.
void LFOGUI::feedGraphView() {
  if (!graphView) return;
  const int g = shownGraph();
  const float level = dsp->lfo.graphValue[g];
  const double position = dsp->clock.displayPos;
  bool changed = false;
  if (graphView->outputLevel.exchange(level) != level) changed = true;
  if (graphView->lfoPosition.exchange(position) != position) changed = true;
  if (graphView->showScope) {
    const int written = std::clamp<int>(dsp->scope.outLast, 0, kEnvTableSize - 1);
    const int target = written < 256 ? written - 256 + kEnvTableSize : written - 256;
    // Sample by sample: the audio thread writes the rings meanwhile.
    auto copy = [&](int from, int to) {
      if (to <= from) return;
      for (int i = from; i < to; ++i) {
        graphView->scopeA[i] = dsp->scope.out[i].load();
        graphView->scopeB[i] = dsp->scope.in[i].load();
      }
      changed = true;
    };
    if (scopeReadIndex > target) {
      copy(scopeReadIndex, kEnvTableSize);
      scopeReadIndex = 0;
    }
    copy(scopeReadIndex, target);
    scopeReadIndex = target;
  }
  if (changed) graphView->setDirty(true);
}

void LFOGUI::feedPlot() {
#if !VORTREL_MIDI_EFFECT
  float latest[FilterPlotFeed::kNumParams];
  for (int i = 0; i < FilterPlotFeed::kNumParams; ++i) latest[i] = dsp->getRecentFilterParam(i);
  auto value = [&](int tag) { return controls[tag] ? controls[tag]->getValue() : dsp->getParameter(tag); };
  const FilterPlotFeed::Controls c{latest,
                                   value(kParamFilterOn) != 0.0f,
                                   dsp->getParameter(kParamFilterType),
                                   value(kParamCutoff),
                                   value(kParamResonance),
                                   value(kParamDrive),
                                   value(kParamFilterVar),
                                   value(kParamFilterMix)};
  if (plotFeed->idle(c, plotView->getInputValues(), plotView->getPixelCount())) {
    plotView->setColorSet(plotFeed->colorSet());
    plotView->setNewData();
    plotView->invalid();
  }
#endif
}

void LFOGUI::MyIdle() {
  if (!frame || !controlsOpen) return;
  if (resizePending) {
    resizePending = false;
    rebuildWindow();
  }
  if (graphView && graphView->isAttached() && graphView->nameCounter > 0) {
    graphView->nameCounter--;
    if (graphView->nameCounter == 0) graphView->invalid();
  }
}

// The host is asked for the new size first: a host that refuses it keeps the window at the
// size it had, rebuilt and working.
void LFOGUI::rebuildWindow() {
  timer->stop();
  controlsOpen = false;
  browser.detachMenus();
  destroyStuff();
  // Whatever asked for it, the window is never built outside the zoom menu's span.
  windowWidth = boundedWidth(windowWidth.load());
  windowHeight = boundedHeight(windowHeight.load());
  double w = std::floor(windowWidth.load()), h = std::floor(windowHeight.load());
  CRect current;
  frame->getSize(current);
  if (w != current.getWidth() || h != current.getHeight()) {
    updateWindowRect();  // what the host reads back while it sizes its window
    const bool hostAgrees = static_cast<AudioEffectX*>(effect)->sizeWindow((VstInt32)w, (VstInt32)h);
    if (!hostAgrees || !frame->setSize(w, h)) {
      w = builtWidth;
      h = builtHeight;
      windowWidth = w;
      windowHeight = h;
      frame->setSize(w, h);
    }
  }
  updateWindowRect();
  rect = windowRect;
  if constexpr (vortrel::kDeveloperNotes) std::fputs("\n about to open controls", stderr);
  openControls(CRect(0, 0, windowRect.right, windowRect.bottom), frame);
  browser.reattachMenus(static_cast<COptionMenu*>(controls[kCmdLoadPreset]),
                        static_cast<COptionMenu*>(controls[kCmdLoadShape]));
  if constexpr (vortrel::kDeveloperNotes) std::fputs("\n about to getallfromprocess for resize", stderr);
  controlsOpen = true;
  setPresetMenuTitle();
  handleNeedsPlacing = true;
}

void LFOGUI::startTimer() {
  int period = dsp->config.timerPeriodMs;
  if (period <= 0) period = 4;
  if (period >= 1000) period = 50;
  dsp->config.timerPeriodMs = period;
  timer->setFireTime(static_cast<uint32>(period));
  timer->start();
}

void LFOGUI::setPresetMenuTitle() {
  auto* menu = static_cast<MyCOptionMenu*>(controls[kCmdLoadPreset]);
  if (!menu) return;
  char title[33];
  browser.presetMenuTitle(title, sizeof(title));
  menu->setCaption(title);
  menu->invalid();
}

// ---- messages -------------------------------------------------------------------------------

CMessageResult LFOGUI::notify(CBaseObject* sender, IdStringPtr message) {
  if (message == CVSTGUITimer::kMsgTimer || (message && !std::strcmp(message, CVSTGUITimer::kMsgTimer))) {
    MyIdle();
    return kMessageNotified;
  }
  if (browser.fileSelectorEnded(sender, message)) {
    setPresetMenuTitle();
    return kMessageNotified;
  }
  return kMessageUnknown;
}

// A click anywhere while the value-entry field is open closes it (its text is taken only when
// Return was pressed) and reaches no view.
CMouseEventResult LFOGUI::onMouseDown(CFrame* f, const CPoint& where, const CButtonState& buttons) {
  if (!popup || !popup->isAttached()) return kMouseEventNotHandled;
  popup->looseFocus();
  if (popup && popup->isAttached()) f->removeView(popup, false);
  return kMouseEventHandled;
}

// ---- edit gestures ----------------------------------------------------------------------------

// A host parameter itself; the lane rockers step their lane's graph, the filter-type rocker the
// filter type, the warp readout the shown graph's warp. Other commands are no host parameters.
int LFOGUI::hostParamOf(int tag) const {
  if (isHostParam(tag)) return tag;
  if (isLaneStepCommand(tag)) return laneGraphParam(tag - kCmdStepLaneGraphCut);
  if (tag == kTagFilterTypeRocker) return kParamFilterType;
  if (tag == kCmdShownGraphWarp) return warpParam(shownGraph());
  return -1;
}

int LFOGUI::shownGraph() const { return std::clamp<int>(dsp->graphs.shown, 0, kNumEnvs - 1); }

// Whatever the gesture touched ends with it (a warp drag may have moved to another graph's warp).
void LFOGUI::controlEndEdit(CControl* control) { touches.end(control); }

void LFOGUI::automateFrom(CControl* control, int index, float value) {
  touches.send(index, value, control, control && control->isEditing());
}

// ---- the browser's host ---------------------------------------------------------------------

// A load is no gesture: each parameter it changed reaches the host at once as a touch of its
// own, whatever control asked for the file.
bool LFOGUI::loadFile(BrowserType type, const char* path) {
  copyUtf8Bounded(pathBuffer, sizeof(pathBuffer), path, sizeof(pathBuffer) - 1);
  actions.begin();
  effect->setParameter(type == kShapeBrowser ? kCmdLoadShape : kCmdLoadPreset, 1.0f);
  actions.tellChanges(nullptr, false);
  actions.end(nullptr, false);
  return dsp->exchange.fileLoaded != 0;
}

void LFOGUI::showFileName(const char* name) {
  if (!graphView) return;
  copyUtf8Bounded(graphView->nameText, sizeof(graphView->nameText), name, 30);
  graphView->nameCounter = kNameTicks;
  graphView->invalid();
}

bool LFOGUI::saveFile(BrowserType type, const char* path) {
  return type == kShapeBrowser ? dsp->SaveShape_New(path) : dsp->SavePreset(path);
}

void LFOGUI::showMessage(const char* title, const char* text) { DoDialog(title, text, 0); }

// While the window is rebuilt (or closed) there is no panel to show one in.
bool LFOGUI::messageShowing() const { return !controlsOpen || !dialog || dialog->isAttached(); }

bool LFOGUI::askToReplace(const char* title, const char* text) {
  if (messageShowing()) return false;
  DoDialog(title, text, kDialogReplace);
  return dialog->isAttached();
}

// The manual lies in the presets folder; without it a viewer would open on nothing.
void LFOGUI::showManualMissing() {
  browser.say("No manual installed",
              messageNaming(std::string(kManualName) + " is not in the presets folder ", browser.basePath(), ""));
}

void LFOGUI::sayNotWritten(const char* path) {
  browser.say("MIDI file not written", messageNaming("", path, " could not be written, so there is nothing to drag."));
}

bool LFOGUI::manualInstalled() const {
  char path[kPathSize];
  const int n = std::snprintf(path, sizeof(path), "%s%s", browser.basePath(), kManualName);
  struct stat st;
  return n > 0 && n < int(sizeof(path)) && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// ---- the dialog panel -----------------------------------------------------------------------

void LFOGUI::DoDialog(const char* title, const char* text, int action) {
  if (!controlsOpen || !dialog) return;
  if (dialog->isAttached()) {
    if constexpr (vortrel::kDeveloperNotes)
      std::fprintf(stderr, "\n DIALOG ALREADY SHOWING!, can't display this: %s, %s", title, text);
    return;
  }
  if (dialog->getHeight() < 48) return;
  dialog->setDialogText(title, text);
  dialog->setDialogStyle(action > 0 ? 1 : 0);
  frame->addView(dialog);
  if (action > 0) dialogAction = action;
}

void LFOGUI::TripDialog(const char* title, const char* text, const char* buttonText, int action) {
  if (!controlsOpen || !dialog) return;
  if (dialog->isAttached()) {
    if constexpr (vortrel::kDeveloperNotes)
      std::fprintf(stderr, "\n  DIALOG ALREADY SHOWING!, can't display this: %s, %s", title, text);
    return;
  }
  dialog->setThirdLabel(buttonText);
  dialog->setDialogText(title, text);
  dialog->setDialogStyle(2);
  frame->addView(dialog);
  if (action > 0) dialogAction = action;
}

void LFOGUI::DialogNotifier(int answer) {
  const int action = dialogAction;
  dialogAction = 0;
  if (answer == 1 && action == 4) openMakerAddress();
  if (action == kDialogReplace) {
    browser.replaceAnswered(answer == 1);
    setPresetMenuTitle();
  }
}

void LFOGUI::openMakerAddress() {
  if (kMakerAddress[0]) browser.openWithDesktop(kMakerAddress);
}

// Kinds 0-10: rate, swing, shown graph, PWM, the cutoff, resonance, volume and pan depths,
// phase, controller number, free running.
float LFOGUI::getLFOVal(int kind) {
  switch (kind) {
    case 0: return dsp->getParameter(kParamRate);
    case 1: return dsp->getParameter(kParamSwing);
    case 2: return float(dsp->graphs.shown);
    case 3: return dsp->getParameter(kParamPwm);
    case 4: return dsp->getParameter(kParamDepthCut);
    case 5: return dsp->getParameter(kParamDepthRes);
    case 6: return dsp->getParameter(kParamDepthVol);
    case 7: return dsp->getParameter(kParamDepthPan);
    case 8: return dsp->getParameter(kParamPhase);
    case 9: return float(dsp->midiOut.ccNumber);
    case 10: return dsp->lfo.freeRunning ? 1.0f : 0.0f;
    default: return 0.0f;
  }
}

float LFOGUI::getLFODefault(int kind) {
  switch (kind) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: return 0.5f;
    default: return 0.0f;
  }
}
