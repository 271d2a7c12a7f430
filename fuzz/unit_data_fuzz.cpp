// The battle animation's "unitdata.dat", in either layout: any bytes load or
// end the reading with a message, and every weapon number the index holds
// leads back to a record of that number.
#include <cstdint>
#include <string>

#include "fuzz/master_data_fuzz_support.h"
#include "game/liveclash/live_clash_unit_data.h"
#include "game/state/game.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Folder();
  // A first byte of 1 puts the current layout's header in front.
  std::string bytes;
  if (size > 0 && data[0] == 1) bytes = "LIVECLASHDATA2  ";
  if (size > 0) bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz_support::WriteDataFile(kDataFolderLiveClash, "unitdata.dat", bytes);
  // Two standard weapons, so that records are made for weapons without one.
  static NRXCGame* game = [] {
    auto* g = new NRXCGame;
    NRXCWeapon w{};
    w.id = 1;
    g->Master().weapons.push_back(w);
    w.id = 4999;
    g->Master().weapons.push_back(w);
    return g;
  }();
  fuzz_support::Guarded([&] {
    NRXCLiveClashUnitData units;
    units.Load(*game);
    for (int n = 0; n < NRXCLiveClashUnitData::kIndexSize; ++n) {
      const NRXCLiveClashUnitRecord* r = units.Find(n);
      if (r) Check(r->weaponNumber == n);
    }
    Check(units.Find(1) && units.Find(4999));
    Check(units.Find(-1) == nullptr && units.Find(NRXCLiveClashUnitData::kIndexSize) == nullptr);
  });
  return 0;
}
