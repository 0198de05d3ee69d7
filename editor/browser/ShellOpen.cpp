/*
 * Keeps one process-wide map, under one mutex, of the programs spawnWatched started, so childEnded
 * can poll any of them from any thread. Start failures come back as negated DetachedProgram codes,
 * which whyNotStarted maps back to words.
 */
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
  // Negating the start code makes every failure below 0.
  if (const DetachedProgram::Start failed = program.start(argv)) return -pid_t(failed);
  const pid_t id = program.id();
  std::lock_guard<std::mutex> guard(programsLock());
  programs()[id] = std::move(program);
  return id;
}

std::string whyNotStarted(pid_t failed, const std::string& program, const std::string& package) {
  auto result = DetachedProgram::kNotStarted;
  // Any code other than these three is reported as kNotStarted.
  for (const auto named : {DetachedProgram::kNoProgram, DetachedProgram::kNoShell, DetachedProgram::kShellNotRunnable})
    if (failed == -pid_t(named)) result = named;
  std::string text = DetachedProgram::whyNotStarted(result, program);
  if (result == DetachedProgram::kNoProgram && !package.empty()) text += " (it comes with " + package + ")";
  return text;
}

std::optional<int> childEnded(pid_t pid) {
  std::lock_guard<std::mutex> guard(programsLock());
  auto& all = programs();
  const auto it = all.find(pid);
  // An id not in the map (already reported, unwatched or never started) reads as ended with -1.
  if (it == all.end()) return -1;
  const std::optional<int> status = it->second.ended();
  // Erased only once an end was read, so a running program stays watched.
  if (status) all.erase(it);
  return status;
}

void unwatchChild(pid_t pid) {
  std::lock_guard<std::mutex> guard(programsLock());
  programs().erase(pid);
}

bool spawnDetached(const std::vector<std::string>& argv) {
  // The temporary is not kept in the map, so its end is never polled.
  return DetachedProgram().start(argv) == DetachedProgram::kStarted;
}
