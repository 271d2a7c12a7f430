// The private-profile functions over the ini reader: any file gives lists
// and values that fit the caller's buffer, whatever its size, ended as the
// functions promise; what is written reads back.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/master_data_fuzz_support.h"
#include "windows.h"

using fuzz_support::Check;

namespace {

constexpr DWORD kSizes[] = {1, 2, 3, 7, 64, 4096};

// A list of NUL-terminated names ending in an extra NUL, all inside `size`.
std::vector<std::string> CheckedList(const char* section, const char* file) {
  std::vector<std::string> names;
  for (DWORD size : kSizes) {
    std::vector<char> buffer(size + 8, 'x');
    const DWORD n = section ? GetPrivateProfileStringA(section, nullptr, "", buffer.data(), size, file)
                            : GetPrivateProfileSectionNamesA(buffer.data(), size, file);
    Check(n < size || size == 1);
    for (size_t i = size; i < buffer.size(); ++i) Check(buffer[i] == 'x');
    if (size >= 2) Check(buffer[n] == '\0');
    if (size == 4096 && n < size - 2)
      for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1) names.push_back(p);
  }
  return names;
}

// A name the file can hold as it is: whole Shift-JIS characters (a name cut
// after a lead byte at a zero byte of the file is not), no control bytes or
// brackets, no blank at either end (the reader trims those).
bool Writable(const std::string& name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '[' || c == ']') return false;
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      if (i + 1 >= name.size()) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::WriteFile("fuzz.ini", std::string(reinterpret_cast<const char*>(data), size));
  const std::string file = fuzz_support::Folder() + "/fuzz.ini";
  const std::vector<std::string> sections = CheckedList(nullptr, file.c_str());
  for (size_t s = 0; s < sections.size() && s < 4; ++s) {
    const std::vector<std::string> keys = CheckedList(sections[s].c_str(), file.c_str());
    for (size_t k = 0; k < keys.size() && k < 4; ++k) {
      for (DWORD bufferSize : kSizes) {
        std::vector<char> buffer(bufferSize + 8, 'x');
        const DWORD n =
            GetPrivateProfileStringA(sections[s].c_str(), keys[k].c_str(), "", buffer.data(), bufferSize, file.c_str());
        // A value may hold zero bytes of its own; the count covers them all.
        Check(n < bufferSize && buffer[n] == '\0' && std::strlen(buffer.data()) <= n);
        for (size_t i = bufferSize; i < buffer.size(); ++i) Check(buffer[i] == 'x');
      }
      (void)GetPrivateProfileIntA(sections[s].c_str(), keys[k].c_str(), 7, file.c_str());
    }
  }
  // A value written into the file's first section (or a new one) reads back.
  const std::string section = sections.empty() ? std::string("Fuzz") : sections.front();
  if (Writable(section)) {
    Check(WritePrivateProfileStringA(section.c_str(), "FuzzKey", "value 1", file.c_str()));
    char back[32] = {};
    GetPrivateProfileStringA(section.c_str(), "FuzzKey", "", back, sizeof back, file.c_str());
    Check(std::strcmp(back, "value 1") == 0);
  }
  return 0;
}
