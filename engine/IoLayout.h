#pragma once
// The channel layout the host asked for: counts, and the indices of the second channels.
#include <cstdint>

#include "engine/Relaxed.h"

// Set on the host's thread, read by the audio thread at each block start.
struct IoLayout {
  vortrel::Relaxed<int32_t> numInputs{2};
  vortrel::Relaxed<int32_t> numOutputs{2};
  vortrel::Relaxed<int32_t> secondOutput{1};
  vortrel::Relaxed<int32_t> secondInput{1};

  void set(int in, int out, int second, int secondIn);

  // 2 in and 2 out, 1 and 1, or 1 in and 2 out; false (and no change) for any other pair.
  bool arrange(int in, int out);
  // The wrapper's request: each count kept only when 1 or 2, otherwise 1.
  void arrangeFromWrapper(long in, long out);
};
