#pragma once
// The one index set shared by the host, the engine and the editor.
//
//   0-69    host parameters: automated by the host, re-applied by the state chunk
//   70 up   never seen by the host: the editor's commands to the engine, the engine's
//           notifications to the editor, and the tags of editor controls the engine ignores
//
// Every setParameter call on the plug-in object is echoed to the editor, so a command or a
// notification reaches both sides. A control's tag is the index it drives. Where one index
// has two roles, its name gives the main one and the comment the other.
//
// kParamTable below holds, for every index, its name, label, default and kind; the engine's
// names, labels and defaults come from there.
#include <cstdint>

enum ParamIndex : int {
  // ---- Host parameters ----
  kParamRate = 0,           // "Rate": synced rate row, or v^4 x 440 Hz when free running
  kParamSwing = 1,          // "Swing"
  kParamPhase = 2,          // "Phase": offset of the LFO phase
  kParamPwm = 3,            // "PWM": pulse-width bend of the phase
  kParamDepthCut = 4,       // ">cut": depth of the cutoff lane (0.5 = none)
  kParamDepthRes = 5,       // ">res": depth of the resonance lane
  kParamDepthVol = 6,       // ">vol": depth of the volume lane
  kParamDepthPan = 7,       // ">pan": depth of the pan lane
  kParamDepthVar = 8,       // ">var": depth of the filter's variable-parameter lane
  kParamBpmSync = 9,        // "BPMSync": exactly 1 syncs the LFO to the host's tempo
  kParamDotted = 10,        // "Dotted": dotted rate rows allowed
  kParamTriplet = 11,       // "Triplet": triplet rate rows allowed
  kParamCutoff = 12,        // "F.Cutoff"
  kParamResonance = 13,     // "F.Reso"
  kParamFilterOn = 14,      // "F.On Off"
  kParamDrive = 15,         // "F.Drive"
  kParamSmooth = 16,        // "Smooth": smoothing of cutoff, pan and volume
  kParamNoteRetrig = 17,    // "In>Rerig": off, note retrigger (0.5) or Env mode (1)
  kParamNoteGate = 18,      // "In>Gate": notes gate the LFO
  kParamVelocityPwm = 19,   // "InVel>PW": note velocity sets PWM
  kParamNoteRate = 20,      // "In>Rate": notes from 48 up set the rate
  kParamLaneGraphCut = 21,  // "LFOn>Fil": graph of the cutoff lane (v x 11)
  kParamLaneGraphRes = 22,  // "LFOn>Res"
  kParamLaneGraphVol = 23,  // "LFOn>Vol"
  kParamLaneGraphPan = 24,  // "LFOn>Pan"
  kParamLaneGraphVar = 25,  // "LFOn>Var"
  kParamWarpFirst = 26,     // "Warp 01": speed of graph 0 ...
  kParamWarpLast = 37,      // ... "Warp 12": speed of graph 11
  kParamLfoDepth = 38,      // "LFO Depth": overall depth of every lane
  kParamFilterVar = 39,     // "VF Var": the filter type's variable parameter
  kParamFilterMix = 40,     // "VF Mix": dry/wet of the filter
  kParamTiming = 41,        // "Timing": LFO offset in samples, v x 8192 - 4096
  kParamPointFirst = 42,    // points 0-7 of graph 0, three each: level (42 + 3k, "Point Yk"),
  kParamPointLast = 65,     // position (43 + 3k, "Point Xk") and following curve (44 + 3k, "Curve  k+1")
  kParamFilterType = 66,    // "FilType": one of the 93 types, v x 92
  kParamXovOn = 67,         // "Xov On": the crossover splits off one band for processing
  kParamXovInvert = 68,     // "Xov Inv": process the high band instead of the low one
  kParamXovFreq = 69,       // "Xov Freq": crossover frequency, 20 Hz to 20 kHz
  kNumHostParams = 70,

  // ---- Commands, notifications and editor tags ----
  kTagHintBar = 70,                // the editor's hint bar
  kCmdFilterTypeToName = 71,       // the type that 109 names (t / 92); its text names the current type
  kNotifyFilterTypeChanged = 72,   // after 66; its text is the variable parameter's label
  kCmdNoteToCutoff = 73,           // "In>Cutoff": notes set the cutoff (saved in the chunk)
  kCmdAnchor = 74,                 // the LFO follows the host position (saved in the chunk)
  kCmdCopyGraph = 75,              // copy the shown graph to the clipboard
  kCmdPasteGraph = 76,             // paste into the shown graph; above kPasteIntoEveryGraph into all
  kCmdLoadShape = 77,              // load the shape file named by the editor's path (also the shape menu)
  kCmdShownGraph = 78,             // "Which Env": the graph the editor shows (v x 11)
  kCmdGridSize = 79,               // grid of the graph view (saved in the chunk)
  kCmdCcNumber = 80,               // "CC Out": controller number of the cutoff output (v x 128)
  kTagNextPreset = 81,             // next-preset button
  kTagPreviousPreset = 82,         // previous-preset button
  kCmdLoadPreset = 83,             // load the program file named by the editor's path (also the preset menu)
  kNotifyLfoChanged = 84,          // one of 0-11 changed
  kNotifyGraphDataChanged = 85,    // graph data changed: the editor pulls the shown graph
  kNotifyGraph0Automated = 86,     // direct: graph 0's points were automated; pulled at the next idle
  kTagGraphView = 88,              // the graph view
  kTagSavePreset = 89,             // save-preset button
  kTagSaveShape = 90,              // save-shape button
  kTagLogo = 91,                   // the logo
  kCmdShownGraphWarp = 92,         // warp of the shown graph (26-37 of the shown graph come here)
  kCmdStepLaneGraphCut = 93,       // add int(v) to the cutoff lane's graph ...
  kCmdStepLaneGraphRes = 94,       //
  kCmdStepLaneGraphVol = 95,       //
  kCmdStepLaneGraphPan = 96,       //
  kCmdStepLaneGraphVar = 97,       // ... to the variable-parameter lane's graph
  kTagShapeRocker = 98,            // previous/next shape
  kTagFilterTypeRocker = 99,       // previous/next filter type
  kCmdCcLock = 100,                // keep the controller number when a preset loads (not saved)
  kTagMidiFileDrag = 101,          // the MIDI-file drag button
  kTagWaveformDisplay = 102,       // the waveform-display button; the chunk reader sends its state
  kCmdPlotLatch = 103,             // show the filter plot; also sent direct by the chunk reader
  kCmdGraphLatch = 104,            // show the graph view; also sent direct by the chunk reader
  kNotifyWindowSize = 105,         // direct: adopt the stored window size; also the resize handle's tag
  kTagMainMenu = 106,              // zoom and help menu
  kTagDialog = 107,                // the dialog panel
  kCmdWriteMidiFile = 108,         // write the MIDI file to the engine's hand-over path
  kTextFilterTypeName = 109,       // its text is the name of the type set through 71
  kCmdAudioToGraph = 110,          // turn the recorded output into the shown graph
  kTagValueEntry = 111,            // the value-entry field
  kTagPlotView = 112,              // the filter-response plot
  kNotifyPresetNameChanged = 113,  // the preset name changed
  kNumIndices = 114,
};

// The graph-number parameter of a lane (kLaneCut ... kLaneVar), the step command of a lane, the
// warp of graph g, and the three parameters of point k of graph 0.
constexpr int laneGraphParam(int lane) { return kParamLaneGraphCut + lane; }
constexpr int laneStepCommand(int lane) { return kCmdStepLaneGraphCut + lane; }
constexpr int warpParam(int g) { return kParamWarpFirst + g; }
constexpr int pointLevelParam(int k) { return kParamPointFirst + 3 * k; }
constexpr int pointPositionParam(int k) { return kParamPointFirst + 3 * k + 1; }
constexpr int pointCurveParam(int k) { return kParamPointFirst + 3 * k + 2; }

constexpr bool isHostParam(int index) { return index >= 0 && index < kNumHostParams; }
constexpr bool isLaneGraphParam(int index) { return index >= kParamLaneGraphCut && index <= kParamLaneGraphVar; }
constexpr bool isWarpParam(int index) { return index >= kParamWarpFirst && index <= kParamWarpLast; }
constexpr bool isPointParam(int index) { return index >= kParamPointFirst && index <= kParamPointLast; }
constexpr bool isLaneStepCommand(int index) { return index >= kCmdStepLaneGraphCut && index <= kCmdStepLaneGraphVar; }

// The value a parameter takes: a host parameter is 0..1 (a NaN passes, to be ignored), the
// commands and notifications from 70 up keep their own ranges.
constexpr float hostParamValue(int index, float v) {
  if (!isHostParam(index)) return v;
  return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// Values that carry a number in the 0..1 range of a parameter.
constexpr float kGraphValueStep = 0.09090909f;        // one graph of twelve (1 / 11)
constexpr float kFilterTypeValueStep = 0.010869565f;  // one filter type of 93 (1 / 92)
constexpr float kCcValueStep = 0.0078125f;            // one controller number (1 / 128)
constexpr float kPasteIntoEveryGraph = 999.0f;        // a paste value above it pastes into all twelve graphs

enum class ParamKind : uint8_t {
  Level,         // a value from 0 to 1
  Bipolar,       // 0.5 is the middle, shown from -100 to 100
  Switch,        // on when not exactly 0
  Choice,        // a few steps (note retrigger: off, retrigger, Env mode)
  Rate,          // a synced rate row, or a rate in hertz
  GraphNumber,   // one of the twelve graphs, v x 11
  Warp,          // a graph's speed, one of 18
  GraphPoint,    // level, position or curve of a point of graph 0
  FilterType,    // one of the 93 filter types, v x 92
  Command,       // sent by the editor, acted on by the engine
  Notification,  // sent by the engine to the editor
  EditorTag,     // a control of the editor; the engine ignores it
  Text,          // read only for its display text
  Unused,
};

struct ParamDescriptor {
  int index;
  const char* name;  // nullptr: getParameterName leaves the caller's text alone
  const char* label;
  float defaultValue;  // the value after construction
  ParamKind kind;
};

// clang-format off
inline constexpr ParamDescriptor kParamTable[kNumIndices] = {
    {kParamRate,         "Rate",      "  ", 0.5f,        ParamKind::Rate},
    {kParamSwing,        "Swing",     "  ", 0.5f,        ParamKind::Bipolar},
    {kParamPhase,        "Phase",     "  ", 0.0f,        ParamKind::Level},
    {kParamPwm,          "PWM",       "  ", 0.5f,        ParamKind::Bipolar},
    {kParamDepthCut,     ">cut",      "  ", 0.5f,        ParamKind::Bipolar},
    {kParamDepthRes,     ">res",      "  ", 0.5f,        ParamKind::Bipolar},
    {kParamDepthVol,     ">vol",      "  ", 0.5f,        ParamKind::Bipolar},
    {kParamDepthPan,     ">pan",      "  ", 0.5f,        ParamKind::Bipolar},
    {kParamDepthVar,     ">var",      "  ", 0.5f,        ParamKind::Bipolar},
    {kParamBpmSync,      "BPMSync",   "  ", 1.0f,        ParamKind::Switch},
    {kParamDotted,       "Dotted",    "  ", 1.0f,        ParamKind::Switch},
    {kParamTriplet,      "Triplet",   "  ", 1.0f,        ParamKind::Switch},
    {kParamCutoff,       "F.Cutoff",  "  ", 0.5f,        ParamKind::Level},
    {kParamResonance,    "F.Reso",    "  ", 0.01f,       ParamKind::Level},
    {kParamFilterOn,     "F.On Off",  "  ", 0.0f,        ParamKind::Switch},
    {kParamDrive,        "F.Drive",   "  ", 0.0f,        ParamKind::Level},
    {kParamSmooth,       "Smooth",    "  ", 0.0f,        ParamKind::Level},
    {kParamNoteRetrig,   "In>Rerig",  "  ", 0.0f,        ParamKind::Choice},
    {kParamNoteGate,     "In>Gate",   "  ", 0.0f,        ParamKind::Switch},
    {kParamVelocityPwm,  "InVel>PW",  "  ", 0.0f,        ParamKind::Switch},
    {kParamNoteRate,     "In>Rate",   "  ", 0.0f,        ParamKind::Switch},
    {kParamLaneGraphCut, "LFOn>Fil",  "  ", 0.0f,        ParamKind::GraphNumber},
    {kParamLaneGraphRes, "LFOn>Res",  "  ", 0.0f,        ParamKind::GraphNumber},
    {kParamLaneGraphVol, "LFOn>Vol",  "  ", 0.0f,        ParamKind::GraphNumber},
    {kParamLaneGraphPan, "LFOn>Pan",  "  ", 0.0f,        ParamKind::GraphNumber},
    {kParamLaneGraphVar, "LFOn>Var",  "  ", 0.0f,        ParamKind::GraphNumber},
    {26, "Warp 01", "  ", 0.46666667f, ParamKind::Warp},
    {27, "Warp 02", "  ", 0.46666667f, ParamKind::Warp},
    {28, "Warp 03", "  ", 0.46666667f, ParamKind::Warp},
    {29, "Warp 04", "  ", 0.46666667f, ParamKind::Warp},
    {30, "Warp 05", "  ", 0.46666667f, ParamKind::Warp},
    {31, "Warp 06", "  ", 0.46666667f, ParamKind::Warp},
    {32, "Warp 07", "  ", 0.46666667f, ParamKind::Warp},
    {33, "Warp 08", "  ", 0.46666667f, ParamKind::Warp},
    {34, "Warp 09", "  ", 0.46666667f, ParamKind::Warp},
    {35, "Warp 10", "  ", 0.46666667f, ParamKind::Warp},
    {36, "Warp 11", "  ", 0.46666667f, ParamKind::Warp},
    {37, "Warp 12", "  ", 0.46666667f, ParamKind::Warp},
    {kParamLfoDepth,     "LFO Depth", "  ", 1.0f,        ParamKind::Level},
    {kParamFilterVar,    "VF Var",    "  ", 0.5f,        ParamKind::Level},
    {kParamFilterMix,    "VF Mix",    "  ", 1.0f,        ParamKind::Level},
    {kParamTiming,       "Timing",    "  ", 0.5f,        ParamKind::Level},
    {42, "Point Y0", "%", 0.0f, ParamKind::GraphPoint},
    {43, "Point X0", "%", 0.0f, ParamKind::GraphPoint},
    {44, "Curve  1", "%", 0.0f, ParamKind::GraphPoint},
    {45, "Point Y1", "%", 0.0f, ParamKind::GraphPoint},
    {46, "Point X1", "%", 0.0f, ParamKind::GraphPoint},
    {47, "Curve  2", "%", 0.0f, ParamKind::GraphPoint},
    {48, "Point Y2", "%", 0.0f, ParamKind::GraphPoint},
    {49, "Point X2", "%", 0.0f, ParamKind::GraphPoint},
    {50, "Curve  3", "%", 0.0f, ParamKind::GraphPoint},
    {51, "Point Y3", "%", 0.0f, ParamKind::GraphPoint},
    {52, "Point X3", "%", 0.0f, ParamKind::GraphPoint},
    {53, "Curve  4", "%", 0.0f, ParamKind::GraphPoint},
    {54, "Point Y4", "%", 0.0f, ParamKind::GraphPoint},
    {55, "Point X4", "%", 0.0f, ParamKind::GraphPoint},
    {56, "Curve  5", "%", 0.0f, ParamKind::GraphPoint},
    {57, "Point Y5", "%", 0.0f, ParamKind::GraphPoint},
    {58, "Point X5", "%", 0.0f, ParamKind::GraphPoint},
    {59, "Curve  6", "%", 0.0f, ParamKind::GraphPoint},
    {60, "Point Y6", "%", 0.0f, ParamKind::GraphPoint},
    {61, "Point X6", "%", 0.0f, ParamKind::GraphPoint},
    {62, "Curve  7", "%", 0.0f, ParamKind::GraphPoint},
    {63, "Point Y7", "%", 0.0f, ParamKind::GraphPoint},
    {64, "Point X7", "%", 0.0f, ParamKind::GraphPoint},
    {65, "Curve  8", "%", 0.0f, ParamKind::GraphPoint},
    {kParamFilterType,   "FilType",   "  ", 0.0f,        ParamKind::FilterType},
    {kParamXovOn,        "Xov On",    "  ", 0.0f,        ParamKind::Switch},
    {kParamXovInvert,    "Xov Inv",   "  ", 0.0f,        ParamKind::Switch},
    {kParamXovFreq,      "Xov Freq",  "  ", 0.5f,        ParamKind::Level},

    {kTagHintBar,              nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kCmdFilterTypeToName,     nullptr,     "  ", 0.0f,        ParamKind::Command},
    {kNotifyFilterTypeChanged, nullptr,     "  ", 0.0f,        ParamKind::Notification},
    {kCmdNoteToCutoff,         "In>Cutoff", "  ", 0.0f,        ParamKind::Switch},
    {kCmdAnchor,               nullptr,     "  ", 1.0f,        ParamKind::Switch},
    {kCmdCopyGraph,            nullptr,     "  ", 0.0f,        ParamKind::Command},
    {kCmdPasteGraph,           nullptr,     "  ", 0.0f,        ParamKind::Command},
    {kCmdLoadShape,            nullptr,     "  ", 0.0f,        ParamKind::Command},
    {kCmdShownGraph,           "Which Env", "  ", 0.0f,        ParamKind::GraphNumber},
    {kCmdGridSize,             nullptr,     "  ", 0.45f,       ParamKind::Level},
    {kCmdCcNumber,             "CC Out",    "  ", 0.0f,        ParamKind::Level},
    {kTagNextPreset,           nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kTagPreviousPreset,       nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kCmdLoadPreset,           nullptr,     "  ", 0.0f,        ParamKind::Command},
    {kNotifyLfoChanged,        nullptr,     "  ", 0.0f,        ParamKind::Notification},
    {kNotifyGraphDataChanged,  nullptr,     "  ", 0.0f,        ParamKind::Notification},
    {kNotifyGraph0Automated,   nullptr,     "  ", 0.0f,        ParamKind::Notification},
    {87,                       nullptr,     "  ", 0.0f,        ParamKind::Unused},
    {kTagGraphView,            nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kTagSavePreset,           nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kTagSaveShape,            nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kTagLogo,                 nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kCmdShownGraphWarp,       nullptr,     "  ", 0.46666667f, ParamKind::Warp},
    {kCmdStepLaneGraphCut,     nullptr,     "  ", 0.0f,        ParamKind::Command},
    {kCmdStepLaneGraphRes,     nullptr,     "  ", 0.0f,        ParamKind::Command},
    {kCmdStepLaneGraphVol,     nullptr,     "  ", 0.0f,        ParamKind::Command},
    {kCmdStepLaneGraphPan,     nullptr,     "  ", 0.0f,        ParamKind::Command},
    {kCmdStepLaneGraphVar,     nullptr,     "  ", 0.0f,        ParamKind::Command},
    {kTagShapeRocker,          nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kTagFilterTypeRocker,     nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kCmdCcLock,               nullptr,     "  ", 0.0f,        ParamKind::Switch},
    {kTagMidiFileDrag,         nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kTagWaveformDisplay,      nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kCmdPlotLatch,            nullptr,     "  ", 0.0f,        ParamKind::Switch},
    {kCmdGraphLatch,           nullptr,     "  ", 0.0f,        ParamKind::Switch},
    {kNotifyWindowSize,        nullptr,     "  ", 0.0f,        ParamKind::Notification},
    {kTagMainMenu,             nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kTagDialog,               nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kCmdWriteMidiFile,        nullptr,     "  ", 0.0f,        ParamKind::Command},
    {kTextFilterTypeName,      nullptr,     "  ", 0.0f,        ParamKind::Text},
    {kCmdAudioToGraph,         nullptr,     "  ", 0.0f,        ParamKind::Command},
    {kTagValueEntry,           nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kTagPlotView,             nullptr,     "  ", 0.0f,        ParamKind::EditorTag},
    {kNotifyPresetNameChanged, nullptr,     "  ", 0.0f,        ParamKind::Notification},
};
// clang-format on

constexpr bool paramTableInOrder() {
  for (int i = 0; i < kNumIndices; i++)
    if (kParamTable[i].index != i) return false;
  return true;
}
static_assert(paramTableInOrder(), "kParamTable holds every index at its own row");

// The row of an index, or nullptr outside the set.
constexpr const ParamDescriptor* paramDescriptor(int index) {
  return index >= 0 && index < kNumIndices ? &kParamTable[index] : nullptr;
}
// The default value of an index in the set.
constexpr float paramDefault(int index) { return kParamTable[index].defaultValue; }
// The host's label of any index: "%" for graph points, two blanks for every other.
constexpr const char* paramLabel(int index) {
  const ParamDescriptor* d = paramDescriptor(index);
  return d ? d->label : "  ";
}
