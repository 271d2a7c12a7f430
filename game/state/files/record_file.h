// Record blocks of scenario files and saved games: a u32 with the size of one
// record as written, then the records. A block written by an older version
// with a shorter record reads with the missing fields 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "classlib/file.h"

namespace nrxc {

// Reads the size word of a block of `count` records of at most `maxSize`
// bytes each and checks that the file holds them; a size word of 0 or above
// maxSize, or a file that ends before the records, throws ktCFileError
// (size) and nothing has been taken into any record.
uint32_t ReadRecordSizeWord(ktCFile& file, size_t maxSize, size_t count);

// Writes the size word and the images of `count` records.
template <class Record>
void WriteRecordBlock(ktCFile& file, const Record* records, size_t count, size_t size) {
  const uint32_t word = static_cast<uint32_t>(size);
  uint8_t le[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                   static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
  file.Write(le, 4);
  std::vector<uint8_t> image(size * count);
  for (size_t i = 0; i < count; ++i) records[i].ToBytes(image.data() + i * size);
  if (!image.empty()) file.Write(image.data(), static_cast<DWORD>(image.size()));
}

// Reads a block written by WriteRecordBlock (any older, shorter size) into
// `count` records.
template <class Record>
void ReadRecordBlock(ktCFile& file, Record* records, size_t count, size_t size) {
  const uint32_t stored = ReadRecordSizeWord(file, size, count);
  std::vector<uint8_t> image(static_cast<size_t>(stored) * count);
  if (!image.empty()) file.Read(image.data(), static_cast<DWORD>(image.size()));
  for (size_t i = 0; i < count; ++i) records[i].FromBytes(image.data() + i * stored, stored);
}

}  // namespace nrxc
