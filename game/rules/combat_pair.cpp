/*
 * Fills the record of one fight, forecasts it and writes its outcome back into the troops.
 * SetEntry copies a troop's state, Prepare then chooses the weapon slots, and Forecast or
 * ForecastSplash derives hit, damage and evasion from them, so without a chosen slot the fire
 * values come out as 0. ApplyEntry stores the after-values at the end. Before that the troops keep
 * their state, apart from StrengthOf, which swaps strengths in for one calculation and restores
 * them. Without a game the calculations stop early or give 0.
 */
#include "game/rules/combat_pair.h"

#include <algorithm>

#include "game/rules/action_state.h"
#include "game/rules/hit_evaluation.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

constexpr int kHexClass = 3;
constexpr uint16_t kGuidedAttribute = 0x40;
// Upper limit of the capped hit and evasion values; the raw fields keep the value from before this
// cap.
constexpr int kCap = 99;

int16_t Cap(int v) { return static_cast<int16_t>(std::min(v, kCap)); }
// Saturates instead of wrapping when narrowing: 40000 becomes 32767, not a negative number.
int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// Tables from 100 up belong to side table - 100, so tables 3 and 103 both give side 3.
int SideOfTable(int table) { return table >= 100 ? table - 100 : table; }

bool IsMissileSlotKind(int kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 9; }

const NRXCWeapon* WeaponOf(const NRXCGame& game, const NRXCCombatPair::Entry& e) {
  return e.table >= 0 && e.table != NRXCCombatPair::kEmptyTable ? game.Master().WeaponById(e.weapon) : nullptr;
}

// Null for a missing weapon or a slot outside the weapon's range, so callers must test the result.
const NRXCArmament* SlotArmamentOf(const NRXCGame& game, const NRXCCombatPair::Entry& e) {
  const NRXCWeapon* w = WeaponOf(game, e);
  return w && e.slot >= 0 && e.slot < kWeaponSlotCount ? w->SlotArmament(game, e.slot) : nullptr;
}

// The fire fields of an entry against its opponent standing at (col, row).
void ForecastFire(NRXCGame& game, NRXCCombatPair::Entry& e, const NRXCCombatPair::Entry& o) {
  const NRXCWeapon* w = WeaponOf(game, e);
  // The zeros overwrite what an earlier forecast left in the entry, which would otherwise still
  // look like usable fire.
  if (e.slot < 0 || !w || e.slot >= kWeaponSlotCount) {
    e.hit = e.hitRaw = e.hitBonus = e.damage = e.shots = 0;
    return;
  }
  // The raw value is stored first and capped afterwards: a raw 130 gives hitRaw 130 and hit 99.
  e.hitRaw = Clamp16(HitValue(game, e.table, e.index, o.table, o.index, o.col, o.row, e.slot));
  e.hit = Cap(e.hitRaw);
  e.hitBonus = Clamp16(AttackBonus(game, e.table, e.index));
  e.damage = Clamp16(w->SlotArmamentDamage(game, e.slot));
  e.shots = w->slots[e.slot].shots;
}

}  // namespace

// Resets the whole entry, so slot, mode, known and forecast from an earlier use are lost. Callers
// set those fields after this call.
void NRXCCombatPair::SetEntry(int i, int table, int index) {
  Entry& e = entry[i];
  selfDestruct = 0;
  if (table > kLastTroopTable) {
    e = Entry{};
    e.table = static_cast<int16_t>(table);
    e.side = static_cast<int16_t>(table);
    e.index = static_cast<int16_t>(index);
    // The index of a non-troop target is its packed hex: 1283 (0x0503) unpacks to column 3, row 5.
    e.col = index & 0xFF;
    e.row = (index >> 8) & 0xFF;
    e.slot = -1;
    return;
  }
  const NRXCTroop* t = game_ ? game_->Troops().GetTroop(table, index) : nullptr;
  e = Entry{};
  e.table = static_cast<int16_t>(table);
  e.index = static_cast<int16_t>(index);
  e.side = static_cast<int16_t>(SideOfTable(table));
  e.slot = -1;
  // A troop that is not found leaves table, index and side set but strengths and shooters at 0, so
  // the entry still counts as a troop in IsTroop.
  if (!t) return;
  e.weapon = static_cast<int16_t>(t->weaponId);
  e.col = t->col;
  e.row = t->row;
  e.shooters = static_cast<int16_t>(t->LivingUnits());
  // Before and after start equal, so a pair whose fight has not been resolved shows no losses.
  for (int j = 0; j < 10; ++j) e.before[j] = e.after[j] = t->units[j];
  e.experienceBefore = e.experienceAfter = static_cast<int16_t>(std::min<int>(t->experience, INT16_MAX));
}

// SetEntry has to run first because it writes the troop's own hex; the given hex then replaces it,
// so an attack can be judged from a hex the troop has not reached yet.
void NRXCCombatPair::SetAttacker(int table, int index, int col, int row, int mode) {
  SetEntry(0, table, index);
  entry[0].col = col;
  entry[0].row = row;
  entry[0].mode = static_cast<uint8_t>(mode);
}

void NRXCCombatPair::SetDefenderHex(int col, int row) {
  SetEntry(1, kEmptyTable, PackHex(col, row));
}

// Reads the strengths again after the troop has changed, and keeps the slot, hex, mode, experience
// and forecast that SetEntry would reset.
void NRXCCombatPair::RefreshEntry(int i) {
  Entry& e = entry[i];
  const NRXCTroop* t = IsTroop(i) && game_ ? game_->Troops().GetTroop(e.table, e.index) : nullptr;
  if (!t) return;
  e.shooters = static_cast<int16_t>(t->LivingUnits());
  for (int j = 0; j < 10; ++j) e.before[j] = e.after[j] = t->units[j];
}

int NRXCCombatPair::CountUnitsBefore(int i) const {
  return static_cast<int>(std::count_if(std::begin(entry[i].before), std::end(entry[i].before),
                                        [](int16_t s) { return s > 0; }));
}

int NRXCCombatPair::CountUnitsAfter(int i) const {
  return static_cast<int>(std::count_if(std::begin(entry[i].after), std::end(entry[i].after),
                                        [](int16_t s) { return s > 0; }));
}

// The strength calculation works on the troop's own units, so the stored strengths are written
// into it, measured and taken out again. The troop holds foreign values in between, so nothing
// else may read it during the call.
int NRXCCombatPair::StrengthOf(int i, const int16_t* strengths) const {
  if (!IsTroop(i) || !game_) return 0;
  NRXCTroop* t = game_->Troops().GetTroop(entry[i].table, entry[i].index);
  if (!t) return 0;
  uint8_t own[10];
  std::copy(std::begin(t->units), std::end(t->units), own);
  // Negative strengths become 0 here; a plain cast to a byte would turn -3 into 253.
  for (int j = 0; j < 10; ++j) t->units[j] = static_cast<uint8_t>(std::clamp<int>(strengths[j], 0, 255));
  const int tenths = t->StrengthTenths(*game_);
  std::copy(std::begin(own), std::end(own), t->units);
  return tenths;
}

int NRXCCombatPair::StrengthBefore(int i) const { return StrengthOf(i, entry[i].before); }
int NRXCCombatPair::StrengthAfter(int i) const { return StrengthOf(i, entry[i].after); }

// Chooses the slots, so both entries must be set before. The slot of an entry for which nothing is
// chosen here stays as it was, -1 after SetEntry.
void NRXCCombatPair::Prepare() {
  if (!game_) return;
  Entry& a = entry[0];
  Entry& d = entry[1];
  // For attackers from tables 100 to 108 the first slot of an accepted kind is taken, and the
  // defender gets no slot for return fire.
  if (a.table >= 100 && a.table <= kLastTroopTable) {
    const NRXCWeapon* w = game_->Master().WeaponById(a.weapon);
    for (int s = 0; w && s < kWeaponSlotCount; ++s)
      if (IsMissileSlotKind(w->SlotArmamentKind(*game_, s))) {
        a.slot = static_cast<int16_t>(s);
        break;
      }
    return;
  }
  // Mode 1, moving before the attack, asks with 136 instead of 8, which is the same bit 8 plus bit
  // 128.
  a.slot = static_cast<int16_t>(SelectAttackArmament(*game_, a.table, a.index, a.col, a.row, d.table, d.index,
                                                     d.col, d.row, a.mode == 1 ? 136 : 8, 0, 0, nullptr, nullptr));
  // The defender fires back only if its side sees the attacker at the hex it attacks from.
  if (!IsEmpty(1) && IsTroop(1) && game_->IsTroopSeenAt(d.side, a.table, a.index, a.col, a.row))
    d.slot = static_cast<int16_t>(SelectAttackArmament(*game_, d.table, d.index, d.col, d.row, a.table, a.index,
                                                       a.col, a.row, 16, 0, 0, nullptr, nullptr));
}

void NRXCCombatPair::Forecast() {
  if (!game_) return;
  FillForecastDetails(*this);
  Entry& a = entry[0];
  Entry& d = entry[1];
  ForecastFire(*game_, a, d);
  // A target that is no troop neither fires nor evades; the attacker's evasion is then taken
  // against class 3.
  if (!IsTroop(1)) {
    d.hit = d.hitRaw = d.hitBonus = d.damage = d.shots = 0;
    d.evasion = d.evasionRaw = 0;
    a.evasionRaw = Clamp16(EvasionValue(*game_, a.table, a.index, a.col, a.row, d.table, d.index, kHexClass));
    a.evasion = Cap(a.evasionRaw);
    return;
  }
  ForecastFire(*game_, d, a);
  const NRXCWeapon* wa = game_->Master().WeaponById(a.weapon);
  const NRXCWeapon* wd = game_->Master().WeaponById(d.weapon);
  // Evasion depends on the opponent's weapon, so the attacker is rated against the defender's
  // class and the reverse below; an unknown weapon falls back to class 3.
  a.evasionRaw = Clamp16(
      EvasionValue(*game_, a.table, a.index, a.col, a.row, d.table, d.index, wd ? wd->DefenceClass() : kHexClass));
  a.evasion = Cap(a.evasionRaw);
  d.evasionRaw = Clamp16(
      EvasionValue(*game_, d.table, d.index, d.col, d.row, a.table, a.index, wa ? wa->DefenceClass() : kHexClass));
  d.evasion = Cap(d.evasionRaw);
}

// Entry 1 is a victim that does not fire back: only the attacker's fire and the victim's evasion
// are written, and the remaining fields keep their values.
void NRXCCombatPair::ForecastSplash() {
  if (!game_) return;
  Entry& a = entry[0];
  Entry& v = entry[1];
  const NRXCWeapon* wa = game_->Master().WeaponById(a.weapon);
  if (a.slot >= 0 && wa && a.slot < kWeaponSlotCount) {
    a.hitRaw = Clamp16(HitValue(*game_, a.table, a.index, v.table, v.index, v.col, v.row, a.slot));
    a.hit = Cap(a.hitRaw);
    a.hitBonus = Clamp16(AttackBonus(*game_, a.table, a.index));
    // Splash does half the damage, rounded up: 7 gives 4, and 1 still gives 1.
    a.damage = static_cast<int16_t>((wa->SlotArmamentDamage(*game_, a.slot) + 1) / 2);
    a.shots = wa->slots[a.slot].shots;
  } else {
    a.hit = a.hitRaw = a.hitBonus = a.damage = a.shots = 0;
  }
  v.evasionRaw = Clamp16(
      EvasionValue(*game_, v.table, v.index, v.col, v.row, a.side, a.index, wa ? wa->DefenceClass() : kHexClass));
  v.evasion = Cap(v.evasionRaw);
}

void FillForecastDetails(NRXCCombatPair& pair) {
  NRXCGame* game = pair.Game();
  if (!game) return;
  NRXCCombatPair::Entry* e = pair.entry;
  // Cleared before the early returns, so a value that does not apply reads 0.
  for (int i = 0; i < 2; ++i) std::fill(std::begin(e[i].details), std::end(e[i].details), 0);
  if (e[1].side >= 9 || !pair.IsTroop(1)) {
    const NRXCWeapon* w = WeaponOf(*game, e[0]);
    if (!w) return;
    if (e[0].slot >= 0 && e[0].slot < kWeaponSlotCount) {
      e[0].details[0] = game->Troops().GetTroop(e[0].table, e[0].index)->GetSlotHitValue(*game, e[0].slot, kHexClass);
      e[0].details[1] = AttackBonus(*game, e[0].table, e[0].index);
    }
    e[0].details[2] = w->evasion[kHexClass];
    e[0].details[3] = EvasionBonus(*game, e[0].table, e[0].index);
    return;
  }
  for (int i = 0; i < 2; ++i) {
    NRXCCombatPair::Entry& en = e[i];
    const NRXCCombatPair::Entry& op = e[1 - i];
    const NRXCWeapon* w = WeaponOf(*game, en);
    const NRXCWeapon* ow = WeaponOf(*game, op);
    const NRXCTroop* t = game->Troops().GetTroop(en.table, en.index);
    if (!w || !ow || !t) continue;
    const bool hasSlot = en.slot >= 0 && en.slot < kWeaponSlotCount;
    const NRXCArmament* opArm = SlotArmamentOf(*game, op);
    // It is the opponent's chosen armament that decides, so countermeasures and jamming count only
    // against guided fire; with no slot chosen there, both stay 0.
    const bool guided = opArm && (opArm->attributes & kGuidedAttribute);
    if (hasSlot) {
      en.details[0] = t->GetSlotHitValue(*game, en.slot, ow->TargetClass());
      en.details[1] = AttackBonus(*game, en.table, en.index);
    }
    const int dc = ow->DefenceClass();
    en.details[2] = dc >= 0 && dc < kWeaponEvasionClassCount ? w->evasion[dc] : 0;
    en.details[3] = EvasionBonus(*game, en.table, en.index);
    if (guided && t->pack < kWeaponPackCount) en.details[4] = w->packs[t->pack].countermeasure;
    // The entry's hex is used, not the troop's, so an attack after a move gets the terrain of the
    // hex it is made from.
    const NRXCLandType* land = game->EffectiveLandType(en.col, en.row);
    en.details[5] = land && w->moveType < kMoveTypeCount ? land->evasion[w->moveType] : 0;
    if (guided) en.details[6] = JammingPercent(*game, en.table, en.index, en.col, en.row, w->layer);
    en.details[7] = EncirclementPercent(*game, en.table, en.index, op.table, op.index, op.col, op.row);
  }
}

void NRXCCombatPair::ApplyEntry(int i) {
  if (!IsTroop(i) || !game_) return;
  Entry& e = entry[i];
  NRXCTroop* t = game_->Troops().GetTroop(e.table, e.index);
  if (!t) return;
  // Losses by self-destruction are booked to the civilian side as causer instead of to the
  // opponent.
  const int causer = i == 0 && selfDestruct ? kCivilianSide : entry[1 - i].side;
  t->SetUnitStrengths(*game_, e.table, e.after, causer);
  game_->Action().lossesChanged = 1;
  // Troops from tables 100 and up take only their losses; experience, fatigue, ammunition and the
  // fought flag are left alone.
  if (e.table >= 100) return;
  t->SetExperience(e.experienceAfter, 0);
  // A fight costs 6 fatigue plus one for each unit lost, up to 50: 20 with three units lost
  // becomes 29, and 46 with two lost stops at 50.
  if (game_->RuleOption(kRuleFatigue))
    t->fatigue = static_cast<uint16_t>(std::min(50, t->fatigue + 6 + CountUnitsBefore(i) - CountUnitsAfter(i)));
  // One round is used per fight whatever the shot count; the test keeps an empty slot from
  // counting below 0.
  if (e.slot >= 0 && e.slot < kWeaponSlotCount && t->ammo[e.slot] > 0) --t->ammo[e.slot];
  t->flags |= kTroopFought;
}

// Class 3 is also the answer when the other entry's troop or its weapon cannot be found.
int OpponentTargetClass(const NRXCGame& game, const NRXCCombatPair& pair, int i) {
  constexpr int kHexTargetClass = 3;
  const int o = 1 - i;
  if (!pair.IsTroop(o)) return kHexTargetClass;
  const NRXCTroop* troop = game.Troops().GetTroop(pair.entry[o].table, pair.entry[o].index);
  const NRXCWeapon* weapon = troop ? game.Master().WeaponById(troop->weaponId) : nullptr;
  return weapon ? weapon->TargetClass() : kHexTargetClass;
}
