#include "kernel/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <unicode/uchar.h>

#include "kernel/codepage.h"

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

// The entry of `dir` whose name equals `name` but for letter case; several
// such entries give the byte-wise smallest, so the choice never varies.
bool FindIgnoringCase(const std::string& dir, const std::string& name, std::string* found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool any = false;
  const bool ascii = IsAscii(name);
  const std::u32string folded = ascii ? std::u32string() : FoldToCodePoints(name);
  while (dirent* e = readdir(d)) {
    const std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    bool match;
    if (ascii && IsAscii(entry)) {
      match = entry.size() == name.size();
      for (size_t i = 0; match && i < entry.size(); ++i) match = AsciiLower(entry[i]) == AsciiLower(name[i]);
    } else if (ascii) {
      match = false;  // an ASCII name never folds to a non-ASCII one
    } else {
      match = FoldToCodePoints(entry) == folded;
    }
    if (match && (!any || entry < *found)) {
      *found = std::string(entry);
      any = true;
    }
  }
  closedir(d);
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
  const std::vector<std::string> parts = SplitPath(cp932Path);
  std::string current = absolute ? "" : ".";
  bool parentsExist = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (parts[i] == ".") continue;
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
