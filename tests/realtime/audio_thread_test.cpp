// Real-time safety of the audio path over many blocks: notes, MIDI controllers acting on the
// filter and rate, graph-point automation (re-rendered at the block start), every lane
// modulating, the scope rings, controller output, tempo changes and host blocks from 1 to
// 20000 frames. Inside processReplacing and processEvents nothing may allocate, free, lock,
// sleep, or touch files or the console.
//
// The test host counts allocations, frees and mutex locks. This program adds its own
// forwarders for sleeping and I/O entry points, counting only on a thread that is inside a
// plug-in call; it lives in its own folder so that nothing else runs with them.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdarg.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>
#include <cstdio>
#include <string>
#include <vector>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

__thread bool tInPlugin __attribute__((tls_model("initial-exec")));
__thread long tSleeps __attribute__((tls_model("initial-exec")));
__thread long tFileOps __attribute__((tls_model("initial-exec")));
__thread long tWrites __attribute__((tls_model("initial-exec")));

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Resolved before main, so no lookup (and no allocation inside one) happens while counting.
struct Reals {
  ssize_t (*write)(int, const void*, size_t);
  ssize_t (*writev)(int, const struct iovec*, int);
  int (*open)(const char*, int, ...);
  int (*openat)(int, const char*, int, ...);
  FILE* (*fopen)(const char*, const char*);
  size_t (*fwrite)(const void*, size_t, size_t, FILE*);
  int (*fputs)(const char*, FILE*);
  int (*puts)(const char*);
  int (*vfprintf)(FILE*, const char*, va_list);
  int (*nanosleep)(const struct timespec*, struct timespec*);
  int (*clock_nanosleep)(clockid_t, int, const struct timespec*, struct timespec*);
  int (*usleep)(useconds_t);
  unsigned (*sleep)(unsigned);
  Reals() {
    write = real<decltype(write)>("write");
    writev = real<decltype(writev)>("writev");
    open = real<decltype(open)>("open");
    openat = real<decltype(openat)>("openat");
    fopen = real<decltype(fopen)>("fopen");
    fwrite = real<decltype(fwrite)>("fwrite");
    fputs = real<decltype(fputs)>("fputs");
    puts = real<decltype(puts)>("puts");
    vfprintf = real<decltype(vfprintf)>("vfprintf");
    nanosleep = real<decltype(nanosleep)>("nanosleep");
    clock_nanosleep = real<decltype(clock_nanosleep)>("clock_nanosleep");
    usleep = real<decltype(usleep)>("usleep");
    sleep = real<decltype(sleep)>("sleep");
  }
};
Reals gReal;

}  // namespace

extern "C" {
#define VISIBLE __attribute__((visibility("default")))
VISIBLE ssize_t write(int fd, const void* buf, size_t n) {
  if (tInPlugin) ++tWrites;
  return gReal.write(fd, buf, n);
}
VISIBLE ssize_t writev(int fd, const struct iovec* iov, int n) {
  if (tInPlugin) ++tWrites;
  return gReal.writev(fd, iov, n);
}
VISIBLE int open(const char* path, int flags, ...) {
  if (tInPlugin) ++tFileOps;
  va_list ap;
  va_start(ap, flags);
  const int mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, int) : 0;
  va_end(ap);
  return gReal.open(path, flags, mode);
}
VISIBLE int openat(int dir, const char* path, int flags, ...) {
  if (tInPlugin) ++tFileOps;
  va_list ap;
  va_start(ap, flags);
  const int mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, int) : 0;
  va_end(ap);
  return gReal.openat(dir, path, flags, mode);
}
VISIBLE FILE* fopen(const char* path, const char* mode) {
  if (tInPlugin) ++tFileOps;
  return gReal.fopen(path, mode);
}
VISIBLE size_t fwrite(const void* p, size_t size, size_t n, FILE* f) {
  if (tInPlugin) ++tWrites;
  return gReal.fwrite(p, size, n, f);
}
VISIBLE int fputs(const char* s, FILE* f) {
  if (tInPlugin) ++tWrites;
  return gReal.fputs(s, f);
}
VISIBLE int puts(const char* s) {
  if (tInPlugin) ++tWrites;
  return gReal.puts(s);
}
VISIBLE int vfprintf(FILE* f, const char* fmt, va_list ap) {
  if (tInPlugin) ++tWrites;
  return gReal.vfprintf(f, fmt, ap);
}
VISIBLE int fprintf(FILE* f, const char* fmt, ...) {
  if (tInPlugin) ++tWrites;
  va_list ap;
  va_start(ap, fmt);
  const int r = gReal.vfprintf(f, fmt, ap);
  va_end(ap);
  return r;
}
VISIBLE int printf(const char* fmt, ...) {
  if (tInPlugin) ++tWrites;
  va_list ap;
  va_start(ap, fmt);
  const int r = gReal.vfprintf(stdout, fmt, ap);
  va_end(ap);
  return r;
}
VISIBLE int nanosleep(const struct timespec* a, struct timespec* b) {
  if (tInPlugin) ++tSleeps;
  return gReal.nanosleep(a, b);
}
VISIBLE int clock_nanosleep(clockid_t c, int flags, const struct timespec* a, struct timespec* b) {
  if (tInPlugin) ++tSleeps;
  return gReal.clock_nanosleep(c, flags, a, b);
}
VISIBLE int usleep(useconds_t us) {
  if (tInPlugin) ++tSleeps;
  return gReal.usleep(us);
}
VISIBLE unsigned sleep(unsigned s) {
  if (tInPlugin) ++tSleeps;
  return gReal.sleep(s);
}
}

namespace {

class AudioThread : public bundles::BundleTest {
 protected:
  void SetUp() override {
    // Under a sanitizer the allocator is not interposed: the scenario still runs (the
    // sanitizer checks its memory accesses), only the counts are not asserted.
    counted = vhost::realtimeWatchAvailable();
    plugin = load();
    ASSERT_TRUE(plugin);
    // Controller output on controller 74, the scope rings on: set through the state chunk.
    std::vector<uint8_t> chunk = plugin->getChunk();
    ASSERT_EQ(chunk.size(), 18824u);
    chunk[18796] = 74;
    chunk[18813] = 1;
    plugin->setChunk(chunk);
    // Every lane modulating, each on its own graph; filter and crossover on.
    const float params[][2] = {{14, 1.0f}, {66, 10 / 92.0f}, {67, 1.0f}, {16, 0.3f}, {0, 0.6f}, {4, 0.9f},
                               {5, 0.8f},  {6, 0.7f},        {7, 0.2f},  {8, 0.8f},  {17, 0.5f}};
    for (const auto& p : params) plugin->setParameter((int)p[0], p[1]);
    for (int lane = 0; lane < 5; lane++) plugin->setParameter(21 + lane, (float)(lane + 1) / 11.0f);
    plugin->resetAudioThreadCounts();
  }

  // One block of the given size with events; counts what the plug-in did inside it.
  void block(int frames, const std::vector<VstMidiEvent>& events) {
    vhost::AudioBuffers buf(2, 2, frames);
    for (int i = 0; i < frames; ++i) {
      buf.in[0][i] = 0.4f * std::sin(0.013f * (float)(i + t_));
      buf.in[1][i] = 0.4f * std::sin(0.021f * (float)(i + t_));
    }
    t_ += frames;
    tInPlugin = true;
    plugin->process(buf, events);
    tInPlugin = false;
  }

  std::unique_ptr<vhost::Plugin> plugin;
  bool counted = true;
  long t_ = 0;
};

TEST_P(AudioThread, ManyBlocksWithNotesControllersAndAutomation) {
  const int sizes[] = {512, 1, 37, 4096, 12, 20000, 333, 64};
  uint32_t seed = 99;
  auto rnd = [&](int n) {
    seed = seed * 1664525u + 1013904223u;
    return (int)((seed >> 8) % (uint32_t)n);
  };
  // Warm-up outside the count: the host's own records reach their working size.
  for (int b = 0; b < 20; b++) block(512, {vhost::midiEvent(rnd(512), 0x90, 60, 100)});
  plugin->resetAudioThreadCounts();
  tSleeps = tFileOps = tWrites = 0;

  long framesRun = 0;
  for (int b = 0; b < 1500; b++) {
    const int frames = sizes[b % 8];
    std::vector<VstMidiEvent> ev;
    for (int k = 0; k < 6; k++) {
      const int at = rnd(frames);
      switch (rnd(6)) {
        case 0: ev.push_back(vhost::midiEvent(at, 0x90, (uint8_t)rnd(128), (uint8_t)(1 + rnd(127)))); break;
        case 1: ev.push_back(vhost::midiEvent(at, 0x80, (uint8_t)rnd(128), 0)); break;
        case 2: ev.push_back(vhost::midiEvent(at, 0xB0, 56, (uint8_t)rnd(128))); break;  // filter type
        case 3: ev.push_back(vhost::midiEvent(at, 0xB0, 59, (uint8_t)rnd(128))); break;  // cutoff
        case 4: ev.push_back(vhost::midiEvent(at, 0xB0, 60, (uint8_t)rnd(128))); break;  // rate
        default: ev.push_back(vhost::midiEvent(at, 0xB0, 57 + rnd(2), 1)); break;        // type step
      }
    }
    block(frames, ev);
    framesRun += frames;
    // Host automation between blocks: graph-0 points (re-rendered at the next block start),
    // depths, crossover frequency, mix.
    plugin->setParameter(42 + rnd(24), (float)rnd(1000) / 1000.0f);
    plugin->setParameter(4 + rnd(5), (float)rnd(1000) / 1000.0f);
    plugin->setParameter(69, (float)rnd(1000) / 1000.0f);
    plugin->setParameter(40, 0.5f + (float)rnd(500) / 1000.0f);
    if (b % 100 == 50) plugin->config().tempo = 60.0 + rnd(120);
    if (b % 300 == 150) plugin->config().playing = !plugin->config().playing;
  }
  EXPECT_GT(framesRun, 1000000);
  if (std::string(GetParam()) == "Vortrel_MFX") {
    EXPECT_GT(plugin->midiOut().size(), 0u);
  }
  if (!counted) return;
  const vhost::RealtimeCounts& c = plugin->audioThreadCounts();
  EXPECT_EQ(c.allocations, 0);
  EXPECT_EQ(c.frees, 0);
  EXPECT_EQ(c.mutexLocks, 0);
  EXPECT_EQ(tSleeps, 0);
  EXPECT_EQ(tFileOps, 0);
  EXPECT_EQ(tWrites, 0);
}

// The forwarders see calls that come from another shared object (here the C++ library), as
// the plug-in's would.
TEST(AudioThreadWatch, ForwardersSeeCallsFromSharedLibraries) {
  tSleeps = tWrites = 0;
  tInPlugin = true;
  std::cerr << "" << std::flush;
  std::cerr.write("\n", 1);
  std::this_thread::sleep_for(std::chrono::microseconds(1));
  tInPlugin = false;
  EXPECT_GT(tWrites, 0);
  EXPECT_GT(tSleeps, 0);
}

INSTANTIATE_FOR_BOTH_BUNDLES(AudioThread);

}  // namespace
