#include "editor/WindowActions.h"

#include <bit>

#include "engine/StateRecord.h"
#include "engine/VortrelDSP.h"

namespace {

bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

}  // namespace

WindowActions::WindowActions(LfoDSP& dsp, HostTouches& touches)
    : dsp(dsp),
      touches(touches),
      beforeState(kStateChunkSize),
      afterState(kStateChunkSize),
      baseState(kStateChunkSize) {}

void WindowActions::begin() {
  if (depth++ > 0) return;
  windowThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  // The ends first: a write ended by now shows in the values read next.
  for (int i = 0; i < kNumHostParams; ++i) finishedAtBegin[i] = finished[i].load(std::memory_order_acquire);
  for (int i = 0; i < kNumHostParams; ++i) before[i] = dsp.getParameter(i);
  touches.forgetTold();
  vortrel::writeSavedSettings(dsp, beforeState.data());
  if (!statePending) baseState = beforeState;
}

void WindowActions::end(Owner owner, bool gestureGoing) {
  if (depth == 0) return;
  if (depth == 1) {
    tellChanges(owner, gestureGoing);
    vortrel::writeSavedSettings(dsp, afterState.data());
    if (afterState != beforeState) statePending = true;
  }
  depth--;
}

void WindowActions::tellChanges(Owner owner, bool gestureGoing) {
  if (depth == 0) return;
  std::array<float, kNumHostParams> now;
  for (int i = 0; i < kNumHostParams; ++i) now[i] = dsp.getParameter(i);
  // A write on another thread that shows in these values has begun before them: its step of
  // order came before this one, so its count shows below.
  order.fetch_add(1, std::memory_order_acq_rel);
  for (int i = 0; i < kNumHostParams; ++i) {
    if (writtenElsewhereSince(i)) continue;
    float known = before[i];
    touches.toldSince(i, known);
    if (!same(now[i], known)) touches.tell(i, now[i], owner, gestureGoing);
  }
}

void WindowActions::tellStateChanged() {
  if (!statePending || depth > 0) return;
  statePending = false;
  vortrel::writeSavedSettings(dsp, afterState.data());
  // Actions that together changed nothing (a zoom the host refused) tell nothing.
  if (afterState != baseState) dsp.updateDisplay();
}

bool WindowActions::writeBegins(int index) {
  if (!isHostParam(index) || std::this_thread::get_id() == windowThread.load(std::memory_order_relaxed)) return false;
  started[index].fetch_add(1, std::memory_order_relaxed);
  // Between the count and the write: a reader whose step of order comes after this one sees the
  // count, and one whose step came before cannot see the value yet.
  order.fetch_add(1, std::memory_order_acq_rel);
  return true;
}

void WindowActions::writeEnds(int index, bool counted) {
  if (counted) finished[index].fetch_add(1, std::memory_order_release);
}

bool WindowActions::writtenElsewhereSince(int index) const {
  return started[index].load(std::memory_order_relaxed) != finishedAtBegin[index];
}
