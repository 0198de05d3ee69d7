#include "editor/HostTouches.h"

bool HostTouches::isOpen(int index) const {
  for (int i = 0; i < openCount; ++i)
    if (open[i].index == index) return true;
  return false;
}

void HostTouches::begin(int index, Owner owner) {
  if (!isHostParam(index) || isOpen(index)) return;
  open[openCount++] = Touch{index, owner};
  editor.beginEdit(index);
}

void HostTouches::send(int index, float value, Owner owner, bool gestureGoing) {
  deliver(index, value, owner, gestureGoing, true);
}

void HostTouches::tell(int index, float value, Owner owner, bool gestureGoing) {
  deliver(index, value, owner, gestureGoing, false);
}

void HostTouches::deliver(int index, float value, Owner owner, bool gestureGoing, bool setFirst) {
  if (!isHostParam(index)) return;
  const bool alone = !gestureGoing && !isOpen(index);
  if (alone)
    editor.beginEdit(index);
  else
    begin(index, owner);
  told[index] = true;
  toldValue[index] = value;
  if (setFirst)
    editor.automate(index, value);
  else
    editor.tellHost(index, value);
  if (alone) editor.endEdit(index);
}

bool HostTouches::toldSince(int index, float& value) const {
  if (!isHostParam(index) || !told[index]) return false;
  value = toldValue[index];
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
  for (int i = 0; i < count; ++i) editor.endEdit(ending[i]);
}
