#include "kernel/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "kernel/files.h"
#include "kernel/start_report.h"

namespace plat::kernel {

namespace {

// The temporary file of a write is "." + name + ".~" + the writer's process
// id in hex + "-" + six characters of mkostemp: the id tells the leftovers
// of a writer that was killed from the file of one still writing.
constexpr char kTempMark[] = ".~";

std::string TempPrefix(const std::string& name) { return "." + name + kTempMark; }

// The writer of a temporary name of `name`, or 0 when it is no such name.
pid_t WriterOf(const std::string& entry, const std::string& name) {
  const std::string prefix = TempPrefix(name);
  if (entry.compare(0, prefix.size(), prefix) != 0) return 0;
  const size_t dash = entry.find('-', prefix.size());
  if (dash == std::string::npos || dash == prefix.size() || dash - prefix.size() > 8 || entry.size() - dash - 1 != 6)
    return 0;
  unsigned long pid = 0;
  for (size_t i = prefix.size(); i < dash; ++i) {
    const char c = entry[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return 0;
    pid = pid * 16 + static_cast<unsigned long>(digit);
  }
  for (size_t i = dash + 1; i < entry.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return 0;
  return static_cast<pid_t>(pid);
}

// Removes the temporary files that writers killed halfway left beside the
// file; those of running writers (this one's included) stay.
void RemoveLeftovers(const std::string& dir, const std::string& name) {
  DIR* folder = opendir(dir.c_str());
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) {
    const pid_t writer = WriterOf(entry->d_name, name);
    if (writer <= 0 || writer == getpid()) continue;
    if (kill(writer, 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
}

}  // namespace

bool WriteFileAtomically(const std::string& nativePath, std::string_view data) {
  const size_t slash = nativePath.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : nativePath.substr(0, slash);
  const std::string name = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
  char writer[24];
  std::snprintf(writer, sizeof writer, "%lx-", static_cast<unsigned long>(getpid()));
  std::string temp = (slash == std::string::npos ? std::string() : dir + "/") + TempPrefix(name) + writer + "XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  fchmod(fd, stat(nativePath.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  size_t done = 0;
  bool ok = true;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && fsync(fd) != 0) ok = false;
  int error = errno;
  if (close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && rename(temp.c_str(), nativePath.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    unlink(temp.c_str());
    errno = error;
    return false;
  }
  SyncDirectoryOf(nativePath);
  RemoveLeftovers(dir, name);
  return true;
}

bool ReadWholeFile(const std::string& nativePath, std::string* data) {
  const int fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return false;
  }
  NoteFileRead(nativePath);
  data->clear();
  data->reserve(static_cast<size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    data->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace plat::kernel
