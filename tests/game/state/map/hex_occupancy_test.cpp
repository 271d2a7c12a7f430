/*
 * Tests which troop stands on which layer of a map hex, and the questions built on that: friend or
 * enemy, neighbours, suppliers, headquarters and garrisons. Occupancy is kept apart from the
 * troops' own positions, so most tests add a troop and then enter it with SetHexTroop, while
 * RebuildOccupancy derives the entries from the troops. SetHexTroop takes a table reference, which
 * for ordinary tables is the table number plus 1, with 0 meaning empty. The stacking rule decides
 * whether layers are separate or all share layer 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/state/game.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

constexpr int kTankId = 1;
constexpr int kFighterId = 2;
constexpr int kShipId = 3;
constexpr int kHqId = 4;
constexpr int kSupplyTruckId = 5;

class OccupancyTest : public ::testing::Test {
 protected:
  OccupancyTest() {
    q.AddWeapon(kTankId, 20, kLayerGround);
    q.AddWeapon(kFighterId, 0, 1);
    q.AddWeapon(kShipId, 40, kLayerSea);
    q.AddWeapon(kHqId, kWeaponTypeHeadquarters, kLayerGround);
    q.AddWeapon(kSupplyTruckId, kWeaponTypeSupplyTruck, kLayerGround);
    for (int s : {0, 1, 2, 3}) q.PlaySide(s);
  }
  qtest::QueryGame q;
};

TEST_F(OccupancyTest, WithoutStackingEveryLayerIsLayerZero) {
  q->SetRuleOption(kRuleStacking, 0);
  // Layer 4 is requested, but with stacking off the entry lands in layer 0, and reads of layers 0
  // to 5 all find it. Reference 1 reads back as table 0.
  q->SetHexTroop(3, 3, 4, 1, 7);
  NRXCHexTroopRef r;
  for (int layer = 0; layer < 6; ++layer) {
    ASSERT_TRUE(q->GetHexTroop(3, 3, layer, &r)) << layer;
    EXPECT_EQ(r.table, 0);
    EXPECT_EQ(r.index, 7);
  }
  EXPECT_EQ(q->Map().HexOccupancy(3, 3)->occupantTable[0], 1);
  EXPECT_EQ(q->Map().HexOccupancy(3, 3)->occupantTable[4], 0);
  std::vector<NRXCHexTroopRef> list;
  EXPECT_EQ(q->ListHexTroops(3, 3, &list), 1);

  q->SetRuleOption(kRuleStacking, 1);
  // Turning stacking on does not move existing entries: troop 7 stays in layer 0 and layer 4 is
  // empty. Troop 8 can then join it, giving two in the list.
  EXPECT_FALSE(q->GetHexTroop(3, 3, 4, &r));
  q->SetHexTroop(3, 3, 4, 1, 8);
  list.clear();
  EXPECT_EQ(q->ListHexTroops(3, 3, &list), 2);
  EXPECT_EQ(list[1].index, 8);
  // Table reference 0 empties the layer.
  q->SetHexTroop(3, 3, 4, 0, 0);
  EXPECT_FALSE(q->IsHexLayerOccupied(3, 3, 4));
}

TEST_F(OccupancyTest, TableReferences) {
  struct Case {
    // References below 100 are the table plus 1, so 4 is table 3. Those from 100 up are the table
    // number itself, and the side is what exceeds 100, so 103 belongs to side 3.
    int tableRef, table, side;
  } cases[] = {{103, 103, 3}, {4, 3, 3}, {1, 0, 0}, {9, 8, 8}, {100, 100, 0}};
  for (const Case& c : cases) {
    q->SetHexTroop(1, 1, 0, c.tableRef, 5);
    NRXCHexTroopRef r;
    ASSERT_TRUE(q->GetHexTroop(1, 1, 0, &r));
    EXPECT_EQ(r.table, c.table) << c.tableRef;
    EXPECT_EQ(r.side, c.side) << c.tableRef;
    EXPECT_EQ(r.index, 5);
  }
  EXPECT_EQ(OccupancyTableRef(3), 4);
  EXPECT_EQ(OccupancyTableRef(103), 103);
}

TEST_F(OccupancyTest, TroopsInProductionStandInTheReservedWords) {
  q->SetRuleOption(kRuleStacking, 1);
  q->SetRuleOption(kRuleProductionCount, 1);
  // With the production rule on, the troop goes to the reserved words and the layer still counts
  // as free. With the rule off, the same call below occupies the layer.
  q->SetHexTroopAny(2, 2, 3, 1, 4);
  EXPECT_FALSE(q->IsHexLayerOccupied(2, 2, 3));
  EXPECT_TRUE(q->IsHexLayerReserved(2, 2, 3));
  NRXCHexTroopRef r;
  ASSERT_TRUE(q->GetHexTroop2(2, 2, 3, &r));
  EXPECT_EQ(r.index, 4);
  q->SetRuleOption(kRuleProductionCount, 0);
  q->SetHexTroopAny(2, 2, 3, 1, 5);
  EXPECT_TRUE(q->IsHexLayerOccupied(2, 2, 3));
}

TEST_F(OccupancyTest, RelationsOfOccupants) {
  q->SetRuleOption(kRuleStacking, 1);
  q->GetSide(0)->allianceMask = 0x03;  // 0 and 1 allied
  q->GetSide(0)->treatyMask = 0x04;    // treaty with 2
  q.AddTroop(1, 0, kTankId, 4, 4);
  q.AddTroop(2, 0, kTankId, 4, 5);
  q.AddTroop(2, 1, kFighterId, 4, 5);
  q->SetHexTroop(4, 4, kLayerGround, 2, 0);
  // Reference 3 is table 2, so side 2 has troops on two layers of this hex, ground and layer 1.
  q->SetHexTroop(4, 5, kLayerGround, 3, 0);
  q->SetHexTroop(4, 5, 1, 3, 1);

  EXPECT_FALSE(q->IsHexLayerHostile(4, 4, kLayerGround, 0));  // ally
  EXPECT_TRUE(q->IsHexLayerHostile(4, 5, kLayerGround, 0));   // treaty partners count as hostile
  EXPECT_TRUE(q->HexHasHostileTroop(4, 5, 0));
  EXPECT_FALSE(q->HexHasHostileTroop(4, 4, 0));
  // Real layers run from 0 to 5, and 6 asks about all of them together. Layer 2 is empty here, so
  // the next check fails to find the ally.
  EXPECT_TRUE(q->HexLayerHasFriend(4, 4, 6, 0));
  EXPECT_FALSE(q->HexLayerHasFriend(4, 4, 2, 0));
  EXPECT_TRUE(q->HexLayerHasFriend(4, 5, 6, 2));
  EXPECT_TRUE(q->HexLayerHasFriendTroop(4, 5, 1, 2));

  // (4, 4) has neighbours (4, 5) and (3, 4); (5, 4) sees (4, 4) to the west.
  EXPECT_TRUE(q->HasAdjacentFriend(5, 4, 0));
  EXPECT_FALSE(q->HasAdjacentFriend(7, 7, 0));
  EXPECT_EQ(q->CountAdjacentAllies(4, 6, 2, kLayerGround), 1);  // (4, 5) is north-east of (4, 6)
  // Layers are counted separately: the ground troop and the fighter on (4, 5) give 1 each, not 2.
  // For side 0 the count is 0, because a treaty partner is no ally.
  EXPECT_EQ(q->CountAdjacentAllies(4, 6, 2, 1), 1);
  EXPECT_EQ(q->CountAdjacentAllies(4, 6, 0, kLayerGround), 0);

  EXPECT_TRUE(q->IsHexLayerTroop(4, 5, kLayerGround, 2, 0));
  EXPECT_FALSE(q->IsHexLayerTroop(4, 5, kLayerGround, 2, 1));
  // True when the layer holds a troop other than the one named. Troop 2-0 stands here, so asking
  // about 2-1 gives true and asking about 2-0 gives false.
  EXPECT_TRUE(q->IsHexLayerOtherTroop(4, 5, kLayerGround, 2, 1));
  EXPECT_FALSE(q->IsHexLayerOtherTroop(4, 5, kLayerGround, 2, 0));
}

TEST_F(OccupancyTest, FriendTroopWithoutStackingChecksTheWeaponLayer) {
  q->SetRuleOption(kRuleStacking, 0);
  q.AddTroop(0, 0, kFighterId, 2, 2);
  q->SetHexTroop(2, 2, 1, 1, 0);
  // The shared layer 0 cannot tell on which layer the troop stands, so the weapon's own layer is
  // compared: a fighter matches layer 1 and not the ground.
  EXPECT_TRUE(q->HexLayerHasFriendTroop(2, 2, 1, 0));
  EXPECT_FALSE(q->HexLayerHasFriendTroop(2, 2, kLayerGround, 0));
  EXPECT_TRUE(q->HexLayerHasFriend(2, 2, kLayerGround, 0));  // layer 0 stands for every layer
}

TEST_F(OccupancyTest, HeadquartersAndGarrison) {
  // Taken before AddLand, as the number the new land is about to get.
  const int city = q.LastLand() + 1;
  q.AddLand(kTerrainMiddleCity, "都市").storage = 3;
  q.AddTroop(1, 2, kHqId, 5, 5);
  q->SetHexTroop(5, 5, kLayerGround, 2, 2);
  EXPECT_TRUE(q->HexHasHeadquartersOfTable(5, 5, 1));
  EXPECT_FALSE(q->HexHasHeadquartersOfTable(5, 5, 0));

  NRXCBuilding& b = q.AddBuilding(city, 2, 5, 5);
  ASSERT_TRUE(b.StoreTroop(*q, 1, 2));
  // Troop 9 was not added in this test. The garrison list just repeats the stored references, so
  // it appears all the same.
  ASSERT_TRUE(b.StoreTroop(*q, 1, 9));
  std::vector<NRXCHexTroopRef> list;
  EXPECT_EQ(q->ListBuildingGarrison(5, 5, &list), 2);
  EXPECT_EQ(list[1].table, 1);
  EXPECT_EQ(list[1].index, 9);
  EXPECT_EQ(list[1].side, 1);
  EXPECT_EQ(q->ListBuildingGarrison(1, 1, &list), 0);
}

TEST_F(OccupancyTest, HexRecordsAndLabelsOffTheMap) {
  q->Map().HexOccupancy(2, 3)->label = 5;
  EXPECT_EQ(q->GetHexLabelRef(2, 3), 5);
  EXPECT_EQ(q->GetHexLabelRef(-1, 0), 0);
  // Column 8 is the first one off the map.
  EXPECT_EQ(q->GetHexLabelRef(8, 0), 0);
  q->Kind7Hexes().push_back({3, 4, 9, {}});
  // A second record on the same hex: the search must return the first, index 0. The lookup of (4,
  // 3) below guards against swapped column and row.
  q->Kind7Hexes().push_back({3, 4, 1, {}});
  q->Kind10Hexes().push_back({1, 1, 2, {}});
  EXPECT_EQ(q->FindKind7Hex(3, 4), 0);
  EXPECT_EQ(q->FindKind7Hex(8, 0), -1);
  EXPECT_EQ(q->FindKind7Hex(4, 3), -1);
  EXPECT_EQ(q->FindKind10Hex(1, 1), 0);
  EXPECT_EQ(q->FindKind10Hex(-1, 1), -1);
  EXPECT_EQ(q->Map().HexOccupancy(8, 0), nullptr);
  EXPECT_FALSE(q->GetHexTroop(-1, 0, 0, nullptr));
  q->SetHexTroop(-1, 0, 0, 1, 1);  // changes nothing, and does not crash
}

TEST_F(OccupancyTest, SupplyNeighbours) {
  // A supply truck (type 36) with supply stock supplies ground troops
  // (supplier class bit 0) of its own side on neighbour hexes.
  q.AddArmament(30, kArmamentSupply);
  NRXCWeapon& truck = *q->Master().WeaponById(kSupplyTruckId);
  truck.slots[0].armamentId = 30;
  truck.packs[0].ammo[0] = 5;
  q->Master().WeaponById(kTankId)->supplierClasses = kSupplierVehicle;
  q.AddTroop(0, 0, kSupplyTruckId, 3, 3);
  q.AddTroop(0, 1, kTankId, 4, 3);
  q.AddTroop(1, 0, kTankId, 2, 3);
  q->SetHexTroop(3, 3, kLayerGround, 1, 0);
  q->SetHexTroop(4, 3, kLayerGround, 1, 1);
  q->SetHexTroop(2, 3, kLayerGround, 2, 0);
  EXPECT_TRUE(q->CanSupplyNeighbour(3, 3, 0, 0));
  EXPECT_TRUE(q->HasAdjacentSupplier(4, 3, 0, 1));
  EXPECT_FALSE(q->HasAdjacentSupplier(2, 3, 1, 0));  // another side's truck
  // The result is the supplier's troop index, so 0 is a valid find and -1 means none.
  EXPECT_EQ(q->Troops().GetTroop(0, 1)->FindSupplier(*q, 0, 1, 4, 3), 0);
  // Stock is read from the troop itself; the weapon's pack still holds 5.
  q->Troops().GetTroop(0, 0)->ammo[0] = 0;  // no stock left
  EXPECT_FALSE(q->CanSupplyNeighbour(3, 3, 0, 0));
  EXPECT_EQ(q->Troops().GetTroop(0, 1)->FindSupplier(*q, 0, 1, 4, 3), -1);
}

TEST_F(OccupancyTest, RebuildEntersTroopsAndMissiles) {
  // Needed for the two troops on (1, 2), which would otherwise share layer 0.
  q->SetRuleOption(kRuleStacking, 1);
  q.AddTroop(0, 3, kTankId, 1, 2);
  q.AddTroop(2, 0, kFighterId, 1, 2);
  NRXCTroop& carried = q.AddTroop(0, 4, kTankId, 6, 6);
  // A carried troop is left out of the rebuild, so its hex stays free.
  carried.flags |= kTroopCarried;
  NRXCTroop& missile = q.AddTroop(103, 0, kFighterId, 7, 7);
  missile.flags |= kTroopMissile;
  q->RebuildOccupancy(true);
  EXPECT_TRUE(q->IsHexLayerTroop(1, 2, kLayerGround, 0, 3));
  EXPECT_TRUE(q->IsHexLayerTroop(1, 2, 1, 2, 0));
  EXPECT_FALSE(q->IsHexLayerOccupied(6, 6, kLayerGround));
  NRXCHexTroopRef r;
  ASSERT_TRUE(q->GetHexTroop(7, 7, 1, &r));
  EXPECT_EQ(r.table, 103);
  EXPECT_EQ(r.side, 3);
  q->ClearHexTroops();
  EXPECT_FALSE(q->IsHexLayerOccupied(1, 2, kLayerGround));
}

}  // namespace
