// Files and folders with Windows semantics over POSIX calls.
#include "kernel/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "kernel/codepage.h"
#include "kernel/file_time.h"
#include "kernel/kernel_state.h"
#include "kernel/path.h"
#include "kernel/start_report.h"
#include "win/kernel.h"

namespace plat::kernel {
namespace {

// Owns one descriptor behind a handle. It is held by shared pointers, so a call in progress keeps
// the object alive while the handle is being closed.
class File : public Object {
 public:
  explicit File(int fd) : fd_(fd) {}
  ~File() override {
    if (fd_ >= 0) close(fd_);
  }
  // Closes here rather than in the destructor so that a failed close can be reported through the
  // last error.
  bool OnLastHandleClosed() override {
    const int fd = fd_;
    // Cleared before closing, so the destructor does not close the same number again and FileOf
    // refuses the object from now on.
    fd_ = -1;
    // On Linux the descriptor is released even when close is interrupted, so EINTR counts as
    // closed and must not lead to a second try.
    if (close(fd) != 0 && errno != EINTR) {
      SetLastError(ErrorFromErrno(errno));
      return false;
    }
    return true;
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

struct FindEntry {
  std::string native;  // full path
  std::string nameCp932;
  std::string sortKey;
};

// A search in progress: the complete sorted listing taken by FindFirstFileA, and the index of the
// entry to try next.
class Find : public Object {
 public:
  std::vector<FindEntry> entries;
  size_t next = 0;
};

void ClearLastError() { SetLastError(ERROR_SUCCESS); }

// Lets a function set the error and return in one statement; the false becomes FALSE in those
// returning BOOL.
bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

DWORD AttributesOf(const struct stat& st, const std::string& native) {
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
  // Asks whether this process may write, so a file on a read-only mount is reported read-only
  // whatever its mode bits say.
  if (access(native.c_str(), W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

// False when the entry can no longer be examined, for instance because it was deleted after the
// listing was taken; callers go on to the next one.
bool FillFindData(const FindEntry& entry, LPWIN32_FIND_DATAA data) {
  struct stat st;
  if (stat(entry.native.c_str(), &st) != 0) return false;
  std::memset(data, 0, sizeof(*data));
  data->dwFileAttributes = AttributesOf(st, entry.native);
  // stat gives no creation time, so the modification time stands in for it.
  data->ftCreationTime = FileTimeFromTimespec(st.st_mtim);
  data->ftLastAccessTime = FileTimeFromTimespec(st.st_atim);
  data->ftLastWriteTime = FileTimeFromTimespec(st.st_mtim);
  const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  // A size of 5 GiB, 0x140000000, is split into high 1 and low 0x40000000.
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  // Copies no terminator: the memset above supplies it, and FindFirstFileA admits only names
  // shorter than MAX_PATH.
  std::memcpy(data->cFileName, entry.nameCp932.data(), entry.nameCp932.size());
  return true;
}

// "/a/b" gives "/a", "/a" gives "/", and a bare name gives "." for the current folder.
std::string ParentOf(const std::string& native) {
  const size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return native.substr(0, slash);
}

// Copies the bytes and, for a target it creates, the source's permission bits less the umask;
// times are not carried over. On failure the last error is set.
bool CopyContents(const std::string& from, const std::string& to, bool failIfExists) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(ErrorFromErrno(errno));
  struct stat st;
  fstat(in, &st);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0),
                       st.st_mode & 0777);
  if (out < 0) {
    // Kept aside because close may change errno.
    const int error = errno;
    close(in);
    return Fail(error == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(error));
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    // One write may take only part of the block, so the rest is offered again until all n bytes
    // are out.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  const int error = errno;
  close(in);
  if (close(out) != 0) ok = false;
  if (!ok) {
    // A target that was only partly written is removed.
    unlink(to.c_str());
    return Fail(ErrorFromErrno(error));
  }
  return true;
}

}  // namespace

// Sees only the errno, not the situation. Callers that know more choose the code themselves, such
// as ERROR_PATH_NOT_FOUND for a missing folder or ERROR_FILE_EXISTS when creating. Values not
// listed become ERROR_INVALID_FUNCTION.
DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    default: return ERROR_INVALID_FUNCTION;
  }
}

// Gives -1 when the handle is no file or the file is already closed. The File still owns the
// descriptor, so the caller must not close it.
int FileDescriptor(HANDLE handle) {
  auto file = LookupAs<File>(handle);
  return file ? file->fd() : -1;
}

// A rename or a new name survives a power failure only once the folder itself is flushed. This is
// a best effort: failures are not reported.
void SyncDirectoryOf(const std::string& nativePath) {
  const int fd = open(ParentOf(nativePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace plat::kernel

using namespace plat::kernel;

// The common entry check of the handle functions: null, with ERROR_INVALID_HANDLE set, unless the
// handle is a file that is still open. Callers then just return their own failure value.
static std::shared_ptr<File> FileOf(HANDLE handle) {
  auto file = LookupAs<File>(handle);
  if (!file || file->fd() < 0) SetLastError(ERROR_INVALID_HANDLE);
  return file && file->fd() >= 0 ? file : nullptr;
}

// The unnamed parameters (sharing, security, template) have no effect. The path is checked first,
// then the creation mode, and only then is anything opened or created.
HANDLE WINAPI CreateFileA(LPCSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation,
                          DWORD flagsAndAttributes, HANDLE) {
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const ResolvedPath resolved = ResolvePath(path);
  // Tested before opening, since open reports a missing folder and a missing file with the same
  // ENOENT.
  if (!resolved.parentExists) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const bool read = (access & (GENERIC_READ | GENERIC_ALL)) != 0;
  const bool write = (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
  // With neither read nor write requested the file is still opened read-only, because open needs
  // some access mode.
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  switch (creation) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      // Truncating changes the file, so it requires write access.
      if (!write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      flags |= O_TRUNC;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  struct stat before;
  // Noted before opening, because afterwards a file just created looks like one that was there
  // already.
  const bool existed = stat(resolved.native.c_str(), &before) == 0;
  // Needed because open accepts a folder for reading.
  if (existed && S_ISDIR(before.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  int fd;
  do {
    fd = open(resolved.native.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // EEXIST comes from O_EXCL, that is from CREATE_NEW, and has its own code here.
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  if (read && existed) NoteFileRead(resolved.native);
  // The name disappears at once, while the data stays usable through the descriptor until it is
  // closed.
  if (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) unlink(resolved.native.c_str());
  if (flagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // Set on success too: ERROR_ALREADY_EXISTS tells the caller that the file was there before and
  // not newly created.
  SetLastError((existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS)) ? ERROR_ALREADY_EXISTS
                                                                                   : ERROR_SUCCESS);
  return Insert(std::make_shared<File>(fd));
}

// Reads until the buffer is full or the file ends. Reaching the end is a success with a short
// count, down to 0; after an error the count still tells how much arrived.
BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD readOut, LPOVERLAPPED) {
  if (readOut) *readOut = 0;
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (toRead > 0 && !buffer) return Fail(ERROR_INVALID_PARAMETER);
  DWORD total = 0;
  while (total < toRead) {
    const ssize_t n = read(file->fd(), static_cast<char*>(buffer) + total, toRead - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (readOut) *readOut = total;
      // FileOf has already accepted the handle, so EBADF means the file was opened without read
      // access.
      return Fail(errno == EBADF ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (readOut) *readOut = total;
  return TRUE;
}

// Repeats partial writes until everything is out. On failure the count says how many bytes were
// written before it.
BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD writtenOut, LPOVERLAPPED) {
  if (writtenOut) *writtenOut = 0;
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (toWrite > 0 && !buffer) return Fail(ERROR_INVALID_PARAMETER);
  DWORD total = 0;
  while (total < toWrite) {
    const ssize_t n = write(file->fd(), static_cast<const char*>(buffer) + total, toWrite - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (writtenOut) *writtenOut = total;
      // A write that takes nothing without giving an error is reported as a full disk. EBADF means
      // the file was opened without write access.
      return Fail(n < 0 ? (errno == EBADF ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno)) : ERROR_DISK_FULL);
    }
    total += static_cast<DWORD>(n);
  }
  if (writtenOut) *writtenOut = total;
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method) {
  auto file = FileOf(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  // With a high part, the two halves form one signed 64-bit distance: high 1 and low 0 is 4 GiB,
  // and high -1 with low -1 is -1. Without it the low part alone is signed, so -10 moves back ten
  // bytes.
  int64_t offset = distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                                       static_cast<uint32_t>(distance))
                                : static_cast<int64_t>(distance);
  const int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  const off_t current = lseek(file->fd(), 0, SEEK_CUR);
  struct stat st;
  fstat(file->fd(), &st);
  // The target is worked out here instead of by lseek, so that it can be checked before the
  // position moves.
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? current : st.st_size;
  const int64_t target = base + offset;
  // Without a high part the result must stay below 0xFFFFFFFF, the value that signals failure.
  if (target < 0 || (!distanceHigh && target > 0xFFFFFFFELL)) {
    SetLastError(131 /* ERROR_NEGATIVE_SEEK */);
    return INVALID_SET_FILE_POINTER;
  }
  if (lseek(file->fd(), target, SEEK_SET) < 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(target >> 32);
  // With a high part, a valid low half can equal the failure value; the cleared error lets the
  // caller tell them apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(target);
}

// Cuts or extends the file at the current position, so callers move the pointer first. Bytes added
// by extending read as zero.
BOOL WINAPI SetEndOfFile(HANDLE handle) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  const off_t position = lseek(file->fd(), 0, SEEK_CUR);
  if (position < 0 || ftruncate(file->fd(), position) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE handle) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  // EINVAL means the descriptor is of a kind that cannot be flushed, such as a pipe, and is not
  // treated as a failure.
  if (fsync(file->fd()) != 0 && errno != EINVAL) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  auto file = FileOf(handle);
  struct stat st;
  if (!file || fstat(file->fd(), &st) != 0) {
    // For a bad handle FileOf has already set the error.
    if (file) SetLastError(ErrorFromErrno(errno));
    return INVALID_FILE_SIZE;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  // As in SetFilePointer, a caller that takes no high part gets an error for a size the low part
  // cannot express apart from the failure value.
  if (sizeHigh) {
    *sizeHigh = static_cast<DWORD>(size >> 32);
  } else if (size > 0xFFFFFFFEull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_SIZE;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL WINAPI GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  struct statx stx;
  // statx is used because stat has no creation time. The empty path with AT_EMPTY_PATH makes it
  // examine the descriptor itself.
  if (statx(file->fd(), "", AT_EMPTY_PATH, STATX_BTIME | STATX_ATIME | STATX_MTIME, &stx) != 0)
    return Fail(ErrorFromErrno(errno));
  auto convert = [](const statx_timestamp& t) {
    timespec ts;
    ts.tv_sec = static_cast<time_t>(t.tv_sec);
    ts.tv_nsec = static_cast<long>(t.tv_nsec);
    return FileTimeFromTimespec(ts);
  };
  // Not every file system records a creation time; the mask says whether this one did, and
  // otherwise the modification time is given.
  if (creation) *creation = convert((stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_mtime);
  if (lastAccess) *lastAccess = convert(stx.stx_atime);
  if (lastWrite) *lastWrite = convert(stx.stx_mtime);
  return TRUE;
}

// The system keeps no settable creation time; access and write times are set
// to the 100 ns tick exactly.
BOOL WINAPI SetFileTime(HANDLE handle, const FILETIME*, const FILETIME* lastAccess, const FILETIME* lastWrite) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  timespec times[2];
  // A null pointer means "leave this time alone", which UTIME_OMIT expresses to futimens.
  times[0] = lastAccess ? TimespecFromFileTime(*lastAccess) : timespec{0, UTIME_OMIT};
  times[1] = lastWrite ? TimespecFromFileTime(*lastWrite) : timespec{0, UTIME_OMIT};
  if (futimens(file->fd(), times) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR path) {
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  const ResolvedPath resolved = ResolvePath(path);
  struct stat st;
  if (!resolved.exists || stat(resolved.native.c_str(), &st) != 0) {
    // Tells a missing file in an existing folder from a folder that is missing itself.
    SetLastError(resolved.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(st, resolved.native);
}

BOOL WINAPI SetFileAttributesA(LPCSTR path, DWORD attributes) {
  const ResolvedPath resolved = ResolvePath(path ? path : "");
  struct stat st;
  if (!resolved.exists || stat(resolved.native.c_str(), &st) != 0) return Fail(ERROR_FILE_NOT_FOUND);
  mode_t mode = st.st_mode & 07777;
  // Only the read-only attribute has an effect. Setting it removes every write bit; clearing it
  // returns write access to the owner alone, so 0664 becomes 0444 and then 0644.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | S_IWUSR);
  if (chmod(resolved.native.c_str(), mode) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

// Reads and sorts the whole folder at once, returns the first entry and keeps the rest behind the
// handle for FindNextFileA. Files created later do not appear in the search.
HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (!pattern || !*pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // The mask is the last component; the folder before it resolves as a path.
  const std::string_view whole(pattern);
  size_t split = std::string_view::npos;
  for (size_t i = 0; i < whole.size(); ++i) {
    const auto c = static_cast<unsigned char>(whole[i]);
    // Steps over both bytes of a pair, whose second byte may have the value of a backslash.
    if (plat::IsCp932LeadByte(c) && i + 1 < whole.size()) {
      ++i;
    } else if (c == '\\' || c == '/') {
      split = i;
    }
  }
  // Converted because the names readdir returns are matched as UTF-8.
  const std::string mask = plat::Cp932ToUtf8(split == std::string_view::npos ? whole : whole.substr(split + 1));
  std::string dir;
  if (split == std::string_view::npos) {
    dir = ".";
  } else if (split == 0) {
    // A pattern such as "\*.txt" has nothing before its separator and means the root.
    dir = "/";
  } else {
    const ResolvedPath folder = ResolvePath(whole.substr(0, split));
    struct stat st;
    if (!folder.exists || stat(folder.native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    dir = folder.native;
  }
  // A pattern ending in a separator names no file to look for.
  if (mask.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<Find>();
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string_view name(e->d_name);
      if (name == "." || name == ".." || !MatchesMask(name, mask)) continue;
      FindEntry entry;
      entry.nameCp932 = plat::Utf8ToCp932(name);
      if (entry.nameCp932.size() >= MAX_PATH) continue;  // no caller could hold it
      entry.native = (dir == "/" ? "" : dir) + "/" + std::string(name);
      // Worked out once per entry, so that sorting need not fold names at each comparison.
      entry.sortKey = FoldName(name);
      find->entries.push_back(std::move(entry));
    }
    closedir(d);
  }
  // Sorted by folded name, so listings come in the same order on every disk.
  std::sort(find->entries.begin(), find->entries.end(), [](const FindEntry& a, const FindEntry& b) {
    return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.native < b.native;
  });
  // Skips entries that vanished since the folder was read. A handle is created only once there is
  // a first result, so a failed search leaves nothing to close.
  while (find->next < find->entries.size()) {
    if (FillFindData(find->entries[find->next++], data)) {
      ClearLastError();
      return Insert(find);
    }
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return INVALID_HANDLE_VALUE;
}

BOOL WINAPI FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data) {
  auto find = LookupAs<Find>(handle);
  if (!find || !data) return Fail(ERROR_INVALID_HANDLE);
  while (find->next < find->entries.size())
    if (FillFindData(find->entries[find->next++], data)) return TRUE;
  // The regular end of a listing; callers tell it from a real failure by this code.
  return Fail(ERROR_NO_MORE_FILES);
}

BOOL WINAPI FindClose(HANDLE handle) {
  // The type is checked first, so that a file handle passed here by mistake is refused and stays
  // open.
  if (!LookupAs<Find>(handle) || !Remove(handle)) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

// Removes the name only: descriptors that are already open keep access to the data until they are
// closed.
BOOL WINAPI DeleteFileA(LPCSTR path) {
  const ResolvedPath resolved = ResolvePath(path ? path : "");
  if (!resolved.exists) return Fail(resolved.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  struct stat st;
  if (stat(resolved.native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (unlink(resolved.native.c_str()) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

// Creates one level; the folder above it must exist.
BOOL WINAPI CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
  const ResolvedPath resolved = ResolvePath(path ? path : "");
  if (!resolved.parentExists || resolved.native.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  if (resolved.exists) return Fail(ERROR_ALREADY_EXISTS);
  if (mkdir(resolved.native.c_str(), 0777) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR path) {
  const ResolvedPath resolved = ResolvePath(path ? path : "");
  if (!resolved.exists) return Fail(resolved.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  // The path is known to exist by now, so ENOTDIR means that it names something other than a
  // folder.
  if (rmdir(resolved.native.c_str()) != 0) return Fail(errno == ENOTDIR ? 267 /* ERROR_DIRECTORY */ : ErrorFromErrno(errno));
  return TRUE;
}

// Renames in one step where possible and copies only between file systems. The source must exist
// and so must the target's folder; an existing target is replaced only with
// MOVEFILE_REPLACE_EXISTING.
BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  const ResolvedPath source = ResolvePath(from ? from : "");
  if (!source.exists) return Fail(source.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  ResolvedPath target = ResolvePath(to ? to : "");
  if (!target.parentExists) return Fail(ERROR_PATH_NOT_FOUND);
  if (target.exists && target.native == source.native) {
    // A change of letter case only: take the new spelling.
    const std::vector<std::string> parts = SplitPath(to);
    const std::string parent = ParentOf(source.native);
    target.native = (parent == "/" ? "" : parent) + "/" + plat::Cp932ToUtf8(parts.back());
    // Otherwise the file would count as its own obstacle in the next test.
    target.exists = false;
  }
  if (target.exists && !(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
  {
    // The configured path is shared state, read under its mutex; the braces release the lock
    // before the rename. When it is set, a move onto exactly that path is denied.
    std::lock_guard<std::mutex> hold(StateMutex());
    if (!FailingMoveTarget().empty() && FailingMoveTarget() == target.native) return Fail(ERROR_ACCESS_DENIED);
  }
  if (rename(source.native.c_str(), target.native.c_str()) != 0) {
    // EXDEV means the target lies on another file system, where rename cannot work; copying needs
    // the caller's consent through the flag.
    if (errno != EXDEV || !(flags & MOVEFILE_COPY_ALLOWED)) return Fail(ErrorFromErrno(errno));
    if (!CopyContents(source.native, target.native, false)) return FALSE;
    // The source goes only after the copy has succeeded.
    unlink(source.native.c_str());
  }
  if (flags & MOVEFILE_WRITE_THROUGH) SyncDirectoryOf(target.native);
  return TRUE;
}

// Passes no replace flag, so an existing target makes the move fail.
BOOL WINAPI MoveFileA(LPCSTR from, LPCSTR to) { return MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED); }

BOOL WINAPI CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  const ResolvedPath source = ResolvePath(from ? from : "");
  if (!source.exists) return Fail(source.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  const ResolvedPath target = ResolvePath(to ? to : "");
  if (!target.parentExists) return Fail(ERROR_PATH_NOT_FOUND);
  if (target.exists && failIfExists) return Fail(ERROR_FILE_EXISTS);
  return CopyContents(source.native, target.native, false) ? TRUE : FALSE;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  char cwd[4096];
  if (!getcwd(cwd, sizeof(cwd))) {
    SetLastError(ErrorFromErrno(errno));
    return 0;
  }
  const std::string text = plat::Utf8ToCp932(cwd);
  // The result has two meanings. For a path of 10 bytes, a buffer of 10 is too small and the
  // return is 11, the size needed with the terminator; with 11 the path is copied and the return
  // is 10.
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

// The current folder belongs to the whole process, so this changes how relative paths resolve in
// all its threads.
BOOL WINAPI SetCurrentDirectoryA(LPCSTR path) {
  const ResolvedPath resolved = ResolvePath(path ? path : "");
  if (!resolved.exists) return Fail(ERROR_PATH_NOT_FOUND);
  if (chdir(resolved.native.c_str()) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}
