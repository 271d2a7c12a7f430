// The weapons' text files of the unit folder ("0001.txt", "vhc05000.txt",
// "edc10000.txt"): any bytes read as a text that stops at the first zero
// byte and never holds more than the file.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/master_data_fuzz_support.h"
#include "game/state/master/weapon.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Folder();
  if (size == 0) return 0;
  // The first byte picks the kind of weapon, and with it the file's name.
  static const struct {
    uint16_t id, textId;
  } kKinds[] = {{1, 1}, {5000, 5000}, {10000, 10000}, {2, 4999}};
  const auto& kind = kKinds[data[0] % 4];
  NRXCWeapon weapon{};
  weapon.id = kind.id;
  weapon.textId = kind.textId;
  std::string name;
  weapon.TextFileName(&name, weapon.id > 9999 ? 1 : 0);
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz_support::WriteDataFile(kDataFolderUnit, name.substr(name.find_last_of("\\/") + 1).c_str(), bytes);
  std::string text;
  weapon.LoadText(&text);
  Check(text.size() <= bytes.size());
  Check(text.find('\0') == std::string::npos);
  Check(bytes.compare(0, text.size(), text) == 0);
  return 0;
}
