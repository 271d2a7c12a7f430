// A troop's strength, packs, ammunition, fuel, moves, sight and arms,
// and the few changes of them after fights and orders.
#include <algorithm>

#include "game/state/game.h"
#include "game/state/master/weapon_queries.h"

using namespace nrxc;

namespace {

bool ValidSlot(int s) { return s >= 0 && s < kWeaponSlotCount; }

// Null stands for a missing weapon as well as a pack number out of range, so callers test only the
// result. The pointer leads into the weapon's own record.
const NRXCWeaponPack* PackOf(const NRXCWeapon* w, int pack) {
  return w && pack >= 0 && pack < kWeaponPackCount ? &w->packs[pack] : nullptr;
}

// The night share of a value above 0, at least 1.
int NightScaled(const NRXCGame& game, const NRXCWeapon& w, int value) {
  if (value <= 0 || !game.IsNightTurn()) return value;
  // The lower limit matters for small values: 1 at 50 percent would round down to 0 and turn a
  // weak hit into none.
  return std::max(1, value * w.nightPercent / 100);
}

}  // namespace

// ---- Units and strength ----

int NRXCTroop::TotalStrength() const {
  int sum = 0;
  for (uint8_t u : units) sum += u;
  return sum;
}

// A missing weapon gives 0, and callers rely on that: a count above 0 proves that the weapon
// pointer is not null. A warhead troop may hold more units than its weapon states, so its living
// units can raise the count, up to the 10 entries of the array.
int NRXCTroop::UnitCount(const NRXCWeapon* weapon) const {
  if (!weapon) return 0;
  int n = weapon->unitsPerTroop;
  if (weapon->weaponType == kWeaponTypeWarhead) n = std::max(n, LivingUnits());
  return std::min(n, 10);
}

int NRXCTroop::StrengthTenths(const NRXCGame& game) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  const int count = UnitCount(w);
  if (count == 1) {
    const int perUnit = w->strengthPerUnit;
    // A weapon without a unit strength counts a living unit as whole.
    if (perUnit == 0) return units[0] > 0 ? 10 : 0;
    // Rounds up, so a damaged single unit shows at least 1 while it lives: 13 of 40 gives (40 +
    // 130 - 1) / 40 = 4.
    return (perUnit + 10 * units[0] - 1) / perUnit;
  }
  // Troops of several units are measured by how many live, not by each unit's strength, and round
  // down: 5 of 8 gives 50 / 8 = 6.
  return count > 0 ? 10 * LivingUnits() / count : 0;
}

int NRXCTroop::GetRefillRoom(const NRXCGame& game) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (w && w->weaponType == kWeaponTypeHeadquarters) return 0;
  // A maxUnits of 0 means no limit of the troop's own, so the full 10 applies.
  const int maximum = maxUnits ? maxUnits : 10;
  return std::max(0, maximum - LivingUnits());
}

bool NRXCTroop::HasDamagedUnits(const NRXCGame& game) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  const int count = UnitCount(w);
  for (int j = 0; j < count; ++j)
    if (units[j] > 0 && units[j] < w->strengthPerUnit) return true;
  return false;
}

// Warheads ignore the slot argument and use slot 0. For other weapons, slot -1 asks for a general
// strength instead of that of one armament.
int NRXCTroop::GetStrength(const NRXCGame& game, int slot) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w) return 0;
  if (w->weaponType == kWeaponTypeWarhead) {
    const int damage = w->SlotArmamentBuildingDamage(game, 0);
    if (damage == 0) return 0;
    int a = w->SlotValue(0) * damage;
    // A single-unit warhead is weakened by its damage: 18 at 4 tenths gives 72 / 10 = 7. The next
    // line keeps at least 1 for each living unit.
    if (UnitCount(w) == 1) a = a * StrengthTenths(game) / 10;
    return std::max(a, 1) * LivingUnits();
  }
  if (slot == -1) return w->weaponType == kWeaponTypeEngineers ? LivingUnits() * 5 : StrengthTenths(game);
  return w->SlotValue(slot) * w->SlotArmamentBuildingDamage(game, slot) * LivingUnits();
}

namespace {

// Carried troops lose strength with their carrier; a damaged saved game can
// hold a cargo loop, so the walk shares one budget of troops (one more than
// a tree may hold) between all its branches.
void SetUnitStrengthsAt(NRXCGame& game, NRXCTroop& troop, int table, const int16_t* strengths, int causer,
                        int& budget);

// Works out the strength in tenths that each carried troop may keep after its carrier went from t0
// to t1, and applies it through SetUnitStrengthsAt, which in turn cuts the cargo's own cargo.
// Missile tables are left out.
void CutCargo(NRXCGame& game, NRXCTroop& carrier, int table, int t0, int t1, int causer, int& budget) {
  if (table >= kTroopTableCount) return;
  for (int k = 0; k < kCargoWords; ++k) {
    int qTable = table;
    // CarriedTroop numbers troops from 1, so an empty word becomes -1 here and is skipped. It
    // takes the table by pointer, so the cargo is looked up in whatever table qTable holds after
    // the call.
    const int q = carrier.CarriedTroop(k, &qTable) - 1;
    if (q < 0 || q >= game.Troops().GetTroopCount(qTable)) continue;
    NRXCTroop& cargo = *game.Troops().GetTroop(qTable, q);
    if (!cargo.IsUsed() || &cargo == &carrier) continue;
    const int e = cargo.StrengthTenths(game);
    int f = e;
    // With the rule on, cargo is capped at the carrier's tenths: 7 in a carrier left with 4
    // becomes 4. Otherwise it shrinks in proportion: 7 in a carrier going from 8 to 4 becomes 7 *
    // 4 / 8 = 3, and stays at least 1 while the carrier lives. Either way a carrier cut from some
    // strength to 0 takes its cargo with it.
    if (game.RuleOption(kRuleCarryStrength)) {
      if (t1 < e) f = t1;
    } else if (t0 > 0) {
      f = e * t1 / t0;
      if (t1 > 0) f = std::max(f, 1);
    }
    if (f >= e) continue;
    const NRXCWeapon* w = game.Master().WeaponById(cargo.weaponId);
    if (!w) continue;
    int16_t next[10] = {};
    if (w->unitsPerTroop == 1) {
      next[0] = static_cast<int16_t>(f * w->strengthPerUnit / 10);
      // A weak unit could round down to 0 and die although its share is above 0, so it keeps 1.
      if (f > 0 && next[0] < 1) next[0] = 1;
    } else {
      // Rounds the surviving units up: 8 units at 3 tenths keep (24 + 9) / 10 = 3, taken from the
      // front of the array.
      const int keep = (w->unitsPerTroop * f + 9) / 10;
      for (int j = 0; j < 10; ++j) next[j] = j < keep ? cargo.units[j] : 0;
    }
    if (--budget < 0) return;
    SetUnitStrengthsAt(game, cargo, qTable, next, causer, budget);
  }
}

// Replaces the unit strengths, then books the losses. Strength and living units are measured
// before and after the change, since all statistics come from those differences. Null strengths
// empty the troop.
void SetUnitStrengthsAt(NRXCGame& game, NRXCTroop& troop, int table, const int16_t* strengths, int causer,
                        int& budget) {
  const int t0 = troop.StrengthTenths(game);
  const int l0 = troop.LivingUnits();
  int n = 0;
  for (int j = 0; j < 10; ++j) troop.units[j] = 0;
  if (strengths)
    for (int j = 0; j < 10; ++j)
      if (strengths[j] > 0) troop.units[n++] = static_cast<uint8_t>(std::min<int>(strengths[j], 255));
  const int t1 = troop.StrengthTenths(game);
  const int l1 = troop.LivingUnits();
  if (table >= 0 && table < kSideCount) {
    // The test keeps a gain in units from wrapping the unsigned counter. Civilians have no side
    // record and are left out.
    if (l0 > l1) game.GetSide(table)->unitsLost += static_cast<uint32_t>(l0 - l1);
    game.statsChanged = 1;
    if (troop.IsTransportTroop()) game.victoryCheckFlags |= 0x04;
  }
  if (table >= kTroopTableCount) return;
  // Cargo is cut before the return below, because the carry rule can lower it even when the
  // carrier's own tenths did not fall.
  CutCargo(game, troop, table, t0, t1, causer, budget);
  if (t0 - t1 <= 0) return;
  if (causer >= 0 && causer < kSideCount) game.StatsAddDamageDealt(causer, l0 - l1);
  game.StatsAddDamageTaken(table, troop.weaponId, l0 - l1, t0 - t1);
  // Reached only when the tenths fell, so a troop already at 0 is not counted as destroyed a
  // second time.
  if (t1 == 0) {
    if (causer >= 0 && causer < kSideCount) game.GetSide(causer)->troopsDestroyed += 1;
    if (table < kSideCount) game.GetSide(table)->troopsLost += 1;
  }
}

}  // namespace

void NRXCTroop::SetUnitStrengths(NRXCGame& game, int table, const int16_t* strengths, int causer) {
  int budget = kCargoNestingLimit + 1;
  SetUnitStrengthsAt(game, *this, table, strengths, causer, budget);
}

// ---- Packs, ammunition, fuel and moves ----

void NRXCTroop::SelectPack(const NRXCGame& game, int p) {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  const NRXCWeaponPack* own = PackOf(w, p);
  if (!own) return;
  pack = static_cast<uint8_t>(p);
  const NRXCWeaponPack* base = PackOf(w->BaseWeapon(game), p);
  // Each slot takes the larger count of the weapon's own pack and its base weapon's pack, while
  // fuel comes from the own pack alone. FullSlotAmmo uses the same maximum, so the two must change
  // together.
  for (int s = 0; s < kWeaponSlotCount; ++s) ammo[s] = std::max(own->ammo[s], base ? base->ammo[s] : uint8_t{0});
  fuel = own->fuel;
}

int NRXCTroop::FullSlotAmmo(const NRXCGame& game, int s) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  const NRXCWeaponPack* own = PackOf(w, pack);
  if (!own || !ValidSlot(s)) return 0;
  const NRXCWeaponPack* base = PackOf(w->BaseWeapon(game), pack);
  return std::max<int>(own->ammo[s], base ? base->ammo[s] : 0);
}

bool NRXCTroop::NeedsFuel(const NRXCGame& game) const {
  const NRXCWeaponPack* p = PackOf(game.Master().WeaponById(weaponId), pack);
  return p && fuel < p->fuel;
}

bool NRXCTroop::NeedsAmmo(const NRXCGame& game) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w) return false;
  bool any = false;
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    if (!w->HasArmamentSlot(s)) continue;
    any = true;
    if (ammo[s] < FullSlotAmmo(game, s)) return true;
  }
  // The base weapon's slots matter only when the weapon has no armament slot of its own. One own
  // slot, even a full one, ends the search here.
  if (any) return false;
  const NRXCWeapon* base = w->BaseWeapon(game);
  if (!base) return false;
  for (int s = 0; s < kWeaponSlotCount; ++s)
    if (base->HasArmamentSlot(s) && ammo[s] < FullSlotAmmo(game, s)) return true;
  return false;
}

bool NRXCTroop::HasMissingAmmo(const NRXCGame& game) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w) return false;
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    if (!w->SlotArmament(game, s)) continue;
    const int kind = w->SlotArmamentKind(game, s);
    // Compares with the count of the weapon's own pack, not with the larger base count that
    // NeedsAmmo uses, so the two can differ for the same troop. Supply and engineering slots are
    // passed over.
    if (kind != kArmamentSupply && kind != kArmamentEngineering && ammo[s] < w->OwnPackSlotCount(pack, s)) return true;
  }
  return false;
}

bool NRXCTroop::HasEmptySlotKind6or11(const NRXCGame& game) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w) return false;
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    // Slots that hold nothing even when full are not counted as empty.
    if (FullSlotAmmo(game, s) <= 0 || ammo[s] != 0) continue;
    const int kind = w->SlotArmamentKindInherited(game, s);
    if (kind == kArmamentSupply || kind == kArmamentEngineering) return true;
  }
  return false;
}

int NRXCTroop::GetSlotKind11Ammo(const NRXCGame& game) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  int sum = 0;
  for (int s = 0; w && s < kWeaponSlotCount; ++s)
    if (w->SlotArmamentKindInherited(game, s) == kArmamentEngineering) sum += ammo[s];
  return sum;
}

// Drains the engineering slots in ascending order: with 3 and 4 loaded, using 5 leaves 0 and 2.
// Asking for more than is there empties them without reporting the shortfall, so callers can
// compare with GetSlotKind11Ammo first.
void NRXCTroop::UseSlotKind11Ammo(const NRXCGame& game, int n) {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  for (int s = 0; w && s < kWeaponSlotCount && n > 0; ++s) {
    if (w->SlotArmamentKindInherited(game, s) != kArmamentEngineering) continue;
    const int take = std::min<int>(n, ammo[s]);
    ammo[s] = static_cast<uint8_t>(ammo[s] - take);
    n -= take;
  }
}

int NRXCTroop::FindSlotKind10(const NRXCGame& game) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  for (int s = 0; w && s < kWeaponSlotCount; ++s)
    if (ammo[s] > 0 && w->SlotArmamentKindInherited(game, s) == kArmamentEcm) return s;
  return -1;
}

int NRXCTroop::GetMovePoints(const NRXCGame& game) const {
  const NRXCWeaponPack* p = PackOf(game.Master().WeaponById(weaponId), pack);
  return p ? std::min<int>(fuel, p->movePoints) : 0;
}

int NRXCTroop::GetSecondMovePoints(const NRXCGame& game) const {
  const NRXCWeaponPack* p = PackOf(game.Master().WeaponById(weaponId), pack);
  // Only half the fuel counts for this kind of move, rounded down: 7 fuel allow at most 3 points.
  return p ? std::min<int>(fuel / 2, p->secondMovePoints) : 0;
}

int NRXCTroop::Layer(const NRXCGame& game, int noWeapon) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  return w ? w->layer : noWeapon;
}

int NRXCTroop::GetSightRadius(const NRXCGame& game, int layer) const {
  // Jamming overrides everything else, even a missing weapon, which would otherwise give 0.
  if (jammedBy != 0) return 1;
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w) return 0;
  int radius = 0;
  if (game.RuleOption(kRuleLayeredSearch))
    radius = layer >= 0 && layer < 6 ? w->sight[layer] : 0;
  else
    radius = w->MaxSightValue();
  // Unlike NightScaled, this also lifts a radius of 0 to 1 at night.
  if (game.IsNightTurn()) radius = std::max(1, radius * w->nightPercent / 100);
  return radius;
}

// ---- Arms ----

bool NRXCTroop::CanUseArms(const NRXCGame& game) const {
  return !(game.RuleOption(kRuleFatigue) && fatigue >= 50);
}

namespace {

// A slot the troop can fire now: an armament of its own, loaded, and not a
// cruise or ballistic missile.
bool Usable(const NRXCGame& game, const NRXCWeapon& w, const NRXCTroop& t, int s) {
  return w.HasArmamentSlot(s) && t.ammo[s] > 0 && !w.SlotIsMissileWeapon(game, s);
}

bool AttributesMatch(int attributes, uint16_t wanted, uint16_t refused) {
  // All wanted bits must be set and no refused bit may be: flags 0x81 pass with 0x80 wanted, but
  // fail with 0x01 refused.
  return (attributes & wanted) == wanted && (attributes & refused) == 0;
}

}  // namespace

// Missile weapons count here, while GetBestRange leaves them out through Usable, so a troop can
// hit a layer and still have a best range of 0.
bool NRXCTroop::CanHitLayer(const NRXCGame& game, int c) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w || !CanUseArms(game)) return false;
  for (int s = 0; s < kWeaponSlotCount; ++s)
    if (w->HasArmamentSlot(s) && ammo[s] > 0 && w->SlotAttackValue(game, s, c) > 0) return true;
  return false;
}

int NRXCTroop::GetBestRange(const NRXCGame& game, int c, int flag, uint16_t wanted, uint16_t refused) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w || !CanUseArms(game)) return 0;
  if (flag == 1) wanted |= 0x80;
  int best = 0;
  for (int s = 0; s < kWeaponSlotCount; ++s)
    if (Usable(game, *w, *this, s) && w->SlotAttackValue(game, s, c) > 0 &&
        AttributesMatch(w->SlotArmamentFlags(game, s), wanted, refused))
      best = std::max(best, w->SlotRange(game, s));
  return best;
}

// Returns the first slot that reaches minRange, not the one with the longest range, or -1. The
// conditions match those of GetBestRange, so a range above 0 from there finds a slot here when the
// other arguments are the same.
int NRXCTroop::FindRangedSlot(const NRXCGame& game, int c, int minRange, int flag, uint16_t wanted,
                              uint16_t refused) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w || !CanUseArms(game)) return -1;
  if (flag == 1) wanted |= 0x80;
  for (int s = 0; s < kWeaponSlotCount; ++s)
    if (Usable(game, *w, *this, s) && AttributesMatch(w->SlotArmamentFlags(game, s), wanted, refused) &&
        w->SlotAttackValue(game, s, c) > 0 && w->SlotRange(game, s) >= minRange)
      return s;
  return -1;
}

int NRXCTroop::GetRangeForSlotKind(const NRXCGame& game, int kind, int only80) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w || !CanUseArms(game)) return 0;
  int best = 0;
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    if (!w->HasArmamentSlot(s) || ammo[s] == 0 || w->SlotArmamentKind(game, s) != kind) continue;
    if (only80 == 1 && !(w->SlotArmamentFlags(game, s) & 0x80)) continue;
    best = std::max(best, w->SlotRange(game, s));
  }
  return best;
}

// Found slots are appended to the list without clearing it. A null list only asks whether there is
// one.
bool NRXCTroop::CollectFireSlots(const NRXCGame& game, int skipReloading, std::vector<int>* list, int only80) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w || !CanUseArms(game)) return false;
  bool added = false;
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    if (!w->HasArmamentSlot(s) || ammo[s] == 0 || w->SlotArmamentLaunchedWeapon(game, s) == 0) continue;
    if (skipReloading == 1 && slotReload[s] != 0) continue;
    if (only80 == 1 && !(w->SlotArmamentFlags(game, s) & 0x80)) continue;
    if (list) list->push_back(s);
    added = true;
  }
  return added;
}

int NRXCTroop::GetNextLaunchWait(const NRXCGame& game) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  int best = -1;
  for (int s = 0; w && s < kWeaponSlotCount; ++s)
    if (w->HasArmamentSlot(s) && ammo[s] > 0 && w->SlotArmamentLaunchedWeapon(game, s) != 0)
      best = best < 0 ? slotReload[s] : std::min<int>(best, slotReload[s]);
  return std::max(best, 0);
}

// Finds the shortest wait among slots still reloading and ignores those at 0: waits of 0, 2 and 3
// give 2. A result of 0 means that no slot is reloading.
int NRXCTroop::TurnsUntilFireReady() const {
  int turns = 0;
  for (uint8_t r : slotReload)
    if (r > 0 && (turns == 0 || r < turns)) turns = r;
  return turns;
}

bool NRXCTroop::CollectSlotsKind12(const NRXCGame& game, std::vector<int>* list) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  bool added = false;
  for (int s = 0; w && s < kWeaponSlotCount; ++s) {
    if (!w->HasArmamentSlot(s) || ammo[s] == 0 || w->SlotArmamentKind(game, s) != kArmamentSelfDestruct) continue;
    if (list) list->push_back(s);
    added = true;
  }
  return added;
}

bool NRXCTroop::CanSelfDestruct(const NRXCGame& game) const {
  // The fatigue limit holds here whatever the fatigue rule says, unlike in CanUseArms.
  return fatigue < 50 && CollectSlotsKind12(game, nullptr);
}

int NRXCTroop::GetSlotHitValue(const NRXCGame& game, int s, int c) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w) return 0;
  return NightScaled(game, *w, w->SlotAttackValue(game, s, c));
}

// ---- Orders and marks ----

void NRXCTroop::ClearAutoMove() {
  autoMoveSet = 0;
  autoMoveByte119 = 0;
  std::fill(std::begin(autoMoveWaypoints), std::end(autoMoveWaypoints), 0);
  autoMoveWaypointCount = 0;
  autoMoveTargetIsTroop = 0;
  autoMoveTargetCol = 0;
  autoMoveTargetRow = 0;
  autoMoveLeader = 0;
}

void NRXCTroop::LeaveBuilding(int n) {
  flags = static_cast<uint16_t>(flags & ~kTroopInBuilding);
  // Building numbers start from 1 here, and 0 leaves the record of the last building as it was.
  if (n > 0) SetLeftBuilding(n - 1);
}

void NRXCTroop::LeaveCarrier() {
  flags = static_cast<uint16_t>(flags & ~kTroopCarried);
  // The carrier must be recorded before its index is cleared below. The stored index counts from
  // 1, with 0 for none.
  if (carrierIndex != 0) SetLeftCarrier(carrierIndex - 1);
  carrierTable = 0;
  carrierIndex = 0;
}

// Marks the troop as acted and reveals mines on the neighbouring hexes to the side whose turn it
// is. Ground troops find mines of kind 1 and sea troops those of kind 2. A troop off the map is
// still marked but finds nothing.
void NRXCTroop::MarkActed(NRXCGame& game) {
  const bool wasOnMap = !(flags & kTroopOffMapMask);
  flags = static_cast<uint16_t>(flags | kTroopActed);
  const int side = game.Progress().currentSide;
  if (!wasOnMap || side < 0 || side >= kSideCount) return;
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w || (w->layer != kLayerGround && w->layer != kLayerSea)) return;
  const int mineKind = w->layer == kLayerGround ? 1 : 2;
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint n;
    game.Map().HexNeighbor(&n, col, row, d);
    if (n.col < 0) continue;
    NRXCMapCell* cell = game.Map().MapCell(n.col, n.row);
    if (cell->mineKind != mineKind) continue;
    // Each side owns one bit, so side 3 adds 8 and what other sides know is kept.
    cell->minesKnown = static_cast<uint8_t>(cell->minesKnown | (1u << side));
    game.Map().CellMarksChanged();
  }
}

bool NRXCTroop::CanStopAt(const NRXCGame& game, int col, int row, int side) const {
  const NRXCWeapon* w = game.Master().WeaponById(weaponId);
  if (!w || !game.Map().IsOnMap(col, row)) return false;
  if (!game.CanMoveClassEnter(*w, col, row, side)) return false;
  // Only troops off the ground layer are held to the storage rule. They may stop on a base hex
  // that suits their platform or on a hex without a building. On other building hexes they must
  // already be flagged as inside.
  if (!game.RuleOption(kRuleStorage) || w->layer == kLayerGround) return true;
  const int platform = WeaponPlatformClass(*w);
  if (platform == kPlatformVtol && game.IsBaseHexClass1(col, row, -1)) return true;
  if (platform == kPlatformHelicopter && game.IsBaseHexClass2(col, row, -1)) return true;
  if (game.FindBuildingAt(col, row) >= 0) return (flags & kTroopInBuilding) != 0;
  return true;
}

// ---- Game-wide upkeep ----

namespace {

// Every used troop of tables 0-8 with its weapon (null when the weapon is
// not there).
template <class F>
void ForEachUsedTroop(NRXCGame& game, F&& f) {
  for (int t = 0; t < kTroopTableCount; ++t) {
    const int count = game.Troops().GetTroopCount(t);
    for (int i = 0; i < count; ++i) {
      NRXCTroop& troop = *game.Troops().GetTroop(t, i);
      if (troop.IsUsed()) f(troop, game.Master().WeaponById(troop.weaponId));
    }
  }
}

}  // namespace

void NRXCGame::RefillTroopToFull(NRXCTroop& troop) const {
  const NRXCWeapon* w = master_.WeaponById(troop.weaponId);
  // Must be taken before the loop, because a warhead's count depends on the living units that the
  // loop rewrites.
  const int unitCount = troop.UnitCount(w);
  // Only living units are restored; lost ones stay lost.
  for (int j = 0; j < 10; ++j) troop.units[j] = (j < unitCount && troop.units[j] > 0 && w) ? w->strengthPerUnit : 0;
  troop.SelectPack(*this, troop.pack);
  // The surviving units become the new maximum, which leaves no refill room for a troop that still
  // has units.
  troop.maxUnits = static_cast<uint8_t>(troop.LivingUnits());
}

void NRXCGame::RefillTroopStrengths() {
  ForEachUsedTroop(*this, [&](NRXCTroop& troop, const NRXCWeapon*) { RefillTroopToFull(troop); });
}

// Only ever lowers values, so a troop below its weapon's limits stays as it is. A pack number that
// doesn't exist gives no ammunition, while fuel is then left alone.
void NRXCGame::ClampTroopsToWeapons() {
  ForEachUsedTroop(*this, [&](NRXCTroop& troop, const NRXCWeapon* w) {
    if (!w) return;
    const int unitCount = troop.UnitCount(w);
    for (int j = 0; j < 10; ++j) {
      if (j >= unitCount) troop.units[j] = 0;
      troop.units[j] = std::min(troop.units[j], w->strengthPerUnit);
    }
    for (int s = 0; s < kWeaponSlotCount; ++s)
      troop.ammo[s] = static_cast<uint8_t>(std::min(troop.ammo[s], static_cast<uint8_t>(troop.FullSlotAmmo(*this, s))));
    if (const NRXCWeaponPack* p = PackOf(w, troop.pack)) troop.fuel = std::min(troop.fuel, p->fuel);
  });
}

bool NRXCGame::IsNightTurn() const {
  return IsNightTurnOf(progress_.turn, mapHeader.DayNightPeriod(), mapHeader.NightFirst());
}
