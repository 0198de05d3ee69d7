#pragma once
// A value that crosses threads: a setting a host or editor thread writes while the audio thread
// reads it, or a value the audio thread writes for the editor. Loads and stores are relaxed
// atomics (plain moves on x86): each is whole, and a reader accepts a value one block old.
// Compound assignments are a load and a store, not one atomic step: every field has one writer
// at a time, or writers whose order does not matter.
//
// Graph tables change hands through the graph store's double buffer, whole records through the
// pause handshake, and the kit's texts through a SharedText; the scope rings are arrays of
// Relaxed values, each sample whole.
#include <atomic>

namespace vortrel {

template <typename T>
class Relaxed {
 public:
  constexpr Relaxed() noexcept : v_(T()) {}
  constexpr explicit Relaxed(T v) noexcept : v_(v) {}
  Relaxed(const Relaxed& o) noexcept : v_(o.load()) {}
  Relaxed& operator=(const Relaxed& o) noexcept {
    store(o.load());
    return *this;
  }
  Relaxed& operator=(T v) noexcept {
    store(v);
    return *this;
  }

  T load() const noexcept { return v_.load(std::memory_order_relaxed); }
  void store(T v) noexcept { v_.store(v, std::memory_order_relaxed); }
  operator T() const noexcept { return load(); }

  Relaxed& operator+=(T d) noexcept {
    store(T(load() + d));
    return *this;
  }
  Relaxed& operator-=(T d) noexcept {
    store(T(load() - d));
    return *this;
  }
  Relaxed& operator++() noexcept {
    store(T(load() + 1));
    return *this;
  }
  Relaxed& operator--() noexcept {
    store(T(load() - 1));
    return *this;
  }

 private:
  std::atomic<T> v_;
};

static_assert(sizeof(Relaxed<float>) == sizeof(float) && alignof(Relaxed<float>) == alignof(float));
static_assert(sizeof(Relaxed<double>) == sizeof(double));
static_assert(std::atomic<float>::is_always_lock_free && std::atomic<double>::is_always_lock_free);

}  // namespace vortrel
