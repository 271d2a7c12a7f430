/*
 * Finds a merge partner for a weakened troop, together with the cheapest hex beside it, and then
 * moves there to merge. ChoosePartner leaves its result in the approach and partner fields, and
 * Execute reads only those, so it does nothing while approachCol is still -1.
 */
#include "game/think/think_merge.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/map/hex.h"
#include "game/state/master/weapon.h"
#include "game/think/hex_scans.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

constexpr uint8_t kGoalFlags = 0x07;

}  // namespace

bool NRXCThinkMergeFar::ChoosePartner() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !knownRange || !game_.RuleOption(kRuleMerge)) return false;
  const int n = t.LivingUnits();
  // Exactly half still passes: with 10 units per troop, 5 living units go on and 6 are refused.
  // The division rounds down, so 9 per troop allows 4.
  if (w->unitsPerTroop / 2 < n || n >= t.maxUnits || (t.goalMarks & kGoalFlags) || t.distinction > 0) return false;
  NRXCMergePartnerScan scan(game_, side, troop, t.GetMovePoints(game_) * radiusFactor, knownRange);
  scan.RunFromTroop();
  for (const NRXCHexVisitResult& r : scan.Items()) {
    int best = kNoCost, bestCol = -1, bestRow = -1;
    for (int d = 0; d < kDirectionCount; ++d) {
      NRXCHexPoint p;
      game_.Map().HexNeighbor(&p, r.col, r.row, d);
      if (p.col < 0) continue;
      const int cost = knownRange->GetReachCost(p.col, p.row, -1);
      // A negative cost rules the hex out. Equal costs keep the lower direction number, since only
      // a strictly cheaper hex replaces the best.
      if (cost < 0 || cost >= best) continue;
      if (game_.IsHexLayerOtherTroop(p.col, p.row, w->layer, side, troop)) continue;
      if (!game_.CanCrossHexEdge(r.col, r.row, d)) continue;
      best = cost;
      bestCol = p.col;
      bestRow = p.row;
    }
    if (bestCol < 0) continue;
    approachCol = bestCol;
    approachRow = bestRow;
    partnerId = r.value2;
    partnerValue = r.value;
    return true;
  }
  return false;
}

void NRXCThinkMergeFar::Execute() {
  if (approachCol >= 0) MoveAndAct(approachCol, approachRow, think_mode::kMerge, partnerId, partnerValue);
}
