// A text that one thread sets while another draws it: a display the plug-in's setParameter
// updates from the audio thread while the user-interface thread paints.
//
// A writer fills a slot no reader is being pointed at (its own sequence counter odd while it
// writes) and then points readers at it; a reader copies the slot it is pointed at and keeps
// the copy when that slot's counter was even and did not move. The bytes are atomics, so
// neither side touches a byte the other is writing, nobody waits on a lock, and a writer held
// up in the middle of its copy delays nobody.
//
// The ordering is carried by the atomics themselves, with no free-standing fence: a writer
// stores each byte with release, so a reader that loads (with acquire) a byte of a later write
// also sees the odd counter that write began with and drops its copy; a counter stored with
// release after the bytes hands them to a reader that loads it with acquire.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/gui/CBaseObject.h"

namespace VSTGUI {

// Copies at most maxBytes bytes of src into dst (which holds maxBytes + 1), never splitting a
// UTF-8 character; returns the bytes copied.
int32 copyUtf8Bounded(char* dst, const char* src, int32 maxBytes);

template <size_t N>
class SharedText {
 public:
  // A whole text, copied out.
  struct Copy {
    char s[N];
    operator const char*() const { return s; }
  };

  SharedText() {
    for (Slot& slot : slots_)
      for (auto& b : slot.bytes) b.store(0, std::memory_order_relaxed);
  }
  SharedText(const SharedText&) = delete;
  SharedText& operator=(const SharedText&) = delete;

  // Copies text (null reads as empty), cut to N - 1 bytes without splitting a UTF-8 character.
  void set(const char* text) {
    char cut[N];
    copyUtf8Bounded(cut, text, static_cast<int32>(N - 1));
    // With fewer writers at once than slots besides the one readers see, a free slot is found.
    for (uint32_t attempt = 0; attempt < 2 * kSlots; attempt++) {
      const uint32_t k = next_.fetch_add(1, std::memory_order_relaxed) % kSlots;
      if (k == published_.load(std::memory_order_acquire)) continue;
      Slot& slot = slots_[k];
      uint32_t q = slot.seq.load(std::memory_order_relaxed);
      // Acquire: this write's bytes come after the previous writer's in every byte's order.
      if ((q & 1u) || !slot.seq.compare_exchange_strong(q, q + 1, std::memory_order_acquire, std::memory_order_relaxed))
        continue;
      for (size_t i = 0; i < N; i++) {
        slot.bytes[i].store(cut[i], std::memory_order_release);
        if (!cut[i]) break;
      }
      slot.seq.store(q + 2, std::memory_order_release);
      published_.store(k, std::memory_order_release);
      return;
    }
  }

  // The latest whole text; empty when no copy came out whole.
  Copy get() const {
    Copy c;
    for (int attempt = 0; attempt < kReadAttempts; attempt++) {
      const Slot& slot = slots_[published_.load(std::memory_order_acquire)];
      const uint32_t q = slot.seq.load(std::memory_order_acquire);
      if (q & 1u) continue;
      copyBytes(slot, c.s);
      if (slot.seq.load(std::memory_order_acquire) == q) return c;
    }
    c.s[0] = 0;
    return c;
  }

 private:
  static constexpr uint32_t kSlots = 4;
  // A reader whose slot is taken again during every copy (writes faster than a copy, for
  // thousands of copies) gives up with an empty text rather than a mixed one: a view draws
  // nothing for one frame and the next draw shows the text.
  static constexpr int kReadAttempts = 4096;

  struct Slot {
    std::atomic<uint32_t> seq{0};
    std::atomic<char> bytes[N];
  };

  // Acquire keeps the counter's second load after every byte's.
  static void copyBytes(const Slot& slot, char* out) {
    for (size_t i = 0; i < N; i++) {
      out[i] = slot.bytes[i].load(std::memory_order_acquire);
      if (!out[i]) return;
    }
    out[N - 1] = 0;
  }

  Slot slots_[kSlots];
  std::atomic<uint32_t> next_{1};
  std::atomic<uint32_t> published_{0};
};

}  // namespace VSTGUI
