// The registry's file: any bytes load (what cannot be read is skipped);
// values read back within the caller's buffer; a change is written and reads
// back after the file is loaded again.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/master_data_fuzz_support.h"
#include "windows.h"

using fuzz_support::Check;

namespace {

// Two configuration folders used in turn: the registry loads its file again
// whenever the folder changes.
const std::string& ConfigHome(int which) {
  static const std::string base = fuzz_support::ScratchFolder();
  static const std::string homes[2] = {base + "/a", base + "/b"};
  return homes[which];
}

void UseConfigHome(int which) { setenv("XDG_CONFIG_HOME", ConfigHome(which).c_str(), 1); }

void QueryValues(HKEY key) {
  for (const char* name : {"", "a", "Value", "b"}) {
    DWORD type = 0, needed = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &needed) != ERROR_SUCCESS) continue;
    std::vector<BYTE> buffer(needed + 8, 0xCC);
    DWORD got = needed;
    Check(RegQueryValueExA(key, name, nullptr, &type, buffer.data(), &got) == ERROR_SUCCESS);
    Check(got == needed);
    for (size_t i = needed; i < buffer.size(); ++i) Check(buffer[i] == 0xCC);
    if (needed > 0) {
      DWORD small = needed - 1;
      std::vector<BYTE> cut(needed + 8, 0xCC);
      Check(RegQueryValueExA(key, name, nullptr, &type, cut.data(), &small) == ERROR_MORE_DATA);
      for (size_t i = needed - 1; i < cut.size(); ++i) Check(cut[i] == 0xCC);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int turn = 0;
  const int which = turn++ % 2;
  std::filesystem::create_directories(ConfigHome(which) + "/wargame");
  {
    std::ofstream out(ConfigHome(which) + "/wargame/registry", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  UseConfigHome(which);
  for (const char* path : {"Software\\Fuzz", "Software\\Fuzz\\Inner", "Software"}) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    QueryValues(key);
    RegCloseKey(key);
  }
  // A change rewrites the file; loaded again from it, the value is there.
  HKEY written = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Fuzz\\Written", 0, nullptr, 0, KEY_WRITE, nullptr, &written,
                      nullptr) != ERROR_SUCCESS)
    return 0;
  const DWORD length = DWORD(size < 40 ? size : 40);
  BYTE copy[40] = {};
  if (length) std::memcpy(copy, data, length);
  Check(RegSetValueExA(written, "Copy", 0, REG_BINARY, copy, length) == ERROR_SUCCESS);
  RegCloseKey(written);
  UseConfigHome(1 - which);
  HKEY other = nullptr;
  RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &other);
  if (other) RegCloseKey(other);
  UseConfigHome(which);
  HKEY again = nullptr;
  Check(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Fuzz\\Written", 0, KEY_READ, &again) == ERROR_SUCCESS);
  BYTE back[40] = {};
  DWORD got = sizeof back, type = 0;
  Check(RegQueryValueExA(again, "Copy", nullptr, &type, back, &got) == ERROR_SUCCESS);
  Check(type == REG_BINARY && got == length && std::memcmp(back, copy, length) == 0);
  RegCloseKey(again);
  return 0;
}
