/*
 * Checks the marks the game puts on map hexes for display, and two yes-or-no questions about its
 * troops. Every test starts from the same 8 by 8 map, where one troop of side 0 stands at 2,2 as
 * the acting troop with its move range already computed. Route previews are then read back through
 * the hex flags and the map cell bits.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/rules/action_state.h"
#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"

using namespace nrxc;

namespace {

class MapSupportTest : public ::testing::Test {
 protected:
  MapSupportTest() : q(8, 8) {
    q.AddWeapon(1);
    q.PlaySide(0);
    q->ResetMapCellBits();
    q.AddTroop(0, 0, 1, 2, 2);
    q->Action().actingSide = 0;
    q->Action().actingTroop = 0;
    q->actingRange = std::make_shared<NRXCMoveRange>(*q, 0, 0);
    // The points must be set before Compute, which floods with them.
    q->actingRange->movePoints = 5;
    q->actingRange->Compute();
  }
  qtest::QueryGame q;
};

TEST_F(MapSupportTest, PreviewToTheOwnHexDrawsOnlyTheTroopsMarks) {
  // Emptied so that the bit found at 2,2 can only come from MarkRouteTo.
  q->GetMapCellBits()->ClearAll();
  q->MarkRouteTo(2, 2, 0);
  EXPECT_EQ(q->HexFlags(2, 2), kHexShowSelected | kHexShowHead);
  EXPECT_TRUE(q->GetMapCellBits()->Test(2, 2));
  for (int c = 3; c < 8; ++c) EXPECT_EQ(q->HexFlags(c, 2), 0);
}

TEST_F(MapSupportTest, PreviewMarksThePathAndItsHead) {
  // A head mark left on the start hex must be gone once the route is drawn, hence the exact
  // comparison below.
  q->SetHexFlag(2, 2, kHexShowHead);
  q->MarkRouteTo(5, 2, 0);
  EXPECT_EQ(q->HexFlags(2, 2), kHexShowRoute);
  EXPECT_EQ(q->HexFlags(3, 2), kHexShowRoute);
  EXPECT_EQ(q->HexFlags(4, 2), kHexShowRoute);
  EXPECT_TRUE(q->HexFlags(5, 2) & kHexShowRoute);
  EXPECT_TRUE(q->HexFlags(5, 2) & kHexShowHead);
  EXPECT_TRUE(q->GetMapCellBits()->Test(4, 2));
  // Direct: the one hex.
  q->MarkRouteTo(7, 7, 1);
  EXPECT_TRUE(q->HexFlags(7, 7) & kHexShowRoute);
  EXPECT_EQ(q->HexFlags(6, 6), 0);
}

TEST_F(MapSupportTest, DisplayFlagTestsAndMarkedHexes) {
  q->SetHexFlag(1, 1, kHexShowSecondBand);
  EXPECT_TRUE(q->IsHexReachableMarked(1, 1));
  EXPECT_FALSE(q->IsHexTargetMarked(1, 1));
  q->SetHexFlag(1, 2, 0x1000);
  EXPECT_TRUE(q->IsHexTargetMarked(1, 2));
  EXPECT_FALSE(q->IsHexReachableMarked(1, 2));
  q->ClearMarkedHexes();
  // The result is the index of the new entry, counted from 0 after the clear; index 2 is then past
  // the end.
  EXPECT_EQ(q->AddMarkedHex(3, 4), 0);
  EXPECT_EQ(q->AddMarkedHex(5, 6), 1);
  int c = 0, r = 0;
  ASSERT_TRUE(q->GetMarkedHex(1, &c, &r));
  EXPECT_EQ(c, 5);
  EXPECT_EQ(r, 6);
  EXPECT_FALSE(q->GetMarkedHex(2, &c, &r));
}

TEST_F(MapSupportTest, RuleSwitchTests) {
  EXPECT_FALSE(q->NoTroopPlaced());
  q->GetTroop(0, 0)->flags |= kTroopInBuilding;
  EXPECT_TRUE(q->NoTroopPlaced());
  EXPECT_FALSE(q->NoCarrierUsed());
  // Assigned, not ORed, so the in-building flag is dropped as well.
  q->GetTroop(0, 0)->flags = kTroopCarried;
  EXPECT_TRUE(q->NoCarrierUsed());
}

}  // namespace
