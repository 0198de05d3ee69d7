#include "editor/WindowActions.h"

#include <bit>

#include "engine/StateRecord.h"
#include "engine/VortrelDSP.h"

namespace {

bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

void writeSettings(LfoDSP& dsp, std::vector<uint8_t>& out) {
  out.resize(kStateChunkSize);
  vortrel::writeSavedSettings(dsp, out.data());
  vortrel::leaveOutHostParameters(out.data());
}

}  // namespace

WindowActions::WindowActions(LfoDSP& dsp, HostTouches& touches, OtherWrites& others)
    : dsp(dsp), touches(touches), others(others) {}

// The mark first: a change it counts shows in the values read after it.
void WindowActions::take(Snapshot& s) {
  s.mark = others.mark();
  for (int i = 0; i < kNumHostParams; ++i) s.values[size_t(i)] = dsp.getParameter(i);
  writeSettings(dsp, s.settings);
}

void WindowActions::begin() {
  if (depth++ > 0) return;
  others.windowActs();
  take(before);
  touches.forgetTold();
  if (!statePending) base = before;
}

void WindowActions::end(Owner owner, bool gestureGoing) {
  if (depth == 0) return;
  if (depth == 1) {
    tellChanges(owner, gestureGoing);
    if (windowChangedStateSince(before)) statePending = true;
    others.windowRests();
  }
  depth--;
}

// One parameter at a time, each read just before it is weighed: the host may write others from
// inside the calls that tell it one.
void WindowActions::tellChanges(Owner owner, bool gestureGoing) {
  if (depth == 0) return;
  for (int i = 0; i < kNumHostParams; ++i) {
    const uint32_t ends = others.endsOf(i);
    const float now = dsp.getParameter(i);
    others.orderReads();
    const OtherWrites::Since other = others.paramSince(i, before.mark, ends);
    if (other.writing) continue;  // whatever it leaves is its writer's
    // What the host knows last: the window's tell, unless another writer changed it since.
    float known = other.changed ? other.left : before.values[size_t(i)];
    float told = 0.0f;
    uint32_t othersAtTell = 0;
    if (touches.toldSince(i, told, othersAtTell) && othersAtTell == other.changes) known = told;
    if (!same(now, known)) touches.tell(i, now, other.changes, owner, gestureGoing);
  }
}

void WindowActions::tellStateChanged() {
  if (!statePending || depth > 0) return;
  statePending = false;
  // Actions that together changed nothing (a zoom the host refused) tell nothing.
  if (windowChangedStateSince(base)) dsp.updateDisplay();
}

// A parameter is the window's change when no other writer is writing it and its value differs
// from the last other writer's change since s, or from s when there was none; the settings
// beside them likewise, against the settings a state loaded since s left.
bool WindowActions::windowChangedStateSince(const Snapshot& s) {
  const OtherWrites::Ends ends = others.ends();
  writeSettings(dsp, settingsNow);
  std::array<float, kNumHostParams> now;
  for (int i = 0; i < kNumHostParams; ++i) now[size_t(i)] = dsp.getParameter(i);
  others.orderReads();
  const OtherWrites::Since loaded = others.stateSince(s.mark, ends.states, &settingsLeft);
  if (!loaded.writing && settingsNow != (loaded.changed ? settingsLeft : s.settings)) return true;
  for (int i = 0; i < kNumHostParams; ++i) {
    const OtherWrites::Since other = others.paramSince(i, s.mark, ends.params[size_t(i)]);
    if (!other.writing && !same(now[size_t(i)], other.changed ? other.left : s.values[size_t(i)])) return true;
  }
  return false;
}
