// The picture reader and the DIB conversion on arbitrary bytes: a damaged
// file must be refused with the bitmap error, never read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "classlib/bitmap.h"
#include "classlib/bitmap_error.h"
#include "classlib/file.h"

namespace {

// A ktCFile reading from memory (the reader only uses Read and Seek).
class MemoryStream : public ktCFile {
 public:
  MemoryStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  DWORD Read(void* buffer, DWORD count) override {
    const size_t n = pos_ < size_ ? std::min<size_t>(count, size_ - pos_) : 0;
    if (n) std::memcpy(buffer, data_ + pos_, n);
    pos_ += n;
    return DWORD(n);
  }
  DWORD Seek(LONG offset, DWORD origin) override {
    int64_t base = origin == FILE_BEGIN ? 0 : origin == FILE_CURRENT ? int64_t(pos_) : int64_t(size_);
    int64_t next = base + offset;
    if (next < 0) next = 0;
    pos_ = size_t(next);
    return DWORD(pos_);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the conversion flags; the rest is the file.
  const int flags = data[0] & 7;
  MemoryStream stream(data + 1, size - 1);
  try {
    BITMAPINFO* dib = ktCBitmap::ReadDib(stream);
    if (dib) {
      ktCBitmap bitmap;
      try {
        HBITMAP h = bitmap.CreateFromDib(dib, DIB_RGB_COLORS, flags, RGB(255, 0, 255), RGB(200, 200, 200),
                                         (data[0] & 8) ? 1.5 : 1.0);
        if (h) DeleteObject(h);
      } catch (ktCError* e) {
        ktCError::Take(e);
      }
      std::free(dib);
    }
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
  return 0;
}
