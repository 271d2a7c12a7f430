/*
 * Sends a troop that can capture to a building within this turn's move points. FindTarget stores
 * the hex in targetCol and targetRow and Execute captures there, so FindTarget has to run first on
 * the same object. FindTarget judges by reach cost alone, so the chosen hex may still be blocked
 * by a friend, which Execute sorts out before moving.
 */
#include "game/think/think_capture_building.h"

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/think/action_codes.h"
#include "game/think/think_order.h"
#include "game/think/think_constants.h"

using namespace nrxc;

namespace {

// Same value as kOrderBoardTransport in think_constants.h; the two have to change together.
constexpr int kBoardTransportOrder = 23;

}  // namespace

bool NRXCThinkCaptureBuilding::FindTarget() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !w->HasAttribute(kWeaponCaptures) || !knownRange) return false;
  if (NRXCThinkOrder::Read(t).orderCode == kBoardTransportOrder) return false;
  const int mp = t.GetMovePoints(game_);
  // thinkLink is a 1-based building number, with 0 for none. A linked building within reach this
  // turn is taken at once, without being compared with the others.
  if (t.thinkLink != 0 && t.thinkLink <= game_.GetBuildingCount()) {
    const NRXCBuilding& post = *game_.GetBuilding(t.thinkLink - 1);
    const int c = knownRange->GetReachCost(post.col, post.row, -1);
    if (c >= 0 && c <= mp) {
      targetCol = post.col;
      targetRow = post.row;
      return true;
    }
    // A post a friend or nobody holds can wait; a post the enemy took cannot.
    if (post.owner == 0 || !game_.IsHostile(side, post.owner - 1)) return false;
  }
  // The lowest reach cost wins and the bonus only breaks ties: cost 3 with bonus 0 beats cost 4
  // with bonus 15. On a full tie the building met first stays.
  int best = kNoCost, bestBonus = -1;
  for (int i = 0; i < game_.GetBuildingCount(); ++i) {
    const NRXCBuilding& b = *game_.GetBuilding(i);
    if (!MayStrikeBuildingHex(game_, i + 1, side, delegated)) continue;
    const int c = knownRange->GetReachCost(b.col, b.row, -1);
    if (c < 0 || c > mp) continue;
    const NRXCLandType* land = game_.Master().LandType(b.terrainType);
    const int bonus = (land && land->productionClasses != 0 ? 10 : 0) + (b.owner != 0 ? 5 : 0);
    if (c < best || (c == best && bonus > bestBonus)) {
      best = c;
      bestBonus = bonus;
      targetCol = b.col;
      targetRow = b.row;
    }
  }
  return targetCol >= 0;
}

void NRXCThinkCaptureBuilding::Execute() {
  if (targetCol < 0 || !knownRange) return;
  if (!knownRange->IsDestination(targetCol, targetRow)) {
    // An own troop in the way is asked to make room first.
    const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
    const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
    NRXCHexTroopRef occupant;
    if (w && game_.GetHexTroop(targetCol, targetRow, w->layer, &occupant) && occupant.table == side &&
        occupant.index != troop && MakeWay(occupant.index)) {
      // The range was worked out with the occupant still in place, so it is computed and marked
      // again before the destination test below.
      knownRange->Compute();
      knownRange->MarkDestinations(false);
    }
  }
  if (knownRange->IsDestination(targetCol, targetRow)) MoveAndAct(targetCol, targetRow, think_mode::kCapture, 0, 0);
}
