// Free records and troop numbers of a side's table, and the state the
// execution of troop commands keeps in the game.
#include <vector>

#include "game/rules/command_state.h"
#include "game/state/game.h"

using namespace nrxc;

std::shared_ptr<NRXCCommandState> NRXCGame::MakeCommandState() { return std::make_shared<NRXCCommandState>(); }

int NRXCGame::FindFreeTroopSlot(int side) const {
  if (side < 0 || side >= kTroopTableCount) return -1;
  const int count = troops_.GetTroopCount(side);
  for (int i = 0; i < count; ++i)
    if (!troops_.GetTroop(side, i)->IsUsed()) return i;
  return -1;
}

int NRXCGame::FindFreeTroopNumber(int side) const {
  if (side < 0 || side >= kTroopTableCount) return -1;
  const int limit = SideTroopLimit(side);
  std::vector<uint8_t> used(static_cast<size_t>(limit) + 1, 0);
  const int count = troops_.GetTroopCount(side);
  for (int i = 0; i < count; ++i) {
    const NRXCTroop& t = *troops_.GetTroop(side, i);
    if (t.IsUsed() && t.troopNumber >= 1 && t.troopNumber <= limit) used[t.troopNumber] = 1;
  }
  for (int n = 1; n <= limit; ++n)
    if (!used[n]) return n;
  return -1;
}
