#pragma once
// The configuration values the engine keeps for the editor, which reads them from the
// configuration file. The engine itself reads the controller spacing, the MIDI-file switch and
// the two note switches. (Value 4, the waveform display, is ScopeRings::waveformDisplay.)
// The editor writes them on its thread; those the audio thread reads are Relaxed.
#include <cstdint>

#include "engine/Relaxed.h"

struct EngineConfig {
  vortrel::Relaxed<int32_t> ccSpacing{64};             // 1: minimum spacing of controller output, in frames
  uint8_t midiFileChangesOnly = 0;                     // 2: the MIDI-file export writes only changed values
  int32_t timerPeriodMs = 30;                          // 5: the editor's timer
  vortrel::Relaxed<uint8_t> notesOnlyChooseGraphs{0};  // 6: notes 0-59 only choose lane graphs
  vortrel::Relaxed<uint8_t> notesNeedRetrigger{0};     // 17: notes are ignored unless note retrigger is on
  int32_t windowWidth = 708;                           // 7
  int32_t windowHeight = 343;                          // 8
  int32_t scopeColors[8] = {255, 128, 128, 128, 192, 192, 192, 64};  // 9-16: two RGBA colours
};
