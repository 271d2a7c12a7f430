#include <gtest/gtest.h>

#include <memory>

#include "game/state/game.h"
#include "game/state/master/armament.h"
#include "game/think/think_action_fixture.h"
#include "game/think/think_actions.h"
#include "game/think/think_merge.h"
#include "game/think/think_refit_at_building.h"
#include "game/think/think_resupply.h"
#include "game/think/think_supply_neighbours.h"
#include "game/think/think_transform.h"
#include "game/think/think_transform_at_post.h"

using namespace nrxc;

namespace {

using ThinkUpkeepTest = thinktest::ThinkActionTest;
using thinktest::kTank;
using thinktest::kInfantry;
using thinktest::kTruck;

constexpr int kSupplyTruck = 20;
constexpr int kSupplyArmament = 1;

// ---- Merge ----

TEST_F(ThinkUpkeepTest, MergeCases) {
  struct Case {
    const char* what;
    int units;
    bool rule;
    uint8_t goalMarks;
    int64_t distinction;
    int partnerCol;  // partner at (col, 2); the troop stands at (1, 2), 2 move points
    bool near;       // code 38 (radius of its move points) instead of 37
    bool merges;
  } cases[] = {
      {"at half its units", 5, true, 0, 0, 4, false, true},
      {"above half its units", 6, true, 0, 0, 4, false, false},
      {"the merge rule off", 5, false, 0, 0, 4, false, false},
      {"a goal troop", 5, true, 0x01, 0, 4, false, false},
      {"a registered troop", 5, true, 0, 7, 4, false, false},
      {"twice the move points reach a partner three away", 4, true, 0, 0, 4, false, true},
      {"the move points alone do not", 4, true, 0, 0, 4, true, false},
      {"the move points reach a partner two away", 4, true, 0, 0, 3, true, true},
  };
  for (const Case& c : cases) {
    q->Troops().GetTroop(0, 0)->Clear();
    q->Troops().GetTroop(0, 1)->Clear();
    q->SetRuleOption(kRuleMerge, c.rule ? 1 : 0);
    NRXCTroop& t = Troop(0, kTank, 1, 2);
    for (int u = c.units; u < 10; ++u) t.units[u] = 0;
    t.goalMarks = c.goalMarks;
    t.distinction = c.distinction;
    NRXCTroop& p = Troop(1, kTank, c.partnerCol, 2);
    for (int u = 4; u < 10; ++u) p.units[u] = 0;
    p.flags |= kTroopActed;
    std::unique_ptr<NRXCThinkMergeFar> m;
    if (c.near)
      m = Make<NRXCThinkMergeNear>(0);
    else
      m = Make<NRXCThinkMergeFar>(0);
    EXPECT_EQ(m->FindTarget(), c.merges) << c.what;
    if (!c.merges) continue;
    EXPECT_EQ(HexDistance({m->approachCol, m->approachRow}, {c.partnerCol, 2}), 1) << c.what;
    EXPECT_EQ(m->partnerId, (1 << 16) + 0) << c.what;
  }
}

TEST_F(ThinkUpkeepTest, AMergeBringsTheUnitsTogether) {
  q->SetRuleOption(kRuleMerge, 1);
  NRXCTroop& t = Troop(0, kTank, 1, 2);
  for (int u = 5; u < 10; ++u) t.units[u] = 0;
  NRXCTroop& p = Troop(1, kTank, 3, 2);
  for (int u = 4; u < 10; ++u) p.units[u] = 0;
  p.flags |= kTroopActed;
  auto m = Make<NRXCThinkMergeFar>(0);
  ASSERT_TRUE(m->FindTarget());
  m->Execute();
  const int merged = q->Troops().GetTroop(0, 0)->IsUsed() ? q->Troops().GetTroop(0, 0)->LivingUnits() : 0;
  const int partner = q->Troops().GetTroop(0, 1)->IsUsed() ? q->Troops().GetTroop(0, 1)->LivingUnits() : 0;
  EXPECT_EQ(merged + partner, 9);
  EXPECT_TRUE(merged == 9 || partner == 9) << "one troop holds all the units";
}

// ---- Refit ----

TEST_F(ThinkUpkeepTest, RefitNeedCases) {
  struct Case {
    const char* what;
    bool replenish;
    int units;
    uint32_t funds;
    int flag;
    bool needs;
  } cases[] = {
      {"below half, affordable", true, 4, 1000, 0, true},
      {"below half, funds below the price", true, 4, 500, 0, false},
      {"at half: not yet", true, 5, 1000, 0, false},
      {"at half while refitting: until full", true, 5, 1000, 1, true},
      {"the replenish rule off", false, 4, 1000, 0, false},
  };
  q->GetSide(0)->priceRate = 100;  // refill of 6 of 10 units: 600
  for (const Case& c : cases) {
    q->SetRuleOption(kRuleReplenish, c.replenish ? 1 : 0);
    q->SetRuleOption(kRuleRepair, 0);
    q->GetSide(0)->funds = c.funds;
    NRXCTroop& t = Troop(0, kTank, 1, 2);
    for (int u = c.units; u < 10; ++u) t.units[u] = 0;
    auto r = Make<NRXCThinkRefitAtBuilding>(0);
    EXPECT_EQ(r->NeedsRefit(c.flag), c.needs) << c.what;
  }
}

TEST_F(ThinkUpkeepTest, ARefitGoesToTheNearestBuildingThatTakesTheTroop) {
  q->SetRuleOption(kRuleReplenish, 1);
  q->GetSide(0)->priceRate = 100;
  q->GetSide(0)->funds = 5000;
  // Buildings that deploy ground troops without a capital near by.
  q->SetRuleOption(kRuleCapitalDistance, 1);
  q->Master().landTypes[town].productionClasses = 0x08;
  Building(1, 11, 2);
  Building(1, 6, 2);
  NRXCTroop& t = Troop(0, kTank, 1, 2);
  for (int u = 3; u < 10; ++u) t.units[u] = 0;
  auto r = Make<NRXCThinkRefitAtBuilding>(0);
  ASSERT_TRUE(r->FindTarget());
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  EXPECT_EQ(o.orderCode, kOrderRefitAtBuilding);
  EXPECT_EQ(o.orderCol, 6);
  EXPECT_EQ(o.orderArg1, 2);
  r->Execute();
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->col, 3) << "this turn's two points toward it";
  // Refilled: the order lapses.
  for (int u = 3; u < 10; ++u) q->Troops().GetTroop(0, 0)->units[u] = 10;
  EXPECT_FALSE(Make<NRXCThinkRefitAtBuilding>(0)->ContinueOrder());
}

// ---- Resupply ----

TEST_F(ThinkUpkeepTest, AThirstyTroopHeadsForASupplyingBuildingOnlyWhenFuelRunsShort) {
  Building(1, 5, 2);
  Troop(0, kTank, 1, 2).fuel = 30;
  auto r = Make<NRXCThinkResupply>(0);
  EXPECT_FALSE(r->FindTarget()) << "fuel for the trip and more";
  q->Troops().GetTroop(0, 0)->fuel = 8;
  r = Make<NRXCThinkResupply>(0);
  ASSERT_TRUE(r->FindTarget());
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*q->Troops().GetTroop(0, 0));
  EXPECT_EQ(o.orderCode, kOrderResupplyAtBuilding);
  EXPECT_EQ(o.orderArg1, 0) << "a 0-based building index";
  r = Make<NRXCThinkResupply>(0);
  EXPECT_TRUE(r->ContinueOrder());
  r->Execute();
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->col, 3);
}

// A troop on its way to take an unowned building that will refuel it goes
// on while its fuel takes it there, however far behind its own building
// lies; otherwise the fuel rule sends it back. The infantry stands five
// hexes from its side's town with fuel for six, one move point a turn.
TEST_F(ThinkUpkeepTest, ATroopOnItsWayToTakeAFuelPointGoesOnWhileItsFuelTakesItThere) {
  enum Target { kNone, kUnownedTown, kFarUnownedTown, kHostileTown, kUnownedAirfield };
  struct Case {
    const char* what;
    Target target;
    bool resupplies;
  } const cases[] = {
      {"no building to take", kNone, true},
      {"an unowned town two hexes on", kUnownedTown, false},
      {"an unowned town beyond its fuel", kFarUnownedTown, true},
      {"a hostile town", kHostileTown, true},
      {"an unowned building that refuels no ground troop", kUnownedAirfield, true},
  };
  for (const Case& c : cases) {
    q->Buildings().clear();
    Building(1, 1, 2);                                  // 1: its side's town
    Building(0, 8, 2);                                  // 2
    Building(0, 13, 2);                                 // 3
    Building(2, 8, 3);                                  // 4: side 1's
    q->Map().MapCell(9, 1)->terrain = static_cast<uint8_t>(airfield);
    q.AddBuilding(airfield, 0, 9, 1);                   // 5
    NRXCTroop& t = Troop(0, kInfantry, 6, 2);
    t.fuel = 6;
    const int refs[] = {0, 2, 3, 4, 5};
    if (c.target != kNone) {
      const NRXCBuilding& b = *q->GetBuilding(refs[c.target] - 1);
      NRXCThinkOrder::Write(t, kOrderGarrison, b.col, b.row, refs[c.target], 0, 0);
    }
    auto r = Make<NRXCThinkResupply>(0);
    EXPECT_EQ(r->FindTarget(), c.resupplies) << c.what;
    if (c.resupplies) {
      EXPECT_EQ(Order(0).orderCode, kOrderResupplyAtBuilding) << c.what;
      EXPECT_EQ(Order(0).orderArg1, 0) << c.what << ": its side's town";
    }
  }
}

// ---- Supply troop ----

class ThinkSupplyTest : public ThinkUpkeepTest {
 protected:
  ThinkSupplyTest() {
    q.AddArmament(kSupplyArmament, kArmamentSupply);
    NRXCWeapon& s = q.AddWeapon(kSupplyTruck, kWeaponTypeSupplyTruck);
    s.packs[0].movePoints = 3;
    s.packs[0].fuel = 50;
    s.packs[0].ammo[0] = 50;
    s.slots[0].armamentId = kSupplyArmament;
    q->Master().WeaponById(kTank)->supplierClasses = kSupplierVehicle;
  }
  NRXCTroop& Supplier(int index, int col, int row) {
    NRXCTroop& t = Troop(index, kSupplyTruck, col, row);
    t.ammo[0] = 50;
    return t;
  }
};

TEST_F(ThinkSupplyTest, ASupplierNextToANeedyTroopWaitingForSupplyStays) {
  Supplier(0, 5, 2);
  Troop(1, kTank, 6, 2).fuel = 10;
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 1), kOrderResupplyAtBuilding, 0, 0, 0, 0, 0);
  Troop(2, kTank, 10, 2).fuel = 5;
  auto s = Make<NRXCThinkSupplyNeighbours>(0);
  EXPECT_FALSE(s->FindTarget());
  EXPECT_TRUE(q->Troops().GetTroop(0, 0)->flags & kTroopActed);
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->col, 5);
}

TEST_F(ThinkSupplyTest, ASupplierDrivesToTheTroopLowestOnFuelNobodyServes) {
  Supplier(0, 5, 2);
  Troop(1, kTank, 9, 2).fuel = 10;
  Troop(2, kTank, 11, 3).fuel = 5;
  Supplier(3, 12, 3);
  NRXCThinkOrder::Write(*q->Troops().GetTroop(0, 3), kOrderSupplyTroop, 11, 3, 2, 0, 0);
  auto s = Make<NRXCThinkSupplyNeighbours>(0);
  ASSERT_TRUE(s->FindTarget());
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*q->Troops().GetTroop(0, 0));
  EXPECT_EQ(o.orderCode, kOrderSupplyTroop);
  EXPECT_EQ(o.orderArg1, 1) << "troop 2 is another supplier's";
  // Still out of reach, it drives near: a pick-up move, which ends short of
  // a troop it could take in (the next turn, within reach, it drives to it).
  s->Execute();
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->col, 7);
}

TEST_F(ThinkSupplyTest, ATroopLowOnFuelReturnsToTheCarrierItLeftAndBoardsIt) {
  NRXCWeapon& s = *q->Master().WeaponById(kSupplyTruck);
  s.carryAccept[0] = kCarryVehicle;
  s.carryCapacity[0] = 10;
  Supplier(0, 4, 2);
  NRXCTroop& t = Troop(1, kTank, 2, 2);
  t.SetLeftCarrier(0);
  t.fuel = 30;
  EXPECT_FALSE(Make<NRXCThinkResupply>(1)->FindTarget()) << "fuel enough to come back later";
  t.fuel = 6;
  auto r = Make<NRXCThinkResupply>(1);
  ASSERT_TRUE(r->FindTarget());
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  EXPECT_EQ(o.orderCode, kOrderResupplyFromTroop);
  EXPECT_EQ(o.orderArg1, 0) << "the supplier's table";
  EXPECT_EQ(o.orderArg2, 0) << "the supplier's index";
  EXPECT_EQ(o.orderArg3, 2) << "boarding it";
  EXPECT_TRUE(r->ContinueOrder());
  r->Execute();
  EXPECT_TRUE(q->Troops().GetTroop(0, 0)->HoldsInCargo(*q, 0, 1, 0, 1));
  // A supplier out of stock is no use.
  q->Troops().GetTroop(0, 0)->ammo[0] = 0;
  EXPECT_FALSE(Make<NRXCThinkResupply>(1)->ContinueOrder());
}

// A move toward a far hex for the troop (side 0, index), as an action of
// its own gives it.
struct MoveToward : NRXCThinkProcAction {
  MoveToward(NRXCGame& game, int troop, int level, int col, int row, int mode)
      : NRXCThinkProcAction(game, 0, troop, level), col(col), row(row), mode(mode) {}
  bool ContinueOrder() override { return true; }
  void Execute() override { MoveAndAct(col, row, mode, 0, 0); }
  int col, row, mode;
};

// The cargo situation of a move: a supplier with stock off a building
// stops only where it takes in no own troop next to it, a troop without
// cargo room only where no own supplier next to it takes it in; moves,
// captures, stores and resupply moves stop anywhere. The mover stands at
// (1, 2) and heads for (12, 2); the other troop stands at (5, 2).
TEST_F(ThinkSupplyTest, AMoveEndsByItsCargoSituation) {
  struct Case {
    const char* what;
    bool supplierMoves;  // else the tank (no cargo room) moves and the supplier waits
    int mode;
    int stock;           // of the supplier
    bool onTown;         // the mover starts on an own town
    int situation;       // CargoSituation
    int endCol;
  } const cases[] = {
      {"a tank moving near ends short of the supplier's side", false, think_mode::kMoveNear, 50, false, 4, 3},
      {"the same when delivering (the route walk)", false, think_mode::kDeliver, 50, false, 4, 3},
      {"a supplier out of stock takes nobody in", false, think_mode::kMoveNear, 0, false, 4, 4},
      {"a plain move ends anywhere", false, think_mode::kMove, 50, false, 0, 4},
      {"a resupply move ends anywhere", false, think_mode::kResupply, 50, false, 0, 4},
      {"a supplier ends short of the troop it could take in", true, think_mode::kMoveNear, 50, false, 3, 3},
      {"the same when delivering", true, think_mode::kDeliver, 50, false, 3, 3},
      {"a supplier leaving a building picks nobody up", true, think_mode::kMoveNear, 50, true, 0, 4},
      {"a supplier without stock has no room", true, think_mode::kMoveNear, 0, false, 4, 4},
  };
  q->Master().WeaponById(kTank)->packs[0].movePoints = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 2; ++i) q->Troops().GetTroop(0, i)->Clear();
    q->Buildings().clear();
    for (int col = 0; col < 14; ++col) q->Map().MapCell(col, 2)->terrain = static_cast<uint8_t>(land);
    if (c.onTown) Building(1, 1, 2);
    NRXCTroop& mover = c.supplierMoves ? Supplier(0, 1, 2) : Troop(0, kTank, 1, 2);
    NRXCTroop& other = c.supplierMoves ? Troop(1, kTank, 5, 2) : Supplier(1, 5, 2);
    (c.supplierMoves ? mover : other).ammo[0] = static_cast<uint8_t>(c.stock);
    other.flags |= kTroopActed;
    ThinkDeferredList().clear();
    MoveToward move(*q, 0, 0, 12, 2, c.mode);
    Wire(move);
    EXPECT_EQ(move.CargoSituation(c.mode), c.situation);
    move.Run();
    EXPECT_TRUE(ThinkDeferredList().empty());
    EXPECT_EQ(mover.col, c.endCol);
    EXPECT_EQ(mover.row, 2);
  }
}

// An aircraft with no base and no carrier in reach, but an own supplier
// that can take it in, is in landing state 3: it plans its resupply at that
// supplier (way 3) and keeps the fuel to reach it with half the supplier's
// move points to spare.
TEST_F(ThinkSupplyTest, AnAircraftThatOnlyASupplierTakesInPlansItsFuelByIt) {
  q->Master().WeaponById(thinktest::kPlane)->supplierClasses = kSupplierVehicle;
  NRXCTroop& plane = Troop(0, thinktest::kPlane, 1, 2);
  Supplier(1, 9, 2);
  struct Case {
    int stock;
    int state;
  } const cases[] = {{50, 3}, {0, 0}};
  for (const Case& c : cases) {
    q->Troops().GetTroop(0, 1)->ammo[0] = static_cast<uint8_t>(c.stock);
    auto r = Make<NRXCThinkResupply>(0);
    ComputeAirLandingState(*q, 0, 0, plain.get());
    EXPECT_EQ(AirLandingState(), c.state) << "stock " << c.stock;
  }
  q->Troops().GetTroop(0, 1)->ammo[0] = 50;
  plane.fuel = 10;
  auto r = Make<NRXCThinkResupply>(0);
  ComputeAirLandingState(*q, 0, 0, plain.get());
  ASSERT_TRUE(r->FindTarget());
  const NRXCThinkOrder o = Order(0);
  EXPECT_EQ(o.orderCode, kOrderResupplyFromTroop);
  EXPECT_EQ(o.orderArg2, 1);
  EXPECT_EQ(o.orderArg3, 3) << "taken in";
  EXPECT_TRUE(r->ContinueOrder());
  // From (5, 2) the supplier is 4 hexes away; half its move points is 1.
  EXPECT_TRUE(r->CanReachFuelAfter(5, 2, 5));
  EXPECT_FALSE(r->CanReachFuelAfter(5, 2, 4));
}

// ---- Two forms ----

class ThinkFormTest : public ThinkUpkeepTest {
 protected:
  static constexpr int kSlow = 30, kFast = 31;
  ThinkFormTest() {
    NRXCWeapon& slow = q.AddWeapon(kSlow, 32);
    slow.packs[0].movePoints = 1;
    slow.packs[0].fuel = 40;
    NRXCWeapon& fast = q.AddWeapon(kFast, 32);
    fast.packs[0].movePoints = 4;
    fast.packs[0].fuel = 40;
    q->Master().WeaponById(kSlow)->baseWeapon = kFast + 1;
    q->Master().WeaponById(kFast)->baseWeapon = kSlow + 1;
    q->GetSide(0)->thinkOpponent = 0xFFFF;
    while (q.LastLand() < 30) q.AddLand(kTerrainBasic, "海");
  }
};

TEST_F(ThinkFormTest, ATroopTravelsInItsFasterFormOnlyWhenItIsFaster) {
  Troop(0, kSlow, 1, 2);
  auto t = Make<NRXCThinkTransform>(0);
  EXPECT_TRUE(t->ContinueOrder());
  NRXCThinkOrder o = NRXCThinkOrder::Read(*q->Troops().GetTroop(0, 0));
  EXPECT_EQ(o.orderCode, kOrderTransformPost);
  EXPECT_EQ(o.orderArg1, 0xFFFF);
  EXPECT_EQ(o.orderArg2, 5);
  EXPECT_EQ(o.orderArg3, kSlow);
  // Equal move values: no travel order.
  q->Troops().GetTroop(0, 0)->Clear();
  q->Master().WeaponById(kFast)->packs[0].movePoints = 1;
  Troop(0, kSlow, 1, 2);
  EXPECT_FALSE(Make<NRXCThinkTransform>(0)->ContinueOrder());
  EXPECT_EQ(NRXCThinkOrder::Read(*q->Troops().GetTroop(0, 0)).orderCode, 0);
}

TEST_F(ThinkFormTest, AnAntiShipVehiclePostsItselfOnlyNearTheSea) {
  Building(1, 9, 2);
  Troop(0, kFast, 1, 2);
  EXPECT_FALSE(Make<NRXCThinkTransform>(0)->FindTarget()) << "no sea within four hexes";
  q->Map().MapCell(12, 1)->terrain = 29;
  auto t = Make<NRXCThinkTransform>(0);
  ASSERT_TRUE(t->FindTarget());
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*q->Troops().GetTroop(0, 0));
  EXPECT_EQ(o.orderCode, kOrderTransformPost);
  EXPECT_EQ(o.orderArg1, 1);
  EXPECT_EQ(o.orderArg3, kSlow);
  EXPECT_LE(HexDistance({o.orderCol, o.orderRow}, {9, 2}), 4);
  // A troop of the firing form already there keeps the post free of a
  // second one.
  Troop(1, kSlow, 10, 2);
  EXPECT_FALSE(Make<NRXCThinkTransform>(0)->FindTarget());
}

TEST_F(ThinkUpkeepTest, ASensorPostsItselfInItsSharperFormAndHoldsWhileItSeesAircraft) {
  constexpr int kRadarMoving = 32, kRadarPosted = 33, kRadarType = 35, kFighter = 34;
  NRXCWeapon& moving = q.AddWeapon(kRadarMoving, kRadarType);
  moving.packs[0].movePoints = 3;
  moving.packs[0].fuel = 40;
  moving.sight[1] = 2;
  moving.baseWeapon = kRadarPosted + 1;
  NRXCWeapon& posted = q.AddWeapon(kRadarPosted, kRadarType);
  posted.packs[0].movePoints = 1;
  posted.packs[0].fuel = 40;
  posted.sight[1] = 6;
  posted.baseWeapon = kRadarMoving + 1;
  q.AddWeapon(kFighter, 1, 1);
  Building(1, 9, 2);
  Troop(0, kRadarMoving, 1, 2);
  auto a = Make<NRXCThinkTransformAtPost>(0);
  ASSERT_TRUE(a->FindTarget());
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*q->Troops().GetTroop(0, 0));
  EXPECT_EQ(o.orderCode, kOrderSensorPost);
  EXPECT_EQ(o.orderArg1, 1);
  EXPECT_EQ(o.orderArg2, 0);
  EXPECT_EQ(o.orderArg3, kRadarPosted);
  EXPECT_LE(HexDistance({o.orderCol, o.orderRow}, {9, 2}), 4);
  // Posted in its sharper form at turn 5: the stamp starts.
  NRXCTroop& t = *q->Troops().GetTroop(0, 0);
  t.weaponId = kRadarPosted;
  t.col = static_cast<uint8_t>(o.orderCol);
  t.row = static_cast<uint8_t>(o.orderRow);
  EXPECT_TRUE(Make<NRXCThinkTransformAtPost>(0)->ContinueOrder());
  EXPECT_EQ(NRXCThinkOrder::Read(t).orderArg2, 5);
  // Six quiet turns it holds, the seventh it gives up.
  q->Progress().turn = 11;
  EXPECT_TRUE(Make<NRXCThinkTransformAtPost>(0)->ContinueOrder());
  q->Progress().turn = 12;
  EXPECT_FALSE(Make<NRXCThinkTransformAtPost>(0)->ContinueOrder());
  // An enemy aircraft in sight renews the stamp.
  Troop(0, kFighter, o.orderCol, (o.orderRow + 1) % 5, 1);
  EXPECT_TRUE(Make<NRXCThinkTransformAtPost>(0)->ContinueOrder());
  EXPECT_EQ(NRXCThinkOrder::Read(t).orderArg2, 12);
}

TEST_F(ThinkUpkeepTest, TheFactoryMakesTheUpkeepClasses) {
  const int codes[] = {8, 22, 23, 24, 32, 37, 38};
  for (int code : codes) {
    std::unique_ptr<NRXCThinkProcAction> a(CreateFamilyAction(*q, code, 0, 0, 2));
    EXPECT_NE(a, nullptr) << code;
  }
  std::unique_ptr<NRXCThinkProcAction> a(CreateFamilyAction(*q, 38, 0, 0, 2));
  auto* m = dynamic_cast<NRXCThinkMergeNear*>(a.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->radiusFactor, 1);
  std::unique_ptr<NRXCThinkProcAction> f(CreateFamilyAction(*q, 37, 0, 0, 2));
  EXPECT_EQ(dynamic_cast<NRXCThinkMergeFar*>(f.get())->radiusFactor, 2);
  EXPECT_NE(dynamic_cast<NRXCThinkTransformAtPost*>(std::unique_ptr<NRXCThinkProcAction>(
                CreateFamilyAction(*q, 23, 0, 0, 2)).get()), nullptr);
}

}  // namespace
