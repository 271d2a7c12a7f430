// "mytroop.dat" and "mytroop_simple.dat": any bytes load into the list
// without reading past the file, only whole entries are taken, and what is
// saved reads back entry for entry.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/master_data_fuzz_support.h"
#include "game/state/game.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Folder();
  if (size == 0) return 0;
  const bool simple = data[0] & 1;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz_support::WriteFile(simple ? "mytroop_simple.dat" : "mytroop.dat", bytes);
  NRXCGame& game = fuzz_support::FreshMasterGame();
  game.Master().simpleMode = simple ? 1 : 0;
  fuzz_support::Guarded([&] {
    game.Master().LoadMyTroops();
    const int capacity = game.Master().GetMyTroopCapacity();
    for (int i = capacity; i < kMyTroopCapacity; ++i) Check(!game.Master().myTroops[i].IsUsed());
    Check(game.Master().GetMyTroop(capacity) == nullptr);
    const int free = game.Master().FindFreeMyTroopSlot();
    Check(free < capacity && (free < 0 || !game.Master().myTroops[free].IsUsed()));
    game.Master().SaveMyTroops();
    NRXCGame& back = fuzz_support::FreshMasterGame(1);
    back.Master().simpleMode = game.Master().simpleMode;
    back.Master().LoadMyTroops();
    Check(std::memcmp(back.Master().myTroops, game.Master().myTroops, sizeof game.Master().myTroops) == 0);
  });
  return 0;
}
