#pragma once
// Reading the files a user's folders hold (presets, shapes, the configuration file): only
// regular files are read, a link to one included. A FIFO, a device, a folder or a dangling
// link is refused as a missing file is, and opening one never blocks.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vortrel {

class RegularFile {
 public:
  explicit RegularFile(const char* path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // The file's length when it was opened.
  uint64_t size() const { return size_; }
  // Up to n bytes from where the last read ended; fewer only at the end or on an error.
  size_t read(void* into, size_t n);

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

// The first maxBytes (at most) of a regular file. False when it is not one or cannot be opened.
bool readRegularFile(const char* path, size_t maxBytes, std::vector<char>& out);

}  // namespace vortrel
