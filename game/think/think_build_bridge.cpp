/*
 * Plans and lays a bridge from a work hex across to a far bank. FindTarget scans for sites within
 * the troop's fuel and stores three places in the order: the work hex, the bridge hex and the far
 * hex. ContinueOrder tests all of them again before each further try, and Execute hands them on as
 * one bridge command. IsWorthBridging is the shared filter, so a site is accepted and kept by the
 * same rule.
 */
#include "game/think/think_build_bridge.h"

#include <memory>
#include <utility>

#include "game/rules/move_range.h"
#include "game/rules/troop_command.h"
#include "game/state/game.h"
#include "game/think/hex_scans.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

int Packed32(int col, int row) { return (row << 16) | col; }

}  // namespace

bool NRXCThinkBuildBridge::IsWorthBridging(int workCol, int workRow, int farCol, int farRow) const {
  bool sameRegionTest = false;
  if (level == kLevelOwnLand) sameRegionTest = !game_.IsOwnTerritory(side, farCol, farRow);
  // The game names its hostile-territory test "friend".
  if (level == kLevelNotHostileLand) sameRegionTest = game_.IsSideTerritoryFriend(side, farCol, farRow);
  // Under the two level settings above, only far hexes that fail the territory test need the
  // region comparison; for others the bridge counts as worthwhile.
  if (!sameRegionTest) return true;
  const int a = ThinkRegionAt(game_, *this, workCol, workRow);
  // Region 0 at the work hex passes without comparison, even when the far hex gives 0 too.
  return a == 0 || a != ThinkRegionAt(game_, *this, farCol, farRow);
}

bool NRXCThinkBuildBridge::ContinueOrder() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (o.orderCode != kOrderBuildBridge || !knownRange) return false;
  const int farCol = NRXCThinkOrder::PackedCol(o.orderArg2), farRow = NRXCThinkOrder::PackedRow(o.orderArg2);
  if (!IsWorthBridging(o.orderCol, o.orderRow, farCol, farRow)) return false;
  if (knownRange->GetReachCost(o.orderCol, o.orderRow, -1) < 0) return false;
  if (!NRXCTroopCommand(game_, side, troop)
           .IsBridgeableHex(NRXCThinkOrder::PackedCol(o.orderArg1), NRXCThinkOrder::PackedRow(o.orderArg1)))
    return false;
  // Measures the land route from bank to bank, starting at the work hex and not at the troop's
  // present place.
  NRXCMoveRange overland(game_, side, troop);
  overland.col = o.orderCol;
  overland.row = o.orderRow;
  overland.movePoints = t.fuel;
  overland.goalCol = farCol;
  overland.goalRow = farRow;
  overland.useMarks = 0;
  overland.Compute();
  const int cost = overland.GetReachCost(farCol, farRow, -1);
  // An unreachable bank gives a negative cost and keeps the order, as does a cost of 12; a cost of
  // 11 drops it.
  return cost < 0 || cost > kOverlandCost;
}

bool NRXCThinkBuildBridge::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  if (!knownRange || t.GetSlotKind11Ammo(game_) < kMaterial) return false;
  const int region = ThinkRegionAt(game_, *this, t.col, t.row);
  NRXCBridgeSiteScan scan(game_, knownRange, plainRange, region, side, troop);
  if (area) scan.area = area;
  scan.Run(t.col, t.row, t.fuel);
  std::vector<NRXCHexVisitResult> items = scan.Items();
  const int n = static_cast<int>(items.size());
  // Mixes the sites so that the first acceptable one is not simply the first in scan order.
  for (int i = 0; i < n; ++i) std::swap(items[i], items[game_.Random(0, n - 1)]);
  for (const NRXCHexVisitResult& r : items) {
    // Each scan value packs two hexes, the bridge hex in the lower 16 bits and the far hex in the
    // upper 16.
    const uint16_t bridge = static_cast<uint16_t>(r.value & 0xFFFF);
    const uint16_t far = static_cast<uint16_t>((static_cast<uint32_t>(r.value) >> 16) & 0xFFFF);
    if (!IsWorthBridging(r.col, r.row, NRXCThinkOrder::PackedCol(far), NRXCThinkOrder::PackedRow(far))) continue;
    NRXCThinkOrder::Write(t, kOrderBuildBridge, r.col, r.row, bridge, far, 0);
    return true;
  }
  return false;
}

void NRXCThinkBuildBridge::Execute() {
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*game_.Troops().GetTroop(side, troop));
  if (o.orderCode != kOrderBuildBridge) return;
  MoveAndAct(o.orderCol, o.orderRow, think_mode::kBridge,
             Packed32(NRXCThinkOrder::PackedCol(o.orderArg1), NRXCThinkOrder::PackedRow(o.orderArg1)),
             Packed32(NRXCThinkOrder::PackedCol(o.orderArg2), NRXCThinkOrder::PackedRow(o.orderArg2)));
}
