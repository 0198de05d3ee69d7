// Timers of the GUI kit. They have no thread: the idle pump of an open frame fires the due
// ones on the UI thread (CFrame::idle), so a timer ticks no faster than the host idles.
#pragma once

#include <chrono>
#include <functional>

#include "platform/gui/CBaseObject.h"

namespace VSTGUI {

class CVSTGUITimer : public CBaseObject {
 public:
  // Fires by calling timerObject->notify(this, kMsgTimer).
  CVSTGUITimer(CBaseObject* timerObject, uint32 fireTime = 100, bool doStart = false);
  CVSTGUITimer(const std::function<void(CVSTGUITimer*)>& callback, uint32 fireTime = 100, bool doStart = true);
  ~CVSTGUITimer() override;

  bool start();
  bool stop();
  bool isRunning() const { return running; }
  // Milliseconds between two firings; a running timer restarts its period.
  bool setFireTime(uint32 newFireTime);
  uint32 getFireTime() const { return fireTime; }

  // Fires every running timer whose time has come (UI thread).
  static void fireDueTimers();

  static IdStringPtr kMsgTimer;

 private:
  void fire();

  CBaseObject* timerObject = nullptr;
  std::function<void(CVSTGUITimer*)> callback;
  uint32 fireTime;
  bool running = false;
  std::chrono::steady_clock::time_point due;
};

}  // namespace VSTGUI
