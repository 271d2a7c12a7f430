/*
 * Checks how a think order is stored in a troop's bytes and read back, which action codes the
 * catalogue knows, and which buildings a side may strike. The order tests need only a bare troop,
 * while the strike test builds a small game in which side 0 has an ally, a treaty partner and an
 * enemy.
 */
#include "game/think/think_order.h"

#include <gtest/gtest.h>

#include "game/state/game.h"
#include "game/state/query_fixture.h"
#include "game/think/action_codes.h"
#include "game/think/think_constants.h"

using namespace nrxc;

namespace {

TEST(ThinkOrderTest, ANewOrderIsWrittenWholeAndStaysInTheTroopBytes) {
  NRXCTroop t;
  NRXCThinkOrder::Write(t, kOrderBuildBridge, 7, 9, NRXCThinkOrder::PackHex(8, 9), 0x1234, 0xBEEF);
  NRXCThinkOrder::SetArg3(t, 5);
  // A new order overwrites every field, including stale arguments.
  NRXCThinkOrder::Write(t, kOrderGarrison, 3, 4, 12, 0, 0);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  EXPECT_EQ(o.orderCode, kOrderGarrison);
  EXPECT_EQ(o.orderCol, 3);
  EXPECT_EQ(o.orderRow, 4);
  EXPECT_EQ(o.orderArg1, 12);
  EXPECT_EQ(o.orderArg2, 0);
  EXPECT_EQ(o.orderArg3, 0);
  // The first argument lies in bytes 112 (low) and 113 (high).
  NRXCThinkOrder::SetArg1(t, 0xABCD);
  EXPECT_EQ(t.thinkByte112, 0xCD);
  EXPECT_EQ(t.thinkByte113, 0xAB);
  // -1 targets survive the 16-bit fields.
  NRXCThinkOrder::SetTarget(t, -1, -1);
  EXPECT_EQ(NRXCThinkOrder::Read(t).orderCol, -1);
  NRXCThinkOrder::Clear(t);
  const NRXCThinkOrder z = NRXCThinkOrder::Read(t);
  // Joining the six fields with a bitwise or gives 0 only if each of them is 0, so one check
  // covers the whole order.
  EXPECT_EQ(z.orderCode | z.orderCol | z.orderRow | z.orderArg1 | z.orderArg2 | z.orderArg3, 0);
}

TEST(ThinkOrderTest, PackedHexKeepsColumnLowAndRowHigh) {
  // The packed value is 17 * 256 + 254 = 4606. Column 254 is above 127, so reading the low byte as
  // signed would give -2 and fail the check.
  const uint16_t p = NRXCThinkOrder::PackHex(254, 17);
  EXPECT_EQ(p, 17 * 256 + 254);
  EXPECT_EQ(NRXCThinkOrder::PackedCol(p), 254);
  EXPECT_EQ(NRXCThinkOrder::PackedRow(p), 17);
}

TEST(ActionCodesTest, CatalogueCoversEveryCodeButThirtySix) {
  // Codes outside the two limits, and the one excepted inside them, must give null, so a caller
  // has to test the pointer before using it.
  for (int code = -1; code <= 60; ++code) {
    const NRXCThinkActionInfo* a = FindThinkAction(code);
    const bool expected = code >= kThinkActionFirst && code <= kThinkActionLast && code != kThinkActionNone;
    EXPECT_EQ(a != nullptr, expected) << code;
  }
  struct Case {
    int code;
    const char* name;
    int order0;
    int variant;
  } cases[] = {
      {1, "NRXCThinkStrategicTarget", 1, 0},      {5, "NRXCThinkPickUpInfantryOrder", 5, 0},
      {4, "NRXCThinkPickUpInfantry", 5, 0},       {19, "NRXCThinkFollowLeader", 16, 1},
      {49, "NRXCThinkHomeGuard", 34, 0},          {53, "NRXCThinkRegionPickUp", 35, 16},
      {29, "NRXCThinkTransportFerry", 22, 0},     {11, "NRXCThinkAttack", 0, 0},
  };
  for (const Case& c : cases) {
    const NRXCThinkActionInfo* a = FindThinkAction(c.code);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->className, c.name);
    EXPECT_EQ(a->orders[0], c.order0) << c.code;
    EXPECT_EQ(a->variant, c.variant) << c.code;
  }
  EXPECT_EQ(FindThinkAction(29)->orders[2], kOrderCargoDelivered);
}

TEST(ActionCodesTest, StrikeTestSparesOwnAlliedAndTreatyBuildings) {
  qtest::QueryGame q(8, 8);
  q.PlaySide(0);
  q.PlaySide(1);
  q.PlaySide(2);
  q.PlaySide(3);
  // The masks hold one bit per side, and each relation is entered for both partners. Side 3 gets
  // no bit, which leaves it hostile.
  q->GetSide(0)->allianceMask = 1 << 1;
  q->GetSide(1)->allianceMask = 1 << 0;
  q->GetSide(0)->treatyMask = 1 << 2;
  q->GetSide(2)->treatyMask = 1 << 0;
  q.AddBuilding(0, 0, 1, 1);  // 1: unowned in open land
  q.AddBuilding(0, 1, 2, 1);  // 2: own
  q.AddBuilding(0, 2, 3, 1);  // 3: allied
  q.AddBuilding(0, 3, 4, 1);  // 4: treaty partner
  q.AddBuilding(0, 4, 5, 1);  // 5: hostile
  q.AddBuilding(0, 0, 6, 1);  // 6: unowned in the treaty partner's land
  q->Map().MapCell(6, 1)->territory = 3;
  // References 1 to 6 are the buildings above; 0 and 99 match none of them and may be struck.
  // Strict matters for the treaty partner: references 4 and 6 are allowed without it and refused
  // with it, while own and allied buildings are spared even when it is 0.
  struct Case {
    int ref, strict;
    bool expected;
  } cases[] = {{0, 1, true},  {1, 1, true},  {2, 0, false}, {3, 0, false}, {4, 0, true},
               {4, 1, false}, {5, 1, true},  {6, 0, true},  {6, 1, false}, {99, 1, true}};
  for (const Case& c : cases) EXPECT_EQ(MayStrikeBuildingHex(*q, c.ref, 0, c.strict), c.expected) << c.ref;
}

}  // namespace
