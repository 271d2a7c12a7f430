// The comma-separated master-data readers (terrain, armaments, weapons):
// any bytes load or are refused without reading or writing out of bounds,
// and every id the index holds leads back to a record of that id.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/master_data_fuzz_support.h"
#include "game/state/game.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Folder();
  if (size == 0) return 0;
  const int which = data[0] % 4;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // A small armament file so that weapon slots can resolve.
  fuzz_support::WriteFile("warm.dat", which == 1 ? bytes : std::string("A,1\r\nB,2,3,4\r\n"));
  fuzz_support::WriteFile("uwarm.dat", "U,1\r\n");
  fuzz_support::WriteFile("land.dat", bytes);
  fuzz_support::WriteFile("weapon.dat", bytes);
  fuzz_support::WriteFile("uweapon.dat", bytes);

  NRXCGame& game = fuzz_support::FreshMasterGame();
  fuzz_support::Guarded([&] {
    if (which == 0) {
      game.Master().LoadLand();
      Check(game.Master().landTypes.size() <= 256);
      for (const NRXCLandType& t : game.Master().landTypes) Check(t.name[sizeof t.name - 1] == '\0');
      Check(game.Master().bigCityTerrain < int(game.Master().landTypes.size()));
      return;
    }
    game.Master().LoadArmaments(0);
    game.Master().LoadArmaments(1);
    for (const NRXCArmament& a : game.Master().armaments) Check(a.name[17] == '\0' && a.secondName[9] == '\0');
    if (which == 1) return;
    game.Master().LoadWeapons(which == 3 ? 1 : 0);
    for (int id = 0; id < kWeaponIdLimit; ++id) {
      const NRXCWeapon* w = game.Master().WeaponById(id);
      if (!w) continue;
      Check(w->id == id);
      Check(w->name[33] == '\0');
      for (const NRXCArmamentSlot& s : w->slots) Check(s.armamentId == 0 || game.Master().ArmamentById(s.armamentId));
    }
  });
  return 0;
}
