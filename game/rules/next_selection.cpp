// The search commands' cycles over the side to move's troops and buildings.
#include "game/state/game.h"

using namespace nrxc;

// Walks one full lap from the troop after the cursor: with 5 troops and the cursor at 3 it tries
// 4, 0, 1, 2, 3, so a lone ready troop is found again. With no ready troop it returns -1 and
// leaves the cursor as it was.
int NRXCGame::SelectNextReadyTroop() {
  const int side = Progress().currentSide;
  if (side < 0 || side >= kSideCount) return -1;
  const int count = troops_.GetTroopCount(side);
  for (int step = 1; step <= count; ++step) {
    const int i = ((nextTroopCursor < 0 ? -1 : nextTroopCursor) + step) % count;
    const NRXCTroop* t = troops_.GetTroop(side, i);
    if (!t || !t->IsOnMap() || (t->flags & kTroopInProduction) || !CanTroopAct(side, i, 0)) continue;
    nextTroopCursor = i;
    return i;
  }
  return -1;
}

int NRXCGame::SelectNextOwnBuilding() {
  const int side = Progress().currentSide;
  if (side < 0 || side >= kSideCount) return -1;
  const int count = static_cast<int>(Buildings().size());
  const bool production = Progress().phase == kPhaseProduction;
  for (int step = 1; step <= count; ++step) {
    const int i = ((nextBuildingCursor < 0 ? -1 : nextBuildingCursor) + step) % count;
    const NRXCBuilding& b = Buildings()[static_cast<size_t>(i)];
    // Owners are stored as side + 1.
    if (b.owner != side + 1) continue;
    // In the production phase the cycle skips buildings whose deploy capability is 0.
    if (production && GetDeployCapability(b.col, b.row, side, 1, 0) == 0) continue;
    nextBuildingCursor = i;
    return i;
  }
  return -1;
}
