#pragma once
// The engine's notifications on their way to the window. setParameter reaches the editor on the
// caller's thread, the audio thread among them, so it only stores here: the latest value of each
// index and a flag that it came. The user-interface thread takes them in its idle and updates the
// controls. Fixed storage, relaxed atomics and one release/acquire pair per flag word: no
// allocation, no lock.
#include <atomic>
#include <cstdint>

class PendingNotifications {
 public:
  static constexpr int kIndices = 128;

  // Any thread. Indices outside 0..127 are dropped.
  void post(int index, float value) {
    if (index < 0 || index >= kIndices) return;
    values[index].store(value, std::memory_order_relaxed);
    flags[index / 64].fetch_or(uint64_t(1) << (index % 64), std::memory_order_release);
  }

  // User-interface thread: calls apply(index, latest value) for each index posted since the last
  // take, in index order.
  template <class Apply>
  void take(Apply&& apply) {
    for (int word = 0; word < kIndices / 64; ++word) {
      uint64_t bits = flags[word].exchange(0, std::memory_order_acquire);
      while (bits) {
        const int bit = __builtin_ctzll(bits);
        bits &= bits - 1;
        const int index = word * 64 + bit;
        apply(index, values[index].load(std::memory_order_relaxed));
      }
    }
  }

  // Forgets what was posted (the window is built from the engine's values anyway).
  void clear() {
    for (auto& f : flags) f.store(0, std::memory_order_relaxed);
  }

  bool any() const {
    for (const auto& f : flags)
      if (f.load(std::memory_order_relaxed)) return true;
    return false;
  }

 private:
  std::atomic<float> values[kIndices] = {};
  std::atomic<uint64_t> flags[kIndices / 64] = {};
};
