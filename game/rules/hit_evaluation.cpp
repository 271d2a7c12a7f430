/*
 * Estimates how well a troop's weapon slots hit a target and picks the slot to fire. HitValue and
 * EvasionValue give the two sides of a shot, ChanceOf caps and joins them, and the expected damage
 * and the slot choice build on that. EvasionValue asks for the encirclement, which calls HitValue
 * for the neighbouring troops but never evasion, so the calls cannot circle back. Troops are named
 * by table and index; a pair that leads to no troop or weapon mostly ends in a neutral result such
 * as 0 or -1. The table kHexTarget stands for a bare hex instead of a troop.
 */
#include "game/rules/hit_evaluation.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "game/rules/move_range.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

// With evasion capped here too, the factor 100 - evasion stays at 1 or more.
constexpr int kCap = 99;
// The sea search of a torpedo: the movement type and layer of a ship.
constexpr int kTorpedoMoveType = 17;

const NRXCTroop* TroopOf(const NRXCGame& game, int table, int index) {
  if (!NRXCTroopTables::IsTroopTable(table) || index < 0 || index >= kTroopSlots) return nullptr;
  return game.Troops().GetTroop(table, index);
}

// A weapon that is not null proves the troop is not null either, so callers test the weapon alone
// before they read the troop.
const NRXCWeapon* WeaponOf(const NRXCGame& game, const NRXCTroop* t) {
  return t ? game.Master().WeaponById(t->weaponId) : nullptr;
}

// Bounds the top only; zero and negative values pass through.
int Capped(int v) { return std::min(v, kCap); }

bool IsMissileKind(int kind) { return kind == kArmamentCruiseMissile || kind == kArmamentBallisticMissile; }

// A slot the evaluations may read: an armament of the weapon's own, loaded.
const NRXCArmament* LoadedArmament(const NRXCGame& game, const NRXCWeapon& w, const NRXCTroop& t, int slot) {
  // The slot is checked before it indexes the ammunition.
  if (slot < 0 || slot >= kWeaponSlotCount || t.ammo[slot] == 0) return nullptr;
  return w.SlotArmament(game, slot);
}

// A bare hex, or a target without a known weapon, is judged as hard armour.
int TargetClassOf(const NRXCGame& game, int targetTable, int targetIndex) {
  if (targetTable == kHexTarget) return kTargetArmourHard;
  const NRXCWeapon* w = WeaponOf(game, TroopOf(game, targetTable, targetIndex));
  return w ? w->TargetClass() : kTargetArmourHard;
}

}  // namespace

// Hit 60 against evasion 25 with bonus 10 gives 75 * 60 / 100 + 10 = 55. A positive hit that
// rounds down to 0 still yields 1: hit 5 against evasion 90 is 50 / 100.
int CombineHitChance(int hit, int evasion, int bonus) {
  const int r = bonus + (100 - evasion) * hit / 100;
  if (r > kCap) return kCap;
  if (r == 0 && hit > 0) return 1;
  return r;
}

int AttackBonus(const NRXCGame& game, int table, int index) {
  const NRXCTroop* t = TroopOf(game, table, index);
  return t ? t->ExperienceLevel() * 5 : 0;
}

int EvasionBonus(const NRXCGame& game, int table, int index) {
  const NRXCTroop* t = TroopOf(game, table, index);
  return t ? t->ExperienceLevel() * 3 : 0;
}

// Takes the slot's value against the target's class and, for guided arms, lowers it by the
// target's countermeasures and then by jamming. A col of -1 leaves out both reductions.
int HitValue(const NRXCGame& game, int table, int index, int targetTable, int targetIndex, int col, int row,
             int slot) {
  const NRXCTroop* a = TroopOf(game, table, index);
  const NRXCWeapon* w = WeaponOf(game, a);
  if (!a || !w || !a->CanUseArms(game)) return 0;
  const NRXCArmament* arm = slot >= 0 && slot < kWeaponSlotCount ? w->SlotArmament(game, slot) : nullptr;
  if (!arm) return 0;
  const int targetClass = TargetClassOf(game, targetTable, targetIndex);
  int v = a->GetSlotHitValue(game, slot, targetClass);
  // Returned before the floor at the end, which would otherwise turn a slot that cannot hit into
  // one with a value of 1.
  if (v <= 0) return v;
  const NRXCTroop* target = targetTable == kHexTarget ? nullptr : TroopOf(game, targetTable, targetIndex);
  const NRXCWeapon* tw = WeaponOf(game, target);
  if (col != -1 && (arm->attributes & kArmamentGuided) && target && tw) {
    // A pack number out of range falls back to the first pack.
    const int pack = target->pack < kWeaponPackCount ? target->pack : 0;
    // The reductions multiply rather than add: 80 with countermeasure 25 becomes 60, and jamming
    // of 30 then leaves 42.
    v = (100 - tw->packs[pack].countermeasure) * v / 100;
    v = (100 - JammingPercent(game, targetTable, targetIndex, col, row, tw->layer)) * v / 100;
  }
  // Reductions of 100 percent or more also end at 1, so a slot that can hit keeps a chance.
  return v <= 0 ? 1 : v;
}

// Finds the strongest jammer of the target's side that covers the hex on the given layer. Tables
// outside the sides' range get no jamming.
int JammingPercent(const NRXCGame& game, int targetTable, int targetIndex, int col, int row, int layer) {
  if (targetTable < 0 || targetTable >= kSideCount) return 0;
  const NRXCWeapon* tw = WeaponOf(game, TroopOf(game, targetTable, targetIndex));
  const NRXCSideFlagGrid* ecm = const_cast<NRXCGame&>(game).GetCoverageGrid();
  const bool marked = ecm && game.Map().IsOnMap(col, row) && ecm->HasSide(targetTable, col, row);
  // The coverage grid spares the scan of all the side's troops where the hex is unmarked, unless
  // the target's own weapon has a coverage radius.
  if (!marked && !(tw && tw->coverageRadius > 0)) return 0;
  int best = 0;
  const int count = game.Troops().GetTroopCount(targetTable);
  for (int i = 0; i < count; ++i) {
    const NRXCTroop* t = game.Troops().GetTroop(targetTable, i);
    if (!t->IsOnMap() || (t->flags & kTroopInProduction)) continue;
    const NRXCWeapon* w = game.Master().WeaponById(t->weaponId);
    if (!w || w->layer != layer || w->coverageRadius == 0) continue;
    const int d = HexDistance({t->col, t->row}, {col, row});
    // Radius 3 gives 40 percent at distance 0 and 10 at distance 3. The best jammer counts;
    // several do not add up.
    if (d <= w->coverageRadius) best = std::max(best, (w->coverageRadius - d + 1) * 10);
  }
  return best;
}

// Adds up the threat from the opponent's other troops on the six neighbouring hexes. The opponent
// passed in is left out, and so are troops of other tables, allied or not.
int EncirclementPercent(const NRXCGame& game, int opponentTable, int opponentIndex, int table, int index, int col,
                        int row) {
  if (!game.RuleOption(kRuleEncirclement)) return 0;
  int64_t sum = 0;
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint n;
    game.Map().HexNeighbor(&n, col, row, d);
    if (n.col < 0) continue;
    const NRXCHexOccupancy* o = game.Map().HexOccupancy(n.col, n.row);
    // Without the stacking rule, layer 0 alone is read.
    const int layers = game.RuleOption(kRuleStacking) ? NRXCHexOccupancy::kLayers : 1;
    for (int l = 0; l < layers; ++l) {
      NRXCHexTroopRef r;
      if (!o || o->occupantTable[l] == 0 || !game.GetHexTroop(n.col, n.row, l, &r)) continue;
      if (r.table != opponentTable || r.index == opponentIndex) continue;
      const NRXCTroop* t = TroopOf(game, r.table, r.index);
      const NRXCWeapon* w = WeaponOf(game, t);
      if (!w) continue;
      int m = 0;
      for (int s = 0; s < kWeaponSlotCount; ++s)
        if (w->HasArmamentSlot(s) && t->ammo[s] > 0)
          m = std::max(m, Capped(HitValue(game, r.table, r.index, table, index, col, row, s)));
      // Each neighbour adds its best loaded slot, scaled by strength: 60 at ten tenths and 50 at
      // five tenths make 60 + 25 = 85.
      if (m > 0) sum += static_cast<int64_t>(m) * t->StrengthTenths(game) / 10;
    }
  }
  if (sum <= 0) return 0;
  // A sum of 85 gives 17 percent; any positive sum gives at least 1. There is no upper limit here,
  // so the result can pass 100.
  return static_cast<int>(std::max<int64_t>(1, sum / 5));
}

// The weapon's evasion against one defence class, changed by terrain and encirclement, plus the
// experience bonus. A col of -1 leaves terrain and encirclement out. A bare hex has no weapon and
// so evades with 0.
int EvasionValue(const NRXCGame& game, int table, int index, int col, int row, int opponentTable, int opponentIndex,
                 int defenceClass) {
  const NRXCTroop* t = TroopOf(game, table, index);
  const NRXCWeapon* w = WeaponOf(game, t);
  if (!w || defenceClass < 0 || defenceClass >= kWeaponEvasionClassCount) return 0;
  const int d = w->evasion[defenceClass];
  int e = d;
  if (col != -1) {
    const NRXCLandType* land = game.EffectiveLandType(col, row);
    const int p = land && w->moveType < kMoveTypeCount ? land->evasion[w->moveType] : 0;
    e = d + d * p / 100;
    // Base 40 with 25 percent from terrain is 50; encirclement of 17 leaves 83 * 50 / 100 = 41.
    // Two experience levels then add 6.
    e = (100 - EncirclementPercent(game, opponentTable, opponentIndex, table, index, col, row)) * e / 100;
  }
  const int r = e + EvasionBonus(game, table, index);
  if (r > 0) return r;
  // Encirclement above 100 percent can push the value below zero; a weapon with any base evasion
  // still keeps 1.
  return d != 0 ? 1 : 0;
}

namespace {

struct SlotChance {
  int chance = 0;  // CombineHitChance, 0 when the slot cannot be evaluated
  int shots = 0;   // shots per unit × living units
};

SlotChance ChanceOf(const NRXCGame& game, int table, int index, int targetTable, int targetIndex, int col, int row,
                    int slot, bool needsHit) {
  SlotChance out;
  const NRXCTroop* a = TroopOf(game, table, index);
  const NRXCWeapon* w = WeaponOf(game, a);
  if (!w || slot < 0 || slot >= kWeaponSlotCount) return out;
  const int h = Capped(HitValue(game, table, index, targetTable, targetIndex, col, row, slot));
  // Without this test a hit value of 0 could still gain a chance from the attack bonus alone.
  // ExpectedSlotDamage asks for the test, ExpectedDamage does not.
  if (needsHit && h < 1) return out;
  // The attacker's weapon decides which of the target's evasion values applies, and the attacker
  // is passed on as the opponent so that it does not count towards its own encirclement.
  const int e = Capped(EvasionValue(game, targetTable, targetIndex, col, row, table, index, w->DefenceClass()));
  out.chance = CombineHitChance(h, e, AttackBonus(game, table, index));
  out.shots = w->slots[slot].shots * a->LivingUnits();
  return out;
}

}  // namespace

int ExpectedSlotDamage(const NRXCGame& game, int table, int index, int targetTable, int targetIndex, int col,
                       int row, int slot) {
  const SlotChance c = ChanceOf(game, table, index, targetTable, targetIndex, col, row, slot, true);
  if (c.chance == 0 && c.shots == 0) return 0;
  const NRXCWeapon* w = WeaponOf(game, TroopOf(game, table, index));
  int g = w->SlotArmamentDamage(game, slot);
  if (g > 0) {
    // Three quarters of the damage, rounded down but at least 1: 10 becomes 7, and 1 stays 1.
    g = std::max(1, g * 3 / 4);
    const NRXCWeapon* tw = WeaponOf(game, TroopOf(game, targetTable, targetIndex));
    // One hit cannot count for more than one unit's strength.
    if (tw) g = std::min<int>(g, tw->strengthPerUnit);
  }
  // Whole hits are counted before the damage is applied: 8 shots at 30 percent are 2 hits, so
  // damage 7 gives 14, not 16.
  return g * (c.chance * c.shots / 100);
}

// Returns the expected number of hits, rounded down; the armament's damage does not enter.
int ExpectedDamage(const NRXCGame& game, int table, int index, int targetTable, int targetIndex, int col, int row,
                   int slot) {
  const SlotChance c = ChanceOf(game, table, index, targetTable, targetIndex, col, row, slot, false);
  return c.shots * c.chance / 100;
}

int ReducedHitDamage(const NRXCGame& game, int table, int index, int slot) {
  const NRXCWeapon* w = WeaponOf(game, TroopOf(game, table, index));
  if (!w) return 0;
  // Rounds differently from ExpectedSlotDamage: damage 5 gives 16 / 4 = 4 here and 15 / 4 = 3
  // there.
  return (3 * w->SlotArmamentDamage(game, slot) + 1) / 4;
}

int SlotFireScore(const NRXCGame& game, int table, int index, int targetTable, int targetIndex, int slot) {
  const NRXCWeapon* w = WeaponOf(game, TroopOf(game, table, index));
  if (!w || slot < 0 || slot >= kWeaponSlotCount) return 0;
  // A bare hex is packed into the index, column in the low byte and row in the next: 0x0503 is
  // column 3, row 5.
  int col = targetIndex & 0xFF, row = (targetIndex >> 8) & 0xFF;
  if (targetTable != kHexTarget) {
    const NRXCTroop* t = TroopOf(game, targetTable, targetIndex);
    if (!t) return 0;
    col = t->col;
    row = t->row;
  }
  const int h = Capped(HitValue(game, table, index, targetTable, targetIndex, col, row, slot));
  // A score for comparing slots, not an amount of damage: the percentage is not divided out, and
  // evasion and living units are ignored.
  return w->slots[slot].shots * w->SlotArmamentDamage(game, slot) * h;
}

// Filters the slots by load, range, kind and attributes, then keeps the one with the most expected
// kills. The best fire score serves as fallback when no slot promises damage, and *kills then
// stays 0. Returns -1 when the troop cannot fire or no slot passes the filters.
int SelectAttackArmament(NRXCGame& game, int table, int index, int fromCol, int fromRow, int targetTable,
                         int targetIndex, int targetCol, int targetRow, int required, int excluded, int missile,
                         int* kills, const NRXCMoveRange* range) {
  if (kills) *kills = 0;
  const NRXCTroop* a = TroopOf(game, table, index);
  const NRXCWeapon* w = WeaponOf(game, a);
  if (!w || !a->CanUseArms(game)) return -1;
  const NRXCTroop* target = targetTable == kHexTarget ? nullptr : TroopOf(game, targetTable, targetIndex);
  const NRXCWeapon* tw = WeaponOf(game, target);
  if (target && targetCol == -1) {
    targetCol = target->col;
    targetRow = target->row;
  }
  // With fromCol at -1, fromRow carries the distance itself.
  const int distance = fromCol == -1 ? fromRow : HexDistance({fromCol, fromRow}, {targetCol, targetRow});
  const int targetClass = TargetClassOf(game, targetTable, targetIndex);

  std::unique_ptr<NRXCMoveRange> ownSea;
  int best = -1, bestKills = 0, bestDamage = 0;
  int fallback = -1, fallbackScore = 0;
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    const NRXCArmament* arm = LoadedArmament(game, *w, *a, s);
    if (!arm || arm->range == 0 || arm->range < distance) continue;
    // A missile value of 1 admits missiles alone; any other value admits everything else.
    if (IsMissileKind(arm->kind) != (missile == 1)) continue;
    // One excluded attribute rules a slot out, while the required ones must all be present.
    if ((arm->attributes & excluded) != 0 || (arm->attributes & required) != required) continue;
    const int needed = distance <= 1 ? kArmamentAdjacent : kArmamentBeyondAdjacent;
    if (!(arm->attributes & needed)) continue;
    // Distance is not enough for a torpedo: the target must be reachable over sea within its
    // range. A range passed in is used as it stands, so the caller must have computed it.
    if (arm->kind == kArmamentTorpedo && targetCol != -1) {
      const NRXCMoveRange* sea = range;
      if (!sea) {
        if (!ownSea) {
          const int c = fromCol == -1 ? a->col : fromCol;
          const int r = fromCol == -1 ? a->row : fromRow;
          // Missile tables are brought back to their side's number, since the search is made for a
          // side.
          ownSea = std::make_unique<NRXCMoveRange>(game, table < kSideCount ? table : table - kMissileTableBase, c,
                                                   r, kTorpedoMoveType, kLayerSea);
          ownSea->seaOnly = 1;
        }
        // The reach of each torpedo slot is its own range.
        ownSea->movePoints = arm->range;
        ownSea->Compute();
        sea = ownSea.get();
      }
      const int cost = sea->GetReachCost(targetCol, targetRow, -1);
      if (cost < 0 || cost > arm->range) continue;
    }
    if (target && tw) {
      const int b = ExpectedSlotDamage(game, table, index, targetTable, targetIndex, targetCol, targetRow, s);
      if (b > 0) {
        // A weapon without a unit strength loses a unit to any damage.
        const int perUnit = std::max<int>(1, tw->strengthPerUnit);
        // Damage 14 against units of strength 5 is 2 kills, and never more than the units still
        // living.
        const int k = std::min(b / perUnit, target->LivingUnits());
        bool take = false;
        if (best < 0 || k > bestKills) {
          take = true;
        } else if (k == bestKills) {
          // When both slots wipe out the target, the cheaper ammunition wins; otherwise equal
          // kills go to the higher damage.
          if (k == target->LivingUnits()) {
            const NRXCArmament* held = w->SlotArmament(game, best);
            take = arm->ammoPrice < held->ammoPrice;
          } else if (b != bestDamage) {
            take = b > bestDamage;
          } else {
            // The candidate's armament as it stands against the best slot as
            // the troop fires it now: at night a slot is kept only when its
            // plain value beats the night-dimmed best.
            take = w->SlotAttackValue(game, s, targetClass) > a->GetSlotHitValue(game, best, targetClass);
          }
        }
        if (take) {
          best = s;
          bestKills = k;
          bestDamage = b;
        }
      }
    }
    const int packed = targetTable == kHexTarget ? targetIndex : targetIndex;
    const int score = SlotFireScore(game, table, index, targetTable, packed, s);
    // Also runs for slots with no expected damage. The first slot is taken even at score 0, and
    // later ones must beat it outright.
    if (fallback < 0 || score > fallbackScore) {
      fallback = s;
      fallbackScore = score;
    }
  }
  if (best >= 0) {
    if (kills) *kills = bestKills;
    return best;
  }
  return fallback;
}

// Counts every loaded slot, missiles included, whatever it can hit.
int GetMaxSlotRange(const NRXCGame& game, int table, int index) {
  const NRXCTroop* t = TroopOf(game, table, index);
  const NRXCWeapon* w = WeaponOf(game, t);
  if (!w || !t->CanUseArms(game)) return 0;
  int best = 0;
  for (int s = 0; s < kWeaponSlotCount; ++s)
    if (const NRXCArmament* arm = LoadedArmament(game, *w, *t, s)) best = std::max<int>(best, arm->range);
  return best;
}

int GetMaxAttackRange(const NRXCGame& game, int table, int index, int targetClass, bool* adjacent) {
  if (adjacent) *adjacent = false;
  const NRXCTroop* t = TroopOf(game, table, index);
  const NRXCWeapon* w = WeaponOf(game, t);
  if (!w || !t->CanUseArms(game)) return 0;
  int best = 0;
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    const NRXCArmament* arm = LoadedArmament(game, *w, *t, s);
    if (!arm || IsMissileKind(arm->kind) || t->GetSlotHitValue(game, s, targetClass) <= 0) continue;
    best = std::max<int>(best, arm->range);
    // Any qualifying slot sets this, not just the one with the longest range.
    if (adjacent && (arm->attributes & kArmamentAdjacent)) *adjacent = true;
  }
  return best;
}

bool CanFireAdjacent(const NRXCGame& game, int table, int index, int targetClass) {
  bool adjacent = false;
  // The range is dropped; the call is made for the flag, which stays false when the troop cannot
  // fire.
  GetMaxAttackRange(game, table, index, targetClass, &adjacent);
  return adjacent;
}

int GetMaxBuildingAttackRange(const NRXCGame& game, int table, int index, bool onlyMoving) {
  const NRXCTroop* t = TroopOf(game, table, index);
  const NRXCWeapon* w = WeaponOf(game, t);
  if (!w || !t->CanUseArms(game)) return 0;
  int best = 0;
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    const NRXCArmament* arm = LoadedArmament(game, *w, *t, s);
    if (!arm || IsMissileKind(arm->kind) || arm->buildingDamage == 0) continue;
    // onlyMoving narrows the search to armaments with the special attribute.
    if (onlyMoving && !(arm->attributes & kArmamentSpecial)) continue;
    best = std::max<int>(best, arm->range);
  }
  return best;
}

// Appends the slots that can damage buildings, in slot order, without clearing the list first. It
// applies its own fatigue limit, where 49 still passes and 50 does not, and does not ask
// CanUseArms.
void CollectUsableArmamentSlots(const NRXCGame& game, std::vector<int>* list, int table, int index, int required,
                                int excluded) {
  const NRXCTroop* t = TroopOf(game, table, index);
  const NRXCWeapon* w = WeaponOf(game, t);
  if (!w || (game.RuleOption(kRuleFatigue) && t->fatigue > 49)) return;
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    const NRXCArmament* arm = LoadedArmament(game, *w, *t, s);
    if (!arm || IsMissileKind(arm->kind) || arm->buildingDamage == 0) continue;
    if ((arm->attributes & required) != required || (arm->attributes & excluded) != 0) continue;
    list->push_back(s);
  }
}

int FirstUsableArmamentSlot(const NRXCGame& game, int table, int index, int required, int excluded) {
  std::vector<int> list;
  CollectUsableArmamentSlots(game, &list, table, index, required, excluded);
  // The lowest matching slot number, or -1 when none matches.
  return list.empty() ? -1 : list.front();
}
