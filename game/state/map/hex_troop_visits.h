// The troops of a hex and of its building handed one by one to a visitor:
// the inner loop of the questions the rules ask of many hexes, kept inline
// beside the occupancy for the files that ask them.
#pragma once
#include <cstdint>

#include "game/state/game.h"
#include "game/state/game_types.h"
#include "game/state/map/hex_occupancy.h"
#include "game/state/state_constants.h"
#include "game/state/troops/building.h"

template <class F>
bool NRXCGame::AnyHexTroop(int col, int row, F&& f) const {
  const NRXCHexOccupancy* o = map_.HexOccupancy(col, row);
  if (!o) return false;
  const int layers = RuleOption(nrxc::kRuleStacking) ? NRXCHexOccupancy::kLayers : 1;
  for (int l = 0; l < layers; ++l)
    if (o->occupantTable[l] != 0 && f(HexTroopRefOf(o->occupantTable[l], o->occupantIndex[l]))) return true;
  return false;
}

template <class F>
bool NRXCGame::AnyGarrisonTroop(int col, int row, F&& f) const {
  const NRXCBuilding* b = BuildingAt(col, row);
  if (!b) return false;
  for (const NRXCGarrisonSlot& g : b->garrison) {
    if (g.side == 0) continue;
    const int16_t side = static_cast<int16_t>(g.side - 1);
    if (f(NRXCHexTroopRef{side, static_cast<int16_t>(g.index), side})) return true;
  }
  return false;
}
