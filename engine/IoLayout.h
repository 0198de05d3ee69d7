#pragma once
// The channel layout the host asked for: counts, and the indices of the second channels.
#include <cstdint>

struct IoLayout {
  int32_t numInputs = 2;
  int32_t numOutputs = 2;
  int32_t secondOutput = 1;
  int32_t secondInput = 1;

  // 2 in and 2 out, 1 and 1, or 1 in and 2 out; false (and no change) for any other pair.
  bool arrange(int in, int out);
  // The wrapper's request: each count kept only when 1 or 2, otherwise 1.
  void arrangeFromWrapper(long in, long out);
};
