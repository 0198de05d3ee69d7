#pragma once
// What the host hears when a window action ends. An action (a control's report, a file the
// browser loads) may change more host parameters than its control sends: a preset or shape
// load, a graph edit that moves graph 1's tied closing point or draws a column over its points.
// When the outermost action ends, every host parameter whose value differs from what the host
// knew as it began (or was told during it) is told: inside the gesture's touch while the gesture
// goes on, else as a touch of its own. What other writers change meanwhile (the host's
// automation on any thread or from inside the window's calls to it, a state it loads, MIDI on the
// audio thread; see OtherWrites) is theirs, with all it moves besides (a tied point), and is not
// told back: a parameter another writer is writing, or whose value is the one another writer's
// change left, stays as it is; one the window changed after it is told.
//
// The saved state is compared too, as the window alone changed it: the host parameters the
// window changed, and the settings beside them (leaveOutHostParameters) unless a state the host
// loaded left them so. When actions changed it, audioMasterUpdateDisplay tells the host once the
// window holds no press any more, so a drag tells it once, at its end.
//
// User-interface thread.
#include <array>
#include <cstdint>
#include <vector>

#include "editor/HostTouches.h"
#include "editor/OtherWrites.h"
#include "engine/ParamIndex.h"

class LfoDSP;

class WindowActions {
 public:
  using Owner = HostTouches::Owner;

  WindowActions(LfoDSP& dsp, HostTouches& touches, OtherWrites& others);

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

 private:
  // What the host held at a moment: how far others had written, every parameter's value and the
  // settings beside them.
  struct Snapshot {
    OtherWrites::Mark mark;
    std::array<float, kNumHostParams> values{};
    std::vector<uint8_t> settings;
  };
  void take(Snapshot& s);
  bool windowChangedStateSince(const Snapshot& s);

  LfoDSP& dsp;
  HostTouches& touches;
  OtherWrites& others;
  int depth = 0;
  // As the outermost action began, and before the first action whose change of the saved state
  // the host has not heard of.
  Snapshot before, base;
  bool statePending = false;
  std::vector<uint8_t> settingsNow, settingsLeft;
};
