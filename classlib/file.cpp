#include "classlib/file.h"

#include <atomic>
#include <cstdio>
#include <exception>

namespace {

std::string TempPathFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  char suffix[48];
  std::snprintf(suffix, sizeof(suffix), ".~%lx-%x.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                counter.fetch_add(1));
  return path + suffix;
}

}  // namespace

ktCFile::ktCFile(const char* path, int mode) { Open(path, mode); }

ktCFile::~ktCFile() {
  if (!handle_) return;
  // A save abandoned by an exception keeps the old file.
  if (!tempPath_.empty() && std::uncaught_exceptions() > exceptionsAtOpen_) {
    Discard();
    return;
  }
  try {
    Close();
  } catch (ktCError* error) {
    delete error;
  }
}

void ktCFile::Fail(int code) { throw new ktCFileError(code, nullptr); }

void ktCFile::Open(const char* path, int mode) {
  if (handle_) Close();
  path_.clear();
  tempPath_.clear();
  writeFailed_ = false;
  exceptionsAtOpen_ = std::uncaught_exceptions();
  const char* safePath = path ? path : "";
  HANDLE h = INVALID_HANDLE_VALUE;
  const DWORD flags = FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL;
  switch (mode) {
    case kCreate: {
      // Fails where replacing the file would fail, before any data is written.
      const DWORD attributes = GetFileAttributesA(safePath);
      if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
        const std::string temp = TempPathFor(safePath);
        h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
          path_ = safePath;
          tempPath_ = temp;
        }
      }
      break;
    }
    case kAppend:
      h = CreateFileA(safePath, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, flags, nullptr);
      break;
    case kReadWrite:
      h = CreateFileA(safePath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, flags, nullptr);
      break;
    default:
      h = CreateFileA(safePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags, nullptr);
      break;
  }
  if (h == INVALID_HANDLE_VALUE) {
    handle_ = nullptr;
    throw new ktCFileError(ktCFileError::kOpen, safePath);
  }
  handle_ = h;
}

DWORD ktCFile::Read(void* buffer, DWORD count) {
  DWORD read = 0;
  if (!ReadFile(handle_, buffer, count, &read, nullptr)) {
    lastRead_ = read;
    short_ = true;
    Fail(ktCFileError::kRead);
  }
  lastRead_ = read;
  short_ = read < count;
  return read;
}

void ktCFile::Write(const void* buffer, DWORD count) {
  DWORD written = 0;
  if (!WriteFile(handle_, buffer, count, &written, nullptr) || written != count) {
    writeFailed_ = true;
    Fail(ktCFileError::kWrite);
  }
}

DWORD ktCFile::Seek(LONG offset, DWORD origin) {
  const DWORD position = SetFilePointer(handle_, offset, nullptr, origin);
  if (position == INVALID_SET_FILE_POINTER) Fail(ktCFileError::kSeek);
  return position;
}

DWORD ktCFile::GetSize() {
  const DWORD size = GetFileSize(handle_, nullptr);
  if (size == INVALID_FILE_SIZE) Fail(ktCFileError::kSize);
  return size;
}

void ktCFile::Close() {
  if (!handle_) return;
  HANDLE h = handle_;
  handle_ = nullptr;
  if (tempPath_.empty()) {
    if (!CloseHandle(h)) Fail(ktCFileError::kClose);
    return;
  }
  const std::string temp = std::move(tempPath_);
  const std::string path = std::move(path_);
  tempPath_.clear();
  path_.clear();
  if (writeFailed_) {
    // The data is incomplete: the old file stays.
    CloseHandle(h);
    DeleteFileA(temp.c_str());
    return;
  }
  const bool flushed = FlushFileBuffers(h) != FALSE;
  const bool closed = CloseHandle(h) != FALSE;
  if (!flushed || !closed ||
      !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileA(temp.c_str());
    Fail(ktCFileError::kClose);
  }
}

void ktCFile::Discard() {
  if (!handle_) return;
  CloseHandle(handle_);
  handle_ = nullptr;
  if (!tempPath_.empty()) DeleteFileA(tempPath_.c_str());
  tempPath_.clear();
  path_.clear();
}

bool ktCFile::Exists(const char* path) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(path, &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
