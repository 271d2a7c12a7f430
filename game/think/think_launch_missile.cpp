/*
 * Chooses a missile slot and a target hex at random and fires through the normal troop command.
 * FindTarget goes through the loaded slots and lets TakeRandomTarget store hex, slot and missile
 * together; Execute relies on those fields and does nothing while slot or missile is negative.
 */
#include "game/think/think_launch_missile.h"

#include <algorithm>

#include "game/rules/area_visitors.h"
#include "game/rules/route_execution.h"
#include "game/rules/rules_constants.h"
#include "game/rules/target_visitors.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/action_codes.h"
#include "game/think/think_constants.h"

using namespace nrxc;

namespace {

constexpr int kMinimumRadius = 2;

}  // namespace

bool NRXCThinkLaunchMissile::TakeRandomTarget(const std::vector<NRXCHexVisitResult>& hexes, int s, int missile) {
  if (hexes.empty()) return false;
  const NRXCHexVisitResult& e = hexes[game_.Random(0, static_cast<int>(hexes.size()) - 1)];
  // A delegated side may not strike allied territory or a building hex that the rules protect. A
  // refused hex is not replaced by another from the same list, and the stored target stays
  // unchanged.
  if (delegated) {
    if (game_.IsSideTerritoryAllied(side, e.col, e.row)) return false;
    if (!MayStrikeBuildingHex(game_, game_.FindBuildingAt(e.col, e.row) + 1, side, 1)) return false;
  }
  targetCol = e.col;
  targetRow = e.row;
  slot = s;
  missileId = missile;
  return true;
}

bool NRXCThinkLaunchMissile::FindTarget() {
  if (game_.Random(0, 2) != 0) return false;
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  std::vector<int> slots;
  if (!w || !t.CollectFireSlots(game_, 1, &slots, 0)) return false;
  // Leaving the building to fire needs the troop's layer of the hex free.
  if ((t.flags & kTroopInBuilding) && game_.IsHexLayerOccupied(t.col, t.row, w->layer)) return false;
  // The first slot that yields an accepted hex wins. Strike hexes are tried only when the missile
  // has no listed targets; if it has some but the drawn one is refused, the next slot follows.
  for (int s : slots) {
    const int missile = w->SlotArmamentLaunchedWeapon(game_, s);
    NRXCMissileTargetVisitor targets(game_, side, missile, t.col, t.row, kMissileTargetsListed, false);
    targets.minRadius = kMinimumRadius;
    targets.RunFromLaunch();
    if (targets.Count() > 0) {
      if (TakeRandomTarget(targets.Results(), s, missile)) return true;
      continue;
    }
    NRXCMissileStrikeVisitor strikes(game_, side, missile, t.col, t.row);
    strikes.minRadius = kMinimumRadius;
    // The visitor's own flight range bounds the strike; the walk covers the map.
    strikes.Run(t.col, t.row, std::max(game_.Map().width, game_.Map().height));
    if (strikes.Count() > 0 && TakeRandomTarget(strikes.Results(), s, missile)) return true;
  }
  return false;
}

void NRXCThinkLaunchMissile::Execute() {
  if (slot < 0 || missileId < 0) return;
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  // The command runs between the begin and end calls, which must stay paired around it.
  game_.BeginAutoTroopAction(side, troop, knownRange);
  // Each argument packs two values, the first in the upper 16 bits: row 3 and column 5 become 3 *
  // 65536 + 5 = 196613, and slot and missile follow the same pattern.
  ExecuteTroopCommand(game_, {}, t.col, t.row, kCommandFire, (targetRow << 16) | targetCol, (slot << 16) | missileId,
                      0);
  game_.EndAutoTroopAction();
  game_.ThinkProgress().StepThinkProgress();
}
