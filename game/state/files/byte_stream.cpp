#include "game/state/files/byte_stream.h"

#include "classlib/file.h"

namespace nrxc {

std::vector<uint8_t> ReadFileImage(const char* path, size_t maxSize) {
  ktCFile file(path, ktCFile::kRead);
  const DWORD size = file.GetSize();
  if (size > maxSize) throw new ktCFileError(ktCFileError::kTooLarge, nullptr);
  std::vector<uint8_t> image(size);
  if (size != 0) {
    file.Read(image.data(), size);
    if (file.WasShort()) throw new ktCFileError(ktCFileError::kRead, nullptr);
  }
  file.Close();
  return image;
}

void WriteFileImage(const char* path, const std::vector<uint8_t>& image) {
  ktCFile file(path, ktCFile::kCreate);
  try {
    if (!image.empty()) file.Write(image.data(), static_cast<DWORD>(image.size()));
    file.Close();
  } catch (...) {
    file.Discard();
    throw;
  }
}

bool ReadLastWriteTime(const char* path, uint32_t* low, uint32_t* high) {
  try {
    ktCFile file(path, ktCFile::kRead);
    FILETIME time{};
    const BOOL ok = GetFileTime(file.Handle(), nullptr, nullptr, &time);
    file.Close();
    *low = time.dwLowDateTime;
    *high = time.dwHighDateTime;
    return ok != 0;
  } catch (ktCError* e) {
    ktCError::Take(e);
    return false;
  }
}

}  // namespace nrxc
