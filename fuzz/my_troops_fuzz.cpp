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
  game.simpleMode = simple ? 1 : 0;
  fuzz_support::Guarded([&] {
    game.LoadMyTroops();
    const int capacity = game.GetMyTroopCapacity();
    for (int i = capacity; i < kMyTroopCapacity; ++i) Check(!game.myTroops[i].IsUsed());
    Check(game.GetMyTroop(capacity) == nullptr);
    const int free = game.FindFreeMyTroopSlot();
    Check(free < capacity && (free < 0 || !game.myTroops[free].IsUsed()));
    game.SaveMyTroops();
    NRXCGame& back = fuzz_support::FreshMasterGame(1);
    back.simpleMode = game.simpleMode;
    back.LoadMyTroops();
    Check(std::memcmp(back.myTroops, game.myTroops, sizeof game.myTroops) == 0);
  });
  return 0;
}
