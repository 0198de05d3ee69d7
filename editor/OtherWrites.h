#pragma once
// What writers other than the window change: the host (automation on any thread, a write from
// inside one of the window's calls to it, a state it loads) and MIDI on the audio thread. The
// window's own writes are those made on its thread while an action goes on, outside its calls to
// the host; every other write of the plug-in object is another writer's.
//
// A write is marked on its writer's thread for as long as it runs (Write), lock-free, so the
// audio thread may write. It marks the parameters it may change (a point level is tied to the
// closing point's) and afterwards keeps, for each one it did change, the value it left; a loaded
// state marks every parameter, keeps every value (the host knows them all) and the saved
// settings it left (under a lock: a state never loads on the audio thread). The window's thread
// takes the ends so far, reads values, then orderReads(), then asks whether another writer is
// changing them (or ended a write while they were read) or changed them since a mark, and to
// what.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/ParamIndex.h"

class LfoDSP;

class OtherWrites {
 public:
  explicit OtherWrites(LfoDSP& dsp);

  static constexpr int kWholeState = -1;
  // One write of the plug-in object: a host parameter's (kNumHostParams and up mark nothing), or
  // with kWholeState a loaded state. Marks nothing when it is the window's own.
  class Write {
   public:
    Write(OtherWrites* writes, int index);
    ~Write();
    Write(const Write&) = delete;
    Write& operator=(const Write&) = delete;

   private:
    OtherWrites* writes = nullptr;
    int first = 0, last = -1, step = 1;
    bool whole = false;
    std::array<uint32_t, kNumHostParams> before;
  };

  // ---- the window's thread
  // An action goes on (outermost begin to end).
  void windowActs();
  void windowRests();
  // A call to the host goes on: what the host writes from inside it is the host's.
  void hostCallBegins() { ++inHostCall; }
  void hostCallEnds() { --inHostCall; }

  // How often each parameter was changed, and how many states were loaded, by others so far.
  struct Mark {
    std::array<uint32_t, kNumHostParams> changes{};
    uint32_t states = 0;
  };
  // Taken before the values it goes with are read: a change it counts shows in them.
  Mark mark() const;
  // The writes ended so far, of each parameter and of states: taken before the values (and the
  // saved settings) are read.
  struct Ends {
    std::array<uint32_t, kNumHostParams> params{};
    uint32_t states = 0;
  };
  Ends ends() const;
  uint32_t endsOf(int index) const { return params[size_t(index)].ended.load(std::memory_order_acquire); }
  // Between reading the values and asking about them: a write that shows in them is found below,
  // and one that is not found cannot show in them.
  void orderReads();
  // Another writer's hold on a parameter since a mark.
  struct Since {
    bool writing = false;  // a write of it goes on, or one ended while it was read
    bool changed = false;  // changed since the mark; left is the value the last change left
    float left = 0.0f;
    uint32_t changes = 0;  // changes so far
  };
  Since paramSince(int index, const Mark& since, uint32_t endsBeforeRead) const;
  // The same for the saved settings (as leaveOutHostParameters leaves them): a state loaded since
  // the mark left *left; writing: one is loading, or the settings it left are gone.
  Since stateSince(const Mark& since, uint32_t endsBeforeRead, std::vector<uint8_t>* left) const;
  // Changes of a parameter by others so far.
  uint32_t changesOf(int index) const { return params[size_t(index)].changed.load(std::memory_order_relaxed); }

 private:
  bool windowOwns() const;
  void stateLeft();

  LfoDSP& dsp;
  std::atomic<std::thread::id> windowThread{};
  // The window's thread only.
  int acting = 0, inHostCall = 0;
  struct Counts {
    std::atomic<uint32_t> begun{0}, ended{0}, changed{0}, left{0};
  };
  std::array<Counts, kNumHostParams> params;
  std::atomic<uint32_t> statesBegun{0}, statesEnded{0};
  // One location both sides step (read-modify-write, ordered both ways) between a write's marks
  // and its values, and between the window's reads of the values and of the marks.
  std::atomic<uint32_t> order{0};
  // The settings the last loaded state left, and which load (statesEnded after it) left them.
  mutable std::mutex leftStateLock;
  std::vector<uint8_t> leftState;
  uint32_t leftStateOf = 0;
};
