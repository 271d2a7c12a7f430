/*
 * Lets a ground troop break off its current action to occupy an own building that enemy capturers
 * threaten. Run scans the own buildings in reach, asks IsThreatened about each, and sends the
 * troop to the first ones that qualify until a step takes effect. A caller that gets true must
 * stop, because the troop has acted or no longer exists.
 */
#include "game/think/think_guard_step.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/hex_scans.h"
#include "game/think/think_proc_action.h"

using namespace nrxc;

namespace {

constexpr int kThreatRadius = 4;
constexpr int kStepLevel = 2;

}  // namespace

NRXCThinkGuardStep::NRXCThinkGuardStep(NRXCGame& game, int s, int t, NRXCMoveRange* r)
    : side(s), troop(t), range(r), game_(game) {}

bool NRXCThinkGuardStep::IsThreatened(int col, int row) const {
  for (int s = 0; s < kTroopTableCount; ++s) {
    // Skipping allied tables leaves only hostile troops; one visible capturer is enough for a
    // threat.
    if (game_.IsAllied(side, s)) continue;
    for (int i = 0; i < game_.Troops().GetTroopCount(s); ++i) {
      const NRXCTroop& o = *game_.Troops().GetTroop(s, i);
      if (!o.IsOnMap() || (o.flags & (kTroopOffMapMask | kTroopInProduction))) continue;
      const NRXCWeapon* w = game_.Master().WeaponById(o.weaponId);
      if (!w || w->layer != kLayerGround || !w->HasAttribute(kWeaponCaptures)) continue;
      if (HexDistance({col, row}, {o.col, o.row}) > kThreatRadius) continue;
      if (game_.IsTroopSeenBy(side, s, i)) return true;
    }
  }
  return false;
}

bool NRXCThinkGuardStep::Run() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || w->layer != kLayerGround || !range) return false;
  const int mp = t->GetMovePoints(game_);
  NRXCOwnBuildingInReachScan scan(game_, side, troop, mp, range);
  scan.Run(t->col, t->row, mp);
  for (const NRXCHexVisitResult& hex : scan.Items()) {
    if (!IsThreatened(hex.col, hex.row)) continue;
    NRXCThinkStepAction step(game_, side, troop, kStepLevel);
    // The step shares the caller's movement range instead of working out its own.
    step.knownRange = range;
    step.targetCol = hex.col;
    step.targetRow = hex.row;
    step.Run();
    // The troop is fetched again because the step may have used it up. If it still exists and has
    // not acted, the step came to nothing and the next threatened building is tried.
    const NRXCTroop* after = game_.Troops().GetTroop(side, troop);
    if (!after->IsUsed() || (after->flags & kTroopActed)) return true;
  }
  return false;
}
