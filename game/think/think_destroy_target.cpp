/*
 * Chooses a building or a bridge hex for an engineer to destroy, stores the choice as an order on
 * the troop and later carries it out. FindTarget tries buildings first and turns to
 * ChooseBridgeCut only when none qualifies. ContinueOrder and Execute work from the stored order
 * alone, so they must agree on its two forms: orderArg1 holds a building number counted from 1, or
 * 0 when orderArg2 packs a bridge hex.
 */
#include "game/think/think_destroy_target.h"

#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/action_codes.h"
#include "game/think/hex_scans.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

constexpr int kBridgePieceTerrain = 53;

// The row goes in the high 16 bits and the column in the low 16, so column 5, row 3 gives 196613.
int Packed32(int col, int row) { return (row << 16) | col; }

}  // namespace

bool NRXCThinkDestroyTarget::ContinueOrder() {
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*game_.Troops().GetTroop(side, troop));
  if (o.orderCode != kOrderDestroyTarget) return false;
  if (o.orderArg1 == 0) {
    const int col = NRXCThinkOrder::PackedCol(o.orderArg2), row = NRXCThinkOrder::PackedRow(o.orderArg2);
    // A bridge order lasts only while the hex still has bridge terrain; once the piece is gone the
    // troop needs a new target.
    return game_.Map().IsOnMap(col, row) && game_.EffectiveTerrain(col, row) == kBridgePieceTerrain;
  }
  if (o.orderArg1 > game_.GetBuildingCount()) return false;
  const NRXCBuilding& b = *game_.GetBuilding(o.orderArg1 - 1);
  // Owner 0 stays a valid target, while other owners are a side plus one. A change to an owner
  // that is not hostile, or the loss of the building, ends the order.
  return (b.owner == 0 || game_.IsHostile(side, b.owner - 1)) && b.IsIntact();
}

bool NRXCThinkDestroyTarget::ChooseBridgeCut() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  NRXCBridgeCutScan scan(game_, side, troop, knownRange, t.fuel / 2);
  if (area) scan.area = area;
  scan.Run(t.col, t.row, t.fuel / 2);
  for (const NRXCHexVisitResult& r : scan.Items()) {
    const int bridgeCol = r.value2 & 0xFFFF, bridgeRow = (r.value2 >> 16) & 0xFFFF;
    const int building = game_.FindBuildingAt(bridgeCol, bridgeRow);
    if (building >= 0 && (IsBuildingClaimed(building + 1) || !MayStrikeBuildingHex(game_, building + 1, side, delegated)))
      continue;
    // FindBuildingAt gives a negative index where no building stands; -1 + 1 stores 0, which
    // selects the bridge form. With a building on the hex the order becomes a building order
    // instead.
    NRXCThinkOrder::Write(t, kOrderDestroyTarget, r.col, r.row, building + 1, NRXCThinkOrder::PackHex(bridgeCol, bridgeRow),
                          0);
    return true;
  }
  return false;
}

bool NRXCThinkDestroyTarget::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !knownRange || !game_.RuleOption(kRuleBombing) ||
      !(w->HasAttribute(kWeaponStructureWork) || w->HasAttribute(kWeaponEngineering)))
    return false;
  const NRXCThinkOrder own = NRXCThinkOrder::Read(t);
  // A carried troop that is bound for a post, by order or by link, keeps to that instead of taking
  // a demolition job.
  if ((t.flags & kTroopCarried) && (own.orderCode == kOrderGarrison || t.thinkLink != 0)) return false;
  int mask = 0;
  // Bit s + 1 stands for side s, in line with the owner numbering: hostile sides 0 and 2 give 2 +
  // 8 = 10.
  for (int s = 0; s < kSideCount; ++s)
    if (s != side && game_.IsSideInPlay(s) && game_.IsHostile(side, s)) mask |= 1 << (s + 1);
  const int mp = t.GetMovePoints(game_);
  // With 6 move points the base reach is 12; level 0 adds another 12 and kLevelNotHostileLand adds
  // 6.
  int reach = 2 * mp;
  if (level == 0) reach += 2 * mp;
  if (level == kLevelNotHostileLand) reach += mp;
  NRXCBuildingStrikeScan scan(game_, side, troop, mask, 0, knownRange);
  scan.reach = reach;
  scan.RunFromTroop();
  for (const NRXCHexVisitResult& r : scan.Items()) {
    const int building = game_.FindBuildingAt(r.value2 & 0xFFFF, (r.value2 >> 16) & 0xFFFF);
    if (building < 0 || IsBuildingClaimed(building + 1) || !MayStrikeBuildingHex(game_, building + 1, side, delegated))
      continue;
    NRXCThinkOrder::Write(t, kOrderDestroyTarget, r.col, r.row, building + 1, 0, 0);
    return true;
  }
  return level == kLevelOwnLand && ChooseBridgeCut();
}

void NRXCThinkDestroyTarget::Execute() {
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*game_.Troops().GetTroop(side, troop));
  if (o.orderCode != kOrderDestroyTarget) return;
  int col, row;
  if (o.orderArg1 > 0 && o.orderArg1 <= game_.GetBuildingCount()) {
    col = game_.GetBuilding(o.orderArg1 - 1)->col;
    row = game_.GetBuilding(o.orderArg1 - 1)->row;
  } else {
    col = NRXCThinkOrder::PackedCol(o.orderArg2);
    row = NRXCThinkOrder::PackedRow(o.orderArg2);
    // The terrain is tested again because the bridge may have changed since the order was written.
    if (!game_.Map().IsOnMap(col, row) || game_.EffectiveTerrain(col, row) != kBridgePieceTerrain) return;
  }
  MoveAndAct(o.orderCol, o.orderRow, think_mode::kDestroy, Packed32(col, row), -1);
}
