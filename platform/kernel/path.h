// The programs' paths (CP932, backslashes, any letter case) to real paths
// (UTF-8, slashes, the case the folder has).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat::kernel {

struct ResolvedPath {
  std::string native;       // UTF-8 path to hand to the system
  bool exists = false;      // the whole path names an existing entry
  bool parentExists = false;  // every folder above the last component exists
};

// Each component is matched against its folder's entries: exactly first,
// then ignoring letter case (ASCII and Unicode). A missing last component
// keeps the spelling it was given, so new files get the caller's name.
ResolvedPath ResolvePath(std::string_view cp932Path);

// Splits a CP932 path at '\' and '/', minding double-byte characters whose
// second byte is 0x5C. Empty components are dropped.
std::vector<std::string> SplitPath(std::string_view cp932Path);

// Letter-case-insensitive equality of two UTF-8 names.
bool NamesEqualIgnoringCase(std::string_view a, std::string_view b);
// A name folded for case-insensitive comparison and sorting (UTF-8).
std::string FoldName(std::string_view utf8);

// Windows-style mask match ('*', '?'), ignoring case; both UTF-8.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace plat::kernel
