/*
 * Folds the per-side tests into one mask: sides 1 and 3 passing give 0x0A.
 */
#include "game/think/think_strike_sides.h"

#include "game/state/game.h"

using namespace nrxc;

int HostileSidesInPlay(const NRXCGame& game, int side) {
  int mask = 0;
  for (int i = 0; i < kSideCount; ++i)
    if (i != side && game.IsSideInPlay(i) && game.IsHostile(side, i)) mask |= 1 << i;
  return mask;
}
