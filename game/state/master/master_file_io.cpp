#include "game/state/master/master_file_io.h"

#include "classlib/file.h"
#include "game/state/master/text_file.h"
#include "windows.h"

bool DataFileExists(const std::string& path) { return ktCFile::Exists(path.c_str()); }

std::vector<uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  ktCFile file(path.c_str(), ktCFile::kRead);
  DWORD size = file.GetSize();
  if (size > maxBytes) throw new ktCFileError(ktCFileError::kSize, nullptr);
  std::vector<uint8_t> bytes(size);
  if (size > 0) bytes.resize(file.Read(bytes.data(), size));
  file.Close();
  return bytes;
}

bool CheckMasterFileSize(const std::string& path, std::size_t maxBytes, const char* what, bool required) {
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA(path.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return true;
  FindClose(find);
  const uint64_t size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  if (size <= maxBytes) return true;
  const std::string message = std::string(what) + " が大きすぎるため読み込めません";
  if (required) ReportMissingMasterFile(message.c_str());
  MessageBoxA(nullptr, message.c_str(), "警告", MB_OK | MB_ICONERROR);
  return false;
}

void WriteWholeFile(const std::string& path, const void* bytes, std::size_t size) {
  // The class library's whole-file save writes beside the file and renames
  // it over the old one only when closed complete; a failure unwinding
  // through the object drops the new bytes.
  ktCFile file(path.c_str(), ktCFile::kCreate);
  if (size > 0) file.Write(bytes, DWORD(size));
  file.Close();
}
