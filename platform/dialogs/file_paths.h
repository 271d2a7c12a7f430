// Paths as the file dialogs handle them: CP932, '\' or '/' between parts
// (double-byte characters minded), folders listed through the layer's files.
#pragma once
#include <string>
#include <vector>

namespace plat::dialogs {

struct FolderListing {
  std::vector<std::string> folders;  // sorted, ignoring case
  std::vector<std::string> files;    // those matching one of the masks
};

// `masks` is ';'-separated ("*.k5s;*.k5n").
FolderListing ListFolder(const std::string& folder, const std::string& masks);

bool IsAbsolutePath(const std::string& path);
bool IsRootFolder(const std::string& folder);
std::string ParentFolder(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);
bool FoldersEqual(const std::string& a, const std::string& b);
// Where the last part's name starts, and where its extension's '.' is
// (the path's length when there is none).
size_t NameOffset(const std::string& path);
size_t ExtensionOffset(const std::string& path);

bool IsFolder(const std::string& path);
bool FileExists(const std::string& path);
// Whether a new file could be made there: made and removed again.
bool CanCreateFile(const std::string& path);
std::string CurrentFolder();

}  // namespace plat::dialogs
