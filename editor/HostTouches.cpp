/*
 * Tracks the host parameters the window has begun an edit on, each with the control that owns it,
 * and sends values to the host inside those edits. send and tell both go through deliver: with no
 * gesture going and no open touch, a value gets its own begin and end; otherwise the touch is
 * opened once for its owner and stays open until end(owner). Each host call is wrapped in
 * OtherWrites' hostCallBegins and hostCallEnds. The told arrays keep the last value sent for each
 * parameter, with its stamp, until forgetTold clears the flags.
 */
#include "editor/HostTouches.h"

#include "platform/vst2/AudioEffect.h"

template <class Call>
void HostTouches::callHost(Call&& call) {
  others.hostCallBegins();
  call();
  others.hostCallEnds();
}

bool HostTouches::isOpen(int index) const {
  for (int i = 0; i < openCount; ++i)
    if (open[i].index == index) return true;
  return false;
}

void HostTouches::begin(int index, Owner owner) {
  if (!isHostParam(index) || isOpen(index)) return;
  // isOpen comes first, so a parameter is on the list at most once.
  open[openCount++] = Touch{index, owner};
  callHost([&] { editor.beginEdit(index); });
}

void HostTouches::send(int index, float value, Owner owner, bool gestureGoing) {
  deliver(index, value, owner, gestureGoing, true, 0);
}

void HostTouches::tell(int index, float value, uint32_t othersChanges, Owner owner, bool gestureGoing) {
  deliver(index, value, owner, gestureGoing, false, othersChanges);
}

void HostTouches::deliver(int index, float value, Owner owner, bool gestureGoing, bool setFirst,
                          uint32_t othersChanges) {
  if (!isHostParam(index)) return;
  const bool alone = !gestureGoing && !isOpen(index);
  if (alone)
    callHost([&] { editor.beginEdit(index); });
  else
    begin(index, owner);
  if (setFirst) {
    // The window's own write, after whatever the host did inside the begin.
    if (AudioEffect* effect = editor.getEffect()) effect->setParameter(index, value);
    othersChanges = others.changesOf(index);
  }
  // The host is told only when no other writer changed the parameter since the stamp; for send,
  // the stamp is read just after the window's own write.
  if (others.changesOf(index) == othersChanges) {
    told[index] = true;
    toldValue[index] = value;
    toldStamp[index] = othersChanges;
    callHost([&] { editor.tellHost(index, value); });
  }
  if (alone) callHost([&] { editor.endEdit(index); });
}

bool HostTouches::toldSince(int index, float& value, uint32_t& othersChanges) const {
  if (!isHostParam(index) || !told[index]) return false;
  value = toldValue[index];
  othersChanges = toldStamp[index];
  return true;
}

void HostTouches::forgetTold() { told.fill(false); }

void HostTouches::end(Owner owner) {
  // Taken off the list before the host hears of the end, in the order they began.
  std::array<int, kNumHostParams> ending{};
  int count = 0, kept = 0;
  for (int i = 0; i < openCount; ++i) {
    if (open[i].owner == owner)
      ending[count++] = open[i].index;
    else
      open[kept++] = open[i];
  }
  openCount = kept;
  // The list is compacted before any endEdit, so a call made from inside the host sees only the
  // touches still open.
  for (int i = 0; i < count; ++i) callHost([&] { editor.endEdit(ending[i]); });
}
