#include "kernel/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <unicode/uchar.h>

#include <ctime>
#include <mutex>
#include <unordered_map>

#include "kernel/codepage.h"
#include "platform/core/never_destroyed.h"

namespace plat::kernel {
namespace {

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::u32string FoldToCodePoints(std::string_view utf8) {
  std::u32string out;
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) out.push_back(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(DecodeUtf8(p, end)), U_FOLD_CASE_DEFAULT)));
  return out;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Folders listed by folded name. A listing is reused while the folder's
// change time and identity stay the same, so a data folder of hundreds of
// pictures is read once, not once per picture. Folder times are coarse (a
// clock tick), so a listing taken soon after a change is not trusted: a
// second change within the same tick would not show.
struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  bool trusted = false;
  std::unordered_map<std::string, std::string> byFolded;  // folded -> byte-wise smallest name
};

std::string FoldKey(std::string_view name) {
  if (IsAscii(name)) {
    std::string key(name);
    for (char& c : key) c = AsciiLower(c);
    return key;
  }
  std::string key;
  for (char32_t c : FoldToCodePoints(name)) EncodeUtf8(c, key);
  return key;
}

std::mutex& ListingLock() {
  static NeverDestroyed<std::mutex> m;
  return m.get();
}

std::unordered_map<std::string, Listing>& Listings() {
  static NeverDestroyed<std::unordered_map<std::string, Listing>> listings;
  return listings.get();
}

constexpr size_t kMaxListings = 256;
constexpr int64_t kSettleMs = 100;

// The entry of `dir` whose name equals `name` but for letter case; several
// such entries give the byte-wise smallest, so the choice never varies.
bool FindIgnoringCase(const std::string& dir, const std::string& name, std::string* found) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  const std::string key = FoldKey(name);
  {
    std::lock_guard<std::mutex> hold(ListingLock());
    auto it = Listings().find(dir);
    if (it != Listings().end() && it->second.trusted && it->second.device == st.st_dev && it->second.inode == st.st_ino &&
        it->second.changed.tv_sec == st.st_mtim.tv_sec && it->second.changed.tv_nsec == st.st_mtim.tv_nsec) {
      auto hit = it->second.byFolded.find(key);
      if (hit == it->second.byFolded.end()) return false;
      *found = hit->second;
      return true;
    }
  }
  Listing listing;
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  listing.changed = st.st_mtim;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t ageMs = (static_cast<int64_t>(now.tv_sec) - st.st_mtim.tv_sec) * 1000 +
                        (now.tv_nsec - st.st_mtim.tv_nsec) / 1000000;
  listing.trusted = ageMs > kSettleMs;
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (dirent* e = readdir(d)) {
    const std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    auto [slot, inserted] = listing.byFolded.emplace(FoldKey(entry), std::string(entry));
    if (!inserted && entry < slot->second) slot->second = std::string(entry);
  }
  closedir(d);
  auto hit = listing.byFolded.find(key);
  const bool any = hit != listing.byFolded.end();
  if (any) *found = hit->second;
  std::lock_guard<std::mutex> hold(ListingLock());
  if (Listings().size() >= kMaxListings) Listings().clear();
  Listings()[dir] = std::move(listing);
  return any;
}

}  // namespace

std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (IsCp932LeadByte(c) && i + 1 < path.size()) {
      current += path[i];
      current += path[++i];
    } else if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current += path[i];
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

ResolvedPath ResolvePath(std::string_view cp932Path) {
  ResolvedPath result;
  if (cp932Path.empty()) return result;
  const bool absolute = cp932Path[0] == '\\' || cp932Path[0] == '/';
  // "." and ".." are taken away by name first, as Windows does, so a
  // missing folder before ".." does not matter.
  std::vector<std::string> parts;
  for (std::string& part : SplitPath(cp932Path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        continue;
      }
      if (absolute) continue;  // above the root is the root
    }
    parts.push_back(std::move(part));
  }
  std::string current = absolute ? "" : ".";
  // Most paths are spelt as the folders have them: the whole path found at
  // once is what the walk below would give, for one look instead of two a
  // component.
  {
    std::string exact = current;
    for (const std::string& part : parts) exact += "/" + Cp932ToUtf8(part);
    if (!parts.empty() && Exists(exact)) {
      if (!absolute && exact.size() > 2 && exact.compare(0, 2, "./") == 0) exact.erase(0, 2);
      result.native = std::move(exact);
      result.parentExists = true;
      result.exists = true;
      return result;
    }
  }
  bool parentsExist = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const std::string name = Cp932ToUtf8(parts[i]);
    std::string candidate = current + "/" + name;
    if (parts[i] != ".." && parentsExist && !Exists(candidate)) {
      std::string found;
      if (FindIgnoringCase(current.empty() ? "/" : current, name, &found)) {
        candidate = current + "/" + found;
      } else if (!last) {
        parentsExist = false;
      }
    }
    if (!last && parentsExist && !IsDirectory(candidate)) parentsExist = false;
    current = std::move(candidate);
  }
  if (current.empty()) current = "/";
  if (!absolute && current.size() > 2 && current.compare(0, 2, "./") == 0) current.erase(0, 2);
  result.native = current;
  result.parentExists = parentsExist;
  result.exists = parentsExist && Exists(current);
  return result;
}

bool NamesEqualIgnoringCase(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
  }
  return FoldToCodePoints(a) == FoldToCodePoints(b);
}

std::string FoldName(std::string_view utf8) {
  std::string out;
  for (char32_t c : FoldToCodePoints(utf8)) EncodeUtf8(c, out);
  return out;
}

namespace {
bool MatchFrom(const std::u32string& name, size_t n, const std::u32string& mask, size_t m) {
  while (m < mask.size()) {
    if (mask[m] == U'*') {
      while (m < mask.size() && mask[m] == U'*') ++m;
      if (m == mask.size()) return true;
      for (size_t k = n; k <= name.size(); ++k)
        if (MatchFrom(name, k, mask, m)) return true;
      return false;
    }
    if (n == name.size()) return false;
    if (mask[m] != U'?' && mask[m] != name[n]) return false;
    ++n, ++m;
  }
  return n == name.size();
}
}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
  // "*.*" means every name, with or without an extension, as on Windows.
  if (mask == "*.*" || mask == "*") return true;
  return MatchFrom(FoldToCodePoints(name), 0, FoldToCodePoints(mask), 0);
}

}  // namespace plat::kernel
