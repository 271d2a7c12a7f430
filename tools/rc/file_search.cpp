#include "tools/rc/file_search.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace rc {
namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::filesystem::path> FindFile(const std::filesystem::path& folder, const std::string& name) {
  std::string slashed = name;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  if (slashed.empty()) return std::nullopt;
  const std::filesystem::path relative(slashed);
  std::error_code error;
  const std::filesystem::path exact = relative.is_absolute() ? relative : folder / relative;
  if (std::filesystem::is_regular_file(exact, error)) return exact;
  // Part by part, taking a differently cased entry where the spelling given
  // is not there.
  std::filesystem::path at = relative.is_absolute() ? relative.root_path() : folder.empty() ? "." : folder;
  for (const std::filesystem::path& part : relative.relative_path()) {
    const std::string want = part.string();
    if (want.empty() || want == ".") continue;
    if (want == ".." || std::filesystem::exists(at / part, error)) {
      at /= part;
      continue;
    }
    std::optional<std::filesystem::path> found;
    for (std::filesystem::directory_iterator it(at, error), end; !error && it != end; it.increment(error))
      if (SameIgnoringCase(it->path().filename().string(), want)) {
        found = it->path();
        break;
      }
    if (!found) return std::nullopt;
    at = *found;
  }
  if (!std::filesystem::is_regular_file(at, error)) return std::nullopt;
  return at;
}

std::optional<std::filesystem::path> FindInclude(const std::string& name, bool angled,
                                                 const std::filesystem::path& including,
                                                 const std::vector<std::filesystem::path>& path) {
  if (!angled)
    if (auto found = FindFile(including, name)) return found;
  for (const std::filesystem::path& folder : path)
    if (auto found = FindFile(folder, name)) return found;
  if (angled) return FindFile(including, name);
  return std::nullopt;
}

}  // namespace rc
