/*
 * Compares own and hostile strength in one block of the area map; the hex form converts to block
 * coordinates first.
 */
#include "game/think/think_objective_support.h"

#include "game/think/think_area_map.h"
#include "game/think/think_constants.h"

using namespace nrxc;

namespace {

constexpr int kWeakStrength = 10;

}  // namespace

bool IsBlockEnemyHeavy(const NRXCThinkAreaMap& area, int bc, int br, int group) {
  const int enemy = area.LayerStrength(kRelationHostile, bc, br, group);
  // Against 20 own and allied, 10 hostile is heavy and 9 is not.
  return enemy > 0 && 2 * enemy >= area.GroupStrength(kRelationOwnAllied, bc, br, group);
}

bool IsBlockWeaklyHeld(const NRXCThinkAreaMap& area, int bc, int br, int group) {
  const int own = area.GroupStrength(kRelationOwn, bc, br, group);
  const int enemy = area.LayerStrength(kRelationHostile, bc, br, group);
  // Own 12 against 6 hostile is held, against 7 it is weak.
  return own < kWeakStrength || own < 2 * enemy;
}

bool IsHexWeaklyHeld(const NRXCThinkAreaMap& area, int col, int row, int group) {
  int bc, br;
  NRXCThinkAreaMap::HexToBlock(col, row, &bc, &br);
  return IsBlockWeaklyHeld(area, bc, br, group);
}
