#pragma once
// The five modulation lanes (kLaneCut ... kLaneVar): the graph each reads and whether it
// modulates in the current block.
#include <cstdint>

#include "engine/EngineSizes.h"
#include "engine/Relaxed.h"
#include "engine/SafeIndex.h"

struct LaneSet {
  // kParamLaneGraphCut...: set on the host's threads; not clamped when a host sends more.
  vortrel::Relaxed<int8_t> graph[kNumLanes];
  // Set by the audio thread at each block start: depth off its middle, transport running.
  vortrel::Relaxed<uint8_t> on[kNumLanes];

  // The graph of a lane, held to the twelve graphs.
  int graphOf(int lane) const { return vortrel::graphIndex(graph[lane]); }
  void allOff() {
    for (auto& o : on) o = 0;
  }
};
