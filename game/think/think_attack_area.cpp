/*
 * Sends a troop into a nearby map block that calls for its type group. FindTarget scans the blocks
 * around the troop, takes the first one it can stop in and writes the stopping hex and the packed
 * block into the order. ContinueOrder later retests that block, and Execute prefers an attack or a
 * guard step before moving on.
 */
#include "game/think/think_attack_area.h"

#include "game/rules/area_visitors.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/think/attack_choice.h"
#include "game/think/block_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_destinations.h"
#include "game/think/think_guard_step.h"
#include "game/think/think_objective_support.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"

using namespace nrxc;

namespace {

constexpr int kOwnershipMin = 1;
constexpr int kOwnershipMax = 14;

}  // namespace

bool NRXCThinkAttackArea::ContinueOrder() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  const NRXCThinkAreaMap* map = area ? area : game_.GetAreaMap();
  if (!w || !map) return false;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  if (o.orderCode != kOrderAttackArea) return false;
  return IsBlockEnemyHeavy(*map, NRXCThinkOrder::PackedCol(o.orderArg1), NRXCThinkOrder::PackedRow(o.orderArg1),
                           WeaponTypeGroup(*w));
}

bool NRXCThinkAttackArea::FindTarget() {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  const NRXCThinkAreaMap* map = area ? area : game_.GetAreaMap();
  if (!w || !map || !knownRange || !MayLeaveCarrier(game_, *this)) return false;
  int bc, br;
  NRXCThinkAreaMap::HexToBlock(t->col, t->row, &bc, &br);
  NRXCBlockThreatScan threats(game_, *map, WeaponTypeGroup(*w));
  threats.Run(bc, br, 0, kFarRing);
  NRXCBlockOwnershipScan open(game_, *map, kOwnershipMin, kOwnershipMax);
  // Blocks from the ownership scan serve only as a fallback, when the threat scan finds none.
  const NRXCBlockHitList* blocks = &threats.hits;
  if (threats.hits.Count() == 0) {
    open.Run(bc, br, 0, kFarRing);
    blocks = &open.hits;
  }
  for (const NRXCBlockHit& block : blocks->Items()) {
    int left, top, right, bottom;
    if (!NRXCThinkAreaMap::BlockRect(game_, block.col(), block.row(), &left, &top, &right, &bottom)) continue;
    NRXCNearestDestinationVisitor near(game_, *knownRange, false);
    near.allowZoc = 1;
    // The search starts at the block's middle, rounded down: columns 10 to 19 give 14. Its radius
    // is the troop's fuel.
    near.Run((left + right) / 2, (top + bottom) / 2, t->fuel);
    const NRXCHexPoint hit = near.best;
    // The stop nearest to the middle may still lie outside the block, in which case the next block
    // is tried.
    if (hit.col < left || hit.col > right || hit.row < top || hit.row > bottom) continue;
    NRXCThinkOrder::Write(*t, kOrderAttackArea, hit.col, hit.row, NRXCThinkOrder::PackHex(block.col(), block.row()),
                          0, 0);
    return true;
  }
  return false;
}

void NRXCThinkAttackArea::Execute() {
  // Attack, guard step and move exclude each other; the first that succeeds ends the action.
  if (AttackIfChosen(game_, *this)) return;
  if (NRXCThinkGuardStep(game_, side, troop, knownRange).Run()) return;
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  MoveAndAct(o.orderCol, o.orderRow, 0, 0, 0);
}
