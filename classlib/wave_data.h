// A whole .wav file in memory, for making sound buffers.
#pragma once
#include "windows.h"

class ktCWaveData {
 public:
  // Reads the file whole. A file that cannot be read, or whose chunks do not
  // fit in it, throws a ktCFileError with the file name as caption.
  explicit ktCWaveData(const char* file);
  ~ktCWaveData();
  ktCWaveData(const ktCWaveData&) = delete;
  ktCWaveData& operator=(const ktCWaveData&) = delete;

  // The format chunk, as the file holds it.
  const WAVEFORMATEX* Format() const;
  DWORD FormatSize() const { return formatSize_; }
  const BYTE* Data() const { return bytes_ + dataOffset_; }
  DWORD DataSize() const { return dataSize_; }

  // Finds the format at byte 20 and the "data" chunk after it, checking each
  // size against the block. False when a size runs past the end, the format
  // is too small for a WAVEFORMATEX or there is no "data" chunk.
  static bool Locate(const BYTE* bytes, DWORD size, DWORD* formatSize, DWORD* dataOffset, DWORD* dataSize);

 private:
  BYTE* bytes_ = nullptr;  // the whole file (malloc)
  DWORD size_ = 0;
  DWORD formatSize_ = 0;
  DWORD dataOffset_ = 0;
  DWORD dataSize_ = 0;
  WAVEFORMATEX format_{};  // the format with cbSize 0 when the chunk has only 16 bytes
};
