/*
 * Lays a temporary bridge on a neighbouring hex. CanDoAt asks for an engineering weapon, enough
 * kind 11 ammo and at least one hex from CollectTargetHexes; CollectFarSideHexes gives the hexes
 * the bridge may lead on to. ExecuteAt turns the cell into bridge terrain, picks its tile with
 * BridgePieceFor and files a record holding the former cell. It tests the hex again but not the
 * ammo or the weapon, so CanDoAt has to come first.
 */
#include "game/rules/troop_command_bridge.h"

#include "game/rules/action_state.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

// ExecuteAt spends the same amount as a plain 3, so the two have to change together.
constexpr int kBridgeEngineeringCost = 3;

constexpr int8_t kBridgePieces[6][6] = {
    {2, 2, 8, 2, 4, 2}, {0, 0, 0, 7, 0, 3}, {8, 1, 1, 1, 6, 1},
    {2, 7, 2, 2, 2, 5}, {4, 0, 6, 0, 0, 0}, {1, 3, 1, 5, 1, 1},
};

}  // namespace

int BridgePieceFor(int i, int j) {
  if (i < 0 || i > 5 || j < 0 || j > 5) return 0;
  return kBridgePieces[i][j];
}

bool NRXCTroopCommandBridge::CanDoAt(int col, int row, int) const {
  const NRXCWeapon* w = Weapon();
  if (!w || !w->HasAttribute(kWeaponEngineering)) return false;
  if (Troop().GetSlotKind11Ammo(game_) < kBridgeEngineeringCost) return false;
  if (IsBlocked(col, row)) return false;
  std::vector<NRXCHexPoint> list;
  CollectTargetHexes(&list, col, row);
  return !list.empty();
}

void NRXCTroopCommandBridge::CollectTargetHexes(std::vector<NRXCHexPoint>* list, int col, int row) const {
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (!game_.Map().IsOnMap(n.col, n.row)) continue;
    if (game_.IsHexLayerHostile(n.col, n.row, kLayerGround, side_)) continue;
    if (IsBridgeableHex(n.col, n.row)) list->push_back(n);
  }
}

// Finds the direction d back to the approach hex and offers d + 2 to d + 4, the three sides
// opposite it: d = 5 gives 1, 2 and 3. Nothing is added if the from hex is not a neighbour.
void NRXCTroopCommandBridge::CollectFarSideHexes(std::vector<NRXCHexPoint>* list, int fromCol, int fromRow, int col,
                                                 int row) const {
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (n.col != fromCol || n.row != fromRow) continue;
    for (int k = 2; k <= 4; ++k) {
      NRXCHexPoint far;
      game_.Map().HexNeighbor(&far, col, row, (d + k) % 6);
      if (game_.Map().IsOnMap(far.col, far.row)) list->push_back(far);
    }
    return;
  }
}

void NRXCTroopCommandBridge::ExecuteAt(uint32_t target, int extra) {
  const int col = PackedCol(target), row = PackedRow(target);
  if (!game_.Map().IsOnMap(col, row) || !IsBridgeableHex(col, row)) return;
  const NRXCLandType* bridge = game_.Master().LandType(kBridgeHexTerrain);
  NRXCMapCell& cell = *game_.Map().MapCell(col, row);
  // The old terrain, tile and overlay have to be saved before the cell is overwritten:
  // NRXCTroopCommandDestroy puts them back from extra when the bridge falls.
  NRXCHexRecord record;
  record.col = col;
  record.row = row;
  record.durability = bridge ? bridge->destructionDurability : 0;
  record.extra[0] = cell.terrain;
  record.extra[1] = static_cast<uint8_t>(cell.tile & 0xFF);
  record.extra[2] = static_cast<uint8_t>(cell.overlay & 0xFF);
  cell.terrain = static_cast<uint8_t>(kBridgeHexTerrain);
  cell.overlay = 0;
  game_.Map().TerrainChanged();

  const NRXCTroop& t = Troop();
  int i = 0;
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, d);
    if (n.col == t.col && n.row == t.row) {
      i = d;
      break;
    }
  }
  const uint32_t onward = static_cast<uint32_t>(extra);
  // Straight across is the fallback when extra names none of the three far-side hexes; with the
  // builder at i = 4 that is direction 1.
  int j = (i + 3) % 6;
  for (int k = 2; k <= 4; ++k) {
    NRXCHexPoint n;
    game_.Map().HexNeighbor(&n, col, row, (i + k) % 6);
    if (n.col == PackedCol(onward) && n.row == PackedRow(onward)) {
      j = (i + k) % 6;
      break;
    }
  }
  cell.tile = static_cast<uint16_t>(BridgePieceFor(i, j));
  game_.Kind10Hexes().push_back(record);
  if (NRXCMapCellBits* bits = game_.GetMapCellBits()) bits->Set(col, row);

  GainExperience();
  Troop().UseSlotKind11Ammo(game_, 3);
  game_.History().LogBridge(table_, troop_);
  game_.Action().buildingLinksDirty = 1;
}
