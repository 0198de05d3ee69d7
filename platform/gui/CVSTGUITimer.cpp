#include "platform/gui/CVSTGUITimer.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace VSTGUI {

IdStringPtr CVSTGUITimer::kMsgTimer = "timer fired";

namespace {
// Running timers of the process. Timers start, stop and fire on UI threads only; the lock
// keeps two hosts' UI threads (or two plug-in instances) apart.
std::recursive_mutex gTimerMutex;
std::vector<CVSTGUITimer*>& runningTimers() {
  static std::vector<CVSTGUITimer*> timers;
  return timers;
}
}  // namespace

CVSTGUITimer::CVSTGUITimer(CBaseObject* object, uint32 time, bool doStart) : timerObject(object), fireTime(time) {
  if (doStart) start();
}

CVSTGUITimer::CVSTGUITimer(const std::function<void(CVSTGUITimer*)>& cb, uint32 time, bool doStart)
    : callback(cb), fireTime(time) {
  if (doStart) start();
}

CVSTGUITimer::~CVSTGUITimer() { stop(); }

bool CVSTGUITimer::start() {
  std::lock_guard<std::recursive_mutex> lock(gTimerMutex);
  due = std::chrono::steady_clock::now() + std::chrono::milliseconds(fireTime);
  if (!running) {
    running = true;
    runningTimers().push_back(this);
  }
  return true;
}

bool CVSTGUITimer::stop() {
  std::lock_guard<std::recursive_mutex> lock(gTimerMutex);
  if (!running) return false;
  running = false;
  auto& timers = runningTimers();
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
  return true;
}

bool CVSTGUITimer::setFireTime(uint32 newFireTime) {
  std::lock_guard<std::recursive_mutex> lock(gTimerMutex);
  fireTime = newFireTime;
  if (running) due = std::chrono::steady_clock::now() + std::chrono::milliseconds(fireTime);
  return true;
}

void CVSTGUITimer::fire() {
  if (callback)
    callback(this);
  else if (timerObject)
    timerObject->notify(this, kMsgTimer);
}

void CVSTGUITimer::fireDueTimers() {
  std::lock_guard<std::recursive_mutex> lock(gTimerMutex);
  auto now = std::chrono::steady_clock::now();
  std::vector<CVSTGUITimer*> snapshot(runningTimers());
  for (CVSTGUITimer* t : snapshot) {
    auto& timers = runningTimers();
    // A callback may have stopped (or deleted) a later timer of the snapshot.
    if (std::find(timers.begin(), timers.end(), t) == timers.end()) continue;
    if (now < t->due) continue;
    t->due = now + std::chrono::milliseconds(std::max<uint32>(t->fireTime, 1));
    t->remember();
    t->fire();
    t->forget();
  }
}

}  // namespace VSTGUI
