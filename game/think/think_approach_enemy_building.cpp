/*
 * Leads a troop to a randomly chosen hex near an enemy building and keeps it there for a few
 * checks. FindTarget collects buildings that can be approached, draws one, and writes the building
 * and the waiting hex into the standing order. ContinueOrder tests that order and counts the
 * checks made at the hex, while Execute prefers an attack and otherwise moves toward the hex.
 */
#include "game/think/think_approach_enemy_building.h"

#include <vector>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/think/attack_choice.h"
#include "game/think/hex_scans.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"

using namespace nrxc;

namespace {

constexpr int kNearBuilding = 6;
constexpr int kChecksAtHex = 3;
constexpr uint16_t kNoTargetSide = 0xFFFF;

}  // namespace

bool NRXCThinkApproachEnemyBuilding::IsEnemyBuilding(int building) const {
  // An order without a building holds 0 and arrives here as -1, so this test also covers
  // ContinueOrder's unchecked subtraction.
  if (building < 0 || building >= game_.GetBuildingCount()) return false;
  const NRXCBuilding& b = *game_.GetBuilding(building);
  if (b.owner == 0) return false;
  const int owner = b.owner - 1;
  if (game_.IsHostile(side, owner)) return true;
  return game_.HasTreaty(side, owner) && !game_.IsSideTerritoryAllied(side, b.col, b.row);
}

bool NRXCThinkApproachEnemyBuilding::ContinueOrder() {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return false;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  if (o.orderCode != kOrderApproachEnemyBuilding || !IsEnemyBuilding(o.orderArg1 - 1)) return false;
  // Away from the waiting hex the order goes on without touching the counter.
  if (t->col != NRXCThinkOrder::PackedCol(o.orderArg2) || t->row != NRXCThinkOrder::PackedRow(o.orderArg2)) return true;
  // The counter starts at 0 and values 0 to 3 pass, so four checks at the hex keep the order and
  // the fifth ends it.
  if (o.orderArg3 > kChecksAtHex) return false;
  NRXCThinkOrder::SetArg3(*t, o.orderArg3 + 1);
  return true;
}

bool NRXCThinkApproachEnemyBuilding::FindTarget() {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !plainRange) return false;
  if ((w->weaponType == kWeaponTypeCarrier || w->weaponType == kWeaponTypeHeliCarrier) &&
      !(t->flags & kTroopCarriesCargo))
    return false;
  std::vector<int> list;
  for (int i = 0; i < game_.GetBuildingCount(); ++i) {
    if (!IsEnemyBuilding(i)) continue;
    const NRXCBuilding& b = *game_.GetBuilding(i);
    NRXCFirstReachableHexScan near(game_, side, troop, plainRange);
    near.Run(b.col, b.row, kNearBuilding);
    if (near.resultCol >= 0) list.push_back(i);
  }
  // With no building approachable within 6 hexes, the capital of the side's chosen opponent
  // becomes the single candidate.
  if (list.empty()) {
    const uint16_t target = game_.GetSide(side)->thinkOpponent;
    if (target != kNoTargetSide && target < kSideCount) {
      int cc = -1, cr = -1;
      game_.GetCapitalPosition(target, &cc, &cr);
      const int b = game_.Map().IsOnMap(cc, cr) ? game_.FindBuildingAt(cc, cr) : -1;
      if (b >= 0) list.push_back(b);
    }
  }
  if (list.empty()) return false;
  const int building = list[game_.Random(0, static_cast<int>(list.size()) - 1)];
  const NRXCBuilding& b = *game_.GetBuilding(building);
  NRXCFirstReachableHexScan first(game_, side, troop, plainRange);
  // The search radius is the troop's fuel, so a building picked above can still fail here.
  first.Run(b.col, b.row, t->fuel);
  if (first.resultCol < 0) return false;
  NRXCReachableHexScan around(game_, side, troop, plainRange);
  // Hexes 3 to 6 away from the reachable hex are preferred; only when there are none does the ring
  // at 1 to 2 serve.
  around.minRadius = 3;
  around.Run(first.resultCol, first.resultRow, 6);
  if (around.Count() == 0) {
    around.minRadius = 1;
    around.Run(first.resultCol, first.resultRow, 2);
  }
  if (around.Count() == 0) return false;
  const NRXCHexVisitResult& hit = around.Item(game_.Random(0, around.Count() - 1));
  // ContinueOrder and Execute read the hex from the packed argument; the final 0 starts the check
  // counter.
  NRXCThinkOrder::Write(*t, kOrderApproachEnemyBuilding, hit.col, hit.row, building + 1,
                        NRXCThinkOrder::PackHex(hit.col, hit.row), 0);
  return true;
}

void NRXCThinkApproachEnemyBuilding::Execute() {
  if (AttackIfChosen(game_, *this)) return;
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  MoveAndAct(NRXCThinkOrder::PackedCol(o.orderArg2), NRXCThinkOrder::PackedRow(o.orderArg2), think_mode::kMoveNear, 0, 0);
}
