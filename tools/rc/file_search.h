// Where the files a script names are found: names match whatever their case
// (as the platform's file system, and the layer's own CreateFileA, match
// them), backslashes separate folders, and #include looks beside the file
// that includes and then along the include path.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rc {

// `name` (relative, or absolute) below `folder`, each part matched without
// regard to case where the exact spelling does not exist.
std::optional<std::filesystem::path> FindFile(const std::filesystem::path& folder, const std::string& name);

// An #include: "name" looks in `including` first and then along `path`;
// <name> along `path` and then in `including`.
std::optional<std::filesystem::path> FindInclude(const std::string& name, bool angled,
                                                 const std::filesystem::path& including,
                                                 const std::vector<std::filesystem::path>& path);

}  // namespace rc
