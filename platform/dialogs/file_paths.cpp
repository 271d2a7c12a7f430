#include "platform/dialogs/file_paths.h"

#include <algorithm>

#include "platform/kernel/codepage.h"
#include "platform/kernel/path.h"
#include "windows.h"

namespace plat::dialogs {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Index of the last separator, minding double-byte characters; npos if none.
size_t LastSeparator(const std::string& path) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsCp932LeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (IsSeparator(path[i])) last = i;
  }
  return last;
}

std::string TrimTrailingSeparators(std::string path) {
  while (path.size() > 1 && IsSeparator(path.back()) && LastSeparator(path) == path.size() - 1) path.pop_back();
  return path;
}

bool MatchesAny(const std::string& name, const std::string& masks) {
  const std::string utf8 = Cp932ToUtf8(name);
  size_t start = 0;
  for (;;) {
    const size_t end = masks.find(';', start);
    std::string mask = masks.substr(start, end == std::string::npos ? std::string::npos : end - start);
    mask.erase(0, mask.find_first_not_of(' '));
    if (!mask.empty() && (mask == "*.*" || kernel::MatchesMask(utf8, Cp932ToUtf8(mask)))) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

void SortIgnoringCase(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return kernel::FoldName(Cp932ToUtf8(a)) < kernel::FoldName(Cp932ToUtf8(b));
  });
}

}  // namespace

FolderListing ListFolder(const std::string& folder, const std::string& masks) {
  FolderListing out;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(JoinPath(folder, "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return out;
  do {
    const std::string name = data.cFileName;
    if (name.empty() || name[0] == '.' || (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      out.folders.push_back(name);
    else if (MatchesAny(name, masks))
      out.files.push_back(name);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  SortIgnoringCase(out.folders);
  SortIgnoringCase(out.files);
  return out;
}

bool IsAbsolutePath(const std::string& path) {
  if (path.empty()) return false;
  if (IsSeparator(path[0])) return true;
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

bool IsRootFolder(const std::string& folder) {
  const std::string f = TrimTrailingSeparators(folder);
  return f.empty() || (f.size() == 1 && IsSeparator(f[0])) || (f.size() <= 3 && f.size() >= 2 && f[1] == ':');
}

std::string ParentFolder(const std::string& path) {
  const std::string p = TrimTrailingSeparators(path);
  const size_t sep = LastSeparator(p);
  if (sep == std::string::npos) return CurrentFolder();
  if (sep == 0) return p.substr(0, 1);
  if (sep == 2 && p[1] == ':') return p.substr(0, 3);
  return p.substr(0, sep);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (IsSeparator(folder.back()) && LastSeparator(folder) == folder.size() - 1) return folder + name;
  // The folder's own kind of separator keeps the path readable.
  const char sep = folder.find('/') != std::string::npos ? '/' : '\\';
  return folder + sep + name;
}

bool FoldersEqual(const std::string& a, const std::string& b) {
  const auto ra = kernel::ResolvePath(TrimTrailingSeparators(a));
  const auto rb = kernel::ResolvePath(TrimTrailingSeparators(b));
  return ra.native == rb.native;
}

size_t NameOffset(const std::string& path) {
  const size_t sep = LastSeparator(path);
  return sep == std::string::npos ? 0 : sep + 1;
}

size_t ExtensionOffset(const std::string& path) {
  const size_t start = NameOffset(path);
  size_t dot = path.size();
  for (size_t i = start; i < path.size(); ++i) {
    if (IsCp932LeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] == '.') dot = i;
  }
  // A name that begins with its only dot has no extension.
  return dot == start ? path.size() : dot;
}

bool IsFolder(const std::string& path) {
  if (path.empty()) return false;
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CanCreateFile(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  DeleteFileA(path.c_str());
  return true;
}

std::string CurrentFolder() {
  char buffer[MAX_PATH * 2] = {};
  GetCurrentDirectoryA(sizeof buffer, buffer);
  return buffer;
}

}  // namespace plat::dialogs
