// The weapon book "weaponbook.dat": any bytes give records whose numbers lie
// in their ranges, with a positive finite scale, never more records than the
// file has lines; the data object's loader takes the file or refuses it with
// its message, and keeps only records of weapons it knows.
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/master_data_fuzz_support.h"
#include "game/state/master/weapon.h"
#include "weaponbook/book_data.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    // The install folder's registry value of this process only: none.
    setenv("XDG_CONFIG_HOME", fuzz_support::Folder().c_str(), 1);
    return true;
  }();
  (void)ready;
  const NRXWBCBookFile file = ParseWeaponBook(data, size);
  // The game's text reader ends a line at LF (alone or after CR) and at NUL,
  // so a NUL starts a new line too; a Shift-JIS trail byte that is one of
  // them ends nothing, which only makes the lines fewer.
  std::size_t lines = 1;
  for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n' || data[i] == '\0' ? 1 : 0;
  Check(file.records.size() + file.refusedLines.size() <= lines);
  for (const NRXWBCBookRecord& r : file.records) {
    Check(r.modelNumber >= 0);
    Check(r.weaponId >= 0 && r.weaponId < kWeaponIdLimit);
    Check(std::isfinite(r.scale) && r.scale > 0.0f);
    Check(r.description.size() < 1024);
  }
  for (int line : file.refusedLines) Check(line >= 1 && static_cast<std::size_t>(line) <= lines);

  // No weapon is loaded here: every record names an unknown weapon, so the
  // loader refuses the whole book with its message.
  // Made once and kept to the end: the layer goes before static objects.
  static NRXWBCBookData* const book = new NRXWBCBookData;
  fuzz_support::WriteFile("weaponbook.dat", std::string(reinterpret_cast<const char*>(data), size));
  fuzz_support::Guarded([&] { book->LoadWeaponBook(); });
  Check(book->RecordCount() == 0);
  plat::testing::ClearMessageBoxCalls();
  return 0;
}
