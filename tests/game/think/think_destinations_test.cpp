/*
 * Checks the helpers that pick where a troop should go: a sortable list of hexes, the search for
 * supply and repair, the choice of hostile sides, and the race between troops for a building.
 * Distances come from ranges built out of a troop's current place and fuel, so both must be set
 * first. Claims on buildings are not kept in a table of their own but read from the orders of the
 * other troops. Order arguments name a building by its index plus one, while other calls take the
 * plain index.
 */
#include "game/think/think_destinations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/query_fixture.h"
#include "game/think/think_area_map.h"
#include "game/think/think_arrival_estimate.h"
#include "game/think/think_group.h"
#include "game/think/think_order.h"
#include "game/think/think_proc_action.h"

using namespace nrxc;

namespace {

constexpr int kTank = 1;
constexpr int kInfantry = 2;

// Side 0 plans against side 1 on a 16 × 4 map. Every hex is marked known where an area map exists,
// so unknown land does not cut the ranges short.
class ThinkDestinationsTest : public ::testing::Test {
 protected:
  ThinkDestinationsTest() : q(16, 4) {
    NRXCWeapon& tank = q.AddWeapon(kTank, 19);
    tank.packs[0].movePoints = 3;
    tank.packs[0].fuel = 30;
    NRXCWeapon& inf = q.AddWeapon(kInfantry, 37);
    inf.packs[0].movePoints = 2;
    inf.packs[0].fuel = 30;
    inf.attributes |= kWeaponCaptures;
    q.AddLand(kTerrainMiddleCity, "町").fuelClasses = 0xFF;
    city = q.LastLand();
    q.AddLand(kTerrainFactory, "工場").repairClasses = 0xFF;
    factory = q.LastLand();
    q.PlaySide(0);
    q.PlaySide(1);
    q->GetSide(0)->thinkOpponent = 1;
    q->GetSide(1)->thinkOpponent = 0;
    // The pool is switched on and filled with fixed bytes, so each run draws the same numbers.
    q->randomPool.on = 1;
    for (int i = 0; i < NRXCRandomPool::kByteCount; ++i) q->randomPool.bytes[i] = static_cast<uint8_t>(i * 29 + 3);
    if (q->GetAreaMap()) q->GetAreaMap()->MarkAllKnown();
  }
  NRXCTroop& Troop(int side, int index, int weapon, int col, int row) {
    NRXCTroop& t = q.AddTroop(side, index, weapon, col, row);
    t.fuel = 30;
    return t;
  }
  NRXCBuilding& Building(int land, int owner, int col, int row) {
    q->Map().MapCell(col, row)->terrain = static_cast<uint8_t>(land);
    return q.AddBuilding(land, owner, col, row);
  }
  // Takes place and fuel from the troop at the time of the call, so a later change to the troop
  // needs a new range.
  std::unique_ptr<NRXCMoveRange> Range(int side, int troop) {
    const NRXCTroop& t = *q->Troops().GetTroop(side, troop);
    return MakeThinkFuelRange(*q, side, troop, t.col, t.row, true, false, true, true);
  }
  qtest::QueryGame q;
  int city = 0;
  int factory = 0;
};

TEST_F(ThinkDestinationsTest, TheHexListGrowsByTenAndSortsTiesLastFirst) {
  NRXCHexList list;
  // The eleventh entry no longer fits the first ten places, so the capacity goes to 20.
  for (int i = 0; i < 11; ++i) list.Add(i, 2, i % 3 == 0 ? 5 : 9, i);
  EXPECT_EQ(list.capacity, 20);
  EXPECT_EQ(list.count, 11);
  EXPECT_EQ(NRXCHexList::Col(list.At(10)), 10);
  EXPECT_EQ(NRXCHexList::Row(list.At(10)), 2);
  list.SelectionSortByValue();
  // Value 5 holds ids 0, 3, 6, 9: the last one scanned comes first.
  EXPECT_EQ(list.At(0).id, 9);
  // Ties need not come out in reverse. With the swaps of a scan that takes the last smallest
  // value, the ids would be 9, 0, 6, 3: moving id 9 to the front throws id 0 back to place 9,
  // where it is the last tie for the next pick. Hence only the values are compared here.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.At(i).value, 5);
  for (int i = 4; i < 11; ++i) EXPECT_EQ(list.At(i).value, 9);
  list.FreeItems();
  EXPECT_EQ(list.capacity, 0);
  EXPECT_FALSE(list.items);
}

TEST_F(ThinkDestinationsTest, SupplySearchCases) {
  Troop(0, 0, kTank, 1, 1);
  q->RebuildOccupancy(true);
  struct Case {
    const char* what;
    int fuel;
    bool repair;
    bool prefer;
    int expected;  // building index
  } cases[] = {
      {"nearest supply", 30, false, false, 0},
      {"nothing within the fuel", 2, false, false, -1},
      {"a repair building wins over a nearer supply one", 30, true, false, 1},
  };
  // The order of adding fixes the indices the cases expect. With fuel 2 even the city, 3 away, is
  // too far.
  Building(city, 1, 4, 1);      // 0: supply, 3 away
  Building(factory, 1, 9, 1);   // 1: repair, 8 away
  for (const Case& c : cases) {
    // Set before the range is built, since the search sees the fuel only through that range.
    q->Troops().GetTroop(0, 0)->fuel = static_cast<uint16_t>(c.fuel);
    auto range = Range(0, 0);
    NRXCThinkSupplySearch search(*q, 0, c.prefer);
    EXPECT_EQ(search.FindBuilding(0, *range, c.repair), c.expected) << c.what;
  }
}

TEST_F(ThinkDestinationsTest, HostileSidesComeShuffledAndTreatySidesOnlyWithoutThem) {
  q.PlaySide(2);
  q.PlaySide(3);
  NRXCThinkProcAction a(*q, 0, 0, 2);
  std::vector<int> list;
  // Copied before the call, so the copy yields the very draws the shuffle is about to use.
  NRXCRandomPool copy = q->randomPool;
  ListHostileSidesShuffled(*q, a, &list);
  std::vector<int> expected = {1, 2, 3};
  for (int i = 0; i < 3; ++i) {
    // Each place draws over the whole list, 0 to 2, and not just over the places still to come. A
    // draw is used up even when it names the place itself, so the expected order depends on
    // following this exactly.
    const int j = static_cast<int>(copy.Draw(0, 2));
    if (i != j) std::swap(expected[i], expected[j]);
  }
  EXPECT_EQ(list, expected);
  // Bits 2 and 3 stand for sides 2 and 3. Side 1 becomes an ally below, which leaves no side
  // without an agreement, and the treaty sides are listed instead.
  q->GetSide(0)->treatyMask = 0x0C;
  for (int s = 2; s < 4; ++s) q->GetSide(s)->treatyMask = 0x01;
  q->GetSide(1)->allianceMask = 0x03;
  q->GetSide(0)->allianceMask = 0x03;
  list.clear();
  ListHostileSidesShuffled(*q, a, &list);
  // Sorted because the list comes shuffled; only its members matter here.
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<int>{2, 3}));
  // Without the treaty sides 2 and 3 would be hostile again, but their changed inPlay value keeps
  // them out, and side 1 is still an ally.
  q->GetSide(0)->treatyMask = 0;
  for (int s = 2; s < 4; ++s) q->GetSide(s)->inPlay = 2;
  list.clear();
  ListHostileSidesShuffled(*q, a, &list);
  EXPECT_TRUE(list.empty());
}

TEST_F(ThinkDestinationsTest, OpenBuildingsNearestFirstWithoutOwnOrClaimedOnes) {
  Troop(0, 0, kInfantry, 1, 1);
  Troop(0, 1, kInfantry, 1, 2);
  Building(city, 0, 6, 1);   // 0: neutral, 5 away
  Building(city, 2, 3, 1);   // 1: hostile, 2 away
  Building(city, 1, 2, 1);   // 2: own
  Building(city, 0, 9, 1);   // 3: claimed by troop 1
  // Argument 4 is building 3 plus one, which makes the building troop 1's claim.
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 1), 3, 9, 1, 4, 0, 0);
  NRXCThinkProcAction a(*q, 0, 0, 2);
  NRXCHexList list;
  ASSERT_EQ(CollectOpenBuildings(*q, a, &list), 2);
  // The hostile city, 2 away, comes before the neutral one, 5 away; the value of an entry is its
  // distance.
  EXPECT_EQ(list.At(0).id, 1);
  EXPECT_EQ(list.At(1).id, 0);
  EXPECT_EQ(list.At(1).value, 5);
}

TEST_F(ThinkDestinationsTest, ArrivalTurnsAloneAndTheRaceForABuilding) {
  Troop(0, 0, kInfantry, 1, 1);
  Troop(0, 1, kInfantry, 3, 1);
  Building(city, 0, 8, 1);
  q->RebuildOccupancy(true);
  NRXCThinkArrivalEstimate e(*q, 0, 0);
  int turns = 0, cost = 0;
  ASSERT_TRUE(e.Estimate(0, &turns, &cost));
  EXPECT_EQ(cost, 7);
  // Rounded up: three turns cover 6, and the last point takes a fourth.
  EXPECT_EQ(turns, 4);  // 7 at 2 a turn
  NRXCThinkProcAction a(*q, 0, 0, 2);
  // Troop 1 is nearer but has no order for the building, so it does not compete. The building is
  // passed as 1 here, its index plus one, but as 0 to Estimate.
  EXPECT_TRUE(ArrivesBeforeOthers(*q, a, 1, turns, cost));
  // Troop 1, nearer, holds the post order for it.
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 1), 3, 8, 1, 1, 0, 0);
  // Troop 1 has 5 to go and needs 3 turns, so 4 turns lose.
  EXPECT_FALSE(ArrivesBeforeOthers(*q, a, 1, turns, cost));
  // The same estimate with an equal cost is enough to lose the race.
  NRXCThinkArrivalEstimate other(*q, 0, 1);
  int ot = 0, oc = 0;
  ASSERT_TRUE(other.Estimate(0, &ot, &oc));
  EXPECT_FALSE(ArrivesBeforeOthers(*q, a, 1, ot, oc));
  EXPECT_TRUE(ArrivesBeforeOthers(*q, a, 1, ot - 1, oc));
}

TEST_F(ThinkDestinationsTest, AssignmentsKeepTwelveSlotsPerCandidate) {
  NRXCThinkGroup::Candidate c;
  // Each entry holds a building, its turns and its cost. Buildings 0 to 11 fill the twelve places;
  // 12 and 13 are dropped and push no earlier entry out.
  for (int b = 0; b < 14; ++b) c.AddAssignment(b, b + 1, 10 * b);
  int turns = 0, cost = 0;
  ASSERT_TRUE(c.FindAssignment(11, &turns, &cost));
  EXPECT_EQ(turns, 12);
  EXPECT_EQ(cost, 110);
  EXPECT_FALSE(c.FindAssignment(12, &turns, &cost));
}

}  // namespace
