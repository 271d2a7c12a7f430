/*
 * Exercises the computer's engineering orders on a small map: bridging, road laying, repairing and
 * destroying buildings, clearing mines and bombing bridges. The base fixture sets up a river and
 * an engineer weapon, and the two derived fixtures turn the river back into land and add what
 * mines or bridge strikes need. A test places troops, buildings or mines, makes an action for
 * troop 0, calls FindTarget, ContinueOrder or Execute, and checks the order stored in the troop,
 * the action's own fields or the map. Because the order lives in the troop record, a newly made
 * action can carry on what an earlier one began.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/state/game.h"
#include "game/state/master/armament.h"
#include "game/think/think_action_fixture.h"
#include "game/think/think_actions.h"
#include "game/think/think_bomb_bridge.h"
#include "game/think/think_build_bridge.h"
#include "game/think/think_build_road.h"
#include "game/think/think_clear_mines_here.h"
#include "game/think/think_destroy_nearby.h"
#include "game/think/think_destroy_target.h"
#include "game/think/think_repair_building.h"
#include "game/think/think_sweep_mine_field.h"

using namespace nrxc;

namespace {

using thinktest::kTank;
using ThinkRoadPhase = NRXCThinkBuildRoad;

constexpr int kEngineer = 40;
constexpr int kMaterialArmament = 2;
constexpr int kRiverCol = 6;

// A river (terrain 0: bridgeable, no ground troop crosses it) runs down
// column 6 and parts the land into two regions; side 0's engineer carries
// road and bridge material.
class ThinkEngineeringTest : public thinktest::ThinkActionTest {
 protected:
  ThinkEngineeringTest() {
    NRXCLandType& river = q->Master().landTypes[0];
    river.flags |= kTerrainFlagBridging;
    // A move cost of 0 stands for impassable here, not for free movement. It is what cuts the land
    // in two, so the region checks depend on it.
    river.moveCost[thinktest::kMoveType] = 0;
    for (int r = 0; r < 5; ++r) q->Map().MapCell(kRiverCol, r)->terrain = 0;
    q.AddArmament(kMaterialArmament, kArmamentEngineering);
    NRXCWeapon& e = q.AddWeapon(kEngineer, 38);
    e.attributes |= kWeaponEngineering;
    e.packs[0].movePoints = 3;
    e.packs[0].fuel = 40;
    e.packs[0].ammo[0] = 10;
    // Slot 0 and ammo[0] belong together: the ammunition count of the material armament is the
    // engineer's stock of material.
    e.slots[0].armamentId = kMaterialArmament;
  }
  // Places the engineer as troop 0 of side 0; the first argument of Troop is the troop index, so
  // repeated calls reuse the same record. The stock is narrowed to 8 bits and must stay within 0
  // to 255.
  NRXCTroop& Engineer(int col, int row, int material = 10) {
    NRXCTroop& t = Troop(0, kEngineer, col, row);
    t.ammo[0] = static_cast<uint8_t>(material);
    return t;
  }
};

TEST_F(ThinkEngineeringTest, BridgeWorthCases) {
  struct Case {
    const char* what;
    int level;
    int farCol;         // far bank at (farCol, 2), work hex (5, 2)
    int farTerritory;   // owner + 1 of the far hex's territory
    bool worth;
  } cases[] = {
      {"level 0 bridges anything", 0, 4, 0, true},
      {"level 1: one region, foreign land", 1, 4, 0, false},
      {"level 1: one region, own land", 1, 4, 1, true},
      {"level 1: another region", 1, 7, 0, true},
      {"level 2: one region, hostile land", 2, 4, 2, false},
      {"level 2: one region, nobody's land", 2, 4, 0, true},
  };
  // Column 4 lies on the same bank as the work hex (5, 2), column 7 across the river. Within one
  // region, level 1 accepts just own land (territory 1), while level 2 also accepts nobody's land
  // (0) and refuses side 1's (2).
  for (const Case& c : cases) {
    q->Map().MapCell(c.farCol, 2)->territory = static_cast<uint8_t>(c.farTerritory);
    Engineer(5, 2);
    auto b = Make<NRXCThinkBuildBridge>(0);
    b->level = c.level;
    EXPECT_EQ(b->IsWorthBridging(5, 2, c.farCol, 2), c.worth) << c.what;
    // Undone after the check, so that own land set at column 4 does not linger while a case looks
    // at column 7.
    q->Map().MapCell(c.farCol, 2)->territory = 0;
  }
}

TEST_F(ThinkEngineeringTest, ABridgeStopsWhenTheFarBankIsNearOverland) {
  Engineer(4, 2);
  // The order's hex (5, 2) is where the engineer works. The two packed arguments are the river hex
  // to be bridged and the far bank.
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderBuildBridge, 5, 2, NRXCThinkOrder::PackHex(kRiverCol, 2),
                        NRXCThinkOrder::PackHex(7, 2), 0);
  auto b = Make<NRXCThinkBuildBridge>(0);
  b->level = 0;
  EXPECT_TRUE(b->ContinueOrder()) << "the river cannot be crossed anywhere";
  // A ford at the river's end: the far bank is a few steps away by land.
  q->Map().MapCell(kRiverCol, 4)->terrain = static_cast<uint8_t>(land);
  // The terrain was written straight into the cell, so the map has to be told before anything
  // derived from terrain is used again. The action is made anew for the same reason.
  q->Map().TerrainChanged();
  b = Make<NRXCThinkBuildBridge>(0);
  // Level 0 finds any bridge worth building, so the refusal that follows comes from the new land
  // route and not from the worth check.
  b->level = 0;
  EXPECT_FALSE(b->ContinueOrder());
}

TEST_F(ThinkEngineeringTest, ABridgeNeedsMaterial) {
  Engineer(4, 2, 2);
  // The stock is 2, not 0: the search has to refuse too little material as well as none.
  EXPECT_FALSE(Make<NRXCThinkBuildBridge>(0)->FindTarget());
}

TEST_F(ThinkEngineeringTest, ARoadBuilderWithoutMaterialDropsItsOrder) {
  // With linkFlags at 0 the building counts as not linked, which gives the road order its purpose.
  // Argument 1 of the order is 1 because orders hold the building index plus one.
  Building(1, 2, 1).linkFlags = 0;
  Engineer(4, 2);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderBuildRoad, 3, 3, 1, 0, 0);
  EXPECT_TRUE(Make<NRXCThinkBuildRoad>(0)->ContinueOrder());
  q->Troops().GetTroop(0, 0)->ammo[0] = 0;
  EXPECT_FALSE(Make<NRXCThinkBuildRoad>(0)->ContinueOrder());
  // ContinueOrder itself wipes the stored order when it gives up, which leaves the troop free to
  // look for other work.
  EXPECT_EQ(NRXCThinkOrder::Read(*q->Troops().GetTroop(0, 0)).orderCode, 0);
  // A linked building needs no road either.
  q->Troops().GetTroop(0, 0)->ammo[0] = 5;
  // The material was topped up just before, so the link is the one reason left for refusing the
  // order.
  q->GetBuilding(0)->linkFlags = 1;
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderBuildRoad, 3, 3, 1, 0, 0);
  EXPECT_FALSE(Make<NRXCThinkBuildRoad>(0)->ContinueOrder());
}

TEST_F(ThinkEngineeringTest, ARoadBuilderFirstGoesToTheNetworkThenLays) {
  Building(1, 2, 1).linkFlags = 0;
  Engineer(4, 2);
  // The order's hex (1, 3) is the start hex on the network, and argument 2 holds the phase. The
  // phase is kept in the order, so it survives from one action object to the next.
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 0), kOrderBuildRoad, 1, 3, 1, ThinkRoadPhase::kGoing, 0);
  auto r = Make<NRXCThinkBuildRoad>(0);
  ASSERT_TRUE(r->ContinueOrder());
  r->Execute();
  const NRXCTroop& t = *q->Troops().GetTroop(0, 0);
  EXPECT_LT(HexDistance({t.col, t.row}, {1, 3}), HexDistance({4, 2}, {1, 3})) << "on its way to the start hex";
  EXPECT_EQ(NRXCThinkOrder::Read(t).orderArg2, ThinkRoadPhase::kGoing);
  // On the start hex the phase turns to laying.
  q->Troops().GetTroop(0, 0)->flags = 0;
  // Instead of marching on for more turns, the start hex is moved to where the troop now stands.
  // The flags were cleared first so that the troop can act again, as in a new turn.
  NRXCThinkOrder::SetTarget(*q->Troops().GetTroop(0, 0), t.col, t.row);
  r = Make<NRXCThinkBuildRoad>(0);
  r->Execute();
  EXPECT_EQ(NRXCThinkOrder::Read(t).orderArg2, ThinkRoadPhase::kLaying);
}

// Move-and-act lays road on the way only when the troop leaves its hex:
// the road command is one of a moving troop, so at its own hex the engine
// would refuse it and the troop would not even be marked as standing still.
TEST_F(ThinkEngineeringTest, MoveAndActLaysRoadOnlyWhenTheTroopLeavesItsHex) {
  // Opens the plain land to road work, so that leaving the hex is what decides whether road is
  // laid.
  q->Master().landTypes[land].flags |= kTerrainFlagRoadWork;
  struct Case {
    const char* what;
    int targetCol;
    bool laid;
  } cases[] = {
      {"target its own hex: stands still", 2, false},
      {"target two hexes east: lays on the way", 4, true},
  };
  for (const Case& c : cases) {
    q->Troops().GetTroop(0, 0)->Clear();
    // Road left by an earlier case would be counted as laid by this one. Wiping it keeps the cases
    // independent of their order.
    for (int col = 0; col < kRiverCol; ++col)
      for (int r = 0; r < 5; ++r) q->Map().MapCell(col, r)->roadMask = 0;
    NRXCTroop& t = Engineer(2, 2);
    auto a = Make<NRXCThinkProcAction>(0);
    a->MoveAndAct(c.targetCol, 2, 0, 0, 0);
    // Both cases must end with the acted mark, also the one in which the troop stays on its hex.
    EXPECT_TRUE(t.flags & kTroopActed) << c.what;
    EXPECT_EQ(t.col, c.targetCol) << c.what;
    bool road = false;
    for (int col = 0; col < kRiverCol; ++col) road = road || q->Map().MapCell(col, 2)->HasRoad();
    EXPECT_EQ(road, c.laid) << c.what;
    EXPECT_EQ(t.ammo[0] < 10, c.laid) << c.what << ": material used";
  }
}

TEST_F(ThinkEngineeringTest, AnEngineerRepairsADamagedOwnBuilding) {
  q->SetRuleOption(kRuleBombing, 1);
  // 100 is the full durability of a town, so 40 counts as damaged and 100 further down as nothing
  // left to repair.
  q->Master().landTypes[town].destructionDurability = 100;
  NRXCBuilding& b = Building(1, 3, 2);
  b.durability = 40;
  Engineer(1, 2);
  auto r = Make<NRXCThinkRepairBuilding>(0);
  ASSERT_TRUE(r->FindTarget());
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*q->Troops().GetTroop(0, 0));
  EXPECT_EQ(o.orderCode, kOrderRepairBuilding);
  EXPECT_EQ(o.orderArg1, 1);
  // FindTarget has stored the order, ContinueOrder checks that it still holds, and Execute then
  // does the work; the three are called in that order on one object.
  EXPECT_TRUE(r->ContinueOrder());
  r->Execute();
  EXPECT_GT(q->GetBuilding(0)->durability, 40) << "the repair reached the building";
  q->GetBuilding(0)->durability = 100;
  EXPECT_FALSE(Make<NRXCThinkRepairBuilding>(0)->ContinueOrder()) << "nothing left to repair";
  // Without the bombing rule engineers do not take up repairs.
  q->GetBuilding(0)->durability = 40;
  q->SetRuleOption(kRuleBombing, 0);
  EXPECT_FALSE(Make<NRXCThinkRepairBuilding>(0)->FindTarget());
}

TEST_F(ThinkEngineeringTest, DestroyTargetCases) {
  struct Case {
    const char* what;
    bool bombing;
    int owner;  // owner + 1 of the building at (4, 3)
    bool found;
  } cases[] = {
      {"a hostile building in reach", true, 2, true},
      {"an own building", true, 1, false},
      {"the bombing rule off", false, 2, false},
  };
  for (const Case& c : cases) {
    // The list is emptied so that the new building gets index 0, which the order's argument 1 and
    // the later change of owner refer to.
    q->Buildings().clear();
    q->SetRuleOption(kRuleBombing, c.bombing ? 1 : 0);
    q->Master().landTypes[town].destructionDurability = 100;
    Building(c.owner, 4, 3).durability = 50;
    Engineer(2, 2);
    auto d = Make<NRXCThinkDestroyTarget>(0);
    d->level = 2;
    EXPECT_EQ(d->FindTarget(), c.found) << c.what;
    if (!c.found) continue;
    const NRXCThinkOrder o = NRXCThinkOrder::Read(*q->Troops().GetTroop(0, 0));
    EXPECT_EQ(o.orderCode, kOrderDestroyTarget) << c.what;
    EXPECT_EQ(o.orderArg1, 1) << c.what;
    EXPECT_TRUE(d->ContinueOrder()) << c.what;
    // Owner 1 is side 0 itself. The same action object is asked again, so it has to read the
    // current owner and not rely on what FindTarget saw.
    q->GetBuilding(0)->owner = 1;
    EXPECT_FALSE(d->ContinueOrder()) << "taken meanwhile: " << c.what;
  }
}

// ---- Mines ----

class ThinkMineTest : public ThinkEngineeringTest {
 protected:
  // The base constructor has already run and laid the river. Column 6 becomes land again here, so
  // that mines alone stand in the way.
  ThinkMineTest() {
    q->Master().WeaponById(kEngineer)->attributes |= kWeaponClearsLandMines;
    safeRanges = true;
    for (int r = 0; r < 5; ++r) q->Map().MapCell(kRiverCol, r)->terrain = static_cast<uint8_t>(land);
  }
  // Mines a hex for side 0 to find. minesKnown is a bit mask with one bit per side, so 1 means
  // side 0. The map must be told afterwards, because the cell is edited directly.
  void Mine(int col, int row) {
    NRXCMapCell& c = *q->Map().MapCell(col, row);
    c.mineKind = 1;
    c.mineCount = 3;
    c.minesKnown = 1;  // side 0 knows them
    q->Map().CellMarksChanged();
  }
};

TEST_F(ThinkMineTest, AClearerClearsTheKnownMinesNextToIt) {
  Engineer(3, 2);
  auto m = Make<NRXCThinkClearMinesHere>(0);
  EXPECT_FALSE(m->FindTarget()) << "no mines";
  Mine(4, 2);
  m = Make<NRXCThinkClearMinesHere>(0);
  ASSERT_TRUE(m->FindTarget());
  m->Execute();
  EXPECT_EQ(q->Map().MapCell(4, 2)->mineCount, 0);
  // (3, 2) and (4, 2) are neighbours, so the mines are cleared without a step onto or toward them.
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->col, 3) << "cleared from where it stands";
}

TEST_F(ThinkMineTest, AMineFieldIsSweptFromANeighbourFreeOfMines) {
  Engineer(1, 2);
  Mine(5, 2);
  Mine(4, 2);  // the direct neighbour on the way is mined itself
  auto m = Make<NRXCThinkSweepMineField>(0);
  ASSERT_TRUE(m->FindTarget());
  NRXCThinkOrder o = NRXCThinkOrder::Read(*q->Troops().GetTroop(0, 0));
  ASSERT_EQ(o.orderCode, kOrderSweepMineField);
  const int col = o.orderCol, row = o.orderRow;
  // Either mined hex may be chosen, so the checks below work with the hex from the order. For (4,
  // 2), for example, (3, 2) is a possible place to stand: two steps from the start and one from
  // the mines.
  EXPECT_TRUE((col == 4 || col == 5) && row == 2);
  EXPECT_TRUE(m->ContinueOrder());
  m->Execute();
  const NRXCTroop& t = *q->Troops().GetTroop(0, 0);
  EXPECT_EQ(HexDistance({t.col, t.row}, {col, row}), 1);
  EXPECT_EQ(q->Map().MapCell(t.col, t.row)->mineKind, 0) << "never onto a known mine";
  EXPECT_EQ(q->Map().MapCell(col, row)->mineCount, 0);
  EXPECT_FALSE(Make<NRXCThinkSweepMineField>(0)->ContinueOrder()) << "the field is gone";
}

// ---- Bombing a bridge ----

class ThinkBridgeStrikeTest : public ThinkEngineeringTest {
 protected:
  static constexpr int kAttacker = 41, kBomb = 3, kPiece = 53;
  // Turns the river into land and puts one bridge piece at (8, 2). A cell's terrain number refers
  // to the land table, so the table is filled up to entry 53 before the cell is given that number.
  ThinkBridgeStrikeTest() {
    for (int r = 0; r < 5; ++r) q->Map().MapCell(kRiverCol, r)->terrain = static_cast<uint8_t>(land);
    while (q.LastLand() < kPiece) q.AddLand(kTerrainBasic, "橋");
    q->Map().MapCell(8, 2)->terrain = kPiece;
    // The piece also needs a record for its hex, which holds the durability. Its 10 points are
    // fewer than the bomb's building damage of 20.
    NRXCHexRecord piece;
    piece.col = 8;
    piece.row = 2;
    piece.durability = 10;
    q->Kind10Hexes().push_back(piece);
    NRXCArmament& bomb = q.AddArmament(kBomb);
    bomb.buildingDamage = 20;
    NRXCWeapon& a = q.AddWeapon(kAttacker, 6, 1);
    a.packs[0].movePoints = 8;
    a.packs[0].fuel = 80;
    a.packs[0].ammo[0] = 4;
    a.slots[0].armamentId = kBomb;
    a.slots[0].shots = 1;
    q->SetRuleOption(kRuleBombing, 1);
    safeRanges = true;
  }
};

TEST_F(ThinkBridgeStrikeTest, BombingCases) {
  struct Case {
    const char* what;
    bool supplyCosts;
    int price;
    bool enemyOnBridge;
    bool strikes;
  } cases[] = {
      {"a hostile troop on a bridge piece", false, 20, true, true},
      {"an empty bridge piece", false, 20, false, false},
      {"with supply costs, an armament dearer than 10", true, 20, true, false},
      {"with supply costs, a cheap armament", true, 5, true, true},
  };
  for (const Case& c : cases) {
    q->Troops().GetTroop(1, 0)->Clear();
    q->SetRuleOption(kRuleSupplyCosts, c.supplyCosts ? 1 : 0);
    // back() is the bomb just because the fixture adds it last; another armament added after it
    // would receive the price instead. Prices count under the supply cost rule: 20 is above the
    // limit of 10 and refused, 5 passes, and without the rule 20 passes too.
    q->Master().armaments.back().ammoPrice = static_cast<uint16_t>(c.price);
    if (c.enemyOnBridge) Troop(0, kTank, 8, 2, 1);
    NRXCTroop& t = Troop(0, kAttacker, 7, 2);
    t.ammo[0] = 4;
    auto b = Make<NRXCThinkBombBridge>(0);
    EXPECT_EQ(b->FindTarget(), c.strikes) << c.what;
    if (!c.strikes) continue;
    EXPECT_EQ(b->targetCol, 8) << c.what;
    EXPECT_EQ(HexDistance({b->approachCol, b->approachRow}, {8, 2}), 1) << c.what;
  }
}

TEST_F(ThinkEngineeringTest, TheFactoryMakesTheEngineeringClasses) {
  struct Case {
    int code;
    // A plain function pointer, so that each row can name its own class in a lambda without
    // captures.
    bool (*is)(NRXCThinkProcAction*);
  } cases[] = {
      {26, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkBuildBridge*>(a) != nullptr; }},
      {33, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkDestroyTarget*>(a) != nullptr; }},
      {34, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkRepairBuilding*>(a) != nullptr; }},
      {35, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkBuildRoad*>(a) != nullptr; }},
      {40, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkClearMinesHere*>(a) != nullptr; }},
      {41, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkSweepMineField*>(a) != nullptr; }},
      {46, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkDestroyNearby*>(a) != nullptr; }},
      {47, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkBombBridge*>(a) != nullptr; }},
  };
  for (const Case& c : cases) {
    // The factory returns a raw pointer that the caller owns. A null result would fail the check
    // below without a crash, since dynamic_cast of null gives null.
    std::unique_ptr<NRXCThinkProcAction> a(CreateFamilyAction(*q, c.code, 0, 0, 2));
    EXPECT_TRUE(c.is(a.get())) << c.code;
  }
}

}  // namespace
