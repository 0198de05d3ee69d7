#pragma once
// The host parameters the window is editing now. A host records automation in Touch and Latch
// between a parameter's begin and its end, so each gesture touches each parameter it moves
// once: its first changed value begins it (a press that changes nothing tells nothing), the
// gesture's end ends it, and no begin goes without its end. A value that comes with no gesture
// going is a gesture of its own. Indices from 70 up are no host parameters and send nothing.
// Each call into the host is marked as one (what the host writes from inside it is the host's),
// and each value told is stamped with how often others had changed its parameter.
// User-interface thread only.
#include <array>
#include <cstdint>

#include "editor/OtherWrites.h"
#include "engine/ParamIndex.h"
#include "platform/gui/AEffGUIEditor.h"

class HostTouches {
 public:
  // What a touch belongs to: the control whose gesture it is.
  using Owner = const void*;

  HostTouches(AEffGUIEditor& editor, OtherWrites& others) : editor(editor), others(others) {}

  // Begins index for owner unless it is open already.
  void begin(int index, Owner owner);
  // Sets the parameter and tells the host: inside the touch of index, begun for owner when
  // owner's gesture is going and the touch is not open yet, or as begin, value, end.
  void send(int index, float value, Owner owner, bool gestureGoing);
  // The same for a value the plug-in holds already, read when others had changed index
  // othersChanges times: the host is told, nothing is set. When others change it meanwhile (the
  // host, from inside the begin), the value read is no longer the plug-in's: the touch carries
  // none.
  void tell(int index, float value, uint32_t othersChanges, Owner owner, bool gestureGoing);
  // Ends every touch owner began, in the order they began.
  void end(Owner owner);

  // The last value the host was told of index since forgetTold(), and how often others had
  // changed index as it was told; false when none.
  bool toldSince(int index, float& value, uint32_t& othersChanges) const;
  void forgetTold();

 private:
  bool isOpen(int index) const;
  // setFirst: the value is the window's to set; else the value the plug-in held when others had
  // changed index othersChanges times.
  void deliver(int index, float value, Owner owner, bool gestureGoing, bool setFirst, uint32_t othersChanges);
  template <class Call>
  void callHost(Call&& call);
  struct Touch {
    int index;
    Owner owner;
  };

  AEffGUIEditor& editor;
  OtherWrites& others;
  std::array<Touch, kNumHostParams> open{};
  int openCount = 0;
  std::array<bool, kNumHostParams> told{};
  std::array<float, kNumHostParams> toldValue{};
  std::array<uint32_t, kNumHostParams> toldStamp{};
};
