#pragma once
// LFOGUI: the plug-in's editor object. It lives exactly as long as the plug-in object; only its
// window comes and goes. It owns the skins, the preset and shape browser, the filter-response
// plot feed (audio effect), the timer that drives MyIdle, and the path through which the engine
// is told which file to load. The engine sees it only as its EditorLink.
//
// Where things are:
//   LFOGUI.cpp                construction, open, close, idle, MyIdle, notify, destroyStuff, dialogs
//   EditorLayout.cpp          openControls: the window built from WindowLayout's rows
//   EditorDispatch.cpp        valueChanged, the graph edit, resize and zoom, the MIDI-file drag
//   EditorNotifications.cpp   setParameter (stores) and what the idle does with it
//   EditorHints.cpp           hover hints, the value-entry field and typed values
//
// Threads: setParameter runs on the caller's thread, the audio thread included, and only posts
// into PendingNotifications (and the window size into atomics). Everything else runs on the
// host's user-interface thread.
#include <atomic>
#include <memory>
#include <string>

#include "editor/HostTouches.h"
#include "editor/OtherWrites.h"
#include "editor/PendingNotifications.h"
#include "editor/SkinSet.h"
#include "editor/WindowActions.h"
#include "editor/WindowBounds.h"
#include "editor/WindowLayout.h"
#include "editor/browser/PresetBrowser.h"
#include "engine/EditorLink.h"
#include "engine/EngineSizes.h"
#include "engine/ParamIndex.h"
#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CVSTGUITimer.h"
#include "platform/vst2/AudioEffectX.h"

#ifndef VORTREL_MIDI_EFFECT
#define VORTREL_MIDI_EFFECT 0
#endif

class LfoDSP;
class LFODisplay;
class WavformOverview;
class CParamDisplayVec;
class SimpleMeter;
class PopText;
class moskDialog;
class ResizeControl;
class FilterPlotFeed;
namespace VSTGUI {
class COptionMenu;
class CViewContainer;
}  // namespace VSTGUI

namespace vortrel {
// The deliverable this editor is compiled into.
inline constexpr Variant kThisBuild = VORTREL_MIDI_EFFECT ? Variant::MidiEffect : Variant::AudioEffect;
}  // namespace vortrel

class LFOGUI : public AEffGUIEditor,
               public VSTGUI::IControlListener,
               public VSTGUI::CBaseObject,
               public VSTGUI::IMouseObserver,
               public EditorLink,
               private PresetBrowser::Host {
 public:
  explicit LFOGUI(void* effect);
  ~LFOGUI() override;

  // The editor object of a plug-in object.
  static LFOGUI* of(AudioEffect* effect) { return static_cast<LFOGUI*>(effect->getEditor()); }

  // ---- the host's editor calls
  bool getRect(ERect** rect) override;
  bool open(void* systemWindow) override;
  void close() override;
  void idle() override;

  // ---- the engine (EditorLink); setParameter also takes the echo of every parameter change
  void setParameter(VstInt32 index, float value) override;
  const char* handOverPath() const override { return pathBuffer; }
  WindowSize windowSize() const override;
  void setWindowSize(WindowSize size) override;

  // ---- the controls (IControlListener, IMouseObserver)
  void valueChanged(VSTGUI::CControl* control) override;
  void HandleDragDrop(VSTGUI::CControl* control, VSTGUI::IDataPackage* drag, bool dragOut,
                      VSTGUI::CPoint const& where) override;
  void MouseOver(VSTGUI::CControl* control) override;
  void MouseExit(VSTGUI::CControl* control) override {}
  // What the window's actions change reaches the host; what others write is marked in
  // otherWrites() (by the plug-in object's setParameter and setChunk) and left to them.
  WindowActions& windowActions() { return actions; }
  OtherWrites& otherWrites() { return others; }
  // A control's edit gesture ends the touches it began: each touch begins with the first value
  // the gesture sends (HostTouches), so a press that changes nothing tells the host nothing.
  void controlEndEdit(VSTGUI::CControl* control) override;
  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CFrame* frame, const VSTGUI::CPoint& where,
                                        const VSTGUI::CButtonState& buttons) override;
  // The timer and the save dialogs.
  VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, VSTGUI::IdStringPtr message) override;
  // The editor belongs to the plug-in object, not to the references the kit takes.
  void forget() override {}
  void remember() override {}

  // ---- the window
  // The timer's tick: a due rebuild at the new size, the graph view's name countdown.
  void MyIdle();
  // Builds every control of the layout at windowWidth x windowHeight.
  void openControls(const VSTGUI::CRect& rect, VSTGUI::CFrame* frame);
  // Releases the layout's views (closing, and before a rebuild).
  void destroyStuff();
  // Copies the shown graph from the engine into the graph view; with pullOnly false it also
  // pushes the view's rendering back into the engine's table.
  void updateEnvFromDSP(bool pullOnly);
  void updateFilterMenuCheckmarks();
  // Shows the graph view or the plot as the two latches say.
  void updateGraphViews();

  // ---- hints and typed values
  void CreatePopTextField(VSTGUI::CControl* control);
  void ParseValueTextFromPopup(const char* text);

  // ---- the dialog panel
  void DoDialog(const char* title, const char* text, int action);
  void TripDialog(const char* title, const char* text, const char* buttonText, int action);
  void DialogNotifier(int answer);
  // Eleven LFO values by kind, and their defaults.
  float getLFOVal(int kind);
  static float getLFODefault(int kind);

  // ---- what tests and tools look at
  bool isControlsOpen() const { return controlsOpen; }
  // The control of a tag (its main control) and the value display of a tag; null when the
  // window has none.
  VSTGUI::CControl* controlOf(int tag) const;
  CParamDisplayVec* displayOf(int tag) const;
  LFODisplay* getGraphView() const { return graphView; }
  WavformOverview* getPlotView() const { return plotView; }
  PopText* getValueEntry() const { return popup; }
  moskDialog* getDialog() const { return dialog; }
  SimpleMeter* meterOf(int lane) const { return lane >= 0 && lane < kNumLanes ? meters[lane] : nullptr; }
  PresetBrowser& getBrowser() { return browser; }

  enum { kPathSize = kPathBufferSize, kHintSize = 136 };
  // The maker's web address the logo opens; empty: the logo opens nothing.
  static const char* const kMakerAddress;

  LfoDSP* dsp;                 // back pointer to the plug-in object
  char pathBuffer[kPathSize];  // full path of a preset or shape file for the engine to load
  // The window size in pixels: the state chunk's thread reads and writes it while the
  // user-interface thread uses it.
  std::atomic<double> windowWidth{708.0};
  std::atomic<double> windowHeight{343.0};
  int gridOpacity = 12;  // configuration value 18

 private:
  // ---- PresetBrowser::Host
  bool loadFile(BrowserType type, const char* path) override;
  void showFileName(const char* name) override;
  bool saveFile(BrowserType type, const char* path) override;
  void showMessage(const char* title, const char* text) override;
  bool messageShowing() const override;
  bool askToReplace(const char* title, const char* text) override;

  // ---- lifecycle helpers (LFOGUI.cpp)
  // The host parameter a control tag changes, or -1.
  int hostParamOf(int tag) const;
  int shownGraph() const;
  void readConfiguration();
  void updateWindowRect();
  // A side within the zoom menu's span.
  static double boundedWidth(double w);
  static double boundedHeight(double h);
  void makeFilterSubmenus();
  void releaseFilterSubmenus();
  void placeResizeHandle();
  void removeResizeHandle();
  // A rebuild at windowWidth x windowHeight (the host is asked first; a refusal keeps the old
  // size), with the timer running again afterwards.
  void rebuildWindow();
  void startTimer();
  void feedMeters();
  void feedGraphView();
  void feedPlot();
  void setPresetMenuTitle();
  void showManualMissing();
  // The MIDI file at path could not be written: said in the window.
  void sayNotWritten(const char* path);
  bool manualInstalled() const;

  // ---- layout helpers (EditorLayout.cpp)
  VSTGUI::CView* makeControl(const vortrel::ControlRow& row, const vortrel::LayoutScale& scale);
  void setInitialValue(VSTGUI::CControl* control, const vortrel::ControlRow& row);
  void applyGraphViewSettings();
  void setGridFromEngine();
  // The covers and labels of the layout, into the background skin.
  void drawOnBackground(VSTGUI::CDrawContext* context, const vortrel::LayoutScale& scale);
  void keep(const vortrel::ControlRow& row, VSTGUI::CView* view);

  // ---- dispatch helpers (EditorDispatch.cpp)
  void dispatch(VSTGUI::CControl* control);
  void graphEdited();
  void pushGraph();
  void writeEngineTable(int g);
  // Where the engine holds point i of graph g, in the graph view's pixels as the view takes it.
  VSTGUI::CPoint engineInView(int g, int i) const;
  void automatePoint(int k);
  void automateCurves(int held);
  // A value of graph 0's points, held to 0..1 (a point at the view's edge may land a rounding
  // step outside), inside the graph view's gesture.
  void automatePointParam(int index, float value);
  // A host parameter's value from a control, inside that control's gesture when it has one.
  void automateFrom(VSTGUI::CControl* control, int index, float value);
  void resizeDragged(float value);
  void zoomPicked();
  void filterTypePicked();
  void setGridSize(float value);
  bool shiftHeld() const;
  bool altHeld() const;
  void openMakerAddress();

  // ---- notifications (EditorNotifications.cpp)
  void applyNotifications();
  void applyNotification(int index, float value);
  void refreshGraphViewValues();
  void showWarp();
  void showFilterType(float value);
  void setValueOf(int tag, float value);
  void setDisplayValue(int tag, float value);
  void setDisplayText(int tag);  // the engine's display text of the tag
  void setDisplayText(int tag, const char* text);

  VSTGUI::CViewContainer* mainBox = nullptr;
  VSTGUI::CViewContainer* graphBox = nullptr;
  std::vector<VSTGUI::CView*> createdViews;
  VSTGUI::CControl* controls[kNumIndices] = {};
  CParamDisplayVec* displays[kNumIndices] = {};
  SimpleMeter* meters[kNumLanes] = {};
  LFODisplay* graphView = nullptr;
  WavformOverview* plotView = nullptr;
  PopText* popup = nullptr;
  moskDialog* dialog = nullptr;
  VSTGUI::COptionMenu* filterSubmenus[4] = {};
  ResizeControl* resizeHandle = nullptr;
  VSTGUI::CBitmap* resizeBitmap = nullptr;
  VSTGUI::CVSTGUITimer* timer = nullptr;

  vortrel::SkinSet skins;
  PresetBrowser browser;
#if !VORTREL_MIDI_EFFECT
  std::unique_ptr<FilterPlotFeed> plotFeed;
#endif
  PendingNotifications pending;
  OtherWrites others{*dsp};
  HostTouches touches{*this, others};
  WindowActions actions{*dsp, touches, others};
  std::atomic<bool> graphPushPending{false};  // a graph-data notification asked for the push

  ERect windowRect{};
  double graphWidth = 388, graphHeight = 240;
  double builtWidth = 708, builtHeight = 343;  // the size the controls were last built at
  bool controlsOpen = false;
  bool resizePending = false;
  bool resizeDragging = false;
  bool handleNeedsPlacing = false;
  bool graphRefreshPending = false;
  bool dragStartedThisPress = false;
  bool presetNameChanged = false;
  int scopeReadIndex = 0;
  int dialogAction = 0;
  char hintText[kHintSize] = {};
  // The configured default preset that could not be loaded, said when the window opens.
  std::string unloadedDefaultPreset;
};
