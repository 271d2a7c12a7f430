// The private-profile functions over plat::ini::Document. A file is read
// again only when it changed on disk since it was last read; every write
// replaces it whole through a rename.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "kernel/atomic_file.h"
#include "kernel/codepage.h"
#include "kernel/files.h"
#include "kernel/ini.h"
#include "kernel/path.h"
#include "win/kernel.h"
#include "platform/core/never_destroyed.h"

namespace {

// One writer at a time, so two threads' changes never overwrite each other.
std::mutex& WriteLock() {
  static plat::NeverDestroyed<std::mutex> m;
  return m.get();
}

using DocumentPtr = std::shared_ptr<const plat::ini::Document>;

// What tells one state of a file on disk from another: a rename over it
// gives a new inode, a write in place new times (and mostly a new size).
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

bool IdentityOf(const std::string& native, FileIdentity* out) {
  struct stat st;
  if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *out = FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  return true;
}

// File times advance in the kernel's coarse ticks: two changes in place
// within one tick, of the same size, look alike. A file changed in the last
// seconds (by any write or change of its times) is therefore read afresh
// and not kept.
bool Settled(const FileIdentity& identity) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - identity.changed.tv_sec >= 2;
}

struct CachedFile {
  FileIdentity identity;
  DocumentPtr document;
};

// The settings files as last read, by native path.
std::mutex& CacheLock() {
  static plat::NeverDestroyed<std::mutex> m;
  return m.get();
}
std::map<std::string, CachedFile>& Cache() {
  static plat::NeverDestroyed<std::map<std::string, CachedFile>> files;
  return files.get();
}

void Forget(const std::string& native) {
  std::lock_guard<std::mutex> hold(CacheLock());
  Cache().erase(native);
}

DocumentPtr Load(const char* fileName, bool* exists = nullptr, std::string* native = nullptr) {
  const plat::kernel::ResolvedPath resolved = plat::kernel::ResolvePath(fileName ? fileName : "");
  if (native) *native = resolved.native;
  FileIdentity identity;
  // Taken before the read: a change while reading shows at the next call.
  if (!resolved.exists || !IdentityOf(resolved.native, &identity)) {
    if (exists) *exists = false;
    Forget(resolved.native);
    return std::make_shared<const plat::ini::Document>();
  }
  const bool settled = Settled(identity);
  if (settled) {
    std::lock_guard<std::mutex> hold(CacheLock());
    auto at = Cache().find(resolved.native);
    if (at != Cache().end() && at->second.identity == identity) {
      if (exists) *exists = true;
      return at->second.document;
    }
  }
  std::string bytes;
  const bool ok = plat::kernel::ReadWholeFile(resolved.native, &bytes);
  if (exists) *exists = ok;
  if (!ok || !settled) Forget(resolved.native);
  if (!ok) return std::make_shared<const plat::ini::Document>();
  auto document = std::make_shared<const plat::ini::Document>(bytes);
  if (settled) {
    std::lock_guard<std::mutex> hold(CacheLock());
    Cache()[resolved.native] = CachedFile{identity, document};
  }
  return document;
}

// Copies at most size - 1 bytes and a NUL, never ending on half a character.
DWORD CopyCut(std::string_view text, LPSTR buffer, DWORD size) {
  size_t n = text.size();
  if (n > size - 1) {
    n = 0;
    while (n < size - 1) {
      const size_t step = plat::IsCp932LeadByte(static_cast<unsigned char>(text[n])) ? 2 : 1;
      if (n + step > size - 1) break;
      n += step;
    }
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// A list of NUL-terminated names ending in an extra NUL; a list cut short
// returns size - 2 as Windows does.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  if (size < 2) {
    if (size == 1) buffer[0] = '\0';
    return 0;
  }
  DWORD used = 0;
  for (const std::string& name : names) {
    if (used + name.size() + 1 > size - 1) {
      const DWORD room = size - 1 - used;
      if (room > 0) {
        std::memcpy(buffer + used, name.data(), room - 1);
        buffer[used + room - 1] = '\0';
      }
      buffer[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buffer + used, name.c_str(), name.size() + 1);
    used += static_cast<DWORD>(name.size() + 1);
  }
  buffer[used] = '\0';
  return used;
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                      LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  const DocumentPtr doc = Load(fileName);
  if (!section) return CopyList(doc->Sections(), buffer, size);
  if (!key) return CopyList(doc->Keys(section), buffer, size);
  if (auto value = doc->Get(section, key)) return CopyCut(*value, buffer, size);
  std::string_view fallback = defaultValue ? defaultValue : "";
  while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
  SetLastError(ERROR_FILE_NOT_FOUND);
  return CopyCut(fallback, buffer, size);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  const auto value = Load(fileName)->Get(section, key);
  if (!value || value->empty()) return static_cast<UINT>(defaultValue);
  // Leading blanks, a sign and decimal digits; anything else ends the number,
  // so a value that is no number reads as 0.
  const char* p = value->c_str();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  uint32_t result = 0;
  while (*p >= '0' && *p <= '9') result = result * 10 + static_cast<uint32_t>(*p++ - '0');
  return negative ? 0u - result : result;
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> hold(WriteLock());
  bool exists = false;
  std::string native;
  plat::ini::Document doc = *Load(fileName, &exists, &native);
  const std::string before = doc.Serialize();
  if (!section) return TRUE;  // flushing a cache we do not keep
  if (!key) {
    doc.DeleteSection(section);
  } else if (!value) {
    doc.DeleteKey(section, key);
  } else {
    doc.Set(section, key, value);
  }
  const std::string after = doc.Serialize();
  if (exists && after == before) return TRUE;
  if (!exists && !plat::kernel::ResolvePath(fileName).parentExists) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // Read again at the next call, whatever the write did.
  Forget(native);
  if (!plat::kernel::WriteFileAtomically(native, after)) {
    SetLastError(plat::kernel::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  return CopyList(Load(fileName)->Sections(), buffer, size);
}
