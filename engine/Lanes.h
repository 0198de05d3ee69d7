#pragma once
// The five modulation lanes (kLaneCut ... kLaneVar): the graph each reads and whether it
// modulates in the current block.
#include <cstdint>

#include "engine/EngineSizes.h"
#include "engine/SafeIndex.h"

struct LaneSet {
  int8_t graph[kNumLanes] = {};  // kParamLaneGraphCut...: not clamped when a host sends more
  uint8_t on[kNumLanes] = {};    // set at each block start: depth off its middle, transport running

  // The graph of a lane, held to the twelve graphs.
  int graphOf(int lane) const { return vortrel::graphIndex(graph[lane]); }
  void allOff() {
    for (uint8_t& o : on) o = 0;
  }
};
