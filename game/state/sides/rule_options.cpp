// Rule sets in the rule block, the shared view of a side and the territory
// of hexes.
#include <algorithm>

#include "game/state/game.h"

using namespace nrxc;

void NRXCGame::SetRuleOption(int n, uint8_t on) {
  if (n >= 0 && n < kRuleOptionTotal) ruleBlock[n + 1] = on;
}

void NRXCGame::ApplyRuleSet(const NRXCRuleSet& set) {
  ruleBlock[0] = set.ruleClass;
  std::copy(std::begin(set.options), std::end(set.options), ruleBlock + 1);
}

uint16_t NRXCGame::SharedViewMask(int a) const {
  if (a < 0) return 0;
  if (a >= kCivilianSide) return static_cast<uint16_t>(civilianBlock_[0] | 0x100);
  // A side shares its own view even when its alliance mask leaves its own
  // bit clear, as IsAllied(a, a) holds.
  uint16_t mask = static_cast<uint16_t>(sides_[a].allianceMask | (1u << a));
  if (IsAllied(a, kCivilianSide)) mask = static_cast<uint16_t>(mask | 0x100);
  return mask;
}

namespace {

// The territory byte of a hex as a side number 0-7 (civilian 8), or -1.
int TerritorySide(const NRXCGame& game, int col, int row) {
  if (!game.Map().IsOnMap(col, row)) return -1;
  const int t = game.Map().MapCell(col, row)->territory;
  return (t == 0 || t > 8) ? -1 : t - 1;
}

}  // namespace

bool NRXCGame::IsSideTerritoryAllied(int s, int col, int row) const {
  const int owner = TerritorySide(*this, col, row);
  return owner >= 0 && HasTreaty(s, owner);
}

bool NRXCGame::IsSideTerritoryFriend(int s, int col, int row) const {
  const int owner = TerritorySide(*this, col, row);
  return owner >= 0 && IsHostile(s, owner);
}

bool NRXCGame::IsHexTerritoryAllied(int s, int col, int row) const {
  const int owner = TerritorySide(*this, col, row);
  return owner >= 0 && IsAllied(s, owner);
}

bool NRXCGame::IsOwnTerritory(int s, int col, int row) const {
  if (!map_.IsOnMap(col, row)) return false;
  return map_.MapCell(col, row)->territory == s + 1;
}
