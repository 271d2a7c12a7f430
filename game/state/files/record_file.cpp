/*
 * Reads a block's little-endian size word and compares size times count, worked out in 64 bits,
 * with the bytes left after the current position, so a caller can size its buffer from the result.
 */
#include "game/state/files/record_file.h"

namespace nrxc {

uint32_t ReadRecordSizeWord(ktCFile& file, size_t maxSize, size_t count) {
  uint8_t le[4] = {};
  file.Read(le, 4);
  if (file.WasShort()) throw new ktCFileError(ktCFileError::kSize, nullptr);
  const uint32_t stored = le[0] | (le[1] << 8) | (le[2] << 16) | (static_cast<uint32_t>(le[3]) << 24);
  if (stored == 0 || stored > maxSize) throw new ktCFileError(ktCFileError::kSize, nullptr);
  const uint64_t need = static_cast<uint64_t>(stored) * count;
  const DWORD position = file.Seek(0, FILE_CURRENT);
  const DWORD fileSize = file.GetSize();
  if (position > fileSize || fileSize - position < need) throw new ktCFileError(ktCFileError::kSize, nullptr);
  return stored;
}

}  // namespace nrxc
