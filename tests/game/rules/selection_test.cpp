// Selecting a troop: its action begins, its reach is marked, the way of a
// standing automatic move is shown; the automatic-move group.
#include <gtest/gtest.h>

#include "game/rules/combat_fixture.h"
#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"

using namespace ctest;

namespace {

// Changes the shared fixture's gun to 3 move points, 5 second move points and 40 fuel, three
// different numbers, so a test can tell from the selected points which value was used. Side 0's
// troop 0 stands at (5, 5) with full fuel.
class SelectionTest : public CombatFixture {
 protected:
  SelectionTest() {
    game().ResetMapCellBits();
    NRXCWeapon* gun = game().Master().WeaponById(kGunId);
    gun->packs[0].movePoints = 3;
    gun->packs[0].secondMovePoints = 5;
    gun->packs[0].fuel = 40;
    NRXCTroop& t = Place(0, 0, kGunId, 5, 5);
    t.fuel = 40;
    game().Progress().currentSide = 0;
  }
  // Counts the hexes that have at least one of the given bits. A hex with several of them counts
  // once, so a result of 0 for combined bits means that none of them is set anywhere on the map.
  int Count(uint16_t bit) {
    int n = 0;
    for (int r = 0; r < game().Map().height; ++r)
      for (int c = 0; c < game().Map().width; ++c) n += (game().HexFlags(c, r) & bit) ? 1 : 0;
    return n;
  }
};

}  // namespace

// With fast movement on, both point values come from the gun's pack. The first band must cover
// more than the troop's own hex, and ending the action must take the bands and the selection mark
// off the whole map.
TEST_F(SelectionTest, ASelectionBeginsTheActionAndMarksItsBands) {
  game().SetRuleOption(kRuleFastMove, 1);
  game().SelectTroop(0, 0, 0);
  EXPECT_EQ(game().actionBusy, 1);
  EXPECT_EQ(game().ActingSide(), 0);
  EXPECT_EQ(game().Action().selectedMovePoints, 3);
  EXPECT_EQ(game().Action().selectedSecondPoints, 5);
  EXPECT_EQ(game().actingRange, game().selectedRange);
  EXPECT_EQ(game().HexFlags(5, 5) & (kHexShowSelected | kHexShowHead), kHexShowSelected | kHexShowHead);
  EXPECT_GT(Count(kHexShowBand), 1);
  EXPECT_GT(Count(kHexShowSecondBand), 0);
  EXPECT_EQ(view.Count("ShowTroop0,0"), 1u);
  game().EndTroopAction();
  EXPECT_EQ(Count(kHexShowBand | kHexShowSecondBand | kHexShowSelected), 0);
}

// A troop that has acted gets 0 points of both kinds, even with fast movement on. Its own hex
// costs nothing, so it is the one hex left in the band.
TEST_F(SelectionTest, AnActedTroopShowsOnlyItsOwnHexAndNoSecondBand) {
  game().SetRuleOption(kRuleFastMove, 1);
  game().Troops().GetTroop(0, 0)->flags |= kTroopActed;
  game().SelectTroop(0, 0, 0);
  EXPECT_EQ(game().Action().selectedMovePoints, 0);
  EXPECT_EQ(game().Action().selectedSecondPoints, 0);
  EXPECT_EQ(Count(kHexShowSecondBand), 0);
  EXPECT_EQ(Count(kHexShowBand), 1);
}

// Troop 1 is added first and so leads the group. Its 9 fuel replaces the pack's 3 move points, and
// there are no second points although fast movement is on. Clearing the mark list also empties the
// group and ends the picking.
TEST_F(SelectionTest, GroupPickingUsesTheFuelWithoutASecondBand) {
  game().SetRuleOption(kRuleFastMove, 1);
  Place(0, 1, kGunId, 7, 7).fuel = 9;
  game().BeginGroupSelection();
  game().AddSelectedTroop(0, 1);
  game().AddSelectedTroop(0, 0);
  game().CompleteGroupSelection();
  game().SelectTroop(5, 5, 1);  // from the group: its leader
  EXPECT_EQ(game().ActingTroop(), 1);
  EXPECT_EQ(game().Action().selectedMovePoints, 9);
  EXPECT_EQ(game().Action().selectedSecondPoints, 0);
  EXPECT_EQ(game().selectedRange->useMarks, 0);
  EXPECT_EQ(game().Action().groupComplete, 1);
  game().ClearHexMarkList();
  EXPECT_EQ(Count(0x2000), 0);
  EXPECT_EQ(game().SelectedTroopCount(), 0);
  EXPECT_EQ(game().Action().groupSelecting, 0);
}

// The order has a way point at (5, 8) and a troop as its target. The target fields therefore hold
// side 1 and index 0, and the mark belongs on the hex where that troop stands, (9, 8), not on hex
// (1, 0).
TEST_F(SelectionTest, AStandingOrderShowsItsWayAndATargetOnlyWhenItIsThere) {
  NRXCTroop& t = *game().Troops().GetTroop(0, 0);
  t.autoMoveSet = 1;
  t.autoMoveWaypointCount = 1;
  t.autoMoveWaypoints[0] = 5;
  t.autoMoveWaypoints[1] = 8;
  t.autoMoveTargetIsTroop = 1;
  t.autoMoveTargetCol = 1;  // side 1's troop 0
  t.autoMoveTargetRow = 0;
  Place(1, 0, kGunId, 9, 8);
  game().SelectTroop(0, 0, 0);
  EXPECT_TRUE(game().HexFlags(5, 8) & kHexShowAutoTarget);
  EXPECT_TRUE(game().HexFlags(9, 8) & kHexShowAutoTarget);
  EXPECT_GT(Count(kHexShowAutoRoute), 0);
  game().EndTroopAction();
  // The target troop gone: the way points stay, no target.
  game().Troops().GetTroop(1, 0)->Clear();
  game().SelectTroop(0, 0, 0);
  EXPECT_TRUE(game().HexFlags(5, 8) & kHexShowAutoTarget);
  EXPECT_FALSE(game().HexFlags(9, 8) & kHexShowAutoTarget);
}

// Unlike SelectTroop, this neither sets actionBusy nor builds a range. It does set the acting side
// and resets the victory check flags, here from 3 to 0.
TEST_F(SelectionTest, SetCurrentTroopKeepsTheActionByte) {
  game().actionBusy = 0;
  game().victoryCheckFlags = 3;
  game().SetCurrentTroop(0, 0);
  EXPECT_EQ(game().actionBusy, 0);
  EXPECT_EQ(game().victoryCheckFlags, 0);
  EXPECT_EQ(game().ActingSide(), 0);
  EXPECT_FALSE(game().selectedRange);
}
