// Bounded little-endian reading and writing of whole-file images: maps,
// scenarios, campaigns and saved games are read into memory first, so that
// every size and count can be checked against what the file really holds
// before it sizes anything.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/file_error.h"

namespace nrxc {

// Reads fields from a byte image. Reading past the end, or a count that
// the rest of the image cannot hold, throws ktCFileError* (read): nothing
// is taken from a damaged image.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit ByteReader(const std::vector<uint8_t>& v) : data_(v.data()), size_(v.size()) {}

  size_t Position() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - pos_; }
  const uint8_t* Here() const { return data_ + pos_; }

  uint8_t U8() {
    Need(1);
    return data_[pos_++];
  }
  uint16_t U16() {
    Need(2);
    const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  uint32_t U32() {
    Need(4);
    const uint32_t v = data_[pos_] | (data_[pos_ + 1] << 8) | (data_[pos_ + 2] << 16) |
                       (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // Copies n bytes out of the image.
  void Bytes(void* out, size_t n) {
    Need(n);
    if (n) __builtin_memcpy(out, data_ + pos_, n);
    pos_ += n;
  }
  void Skip(uint64_t n) {
    Need(n);
    pos_ += static_cast<size_t>(n);
  }
  // Throws unless `count` records of `size` bytes follow.
  void Need(uint64_t n) const {
    if (n > Remaining()) throw new ktCFileError(ktCFileError::kRead, nullptr);
  }
  void NeedRecords(uint64_t size, uint64_t count) const {
    if (count != 0 && size > Remaining() / count) throw new ktCFileError(ktCFileError::kRead, nullptr);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Collects a file image in memory.
class ByteWriter {
 public:
  std::vector<uint8_t>& Data() { return data_; }
  const std::vector<uint8_t>& Data() const { return data_; }
  size_t Position() const { return data_.size(); }

  void U8(uint8_t v) { data_.push_back(v); }
  void U16(uint16_t v) {
    data_.push_back(static_cast<uint8_t>(v));
    data_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) data_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    data_.insert(data_.end(), b, b + n);
  }
  void Zeros(size_t n) { data_.insert(data_.end(), n, 0); }
  // Overwrites a u32 written earlier (directories filled in afterwards).
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }

 private:
  std::vector<uint8_t> data_;
};

// A size or count outside what the format allows: the file is damaged.
[[noreturn]] inline void ThrowDamagedFile() { throw new ktCFileError(ktCFileError::kSize, nullptr); }
// Data said to lie past the end of the file: the file was cut short.
[[noreturn]] inline void ThrowCutShortFile() { throw new ktCFileError(ktCFileError::kRead, nullptr); }
// No file of the kind asked for (its magic is another's).
[[noreturn]] inline void ThrowForeignFile() { throw new ktCFileError(ktCFileError::kForeign, nullptr); }

// Reads a whole file into memory; throws ktCFileError* when it cannot be
// opened or read. Files above maxSize bytes are refused (too large).
std::vector<uint8_t> ReadFileImage(const char* path, size_t maxSize);
// Writes an image to a temporary file renamed over path; throws
// ktCFileError* and leaves an old file as it was when that fails.
void WriteFileImage(const char* path, const std::vector<uint8_t>& image);

// The last-write time of a file (a Windows file time); false when the file
// cannot be opened.
bool ReadLastWriteTime(const char* path, uint32_t* low, uint32_t* high);

}  // namespace nrxc
