// Floating-point mode of the processing calls: denormal numbers are flushed to zero for the
// duration of a block, and the caller's mode is restored afterwards.
#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace vst2 {

#if defined(__SSE__) || defined(__x86_64__)
constexpr unsigned kMxcsrFlushToZero = 0x8000;       // FTZ
constexpr unsigned kMxcsrDenormalsAreZero = 0x0040;  // DAZ

class ScopedFlushDenormals {
 public:
  ScopedFlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kMxcsrFlushToZero | kMxcsrDenormalsAreZero); }
  ~ScopedFlushDenormals() { _mm_setcsr(saved_); }
  ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
  ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

 private:
  unsigned saved_;
};
#else
class ScopedFlushDenormals {};
#endif

}  // namespace vst2
