// Construction, initialisation and teardown of the game object.
#include "game/state/game.h"

using namespace nrxc;

NRXCGame::NRXCGame() = default;

NRXCGame::~NRXCGame() = default;

void NRXCGame::InitTables() {
  cells_.assign(kMapHexBuffer, NRXCMapCell{});
  displayFlags_.assign(kMapHexBuffer, 0);
  for (int t = 0; t < kTroopTableCount; ++t) {
    troopTables_[t].assign(kTroopSlots, NRXCTroop{});
    troopCounts_[t] = 0;
    troopOrder_[t].clear();
  }
  for (int s = 0; s < kSideCount; ++s) {
    missileTables_[s].assign(kTroopSlots, NRXCTroop{});
    missileCounts_[s] = 0;
    destroyed_[s].assign(kDestroyedTroopSlots, NRXCDestroyedTroop{});
  }
}
