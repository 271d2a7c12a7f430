/*
 * Finds an area shot that lands beside a hostile troop and issues it. ChooseStrike picks a slot,
 * then walks through the hostile sides, their troops, the possible firing hexes and the neighbours
 * of the troop, and stops at the first combination that fits. The result lives in the public
 * fields, not in a stored order, so Execute must run on the same object after a successful search.
 */
#include "game/think/think_ground_strike.h"

#include "game/rules/combat_pair.h"
#include "game/rules/rules_constants.h"
#include "game/state/game.h"
#include "game/state/master/armament.h"
#include "game/state/master/weapon.h"
#include "game/think/attack_choice.h"
#include "game/think/hex_scans.h"
#include "game/think/think_strike_sides.h"

using namespace nrxc;

namespace {

// Goal flags of a troop: bits 0 and 2 mark the scenario's goal troops, bit
// 1 a transport destination.
constexpr int kGoalTroopBits = 0x05;
constexpr int kGoalTransportBit = 0x02;

}  // namespace

int NRXCThinkGroundStrike::ChooseSlot() const {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w) return -1;
  int best = -1, bestRange = -1;
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    if (!w->SlotHasArmament(game_, s) || t.ammo[s] == 0) continue;
    if (!(w->SlotArmamentFlags(game_, s) & kArmamentSplash)) continue;
    // The slot must hurt at least one of the two armour classes. Among those that pass, the
    // longest range wins, and the first slot wins a tie.
    if (w->SlotAttackValue(game_, s, kTargetArmourHard) <= 0 && w->SlotAttackValue(game_, s, kTargetArmourSoft) <= 0)
      continue;
    const int r = w->SlotRange(game_, s);
    if (r > bestRange) {
      best = s;
      bestRange = r;
    }
  }
  return best;
}

bool NRXCThinkGroundStrike::MayStrikeSide(int enemySide) const {
  // A side down to its last troop may be struck whatever the goals. Otherwise a goal troop depends
  // on goalDestroy alone, even if it also has a transport destination, and a troop with no goal
  // marks may not strike.
  if (game_.CountTroops(enemySide) == 1) return true;
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  if (t.goalMarks & kGoalTroopBits) return game_.GetSide(side)->goalDestroy != 0;
  return (t.goalMarks & kGoalTransportBit) != 0;
}

bool NRXCThinkGroundStrike::ChooseStrike() {
  if (!game_.RuleOption(kRuleIndirectHexTarget) || !knownRange) return false;
  const int s = ChooseSlot();
  if (s < 0) return false;
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon& w = *game_.Master().WeaponById(t.weaponId);
  const int range = w.SlotRange(game_, s);
  // A limit of 0 leaves only firing hexes that cost nothing to reach; the special armament may
  // spend the full move points first.
  const int costLimit = (w.SlotArmamentFlags(game_, s) & kArmamentSpecial) ? t.GetMovePoints(game_) : 0;
  const int hostile = HostileSidesInPlay(game_, side);
  for (int i = 0; i < kSideCount; ++i) {
    if (!((hostile >> i) & 1) || !MayStrikeSide(i)) continue;
    for (int j = 0; j < game_.Troops().GetTroopCount(i); ++j) {
      const NRXCTroop& o = *game_.Troops().GetTroop(i, j);
      if (!o.IsOnMap() || (o.flags & (kTroopInProduction | kTroopOffMapMask))) continue;
      const NRXCWeapon* ow = game_.Master().WeaponById(o.weaponId);
      if (!ow || w.SlotAttackValue(game_, s, ow->TargetClass()) <= 0) continue;
      if (delegated && game_.IsSideTerritoryAllied(side, o.col, o.row)) continue;
      NRXCReachableDestinationScan scan(game_, side, troop, costLimit, knownRange);
      // The shot lands one hex away from the troop, so the firing hex may be one farther than the
      // range. With range 3, a hex 4 away from the troop serves if a neighbour lies 3 away.
      scan.Run(o.col, o.row, range + 1);
      for (const NRXCHexVisitResult& f : scan.Items()) {
        for (int d = 0; d < kDirectionCount; ++d) {
          NRXCHexPoint n{-1, -1};
          game_.Map().HexNeighbor(&n, o.col, o.row, d);
          if (n.col < 0 || HexDistance(n, {f.col, f.row}) > range) continue;
          // The aim hex must also pass the placement test for this side.
          if (!game_.CanPlaceOnHex(side, n.col, n.row, 1, troop)) continue;
          firingCol = f.col;
          firingRow = f.row;
          targetCol = n.col;
          targetRow = n.row;
          slot = s;
          return true;
        }
      }
    }
  }
  return false;
}

void NRXCThinkGroundStrike::Execute() {
  if (slot < 0 || targetCol < 0) return;
  IssueAttack(game_, *this, {kHexTargetTable, PackHex(targetCol, targetRow), firingCol, firingRow, slot});
}
