/*
 * Runs the troop list class against a game loaded from a shipped map and compares its lists, marks
 * and records with expected values. The usual path builds candidates from the game's troops and
 * stored entries from the master record table, derives filtered and sorted views from them, and
 * then registers or deletes through an entry. The records in `Master().myTroops` are the shared
 * state, so tests that write them directly build the stored list again before reading it. An entry
 * links the two worlds: it names a record slot, a side and a troop, and carries a mark once a
 * troop has been registered.
 */
#include "game/editors/my_troop_lists.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/state/loaded_game_fixture.h"
#include "game/state/master/my_troop.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"

namespace {

using L = NRXCMyTroopLists;

class MyTroopListsTest : public LoadedGameTest {
 protected:
  // Side 0 gets controller 1, the value that makes a side registrable, and the others get 2, so
  // candidates can come from side 0 alone. Result 0 keeps the sides from counting as lost. The
  // record table is zeroed last so that slots and counts depend only on what a test stores.
  void SetUp() override {
    LoadedGameTest::SetUp();
    game_ = NewGame();
    ASSERT_TRUE(game_->LoadMap(Shipped("qpmap/Heiya.n5m").c_str()));
    for (int s = 0; s < L::kSideCount; ++s) {
      game_->GetSide(s)->controller = s == 0 ? 1 : 2;
      game_->GetSide(s)->result = 0;
    }
    std::memset(game_->Master().myTroops, 0, sizeof game_->Master().myTroops);
  }
  // A stored record of a weapon, name, experience and units in `slot`.
  void Store(int slot, int weaponId, const char* name, int experience, int units, int number, int64_t id = 0) {
    // The whole record is cleared before it is filled, which matters below: the name is copied
    // without its terminator and relies on the zero bytes behind it, and unit bytes beyond `units`
    // must stay zero.
    NRXCMyTroop& r = game_->Master().myTroops[slot];
    std::memset(r.bytes, 0, sizeof r.bytes);
    // The 64-bit id is split into a low and a high 32-bit half. Without an id the low half becomes
    // 1000 + slot, so records stored by default have distinct ids, and the high half stays 0.
    r.SetValue(0, int32_t(uint32_t(uint64_t(id == 0 ? 1000 + slot : id))));
    r.SetValue(1, int32_t(uint32_t(uint64_t(id) >> 32)));
    r.bytes[8] = 1;
    std::memcpy(r.bytes + NRXCMyTroop::kNameOffset, name, std::strlen(name));
    // Weapon and experience are stored low byte first: weapon 4999 is 0x1387, so byte 44 gets 0x87
    // and byte 45 gets 0x13.
    r.bytes[44] = uint8_t(weaponId);
    r.bytes[45] = uint8_t(weaponId >> 8);
    r.bytes[58] = uint8_t(experience);
    r.bytes[59] = uint8_t(experience >> 8);
    for (int u = 0; u < units; ++u) r.bytes[80 + u] = 10;
    r.SetLastValue(int16_t(number));
  }
  // Weapons of the data set by a property.
  int WeaponWhere(const std::function<bool(const NRXCWeapon&)>& wanted, int skip = 0) const {
    // `skip` is decremented only after a weapon has passed the other conditions, so it counts
    // matches, not ids. With no match left the result is -1, which callers must rule out before
    // using it as an id.
    for (int id = 0; id < L::kStandardWeaponLimit; ++id)
      if (const NRXCWeapon* w = game_->Master().WeaponById(id); w && w->name[0] && wanted(*w) && skip-- == 0) return id;
    return -1;
  }
  std::vector<int> Slots(const NRXCMyTroopView& view) const {
    std::vector<int> slots;
    for (const NRXCMyTroopEntry& e : view) slots.push_back(e.slot);
    return slots;
  }
  std::unique_ptr<NRXCGame> game_;
};

// A person's side in play that has not lost.
TEST_F(MyTroopListsTest, RegistrableSides) {
  struct Case {
    int controller, inPlay, result;
    bool registrable;
  };
  // A side needs controller 1 and inPlay of exactly 1; inPlay 2 is refused like 0. The result may
  // go up to 100, and 101 is the first value that counts as lost.
  const Case cases[] = {{1, 1, 0, true},   {1, 1, 100, true}, {1, 1, 101, false}, {2, 1, 0, false},
                        {1, 2, 0, false},  {1, 0, 0, false},  {0, 1, 0, false},   {1, 1, 50, true}};
  for (const Case& c : cases) {
    NRXCSide* s = game_->GetSide(3);
    s->controller = uint8_t(c.controller);
    s->inPlay = uint16_t(c.inPlay);
    s->result = uint16_t(c.result);
    EXPECT_EQ(L::IsRegistrableSide(*game_, 3), c.registrable) << c.controller << " " << c.inPlay << " " << c.result;
  }
  // Indices outside the sides must give false instead of reaching a side record.
  EXPECT_FALSE(L::IsRegistrableSide(*game_, 8));
  EXPECT_FALSE(L::IsRegistrableSide(*game_, -1));
}

// Opening the lists refills the candidates and turns them to their base
// weapon on copies: the game's troop table stays byte for byte.
TEST_F(MyTroopListsTest, CandidatesAreCopiesAndTheGameStaysAsItWas) {
  const int count = game_->Troops().GetTroopCount(0);
  ASSERT_GT(count, 2);
  NRXCTroop* hurt = game_->Troops().GetTroop(0, 0);
  // The troop is damaged on purpose: the copy must come back at full strength while this original
  // keeps its 1.
  hurt->units[0] = 1;
  hurt->fuel = 1;
  // A troop in a lower weapon form.
  const int lower = WeaponWhere([&](const NRXCWeapon& w) { return IsLowerFormWeapon(*game_, w); });
  ASSERT_GE(lower, 0);
  NRXCTroop* formed = game_->Troops().GetTroop(0, 1);
  formed->weaponId = uint16_t(lower);
  // The snapshot is taken after the damage and the weapon change, so the later comparison covers
  // exactly what building the candidates might alter.
  std::vector<uint8_t> before(size_t(count) * nrxc::kTroopRecordSize);
  for (int i = 0; i < count; ++i) game_->Troops().GetTroop(0, i)->ToBytes(before.data() + size_t(i) * nrxc::kTroopRecordSize);

  L lists(*game_);
  ASSERT_TRUE(lists.BuildCandidates());
  std::vector<uint8_t> after(before.size());
  for (int i = 0; i < count; ++i) game_->Troops().GetTroop(0, i)->ToBytes(after.data() + size_t(i) * nrxc::kTroopRecordSize);
  EXPECT_EQ(after, before);

  // The fields are mark, slot, side and troop; slot -1 says that no record belongs to the entry.
  // This one names troop 0 of side 0.
  const NRXCTroop* copy = lists.CandidateTroop(NRXCMyTroopEntry{0, -1, 0, 0});
  ASSERT_NE(copy, nullptr);
  const NRXCWeapon* w = game_->Master().WeaponById(copy->weaponId);
  EXPECT_EQ(copy->units[0], w->strengthPerUnit);
  const NRXCTroop* based = lists.CandidateTroop(NRXCMyTroopEntry{0, -1, 0, 1});
  ASSERT_NE(based, nullptr);
  // Troop 1 was given a lower form, so its copy must carry the id of that form's base weapon.
  EXPECT_EQ(based->weaponId, game_->Master().WeaponById(lower)->BaseWeapon(*game_)->id);
  // Only the person's side has candidates.
  EXPECT_FALSE(lists.Candidates(0).empty());
  EXPECT_TRUE(lists.Candidates(1).empty());
}

// Headquarters, weapons of the player's own ranges and troops off the map
// are no candidates; without any candidate the lists say so.
TEST_F(MyTroopListsTest, WhatCannotBeRegistered) {
  const int count = game_->Troops().GetTroopCount(0);
  const int hq = WeaponWhere([](const NRXCWeapon& w) { return w.weaponType == L::kHeadquartersType; });
  ASSERT_GE(hq, 0);
  game_->Troops().GetTroop(0, 0)->weaponId = uint16_t(hq);
  L lists(*game_);
  ASSERT_TRUE(lists.BuildCandidates());
  for (const NRXCMyTroopEntry& e : lists.Candidates(0)) EXPECT_NE(e.troop, 0);
  // With appearance 0 on each of side 0's troops, the second build on the same object has to judge
  // them afresh and return false.
  for (int i = 0; i < count; ++i) game_->Troops().GetTroop(0, i)->SetAppearance(0);
  EXPECT_FALSE(lists.BuildCandidates());
}

// New ids are the clock's YYYYMMDDhhmmss, one more for each record that
// already has it.
TEST_F(MyTroopListsTest, NewIdsFollowTheClockAndStepOverTakenOnes) {
  L lists(*game_);
  SYSTEMTIME at{};
  at.wYear = 2026, at.wMonth = 12, at.wDay = 19, at.wHour = 7, at.wMinute = 5, at.wSecond = 9;
  // A fixed clock makes the ids predictable: 2026-12-19 07:05:09 gives 20261219070509.
  lists.SetClock([at] { return at; });
  const int weapon = game_->Troops().GetTroop(0, 0)->weaponId;
  struct Case {
    std::vector<int64_t> stored;
    int64_t expected;
  };
  // The third case stores the later id first. A single pass in slot order would pass over ...510,
  // meet ...509, step up to ...510 and stop on a taken id, so the new value has to be checked
  // against the earlier records again. The last case shows that an id one second older does not
  // matter.
  const Case cases[] = {{{}, 20261219070509LL},
                        {{20261219070509LL}, 20261219070510LL},
                        {{20261219070510LL, 20261219070509LL}, 20261219070511LL},
                        {{20261219070508LL}, 20261219070509LL}};
  for (const Case& c : cases) {
    std::memset(game_->Master().myTroops, 0, sizeof game_->Master().myTroops);
    for (size_t i = 0; i < c.stored.size(); ++i) Store(int(i), weapon, "X", 0, 3, int(i) + 1, c.stored[i]);
    lists.BuildStored();
    EXPECT_EQ(lists.NewId(), c.expected) << c.stored.size();
  }
}

// Two troops registered in one second get ids one apart, and what
// registration writes is the troop's copy.
TEST_F(MyTroopListsTest, RegisteringWritesTheRecordAndMarksTheCandidate) {
  L lists(*game_);
  SYSTEMTIME at{};
  at.wYear = 2027, at.wMonth = 1, at.wDay = 2, at.wHour = 3, at.wMinute = 4, at.wSecond = 5;
  lists.SetClock([at] { return at; });
  ASSERT_TRUE(lists.BuildCandidates());
  lists.BuildStored();
  lists.RebuildCandidateView(0, L::kAllLayers, 0, NRXCMyTroopOrder::kType);
  ASSERT_GE(lists.candidateView.size(), 2u);
  // Both entries are copied before registering, because registering changes the marks inside the
  // view.
  const NRXCMyTroopEntry a = lists.candidateView[0], b = lists.candidateView[1];
  ASSERT_TRUE(lists.Register(a, -1));
  ASSERT_TRUE(lists.Register(b, -1));
  const NRXCMyTroop& ra = game_->Master().myTroops[0];
  const NRXCMyTroop& rb = game_->Master().myTroops[1];
  // Only the low half is compared. 20270102030405 is 4719 * 2^32 + 2151360581, and that low half
  // is above the int32 range, so both sides of the comparison hold it as the same negative number.
  EXPECT_EQ(ra.Value(0), int32_t(20270102030405LL & 0xFFFFFFFF));
  EXPECT_EQ(rb.Value(0), ra.Value(0) + 1);
  // Slot -1 asks for a new record. The two land in slots 0 and 1 and get the record numbers 1 and
  // 2.
  EXPECT_EQ(ra.LastValue(), 1);
  EXPECT_EQ(rb.LastValue(), 2);
  const NRXCTroop* t = lists.CandidateTroop(a);
  EXPECT_EQ(ra.WeaponId(), t->weaponId);
  EXPECT_EQ(lists.StoredName(NRXCMyTroopEntry{0, 0, -1, -1}), std::string(t->name));
  EXPECT_EQ(ra.Fuel(), t->fuel);
  EXPECT_EQ(ra.CountUnits(), t->LivingUnits());
  EXPECT_EQ(lists.candidateView[0].mark, 1);
  // The mark must also be in the full candidate list, not just in the view, or the next rebuild of
  // the view could offer the troop as unregistered.
  EXPECT_EQ(lists.Candidates(0)[size_t(std::find(lists.Candidates(0).begin(), lists.Candidates(0).end(),
                                                 NRXCMyTroopEntry{1, -1, a.side, a.troop}) -
                                       lists.Candidates(0).begin())]
                .mark,
            1);
  ASSERT_EQ(lists.Stored().size(), 2u);
  EXPECT_EQ(lists.Stored()[0], (NRXCMyTroopEntry{1, 0, a.side, a.troop}));
}

// The store's limit: k unregistered troops fit while k + in use ≤ 50.
TEST_F(MyTroopListsTest, StoreLimit) {
  const int weapon = game_->Troops().GetTroop(0, 0)->weaponId;
  L lists(*game_);
  struct Case {
    int used, selected;
    bool fits;
  };
  // 49 + 1 reaches the limit of 50 and fits, 49 + 2 does not. An empty selection is refused even
  // when the store has room.
  for (const Case& c : {Case{49, 1, true}, Case{49, 2, false}, Case{50, 1, false}, Case{0, 0, false},
                        Case{48, 2, true}}) {
    std::memset(game_->Master().myTroops, 0, sizeof game_->Master().myTroops);
    for (int i = 0; i < c.used; ++i) Store(i, weapon, "X", 0, 1, i + 1);
    EXPECT_EQ(lists.Fits(c.selected), c.fits) << c.used << " + " << c.selected;
  }
  // A full store takes nothing more.
  for (int i = 0; i < 50; ++i) Store(i, weapon, "X", 0, 1, i + 1);
  ASSERT_TRUE(lists.BuildCandidates());
  lists.BuildStored();
  EXPECT_FALSE(lists.Register(lists.Candidates(0)[0], -1));
}

// The twin of a troop is found over the whole store, also where the view
// hides it, by its id and its weapon or the weapon's base.
TEST_F(MyTroopListsTest, TwinIsFoundOutsideTheView) {
  NRXCTroop* t = game_->Troops().GetTroop(0, 0);
  // The troop's `distinction` is what a stored id is compared with when its twin is sought.
  t->distinction = 777;
  const NRXCWeapon* w = game_->Master().WeaponById(t->weaponId);
  L lists(*game_);
  struct Case {
    int64_t id;
    int weapon;
    int twin;
  };
  const int other = WeaponWhere([&](const NRXCWeapon& x) { return x.id != w->id && !x.baseWeapon; });
  // Id and weapon must both match: 778 fails on the id, and `other` fails on the weapon although
  // the id is right. The twin is reported as its slot, 5, or -1 when there is none.
  for (const Case& c : {Case{777, w->id, 5}, Case{778, w->id, -1}, Case{777, other, -1}}) {
    std::memset(game_->Master().myTroops, 0, sizeof game_->Master().myTroops);
    Store(5, c.weapon, "TWIN", 0, 2, 6, c.id);
    ASSERT_TRUE(lists.BuildCandidates());
    lists.BuildStored();
    lists.RebuildStoredView(0, 0, NRXCMyTroopOrder::kType);  // every layer filtered off
    EXPECT_TRUE(lists.storedView.empty());
    EXPECT_EQ(lists.FindTwin(NRXCMyTroopEntry{0, -1, 0, 0}), c.twin) << c.id << " " << c.weapon;
  }
  // Overwriting keeps the twin's record number and marks its entry.
  std::memset(game_->Master().myTroops, 0, sizeof game_->Master().myTroops);
  // Number 42 differs from what a lone new record would get, so finding it after the overwrite
  // proves that it was kept.
  Store(5, w->id, "OLD", 0, 1, 42, 777);
  lists.BuildStored();
  ASSERT_TRUE(lists.Register(NRXCMyTroopEntry{0, -1, 0, 0}, 5));
  EXPECT_EQ(game_->Master().myTroops[5].LastValue(), 42);
  EXPECT_EQ(lists.StoredName(NRXCMyTroopEntry{0, 5, -1, -1}), std::string(t->name));
  // The stored list holds entries for used slots only, so the record in slot 5 is its first entry.
  // After the overwrite it is marked and linked to troop 0 of side 0.
  EXPECT_EQ(lists.Stored()[0], (NRXCMyTroopEntry{1, 5, 0, 0}));
  EXPECT_EQ(lists.RecordsInUse(), 1);
}

// The layer buttons and the type combo choose the entries.
TEST_F(MyTroopListsTest, FiltersByLayerAndType) {
  const int ground = WeaponWhere([](const NRXCWeapon& w) { return w.layer == 3; });
  const int sea = WeaponWhere([](const NRXCWeapon& w) { return w.layer == 4; });
  ASSERT_GE(ground, 0);
  ASSERT_GE(sea, 0);
  Store(0, ground, "G", 0, 1, 1);
  Store(1, sea, "S", 0, 1, 2);
  Store(2, 4999, "UNKNOWN", 0, 1, 3);  // a weapon the game does not know
  ASSERT_EQ(game_->Master().WeaponById(4999), nullptr);
  L lists(*game_);
  lists.BuildStored();
  struct Case {
    uint8_t layers;
    int typeData;
    std::vector<int> slots;
  };
  // The type filter is the weapon type plus one, because 0 stands for no type filter.
  const int groundType = game_->Master().WeaponById(ground)->weaponType + 1;
  // Layers are a bit mask in which bit n admits layer n. The unknown weapon in slot 2 has no layer
  // to test, so it passes any of the non-zero masks here, but an empty mask or a type filter drops
  // it.
  const Case cases[] = {{L::kAllLayers, 0, {0, 1, 2}},   {1u << 3, 0, {0, 2}}, {1u << 4, 0, {1, 2}},
                        {0, 0, {}},                      {L::kAllLayers, groundType, {0}},
                        {1u << 4, groundType, {}}};
  for (const Case& c : cases) {
    // The order is not under test here, so the slots are sorted before they are compared.
    lists.RebuildStoredView(c.layers, c.typeData, NRXCMyTroopOrder::kName);
    std::vector<int> got = Slots(lists.storedView);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.slots) << int(c.layers) << " " << c.typeData;
  }
  // The unknown weapon is shown, never looked up.
  EXPECT_EQ(lists.StoredWeapon(NRXCMyTroopEntry{0, 2, -1, -1}), nullptr);
  EXPECT_EQ(lists.StoredPrice(NRXCMyTroopEntry{0, 2, -1, -1}), 0);
}

// The four orders of the stored list, live entries before dead ones, equal
// keys by record number.
TEST_F(MyTroopListsTest, StoredOrders) {
  const int cheap = WeaponWhere([](const NRXCWeapon& w) { return w.layer == 3 && w.price > 0; });
  // The dear weapon must be higher in both type and price, so that the type and price orders below
  // have a definite answer. More than twice the price leaves room for what experience adds to the
  // cheap one.
  const int dear = WeaponWhere([&](const NRXCWeapon& w) {
    return w.layer == 3 && w.price > 2 * game_->Master().WeaponById(cheap)->price && w.weaponType > game_->Master().WeaponById(cheap)->weaponType;
  });
  ASSERT_GE(cheap, 0);
  ASSERT_GE(dear, 0);
  Store(0, dear, "B", 0, 1, 4);
  Store(1, cheap, "C", 5000, 1, 2);
  Store(2, cheap, "A", 0, 1, 3);
  Store(3, dear, "D", 0, 1, 1);
  L lists(*game_);
  lists.BuildStored();
  struct Case {
    NRXCMyTroopOrder order;
    std::vector<int> slots;
  };
  // By type the cheap pair comes first, as numbers 2 and 3 (slots 1 and 2), then the dear pair as
  // numbers 1 and 4 (slots 3 and 0). By price slot 2 precedes slot 1 despite its higher number:
  // the records share weapon and unit count, so the 5000 experience makes slot 1 dearer.
  const Case cases[] = {{NRXCMyTroopOrder::kType, {1, 2, 3, 0}},
                        {NRXCMyTroopOrder::kExperience, {3, 2, 0, 1}},
                        {NRXCMyTroopOrder::kName, {2, 0, 1, 3}},
                        {NRXCMyTroopOrder::kPrice, {2, 1, 3, 0}}};
  for (const Case& c : cases) {
    lists.RebuildStoredView(L::kAllLayers, 0, c.order);
    EXPECT_EQ(Slots(lists.storedView), c.slots) << int(c.order);
  }
  // A slot emptied under the view goes last, and two dead ones keep their
  // places among themselves.
  lists.RebuildStoredView(L::kAllLayers, 0, NRXCMyTroopOrder::kName);
  game_->Master().ClearMyTroop(0);
  game_->Master().ClearMyTroop(2);
  // The name view was 2, 0, 1, 3. With 2 and 0 cleared, the live slots 1 and 3 move to the front
  // and the dead ones follow, still as 2, 0.
  NRXCMyTroopView view = lists.storedView;
  lists.SortStored(view, NRXCMyTroopOrder::kName);
  EXPECT_EQ(Slots(view), (std::vector<int>{1, 3, 2, 0}));
}

// The candidates' orders: type, experience, name and unit price, by troop
// number on equal keys.
TEST_F(MyTroopListsTest, CandidateOrders) {
  L lists(*game_);
  ASSERT_TRUE(lists.BuildCandidates());
  lists.RebuildCandidateView(0, L::kAllLayers, 0, NRXCMyTroopOrder::kType);
  ASSERT_GE(lists.candidateView.size(), 3u);
  for (NRXCMyTroopOrder order : {NRXCMyTroopOrder::kType, NRXCMyTroopOrder::kExperience, NRXCMyTroopOrder::kName,
                                 NRXCMyTroopOrder::kPrice}) {
    lists.RebuildCandidateView(0, L::kAllLayers, 0, order);
    const NRXCMyTroopView& v = lists.candidateView;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      const NRXCTroop& a = *lists.CandidateTroop(v[i]);
      const NRXCTroop& b = *lists.CandidateTroop(v[i + 1]);
      switch (order) {
        case NRXCMyTroopOrder::kType: {
          const int ta = lists.CandidateWeapon(v[i])->weaponType, tb = lists.CandidateWeapon(v[i + 1])->weaponType;
          EXPECT_TRUE(ta < tb || (ta == tb && a.troopNumber <= b.troopNumber)) << i;
          break;
        }
        case NRXCMyTroopOrder::kExperience:
          EXPECT_TRUE(a.ExperienceLevel() < b.ExperienceLevel() ||
                      (a.ExperienceLevel() == b.ExperienceLevel() && a.troopNumber <= b.troopNumber)) << i;
          break;
        case NRXCMyTroopOrder::kName: EXPECT_LE(lstrcmpA(a.name, b.name), 0) << i; break;
        case NRXCMyTroopOrder::kPrice:
          // Prices are compared per living unit, with at least 1 as divisor so that a troop
          // without living units does not divide by zero.
          EXPECT_LE(lists.CandidatePrice(v[i]) / std::max(1, a.LivingUnits()),
                    lists.CandidatePrice(v[i + 1]) / std::max(1, b.LivingUnits())) << i;
          break;
      }
    }
  }
}

// The delete question: up to ten names on their lines, then "上記の" or
// "他N", then the tail of the group.
TEST_F(MyTroopListsTest, DeleteQuestion) {
  const int weapon = game_->Troops().GetTroop(0, 0)->weaponId;
  std::vector<NRXCMyTroopEntry> group;
  for (int i = 0; i < 11; ++i) {
    const std::string name = "T" + std::to_string(i);
    Store(i, weapon, name.c_str(), 0, 1, i + 1);
    group.push_back(NRXCMyTroopEntry{1, i, 0, i});
  }
  L lists(*game_);
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "T" + std::to_string(i) + "\n";
  // Eleven entries leave 11 - 10 = 1 for the "他1" count. The flag picks the tail: true speaks of
  // returning the troops, false of deleting them from the store.
  EXPECT_EQ(lists.DeleteQuestion(group, true), ten + "他1部隊を帰還部隊へ戻します。\nよろしいですか？");
  group.resize(2);
  EXPECT_EQ(lists.DeleteQuestion(group, false), "T0\nT1\n上記の部隊をマイ部隊から削除します。\nよろしいですか？");
}

// Deleting a troop registered in this opening makes it a candidate again.
TEST_F(MyTroopListsTest, DeletingGivesTheCandidateBack) {
  L lists(*game_);
  ASSERT_TRUE(lists.BuildCandidates());
  lists.BuildStored();
  lists.RebuildCandidateView(0, L::kAllLayers, 0, NRXCMyTroopOrder::kType);
  const NRXCMyTroopEntry c = lists.candidateView[0];
  ASSERT_TRUE(lists.Register(c, -1));
  ASSERT_EQ(lists.Stored().size(), 1u);
  lists.Delete(lists.Stored()[0]);
  EXPECT_TRUE(lists.Stored().empty());
  EXPECT_EQ(lists.RecordsInUse(), 0);
  // The mark has to be cleared in the view already built, since nothing rebuilds it between the
  // deletion and this check.
  EXPECT_EQ(lists.candidateView[0].mark, 0);
}

}  // namespace
