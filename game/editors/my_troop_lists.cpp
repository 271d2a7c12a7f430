/*
 * Builds entries that point at troops and my-troop slots, filters and sorts them into views, and
 * writes records into the game's master data. BuildCandidates and BuildStored fill the full lists,
 * the two Rebuild methods derive the views from them, and the row methods resolve an entry back to
 * its troop copy or record. Entries are held by value in both full list and view, so a changed
 * mark or slot has to be written to both. Candidates rest on private copies, while stored entries
 * read the master data directly.
 */
#include "game/editors/my_troop_lists.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <utility>

#include "game/state/game.h"
#include "game/state/master/my_troop.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"

namespace {

constexpr int kMaxWinningResult = 100;
constexpr int kValueCount = 23;

SYSTEMTIME LocalNow() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return t;
}

std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The record's 64-bit id: its first two values.
int64_t IdOf(const NRXCMyTroop& r) { return int64_t(uint64_t(uint32_t(r.Value(0))) | uint64_t(uint32_t(r.Value(1))) << 32); }

// The selection sort of the window: for each place in turn the choice moves
// to every later entry it does not go before, and lands there.
template <typename Before>
void SelectionSort(NRXCMyTroopView& view, Before before) {
  // Writing i + 1 < size() keeps an empty view from wrapping, as size() - 1 would on an unsigned
  // zero.
  for (size_t i = 0; i + 1 < view.size(); ++i) {
    size_t choice = i;
    // On a tie before is false and the choice moves on, so equal names A1, A2 come out as A2, A1.
    // std::sort can't take this comparison: for two dead entries GoesBefore is true in both
    // directions, which breaks its ordering rule.
    for (size_t j = i + 1; j < view.size(); ++j)
      if (!before(view[choice], view[j])) choice = j;
    std::swap(view[i], view[choice]);
  }
}

// Live entries before dead ones; of two dead ones the first goes first.
template <typename Live, typename Key>
bool GoesBefore(const NRXCMyTroopEntry& a, const NRXCMyTroopEntry& b, Live live, Key key) {
  const bool la = live(a), lb = live(b);
  if (la != lb) return la;
  if (!la) return true;
  // The key runs only when both entries are live, which is why the keys below may dereference
  // troops and records without a null check.
  return key(a, b);
}

}  // namespace

NRXCMyTroopLists::NRXCMyTroopLists(NRXCGame& game) : game_(game), clock_(LocalNow) {}

bool NRXCMyTroopLists::IsRegistrableSide(const NRXCGame& game, int side) {
  if (side < 0 || side >= kSideCount) return false;
  const NRXCSide* s = game.GetSide(side);
  return game.IsUserSide(side) && s->inPlay == 1 && s->result <= kMaxWinningResult;
}

bool NRXCMyTroopLists::AnyRegistrableSide(const NRXCGame& game) {
  for (int s = 0; s < kSideCount; ++s)
    if (IsRegistrableSide(game, s)) return true;
  return false;
}

int NRXCMyTroopLists::FirstRegistrableSide() const {
  for (int s = 0; s < kSideCount; ++s)
    if (IsRegistrableSide(game_, s)) return s;
  return -1;
}

// Rebuilds entries and copies for the eight sides but leaves candidateView alone, so
// RebuildCandidateView has to follow before the view is used.
bool NRXCMyTroopLists::BuildCandidates() {
  bool any = false;
  for (int side = 0; side < kSideCount; ++side) {
    candidates_[side].clear();
    copies_[side].clear();
    if (!IsRegistrableSide(game_, side)) continue;
    const int count = game_.Troops().GetTroopCount(side);
    // The copies keep the game's own troop indexes, with default troops left where a troop is
    // missing or off the map, so entry.troop serves for both tables.
    copies_[side].resize(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
      const NRXCTroop* live = game_.Troops().GetTroop(side, i);
      if (!live || !live->IsOnMap()) continue;
      NRXCTroop copy = *live;
      // The weapon is looked up before the refill, so the tests below judge what the troop carried
      // in the running game.
      const NRXCWeapon* before = game_.Master().WeaponById(copy.weaponId);
      game_.RefillTroopToFull(copy);
      if (before && IsLowerFormWeapon(game_, *before))
        if (const NRXCWeapon* base = before->BaseWeapon(game_)) copy.weaponId = base->id;
      copies_[side][size_t(i)] = copy;
      // The copy is kept even when the troop does not become a candidate; the weapon id must be
      // below 5000 both before and after the change to the base weapon.
      if (before && copy.weaponId < kStandardWeaponLimit && before->id < kStandardWeaponLimit &&
          before->weaponType != kHeadquartersType) {
        candidates_[side].push_back(NRXCMyTroopEntry{0, -1, side, i});
        any = true;
      }
    }
  }
  return any;
}

void NRXCMyTroopLists::BuildStored() {
  // Marks start again at 0 here, so mark 1 in the stored list means registered since this call.
  stored_.clear();
  for (int slot = 0; slot < Capacity(); ++slot)
    if (game_.Master().myTroops[slot].IsUsed()) stored_.push_back(NRXCMyTroopEntry{0, slot, -1, -1});
}

int NRXCMyTroopLists::Capacity() const { return game_.Master().GetMyTroopCapacity(); }

int NRXCMyTroopLists::RecordsInUse() const {
  int n = 0;
  for (int slot = 0; slot < Capacity(); ++slot) n += game_.Master().myTroops[slot].IsUsed() ? 1 : 0;
  return n;
}

// ---- Rows ----

const NRXCTroop* NRXCMyTroopLists::CandidateTroop(const NRXCMyTroopEntry& e) const {
  // The sign of troop is tested before the cast to size_t. After BuildCandidates, sides that can't
  // register have an empty copy table, so their entries resolve to null.
  if (e.side < 0 || e.side >= kSideCount || e.troop < 0 || size_t(e.troop) >= copies_[e.side].size()) return nullptr;
  return &copies_[e.side][size_t(e.troop)];
}

const NRXCMyTroop* NRXCMyTroopLists::StoredRecord(const NRXCMyTroopEntry& e) const {
  if (e.slot < 0 || e.slot >= Capacity()) return nullptr;
  return &game_.Master().myTroops[e.slot];
}

const NRXCWeapon* NRXCMyTroopLists::CandidateWeapon(const NRXCMyTroopEntry& e) const {
  const NRXCTroop* t = CandidateTroop(e);
  return t ? game_.Master().WeaponById(t->weaponId) : nullptr;
}

const NRXCWeapon* NRXCMyTroopLists::StoredWeapon(const NRXCMyTroopEntry& e) const {
  const NRXCMyTroop* r = StoredRecord(e);
  return r ? game_.Master().WeaponById(r->WeaponId()) : nullptr;
}

bool NRXCMyTroopLists::CandidateLive(const NRXCMyTroopEntry& e) const {
  const NRXCTroop* t = CandidateTroop(e);
  return t && t->IsOnMap();
}

bool NRXCMyTroopLists::StoredLive(const NRXCMyTroopEntry& e) const {
  const NRXCMyTroop* r = StoredRecord(e);
  return r && r->IsUsed();
}

int NRXCMyTroopLists::CandidatePrice(const NRXCMyTroopEntry& e) const {
  const NRXCTroop* t = CandidateTroop(e);
  const NRXCWeapon* w = CandidateWeapon(e);
  if (!t || !w) return 0;
  // Widened to 64 bits before multiplying, and divided last to lose as little as possible: bonus
  // 110, 10 living units and price 505 give 555500 / 100 = 5555.
  return int(int64_t(ExperienceBonusPercent(t->ExperienceLevel())) * t->LivingUnits() * w->price / 100);
}

int NRXCMyTroopLists::StoredPrice(const NRXCMyTroopEntry& e) const {
  const NRXCMyTroop* r = StoredRecord(e);
  return r && StoredWeapon(e) ? int(r->GetPrice(game_)) : 0;
}

std::string NRXCMyTroopLists::CandidateName(const NRXCMyTroopEntry& e) const {
  const NRXCTroop* t = CandidateTroop(e);
  return t ? FieldText(t->name, sizeof t->name) : std::string();
}

std::string NRXCMyTroopLists::StoredName(const NRXCMyTroopEntry& e) const {
  const NRXCMyTroop* r = StoredRecord(e);
  return r ? FieldText(r->NameField(), NRXCMyTroop::kNameSize) : std::string();
}

// ---- Views ----

// An unknown weapon has no layer or type: it shows only where every type
// is shown.
bool NRXCMyTroopLists::Passes(const NRXCWeapon* w, uint8_t layers, int typeData) const {
  if (!w) return typeData == 0 && layers != 0;
  const int layer = w->Layer();
  if (layer < 0 || layer >= kLayerCount || !(layers & (1u << layer))) return false;
  // Combo data is the weapon type plus one, which frees 0 to mean every type: type 0 is asked for
  // as 1.
  return typeData == 0 || typeData == w->weaponType + 1;
}

void NRXCMyTroopLists::RebuildCandidateView(int side, uint8_t layers, int typeData, NRXCMyTroopOrder order) {
  candidateView.clear();
  if (side < 0 || side >= kSideCount) return;
  for (const NRXCMyTroopEntry& e : candidates_[side])
    if (Passes(CandidateWeapon(e), layers, typeData)) candidateView.push_back(e);
  SortCandidates(candidateView, order);
}

void NRXCMyTroopLists::RebuildStoredView(uint8_t layers, int typeData, NRXCMyTroopOrder order) {
  storedView.clear();
  for (const NRXCMyTroopEntry& e : stored_)
    if (Passes(StoredWeapon(e), layers, typeData)) storedView.push_back(e);
  SortStored(storedView, order);
}

void NRXCMyTroopLists::SortCandidates(NRXCMyTroopView& view, NRXCMyTroopOrder order) const {
  auto live = [this](const NRXCMyTroopEntry& e) { return CandidateLive(e); };
  auto number = [this](const NRXCMyTroopEntry& a, const NRXCMyTroopEntry& b) {
    return CandidateTroop(a)->troopNumber < CandidateTroop(b)->troopNumber;
  };
  auto key = [&](const NRXCMyTroopEntry& a, const NRXCMyTroopEntry& b) {
    const NRXCTroop& ta = *CandidateTroop(a);
    const NRXCTroop& tb = *CandidateTroop(b);
    switch (order) {
      case NRXCMyTroopOrder::kType: {
        const NRXCWeapon* wa = CandidateWeapon(a);
        const NRXCWeapon* wb = CandidateWeapon(b);
        // An unknown weapon sorts as -1, ahead of type 0.
        const int ka = wa ? wa->weaponType : -1, kb = wb ? wb->weaponType : -1;
        return ka != kb ? ka < kb : number(a, b);
      }
      case NRXCMyTroopOrder::kExperience: {
        const int la = ta.ExperienceLevel(), lb = tb.ExperienceLevel();
        return la != lb ? la < lb : number(a, b);
      }
      case NRXCMyTroopOrder::kName: return lstrcmpA(CandidateName(a).c_str(), CandidateName(b).c_str()) < 0;
      case NRXCMyTroopOrder::kPrice: {
        // Candidates sort by price per living unit, not by the total the row shows: 10 units worth
        // 5500 count as 550 and sort before 2 units worth 1200, at 600. The max avoids a division
        // by zero.
        const int pa = CandidatePrice(a) / std::max(1, ta.LivingUnits());
        const int pb = CandidatePrice(b) / std::max(1, tb.LivingUnits());
        return pa != pb ? pa < pb : number(a, b);
      }
    }
    return false;
  };
  SelectionSort(view, [&](const NRXCMyTroopEntry& a, const NRXCMyTroopEntry& b) { return GoesBefore(a, b, live, key); });
}

void NRXCMyTroopLists::SortStored(NRXCMyTroopView& view, NRXCMyTroopOrder order) const {
  auto live = [this](const NRXCMyTroopEntry& e) { return StoredLive(e); };
  auto number = [this](const NRXCMyTroopEntry& a, const NRXCMyTroopEntry& b) {
    return StoredRecord(a)->LastValue() < StoredRecord(b)->LastValue();
  };
  auto key = [&](const NRXCMyTroopEntry& a, const NRXCMyTroopEntry& b) {
    switch (order) {
      case NRXCMyTroopOrder::kType: {
        const NRXCWeapon* wa = StoredWeapon(a);
        const NRXCWeapon* wb = StoredWeapon(b);
        const int ka = wa ? wa->weaponType : -1, kb = wb ? wb->weaponType : -1;
        return ka != kb ? ka < kb : number(a, b);
      }
      case NRXCMyTroopOrder::kExperience: {
        const int la = ExperienceLevel(StoredRecord(a)->Experience());
        const int lb = ExperienceLevel(StoredRecord(b)->Experience());
        return la != lb ? la < lb : number(a, b);
      }
      case NRXCMyTroopOrder::kName: return lstrcmpA(StoredName(a).c_str(), StoredName(b).c_str()) < 0;
      case NRXCMyTroopOrder::kPrice: {
        const int pa = StoredPrice(a), pb = StoredPrice(b);
        return pa != pb ? pa < pb : number(a, b);
      }
    }
    return false;
  };
  SelectionSort(view, [&](const NRXCMyTroopEntry& a, const NRXCMyTroopEntry& b) { return GoesBefore(a, b, live, key); });
}

// ---- Registration ----

int NRXCMyTroopLists::FindTwin(const NRXCMyTroopEntry& candidate) const {
  const NRXCTroop* t = CandidateTroop(candidate);
  // A distinction of 0 means the troop has no my-troop id yet, so the search ends at once;
  // MakeRecord gives such a troop a new id.
  if (!t || t->distinction == 0) return -1;
  const NRXCWeapon* w = game_.Master().WeaponById(t->weaponId);
  const NRXCWeapon* base = w ? w->BaseWeapon(game_) : nullptr;
  for (const NRXCMyTroopEntry& e : stored_) {
    const NRXCMyTroop* r = StoredRecord(e);
    if (!r || !r->IsUsed() || IdOf(*r) != t->distinction)
      continue;
    // The id alone isn't enough: the weapon must agree too, directly or through the base weapon.
    if (r->WeaponId() == t->weaponId || (base && r->WeaponId() == base->id)) return e.slot;
  }
  return -1;
}

int64_t NRXCMyTroopLists::NewId() const {
  const SYSTEMTIME t = clock_();
  // Each field gets its own decimal places, so the time 14:07:09 fills the last six digits with
  // 140709; the whole number needs 64 bits.
  int64_t id = int64_t(t.wYear) * 10000000000LL + int64_t(t.wMonth) * 100000000LL + int64_t(t.wDay) * 1000000LL +
               int64_t(t.wHour) * 10000LL + int64_t(t.wMinute) * 100LL + int64_t(t.wSecond);
  for (bool taken = true; taken;) {
    taken = false;
    for (const NRXCMyTroopEntry& e : stored_) {
      const NRXCMyTroop* r = StoredRecord(e);
      if (r && r->IsUsed() && IdOf(*r) == id) {
        // The scan starts over after each step, because an entry already passed may hold the
        // raised id.
        ++id;
        taken = true;
        break;
      }
    }
  }
  return id;
}

NRXCMyTroop NRXCMyTroopLists::MakeRecord(const NRXCMyTroopEntry& candidate, int number) const {
  NRXCMyTroop r{};
  const NRXCTroop* t = CandidateTroop(candidate);
  if (!t) return r;
  const int64_t id = t->distinction != 0 ? t->distinction : NewId();
  // Low half in value 0, high half in value 1, the way IdOf joins them: id 4294967298 becomes 2
  // and 1.
  r.SetValue(0, int32_t(uint32_t(uint64_t(id))));
  r.SetValue(1, int32_t(uint32_t(uint64_t(id) >> 32)));
  r.bytes[8] = 1;
  const size_t n = strnlen(t->name, sizeof t->name);
  // One byte fewer than the field is copied, so the zero-initialised record keeps a terminator
  // after a full-length name.
  std::memcpy(r.bytes + NRXCMyTroop::kNameOffset, t->name, std::min<size_t>(n, NRXCMyTroop::kNameSize - 1));
  // Two-byte values go in low byte first: weapon id 1000 is stored as 232, then 3.
  r.bytes[44] = uint8_t(t->weaponId);
  r.bytes[45] = uint8_t(t->weaponId >> 8);
  r.bytes[NRXCMyTroop::kPackOffset] = t->pack;
  for (int s = 0; s < 5; ++s) r.bytes[NRXCMyTroop::kAmmoOffset + s] = t->ammo[s];
  r.bytes[NRXCMyTroop::kFuelOffset] = uint8_t(t->fuel);
  r.bytes[NRXCMyTroop::kFuelOffset + 1] = uint8_t(t->fuel >> 8);
  r.bytes[58] = uint8_t(t->experience);
  r.bytes[59] = uint8_t(t->experience >> 8);
  for (int u = 0; u < 10; ++u) r.bytes[80 + u] = t->units[u];
  r.bytes[NRXCMyTroop::kMaxUnitsOffset] = t->maxUnits;
  r.SetLastValue(int16_t(number));
  return r;
}

void NRXCMyTroopLists::MarkCandidate(int side, int troop, uint8_t mark) {
  // The same entry exists in the side's full list and perhaps in the view, and the view may show
  // another side; hence both are searched and the side is compared.
  for (NRXCMyTroopView* list : {&candidateView, side >= 0 && side < kSideCount ? &candidates_[side] : nullptr}) {
    if (!list) continue;
    for (NRXCMyTroopEntry& e : *list)
      if (e.side == side && e.troop == troop) e.mark = mark;
  }
}

bool NRXCMyTroopLists::Register(const NRXCMyTroopEntry& candidate, int twinSlot) {
  if (!CandidateTroop(candidate)) return false;
  if (twinSlot >= 0) {
    NRXCMyTroop& twin = game_.Master().myTroops[twinSlot];
    // The record number is read from the old record before the assignment replaces it, so the twin
    // keeps its number.
    twin = MakeRecord(candidate, twin.LastValue());
    for (NRXCMyTroopView* list : {&stored_, &storedView})
      for (NRXCMyTroopEntry& e : *list)
        if (e.slot == twinSlot) e = NRXCMyTroopEntry{1, twinSlot, candidate.side, candidate.troop};
  } else {
    const int free = game_.Master().FindFreeMyTroopSlot();
    if (free < 0) return false;
    // Record numbers start at 1, one above the slot index: free slot 4 gives number 5.
    const NRXCMyTroop record = MakeRecord(candidate, free + 1);
    int32_t values[kValueCount];
    for (int k = 0; k < kValueCount; ++k) values[k] = record.Value(k);
    const int slot = game_.Master().AddMyTroop(values, record.LastValue());
    if (slot < 0) return false;
    const NRXCMyTroopEntry entry{1, slot, candidate.side, candidate.troop};
    stored_.push_back(entry);
    // The entry joins the view without passing the filter or the sort; the window rebuilds the
    // stored view afterwards.
    storedView.push_back(entry);
  }
  MarkCandidate(candidate.side, candidate.troop, 1);
  return true;
}

std::string NRXCMyTroopLists::DeleteQuestion(const std::vector<NRXCMyTroopEntry>& group, bool registeredNow) const {
  std::string text;
  for (size_t i = 0; i < group.size() && i < size_t(kDeleteNamesShown); ++i) text += StoredName(group[i]) + "\n";
  if (group.size() <= size_t(kDeleteNamesShown)) {
    text += "上記の";
  } else {
    char more[24];
    // For 12 entries the text holds ten names, then 他2 and the tail.
    std::snprintf(more, sizeof more, "他%d", int(group.size()) - kDeleteNamesShown);
    text += more;
  }
  text += registeredNow ? "部隊を帰還部隊へ戻します。\nよろしいですか？" : "部隊をマイ部隊から削除します。\nよろしいですか？";
  return text;
}

void NRXCMyTroopLists::Delete(const NRXCMyTroopEntry& stored) {
  if (stored.mark == 1) MarkCandidate(stored.side, stored.troop, 0);
  game_.Master().ClearMyTroop(stored.slot);
  // The argument is still read after the first erase, so it must not refer to an element of either
  // list; DeleteSelected passes its own copies.
  for (NRXCMyTroopView* list : {&stored_, &storedView})
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].slot == stored.slot) {
        list->erase(list->begin() + long(i));
        break;
      }
}
