#include "engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace vortrel {

RegularFile::RegularFile(const char* path) {
  if (!path || !path[0]) return;
  // Looked at before opening, so no device is ever opened; checked again on the descriptor,
  // since the name may have changed in between.
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    close(fd);
    return;
  }
  // A regular file reads as it always does.
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  size_ = uint64_t(st.st_size);
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) close(fd_);
}

size_t RegularFile::read(void* into, size_t n) {
  if (fd_ < 0 || !into) return 0;
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd_, static_cast<char*>(into) + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += size_t(r);
  }
  return got;
}

bool readRegularFile(const char* path, size_t maxBytes, std::vector<char>& out) {
  out.clear();
  RegularFile f(path);
  if (!f.isOpen()) return false;
  try {
    out.resize(size_t(std::min<uint64_t>(f.size(), maxBytes)));
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
  out.resize(f.read(out.data(), out.size()));
  return true;
}

}  // namespace vortrel
