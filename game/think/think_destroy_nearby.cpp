/*
 * Sends a troop fit for structure or engineering work to destroy a nearby target, if the bombing
 * rule is on. FindTarget runs up to two scans and lets TakeFirstApproach pick a target together
 * with a hex beside it to stand on. Execute uses both, so it does nothing until FindTarget has
 * succeeded.
 */
#include "game/think/think_destroy_nearby.h"

#include "game/rules/area_visitors.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/hex_scans.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

constexpr int kTroopMode = 0;
constexpr int kLooseEndMode = 1;

}  // namespace

// Takes the first target in scan order that has an affordable destination next to it, not the
// cheapest of all. The minimum radius of 1 rules out the target's own hex.
bool NRXCThinkDestroyNearby::TakeFirstApproach(const NRXCThinkHexScan& scan) {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  for (const NRXCHexVisitResult& r : scan.Items()) {
    NRXCNearestDestinationVisitor v(game_, *knownRange, true);
    v.allowZoc = 1;
    v.costLimit = t.GetMovePoints(game_);
    v.minRadius = 1;
    v.Run(r.col, r.row, 1);
    if (v.best.col < 0) continue;
    approachCol = v.best.col;
    approachRow = v.best.row;
    targetCol = r.col;
    targetRow = r.row;
    return true;
  }
  return false;
}

bool NRXCThinkDestroyNearby::FindTarget() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !knownRange || !game_.RuleOption(kRuleBombing) ||
      !(w->HasAttribute(kWeaponStructureWork) || w->HasAttribute(kWeaponEngineering)))
    return false;
  // The troop acts from a neighbouring hex, so the target may lie one hex beyond its move: 5 move
  // points give radius 6.
  const int radius = t.GetMovePoints(game_) + 1;
  {
    NRXCBridgeTargetScan scan(game_, side, troop, t.GetStrength(game_, -1), kTroopMode, knownRange);
    scan.Run(t.col, t.row, radius);
    if (TakeFirstApproach(scan)) return true;
  }
  // Runs only when the first scan gave no usable approach.
  NRXCBridgeTargetScan scan(game_, side, troop, t.LivingUnits(), kLooseEndMode, knownRange);
  scan.Run(t.col, t.row, radius);
  return TakeFirstApproach(scan);
}

void NRXCThinkDestroyNearby::Execute() {
  if (approachCol >= 0)
    MoveAndAct(approachCol, approachRow, think_mode::kDestroy, (targetRow << 16) | targetCol, -1);
}
