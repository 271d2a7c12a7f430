// The settings-file reader: any bytes must parse, answer lookups, take a
// change and read back what was written.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/scratch_folder.h"
#include "platform/kernel/ini.h"
#include "windows.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

const std::string& TempIni() {
  static const std::string path = fuzz_support::ScratchFolder() + "/wargame.ini";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  plat::ini::Document doc(bytes);
  // An untouched document writes back the bytes it was read from, but for
  // line ends, which it may normalise.
  plat::ini::Document again(doc.Serialize());
  Check(again.Serialize() == doc.Serialize());

  for (const std::string& section : doc.Sections()) {
    for (const std::string& key : doc.Keys(section)) Check(doc.Get(section, key).has_value());
  }

  doc.Set("Environment", "Speed", "12");
  doc.Set("WindowInfo", "MainWindowPosLeft", "-3");
  plat::ini::Document reread(doc.Serialize());
  const auto speed = reread.Get("environment", "SPEED");
  Check(speed.has_value() && *speed == "12");
  const auto left = reread.Get("WindowInfo", "MainWindowPosLeft");
  Check(left.has_value() && *left == "-3");
  reread.DeleteKey("Environment", "Speed");
  reread.DeleteSection("WindowInfo");

  // The Win32 path over a real file, with a small buffer that must cut.
  const std::string& ini = TempIni();
  if (FILE* f = std::fopen(ini.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    char buffer[8];
    const DWORD n = GetPrivateProfileStringA("Environment", "Speed", "dflt", buffer, sizeof(buffer), ini.c_str());
    Check(n < sizeof(buffer) && buffer[n] == '\0');
    char list[64];
    const DWORD m = GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof(list), ini.c_str());
    Check(m < sizeof(list));
    GetPrivateProfileIntA("Environment", "Speed", 5, ini.c_str());
  }
  return 0;
}
