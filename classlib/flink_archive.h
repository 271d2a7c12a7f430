// Picture archives in the FLINK formats: numbered entries, each run-length
// packed or stored, handed out unpacked.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/file.h"
#include "windows.h"

// Signature texts of the two layouts, NUL-padded to 16 bytes in the file.
inline constexpr char kFlink2Signature[] = "FLINK2 ver.00";
inline constexpr char kFlink1Signature[] = "FLINK Ver1.00";
inline constexpr int kFlinkSignatureSize = 16;

enum FlinkKind { kFlinkKindChunked = 0, kFlinkKindDirectory = 1, kFlinkKindNone = 2 };

// No picture of the game comes near this; an entry that claims more is damaged.
inline constexpr uint64_t kFlinkMaxEntrySize = uint64_t(64) << 20;

// Unpacks `length` bytes packed with method 0 (byte runs) or 1 (16-bit runs)
// into `destination`, or only counts with a null destination. Returns the
// number of output bytes; -1 when that number does not fit an int or the
// method is neither 0 nor 1. The destination must hold the counted size.
int FlinkUnpackRle(BYTE* destination, const BYTE* source, int method, int length);

// The output size of a packed run without the int limit of FlinkUnpackRle.
uint64_t FlinkUnpackedSize(const BYTE* source, int method, size_t length);

class ktCFlinkArchive : public ktCFile {
 public:
  explicit ktCFlinkArchive(const char* path);
  ~ktCFlinkArchive() override;
  ktCFlinkArchive(const ktCFlinkArchive&) = delete;
  ktCFlinkArchive& operator=(const ktCFlinkArchive&) = delete;

  int ReadSignature();
  // Unpacks entry `index`; *out points into the archive's buffer until the
  // next ReadEntry or the archive's end. A file of neither layout gives 0 and
  // leaves *out alone. Damaged or lying archives throw ktCFileError.
  int ReadEntry(int index, BYTE** out);

  int Kind() const { return kind_; }
  const std::string& FileName() const { return fileName_; }

 private:
  int ReadDirectoryEntry(int index);
  int ReadChunkedEntry(int index);
  void ReadAt(uint64_t offset, void* buffer, uint64_t count);

  std::vector<BYTE> entry_;
  int kind_ = kFlinkKindNone;
  std::string fileName_;
  uint64_t fileSize_ = 0;
};
