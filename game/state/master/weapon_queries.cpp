// Queries on weapon records: slots and packs with their inheritance from the
// base weapon, classes, names, pictures, texts and the production list.
#include "game/state/master/weapon_queries.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/file.h"
#include "game/state/master/data_path.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

// The queries test slot, pack and class numbers here before indexing an array, so a caller may
// pass -1 from a failed search and get the empty result.
bool ValidSlot(int s) { return s >= 0 && s < kWeaponSlotCount; }
bool ValidPack(int p) { return p >= 0 && p < kWeaponPackCount; }
bool ValidClass(int c) { return c >= 0 && c < kTargetClassCount; }

}  // namespace

// ---- Names and groups ----

const char* WeaponTypeName(int t) { return t >= 0 && t < kWeaponTypeCount ? kWeaponTypeNames[t] : ""; }

const char* MoveTypeName(int t) { return t >= 0 && t < kMoveTypeCount ? kMoveTypeNames[t] : ""; }

// Movement types 3-8 and 22-23 have a short form here. The others fall back to the full table,
// which gives "" out of range. Type 5 takes index 5 - 3 = 2, "ｷｬﾀﾋﾟﾗC".
const char* MoveTypeShortName(int t) {
  static const char* const kCaterpillars[6] = {"ｷｬﾀﾋﾟﾗA", "ｷｬﾀﾋﾟﾗB", "ｷｬﾀﾋﾟﾗC",
                                               "ｷｬﾀﾋﾟﾗD", "ｷｬﾀﾋﾟﾗE", "ｷｬﾀﾋﾟﾗF"};
  if (t >= 3 && t <= 8) return kCaterpillars[t - 3];
  if (t == 22) return "ホバーA";
  if (t == 23) return "ホバーB";
  return MoveTypeName(t);
}

uint8_t CarrySlotMask(const char* text) {
  // Each mask is a sum of carry-class bits, and a wider word includes the narrower ones: "艦載" is
  // 0x80 + 0x40 + 0x20, so such a slot also accepts VTOL and helicopters. The whole word has to
  // match.
  static const struct {
    const char* text;
    uint8_t mask;
  } kMasks[] = {{"艦載", 0xE0}, {"VTOL", 0x60}, {"ヘリ", 0x20}, {"重車両", 0x1E},
                {"車両", 0x0E}, {"軽車両", 0x06}, {"歩兵", 0x02}, {"ホバー", 0x01}};
  if (!text) return 0;
  for (const auto& m : kMasks)
    if (std::strcmp(text, m.text) == 0) return m.mask;
  return 0;
}

// The ranges do not overlap. Movement types outside them, 0-2 and 24 upwards, form group 0.
int MoveTypeGroup(const NRXCWeapon& w) {
  const int m = w.moveType;
  if (m >= 3 && m <= 8) return 1;
  if (m >= 9 && m <= 13) return 2;
  if (m >= 14 && m <= 16) return 3;
  if (m >= 17 && m <= 21) return 4;
  if (m >= 22 && m <= 23) return 5;
  return 0;
}

// The sets are disjoint, so the order of the tests does not matter. Group 2 is never returned, and
// a type in none of the sets lands in 6.
int WeaponTypeGroup(const NRXCWeapon& w) {
  const int t = w.weaponType;
  if ((t >= 0 && t <= 2) || t == 12 || (t >= 27 && t <= 31)) return 1;
  if ((t >= 3 && t <= 5) || t == 13 || t == 19 || t == 20 || (t >= 23 && t <= 26) || t == 33 || t == 37) return 3;
  if (t == 9 || t == 17 || t == 18) return 5;
  if (t == 32 || (t >= 40 && t <= 47) || t == 54 || t == 55) return 4;
  return 6;
}

// MainSlotOfPack uses this to prefer, for example, the supply slot of a tanker over an earlier
// loaded slot.
int DefaultArmamentKind(int weaponType) {
  switch (weaponType) {
    case kWeaponTypeTanker:
    case kWeaponTypeSupplyTruck:
    case kWeaponTypeCarrier:
    case kWeaponTypeHeliCarrier:
    case kWeaponTypeSupplyShip:
      return kArmamentSupply;
    case kWeaponTypeEngineers:
      return kArmamentEngineering;
    default:
      return kArmamentKindNone;
  }
}

// Strictly lower: a form on the same level as its base is not a lower form, and neither is a
// weapon without a base. BuildProductionList leaves lower forms out.
bool IsLowerFormWeapon(const NRXCGame& game, const NRXCWeapon& weapon) {
  const NRXCWeapon* base = weapon.BaseWeapon(game);
  return base && weapon.FormLevel() < base->FormLevel();
}

// ---- Classes ----

int NRXCWeapon::TargetClass() const {
  // Ground is tested before the warhead type, so a warhead on the ground layer is still classed by
  // its armour. For the other layers the layer number itself serves as the class.
  if (layer == kLayerGround) return (attributes & kWeaponArmoured) ? kTargetArmourHard : kTargetArmourSoft;
  if (weaponType == kWeaponTypeWarhead) return moveType == 2 ? kTargetCruiseMissile : kTargetBallisticMissile;
  return layer;
}

// Differs from TargetClass in one point: a warhead gets no missile class here but counts by its
// layer.
int NRXCWeapon::DefenceClass() const {
  if (layer == kLayerGround) return (attributes & kWeaponArmoured) ? kTargetArmourHard : kTargetArmourSoft;
  return layer;
}

// ---- Slots ----

const NRXCWeapon* NRXCWeapon::BaseWeapon(const NRXCGame& game) const {
  // The field holds id + 1, so that 0 can mean none while id 0 stays usable: a stored 1 leads to
  // weapon 0.
  if (baseWeapon == 0) return nullptr;
  const NRXCWeapon* base = game.Master().WeaponById(baseWeapon - 1);
  // A record naming itself counts as having no base. The inheriting queries call only the base's
  // own, non-inheriting ones, so the lookup goes one step deep and two forms naming each other
  // cannot loop.
  return base == this ? nullptr : base;
}

bool NRXCWeapon::HasArmamentSlot(int s) const { return ValidSlot(s) && slots[s].armamentId != 0; }

// True also when only the base fills the slot. SlotArmament does not follow the base, so it can
// still return null for such a slot.
bool NRXCWeapon::SlotHasArmament(const NRXCGame& game, int s) const {
  if (HasArmamentSlot(s)) return true;
  const NRXCWeapon* base = BaseWeapon(game);
  return base && base->HasArmamentSlot(s);
}

// Points into this record and is non-null for an empty slot too. Only a slot number out of range
// gives null.
const NRXCArmamentSlot* NRXCWeapon::ArmamentSlot(int s) const { return ValidSlot(s) ? &slots[s] : nullptr; }

// The single way from a slot to its armament record. The getters below turn a null from here,
// whether from an empty slot or an unknown id, into their own default.
const NRXCArmament* NRXCWeapon::SlotArmament(const NRXCGame& game, int s) const {
  return HasArmamentSlot(s) ? game.Master().ArmamentById(slots[s].armamentId) : nullptr;
}

int NRXCWeapon::SlotValue(int s) const { return ValidSlot(s) ? slots[s].shots : 0; }

int NRXCWeapon::SlotRange(const NRXCGame& game, int s) const {
  const NRXCArmament* a = SlotArmament(game, s);
  return a ? a->range : 0;
}

int NRXCWeapon::SlotArmamentDamage(const NRXCGame& game, int s) const {
  const NRXCArmament* a = SlotArmament(game, s);
  return a ? a->damage : 0;
}

int NRXCWeapon::SlotAttackValue(const NRXCGame& game, int s, int c) const {
  const NRXCArmament* a = SlotArmament(game, s);
  return a && ValidClass(c) ? a->hit[c] : 0;
}

int NRXCWeapon::SlotAttackValueInherited(const NRXCGame& game, int s, int c) const {
  // An armament of its own shuts out the base completely, even where its value against c is 0.
  // With 0 here and 40 in the base the answer is 0, and 40 appears only if the slot is empty.
  if (HasArmamentSlot(s)) return SlotAttackValue(game, s, c);
  const NRXCWeapon* base = BaseWeapon(game);
  return base ? base->SlotAttackValue(game, s, c) : 0;
}

int NRXCWeapon::SlotArmamentBuildingDamage(const NRXCGame& game, int s) const {
  const NRXCArmament* a = SlotArmament(game, s);
  return a ? a->buildingDamage : 0;
}

int NRXCWeapon::SlotArmamentKind(const NRXCGame& game, int s) const {
  const NRXCArmament* a = SlotArmament(game, s);
  return a ? a->kind : kArmamentKindNone;
}

int NRXCWeapon::SlotArmamentKindInherited(const NRXCGame& game, int s) const {
  // Same rule as for attack values: the base is asked only when the slot is empty, not when its
  // armament has no kind.
  if (HasArmamentSlot(s)) return SlotArmamentKind(game, s);
  const NRXCWeapon* base = BaseWeapon(game);
  return base ? base->SlotArmamentKind(game, s) : kArmamentKindNone;
}

int NRXCWeapon::SlotArmamentShotPrice(const NRXCGame& game, int s) const {
  const NRXCArmament* a = SlotArmament(game, s);
  return a ? a->ammoPrice : 0;
}

int NRXCWeapon::SlotArmamentFlags(const NRXCGame& game, int s) const {
  const NRXCArmament* a = SlotArmament(game, s);
  return a ? a->attributes : 0;
}

int NRXCWeapon::SlotArmamentLaunchedWeapon(const NRXCGame& game, int s) const {
  const NRXCArmament* a = SlotArmament(game, s);
  return a ? a->launchedWeapon : 0;
}

int NRXCWeapon::SlotArmamentReloadTurns(const NRXCGame& game, int s) const {
  const NRXCArmament* a = SlotArmament(game, s);
  return a ? a->reloadTurns : 0;
}

// The building-attack queries leave these slots out, so a missile that damages buildings does not
// count as direct fire.
bool NRXCWeapon::SlotIsMissileWeapon(const NRXCGame& game, int s) const {
  const int kind = SlotArmamentKind(game, s);
  return kind == kArmamentCruiseMissile || kind == kArmamentBallisticMissile;
}

// ---- Packs ----

int NRXCWeapon::OwnPackSlotCount(int p, int s) const {
  return ValidPack(p) && ValidSlot(s) ? packs[p].ammo[s] : 0;
}

int NRXCWeapon::PackSlotCount(const NRXCGame& game, int p, int s) const {
  const int own = OwnPackSlotCount(p, s);
  // Inheritance goes by the count, not by the armament: an own 0 reads as not given. With 0 here
  // and 4 in the same pack and slot of the base the result is 4.
  if (own != 0) return own;
  const NRXCWeapon* base = BaseWeapon(game);
  return base ? base->OwnPackSlotCount(p, s) : 0;
}

bool NRXCWeapon::HasPack(int p) const {
  if (!ValidPack(p)) return false;
  // The default pack exists even when its five counts are all 0. Other packs need at least one own
  // count, and counts of the base do not create a pack.
  if (p == defaultPack) return true;
  for (int s = 0; s < kWeaponSlotCount; ++s)
    if (packs[p].ammo[s] != 0) return true;
  return false;
}

bool NRXCWeapon::HasSeveralPacks() const {
  int n = 0;
  for (int p = 0; p < kWeaponPackCount; ++p) n += HasPack(p);
  return n > 1;
}

bool NRXCWeapon::PackCanAttackClass(const NRXCGame& game, int p, int c) const {
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    // Only armaments and counts of this record are considered, so a slot filled through the base
    // does not make the pack able to attack.
    if (!HasArmamentSlot(s) || OwnPackSlotCount(p, s) == 0) continue;
    if (SlotAttackValue(game, s, c) > 0) return true;
    // A value against soft armour is enough for hard armour as well, and below one against
    // ballistic missiles is enough for aircraft. Neither rule works in the other direction.
    if (c == kTargetArmourHard && SlotAttackValue(game, s, kTargetArmourSoft) > 0) return true;
    if (c == kTargetAircraft && SlotAttackValue(game, s, kTargetBallisticMissile) > 0) return true;
  }
  return false;
}

// Runs in two passes: first the slot that sets this pack apart from another, then the slot that
// suits the weapon type. Returns -1 if nothing is loaded, which callers have to check before using
// it as an index.
int NRXCWeapon::MainSlotOfPack(const NRXCGame& game, int p) const {
  auto loaded = [&](int s) { return SlotHasArmament(game, s) && PackSlotCount(game, p, s) > 0; };
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    if (!loaded(s)) continue;
    // With pack 0 = {4, 0, ...} and pack 1 = {4, 2, ...}, pack 1 gets slot 1, since slot 0 is
    // loaded in both. HasPack keeps unused packs out; their zeros would otherwise make a common
    // slot look special.
    for (int q = 0; q < kWeaponPackCount; ++q)
      if (q != p && HasPack(q) && PackSlotCount(game, q, s) == 0) return s;
  }
  int first = -1;
  // No slot stands out, as for pack 0 in that example. The first loaded slot is the fallback, and
  // a later loaded one of the type's own armament kind takes precedence over it.
  const int own = DefaultArmamentKind(weaponType);
  for (int s = 0; s < kWeaponSlotCount; ++s) {
    if (!loaded(s)) continue;
    if (first == -1)
      first = s;
    else if (SlotArmamentKindInherited(game, s) == own)
      return s;
  }
  return first;
}

int NRXCWeapon::BestTargetClassOfPack(const NRXCGame& game, int p) const {
  const int s = MainSlotOfPack(game, p);
  if (s < 0) return 6;
  // 6 is the answer for no target class, and classes above 5 are not examined. The comparison is
  // strict, so a value of 0 never wins and a tie keeps the lower class: 30, 50, 50 gives class 1.
  int best = 6, bestValue = 0;
  for (int c = 0; c <= 5; ++c) {
    const int v = SlotAttackValueInherited(game, s, c);
    if (v > bestValue) {
      best = c;
      bestValue = v;
    }
  }
  return best;
}

bool NRXCWeapon::CanAttackSomeClass(const NRXCGame& game) const {
  for (int c = 0; c <= 5; ++c) {
    // A class with no interception value is skipped whatever the armaments could do, so both the
    // range and a loaded pack are needed.
    if (interception[c] == 0) continue;
    for (int p = 0; p < kWeaponPackCount; ++p)
      if (HasPack(p) && PackCanAttackClass(game, p, c)) return true;
  }
  return false;
}

int NRXCWeapon::MainTargetLayer() const {
  // Ties go to the lower layer, and a weapon without interception values gives layer 0.
  int best = 0;
  for (int l = 1; l < 6; ++l)
    if (interception[l] > interception[best]) best = l;
  return best;
}

int NRXCWeapon::MaxSightValue() const { return *std::max_element(std::begin(sight), std::end(sight)); }

int NRXCWeapon::MainSightLayer() const {
  int best = 0;
  for (int l = 1; l < 6; ++l)
    if (sight[l] > sight[best]) best = l;
  // Layers 0 and 1 sharing the highest value count as layer 1: {3, 3, 1, ...} gives 1, while {3,
  // 2, 1, ...} gives 0. All zeros therefore give 1.
  if (best == 0 && sight[0] == sight[1]) return 1;
  return best;
}

// A slot with mask 0 accepts no class and is not counted. The capacities are not looked at.
int NRXCWeapon::CarrySlotCount() const {
  return static_cast<int>(std::count_if(std::begin(carryAccept), std::end(carryAccept), [](uint8_t m) { return m != 0; }));
}

// One common bit in one slot is enough: 0x60 is true for a slot taking VTOL or helicopters.
bool NRXCWeapon::CarriesClass(int bits) const {
  for (uint8_t m : carryAccept)
    if (m & bits) return true;
  return false;
}

bool NRXCWeapon::HasBuildingAttackSlot(const NRXCGame& game) const {
  for (int s = 0; s < kWeaponSlotCount; ++s)
    if (SlotArmamentBuildingDamage(game, s) > 0 && !SlotIsMissileWeapon(game, s)) return true;
  return false;
}

// The result is a range, not a damage value: two loaded slots with ranges 3 and 5 give 5. Loads
// come from this record's pack p alone, and 0 means no such slot.
int NRXCWeapon::BestDirectFireValue(const NRXCGame& game, int p) const {
  int best = 0;
  for (int s = 0; s < kWeaponSlotCount; ++s)
    if (SlotArmamentBuildingDamage(game, s) > 0 && !SlotIsMissileWeapon(game, s) && OwnPackSlotCount(p, s) > 0)
      best = std::max(best, SlotRange(game, s));
  return best;
}

namespace {

bool HasSlotOfKind(const NRXCGame& game, const NRXCWeapon& w, int kind) {
  for (int s = 0; s < kWeaponSlotCount; ++s)
    if (w.SlotArmament(game, s) && w.SlotArmamentKind(game, s) == kind) return true;
  return false;
}

}  // namespace

bool NRXCWeapon::HasSupplySlot(const NRXCGame& game) const { return HasSlotOfKind(game, *this, kArmamentSupply); }
bool NRXCWeapon::HasEcmSlot(const NRXCGame& game) const { return HasSlotOfKind(game, *this, kArmamentEcm); }
bool NRXCWeapon::HasSelfDestructSlot(const NRXCGame& game) const {
  return HasSlotOfKind(game, *this, kArmamentSelfDestruct);
}

// Both conditions have to hold in the same slot. Damage in one and a launched weapon in another do
// not count.
bool NRXCWeapon::HasDamagingLaunchSlot(const NRXCGame& game) const {
  for (int s = 0; s < kWeaponSlotCount; ++s)
    if (SlotArmamentDamage(game, s) > 0 && SlotArmamentLaunchedWeapon(game, s) != 0) return true;
  return false;
}

// Includes an equal level, so for a weapon with a base this is the opposite of IsLowerFormWeapon.
// Without a base both are false.
bool NRXCWeapon::OutranksBaseForm(const NRXCGame& game) const {
  const NRXCWeapon* base = BaseWeapon(game);
  return base && FormLevel() >= base->FormLevel();
}

int NRXCWeapon::IconIndex(const NRXCGame& game, int variantFlag) const {
  const NRXCWeapon* base = BaseWeapon(game);
  // With the flag set and a base present the answer is settled in this block, so the civilian
  // icons below are not reached. Numbers from 57 up follow the 57 weapon types: type 27 as a lower
  // form gives icon 58.
  if (variantFlag == 1 && base) {
    if (FormLevel() >= base->FormLevel()) return weaponType;
    switch (weaponType) {
      case 25: return 57;
      case 27: return 58;
      case 29: return 59;
      case 31: return 60;
      case 32: return 61;
      case 33: return 62;
      case 35: return 63;
      default: return weaponType;
    }
  }
  // Compares only the bytes of the prefix, so a longer name starting with it matches too.
  const bool civilian = std::strncmp(name, "民間", std::strlen("民間")) == 0;
  if (weaponType == 37 && civilian) return 64;
  if (weaponType == 21 && civilian) return 65;
  return weaponType;
}

// ---- Pictures and texts ----

void NRXCWeapon::PictureFile(std::string* path, int* code) const {
  *code = 0;
  char name[32];
  // Such a weapon has a picture named after its own id, not after pictureId: id 5012 gives
  // "g05012.bmp". The path is returned without a test that the file exists.
  if (id >= kWeaponSavedIdBase && id < kWeaponUserIdBase && pictureId >= 20000) {
    std::snprintf(name, sizeof name, "g%05d.bmp", id);
    BuildDataPath(*path, name, kDataFolderUnit);
    return;
  }
  static const struct {
    const char* suffix;
    int code;
  } kSuffixes[] = {{"h", 1}, {"p", 2}, {"a", 3}, {"s", 4}, {"", 0}};
  // The first existing file wins, so the order is a priority: 12 tries "0012h_L.bmp", then
  // "0012h.bmp", then the "p" pair, with the bare number last. If none exists, the path keeps the
  // last name tried and the code stays 0.
  for (const auto& x : kSuffixes) {
    for (const char* form : {"%04d%s_L.bmp", "%04d%s.bmp"}) {
      std::snprintf(name, sizeof name, form, static_cast<int>(pictureId), x.suffix);
      BuildDataPath(*path, name, kDataFolderUnit);
      if (ktCFile::Exists(path->c_str())) {
        *code = x.code;
        return;
      }
    }
  }
}

void NRXCWeapon::TextFileName(std::string* path, int playerFlag) const {
  char name[32];
  // Standard texts have four digits and no prefix. Above them the flag picks the prefix: 5001
  // gives "edc05001.txt" with flag 1 and "vhc05001.txt" otherwise.
  if (textId <= 4999)
    std::snprintf(name, sizeof name, "%04d.txt", static_cast<int>(textId));
  else
    std::snprintf(name, sizeof name, playerFlag == 1 ? "edc%05d.txt" : "vhc%05d.txt", static_cast<int>(textId));
  BuildDataPath(*path, name, kDataFolderUnit);
}

void NRXCWeapon::LoadText(std::string* text) const {
  // Cleared first, so that a missing or unreadable file leaves an empty text and not the previous
  // one.
  text->clear();
  std::string path;
  TextFileName(&path, id > 9999 ? 1 : 0);
  if (!ktCFile::Exists(path.c_str())) return;
  try {
    ktCFile file(path.c_str(), ktCFile::kRead);
    const DWORD size = file.GetSize();
    std::string bytes(size, '\0');
    const DWORD got = size ? file.Read(bytes.data(), size) : 0;
    // A read may return less than the file size, and the unread rest must not remain as NULs. The
    // text then ends at the first NUL, or at the end of the bytes if there is none.
    bytes.resize(got);
    *text = bytes.substr(0, bytes.find('\0'));
  } catch (ktCError* e) {
    // An unreadable text shows as none.
    ktCError::Take(e);
  }
}

// ---- Production list and the map check ----

void NRXCGame::BuildProductionList(int productType) {
  productionList_.clear();
  // Stored before the type is looked up, so it names the requested type even when the list stays
  // empty.
  productionType_ = productType;
  auto take = [&](int id) {
    const NRXCWeapon* w = master_.WeaponById(id);
    return w && w->inProduct == 1 && w->weaponType != kWeaponTypeWarhead && !IsLowerFormWeapon(*this, *w);
  };
  if (productType == 0) {
    // Type 0 lists all products. A running game takes ids 0-9999, standard and saved. Otherwise
    // the saved range is skipped and the player's own types are taken: 0-4999 and 10000-14999.
    const int last = gameRunning ? kWeaponUserIdBase : kWeaponIdLimit;
    for (int id = 0; id < last; ++id) {
      if (!gameRunning && id >= kWeaponSavedIdBase && id < kWeaponUserIdBase) continue;
      if (take(id)) productionList_.push_back(static_cast<uint16_t>(id));
    }
    return;
  }
  // Numbers below kStandardProductTypeSlots are one above the entry they mean, while higher ones
  // are used as they are.
  const NRXCProductType* type = master_.GetProductType(productType < kStandardProductTypeSlots ? productType - 1 : productType);
  if (!type) return;
  for (int id = 0; id < kWeaponIdLimit; ++id)
    if (take(id) && type->HasWeapon(id)) productionList_.push_back(static_cast<uint16_t>(id));
}

// Answers whether a may stay in front of b. Equal entries and missing weapons give true, so the
// sort does not move them.
bool NRXCGame::ProductionListBefore(int order, int a, int b) const {
  const NRXCWeapon* wa = master_.WeaponById(a);
  const NRXCWeapon* wb = master_.WeaponById(b);
  if (!wa || !wb) return true;
  auto byKey = [&](int64_t ka, int64_t kb) { return ka != kb ? ka < kb : wa->listNumber <= wb->listNumber; };
  switch (order) {
    case 0:
      return byKey(wa->weaponType, wb->weaponType);
    case 1:
      return std::strncmp(wa->name, wb->name, sizeof wa->name) <= 0;
    case 2:
      return byKey(wa->unitsPerTroop, wb->unitsPerTroop);
    case 3:
      // Compares the price of a whole troop: 10 units at 300 make 3000 and come after 4 units at
      // 700, which make 2800. The 64-bit product cannot overflow.
      return byKey(int64_t{wa->unitsPerTroop} * wa->price, int64_t{wb->unitsPerTroop} * wb->price);
    default:
      return true;
  }
}

void NRXCGame::SortProductionList(int order, int reverse) {
  // Reversing turns the list as it stands and does not sort it by the given order first.
  if (reverse == 1) {
    std::reverse(productionList_.begin(), productionList_.end());
  } else if (order >= 0 && order <= 4) {
    const size_t n = productionList_.size();
    // Written as p + 1 < n because n - 1 would wrap round for an empty list. Each pass swaps the
    // foremost remaining entry into place p; order 4 finds everything in place and changes
    // nothing.
    for (size_t p = 0; p + 1 < n; ++p) {
      size_t choice = p;
      for (size_t k = p + 1; k < n; ++k)
        if (!ProductionListBefore(order, productionList_[choice], productionList_[k])) choice = k;
      std::swap(productionList_[p], productionList_[choice]);
    }
  }
  productionOrder_ = order;
}

bool NRXCGame::AllTroopWeaponsPresent() const {
  for (int t = 0; t < kSideCount; ++t) {
    const int count = troops_.GetTroopCount(t);
    for (int i = 0; i < count; ++i) {
      const NRXCTroop* troop = troops_.GetTroop(t, i);
      if (!troop->IsUsed()) continue;
      const NRXCWeapon* w = master_.WeaponById(troop->weaponId);
      // Looser than the production list: any non-zero inProduct will do, and lower forms and
      // warheads pass. One used troop that fails settles the answer for all sides.
      if (!w || w->inProduct == 0) return false;
    }
  }
  return true;
}
