// The computer's fighting actions: building strikes, ground strikes at hexes,
// fire at known mine fields, missile launches and jamming.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/history/history.h"
#include "game/state/master/armament.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/state/query_fixture.h"
#include "game/think/think_actions.h"
#include "game/think/think_air_raid_building.h"
#include "game/think/think_attack.h"
#include "game/think/think_ground_strike.h"
#include "game/think/think_indirect_fire.h"
#include "game/think/think_jamming.h"
#include "game/think/think_launch_missile.h"
#include "game/think/think_order.h"
#include "game/think/think_proc.h"
#include "../rules/known_pool.h"

using namespace nrxc;

namespace {

// Armaments.
constexpr int kShellArm = 1;    // area fire, range 3
constexpr int kEcmArm = 2;      // range 2
constexpr int kLaunchArm = 3;   // launches kMissile
constexpr int kWarheadArm = 4;  // the missile's own charge
// Weapons.
constexpr int kGunner = 1;
constexpr int kTruck = 2;
constexpr int kJammer = 3;
constexpr int kPlane = 4;
constexpr int kLauncher = 5;
// A missile is a weapon in its own right, with its own move points, fuel and charge. The
// launcher's armament merely names it.
constexpr int kMissile = 6;

// Order codes as stored in a troop. They differ from the class codes given to CreateFamilyAction:
// the air raid is class 12 but order 11, jamming class 31 but order 24.
constexpr int kOrderGarrisonCode = 3;
constexpr int kOrderAirRaid = 11;
constexpr int kOrderJam = 24;

// A 12 × 6 field of open ground with sides 0-2 in play; side 0 acts with
// troop 0 at (1, 2).
struct World {
  // Builds the armaments, the weapons that use them, the terrain, the sides and the acting troop.
  // The weapon passed in decides what troop 0 can do: strike with the gunner, launch with the
  // launcher or jam with the jammer.
  explicit World(int actingWeapon = kGunner) {
    NRXCArmament& shell = q.AddArmament(kShellArm);
    shell.range = 3;
    shell.damage = 10;
    shell.hit[kTargetArmourHard] = 80;
    shell.hit[kTargetArmourSoft] = 80;
    shell.buildingDamage = 20;
    // kArmamentSpecial is left out on purpose of the default shell; GroundStrikeCases adds it for
    // the case that fires after a move.
    shell.attributes =
        kArmamentAdjacent | kArmamentBeyondAdjacent | kArmamentOnAttack | kArmamentOnDefence | kArmamentSplash;
    NRXCArmament& ecm = q.AddArmament(kEcmArm, kArmamentEcm);
    ecm.range = 2;
    NRXCArmament& launch = q.AddArmament(kLaunchArm, kArmamentMissile);
    launch.range = 6;
    // The launching armament does next to no damage itself. The blow comes from the warhead of the
    // launched weapon, with 30 against buildings.
    launch.damage = 1;
    launch.hit[kTargetArmourHard] = 1;
    launch.launchedWeapon = kMissile;
    NRXCArmament& warhead = q.AddArmament(kWarheadArm, kArmamentWarhead);
    warhead.damage = 30;
    warhead.hit[kTargetArmourHard] = 90;
    warhead.hit[kTargetArmourSoft] = 90;
    warhead.buildingDamage = 30;
    warhead.attributes = kArmamentAdjacent | kArmamentOnAttack;

    NRXCWeapon& gunner = q.AddWeapon(kGunner, 20);
    Arm(gunner, kShellArm, 10, 3);
    NRXCWeapon& truck = q.AddWeapon(kTruck, 36);
    truck.packs[0].movePoints = 3;
    truck.packs[0].fuel = 40;
    NRXCWeapon& jammer = q.AddWeapon(kJammer, 36);
    Arm(jammer, kEcmArm, 5, 4);
    NRXCWeapon& plane = q.AddWeapon(kPlane, 1, 1);
    plane.packs[0].movePoints = 8;
    plane.packs[0].fuel = 60;
    NRXCWeapon& launcher = q.AddWeapon(kLauncher, 36);
    Arm(launcher, kLaunchArm, 2, 2);
    NRXCWeapon& missile = q.AddWeapon(kMissile, 60, 1, 1, 10);
    Arm(missile, kWarheadArm, 1, 6);
    // Has to come after Arm, which sets the fuel to 40.
    missile.packs[0].fuel = 6;

    // The next land type gets the number after the last one, so the number is taken before AddLand
    // changes it.
    grass = q.LastLand() + 1;
    q.AddLand(kTerrainBasic, "草地");
    town = q.LastLand() + 1;
    q.AddLand(kTerrainMiddleCity, "町");
    for (int c = 0; c < 12; ++c)
      for (int r = 0; r < 6; ++r) q->Map().MapCell(c, r)->terrain = static_cast<uint8_t>(grass);
    // Three sides are in play, so that a test has an enemy in side 1 and an ally or third party in
    // side 2 without further setup.
    for (int s = 0; s < 3; ++s) q.PlaySide(s);
    q.AddTroop(0, 0, actingWeapon, 1, 2).fuel = 40;
  }
  // Fills just slot 0 and pack 0: one armament, one shot per attack, and ammo as the stock for
  // that slot. It also sets the fuel to 40, so a weapon with other fuel must set it afterwards.
  static void Arm(NRXCWeapon& w, int armament, int ammo, int movePoints) {
    w.slots[0].armamentId = static_cast<uint16_t>(armament);
    w.slots[0].shots = 1;
    w.packs[0].ammo[0] = static_cast<uint8_t>(ammo);
    w.packs[0].movePoints = static_cast<uint8_t>(movePoints);
    w.packs[0].fuel = 40;
  }
  // The index table holds positions counted from one, hence the minus one. The id must belong to
  // an armament that was added.
  NRXCArmament& Armament(int id) { return q->Master().armaments[q->Master().armamentIndex[id] - 1]; }
  // Adds a town with 50 durability and gives its cell the matching terrain. The owner is the side
  // number plus one, with 0 for nobody: 1 is side 0, 2 is side 1.
  NRXCBuilding& Building(int owner, int col, int row) {
    q->Map().MapCell(col, row)->terrain = static_cast<uint8_t>(town);
    NRXCBuilding& b = q.AddBuilding(town, owner, col, row);
    b.durability = 50;
    return b;
  }
  NRXCTroop& Troop(int side, int index, int weapon, int col, int row) {
    NRXCTroop& t = q.AddTroop(side, index, weapon, col, row);
    t.fuel = 40;
    return t;
  }
  // Moves a troop standing on the map to another hex.
  void Move(int side, int index, int col, int row) {
    NRXCTroop& t = *q->Troops().GetTroop(side, index);
    // The old hex is cleaned up before the coordinates change, as the lookup goes by them. On each
    // of the six layers an entry is removed only if it names this very troop, so others on the hex
    // keep theirs.
    for (int l = 0; l < 6; ++l) {
      NRXCHexTroopRef r;
      if (q->GetHexTroop(t.col, t.row, l, &r) && r.table == side && r.index == index) q->SetHexTroop(t.col, t.row, l, 0, 0);
    }
    t.col = static_cast<uint8_t>(col);
    t.row = static_cast<uint8_t>(row);
    q->RebuildOccupancy(true);
  }
  // An alliance is a bit in the mask of both sides, so it has to be set twice to hold in both
  // directions.
  void Ally(int a, int b) {
    q->GetSide(a)->allianceMask |= static_cast<uint8_t>(1 << b);
    q->GetSide(b)->allianceMask |= static_cast<uint8_t>(1 << a);
  }
  // Makes an action for a troop of side 0 with a freshly computed range. The action borrows the
  // range from the member known, and the next call replaces it, so an earlier action must not be
  // used once Make has been called again.
  template <class Action>
  std::unique_ptr<Action> Make(int troop = 0) {
    // Troops may have been placed or changed since the last call, and the range has to see who
    // stands where.
    q->RebuildOccupancy(true);
    known = std::make_unique<NRXCMoveRange>(*q, 0, troop);
    // As the think procedure builds it: the fuel as reach, the safe map on.
    known->movePoints = q->Troops().GetTroop(0, troop)->fuel;
    known->useMarks = 1;
    known->safe = 1;
    known->avoidMines = 1;
    // The settings above must be in place before Compute, and MarkDestinations works on its
    // result. IsDestination in the tests relies on both.
    known->Compute();
    known->MarkDestinations(false);
    auto a = std::make_unique<Action>(*q, 0, troop, 2);
    a->knownRange = known.get();
    // One range serves in all three roles.
    a->openRange = known.get();
    a->plainRange = known.get();
    a->area = nullptr;
    return a;
  }
  NRXCThinkOrder Order(int troop = 0) { return NRXCThinkOrder::Read(*q->Troops().GetTroop(0, troop)); }

  // Declared before known, so it is destroyed after it: the range was built on this game and must
  // not outlive it.
  qtest::QueryGame q{12, 6};
  std::unique_ptr<NRXCMoveRange> known;
  int grass = 0, town = 0;
};

TEST(FireActionsTest, TheFactoryMakesTheFightingClasses) {
  World w;
  struct Case {
    int code;
    bool (*is)(NRXCThinkProcAction*);
  } cases[] = {
      {11, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkAttack*>(a) != nullptr; }},
      {12, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkAirRaidBuilding*>(a) != nullptr; }},
      {31, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkJamming*>(a) != nullptr; }},
      {39, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkLaunchMissile*>(a) != nullptr; }},
      {42, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkIndirectFire*>(a) != nullptr; }},
      {45, [](NRXCThinkProcAction* a) { return dynamic_cast<NRXCThinkGroundStrike*>(a) != nullptr; }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<NRXCThinkProcAction> a(CreateFamilyAction(*w.q, c.code, 0, 0, 2));
    // Tested first, so that an unknown code is reported as such and not as a wrong class.
    ASSERT_NE(a, nullptr) << c.code;
    EXPECT_TRUE(c.is(a.get())) << c.code;
  }
}

// ---- Code 12: air raid on a building ----

TEST(FireActionsTest, AirRaidTakesTheFirstUnclaimedHostileBuilding) {
  struct Case {
    const char* what;
    bool bombing;
    int owner;       // owner of the building at (6, 2)
    bool allied;     // side 2 allied with side 0
    bool sideOut;    // side 1 eliminated
    int expected;    // building number + 1 in the order, 0 = no target
  } cases[] = {
      {"without the bombing rule", false, 2, false, false, 0},
      {"a hostile building", true, 2, false, false, 1},
      {"an own building", true, 1, false, false, 0},
      {"an ally's building", true, 3, true, false, 0},
      {"a hostile third side's building", true, 3, false, false, 1},
      {"an unowned building", true, 0, false, false, 0},
      {"a side out of the game", true, 2, false, true, 0},
  };
  // Every case gets its own world, so nothing has to be reset. Note the numbering: owner 3 is side
  // 2, which is why the alliance is made with side 2.
  for (const Case& c : cases) {
    World w;
    w.q->SetRuleOption(kRuleBombing, c.bombing);
    if (c.allied) w.Ally(0, 2);
    if (c.sideOut) w.q->GetSide(1)->inPlay = 2;
    w.Building(c.owner, 6, 2);
    auto a = w.Make<NRXCThinkAirRaidBuilding>();
    EXPECT_EQ(a->FindTarget(), c.expected != 0) << c.what;
    const NRXCThinkOrder o = w.Order();
    // A failed search must leave the troop without an order: both the code and argument 1 stay 0.
    EXPECT_EQ(o.orderCode, c.expected ? kOrderAirRaid : 0) << c.what;
    EXPECT_EQ(o.orderArg1, c.expected) << c.what;
  }
}

TEST(FireActionsTest, AirRaidSkipsABuildingAnotherTroopGarrisonsAndBuildingsOutOfReach) {
  World w;
  w.q->SetRuleOption(kRuleBombing, 1);
  w.Building(2, 5, 2);   // 1: claimed by troop 1's garrison order
  w.Building(2, 7, 3);   // 2: free
  w.Building(2, 11, 5);  // 3: beyond 2 moves + range
  w.Troop(0, 1, kTruck, 1, 4);
  NRXCThinkOrder::Write(*w.q->Troops().GetTroop(0, 1), kOrderGarrisonCode, 5, 2, 1, 0, 0);
  // Building 1 is passed over because troop 1's order names it. Building 2 is six columns away,
  // within twice the 3 move points plus the range of 3, which makes 9.
  auto a = w.Make<NRXCThinkAirRaidBuilding>();
  ASSERT_TRUE(a->FindTarget());
  EXPECT_EQ(w.Order().orderArg1, 2);
  // The acting troop's own garrison order does not count as a claim.
  NRXCThinkOrder::Write(*w.q->Troops().GetTroop(0, 1), 0, 0, 0, 0, 0, 0);
  NRXCThinkOrder::Write(*w.q->Troops().GetTroop(0, 0), kOrderGarrisonCode, 5, 2, 1, 0, 0);
  a = w.Make<NRXCThinkAirRaidBuilding>();
  ASSERT_TRUE(a->FindTarget());
  EXPECT_EQ(w.Order().orderArg1, 1);
  // Only building 3, too far for twice the move points plus the range.
  World far;
  far.q->SetRuleOption(kRuleBombing, 1);
  far.Building(2, 11, 5);
  // Column 11 is ten columns from the troop, more than the 9 hexes of the normal limit but well
  // within its fuel of 40.
  EXPECT_FALSE(far.Make<NRXCThinkAirRaidBuilding>()->FindTarget());
  // With the whole fuel as reach it is found.
  auto wide = far.Make<NRXCThinkAirRaidBuilding>();
  wide->reachFactor = -1;
  EXPECT_TRUE(wide->FindTarget());
}

TEST(FireActionsTest, AirRaidOrderLastsWhileTheBuildingIsAHostileTargetAndArmsRemain) {
  struct Case {
    const char* what;
    void (*change)(World&);
    bool continues;
  } cases[] = {
      {"unchanged", [](World&) {}, true},
      {"ruined", [](World& w) { w.q->GetBuilding(0)->ruined = 1; }, false},
      {"taken by an ally", [](World& w) { w.q->GetBuilding(0)->owner = 3, w.Ally(0, 2); }, false},
      {"taken by the own side", [](World& w) { w.q->GetBuilding(0)->owner = 1; }, false},
      {"now unowned", [](World& w) { w.q->GetBuilding(0)->owner = 0; }, true},
      {"out of ammunition", [](World& w) { w.q->Troops().GetTroop(0, 0)->ammo[0] = 0; }, false},
      {"a building that is not there", [](World& w) { NRXCThinkOrder::SetArg1(*w.q->Troops().GetTroop(0, 0), 9); }, false},
      {"another order", [](World& w) { NRXCThinkOrder::Write(*w.q->Troops().GetTroop(0, 0), 12, 0, 0, 1, 0, 0); }, false},
  };
  // Each case starts from a valid order and makes one change. An unowned building is a special
  // case: the search does not choose one, but an order already running against it goes on.
  for (const Case& c : cases) {
    World w;
    w.q->SetRuleOption(kRuleBombing, 1);
    w.Building(2, 6, 2);
    // Argument 1 is 1, so it names building 0, the one the changes above act on.
    NRXCThinkOrder::Write(*w.q->Troops().GetTroop(0, 0), kOrderAirRaid, 0, 0, 1, 0, 0);
    c.change(w);
    EXPECT_EQ(w.Make<NRXCThinkAirRaidBuilding>()->ContinueOrder(), c.continues) << c.what;
  }
}

TEST(FireActionsTest, AirRaidStrikesFromAHexInRangeOrClosesIn) {
  World w;
  w.q->SetRuleOption(kRuleBombing, 1);
  NRXCBuilding& b = w.Building(2, 6, 2);
  auto a = w.Make<NRXCThinkAirRaidBuilding>();
  ASSERT_TRUE(a->Run());
  const NRXCTroop& t = *w.q->Troops().GetTroop(0, 0);
  const int d = HexDistance({t.col, t.row}, {6, 2});
  EXPECT_GE(d, 2);
  // The building is 5 hexes away. With 3 move points the troop can come no closer than 2, and with
  // a range of 3 it need not come closer than 3.
  EXPECT_LE(d, 3);
  EXPECT_LT(b.durability, 50);
  EXPECT_TRUE(t.flags & kTroopActed);

  // Too far to strike this turn: the troop only moves toward it.
  World far;
  far.q->SetRuleOption(kRuleBombing, 1);
  NRXCBuilding& fb = far.Building(2, 9, 2);
  auto f = far.Make<NRXCThinkAirRaidBuilding>();
  ASSERT_TRUE(f->Run());
  const NRXCTroop& ft = *far.q->Troops().GetTroop(0, 0);
  EXPECT_EQ(fb.durability, 50);
  // From 8 hexes away a full move of 3 leaves 5, more than the range of 3. The troop spends the
  // move, ending at column 4, and keeps its order for the next turn.
  EXPECT_EQ(ft.col, 4);
  EXPECT_EQ(far.Order().orderCode, kOrderAirRaid);
}

// ---- Code 45: ground strike next to an enemy ----

TEST(FireActionsTest, GroundStrikeCases) {
  struct Case {
    const char* what;
    bool rule;
    int enemies;       // side 1 troops (the first at enemyCol, 2)
    int enemyCol;
    int goalMarks;     // of the acting troop
    int goalDestroy;   // side 0's second victory condition
    bool splash;       // the shell has the area-fire attribute
    bool fireAfterMove;
    bool expected;
  } cases[] = {
      {"without the hex-target rule", false, 1, 4, 0, 0, true, false, false},
      {"a side with one troop record", true, 1, 4, 0, 0, true, false, true},
      {"two troops, no goal flags", true, 2, 4, 0, 0, true, false, false},
      {"two troops, transport goal", true, 2, 4, 2, 0, true, false, true},
      {"two troops, goal troop, no destroy goal", true, 2, 4, 1, 0, true, false, false},
      {"two troops, goal troop, destroy goal", true, 2, 4, 4, 1, true, false, true},
      {"no area-fire armament", true, 1, 4, 0, 0, false, false, false},
      {"beyond range plus one without moving", true, 1, 6, 0, 0, true, false, false},
      {"beyond range plus one, firing after a move", true, 1, 6, 0, 0, true, true, true},
  };
  for (const Case& c : cases) {
    World w;
    w.q->SetRuleOption(kRuleIndirectHexTarget, c.rule);
    // The complement is computed as an int, so it is cast back to the 16 bits of the field.
    if (!c.splash) w.Armament(kShellArm).attributes &= static_cast<uint16_t>(~kArmamentSplash);
    if (c.fireAfterMove) w.Armament(kShellArm).attributes |= kArmamentSpecial;
    w.Troop(1, 0, kTruck, c.enemyCol, 2);
    // The second enemy stands far away at (10, 5). Its effect is that side 1 no longer has a
    // single troop record, so a goal flag is needed to justify the strike.
    if (c.enemies > 1) w.Troop(1, 1, kTruck, 10, 5);
    w.q->Troops().GetTroop(0, 0)->goalMarks = static_cast<uint8_t>(c.goalMarks);
    w.q->GetSide(0)->goalDestroy = static_cast<uint8_t>(c.goalDestroy);
    // The shell is aimed at a hex next to the enemy, so without moving the enemy may be up to 4
    // hexes away, the range of 3 plus one. At column 4 it is 3 away; at column 6 it is 5 away,
    // which takes a move first.
    auto a = w.Make<NRXCThinkGroundStrike>();
    ASSERT_EQ(a->FindTarget(), c.expected) << c.what;
    if (!c.expected) continue;
    // The aim is read from the action's own fields, not from the troop's order.
    const NRXCHexPoint fire{a->firingCol, a->firingRow}, target{a->targetCol, a->targetRow};
    EXPECT_EQ(a->slot, 0) << c.what;
    EXPECT_EQ(HexDistance(target, {c.enemyCol, 2}), 1) << c.what;
    EXPECT_LE(HexDistance(fire, target), 3) << c.what;
    if (!c.fireAfterMove) {
      EXPECT_EQ(fire.col, 1) << c.what;
      EXPECT_EQ(fire.row, 2) << c.what;
    } else {
      EXPECT_TRUE(w.known->IsDestination(fire.col, fire.row)) << c.what;
      // The move to the firing hex must fit into this turn, so its cost may not exceed the
      // gunner's 3 move points.
      EXPECT_LE(w.known->GetReachCost(fire.col, fire.row, -1), 3) << c.what;
    }
    // The first neighbour in direction order that the firing hex reaches.
    for (int d = 0; d < kDirectionCount; ++d) {
      NRXCHexPoint n;
      w.q->Map().HexNeighbor(&n, c.enemyCol, 2, d);
      // A neighbour off the map has a negative column. Others are skipped if the firing hex cannot
      // reach them, and the loop ends at the first that fits, since later ones may be in range too
      // without being the choice.
      if (n.col < 0 || HexDistance(n, fire) > 3) continue;
      EXPECT_EQ(n.col, target.col) << c.what;
      EXPECT_EQ(n.row, target.row) << c.what;
      break;
    }
  }
}

TEST(FireActionsTest, GroundStrikeSparesTreatyTerritoryWhenDelegatedAndHexesWithVisibleTroops) {
  World w;
  w.q->SetRuleOption(kRuleIndirectHexTarget, 1);
  w.Troop(1, 0, kTruck, 4, 2);
  // Side 1's territory under a treaty: a delegated side leaves it alone.
  for (int c = 0; c < 12; ++c)
    for (int r = 0; r < 6; ++r) w.q->Map().MapCell(c, r)->territory = 2;
  // Treaty masks work like alliance masks, one bit per side: 0x02 is side 1 and 0x01 is side 0.
  // Both sides carry the treaty.
  w.q->GetSide(0)->treatyMask = 0x02;
  w.q->GetSide(1)->treatyMask = 0x01;
  // A side that belongs to the user while the game plays by itself counts as delegated. Both
  // values are set before Make, so that the action made from them carries the mark.
  w.q->GetSide(0)->controller = kControllerUser;
  w.q->autoPlay = true;
  auto a = w.Make<NRXCThinkGroundStrike>();
  ASSERT_EQ(a->delegated, 1);
  EXPECT_FALSE(a->FindTarget());
  w.q->GetSide(0)->controller = kControllerComputer;
  w.q->autoPlay = false;
  // Every neighbour of the enemy holds a visible ground troop of allied side
  // 2: no hex may take the target.
  w.q->GetSide(0)->treatyMask = 0;
  w.q->GetSide(1)->treatyMask = 0;
  // Confirms that a target exists again without the treaty, so that the refusal further down can
  // be put down to the added troops.
  EXPECT_TRUE(w.Make<NRXCThinkGroundStrike>()->FindTarget());
  w.Ally(0, 2);
  // Gives the troops of side 2 consecutive indices. (4, 2) lies well inside the field, so its
  // neighbours need no check for the map's edge.
  int n = 0;
  for (int d = 0; d < kDirectionCount; ++d) {
    NRXCHexPoint p;
    w.q->Map().HexNeighbor(&p, 4, 2, d);
    w.Troop(2, n++, kTruck, p.col, p.row);
  }
  a = w.Make<NRXCThinkGroundStrike>();
  EXPECT_FALSE(a->FindTarget());
}

// ---- Code 42: indirect fire at a mine field ----

TEST(FireActionsTest, IndirectFireAimsAtHexesCoveringTwoKnownLandMines) {
  struct Case {
    const char* what;
    bool rule;
    int mines;        // land mines at (4, 1) and (4, 2)
    bool secondKnown;
    bool splash;
    bool expected;
  } cases[] = {
      {"without the hex-target rule", false, 2, true, true, false},
      {"two known mines", true, 2, true, true, true},
      {"one of them unknown", true, 2, false, true, false},
      {"a single mine", true, 1, true, true, false},
      {"no area-fire armament", true, 2, true, false, false},
  };
  for (const Case& c : cases) {
    World w;
    w.q->SetRuleOption(kRuleIndirectHexTarget, c.rule);
    if (!c.splash) w.Armament(kShellArm).attributes &= static_cast<uint16_t>(~kArmamentSplash);
    const NRXCHexPoint mines[2] = {{4, 1}, {4, 2}};
    for (int i = 0; i < c.mines; ++i) {
      NRXCMapCell& cell = *w.q->Map().MapCell(mines[i].col, mines[i].row);
      cell.mineKind = 1;
      // One bit per side again: 0x01 makes a mine known to side 0, while 0x02 makes it known to
      // side 1 alone, which must not help side 0.
      cell.minesKnown = i == 1 && !c.secondKnown ? 0x02 : 0x01;
    }
    auto a = w.Make<NRXCThinkIndirectFire>();
    ASSERT_EQ(a->FindTarget(), c.expected) << c.what;
    if (!c.expected) continue;
    const NRXCHexPoint t{a->targetCol, a->targetRow};
    const int d = HexDistance({1, 2}, t);
    EXPECT_GE(d, 2) << c.what;
    EXPECT_LE(d, 3) << c.what;
    // The target must lie within one hex of both mines, so that a single splash covers the pair.
    // It may be a mined hex itself, since (4, 1) and (4, 2) are neighbours.
    EXPECT_LE(HexDistance(t, mines[0]), 1) << c.what;
    EXPECT_LE(HexDistance(t, mines[1]), 1) << c.what;
    EXPECT_EQ(a->slot, 0) << c.what;
  }
}

TEST(FireActionsTest, IndirectFireShootsAtTheHex) {
  World w;
  w.q->SetRuleOption(kRuleIndirectHexTarget, 1);
  for (NRXCHexPoint p : {NRXCHexPoint{4, 1}, NRXCHexPoint{4, 2}}) {
    w.q->Map().MapCell(p.col, p.row)->mineKind = 1;
    w.q->Map().MapCell(p.col, p.row)->minesKnown = 0x01;
  }
  auto a = w.Make<NRXCThinkIndirectFire>();
  // Run takes the action through search and firing in one call, so no separate FindTarget is
  // needed.
  ASSERT_TRUE(a->Run());
  const NRXCTroop& t = *w.q->Troops().GetTroop(0, 0);
  EXPECT_EQ(t.col, 1);
  EXPECT_EQ(t.row, 2);
  EXPECT_TRUE(t.flags & kTroopActed);
  EXPECT_LT(t.ammo[0], 10);
  // Fired at the ground, not at a troop.
  int groundAttacks = 0;
  // The comparison adds 1 for a matching record and 0 for any other.
  for (uint32_t i = 0; i < w.q->History().Count(); ++i) groundAttacks += w.q->History().Get(i)->kind == kHistGroundAttack;
  EXPECT_EQ(groundAttacks, 1);
}

// ---- Code 39: missile launch ----

// A missile site chooses among the struck buildings its missile reaches, as
// a launcher troop does, never the first open hex of the nearest ring.
TEST(FireActionsTest, AMissileSiteAimsAtABuildingItCanStrikeNotTheNearestOpenHex) {
  struct Case {
    int targetCol;
    bool hostile;
    bool launched;
  } const cases[] = {{6, true, true}, {4, true, true}, {6, false, false}};
  for (const Case& c : cases) {
    World w(kGunner);
    w.q->SetRuleOption(kRuleBombing, 1);
    w.q->environment.writeHistory = 1;
    // Sites hold missiles of the ids from 4000 on.
    constexpr int kSiteMissile = 4006;
    NRXCWeapon& missile = w.q.AddWeapon(kSiteMissile, 60, 1, 1, 10);
    World::Arm(missile, kWarheadArm, 1, 6);
    missile.packs[0].fuel = 6;
    NRXCBuilding& site = w.Building(1, 1, 4);
    // The reference holds the weapon id plus one. With two missiles in stock and no reload time
    // left, the target alone decides whether the site launches.
    site.weaponRef = kSiteMissile + 1;
    site.missiles = 2;
    site.reload = 0;
    // Building 1, the possible target, at 3 or 5 hexes from the site and within the missile's 6
    // move points. Using two columns shows that the aim follows the building.
    w.Building(c.hostile ? 2 : 1, c.targetCol, 4);
    w.q->RebuildOccupancy(true);
    // Declared before the procedure, which keeps a pointer to it.
    std::atomic<uint8_t> stop{0};
    NRXCThinkProc proc(*w.q, 0, 1, &stop);
    // Fixes the random draws, so that chance does not decide the outcome.
    rtest::SetKnownDraws(*w.q, {0, 0});
    EXPECT_EQ(proc.BuildingMissileStep(0), c.launched) << "target column " << c.targetCol;
    int launches = 0;
    for (uint32_t i = 0; i < w.q->History().Count(); ++i) {
      const NRXCHistoryRecord* r = w.q->History().Get(i);
      if (r->kind != kHistMissileLaunch) continue;
      ++launches;
      int col = -1, row = -1;
      // A launch record keeps the target hex as text in name1, column and row parted by a comma.
      EXPECT_EQ(std::sscanf(r->name1, "%d,%d", &col, &row), 2);
      EXPECT_EQ(col, c.targetCol);
      EXPECT_EQ(row, 4);
    }
    EXPECT_EQ(launches, c.launched ? 1 : 0);
  }
}

TEST(FireActionsTest, MissileLaunchTriesOnceInThreeAndAimsAtAHostileBuilding) {
  World w(kLauncher);
  w.q->SetRuleOption(kRuleBombing, 1);
  w.Building(2, 5, 2);
  w.Building(1, 5, 4);  // own: never a target
  int launched = 0;
  const int tries = 60;
  for (int i = 0; i < tries; ++i) {
    // Each try makes a new action and draws anew, so the count of successes shows how often a
    // launch is attempted.
    auto a = w.Make<NRXCThinkLaunchMissile>();
    if (!a->FindTarget()) continue;
    ++launched;
    EXPECT_EQ(a->targetCol, 5);
    EXPECT_EQ(a->targetRow, 2);
    EXPECT_EQ(a->slot, 0);
    EXPECT_EQ(a->missileId, kMissile);
  }
  // One in three of 60 tries is about 20. The limits of 10 and 30 leave chance enough room.
  EXPECT_GT(launched, tries / 6);
  EXPECT_LT(launched, tries / 2);

  // Nothing to aim at (no hostile building, no crowd of enemies): no launch.
  World empty(kLauncher);
  empty.q->SetRuleOption(kRuleBombing, 1);
  // A single refusal would prove little, as two tries in three fail anyway. Twelve refusals in a
  // row would come about by chance in fewer than 1 in 100 runs.
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(empty.Make<NRXCThinkLaunchMissile>()->FindTarget());
}

TEST(FireActionsTest, MissileLaunchFindsACrowdOfEnemiesWithoutBuildings) {
  World w(kLauncher);
  int n = 0;
  // Four trucks close together, one at (5, 2) and three on neighbouring hexes. No building stands
  // on the map, so the crowd is the one thing worth a missile.
  w.Troop(1, n++, kTruck, 5, 2);
  for (int d = 0; d < 3; ++d) {
    NRXCHexPoint p;
    w.q->Map().HexNeighbor(&p, 5, 2, d);
    w.Troop(1, n++, kTruck, p.col, p.row);
  }
  bool found = false;
  // Repeated because a launch is attempted about once in three tries; the loop stops at the first
  // success.
  for (int i = 0; i < 30 && !found; ++i) {
    auto a = w.Make<NRXCThinkLaunchMissile>();
    if (!a->FindTarget()) continue;
    found = true;
    EXPECT_LE(HexDistance({a->targetCol, a->targetRow}, {5, 2}), 1);
  }
  EXPECT_TRUE(found);
}

TEST(FireActionsTest, AMissileTroopInABuildingWithItsLayerTakenDoesNotLaunch) {
  World w(kLauncher);
  w.q->SetRuleOption(kRuleBombing, 1);
  w.Building(2, 5, 2);
  w.Building(1, 1, 2);
  NRXCTroop& t = *w.q->Troops().GetTroop(0, 0);
  t.flags |= kTroopInBuilding;
  // The truck stands on the same hex and takes its ground layer while the launcher is inside the
  // building.
  w.Troop(0, 1, kTruck, 1, 2);
  w.q->RebuildOccupancy(true);
  // Makes sure the setup holds; with the layer free the refusals below would not show what they
  // are meant to.
  ASSERT_TRUE(w.q->IsHexLayerOccupied(1, 2, kLayerGround));
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(w.Make<NRXCThinkLaunchMissile>()->FindTarget());
}

TEST(FireActionsTest, MissileLaunchFiresAndTheMissileStrikes) {
  World w(kLauncher);
  w.q->SetRuleOption(kRuleBombing, 1);
  NRXCBuilding& b = w.Building(2, 5, 2);
  std::unique_ptr<NRXCThinkLaunchMissile> a;
  for (int i = 0; i < 30; ++i) {
    a = w.Make<NRXCThinkLaunchMissile>();
    if (a->FindTarget()) break;
    // A refused action is dropped, so that the pointer is null if no try succeeds and the
    // assertion below catches it. A successful one is kept, because its aim is stored in the
    // action itself.
    a.reset();
  }
  ASSERT_NE(a, nullptr);
  a->Execute();
  const NRXCTroop& t = *w.q->Troops().GetTroop(0, 0);
  // The launcher carries two missiles, so one launch leaves one.
  EXPECT_EQ(t.ammo[0], 1);
  EXPECT_TRUE(t.flags & kTroopActed);
  EXPECT_LT(b.durability, 50);
}

// ---- Code 31: jamming ----

TEST(FireActionsTest, JammingPicksTheBestSightedHighFlyer) {
  struct Case {
    const char* what;
    int bCol, bRow;       // plane B (sight 5); plane A (sight 3) at aCol, 2
    int aCol;
    bool bJammed;         // side 0 already jams B
    bool bTaken;          // another own jammer holds order 24 on B
    bool groundOnly;      // both enemies are ground troops
    int expected;         // index of the target, -1 none
  } cases[] = {
      {"the better-sighted one", 2, 3, 3, false, false, false, 1},
      {"B already jammed", 2, 3, 3, true, false, false, 0},
      {"B jammed by another own troop", 2, 3, 3, false, true, false, 0},
      {"beyond the ECM range, within three times", 6, 2, 7, false, false, false, 1},
      {"beyond three times the range", 9, 2, 10, false, false, false, -1},
      {"ground troops are not jammed", 2, 3, 3, false, false, true, -1},
  };
  // The ECM range is 2, and the search goes out to three times that, 6 hexes. A plane at column 6
  // is 5 hexes away and found; at column 9 it is 8 away and left alone.
  for (const Case& c : cases) {
    World w(kJammer);
    const int kind = c.groundOnly ? kTruck : kPlane;
    NRXCTroop& a = w.Troop(1, 0, kind, c.aCol, 2);
    NRXCTroop& b = w.Troop(1, 1, kind, c.bCol, c.bRow);
    w.q->Master().WeaponById(kPlane)->sight[1] = 3;
    if (!c.groundOnly) {
      // Give B the sharper eyes through a weapon of its own.
      NRXCWeapon& eagle = w.q.AddWeapon(7, 1, 1);
      // The eagle's sight is entered at another index than the plane's, so the comparison has to
      // take in more than one entry.
      eagle.sight[2] = 5;
      eagle.packs[0].movePoints = 8;
      eagle.packs[0].fuel = 60;
      b.weaponId = 7;
    }
    (void)a;
    // jammedBy is a bit mask of the jamming sides, and 0x01 is side 0.
    if (c.bJammed) b.jammedBy = 0x01;
    if (c.bTaken) {
      w.Troop(0, 1, kJammer, 1, 5);
      // A jamming order names its target by side in argument 1 and troop index in argument 2, here
      // troop 1 of side 1. The hex (2, 4) is where the jammer is to stand.
      NRXCThinkOrder::Write(*w.q->Troops().GetTroop(0, 1), kOrderJam, 2, 4, 1, 1, 0);
    }
    auto j = w.Make<NRXCThinkJamming>();
    // The slot and range are already known when Make returns, before any search.
    EXPECT_EQ(j->ecmSlot, 0);
    EXPECT_EQ(j->ecmRange, 2);
    ASSERT_EQ(j->FindTarget(), c.expected >= 0) << c.what;
    if (c.expected < 0) continue;
    const NRXCThinkOrder o = w.Order();
    EXPECT_EQ(o.orderCode, kOrderJam) << c.what;
    EXPECT_EQ(o.orderArg1, 1) << c.what;
    EXPECT_EQ(o.orderArg2, c.expected) << c.what;
    const NRXCTroop& target = *w.q->Troops().GetTroop(1, c.expected);
    // The hex in the order is the jammer's position, not the target's: it must be within 2 hexes
    // of the plane and one the jammer can end its move on.
    EXPECT_LE(HexDistance({o.orderCol, o.orderRow}, {target.col, target.row}), 2) << c.what;
    EXPECT_TRUE(w.known->IsDestination(o.orderCol, o.orderRow)) << c.what;
  }
}

TEST(FireActionsTest, AJammerWhoseTargetLeftItsRangeGivesUpAndLooksAgain) {
  World w(kJammer);
  NRXCTroop& plane = w.Troop(1, 0, kPlane, 3, 2);
  w.q->Master().WeaponById(kPlane)->sight[1] = 3;
  // The jammer is to stay at (1, 2) and jam troop 0 of side 1. The plane at column 3 is 2 hexes
  // away, just within range.
  NRXCThinkOrder::Write(*w.q->Troops().GetTroop(0, 0), kOrderJam, 1, 2, 1, 0, 0);
  EXPECT_TRUE(w.Make<NRXCThinkJamming>()->ContinueOrder());
  // Jammed already by the side: the order is done.
  plane.jammedBy = 0x01;
  EXPECT_FALSE(w.Make<NRXCThinkJamming>()->ContinueOrder());
  EXPECT_EQ(w.Order().orderCode, 0);
  plane.jammedBy = 0;
  // Out of range (4 hexes): the order lapses, and the search finds the
  // plane again within three times the range.
  NRXCThinkOrder::Write(*w.q->Troops().GetTroop(0, 0), kOrderJam, 1, 2, 1, 0, 0);
  w.Move(1, 0, 5, 2);
  auto j = w.Make<NRXCThinkJamming>();
  EXPECT_FALSE(j->ContinueOrder());
  EXPECT_EQ(w.Order().orderCode, 0);
  // The same object first gives up the old order and then searches. That works because
  // ContinueOrder has cleared the order from the troop.
  ASSERT_TRUE(j->FindTarget());
  EXPECT_EQ(w.Order().orderCode, kOrderJam);
  // Running it moves the jammer next to the plane and jams it.
  w.q->Troops().GetTroop(0, 0)->flags = 0;
  // A new action picks up the order that the search has just stored. The flags were cleared so
  // that the troop may act.
  ASSERT_TRUE(w.Make<NRXCThinkJamming>()->Run());
  const NRXCTroop& t = *w.q->Troops().GetTroop(0, 0);
  EXPECT_LE(HexDistance({t.col, t.row}, {plane.col, plane.row}), 2);
  EXPECT_TRUE(plane.jammedBy & 0x01);
  // No ECM left: no order, no search.
  NRXCThinkOrder::Write(*w.q->Troops().GetTroop(0, 0), kOrderJam, 1, 2, 1, 0, 0);
  plane.jammedBy = 0;
  // Emptied before Make, since the usable slot is settled when the action is made. Without
  // ammunition it is -1, and both calls must cope with that.
  w.q->Troops().GetTroop(0, 0)->ammo[0] = 0;
  j = w.Make<NRXCThinkJamming>();
  EXPECT_EQ(j->ecmSlot, -1);
  EXPECT_FALSE(j->ContinueOrder());
  EXPECT_FALSE(j->FindTarget());
}

// ---- Code 11: the plain attack ----

TEST(FireActionsTest, ThePlainAttackFightsTheTargetItChose) {
  World w;
  NRXCTroop& truck = w.Troop(1, 0, kTruck, 3, 2);
  // Kept as a number before the fight, because truck refers to the live record and changes with
  // it.
  const int before = truck.TotalStrength();
  auto a = w.Make<NRXCThinkAttack>();
  ASSERT_TRUE(a->FindTarget());
  a->Execute();
  EXPECT_LT(truck.TotalStrength(), before);
  EXPECT_TRUE(w.q->Troops().GetTroop(0, 0)->flags & kTroopActed);
}

}  // namespace
