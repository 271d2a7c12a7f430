/*
 * Checks how a game lists one table's troops in sorted order and how two troops compare under a
 * given key. The fixture tests place troops, call BuildTroopOrder with a table, a key number and a
 * reverse flag, then read the stored references back as plain indexes. Sort fields have to be set
 * before the build, because the order is stored and only read afterwards. The last test leaves the
 * stored order aside and asks TroopListComparator about pairs of references, where true lets the
 * first go ahead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/state/game.h"
#include "game/windows/troop_list_comparator.h"

namespace {

class TroopOrderTest : public ::testing::Test {
 protected:
  // With a limit of 8, side 1's order has eight entries, so the tests can spell it out in full.
  void SetUp() override {
    game.InitTables();
    game.GetSide(1)->troopLimit = 8;
  }

  // Appearance 1 makes the slot count as listed, and the recount has to follow that change. A test
  // may still set a sort field through the returned pointer, as long as it does so before the
  // build.
  NRXCTroop* Place(int table, int index, int number) {
    NRXCTroop* t = game.Troops().GetTroop(table, index);
    t->SetAppearance(1);
    t->troopNumber = static_cast<uint16_t>(number);
    game.Troops().RecountTroops(table);
    return t;
  }

  // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not compile in
  // a function that returns a vector.
  std::vector<int> Indexes(int table) const {
    std::vector<int> out;
    for (uint32_t ref : game.GetTroopOrder(table)) {
      EXPECT_EQ(TroopRefTable(ref), table);
      out.push_back(TroopRefIndex(ref));
    }
    return out;
  }

  void AddWeapon(int id, int type, const char* name) {
    NRXCWeapon w{};
    w.id = static_cast<uint16_t>(id);
    w.weaponType = static_cast<uint8_t>(type);
    std::strncpy(w.name, name, sizeof w.name - 1);
    game.Master().weapons.push_back(w);
    // Stores the position plus one, since the size is taken after the push: the first weapon gets
    // 1.
    game.Master().weaponIndex[id] = static_cast<uint16_t>(game.Master().weapons.size());
  }

  NRXCGame game;
};

}  // namespace

TEST_F(TroopOrderTest, RefusesTablesAboveEight) {
  EXPECT_FALSE(game.BuildTroopOrder(9, 0, 0));
  EXPECT_FALSE(game.BuildTroopOrder(100, 0, 0));
  EXPECT_TRUE(game.GetTroopOrder(8).empty());
}

TEST_F(TroopOrderTest, ListHoldsEverySlotUpToTheTroopLimit) {
  Place(1, 2, 5);
  ASSERT_TRUE(game.BuildTroopOrder(1, 42, 0));  // no such comparator: index order
  EXPECT_EQ(Indexes(1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(game.GetTroopOrder(1)[3], MakeTroopRef(1, 3));

  // The civilians' limit is 200, a damaged side's at most the table.
  ASSERT_TRUE(game.BuildTroopOrder(8, 42, 0));
  EXPECT_EQ(game.GetTroopOrder(8).size(), 200u);
  game.GetSide(2)->troopLimit = 60000;
  ASSERT_TRUE(game.BuildTroopOrder(2, 0, 0));
  EXPECT_EQ(game.GetTroopOrder(2).size(), 1000u);
}

TEST_F(TroopOrderTest, ListedTroopsFirstByTroopNumber) {
  Place(1, 1, 30);
  Place(1, 3, 10);
  Place(1, 4, 20);
  game.Troops().GetTroop(1, 5)->troopNumber = 1;  // free slot: not listed
  ASSERT_TRUE(game.BuildTroopOrder(1, 0, 0));
  const auto order = Indexes(1);
  // Numbers 10, 20 and 30 sit at indexes 3, 4 and 1. The comparison stops after the three listed
  // troops.
  EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 3)), (std::vector<int>{3, 4, 1}));
}

TEST_F(TroopOrderTest, EqualKeysGoByTroopNumber) {
  Place(1, 0, 9)->fatigue = 5;
  Place(1, 1, 4)->fatigue = 5;
  Place(1, 2, 7)->fatigue = 1;
  Place(1, 3, 2)->fatigue = 5;
  // Key 8 puts the lowest fatigue first: index 2 with 1 leads, then the three with 5 follow by
  // troop numbers 2, 4 and 9, which are indexes 3, 1 and 0.
  ASSERT_TRUE(game.BuildTroopOrder(1, 8, 0));
  const auto order = Indexes(1);
  EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 4)), (std::vector<int>{2, 3, 1, 0}));
}

TEST_F(TroopOrderTest, ReverseTurnsOnlyTheLeadingRunOfListedTroops) {
  Place(1, 0, 1);
  Place(1, 1, 2);
  Place(1, 2, 3);
  ASSERT_TRUE(game.BuildTroopOrder(1, 0, 1));
  EXPECT_EQ(Indexes(1), (std::vector<int>{2, 1, 0, 3, 4, 5, 6, 7}));

  // In index order a free slot ends the run at once.
  Place(1, 5, 9);
  game.Troops().GetTroop(1, 0)->SetAppearance(0);
  ASSERT_TRUE(game.BuildTroopOrder(1, 42, 1));
  EXPECT_EQ(Indexes(1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(TroopOrderTest, WeaponTypeAndWeaponName) {
  AddWeapon(100, 19, "B-tank");
  AddWeapon(101, 5, "C-bomber");
  AddWeapon(102, 37, "A-infantry");
  Place(1, 0, 1)->weaponId = 100;
  Place(1, 1, 2)->weaponId = 101;
  Place(1, 2, 3)->weaponId = 102;
  Place(1, 3, 4)->weaponId = 101;
  // Key 1 goes by weapon type: 5 at indexes 1 and 3, 19 at index 0, 37 at index 2. The two equal
  // types fall back to troop numbers 2 and 4.
  ASSERT_TRUE(game.BuildTroopOrder(1, 1, 0));
  auto order = Indexes(1);
  EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 4)), (std::vector<int>{1, 3, 0, 2}));
  ASSERT_TRUE(game.BuildTroopOrder(1, 5, 0));
  order = Indexes(1);
  EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 4)), (std::vector<int>{2, 0, 1, 3}));
}

TEST(TroopListComparator, Keys) {
  NRXCGame game;
  game.InitTables();
  auto place = [&](int index, int number) {
    NRXCTroop* t = game.Troops().GetTroop(0, index);
    t->SetAppearance(1);
    t->troopNumber = static_cast<uint16_t>(number);
    return t;
  };
  NRXCTroop* a = place(0, 5);
  NRXCTroop* b = place(1, 3);
  game.Troops().GetTroop(0, 2)->SetAppearance(2);  // a reinforcement: not listed
  game.Troops().RecountTroops(0);
  const uint32_t ra = MakeTroopRef(0, 0), rb = MakeTroopRef(0, 1), rc = MakeTroopRef(0, 2),
                 rd = MakeTroopRef(0, 900);

  // Troop a has number 5 and b has 3, so under key 0 b goes first.
  EXPECT_FALSE(TroopListComparator(game, 0, ra, rb));
  EXPECT_TRUE(TroopListComparator(game, 0, rb, ra));
  EXPECT_TRUE(TroopListComparator(game, 0, ra, rc));   // listed before unlisted
  EXPECT_FALSE(TroopListComparator(game, 0, rc, ra));
  EXPECT_TRUE(TroopListComparator(game, 0, rc, rd));   // neither listed
  EXPECT_TRUE(TroopListComparator(game, 0, MakeTroopRef(8, 0), MakeTroopRef(9, 0)));

  // State rank: acted free troop 8 comes after a carried one 4.
  a->flags = nrxc::kTroopActed;
  b->flags = nrxc::kTroopCarried;
  EXPECT_FALSE(TroopListComparator(game, 2, ra, rb));
  b->flags = nrxc::kTroopInProduction | nrxc::kTroopActed;  // 11
  EXPECT_TRUE(TroopListComparator(game, 2, ra, rb));

  // Column, then row, then number.
  a->col = 4;
  a->row = 9;
  b->col = 4;
  b->row = 2;
  EXPECT_FALSE(TroopListComparator(game, 3, ra, rb));
  // The column decides before the row: 4 against 5 puts a ahead although its row 9 is the higher
  // one.
  b->col = 5;
  EXPECT_TRUE(TroopListComparator(game, 3, ra, rb));

  std::strcpy(a->name, "Alpha");
  std::strcpy(b->name, "Bravo");
  EXPECT_TRUE(TroopListComparator(game, 4, ra, rb));

  a->units[0] = a->units[1] = 3;
  b->units[0] = 10;
  EXPECT_FALSE(TroopListComparator(game, 6, ra, rb));

  a->experience = 499;
  b->experience = 200;  // same level 1: by number
  EXPECT_FALSE(TroopListComparator(game, 7, ra, rb));
  // 100 points are level 0, below b's level 1, so the troop numbers no longer decide.
  a->experience = 100;
  EXPECT_TRUE(TroopListComparator(game, 7, ra, rb));

  a->fuel = 10;
  b->fuel = 300;
  EXPECT_TRUE(TroopListComparator(game, 9, ra, rb));
}
