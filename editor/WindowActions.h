#pragma once
// What the host hears when a window action ends. An action (a control's report, a file the
// browser loads) may change more host parameters than its control sends: a preset or shape
// load, a graph edit that moves graph 1's tied closing point or draws a column over its points.
// When the outermost action ends, every host parameter whose value differs from what the host
// knew as it began (or was told during it) is told: inside the gesture's touch while the gesture
// goes on, else as a touch of its own. What other threads write meanwhile (host automation, MIDI
// on the audio thread) is their writer's and is not told back.
//
// The saved state (the state record without what the audio thread writes into it) is compared
// too: when actions changed it, audioMasterUpdateDisplay tells the host once the window holds no
// press any more, so a drag tells it once, at its end.
//
// User-interface thread, except writeBegins and writeEnds.
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "editor/HostTouches.h"
#include "engine/ParamIndex.h"

class LfoDSP;

class WindowActions {
 public:
  using Owner = HostTouches::Owner;

  WindowActions(LfoDSP& dsp, HostTouches& touches);

  // An action; one inside another is part of it.
  void begin();
  // The outermost end tells the host what the action changed: inside owner's touches while
  // owner's gesture is going.
  void end(Owner owner, bool gestureGoing);
  // Tells the host now what the action changed so far.
  void tellChanges(Owner owner, bool gestureGoing);
  // audioMasterUpdateDisplay when the actions since the last call left the saved state changed.
  void tellStateChanged();
  bool stateChangePending() const { return statePending; }
  void forgetStateChange() { statePending = false; }

  // Around each write of a host parameter by the plug-in object, on the writer's thread:
  // writeBegins says whether the write counts as another thread's, writeEnds takes that answer.
  // Lock-free, so the audio thread may call them.
  bool writeBegins(int index);
  void writeEnds(int index, bool counted);

 private:
  bool writtenElsewhereSince(int index) const;

  LfoDSP& dsp;
  HostTouches& touches;
  int depth = 0;
  std::array<float, kNumHostParams> before{};
  // The saved state as the outermost action began, after it ended, and before the first
  // action whose change the host has not heard of.
  std::vector<uint8_t> beforeState, afterState, baseState;
  bool statePending = false;

  // Writes on other threads: begun and ended per index, and the ended count as the action began.
  std::atomic<std::thread::id> windowThread{};
  std::array<std::atomic<uint32_t>, kNumHostParams> started{}, finished{};
  std::array<uint32_t, kNumHostParams> finishedAtBegin{};
  // One location both sides step (read-modify-write, ordered both ways) between a write's count
  // and its value, and between the window's reading of the values and of the counts.
  std::atomic<uint32_t> order{0};
};
