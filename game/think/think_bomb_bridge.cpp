/*
 * Finds a bridge target for the troop's first usable armament and a hex to strike it from. The
 * result is kept in members rather than in the troop's order, so Execute must follow FindTarget on
 * the same object.
 */
#include "game/think/think_bomb_bridge.h"

#include "game/rules/area_visitors.h"
#include "game/rules/hit_evaluation.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/armament.h"
#include "game/state/master/weapon.h"
#include "game/think/hex_scans.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

constexpr int kTroopMode = 0;
constexpr int kDestroy = 5;
constexpr uint16_t kMovingFire = 0x80;

}  // namespace

bool NRXCThinkBombBridge::FindTarget() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w || !knownRange || !game_.RuleOption(kRuleBombing)) return false;
  const int s = FirstUsableArmamentSlot(game_, side, troop, 0, 0);
  if (s < 0) return false;
  const NRXCArmament* arm = w->SlotArmament(game_, s);
  if (!arm) return false;
  if (game_.RuleOption(kRuleSupplyCosts) && arm->ammoPrice > kMaxShotPrice) return false;
  const int range = w->SlotRange(game_, s);
  int reach = range;
  // Armaments with this attribute look further: range 2 with 8 movement points scans 10 hexes out,
  // otherwise 2.
  if (arm->attributes & kMovingFire) reach += t.GetMovePoints(game_);
  NRXCBridgeTargetScan scan(game_, side, troop, arm->buildingDamage * t.LivingUnits(), kTroopMode, knownRange);
  scan.Run(t.col, t.row, reach);
  for (const NRXCHexVisitResult& r : scan.Items()) {
    NRXCNearestOpenDestinationVisitor v(game_, *knownRange);
    v.useRouteCost = 1;
    v.allowZoc = 1;
    v.safe = 1;
    // The firing hex must be reachable with one turn's movement and, by the minimum radius, cannot
    // be the target's own hex.
    v.costLimit = t.GetMovePoints(game_);
    v.minRadius = 1;
    v.Run(r.col, r.row, range);
    if (v.best.col < 0) continue;
    approachCol = v.best.col;
    approachRow = v.best.row;
    targetCol = r.col;
    targetRow = r.row;
    return true;
  }
  return false;
}

void NRXCThinkBombBridge::Execute() {
  if (approachCol < 0) return;
  const int s = FirstUsableArmamentSlot(game_, side, troop, 0, 0);
  // The target goes in as one number, row in the upper half: row 3, column 5 gives 196613.
  MoveAndAct(approachCol, approachRow, kDestroy, (targetRow << 16) | targetCol, s);
}
