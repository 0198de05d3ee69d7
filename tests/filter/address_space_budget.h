#pragma once
// An allocation that grows without bound fails the test instead of swapping the machine: a
// child process (deadline_child.h) may map at most `bytes` beyond what it holds when it sets
// the budget, so a `new` past it throws std::bad_alloc. Address sanitizers reserve far more
// address space than any budget as they go, so under them the budget is not set.
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VORTREL_TEST_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORTREL_TEST_UNDER_SANITIZER 1
#endif

namespace budget {

#ifdef VORTREL_TEST_UNDER_SANITIZER
inline constexpr bool kAvailable = false;
#else
inline constexpr bool kAvailable = true;
#endif

// The address space the process maps now, in bytes; 0 when it cannot be read.
inline size_t mappedBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long pages = 0;
  const bool read = std::fscanf(f, "%lu", &pages) == 1;
  std::fclose(f);
  return read ? pages * (size_t)sysconf(_SC_PAGESIZE) : 0;
}

// Only in a child: the address space may grow by at most `bytes` from now on. False where no
// budget is set (kAvailable false, or the mapping unknown).
inline bool limitGrowthTo(size_t bytes) {
  if (!kAvailable) return false;
  const size_t now = mappedBytes();
  if (now == 0) return false;
  const rlimit limit{now + bytes, now + bytes};
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace budget
