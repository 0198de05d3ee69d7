#include "engine/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Of the target's name, the part the temporary name keeps (a name may have at most 255 bytes).
constexpr size_t kNameKept = 200;
constexpr int kNameAttempts = 64;

// A hidden name next to the target, never listed by the browser and unlikely to be taken.
std::string temporaryName(const std::string& name) {
  static std::atomic<unsigned> serial{0};
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char tag[48];
  std::snprintf(tag, sizeof tag, ".%x.%x.%lx.tmp", unsigned(getpid()), serial.fetch_add(1),
                static_cast<unsigned long>(now.tv_nsec));
  std::string out(1, '.');
  out.append(name, 0, kNameKept).append(tag);
  return out;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

namespace vortrel {

bool writeWholeFile(const char* path, const std::vector<uint8_t>& bytes) {
  // A path the system would not open (PATH_MAX and longer) is not written either, though the
  // folder's and the name's parts alone would pass.
  if (!path || !path[0] || strnlen(path, PATH_MAX) >= PATH_MAX) return false;
  const std::string target(path);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty()) return false;

  // Names are taken within the folder, so the new file's longer name never makes a path too
  // long for the system where the target's path is not.
  const int dir = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    temporary = temporaryName(name);
    // Created with the mode a new file gets; O_EXCL never opens anything already there.
    fd = openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    close(dir);
    return false;
  }

  // A file that is replaced keeps its permissions (not those of a link's target).
  struct stat old;
  if (fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
    fchmod(fd, old.st_mode & 0777);

  bool ok = writeAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && renameat(dir, temporary.c_str(), dir, name.c_str()) == 0;
  if (!ok) unlinkat(dir, temporary.c_str(), 0);
  close(dir);
  return ok;
}

}  // namespace vortrel
