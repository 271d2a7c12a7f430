// Destruction and removal of troops with nested cargo, and the breaking of
// alliances, treaties and the civilians' alliance.
#include <gtest/gtest.h>

#include "game/rules/combat_fixture.h"

using namespace ctest;

namespace {

class DestructionTest : public CombatFixture {
 protected:
  DestructionTest() { game().Progress().turn = 3; }
  // Troop (table, index) carries (cargoTable, cargoIndex) in slot k.
  void Load(int table, int index, int cargoTable, int cargoIndex, int k) {
    NRXCTroop* carrier = game().Troops().GetTroop(table, index);
    NRXCTroop* cargo = game().Troops().GetTroop(cargoTable, cargoIndex);
    if (cargoTable == kCivilianSide)
      carrier->SetCarriedCivilian(k, cargoIndex);
    else
      carrier->SetCarried(k, cargoIndex);
    cargo->flags |= kTroopCarried;
    cargo->carrierTable = static_cast<uint8_t>(table + 1);
    cargo->carrierIndex = static_cast<uint16_t>(index + 1);
  }
  // No troop in use anywhere names a carried troop that is not in use.
  void ExpectNoDanglingCargo() {
    for (int t = 0; t <= kCivilianSide; ++t)
      for (int i = 0; i < game().Troops().GetTroopCount(t); ++i) {
        const NRXCTroop* c = game().Troops().GetTroop(t, i);
        if (!c->IsUsed()) {
          EXPECT_EQ(c->cargo[0] | c->cargo[1] | c->cargo[7], 0) << t << "," << i;
          continue;
        }
        for (int k = 0; k < kCargoWords; ++k) {
          int qt = t;
          const int q = c->CarriedTroop(k, &qt) - 1;
          if (q >= 0) {
            EXPECT_TRUE(game().Troops().GetTroop(qt, q)->IsUsed()) << t << "," << i << " slot " << k;
          }
        }
      }
  }
};

}  // namespace

TEST_F(DestructionTest, ACarrierTakesItsCargoAndTheCargosCargoOnce) {
  Place(0, 0, kTruckId, 2, 2);
  q.AddTroop(0, 1, kTruckId, 2, 2);
  q.AddTroop(0, 2, kGunId, 2, 2).goalMarks = 0x01;
  q.AddTroop(kCivilianSide, 0, kSoldierId, 2, 2);
  Load(0, 0, 0, 1, 0);
  Load(0, 1, 0, 2, 3);
  Load(0, 1, kCivilianSide, 0, 4);
  // A damaged file closes the ring: the innermost carries the outermost.
  game().Troops().GetTroop(0, 2)->SetCarried(0, 0);
  game().SetHexTroop(2, 2, kLayerGround, 0, 0);
  game().DestroyTroop(0, 0, 0);
  for (auto [t, i] : {std::pair{0, 0}, {0, 1}, {0, 2}, {kCivilianSide, 0}})
    EXPECT_FALSE(game().Troops().GetTroop(t, i)->IsUsed()) << t << "," << i;
  // Losses counted once each: 5 + 5 + 10 units of side 0, no civilian loss.
  EXPECT_EQ(game().GetSide(0)->unitsLost, 20u);
  EXPECT_EQ(game().victoryCheckFlags, 0x06);
  EXPECT_EQ(game().Action().lossesChanged, 1);
  int recorded = 0;
  for (int e = 0; e < 100; ++e) recorded += game().GetTroopExtra(0, e)->IsFree() ? 0 : 1;
  EXPECT_EQ(recorded, 3);
  ExpectNoDanglingCargo();
}

TEST_F(DestructionTest, DestroyingCargoClearsItsCarriersSlot) {
  Place(0, 0, kTruckId, 2, 2);
  q.AddTroop(0, 1, kGunId, 2, 2);
  Load(0, 0, 0, 1, 2);
  game().DestroyTroop(0, 1, 0);
  EXPECT_TRUE(game().Troops().GetTroop(0, 0)->IsUsed());
  EXPECT_EQ(game().Troops().GetTroop(0, 0)->cargo[2], 0);
  ExpectNoDanglingCargo();
}

TEST_F(DestructionTest, CiviliansAndMissilesCountNoLossAndTheActingTroopKeepsItsRecord) {
  q.AddTroop(kCivilianSide, 3, kSoldierId, 1, 1);
  game().DestroyTroop(kCivilianSide, 3, 0);
  EXPECT_FALSE(game().Troops().GetTroop(kCivilianSide, 3)->IsUsed());
  q.AddTroop(101, 0, kGunId, 1, 1);
  game().DestroyTroop(101, 0, 0);
  EXPECT_FALSE(game().Troops().GetTroop(101, 0)->IsUsed());
  EXPECT_EQ(game().GetSide(1)->unitsLost, 0u);
  EXPECT_EQ(game().victoryCheckFlags, 0);

  Place(0, 0, kTruckId, 2, 2);
  q.AddTroop(0, 1, kGunId, 2, 2);
  Load(0, 0, 0, 1, 0);
  game().DestroyTroop(0, 0, 1);
  const NRXCTroop* kept = game().Troops().GetTroop(0, 0);
  EXPECT_TRUE(kept->IsUsed());
  EXPECT_EQ(kept->LivingUnits(), 0);
  EXPECT_EQ(kept->cargo[0], 0);
  EXPECT_EQ(kept->destroyedMark, 1);
  EXPECT_FALSE(game().Troops().GetTroop(0, 1)->IsUsed());
  // Destroyed again later: not recorded twice.
  game().DestroyTroop(0, 0, 0);
  int recorded = 0;
  for (int e = 0; e < 100; ++e) recorded += game().GetTroopExtra(0, e)->IsFree() ? 0 : 1;
  EXPECT_EQ(recorded, 2);
}

TEST_F(DestructionTest, RemovalCountsEvacuatedUnitsOnlyForADelivery) {
  Place(0, 0, kTruckId, 2, 2);
  q.AddTroop(0, 1, kGunId, 2, 2);
  Load(0, 0, 0, 1, 0);
  game().Action().removingDelivered = 1;
  game().RemoveTroop(0, 0);
  game().Action().removingDelivered = 0;
  EXPECT_EQ(game().GetSide(0)->unitsEvacuated, 15u);
  EXPECT_EQ(game().GetSide(0)->unitsLost, 0u);
  q.AddTroop(0, 2, kGunId, 2, 2);
  game().RemoveTroop(0, 2);
  EXPECT_EQ(game().GetSide(0)->unitsEvacuated, 15u);
  ExpectNoDanglingCargo();
}

TEST_F(DestructionTest, BreakingAnAllianceEmptiesBothSidesGarrisons) {
  const int city = q.LastLand() + 1;
  q.AddLand(kTerrainKindCapital, "都市");
  game().GetSide(2)->allianceMask = 0b100100;
  game().GetSide(5)->allianceMask = 0b100100;
  game().GetSide(1)->allianceMask = 0b000110;
  game().GetSide(2)->allianceMask |= 0b10;
  NRXCBuilding& of2 = q.AddBuilding(city, 3, 4, 4);
  NRXCBuilding& of5 = q.AddBuilding(city, 6, 6, 6);
  q.AddTroop(5, 0, kGunId, 4, 4).flags |= kTroopInBuilding;
  q.AddTroop(1, 0, kGunId, 4, 4).flags |= kTroopInBuilding;
  q.AddTroop(2, 0, kGunId, 6, 6).flags |= kTroopInBuilding;
  of2.garrison[0] = {6, 0};
  of2.garrison[1] = {2, 0};
  game().GetBuilding(1)->garrison[2] = {3, 0};
  (void)of5;
  game().BreakAlliance(2);
  EXPECT_EQ(game().GetSide(2)->allianceMask, 0b100);
  EXPECT_EQ(game().GetSide(5)->allianceMask, 0b100000);
  EXPECT_EQ(game().GetSide(1)->allianceMask, 0b010);
  EXPECT_FALSE(game().Troops().GetTroop(5, 0)->IsUsed());
  EXPECT_FALSE(game().Troops().GetTroop(2, 0)->IsUsed());
  // Side 1's troop in side 2's building also goes: it is of another side.
  EXPECT_FALSE(game().Troops().GetTroop(1, 0)->IsUsed());
  for (int i = 0; i < 2; ++i)
    for (const NRXCGarrisonSlot& g : game().GetBuilding(i)->garrison) EXPECT_EQ(g.side, 0);

  game().CivilianBlock()[0] = 0b1111;
  game().LeaveCivilianAlliance(2);
  EXPECT_EQ(game().CivilianBlock()[0], 0b1011);
  game().GetSide(3)->treatyMask = 0b10010;
  game().GetSide(4)->treatyMask = 0b01000;
  game().BreakTreaty(4, 3);
  EXPECT_EQ(game().GetSide(3)->treatyMask, 0b00010);
  EXPECT_EQ(game().GetSide(4)->treatyMask, 0);
}

// A troop taken off where its record no longer stands (its hex changed while
// it moved or fought) leaves no hex naming its freed slot, in the occupant
// or the reserved slots: the next troop of that slot does not inherit it.
TEST_F(DestructionTest, NoHexNamesAFreedSlot) {
  struct Case {
    bool remove;  // RemoveTroop instead of DestroyTroop
    bool reserved;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    Place(1, 4, kGunId, 5, 5);
    game().SetHexTroop(7, 7, kLayerGround, 2, 4);  // left behind at an earlier hex
    if (c.reserved) {
      game().SetRuleOption(kRuleProductionCount, 1);
      game().SetHexTroopAny(3, 3, kLayerGround, 2, 4);
    }
    NRXCTroop* t = game().Troops().GetTroop(1, 4);
    t->col = 6;
    t->row = 6;
    if (c.remove)
      game().RemoveTroop(1, 4);
    else
      game().DestroyTroop(1, 4, 0);
    NRXCHexTroopRef r;
    for (auto [col, row] : {std::pair{5, 5}, {7, 7}, {3, 3}}) {
      EXPECT_FALSE(game().GetHexTroop(col, row, kLayerGround, &r)) << col << "," << row << " remove " << c.remove;
      EXPECT_FALSE(game().GetHexTroop2(col, row, kLayerGround, &r)) << col << "," << row << " remove " << c.remove;
    }
    game().SetRuleOption(kRuleProductionCount, 0);
  }
}
