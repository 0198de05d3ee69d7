#pragma once
// What the engine keeps for the editor: the file path handed over for loads and the MIDI
// file, the browser positions, the last loaded files, the preset name, and the view settings
// that the state chunk stores (grid size, latch mode).
#include <cstdint>

#include "engine/EngineSizes.h"
#include "engine/ParamIndex.h"
#include "engine/Relaxed.h"

enum BrowserPosition { kBrowserPresetFolder = 0, kBrowserShapeFolder, kBrowserPresetItem, kBrowserShapeItem };

struct EditorExchange {
  // The path of the file a command loads (copied from the editor's path) or the MIDI file is
  // written to (written by the editor).
  char handoverPath[kPathBufferSize] = {};
  int32_t browserPos[4] = {-1, -1, -1, -1};  // by BrowserPosition
  char lastPresetPath[kPathBufferSize] = {};
  char lastShapePath[kPathBufferSize] = {};
  char presetName[kPresetNameSize] = {};  // the browser writes it; the preset menu shows it
  // Written by the editor and by setChunk, which may run on another of the host's threads.
  vortrel::Relaxed<float> gridSize{paramDefault(kCmdGridSize)};
  vortrel::Relaxed<uint8_t> latchMode{0};  // kCmdPlotLatch: 1, kCmdGraphLatch: 2
  uint8_t midiFileWritten = 0;             // the latest MIDI-file export wrote its file in full
  uint8_t fileLoaded = 0;                  // the latest preset or shape load command loaded its file
};
