#include "platform/fft/RealFft.h"

#include <fftw3.h>

#include <cstring>
#include <mutex>

namespace {

// FFTW's planner is not thread-safe, and plug-in instances may be made and closed on different
// host threads. Transforms need no lock.
std::mutex& plannerLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

RealFft::RealFft(size_t size) : n(size) {
  std::lock_guard<std::mutex> guard(plannerLock());
  in = static_cast<float*>(fftwf_malloc(sizeof(float) * n));
  out = static_cast<std::complex<float>*>(fftwf_malloc(sizeof(fftwf_complex) * (n / 2 + 1)));
  if (!in || !out) {
    fftwf_free(in);
    fftwf_free(out);
    in = nullptr;
    out = nullptr;
    plan = nullptr;
    return;
  }
  std::memset(in, 0, sizeof(float) * n);
  std::memset(static_cast<void*>(out), 0, sizeof(fftwf_complex) * (n / 2 + 1));
  // Estimating picks a plan at once; measuring would run trial transforms for seconds.
  plan = fftwf_plan_dft_r2c_1d(static_cast<int>(n), in, reinterpret_cast<fftwf_complex*>(out),
                               FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
}

RealFft::~RealFft() {
  std::lock_guard<std::mutex> guard(plannerLock());
  if (plan) fftwf_destroy_plan(static_cast<fftwf_plan>(plan));
  fftwf_free(in);
  fftwf_free(out);
}

void RealFft::forward() {
  if (plan) fftwf_execute(static_cast<fftwf_plan>(plan));
}
