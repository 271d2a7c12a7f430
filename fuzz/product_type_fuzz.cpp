// The product-type files and the "*.upd" exchange files: any bytes load or
// are refused; nothing is stored past a record; an import that is refused
// changes no slot.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/master_data_fuzz_support.h"
#include "game/state/game.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Folder();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz_support::WriteFile("weapon.dat", "6,six,\x81\x9B\r\n7,seven,\r\n4999,last,\x81\x9B\r\n");
  fuzz_support::WriteFile("producttype.dat", bytes);
  fuzz_support::WriteFile("productutype.dat", bytes);
  fuzz_support::WriteFile("x.upd", bytes);
  const std::string upd = fuzz_support::Folder() + "/x.upd";

  NRXCGame& game = fuzz_support::FreshMasterGame();
  fuzz_support::Guarded([&] {
    game.Master().LoadWeapons(0);
    game.Master().LoadProductTypes();
    game.Master().LoadUserProductTypes();
    Check(game.Master().productTypes.size() <= std::size_t(kStandardProductTypeSlots));
    Check(game.Master().userProductTypes.size() == std::size_t(kUserProductTypeSlots));
    for (const NRXCProductType& t : game.Master().productTypes) Check(t.name[33] == '\0');
    for (int slot : {0, 200}) {
      NRXCProductType before;
      before.Clear();
      if (const NRXCProductType* t = game.Master().GetProductType(slot)) before = *t;
      int result = game.Master().ImportProductType(upd.c_str(), slot);
      Check(result >= -1 && result <= 1);
      const NRXCProductType* after = game.Master().GetProductType(slot);
      if (result != 1) {
        Check(!after || std::memcmp(after, &before, sizeof before) == 0);
      } else {
        Check(after && after->name[33] == '\0');
        for (int id = 0; id < kProductTypeWeaponBits; ++id)
          if (after->HasWeapon(id)) Check(game.Master().WeaponById(id) != nullptr);
      }
    }
  });
  return 0;
}
