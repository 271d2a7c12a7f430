#include "classlib/wave_data.h"

#include <cstdlib>
#include <cstring>

#include "classlib/file.h"

namespace {
constexpr DWORD kFormatOffset = 20;
constexpr DWORD kFormatSizeOffset = 16;
// The 16-byte PCM format without cbSize is the smallest a file may carry.
constexpr DWORD kMinFormatSize = 16;

DWORD U32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (DWORD(p[3]) << 24); }
}  // namespace

bool ktCWaveData::Locate(const BYTE* bytes, DWORD size, DWORD* formatSize, DWORD* dataOffset, DWORD* dataSize) {
  if (size < kFormatOffset) return false;
  const uint64_t f = U32(bytes + kFormatSizeOffset);
  if (f < kMinFormatSize || kFormatOffset + f > size) return false;
  uint64_t pos = kFormatOffset + f;
  while (pos + 8 <= size) {
    const uint64_t chunkSize = U32(bytes + pos + 4);
    if (pos + 8 + chunkSize > size) return false;
    if (std::memcmp(bytes + pos, "data", 4) == 0) {
      *formatSize = static_cast<DWORD>(f);
      *dataOffset = static_cast<DWORD>(pos + 8);
      *dataSize = static_cast<DWORD>(chunkSize);
      return true;
    }
    // Chunks of odd size are followed by a pad byte, as RIFF files are written.
    pos += 8 + chunkSize + (chunkSize & 1);
  }
  return false;
}

ktCWaveData::ktCWaveData(const char* file) {
  ktCFile in(file, ktCFile::kRead);
  size_ = in.GetSize();
  bytes_ = static_cast<BYTE*>(std::malloc(size_ ? size_ : 1));
  if (!bytes_) throw new ktCFileError(ktCFileError::kRead, file);
  if (in.Read(bytes_, size_) != size_ || !Locate(bytes_, size_, &formatSize_, &dataOffset_, &dataSize_)) {
    std::free(bytes_);
    bytes_ = nullptr;
    throw new ktCFileError(ktCFileError::kRead, file);
  }
  std::memcpy(&format_, bytes_ + kFormatOffset, formatSize_ < sizeof format_ ? formatSize_ : sizeof format_);
}

ktCWaveData::~ktCWaveData() { std::free(bytes_); }

const WAVEFORMATEX* ktCWaveData::Format() const { return &format_; }
