/*
 * Picks an attack for a computer troop and turns it into an order. AttackIfChosen runs
 * ChooseAttack, which fills an NRXCAttackChoice with target, firing hex and slot, and passes it to
 * IssueAttack. IssueAttack first lets AreaFireInstead try a better hex for area weapons, and
 * otherwise orders the attack on the troop itself. A slot of 100 or more carries a self-destruct
 * through the same structure. The troop, side and movement ranges come from the action object,
 * whose ranges must be set before an attack can be chosen.
 */
#include "game/think/attack_choice.h"

#include <algorithm>
#include <vector>

#include "game/rules/area_visitors.h"
#include "game/rules/attack_estimates.h"
#include "game/rules/combat_pair.h"
#include "game/rules/fire_exchange.h"
#include "game/rules/move_range.h"
#include "game/rules/route_execution.h"
#include "game/state/game.h"
#include "game/state/master/armament.h"
#include "game/state/master/weapon.h"
#include "game/think/hex_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_proc_action.h"

using namespace nrxc;

namespace {

constexpr int kClasses = 8;
constexpr int kSelfDestructKind = 12;
constexpr int kTorpedoKind = 5;
constexpr int kAreaFire = 0x04;
constexpr int kAttackCommand = 1;
constexpr int kSelfDestructCommand = 22;
constexpr int kHexTargetTable = 250;
constexpr int kSeaMoveType = 17;

bool Present(const NRXCTroop& t) { return t.IsOnMap() && !(t.flags & kTroopInProduction); }

// An unknown weapon is worth 0, so killing such a troop never justifies a self-destruct.
int64_t Price(const NRXCGame& game, const NRXCTroop& t) {
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  return w ? w->price : 0;
}

// Empty slots are skipped, so a weapon without armament passes as well.
bool SelfDestructOnly(const NRXCGame& game, const NRXCWeapon& w) {
  for (int s = 0; s < kWeaponSlotCount; ++s)
    if (w.HasArmamentSlot(s) && w.SlotArmamentKind(game, s) != kSelfDestructKind) return false;
  return true;
}

// Tries the reachable hexes in scan order and stops at the first one from which a blast would
// destroy more value than the troop itself is worth. It takes a profitable hex, not the most
// profitable one.
bool ChooseSelfDestruct(NRXCGame& game, NRXCThinkProcAction& action, const NRXCTroop& t, const NRXCWeapon& w,
                        NRXCAttackChoice* out) {
  std::vector<int> slots;
  for (int s = 0; s < kWeaponSlotCount; ++s)
    if (w.SlotArmamentKind(game, s) == kSelfDestructKind && t.ammo[s] > 0) slots.push_back(s);
  // The whole troop counts as lost: three living units at price 100 make 300, so the kills must be
  // worth more than 300.
  const int64_t ownValue = int64_t{t.LivingUnits()} * w.price;
  const int mp = t.GetMovePoints(game);
  NRXCReachableHexScan scan(game, action.side, action.troop, mp, action.knownRange);
  scan.costLimit = mp;
  scan.Run(t.col, t.row, mp);
  bool chosen = false;
  for (const NRXCHexVisitResult& hex : scan.Items()) {
    // The scan lists hexes within the movement points; this keeps those the known range accepts as
    // a place to stop.
    if (!action.knownRange->IsDestination(hex.col, hex.row)) continue;
    std::vector<NRXCSourceEntry> hits;
    game.CollectSelfDestructTargets(&hits, action.side, action.troop, hex.col, hex.row, 1);
    for (const NRXCSourceEntry& hit : hits) {
      const NRXCTroop* target = game.Troops().GetTroop(hit.table, hit.index);
      if (!target) continue;
      for (int s : slots) {
        NRXCCombatPair pair(&game);
        // The pair places the attacker on the candidate hex, so the estimate applies to the blast
        // after the move, while the troop itself stays where it is.
        pair.SetAttacker(action.side, action.troop, hex.col, hex.row, 0);
        pair.SetDefender(hit.table, hit.index);
        pair.selfDestruct = 1;
        pair.entry[0].slot = static_cast<int16_t>(s);
        int hits = 0;
        const int damage = EstimateFireDamage(0, pair, &hits);
        // No hits means no damage to share out, and the division below needs a non-zero count.
        if (hits <= 0) continue;
        const int perHit = damage / hits;
        if (perHit <= 0 || w.strengthPerUnit == 0) continue;  // counted as no kill
        // Rounds up the hits needed to kill one unit. With strength 10 and 4 damage per hit, (10 +
        // 3) / 4 gives 3, so 8 hits kill 2 units, capped at the units still alive.
        const int needed = (w.strengthPerUnit + perHit - 1) / perHit;
        const int kills = std::min(hits / needed, target->LivingUnits());
        if (ownValue < kills * Price(game, *target)) {
          *out = {hit.table, hit.index, hex.col, hex.row, s + 100};
          // The break ends the slot loop alone. Remaining targets around this hex are still tried
          // and a later one that qualifies replaces this choice; then the hex loop stops.
          chosen = true;
          break;
        }
      }
    }
    if (chosen) break;
  }
  return chosen;
}

}  // namespace

// A target that can't be found counts as unsupported, which ranks it with the less favoured
// targets in ChooseAttack.
bool IsTargetUnsupported(NRXCGame& game, int side, int targetTable, int targetIndex) {
  const NRXCTroop* t = game.Troops().GetTroop(targetTable, targetIndex);
  return !t || !game.HasAdjacentFriend(t->col, t->row, side);
}

// Scores the visible enemies table by table, both for firing from the present hex and for moving
// first. The search ends after the first table that yields a choice, so table order outranks score
// between sides. On false, out holds the default -1 values.
bool ChooseAttack(NRXCGame& game, NRXCThinkProcAction& action, NRXCAttackChoice* out) {
  *out = {};
  const int side = action.side;
  const NRXCTroop& t = *game.Troops().GetTroop(side, action.troop);
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (!w || !action.knownRange || !action.openRange) return false;
  // A troop armed solely for self-destruct never reaches the normal search, even when no blast
  // pays off. The count keeps a side from spending its last troop on the map.
  if (t.CanSelfDestruct(game) && game.CountTroopsOnMap(side) > 1 && SelfDestructOnly(game, *w))
    return ChooseSelfDestruct(game, action, t, *w, out);

  // The best ranges per target class are worked out once, as they don't depend on the enemy
  // examined in the loops below.
  int fireRange[kClasses], moveFireRange[kClasses];
  for (int c = 0; c < kClasses; ++c) {
    fireRange[c] = t.GetBestRange(game, c, 0, 0, 0x80);
    moveFireRange[c] = t.GetBestRange(game, c, 1, 0, 0);
  }
  // bestLonely starts true so that both kinds of target can be accepted at first. Once a target
  // with a friend beside it is taken it turns false, and unsupported targets are passed over
  // whatever they score.
  int64_t best = -100000;
  bool bestLonely = true, any = false;
  const int ownCount = game.CountTroops(side);
  const int mp = t.GetMovePoints(game);
  const bool delegated = action.delegated != 0;
  const NRXCThinkAreaMap* area = action.area ? action.area : game.GetAreaMap();
  // The pass at kSideCount covers one more troop table after the sides. It skips the in-play test
  // and has no missile table.
  for (int s = 0; s <= kSideCount; ++s) {
    if (s < kSideCount && (!game.IsSideInPlay(s) || game.IsAllied(side, s))) continue;
    if (delegated && !game.IsHostile(side, s)) continue;
    if (s == kSideCount && game.IsAllied(side, s)) continue;
    const int n = game.CountTroops(s);
    // The more the side outnumbers the enemy, the worse an exchange it accepts: 12 troops against
    // 5 give -(12 / 5) = -2. Testing n first avoids a division by zero.
    const int penalty = n > 0 && n < ownCount ? -(ownCount / n) : 0;
    const int tables[2] = {s, s < kSideCount ? kMissileTableBase + s : -1};
    for (int table : tables) {
      if (table < 0) continue;
      for (int i = 0; i < game.Troops().GetTroopCount(table); ++i) {
        const NRXCTroop& o = *game.Troops().GetTroop(table, i);
        if (!Present(o) || !game.IsTroopSeenBy(side, table, i)) continue;
        if (area && !area->IsHexKnownWide(o.col, o.row)) continue;
        const NRXCWeapon* ow = game.Master().WeaponById(o.weaponId);
        if (!ow) continue;
        // The class indexes the two range arrays, so values outside 0 to 7 must be dropped here.
        const int cls = ow->TargetClass();
        if (cls < 0 || cls >= kClasses) continue;
        const int dist = HexDistance({t.col, t.row}, {o.col, o.row});
        const int value = EvaluateTargetValue(game, side, action.troop, table, i);
        // Refuses a target of value 0 whose estimate falls below the penalty and, under the
        // misfire rule, area fire at a target with allies next to it.
        auto rejected = [&](int est, int slot) {
          if (value == 0 && est < penalty) return true;
          if (game.RuleOption(kRuleMisfireFriends) && slot >= 0 && (w->SlotArmamentFlags(game, slot) & kAreaFire) &&
              game.CountAdjacentAllies(o.col, o.row, side, ow->layer) > 0)
            return true;
          return false;
        };
        // Firing from the present hex is tried first. If it becomes the new best, the continue
        // below moves on to the next enemy, and moving against this one is not considered.
        if (fireRange[cls] > 0 && dist <= fireRange[cls]) {
          const bool lonely = IsTargetUnsupported(game, side, table, i);
          if (lonely <= bestLonely) {
            int slot = -1;
            NRXCAttackExchange ex;
            const int est = EstimateAttackExchange(game, side, action.troop, table, i, dist, 0, &slot, &ex);
            if (slot >= 0 && !rejected(est, slot)) {
              // Value dominates through the factor 100: value 3, loss 120 and kill 200 give 300 -
              // 120 + 200 = 380.
              const int64_t score = int64_t{value} * 100 - ex.lossValue + ex.killValue;
              if (score > best) {
                *out = {table, i, t.col, t.row, slot};
                best = score;
                bestLonely = lonely;
                any = true;
                continue;
              }
            }
          }
        }
        const int r = moveFireRange[cls];
        // A cheap straight-line test that spares distant enemies the estimate and the hex
        // searches.
        if (r <= 0 || mp + r < dist) continue;
        const bool lonely = IsTargetUnsupported(game, side, table, i);
        if (lonely > bestLonely) continue;
        int slot = -1;
        NRXCAttackExchange ex;
        // The firing hex is not known yet, so the exchange is estimated at the full range r, not
        // at the distance finally used.
        const int est = EstimateAttackExchange(game, side, action.troop, table, i, r, 1, &slot, &ex);
        if (slot < 0 || rejected(est, slot)) continue;
        const int64_t m = int64_t{value} * 100 - ex.lossValue + ex.killValue;
        // Ten is the larger of the two factors applied below, so a positive m that fails here
        // can't win with either, and the costly searches are skipped.
        if (m * 10 <= best) continue;
        NRXCNearestOpenDestinationVisitor strict(game, *action.openRange);
        strict.costLimit = mp;
        strict.safe = 1;
        strict.extraTest = w->layer >= 4;
        strict.useRouteCost = game.RuleOption(kRuleInterception) ? 1 : 0;
        // With a range above 1 the search starts at radius 2, which keeps the troop from stopping
        // beside its target.
        strict.minRadius = r > 1 ? 2 : 0;
        strict.Run(o.col, o.row, r);
        NRXCHexPoint hex = strict.best;
        int factor = 10;
        // A negative column means the strict search found no hex. The relaxed one drops the safe
        // and extra tests, so its hex must pass IsSafeFromInterception and gets factor 1. An m of
        // 50 thus scores 500 from a strict hex but 50 from a relaxed one.
        if (hex.col < 0) {
          NRXCNearestOpenDestinationVisitor relaxed(game, *action.openRange);
          relaxed.costLimit = mp;
          relaxed.useRouteCost = game.RuleOption(kRuleInterception) ? 1 : 0;
          relaxed.minRadius = r > 1 ? 2 : 0;
          relaxed.Run(o.col, o.row, r);
          hex = relaxed.best;
          if (hex.col < 0 || !IsSafeFromInterception(game, action, hex.col, hex.row)) continue;
          factor = 1;
        }
        if (factor * m <= best) continue;
        if (w->SlotArmamentKind(game, slot) == kTorpedoKind) {
          NRXCMoveRange sea(game, side, hex.col, hex.row, kSeaMoveType, kLayerSea);
          sea.movePoints = w->SlotRange(game, slot);
          sea.useMarks = 0;
          // Torpedoes run only over water, as the attack itself measures it.
          sea.seaOnly = 1;
          sea.Compute();
          if (sea.GetReachCost(t.col, t.row, -1) < 0) continue;
        }
        *out = {table, i, hex.col, hex.row, slot};
        // The scaled score is kept, so later candidates, including unscaled shots from the present
        // hex, must beat the factored number.
        best = factor * m;
        bestLonely = lonely;
        any = true;
      }
      if (any) return true;
    }
  }
  return any;
}

// Checks the route to the hex against visible hostile troops that could intercept along it. The
// random draw below means two calls with the same arguments may disagree.
bool IsSafeFromInterception(NRXCGame& game, NRXCThinkProcAction& action, int col, int row) {
  if (!game.RuleOption(kRuleInterception)) return true;
  const int side = action.side;
  const NRXCTroop& t = *game.Troops().GetTroop(side, action.troop);
  // A troop that is off the map has no path, so its route is the destination hex alone.
  const bool onMap = !(t.flags & kTroopOffMapMask);
  if (onMap && col == t.col && row == t.row) return true;
  std::vector<NRXCHexPoint> route;
  if (!onMap)
    route.push_back({col, row});
  else if (action.openRange)
    action.openRange->BuildPath(col, row, &route, t.GetMovePoints(game));
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (!w) return true;
  for (int s = 0; s < kTroopTableCount; ++s) {
    if (!game.IsHostile(side, s)) continue;
    for (int i = 0; i < game.Troops().GetTroopCount(s); ++i) {
      const NRXCTroop& o = *game.Troops().GetTroop(s, i);
      if (!Present(o) || (o.flags & kTroopOffMapMask) || !game.IsTroopSeenBy(side, s, i)) continue;
      int nearest = 10000, farthest = 0;
      for (const NRXCHexPoint& p : route) {
        const int d = HexDistance({o.col, o.row}, p);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
      }
      // Only enemies that the route touches or passes directly beside matter.
      if (nearest >= 2) continue;
      // Distances 4, 2 and 1 along the route give 2, because part of it lies beyond the adjacent
      // hexes; a route wholly within distance 1 gives 1.
      const int distance = farthest > 1 ? 2 : 1;
      if (!CanInterceptAt(game, s, i, distance, w->layer, w->TargetClass())) continue;
      const NRXCWeapon* ow = game.Master().WeaponById(o.weaponId);
      // A weaker interceptor on a layer below 4 is ignored on a draw of 1. The draw stands last so
      // that the random pool is used only when the other conditions hold; reordering them would
      // change later random results.
      if (ow && ow->layer < 4 && o.LivingUnits() < t.LivingUnits() && game.Random(0, 1) == 1) continue;
      return false;
    }
  }
  return true;
}

// Looks for a hex at or next to the target where area fire catches more enemies. True means the
// order has been carried out; false means nothing was ordered and the caller should attack the
// troop directly.
bool AreaFireInstead(NRXCGame& game, NRXCThinkProcAction& action, const NRXCAttackChoice& c) {
  if (!game.RuleOption(kRuleIndirectHexTarget) || c.targetTable < 0 || c.targetTable >= kTroopTableCount) return false;
  const int side = action.side;
  const NRXCTroop& t = *game.Troops().GetTroop(side, action.troop);
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (!w || c.slot < 0 || c.slot >= kWeaponSlotCount || !(w->SlotArmamentFlags(game, c.slot) & kAreaFire)) return false;
  // Bit k is set when the slot has an attack value of at least 1 against class k, so enemies it
  // can't hurt add nothing to the score.
  int classMask = 0;
  for (int k = 0; k <= 8; ++k)
    if (w->SlotAttackValue(game, c.slot, k) >= 1) classMask |= 1 << k;
  const NRXCTroop& target = *game.Troops().GetTroop(c.targetTable, c.targetIndex);
  const int range = w->SlotRange(game, c.slot);
  std::vector<NRXCHexPoint> hexes;
  // The last pass, with d equal to kDirectionCount, stands for the target's own hex; the earlier
  // ones take its neighbours.
  for (int d = 0; d <= kDirectionCount; ++d) {
    NRXCHexPoint h{target.col, target.row};
    if (d < kDirectionCount) game.Map().HexNeighbor(&h, target.col, target.row, d);
    if (h.col < 0) continue;
    if (!game.CanPlaceOnHex(side, h.col, h.row, 0, -1)) continue;
    const int dist = HexDistance({c.col, c.row}, h);
    // Distances are measured from the firing hex of the choice, not from where the troop stands
    // now. Its own hex and the adjacent ones are left out.
    if (dist <= 1 || dist > range) continue;
    if (game.RuleOption(kRuleMisfireFriends) && game.CountAdjacentAllies(h.col, h.row, side, 6) > 0) continue;
    hexes.push_back(h);
  }
  NRXCHexPoint bestHex{-1, -1};
  int bestScore = 0;
  for (const NRXCHexPoint& centre : hexes) {
    int score = 0;
    for (int d = -1; d < kDirectionCount; ++d) {
      NRXCHexPoint h = centre;
      if (d >= 0) game.Map().HexNeighbor(&h, centre.col, centre.row, d);
      if (h.col < 0) continue;
      std::vector<NRXCHexTroopRef> troops;
      game.ListHexTroops(h.col, h.row, &troops);
      for (const NRXCHexTroopRef& ref : troops) {
        const NRXCTroop* o = game.Troops().GetTroop(ref.table, ref.index);
        const NRXCWeapon* ow = o ? game.Master().WeaponById(o->weaponId) : nullptr;
        if (!ow || ow->layer != kLayerGround || !game.IsTroopSeenBy(side, ref.table, ref.index)) continue;
        // Missile tables are offset by kMissileTableBase, so this gets back to the owning side for
        // the hostility test.
        const int owner = ref.table >= kMissileTableBase ? ref.table - kMissileTableBase : ref.table;
        if (game.IsHostile(side, owner)) {
          // An enemy in the centre counts 2 and one on a neighbouring hex 1, so one in the centre
          // and two around it make 4.
          if (classMask & (1 << ow->TargetClass())) score += d < 0 ? 2 : 1;
        } else if (d < 0) {
          score = 0;
        }
      }
    }
    // The strict comparison keeps the earlier hex on a tie and never picks one that scores 0.
    if (score > bestScore) bestScore = score, bestHex = centre;
  }
  if (bestHex.col < 0) return false;
  int32_t targetWord = 0;
  // The low 16 bits of the target word hold a table and the high bits an index or a packed hex.
  // Aiming at the hex uses kHexTargetTable as the table; otherwise the ground troop there is
  // named, so troop 5 of table 2 becomes (5 << 16) | 2.
  if (game.CanPlaceOnHex(side, bestHex.col, bestHex.row, 1, -1)) {
    targetWord = (PackHex(bestHex.col, bestHex.row) << 16) | kHexTargetTable;
  } else {
    NRXCHexTroopRef ref;
    if (!game.GetHexTroop(bestHex.col, bestHex.row, kLayerGround, &ref)) return false;
    targetWord = (ref.index << 16) | ref.table;
  }
  // The known range is preferred if it reaches the firing hex; otherwise the open range supplies
  // the move.
  NRXCMoveRange* range0 = action.knownRange && action.knownRange->GetReachCost(c.col, c.row, -1) >= 0
                              ? action.knownRange
                              : action.openRange;
  // The command must run between the begin and end calls, which set up and close the automatic
  // action for this troop and range.
  game.BeginAutoTroopAction(side, action.troop, range0);
  ExecuteAutoCommand(game, c.col, c.row, kAttackCommand, targetWord, c.slot, 0);
  game.EndAutoTroopAction();
  game.ThinkProgress().StepThinkProgress();
  return true;
}

void IssueAttack(NRXCGame& game, NRXCThinkProcAction& action, const NRXCAttackChoice& c) {
  const NRXCTroop& t = *game.Troops().GetTroop(action.side, action.troop);
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  // The order is dropped silently when the firing hex is off the map or has move cost 0 for this
  // weapon's move type.
  if (!w || !game.Map().IsOnMap(c.col, c.row) || game.MoveCost(c.col, c.row, w->moveType) == 0) return;
  int command = kAttackCommand, slot = c.slot;
  // Slots below 100 are ordinary armament and may be turned into area fire; from 100 on, the
  // offset is removed again, so 103 orders a self-destruct with slot 3.
  if (c.slot < 100) {
    if (AreaFireInstead(game, action, c)) return;
  } else {
    if (!t.CanSelfDestruct(game)) return;
    command = kSelfDestructCommand;
    slot = c.slot - 100;
  }
  NRXCMoveRange* range = action.knownRange && action.knownRange->GetReachCost(c.col, c.row, -1) >= 0
                             ? action.knownRange
                             : action.openRange;
  game.BeginAutoTroopAction(action.side, action.troop, range);
  ExecuteAutoCommand(game, c.col, c.row, command, (c.targetIndex << 16) | (c.targetTable & 0xFFFF), slot, 0);
  game.EndAutoTroopAction();
  game.ThinkProgress().StepThinkProgress();
}

bool AttackIfChosen(NRXCGame& game, NRXCThinkProcAction& action) {
  NRXCAttackChoice choice;
  if (!ChooseAttack(game, action, &choice)) return false;
  IssueAttack(game, action, choice);
  return true;
}
