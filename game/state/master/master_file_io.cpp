#include "game/state/master/master_file_io.h"

#include "classlib/file.h"
#include "windows.h"

bool DataFileExists(const std::string& path) { return ktCFile::Exists(path.c_str()); }

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  ktCFile file(path.c_str(), ktCFile::kRead);
  DWORD size = file.GetSize();
  std::vector<uint8_t> bytes(size);
  if (size > 0) bytes.resize(file.Read(bytes.data(), size));
  file.Close();
  return bytes;
}

void WriteWholeFile(const std::string& path, const void* bytes, std::size_t size) {
  // The class library's whole-file save writes beside the file and renames
  // it over the old one only when closed complete; a failure unwinding
  // through the object drops the new bytes.
  ktCFile file(path.c_str(), ktCFile::kCreate);
  if (size > 0) file.Write(bytes, DWORD(size));
  file.Close();
}
