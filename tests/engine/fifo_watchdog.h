#pragma once
// Runs a call that might block on a FIFO, on a thread of its own, and waits a while for it.
// A call still blocked by then is let go by opening the FIFO's other end, so a regression
// fails its test instead of hanging the run.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

inline bool returnsWithoutBlocking(const std::function<void()>& call, const std::string& fifo) {
  std::future<void> done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return true;
  while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) close(fd);
  }
  return false;
}
