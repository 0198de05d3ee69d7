// Watches what a thread does while it stands in for a host's audio thread: heap allocations
// and frees (malloc family, and with it operator new/delete) and mutex locks. The test
// program's malloc, free and pthread_mutex_lock forward to the C library and count while the
// calling thread is being watched; the plug-in's own calls reach them because the test
// programs export their symbols (-rdynamic).
#pragma once

namespace vhost {

struct RealtimeCounts {
  long allocations = 0;
  long frees = 0;
  long mutexLocks = 0;
  bool clean() const { return allocations == 0 && frees == 0 && mutexLocks == 0; }
};

// False where the counting cannot run (sanitizer builds bring their own allocator).
bool realtimeWatchAvailable();

// Starts counting on the calling thread (nests: the host pauses the count inside its callback).
void beginRealtimeWatch();
// Stops counting and returns what happened since the matching begin.
RealtimeCounts endRealtimeWatch();

// Pauses and resumes the count of the calling thread (the host's own bookkeeping).
void pauseRealtimeWatch();
void resumeRealtimeWatch();

}  // namespace vhost
