#include "classlib/file.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <exception>

namespace {

// Temporary files of a whole-file save are named "<file>.~<pid>-<n>.tmp",
// both numbers in hex; nothing else of ours ends that way.
constexpr char kTempMark[] = ".~";
constexpr char kTempEnd[] = ".tmp";

std::string TempPathFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  char suffix[48];
  std::snprintf(suffix, sizeof(suffix), "%s%lx-%x%s", kTempMark, static_cast<unsigned long>(GetCurrentProcessId()),
                counter.fetch_add(1), kTempEnd);
  return path + suffix;
}

bool IsHexRun(const std::string& s, size_t from, size_t to) {
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// The folder part of path, separator included ("" for a bare name).
std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string NameOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A save that could not create its temporary file because one of the same
// name was left behind tries the next name; other failures end the attempts.
constexpr int kTempAttempts = 64;

}  // namespace

bool ktCFile::IsTemporaryNameOf(const std::string& candidate, const std::string& name) {
  // ASCII case folding only: the layer resolves names that way.
  const size_t n = name.size();
  const size_t mark = sizeof(kTempMark) - 1, end = sizeof(kTempEnd) - 1;
  if (candidate.size() < n + mark + 3 + end) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(candidate[i])) != std::tolower(static_cast<unsigned char>(name[i])))
      return false;
  if (candidate.compare(n, mark, kTempMark) != 0) return false;
  const size_t tail = candidate.size() - end;
  for (size_t i = 0; i < end; ++i)
    if (std::tolower(static_cast<unsigned char>(candidate[tail + i])) != kTempEnd[i]) return false;
  const size_t dash = candidate.find('-', n + mark);
  return dash != std::string::npos && dash < tail && IsHexRun(candidate, n + mark, dash) &&
         IsHexRun(candidate, dash + 1, tail);
}

std::string ktCFile::NewTemporaryPath(const std::string& path) { return TempPathFor(path); }

void ktCFile::RemoveTemporaryLeftovers(const std::string& path, const std::string& keep) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  const std::string keepName = NameOf(keep);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((path + kTempMark + "*" + kTempEnd).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string found = data.cFileName;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || found == keepName) continue;
    if (IsTemporaryNameOf(found, name)) DeleteFileA((folder + found).c_str());
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

bool ktCFile::ReplaceWithTemporary(const std::string& temp, const std::string& path) {
  if (!MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return false;
  // Saves killed before their rename left these; this one is complete.
  RemoveTemporaryLeftovers(path, std::string());
  return true;
}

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
    ktCError::Take(error);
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
        for (int attempt = 0; attempt < kTempAttempts && h == INVALID_HANDLE_VALUE; ++attempt) {
          const std::string temp = TempPathFor(safePath);
          h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr);
          if (h != INVALID_HANDLE_VALUE) {
            path_ = safePath;
            tempPath_ = temp;
          } else if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
          }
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
  if (!flushed || !closed || !ReplaceWithTemporary(temp, path)) {
    DeleteFileA(temp.c_str());
    Fail(ktCFileError::kClose);
  }
}

std::string ktCFile::CloseStaged() {
  if (!handle_ || tempPath_.empty() || writeFailed_) {
    Close();
    return {};
  }
  HANDLE h = handle_;
  handle_ = nullptr;
  std::string temp = std::move(tempPath_);
  tempPath_.clear();
  path_.clear();
  const bool flushed = FlushFileBuffers(h) != FALSE;
  const bool closed = CloseHandle(h) != FALSE;
  if (!flushed || !closed) {
    DeleteFileA(temp.c_str());
    Fail(ktCFileError::kClose);
  }
  return temp;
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
