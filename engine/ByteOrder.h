// Little- and big-endian field access at explicit offsets.
//
// Records and files are read and written one field at a time, never by copying a struct, so
// the layout on disk does not depend on the compiler's padding or the machine's byte order.
// Every access is bounds-checked against the buffer: an access that would leave it reads as
// zero (writes are dropped) and marks the reader or writer as failed, so a wrong size can
// never turn into a read or write outside the buffer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vortrel::bytes {

class Reader {
 public:
  Reader(const void* data, std::size_t size) : p_(static_cast<const std::uint8_t*>(data)), size_(data ? size : 0) {}

  std::size_t size() const { return size_; }
  bool ok() const { return ok_; }
  bool has(std::size_t offset, std::size_t count) const { return offset <= size_ && count <= size_ - offset; }

  std::uint8_t u8(std::size_t at) const { return has(at, 1) ? p_[at] : fail<std::uint8_t>(); }
  std::int8_t i8(std::size_t at) const { return static_cast<std::int8_t>(u8(at)); }

  std::uint16_t u16le(std::size_t at) const { return static_cast<std::uint16_t>(le(at, 2)); }
  std::int16_t i16le(std::size_t at) const { return static_cast<std::int16_t>(u16le(at)); }
  std::uint32_t u32le(std::size_t at) const { return static_cast<std::uint32_t>(le(at, 4)); }
  std::int32_t i32le(std::size_t at) const { return static_cast<std::int32_t>(u32le(at)); }
  float f32le(std::size_t at) const { return std::bit_cast<float>(u32le(at)); }
  double f64le(std::size_t at) const { return std::bit_cast<double>(le(at, 8)); }

  std::uint32_t u32be(std::size_t at) const { return static_cast<std::uint32_t>(be(at, 4)); }
  std::int32_t i32be(std::size_t at) const { return static_cast<std::int32_t>(u32be(at)); }

 private:
  template <class T>
  T fail() const {
    ok_ = false;
    return T{};
  }
  std::uint64_t le(std::size_t at, std::size_t n) const {
    if (!has(at, n)) return fail<std::uint64_t>();
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{p_[at + i]} << (8 * i);
    return v;
  }
  std::uint64_t be(std::size_t at, std::size_t n) const {
    if (!has(at, n)) return fail<std::uint64_t>();
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = (v << 8) | p_[at + i];
    return v;
  }

  const std::uint8_t* p_;
  std::size_t size_;
  mutable bool ok_ = true;
};

class Writer {
 public:
  Writer(void* data, std::size_t size) : p_(static_cast<std::uint8_t*>(data)), size_(data ? size : 0) {}

  bool ok() const { return ok_; }

  void u8(std::size_t at, std::uint8_t v) { le(at, v, 1); }
  void i8(std::size_t at, std::int8_t v) { le(at, static_cast<std::uint8_t>(v), 1); }
  void u16le(std::size_t at, std::uint16_t v) { le(at, v, 2); }
  void i16le(std::size_t at, std::int16_t v) { le(at, static_cast<std::uint16_t>(v), 2); }
  void u32le(std::size_t at, std::uint32_t v) { le(at, v, 4); }
  void i32le(std::size_t at, std::int32_t v) { le(at, static_cast<std::uint32_t>(v), 4); }
  void f32le(std::size_t at, float v) { le(at, std::bit_cast<std::uint32_t>(v), 4); }
  void f64le(std::size_t at, double v) { le(at, std::bit_cast<std::uint64_t>(v), 8); }

  void u32be(std::size_t at, std::uint32_t v) { be(at, v, 4); }
  void i32be(std::size_t at, std::int32_t v) { be(at, static_cast<std::uint32_t>(v), 4); }

  // Raw bytes (magics, names); written as given.
  void bytes(std::size_t at, const void* src, std::size_t n) {
    if (!has(at, n)) {
      ok_ = false;
      return;
    }
    const auto* s = static_cast<const std::uint8_t*>(src);
    for (std::size_t i = 0; i < n; ++i) p_[at + i] = s[i];
  }
  void fill(std::size_t at, std::uint8_t v, std::size_t n) {
    if (!has(at, n)) {
      ok_ = false;
      return;
    }
    for (std::size_t i = 0; i < n; ++i) p_[at + i] = v;
  }

 private:
  bool has(std::size_t offset, std::size_t count) const { return offset <= size_ && count <= size_ - offset; }
  void le(std::size_t at, std::uint64_t v, std::size_t n) {
    if (!has(at, n)) {
      ok_ = false;
      return;
    }
    for (std::size_t i = 0; i < n; ++i) p_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  void be(std::size_t at, std::uint64_t v, std::size_t n) {
    if (!has(at, n)) {
      ok_ = false;
      return;
    }
    for (std::size_t i = 0; i < n; ++i) p_[at + i] = static_cast<std::uint8_t>(v >> (8 * (n - 1 - i)));
  }

  std::uint8_t* p_;
  std::size_t size_;
  bool ok_ = true;
};

}  // namespace vortrel::bytes
