/*
 * Counts heap allocations, frees and mutex locks made by the current thread between
 * beginRealtimeWatch and endRealtimeWatch. It does this by defining the C allocation functions and
 * pthread_mutex_lock with default visibility, so calls resolve here. They are then forwarded to
 * glibc's __libc_ entry points or to the next pthread_mutex_lock found with dlsym. Pauses nest as
 * a depth counter, so calls inside a paused section are not counted. Under sanitizers nothing is
 * defined, realtimeWatchAvailable returns false, and the counts stay zero.
 */
#include "host/RealtimeWatch.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizer runtimes define these allocation functions themselves, so these definitions are left
// out.
#define VHOST_INTERPOSE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VHOST_INTERPOSE 0
#endif
#endif
#ifndef VHOST_INTERPOSE
#define VHOST_INTERPOSE 1
#endif

namespace {

// Plain data in the program's static TLS block: reading it never allocates.
struct ThreadState {
  bool watching;
  int paused;
  long allocations;
  long frees;
  long mutexLocks;
};
// The initial-exec model reaches the variable at a fixed offset, without a lookup that might
// itself allocate. Thread-local storage starts zeroed, so each new thread begins with watching
// off.
__thread ThreadState tState __attribute__((tls_model("initial-exec")));

inline bool counting() { return tState.watching && tState.paused == 0; }

}  // namespace

namespace vhost {

bool realtimeWatchAvailable() { return VHOST_INTERPOSE != 0; }

void beginRealtimeWatch() {
  tState.allocations = 0;
  tState.frees = 0;
  tState.mutexLocks = 0;
  tState.paused = 0;
  // The counters are zeroed before watching is switched on.
  tState.watching = true;
}

RealtimeCounts endRealtimeWatch() {
  tState.watching = false;
  RealtimeCounts c;
  c.allocations = tState.allocations;
  c.frees = tState.frees;
  c.mutexLocks = tState.mutexLocks;
  return c;
}

void pauseRealtimeWatch() { ++tState.paused; }
void resumeRealtimeWatch() {
  // An unbalanced resume is ignored, so the depth never goes below zero.
  if (tState.paused > 0) --tState.paused;
}

}  // namespace vhost

#if VHOST_INTERPOSE
// The C library's own entry points, which these forwarders call.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* ptr, size_t size);
void __libc_free(void* ptr);
void* __libc_memalign(size_t alignment, size_t size);

__attribute__((visibility("default"))) void* malloc(size_t size) {
  if (counting()) ++tState.allocations;
  return __libc_malloc(size);
}

__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) {
  if (counting()) ++tState.allocations;
  return __libc_calloc(count, size);
}

__attribute__((visibility("default"))) void* realloc(void* ptr, size_t size) {
  if (counting()) ++tState.allocations;
  return __libc_realloc(ptr, size);
}

__attribute__((visibility("default"))) void free(void* ptr) {
  // free(nullptr) is not counted as a free.
  if (ptr && counting()) ++tState.frees;
  __libc_free(ptr);
}

__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size) {
  if (counting()) ++tState.allocations;
  return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size) {
  if (counting()) ++tState.allocations;
  return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) int posix_memalign(void** out, size_t alignment, size_t size) {
  // Rejects alignments that are not a power of two or not a multiple of sizeof(void*), returning
  // EINVAL without counting an allocation. On failure, ENOMEM is returned and *out is left
  // untouched.
  if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment % sizeof(void*) != 0) return EINVAL;
  if (counting()) ++tState.allocations;
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

typedef int (*MutexLockFn)(pthread_mutex_t*);
static std::atomic<MutexLockFn> gRealMutexLock{nullptr};

__attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* mutex) {
  // The real function is looked up on first use. Two threads racing here both store the same
  // pointer, and release/acquire publishes it to later callers.
  MutexLockFn real = gRealMutexLock.load(std::memory_order_acquire);
  if (!real) {
    real = reinterpret_cast<MutexLockFn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    gRealMutexLock.store(real, std::memory_order_release);
  }
  if (counting()) ++tState.mutexLocks;
  return real(mutex);
}
}  // extern "C"
#endif
