/*
 * Sends troops along routes and checks what the walk leaves behind: hex entries, fuel, strength,
 * mines, history and the notices recorded by the view. A typical test places its troops, calls Act
 * for the moving one, fixes the random draws where the outcome depends on them, and then runs
 * ExecuteTroopCommand or ExecuteAutoCommand. Interception tests also rebuild the intercept maps
 * once the troops stand, because cover depends on who is where. The attack and ambush fixtures
 * inherit the interception weapon values but switch that rule off again in their own constructors.
 */
#include "game/rules/route_execution.h"

#include <gtest/gtest.h>

#include "game/rules/auto_moves.h"
#include "game/rules/move_range.h"

#include <memory>
#include "game/rules/command_fixture.h"
#include "game/rules/rules_constants.h"
#include "game/rules/automatic_actions.h"

using namespace nrxc;
using namespace rtest;

namespace {

class RouteWalkTest : public CommandGame {};

// A tank of three units of 10 crosses three single land mines. Each mine
// draws Random(0, 10) for each living unit, the last unit first.
TEST_F(RouteWalkTest, MinesStrikeEachHexAndTheWalkGoesOnWhileTheTroopLives) {
  NRXCTroop& t = Place(0, 0, kTankId, 1, 2);
  LandMines(2, 2);
  LandMines(3, 2);
  LandMines(4, 2);
  Act(0, 0);
  // Mine 1: units 3, 2, 1 lose 3, 0, 0. Mine 2: 7, 0, 0 (unit 3 dies).
  // Mine 3: the two left lose 2 and 1.
  SetKnownDraws(*q, {3, 0, 0, 7, 0, 0, 2, 1});
  ExecuteTroopCommand(*q, RowRoute(2, 5, 2), 5, 2, kCommandNone, 0, 0, 0);
  // Three living units draw at each of the first two mines and two at the last, 3 + 3 + 2 = 8. A
  // ninth draw would mean that the dead unit was still being counted.
  EXPECT_EQ(DrawsTaken(*q), 8);
  EXPECT_TRUE(OnHex(0, 0, 5, 2));
  EXPECT_FALSE(q->IsHexLayerOccupied(1, 2, kLayerGround));
  EXPECT_EQ(t.LivingUnits(), 2);
  // Unit 1 loses only the last draw, 10 - 1 = 9, and unit 2 loses 2, which leaves 8.
  EXPECT_EQ(t.TotalStrength(), 9 + 8);
  for (int c = 2; c <= 4; ++c) EXPECT_EQ(q->Map().MapCell(c, 2)->mineCount, 0) << c;
  EXPECT_EQ(q->GetHistoryCount(), 3u);
  // Four hexes of cost 1 within the first move points.
  EXPECT_EQ(t.fuel, 60 - 4);
  EXPECT_TRUE(t.flags & kTroopActed);
}

TEST_F(RouteWalkTest, TheTroopStopsWhereItsLastUnitDies) {
  Place(0, 0, kTankId, 1, 2, 1);
  LandMines(2, 2, 3);
  LandMines(3, 2);
  Act(0, 0);
  // The single unit has strength 10. The first mine takes 4 and leaves 6, the second takes exactly
  // those 6, so the tank dies on (3, 2) and the rest of the route is not walked.
  SetKnownDraws(*q, {4, 6});
  ExecuteTroopCommand(*q, RowRoute(2, 5, 2), 5, 2, kCommandNone, 0, 0, 0);
  EXPECT_EQ(DrawsTaken(*q), 2);
  EXPECT_FALSE(q->Troops().GetTroop(0, 0)->IsUsed());
  EXPECT_EQ(q->Map().MapCell(2, 2)->mineCount, 2);  // one of three used up
  // Bit 0 belongs to side 0: striking a mine makes the field known to the side that walked into
  // it, even though two mines remain.
  EXPECT_EQ(q->Map().MapCell(2, 2)->minesKnown & 1, 1);
  EXPECT_EQ(q->Map().MapCell(3, 2)->mineCount, 0);
  for (int c = 1; c <= 5; ++c) EXPECT_FALSE(q->IsHexLayerOccupied(c, 2, kLayerGround)) << c;
  EXPECT_EQ(q->GetSide(0)->unitsLost, 1u);
}

TEST_F(RouteWalkTest, APersonIsToldOfTheMinefield) {
  q->GetSide(0)->controller = kControllerUser;
  Place(0, 0, kTankId, 1, 2);
  LandMines(2, 2);
  Act(0, 0);
  // Draws of zero leave the tank unhurt, so the notice depends on meeting the mine and not on a
  // loss.
  SetKnownDraws(*q, {0, 0, 0});
  ExecuteTroopCommand(*q, RowRoute(2, 3, 2), 3, 2, kCommandNone, 0, 0, 0);
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.notices[0], 15);
}

TEST_F(RouteWalkTest, AZoneOfControlStopsTheWalk) {
  q->SetRuleOption(kRuleZoc, 1);
  Place(0, 0, kTankId, 1, 2);
  // An enemy in the row below the route.
  Place(1, 0, kTankId, 5, 3);
  // The first column of the route next to the enemy depends on how the hex rows are offset, so it
  // is searched for with HexDistance instead of being written down. The assertion below stops the
  // test if no such column exists.
  int first = -1;
  for (int c = 2; c <= 8 && first < 0; ++c)
    if (HexDistance({c, 2}, {5, 3}) <= 1) first = c;
  ASSERT_GE(first, 2);
  Act(0, 0);
  ExecuteTroopCommand(*q, RowRoute(2, 8, 2), 8, 2, kCommandNone, 0, 0, 0);
  EXPECT_TRUE(OnHex(0, 0, first, 2));
  // The walk enters the first controlled hex and pays for it, then stops. From column 1 that is
  // first - 1 hexes of cost 1; if first is 4, the fuel left is 57.
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->fuel, 60 - (first - 1));
}

TEST_F(RouteWalkTest, AnOccupiedEndHexLeavesTheTroopOnTheLastFreeOne) {
  Place(0, 0, kTankId, 1, 2);
  Place(0, 1, kTankId, 4, 2);
  Act(0, 0);
  // The route runs into the other tank on (4, 2). The walk falls back to (3, 2), and the hex that
  // was not entered costs no fuel.
  ExecuteTroopCommand(*q, RowRoute(2, 4, 2), 4, 2, kCommandNone, 0, 0, 0);
  EXPECT_TRUE(OnHex(0, 0, 3, 2));
  EXPECT_TRUE(OnHex(0, 1, 4, 2));
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->fuel, 60 - 2);
}

TEST_F(RouteWalkTest, AMoveBeyondTheFirstMovePointsCostsDoubleFuel) {
  q->Master().WeaponById(kTankId)->packs[0].movePoints = 3;
  NRXCTroop& t = Place(0, 0, kTankId, 1, 2);
  Act(0, 0);
  ExecuteTroopCommand(*q, RowRoute(2, 5, 2), 5, 2, kCommandNone, 0, 0, 0);
  EXPECT_TRUE(OnHex(0, 0, 5, 2));
  // The four hexes cost 4, more than the 3 first move points, and the whole walk is then charged
  // double: 4 * 2 = 8. Doubling only the hex beyond the limit would give 3 + 2 = 5.
  EXPECT_EQ(t.fuel, 60 - 8);
}

TEST_F(RouteWalkTest, ATreatyPartnersBorderIsBrokenAndAnnouncedAfterTheCommand) {
  // A treaty is held as a bit in each partner's mask, so both sides must be set here, and both
  // must be found cleared after the walk.
  q->GetSide(0)->treatyMask = 1u << 1;
  q->GetSide(1)->treatyMask = 1u << 0;
  for (int c = 0; c < q->Map().width; ++c)
    for (int r = 0; r < q->Map().height; ++r) q->Map().MapCell(c, r)->territory = c < 3 ? 1 : 2;
  // The border into column 3 is a treaty border (value 2).
  for (int r = 0; r < q->Map().height; ++r)
    for (int d = 0; d < kDirectionCount; ++d) q->Map().MapCell(3, r)->SetDirectionValue(d, 2);
  Place(0, 0, kTankId, 1, 2);
  Act(0, 0);
  ExecuteTroopCommand(*q, RowRoute(2, 4, 2), 4, 2, kCommandNone, 0, 0, 0);
  EXPECT_FALSE(q->HasTreaty(0, 1));
  EXPECT_FALSE(q->HasTreaty(1, 0));
  // The route goes on to column 4 after crossing the border, yet the breach is announced once.
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.notices[0], 13);
}

// Interception: side 1's interceptor covers the route; the moving troop is
// attacked once when it enters the covered hex and stops when it dies.
class InterceptionTest : public CommandGame {
 protected:
  // Both sides use the same tank, so these values serve mover and interceptor alike. It reaches 2
  // hexes against the ground layer. With a hit value of 100 and a damage of 10, equal to a full
  // unit's strength, a tank of one unit can be destroyed by a single interception.
  InterceptionTest() {
    q->SetRuleOption(kRuleInterception, 1);
    NRXCWeapon& tank = *q->Master().WeaponById(kTankId);
    tank.interception[kLayerGround] = 2;
    tank.TargetClass();
    q->Master().ArmamentById(kArmShell)->range = 2;
    q->Master().ArmamentById(kArmShell)->attributes =
        kArmamentAdjacent | kArmamentBeyondAdjacent | kArmamentOnAttack | kArmamentOnDefence;
    for (auto& h : q->Master().ArmamentById(kArmShell)->hit) h = 100;
    q->Master().ArmamentById(kArmShell)->damage = 10;
  }
};

TEST_F(InterceptionTest, CoverIsSeenOnlyWhereTheLayerIsFree) {
  Place(0, 0, kTankId, 1, 2);
  Place(1, 0, kTankId, 5, 4);
  q->RebuildInterceptMaps();
  bool covered = false;
  for (int c = 2; c <= 8; ++c) covered = covered || IsInterceptedAt(*q, c, 2, 0, 0);
  EXPECT_TRUE(covered);
  // Another troop in the layer: no interception there.
  int at = -1;
  for (int c = 2; c <= 8 && at < 0; ++c)
    if (IsInterceptedAt(*q, c, 2, 0, 0)) at = c;
  // The intercept maps are not rebuilt after this placement, so the changed answer comes from the
  // occupied layer and not from a change in the cover.
  Place(0, 1, kTankId, at, 2);
  EXPECT_FALSE(IsInterceptedAt(*q, at, 2, 0, 0));
  // Without the rule the walk ignores the cover.
  q->SetRuleOption(kRuleInterception, 0);
}

TEST_F(InterceptionTest, AnInterceptorStrikesOncePerAction) {
  Place(0, 0, kTankId, 4, 2);
  Place(1, 0, kTankId, 5, 3);
  ASSERT_LE(HexDistance({4, 2}, {5, 3}), 2);
  q->RebuildInterceptMaps();
  Act(0, 0);
  q->Commands().interceptors.clear();
  const std::vector<uint32_t> first = CollectInterceptors(*q, 0, 0);
  ASSERT_EQ(first.size(), 1u);
  // The strike is entered by hand, since no walk runs here. The interceptor still stands within
  // reach, so the empty second result is due to this entry alone.
  RememberInterceptor(*q, 1, 0);
  EXPECT_TRUE(CollectInterceptors(*q, 0, 0).empty());
  EXPECT_TRUE(HasIntercepted(*q, 1, 0));
}

// A helicopter at (4, 4) and a ground interceptor d hexes east of it. With
// stacking the interceptor may stand under the helicopter (distance 0) and
// fires from there; without stacking no two troops share a hex.
TEST_F(InterceptionTest, TheInterceptorSearchCoversTheMoversOwnHex) {
  struct Case {
    int distance;
    bool stacking;
    bool found;
  };
  // The reach is 2, so distance 3 finds nothing in either setting. At distance 0 without stacking
  // no interceptor is placed at all, and the expected result is an empty list.
  const Case cases[] = {
      {0, true, true}, {1, true, true}, {2, true, true}, {3, true, false},
      {0, false, false}, {1, false, true}, {2, false, true}, {3, false, false},
  };
  // The base fixture sets the reach against the ground layer only. The mover is a helicopter here,
  // so the tank needs a reach against another layer as well.
  q->Master().WeaponById(kTankId)->interception[2] = 2;
  q->Master().WeaponById(kHeliId)->TargetClass();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << (c.stacking ? ", stacking" : ""));
    q->SetRuleOption(kRuleStacking, c.stacking ? 1 : 0);
    // Empties every layer of the map, because the interceptor of the case before would otherwise
    // still be found on its old hex.
    for (int r = 0; r < q->Map().height; ++r)
      for (int col = 0; col < q->Map().width; ++col)
        for (int layer = 0; layer < 6; ++layer) q->SetHexTroop(col, r, layer, 0, 0);
    Place(0, 0, kHeliId, 4, 4);
    NRXCHexPoint at{4, 4};
    for (int i = 0; i < c.distance; ++i) q->Map().HexNeighbor(&at, at.col, at.row, 2);
    ASSERT_EQ(HexDistance({4, 4}, at), c.distance);
    if (c.distance > 0 || c.stacking) Place(1, 0, kTankId, at.col, at.row);
    // CollectInterceptors leaves out troops in this list, so a leftover entry would hide the
    // interceptor in a case that expects it.
    q->Commands().interceptors.clear();
    const std::vector<uint32_t> found = CollectInterceptors(*q, 0, 0);
    ASSERT_EQ(found.size(), c.found ? 1u : 0u);
    if (c.found) {
      EXPECT_EQ(found[0], MakeTroopRef(1, 0));
    }
    EXPECT_TRUE(OnHex(0, 0, 4, 4));
  }
}

TEST_F(InterceptionTest, TheWalkEndsWhenTheInterceptionDestroysTheTroop) {
  q->GetSide(0)->controller = kControllerUser;
  Place(0, 0, kTankId, 1, 2, 1);
  Place(1, 0, kTankId, 5, 3);
  q->RebuildInterceptMaps();
  Act(0, 0);
  q->Commands().interceptors.clear();
  SetKnownDraws(*q, {});  // every draw the lowest: every shot hits
  ExecuteTroopCommand(*q, RowRoute(2, 8, 2), 8, 2, kCommandNone, 0, 0, 0);
  EXPECT_FALSE(q->Troops().GetTroop(0, 0)->IsUsed());
  for (int c = 1; c <= 8; ++c) EXPECT_FALSE(q->IsHexLayerOccupied(c, 2, kLayerGround)) << c;
  ASSERT_FALSE(view.notices.empty());
  EXPECT_EQ(view.notices[0], 7);
  // Here the walk itself remembers the interceptor, which the test above had to do by hand.
  EXPECT_TRUE(HasIntercepted(*q, 1, 0));
}

}  // namespace

namespace {

class AttackAfterMoveTest : public InterceptionTest {
 protected:
  // Runs after the base constructor and narrows its settings: without the rule, the approach draws
  // no interception fire, and a range of 1 means that the attack needs an adjacent enemy. The
  // special attribute is added to those already set, so the shell can still be used on attack and
  // defence.
  AttackAfterMoveTest() {
    q->SetRuleOption(kRuleInterception, 0);
    q->Master().ArmamentById(kArmShell)->attributes |= kArmamentSpecial;
    q->Master().ArmamentById(kArmShell)->range = 1;
  }
};

TEST_F(AttackAfterMoveTest, AComputerTroopAttacksFromWhereItStops) {
  Place(0, 0, kTankId, 1, 2);
  NRXCTroop& enemy = Place(1, 0, kTankId, 5, 2);
  // An enemy without ammunition cannot answer with this weapon, so the exchange leaves the
  // attacker on (4, 2) for the checks below.
  enemy.ammo[0] = 0;
  Act(0, 0);
  ExecuteTroopCommand(*q, RowRoute(2, 4, 2), 4, 2, kCommandNone, 0, 0, 1);
  EXPECT_TRUE(OnHex(0, 0, 4, 2));
  EXPECT_LT(enemy.TotalStrength(), 30);
  // One attack uses one of the 6 rounds the tank starts with.
  EXPECT_EQ(q->Troops().GetTroop(0, 0)->ammo[0], 6 - 1);
}

TEST_F(AttackAfterMoveTest, APersonsTroopOnlyMoves) {
  q->GetSide(0)->controller = kControllerUser;
  Place(0, 0, kTankId, 1, 2);
  NRXCTroop& enemy = Place(1, 0, kTankId, 5, 2);
  Act(0, 0);
  // The same route and the same last argument as for the computer's troop. The controller is what
  // turns the attack off, and the enemy keeps its full 3 * 10 = 30.
  ExecuteTroopCommand(*q, RowRoute(2, 4, 2), 4, 2, kCommandNone, 0, 0, 1);
  EXPECT_TRUE(OnHex(0, 0, 4, 2));
  EXPECT_EQ(enemy.TotalStrength(), 30);
}

TEST_F(InterceptionTest, TheEndOfTheActionPhaseInterceptsTroopsInCover) {
  // One shot of damage 3 keeps the loss small, so the tank outlives the strike and its flags can
  // still be read.
  q->Master().WeaponById(kTankId)->slots[0].shots = 1;
  q->Master().ArmamentById(kArmShell)->damage = 3;
  NRXCTroop& t = Place(0, 0, kTankId, 4, 2);
  Place(1, 0, kTankId, 5, 3);
  q->RebuildInterceptMaps();
  ASSERT_TRUE(IsInterceptedAt(*q, 4, 2, 0, 0));
  // The cover is already in the maps at this point. With the rule off, the phase end must ignore
  // it and must not mark the tank as having acted either.
  q->SetRuleOption(kRuleInterception, 0);
  RunSideInterceptions(*q, 0);
  EXPECT_EQ(t.TotalStrength(), 30);
  EXPECT_FALSE(t.flags & kTroopActed);
  q->SetRuleOption(kRuleInterception, 1);
  SetKnownDraws(*q, {});
  // Nothing moves here: the tank is struck where it stands, is marked as having acted, and the
  // interceptor is remembered as it is on a walk.
  RunSideInterceptions(*q, 0);
  EXPECT_LT(t.TotalStrength(), 30);
  EXPECT_TRUE(t.flags & kTroopActed);
  EXPECT_TRUE(HasIntercepted(*q, 1, 0));
}

}  // namespace

namespace {

class AutoCommandTest : public CommandGame {};

TEST_F(AutoCommandTest, TheComputerMovesAlongItsRangeWithinItsMovePoints) {
  q->Master().WeaponById(kTankId)->packs[0].movePoints = 3;
  NRXCTroop& t = Place(0, 0, kTankId, 1, 2);
  Act(0, 0);
  auto range = std::make_shared<NRXCMoveRange>(q.game(), 0, 0);
  // The range is computed on all 60 fuel, so it reaches the goal at (8, 2), far beyond the 3 move
  // points. The command must therefore cut the path itself, after columns 2, 3 and 4.
  range->movePoints = t.fuel;
  range->Compute();
  q->actingRange = range;
  // The goal lies beyond the move points: the move ends where they run out
  // and the command becomes a plain move.
  ExecuteAutoCommand(*q, 8, 2, kCommandNone, 0, 0, 0);
  EXPECT_TRUE(OnHex(0, 0, 4, 2));
  // Three hexes at single cost. The computer's move stops at the limit, so the double charge for
  // longer moves does not arise.
  EXPECT_EQ(t.fuel, 60 - 3);
  EXPECT_TRUE(t.flags & kTroopActed);
}

// The computer's end of a move by its action mode. A tank (or a supply
// truck) drives along row 2 from (1, 2) towards (5, 2); a third troop at
// (6, 2) makes (5, 2) a hex the mode may refuse.
TEST_F(AutoCommandTest, TheActionModeDecidesWhereTheComputersMoveEnds) {
  constexpr int kSupplyArm = 30, kSupplyTruckId = 30;
  q.AddArmament(kSupplyArm, kArmamentSupply);
  NRXCWeapon& truck = q.AddWeapon(kSupplyTruckId, kWeaponTypeSupplyTruck, kLayerGround, 1, 10);
  truck.slots[0].armamentId = kSupplyArm;
  truck.packs[0].ammo[0] = 5;
  truck.packs[0].movePoints = 6;
  truck.packs[0].fuel = 60;
  // Makes the tank a weapon that a supply truck can serve. The four supplier cases rest on this.
  q->Master().WeaponById(kTankId)->supplierClasses = kSupplierVehicle;
  enum Third { kNone, kEnemyTank, kOwnTruck, kOwnTank };
  struct Case {
    const char* name;
    int mover;
    Third third;
    int mode;
    NRXCHexPoint target;
    int endCol;
  };
  // The third troop at (6, 2) touches (5, 2) but not (4, 2), so a refused end hex shows as column
  // 4. Each refusing mode is paired with kAutoEndAnywhere on the same map, which proves that the
  // third troop alone does not shorten the move. A target of (-1, -1) names no hex, and approach
  // then stops short of the goal. With (9, 6) as target, the goal is an ordinary hex and is
  // entered.
  const Case cases[] = {
      {"anywhere", kTankId, kNone, kAutoEndAnywhere, {-1, -1}, 5},
      {"approach without a hex", kTankId, kNone, kAutoEndApproach, {-1, -1}, 4},
      {"approach the goal", kTankId, kNone, kAutoEndApproach, {5, 2}, 4},
      {"approach another hex", kTankId, kNone, kAutoEndApproach, {9, 6}, 5},
      {"into a zone of control", kTankId, kEnemyTank, kAutoEndAnywhere, {-1, -1}, 5},
      {"outside zones of control", kTankId, kEnemyTank, kAutoEndOutsideZoc, {-1, -1}, 4},
      {"next to a supplier", kTankId, kOwnTruck, kAutoEndAnywhere, {-1, -1}, 5},
      {"away from suppliers", kTankId, kOwnTruck, kAutoEndNoSupplier, {-1, -1}, 4},
      {"next to a troop to supply", kSupplyTruckId, kOwnTank, kAutoEndAnywhere, {-1, -1}, 5},
      {"away from troops to supply", kSupplyTruckId, kOwnTank, kAutoEndNoOneToSupply, {-1, -1}, 4},
  };
  q->SetRuleOption(kRuleZoc, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int col = 0; col < q->Map().width; ++col) q->SetHexTroop(col, 2, kLayerGround, 0, 0);
    // Emptying row 2 removes only the hex entries. The records of possible third troops are
    // cleared too, so a case does not inherit the neighbour of the one before.
    for (int i = 0; i < 2; ++i) q->Troops().GetTroop(1, i)->Clear();
    q->Troops().GetTroop(0, 1)->Clear();
    NRXCTroop& t = Place(0, 0, c.mover, 1, 2);
    if (c.third == kEnemyTank) Place(1, 0, kTankId, 6, 2);
    if (c.third == kOwnTruck) Place(0, 1, kSupplyTruckId, 6, 2);
    if (c.third == kOwnTank) Place(0, 1, kTankId, 6, 2);
    // Must come before SetAutoCommandMode, because beginning an action puts the mode back to
    // kAutoEndAnywhere.
    q->BeginAutoTroopAction(0, 0, nullptr);
    auto range = std::make_shared<NRXCMoveRange>(q.game(), 0, 0);
    range->movePoints = t.fuel;
    range->Compute();
    q->actingRange = range;
    SetAutoCommandMode(*q, c.mode, c.target.col, c.target.row);
    ExecuteAutoCommand(*q, 5, 2, kCommandNone, 0, 0, 0);
    EXPECT_TRUE(OnHex(0, 0, c.endCol, 2)) << "at " << int{t.col} << "," << int{t.row};
    q->actingRange.reset();
  }
}

// Each action starts without the mode of the one before.
TEST_F(AutoCommandTest, AnActionBeginsWithoutTheLastActionsMode) {
  // A mode other than the default is set before each of the two calls, so each must do its own
  // reset for the check to hold.
  SetAutoCommandMode(*q, kAutoEndApproach, 5, 2);
  q->BeginAutoTroopAction(0, 0, nullptr);
  EXPECT_EQ(q->Action().autoCommandMode, kAutoEndAnywhere);
  SetAutoCommandMode(*q, kAutoEndOutsideZoc);
  q->SetCurrentTroop(0, 0);
  EXPECT_EQ(q->Action().autoCommandMode, kAutoEndAnywhere);
}

}  // namespace

namespace {

class FuelEndTest : public CommandGame {
 protected:
  FuelEndTest() {
    NRXCWeapon& jet = q.AddWeapon(kJetId, 0, 1, 1, 10);
    jet.moveType = 0;
    jet.packs[0].movePoints = 6;
    // Fuel 3 is exactly what the three hexes from column 2 to 4 cost. It is also half of the 6
    // move points, so the minimum burn for aircraft adds nothing on that route.
    jet.packs[0].fuel = 3;
    NRXCLandType& airport = q.AddLand(kTerrainBasic, "空港");
    airport.fuelClasses = 1u << 0;
    airportTerrain = q.LastLand();
    q->GetSide(0)->controller = kControllerUser;
  }
  static constexpr int kJetId = 17;
  int airportTerrain = 0;
};

TEST_F(FuelEndTest, AJetThatRunsDryOnOpenGroundCrashes) {
  Place(0, 0, kJetId, 1, 2);
  Act(0, 0);
  ExecuteTroopCommand(*q, RowRoute(2, 4, 2), 4, 2, kCommandNone, 0, 0, 0);
  EXPECT_FALSE(q->Troops().GetTroop(0, 0)->IsUsed());
  // The crash must take away the hex entries as well as the record, or the map would name a troop
  // that no longer exists.
  EXPECT_TRUE(NothingOfTableOnMap(0));
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.notices[0], 0);
  EXPECT_EQ(q->GetSide(0)->unitsLost, 1u);
}

TEST_F(FuelEndTest, AnAirportThatFuelsItsClassSavesIt) {
  q->Map().MapCell(4, 2)->terrain = static_cast<uint8_t>(airportTerrain);
  NRXCTroop& jet = Place(0, 0, kJetId, 1, 2);
  Act(0, 0);
  ExecuteTroopCommand(*q, RowRoute(2, 4, 2), 4, 2, kCommandNone, 0, 0, 0);
  EXPECT_TRUE(OnHex(0, 0, 4, 2));
  // The jet arrives just as empty as in the crash test. Only the terrain of the end hex differs,
  // so landing there is what saves it, and it is not refuelled by this command.
  EXPECT_EQ(jet.fuel, 0);
  EXPECT_TRUE(view.notices.empty());
}

// A short hop still burns half the move points of an aircraft in the air.
TEST_F(FuelEndTest, AnAircraftAwayFromABaseBurnsAtLeastHalfItsMovePoints) {
  q->Master().WeaponById(kJetId)->packs[0].fuel = 20;
  NRXCTroop& jet = Place(0, 0, kJetId, 1, 2);
  Act(0, 0);
  ExecuteTroopCommand(*q, RowRoute(2, 2, 2), 2, 2, kCommandNone, 0, 0, 0);
  // The hop costs 1, but half of 6 move points is 3 and the higher amount is charged.
  EXPECT_EQ(jet.fuel, 20 - 3);
  // Setting this rule to 1 lifts the minimum: the second hop costs its plain 1, which leaves 16.
  q->SetRuleOption(kRuleMinimumFuel, 1);
  Act(0, 0);
  ExecuteTroopCommand(*q, RowRoute(3, 3, 2), 3, 2, kCommandNone, 0, 0, 0);
  EXPECT_EQ(jet.fuel, 20 - 3 - 1);
}

}  // namespace

namespace {

class AmbushTest : public InterceptionTest {
 protected:
  AmbushTest() {
    q->SetRuleOption(kRuleInterception, 0);
    q->SetRuleOption(kRuleSearch, 1);
    q->GetSide(0)->controller = kControllerUser;
    // With no interception reach and the rule off, any damage to the moving tank has to come from
    // the ambush.
    q->Master().WeaponById(kTankId)->interception[kLayerGround] = 0;
  }
};

TEST_F(AmbushTest, AHiddenEnemyNextToTheEndHexStrikesFirstAndTheCommandIsNotCarriedOut) {
  NRXCBuilding& b = q.AddBuilding(0, 0, 4, 2);
  // The tank is able to capture, so a missing ability is not what leaves the building with owner
  // 0.
  q->Master().WeaponById(kTankId)->attributes |= kWeaponCaptures;
  NRXCTroop& t = Place(0, 0, kTankId, 1, 2);
  NRXCTroop& enemy = Place(1, 0, kTankId, 5, 2);
  q->RebuildInterceptMaps();
  // The ambush depends on the enemy being unseen when the walk starts. If side 0 already saw it,
  // the test would prove nothing.
  ASSERT_FALSE(q->IsTroopSeenBy(0, 1, 0));
  Act(0, 0);
  SetKnownDraws(*q, {});
  ExecuteTroopCommand(*q, RowRoute(2, 4, 2), 4, 2, kCommandCapture, 0, 0, 0);
  ASSERT_FALSE(view.notices.empty());
  EXPECT_EQ(view.notices[0], 6);
  EXPECT_LT(t.TotalStrength(), 30);
  EXPECT_EQ(enemy.TotalStrength(), 30);  // the ambushed troop does not fire back
  EXPECT_EQ(b.owner, 0);                  // no capture after the ambush
}

}  // namespace

namespace {

class DeliveryTest : public CommandGame {};

TEST_F(DeliveryTest, ATransportedTroopArrivingOnItsDestinationIsDelivered) {
  NRXCTroop& truck = Place(0, 0, kTruckId, 1, 2);
  NRXCTroop& inf = q.AddTroop(0, 1, kCivilianId, 1, 2);
  truck.SetCarried(0, 1);
  truck.flags |= kTroopCarriesCargo;
  inf.flags |= kTroopCarried;
  // The carrier is troop (0, 0), stored with both numbers one higher.
  inf.carrierTable = 1;
  inf.carrierIndex = 1;
  inf.goalMarks = 0x02;
  // The destination equals the end hex of the route, and that is what turns an ordinary arrival
  // into a delivery.
  inf.transportCol = 4;
  inf.transportRow = 2;
  Act(0, 0);
  ExecuteTroopCommand(*q, RowRoute(2, 4, 2), 4, 2, kCommandNone, 0, 0, 0);
  EXPECT_TRUE(OnHex(0, 0, 4, 2));
  EXPECT_FALSE(inf.IsUsed());
  EXPECT_FALSE(truck.flags & kTroopCarriesCargo);
  EXPECT_EQ(q->Progress().transportUnitsDelivered[0], 2);
  // Delivery frees the record just as a loss does, but it is counted in transportUnitsDelivered
  // and must not appear among the losses.
  EXPECT_EQ(q->GetSide(0)->unitsLost, 0u);
}

}  // namespace

namespace {

class DeterminismTest : public CommandGame {};

// The same start and pool walk the same way, byte for byte: the troop's
// record, the mined cells and the history.
TEST_F(DeterminismTest, AWalkOverMinesGivesTheSameGameFromTheSameStart) {
  q->randomPool.Fill();
  const NRXCRandomPool pool = q->randomPool;
  // Puts back all that a walk changes before it starts: the random pool, the history, the troop,
  // the hexes of the route and the mines. Anything left over from the first run would make the
  // second differ for a reason other than chance.
  auto walk = [&] {
    q->randomPool = pool;
    q->ClearHistory();
    Place(0, 0, kTankId, 1, 2);
    for (int c = 2; c <= 7; ++c) q->SetHexTroop(c, 2, kLayerGround, 0, 0);
    for (int c = 2; c <= 6; ++c) LandMines(c, 2);
    Act(0, 0);
    ExecuteTroopCommand(*q, RowRoute(2, 7, 2), 7, 2, kCommandNone, 0, 0, 0);
    std::vector<uint8_t> bytes(kTroopRecordSize);
    q->Troops().GetTroop(0, 0)->ToBytes(bytes.data());
    for (int c = 2; c <= 6; ++c) bytes.push_back(q->Map().MapCell(c, 2)->mineCount);
    const std::vector<uint8_t> history = q->History().ToBytes();
    bytes.insert(bytes.end(), history.begin(), history.end());
    return bytes;
  };
  const std::vector<uint8_t> first = walk();
  const std::vector<uint8_t> second = walk();
  EXPECT_EQ(first, second);
  // Makes sure that the histories compared above are not both empty.
  EXPECT_GT(q->GetHistoryCount(), 0u);
}

}  // namespace

namespace {

// A tank whose other form is a helicopter, in the low-air layer: with
// stacking the two forms stand in different layers of a hex.
class CrossLayerTransformTest : public CommandGame {
 protected:
  CrossLayerTransformTest() {
    q->SetRuleOption(kRuleStacking, 1);
    // baseWeapon holds the weapon id plus one. Each form names the other, so the change works in
    // both directions.
    q->Master().WeaponById(kTankId)->baseWeapon = kHeliId + 1;
    q->Master().WeaponById(kHeliId)->baseWeapon = kTankId + 1;
    heliLayer = q->Master().WeaponById(kHeliId)->layer;
  }

  // Every hex layer that names the troop.
  std::vector<std::pair<NRXCHexPoint, int>> EntriesOf(int table, int index) {
    std::vector<std::pair<NRXCHexPoint, int>> out;
    for (int r = 0; r < q->Map().height; ++r)
      for (int c = 0; c < q->Map().width; ++c)
        for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l)
          if (q->IsHexLayerTroop(c, r, l, table, index)) out.push_back({{c, r}, l});
    return out;
  }

  int heliLayer = 0;
};

// The hex entry follows the troop into its new form's layer, whether it stood
// on the hex or sat in a building, so a later move takes it along and no
// entry is left behind in the former layer.
TEST_F(CrossLayerTransformTest, TheHexEntryMovesToTheNewFormsLayer) {
  // If both forms shared a layer, the entry would have nowhere to move and the test would pass
  // without checking anything.
  ASSERT_NE(heliLayer, kLayerGround);
  for (const bool inBuilding : {false, true}) {
    SCOPED_TRACE(inBuilding ? "in a building" : "on the hex");
    NRXCTroop& t = Place(0, 0, kTankId, 3, 3);
    if (inBuilding) {
      NRXCBuilding& b = q.AddBuilding(1, 1, 3, 3);
      // A troop in a building is named by the garrison and not by the hex, so the entry made by
      // Place is taken out. The garrison pair {1, 0} stands for troop (0, 0): the table is stored
      // one higher, the index as it is.
      q->SetHexTroop(3, 3, kLayerGround, 0, 0);
      t.flags |= kTroopInBuilding;
      b.garrison[0] = {1, 0};
    }
    Act(0, 0);
    ExecuteTroopCommand(*q, {}, 3, 3, kCommandTransform, 0, 0, 0);
    ASSERT_EQ(t.weaponId, kHeliId);
    EXPECT_FALSE(t.flags & kTroopInBuilding);
    using Entries = std::vector<std::pair<NRXCHexPoint, int>>;
    EXPECT_EQ(EntriesOf(0, 0), (Entries{{{3, 3}, heliLayer}}));
    // The transformation has used up the troop's action, so the flag is cleared before the next
    // command. The cast is needed because ~ widens its operand to int.
    t.flags &= static_cast<uint16_t>(~kTroopActed);
    ExecuteTroopCommand(*q, RowRoute(4, 5, 3), 5, 3, kCommandNone, 0, 0, 0);
    EXPECT_TRUE(OnHex(0, 0, 5, 3));
    EXPECT_EQ(EntriesOf(0, 0), (Entries{{{5, 3}, heliLayer}}));
    // Clears up for the second pass: the helicopter's entry at its end hex, the building list, and
    // the hex's own reference to a building, which would otherwise outlive the list.
    q->SetHexTroop(5, 3, heliLayer, 0, 0);
    q->Buildings().clear();
    q->Map().HexOccupancy(3, 3)->building = 0;
  }
}

// Another troop in the new form's layer, seen or not, keeps the troop as it
// is: its entry is not overwritten.
TEST_F(CrossLayerTransformTest, ATakenLayerKeepsTheFormerForm) {
  NRXCTroop& t = Place(0, 0, kTankId, 3, 3);
  Place(1, 0, kHeliId, 3, 3);
  Act(0, 0);
  // The command is not offered, and run anyway it does nothing.
  EXPECT_FALSE(q->CanTransform(0, 0, 0));
  ExecuteTroopCommand(*q, {}, 3, 3, kCommandTransform, 0, 0, 0);
  EXPECT_EQ(t.weaponId, kTankId);
  EXPECT_TRUE(OnHex(0, 0, 3, 3));
  EXPECT_TRUE(OnHex(1, 0, 3, 3));
  // Only the low-air layer is emptied, and the command becomes available, so the other
  // helicopter's entry was the one thing that blocked it.
  q->SetHexTroop(3, 3, heliLayer, 0, 0);
  EXPECT_TRUE(q->CanTransform(0, 0, 0));
}

}  // namespace
