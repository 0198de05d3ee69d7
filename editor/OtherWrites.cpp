#include "editor/OtherWrites.h"

#include <bit>

#include "engine/StateRecord.h"
#include "engine/VortrelDSP.h"

namespace {

bool isPointLevel(int index) { return isPointParam(index) && (index - kParamPointFirst) % 3 == 0; }

}  // namespace

OtherWrites::OtherWrites(LfoDSP& dsp) : dsp(dsp), leftState(kStateChunkSize) {}

bool OtherWrites::windowOwns() const {
  // acting and inHostCall are read on the window's thread only.
  return std::this_thread::get_id() == windowThread.load(std::memory_order_relaxed) && acting > 0 && inHostCall == 0;
}

void OtherWrites::windowActs() {
  windowThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  ++acting;
}

void OtherWrites::windowRests() { --acting; }

OtherWrites::Write::Write(OtherWrites* writes, int index) {
  if (!writes || !(index == kWholeState || isHostParam(index)) || writes->windowOwns()) return;
  this->writes = writes;
  whole = index == kWholeState;
  if (whole) {
    first = 0, last = kNumHostParams - 1;
  } else if (isPointLevel(index)) {
    // Point 0's level and the closing point's are one: a level may move either.
    first = pointLevelParam(0), last = kParamPointLast, step = 3;
  } else {
    first = last = index;
  }
  for (int i = first; i <= last; i += step) writes->params[size_t(i)].begun.fetch_add(1, std::memory_order_relaxed);
  if (whole) writes->statesBegun.fetch_add(1, std::memory_order_relaxed);
  // Between the marks and the write: a reader whose step of order comes after this one sees the
  // marks, and one whose step came before read its values before the write.
  writes->order.fetch_add(1, std::memory_order_acq_rel);
  for (int i = first; i <= last; i += step) before[size_t(i)] = std::bit_cast<uint32_t>(writes->dsp.getParameter(i));
}

OtherWrites::Write::~Write() {
  if (!writes) return;
  for (int i = first; i <= last; i += step) {
    const uint32_t after = std::bit_cast<uint32_t>(writes->dsp.getParameter(i));
    // A parameter write that leaves a value as it was (the rate set again by the sync switch)
    // changes nothing; a loaded state sets every value the host then knows.
    if (after == before[size_t(i)] && !whole) continue;
    Counts& c = writes->params[size_t(i)];
    c.left.store(after, std::memory_order_relaxed);
    // Released: a mark that counts this change is taken before values that show it.
    c.changed.fetch_add(1, std::memory_order_release);
  }
  if (whole) writes->stateLeft();
  for (int i = first; i <= last; i += step) writes->params[size_t(i)].ended.fetch_add(1, std::memory_order_release);
  if (whole) writes->statesEnded.fetch_add(1, std::memory_order_release);
}

// Never on the audio thread: a state loads on a thread that waits for the audio thread.
void OtherWrites::stateLeft() {
  std::lock_guard<std::mutex> lock(leftStateLock);
  vortrel::writeSavedSettings(dsp, leftState.data());
  vortrel::leaveOutHostParameters(leftState.data());
  leftStateOf = statesEnded.load(std::memory_order_relaxed) + 1;
}

OtherWrites::Mark OtherWrites::mark() const {
  Mark m;
  for (int i = 0; i < kNumHostParams; ++i)
    m.changes[size_t(i)] = params[size_t(i)].changed.load(std::memory_order_acquire);
  m.states = statesEnded.load(std::memory_order_acquire);
  return m;
}

OtherWrites::Ends OtherWrites::ends() const {
  Ends e;
  for (int i = 0; i < kNumHostParams; ++i) e.params[size_t(i)] = endsOf(i);
  e.states = statesEnded.load(std::memory_order_acquire);
  return e;
}

void OtherWrites::orderReads() { order.fetch_add(1, std::memory_order_acq_rel); }

// A write ended before the values were read shows in them, one that ended while they were read
// may show in part, and one that began before orderReads() is counted as begun.
OtherWrites::Since OtherWrites::paramSince(int index, const Mark& since, uint32_t endsBeforeRead) const {
  const Counts& c = params[size_t(index)];
  Since s;
  // The ends first: a write ended by then has its begin counted below.
  const uint32_t ended = c.ended.load(std::memory_order_acquire);
  s.writing = c.begun.load(std::memory_order_relaxed) != ended || ended != endsBeforeRead;
  s.changes = c.changed.load(std::memory_order_relaxed);
  s.changed = s.changes != since.changes[size_t(index)];
  if (s.changed) s.left = std::bit_cast<float>(c.left.load(std::memory_order_relaxed));
  return s;
}

OtherWrites::Since OtherWrites::stateSince(const Mark& since, uint32_t endsBeforeRead,
                                           std::vector<uint8_t>* left) const {
  Since s;
  const uint32_t ended = statesEnded.load(std::memory_order_acquire);
  s.writing = statesBegun.load(std::memory_order_relaxed) != ended || ended != endsBeforeRead;
  s.changes = ended;
  s.changed = ended != since.states;
  if (s.changed && !s.writing) {
    std::lock_guard<std::mutex> lock(leftStateLock);
    // A later load has begun and left its own since the counts were read.
    if (leftStateOf != ended)
      s.writing = true;
    else if (left)
      *left = leftState;
  }
  return s;
}
