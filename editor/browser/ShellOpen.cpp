#include "editor/browser/ShellOpen.h"

#include <map>
#include <mutex>

#include "platform/gui/DetachedProgram.h"

namespace {

// The programs started and not yet reported. Plug-in instances may start and look on
// different host threads.
std::mutex& programsLock() {
  static std::mutex lock;
  return lock;
}
std::map<pid_t, DetachedProgram>& programs() {
  static std::map<pid_t, DetachedProgram> all;
  return all;
}

}  // namespace

pid_t spawnWatched(const std::vector<std::string>& argv) {
  DetachedProgram program;
  if (program.start(argv) != 0) return -1;
  const pid_t id = program.id();
  std::lock_guard<std::mutex> guard(programsLock());
  programs()[id] = std::move(program);
  return id;
}

std::optional<int> childEnded(pid_t pid) {
  std::lock_guard<std::mutex> guard(programsLock());
  auto& all = programs();
  const auto it = all.find(pid);
  if (it == all.end()) return -1;
  const std::optional<int> status = it->second.ended();
  if (status) all.erase(it);
  return status;
}

void unwatchChild(pid_t pid) {
  std::lock_guard<std::mutex> guard(programsLock());
  programs().erase(pid);
}

bool spawnDetached(const std::vector<std::string>& argv) { return DetachedProgram().start(argv) == 0; }
