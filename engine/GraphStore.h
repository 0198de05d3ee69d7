#pragma once
// The twelve graphs: their points, counts and rendered tables, the one-graph clipboard, the
// graph the editor shows, and graph 0's deferred render.
//
// Graph g is a list of count[g] breakpoints; the point at index count[g] closes the cycle at
// position 65536 with the level of point 0. Levels are stored inverted (the output is
// 1 - level). The editor reads and writes the points, counts and tables directly, and the
// audio thread reads the tables while they may be rewritten.
#include <atomic>
#include <cstdint>

#include "engine/EngineSizes.h"
#include "engine/ParamIndex.h"

struct GraphClipboard {
  int8_t count = 0;  // 0: empty
  double curve[kChunkEnvPoints];
  double pos[kChunkEnvPoints];
  double level[kChunkEnvPoints];
  float warp = paramDefault(kParamWarpFirst);

  GraphClipboard() { clear(); }
  void clear();
};

class GraphStore {
 public:
  GraphStore();
  ~GraphStore();
  GraphStore(const GraphStore&) = delete;
  GraphStore& operator=(const GraphStore&) = delete;

  // Graph g takes the default shape: falling from 1 to 0 at the middle and rising back.
  void initEnv(int g);
  // The point rule for point i of graph g (curve, position and level in range, positions
  // never falling).
  void ensurePointRange(int g, int i);
  // Renders graph g into its table.
  void render(int g);
  // The clipboard takes graph g's first 64 points, its count and the given warp.
  void copyToClipboard(int g, float warp);
  // Graph g takes the clipboard's points and count; false (and nothing changes) when it is empty.
  bool pasteFromClipboard(int g);

  float* table[kNumEnvs];                      // kEnvTableSize samples each: one cycle
  double curve[kNumEnvs][kMaxEnvPoints] = {};  // 0..1; 0.5 draws a straight segment
  double pos[kNumEnvs][kMaxEnvPoints] = {};    // 0..65536
  double level[kNumEnvs][kMaxEnvPoints] = {};  // stored inverted: output = 1 - level
  int32_t count[kNumEnvs];

  int8_t shown = 0;                        // kCmdShownGraph: the graph the editor shows
  std::atomic<uint8_t> renderRequest0{0};  // re-render graph 0 at the next block start
  // Point parameters of graph 0 set before the first block: kept only for getParameter.
  float keptPointParams[kParamPointLast - kParamPointFirst + 1] = {};
  GraphClipboard clip;
};
