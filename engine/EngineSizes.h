#pragma once
// Sizes shared by the engine and the editor, and the order of the five modulation lanes.
#include <climits>

enum {
  kNumEnvs = 12,               // graphs
  kEnvTableSize = 65536,       // samples of one rendered cycle
  kMaxEnvPoints = 480,         // room per graph in the store
  kChunkEnvPoints = 64,        // points carried by the chunk, the clipboard and the graph view
  kNumLanes = 5,               // cut, res, vol, pan, var
  kPathBufferSize = PATH_MAX,  // file paths handed between editor and engine: any the system opens
  kPresetNameSize = 64,
  kProgramNameSize = 24,     // 23 characters and the terminator
  kMaxOutEvents = 2048,      // MIDI events per block
  kMaxWaitingNotes = 1024,   // queued notes; reserved at construction, further notes are dropped
  kWorkBufferBytes = 65536,  // each of the six work buffers
  kBandBufferSize = 16384,   // floats per crossover band buffer
  kStateChunkSize = 18824,
};

// Lanes, in the order of the lane graphs, of kParamLaneGraphCut... and kCmdStepLaneGraphCut...
enum { kLaneCut = 0, kLaneRes, kLaneVol, kLanePan, kLaneVar };
