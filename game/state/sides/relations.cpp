// How two sides stand to each other.
#include "game/state/game.h"

using namespace nrxc;

bool NRXCGame::IsAllied(int a, int b) const {
  if (a == b) return true;
  if (a < 0 || b < 0 || a > kCivilianSide || b > kCivilianSide) return false;
  // Relations with the civilians are read from the civilian block in both directions; the other
  // side's allianceMask is not consulted.
  if (a == kCivilianSide) return (civilianBlock_[0] >> b) & 1;
  if (b == kCivilianSide) return (civilianBlock_[0] >> a) & 1;
  return (sides_[a].allianceMask >> b) & 1;
}

bool NRXCGame::HasTreaty(int a, int b) const {
  if (a < 0 || b < 0 || a >= kSideCount || b >= kSideCount) return false;
  // Only a's mask is read, so swapping the arguments can change the answer.
  return (sides_[a].treatyMask >> b) & 1;
}
