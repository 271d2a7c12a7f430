#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/state/game.h"
#include "game/state/query_fixture.h"
#include "game/state/troops/building_index.h"

using namespace nrxc;

namespace {

constexpr int kTransportId = 1;  // ground transport: slots {0x80 cap 4, 0xE0 cap 2}, then infantry
constexpr int kFighterId = 2;    // carry class 0x80
constexpr int kHeliId = 3;       // carry class 0x20
constexpr int kInfantryId = 4;   // carry class 0x02, two units
constexpr int kTruckId = 5;      // ground carrier of infantry, eight slots

class CargoTest : public ::testing::Test {
 protected:
  CargoTest() {
    NRXCWeapon& transport = q.AddWeapon(kTransportId, 20, kLayerGround, 10, 10);
    transport.carryAccept[0] = 0xE0;
    transport.carryCapacity[0] = 2;
    transport.carryAccept[1] = 0x80;
    transport.carryCapacity[1] = 4;
    transport.carryAccept[2] = kCarryInfantry;
    transport.carryCapacity[2] = 10;
    q.AddWeapon(kFighterId, 0, 1, 2, 10).carryClass = kCarryShipborne;
    q.AddWeapon(kHeliId, 13, 2, 2, 10).carryClass = kCarryHelicopter;
    q.AddWeapon(kInfantryId, 20, kLayerGround, 2, 10).carryClass = kCarryInfantry;
    NRXCWeapon& truck = q.AddWeapon(kTruckId, 20, kLayerGround, 10, 10);
    truck.carryClass = kCarryInfantry;
    for (int i = 0; i < 8; ++i) {
      truck.carryAccept[i] = kCarryInfantry;
      truck.carryCapacity[i] = 10;
    }
  }

  NRXCTroop& Troop(int table, int index) { return *q->Troops().GetTroop(table, index); }

  // Puts (table, index) into word k of the carrier with both sides' fields.
  void Board(int carrierTable, int carrierIndex, int k, int table, int index) {
    NRXCTroop& carrier = Troop(carrierTable, carrierIndex);
    if (table == kCivilianSide)
      carrier.SetCarriedCivilian(k, index);
    else
      carrier.SetCarried(k, index);
    carrier.flags |= kTroopCarriesCargo;
    NRXCTroop& cargo = Troop(table, index);
    cargo.flags |= kTroopCarried;
    cargo.carrierTable = static_cast<uint8_t>(carrierTable + 1);
    cargo.carrierIndex = static_cast<uint16_t>(carrierIndex + 1);
  }

  qtest::QueryGame q;
};

TEST_F(CargoTest, CargoTakesTheSlotWithTheSmallestAcceptMask) {
  q.AddTroop(0, 0, kTransportId, 2, 2);
  q.AddTroop(0, 1, kFighterId, 2, 2);
  ASSERT_TRUE(Troop(0, 0).LoadTroop(*q, 0, 1, 0));
  EXPECT_EQ(Troop(0, 0).cargo[0], 2);
  EXPECT_TRUE(Troop(0, 0).flags & kTroopCarriesCargo);
  // The fighter took the 0x80 slot: the 0xE0 slot is left for a helicopter.
  EXPECT_TRUE(Troop(0, 0).HasRoomFor(*q, kCarryHelicopter, 2, 0));
  EXPECT_FALSE(Troop(0, 0).HasRoomFor(*q, kCarryHelicopter, 3, 0));  // capacity 2
  EXPECT_EQ(Troop(0, 0).FreeSlotsFor(*q, kCarryShipborne, 0), 1);
  EXPECT_EQ(Troop(0, 0).FreeSlotsFor(*q, kCarryHelicopter, 0), 1);
  // The estimate weighs the weapon's class against this troop's own units.
  EXPECT_FALSE(Troop(0, 0).CanLoad(*q, 0, kHeliId));

  // A second fighter takes the 0xE0 slot; then no helicopter fits.
  q.AddTroop(0, 2, kFighterId, 2, 2);
  ASSERT_TRUE(Troop(0, 0).LoadTroop(*q, 0, 2, 0));
  EXPECT_FALSE(Troop(0, 0).HasRoomFor(*q, kCarryHelicopter, 1, 0));
  q.AddTroop(0, 3, kHeliId, 2, 2);
  EXPECT_FALSE(Troop(0, 0).LoadTroop(*q, 0, 3, 0));
  EXPECT_TRUE(Troop(0, 0).CanCarry(*q, 0, 3));  // occupancy not considered
}

TEST_F(CargoTest, CargoWordsAndCivilians) {
  NRXCTroop& t = Troop(0, 0);
  t.cargo[4] = 0x8000 | 3;
  int table = 0;
  EXPECT_EQ(t.CarriedTroop(4, &table), 3);
  EXPECT_EQ(table, kCivilianSide);
  EXPECT_TRUE(t.CarriesCivilians());
  t.SetCarried(1, 6);
  table = 0;
  EXPECT_EQ(t.CarriedTroop(1, &table), 7);
  EXPECT_EQ(table, 0);
  EXPECT_EQ(t.CarriedTroop(2, &table), 0);
  t.ClearCarried(4);
  EXPECT_FALSE(t.CarriesCivilians());
}

TEST_F(CargoTest, UnloadingTheLastCargoClearsTheCarryFlag) {
  q.AddTroop(0, 0, kTruckId, 2, 2);
  q.AddTroop(0, 1, kInfantryId, 2, 2);
  q.AddTroop(8, 2, kInfantryId, 2, 2);
  ASSERT_TRUE(Troop(0, 0).LoadTroop(*q, 0, 1, 0));
  ASSERT_TRUE(Troop(0, 0).LoadTroop(*q, 8, 2, 0));
  EXPECT_EQ(Troop(0, 0).cargo[1], 0x8000 | 3);
  Troop(0, 0).UnloadTroop(0, 1);
  EXPECT_TRUE(Troop(0, 0).flags & kTroopCarriesCargo);
  Troop(0, 0).UnloadTroop(8, 2);
  EXPECT_FALSE(Troop(0, 0).flags & kTroopCarriesCargo);
  for (uint16_t w : Troop(0, 0).cargo) EXPECT_EQ(w, 0);
}

TEST_F(CargoTest, NestingLimitCountsBothTrees) {
  // A truck whose tree holds 34 troops aboard (two levels deep).
  const int root = 0;
  q.AddTroop(0, root, kTruckId, 3, 3);
  int next = 1;
  std::vector<int> level1;
  for (int k = 0; k < 8; ++k) {
    q.AddTroop(0, next, kTruckId, 3, 3);
    Board(0, root, k, 0, next);
    level1.push_back(next++);
  }
  for (int carrier : level1) {
    for (int k = 0; k < 8 && next <= 34; ++k) {
      q.AddTroop(0, next, kInfantryId, 3, 3);
      Board(0, carrier, k, 0, next++);
    }
  }
  ASSERT_EQ(Troop(0, root).CountCargoDeep(*q, 0), 34);
  q.AddTroop(0, 100, kInfantryId, 3, 3);
  EXPECT_TRUE(Troop(0, root).CargoDepthAllows(*q, 0, 100, 0));  // 34 + 1 = 35

  // With one more aboard the new troop no longer fits; troops already
  // aboard pass again.
  q.AddTroop(0, 35, kInfantryId, 3, 3);
  Board(0, level1[4], 2, 0, 35);
  ASSERT_EQ(Troop(0, root).CountCargoDeep(*q, 0), 35);
  EXPECT_FALSE(Troop(0, root).CargoDepthAllows(*q, 0, 100, 0));
  EXPECT_TRUE(Troop(0, root).CargoDepthAllows(*q, 0, 35, 0));
  EXPECT_TRUE(Troop(0, root).HoldsInCargo(*q, 0, 35, 0, 0));
  EXPECT_FALSE(Troop(0, root).HoldsInCargo(*q, 0, 35, 0, 1));  // not a direct cargo
  EXPECT_TRUE(Troop(0, root).HoldsInCargo(*q, 0, level1[4], 0, 1));
}

TEST_F(CargoTest, TransportDestinationFoundThroughNestedCargo) {
  q.AddTroop(0, 0, kTransportId, 1, 1);  // the ship
  q.AddTroop(0, 1, kTruckId, 1, 1);      // a vehicle aboard
  q.AddTroop(0, 2, kInfantryId, 1, 1);   // transport troop inside the vehicle
  Board(0, 0, 3, 0, 1);
  Board(0, 1, 0, 0, 2);
  Troop(0, 2).goalMarks = 0x02;
  Troop(0, 2).transportCol = 6;
  Troop(0, 2).transportRow = 7;
  int col = -1, row = -1;
  ASSERT_TRUE(Troop(0, 0).FindTransportTarget(*q, &col, &row, 0));
  EXPECT_EQ(col, 6);
  EXPECT_EQ(row, 7);
  EXPECT_FALSE(Troop(0, 2).FindTransportTarget(*q, &col, &row, 0));
  EXPECT_EQ(Troop(0, 0).FindCargoOfType(*q, 0, 20), 2);  // index + 1 of the vehicle
  EXPECT_EQ(Troop(0, 0).FindCargoOfType(*q, 0, 13), 0);

  Troop(0, 0).col = 4;
  Troop(0, 0).row = 5;
  Troop(0, 0).MoveCargoWith(*q, 0);
  EXPECT_EQ(Troop(0, 2).col, 4);
  EXPECT_EQ(Troop(0, 2).row, 5);
}

TEST_F(CargoTest, CarryStrengthRuleComparesTenths) {
  q->SetRuleOption(kRuleCarryStrength, 1);
  q.AddTroop(0, 0, kTruckId, 2, 2, 3);     // 3 tenths
  q.AddTroop(0, 1, kInfantryId, 2, 2, 1);  // one of two units: 5 tenths
  EXPECT_FALSE(Troop(0, 0).CanLoadDirect(*q, 0, 1, 0, 0));
  q->SetRuleOption(kRuleCarryStrength, 0);
  EXPECT_TRUE(Troop(0, 0).CanLoadDirect(*q, 0, 1, 0, 0));
  EXPECT_TRUE(Troop(0, 0).CanTakeAboard(*q, 0, 1, 0, 0, 2, 2, 1));
  // Civilian carriers and carriers in production load nothing.
  EXPECT_FALSE(Troop(0, 0).CanLoadDirect(*q, 0, 1, 8, 0));
  Troop(0, 0).flags |= kTroopInProduction;
  EXPECT_FALSE(Troop(0, 0).CanLoadDirect(*q, 0, 1, 0, 0));
  EXPECT_FALSE(Troop(0, 0).CanTakeAboard(*q, 0, 1, 0, 0, 2, 2, 1));
}

// The site test asks whether the outermost carrier may stop on the hex for
// the carrier's side: the owner of a building there decides.
TEST_F(CargoTest, BoardingSiteIsJudgedForTheCarriersSide) {
  const int city = q.LastLand() + 1;
  q.AddLand(kTerrainMiddleCity, "都市");
  q.PlaySide(0);
  q.PlaySide(3);
  q.AddTroop(0, 0, kTruckId, 2, 2);
  q.AddTroop(0, 1, kInfantryId, 2, 3);
  NRXCBuilding& b = q.AddBuilding(city, 3 + 1, 2, 2);  // side 3's city
  EXPECT_FALSE(CanBoardAt(*q, 0, 0, 0, 1, -1, -1, 0));
  EXPECT_FALSE(CanBoardAt(*q, 0, 0, 0, 1, -1, -1, 1));
  b.owner = 0 + 1;
  EXPECT_TRUE(CanBoardAt(*q, 0, 0, 0, 1, -1, -1, 0));
  // An ally's city serves as well.
  b.owner = 3 + 1;
  q->GetSide(3)->allianceMask = 0x09;
  EXPECT_TRUE(CanBoardAt(*q, 0, 0, 0, 1, -1, -1, 0));
  // Helicopters and aircraft board anywhere.
  q->GetSide(3)->allianceMask = 0x08;
  q.AddTroop(0, 2, kHeliId, 2, 3);
  EXPECT_TRUE(CanBoardAt(*q, 0, 0, 0, 2, -1, -1, 0));
}

// A damaged saved game can hold a cargo loop: two troops that carry each
// other in every word. Every walk must end, and a bounded number of troops is
// visited.
TEST_F(CargoTest, CargoLoopsEndEveryWalk) {
  q.AddTroop(0, 0, kTruckId, 2, 2);
  q.AddTroop(0, 1, kTruckId, 2, 2);
  for (int k = 0; k < 8; ++k) {
    Troop(0, 0).SetCarried(k, 1);
    Troop(0, 1).SetCarried(k, 0);
  }
  for (int i : {0, 1}) {
    Troop(0, i).flags |= kTroopCarriesCargo | kTroopCarried;
    Troop(0, i).carrierTable = 1;
    Troop(0, i).carrierIndex = static_cast<uint16_t>(2 - i);
  }
  Troop(0, 1).goalMarks = 0;
  q.AddTroop(0, 2, kInfantryId, 2, 2);

  const NRXCTroop& a = Troop(0, 0);
  EXPECT_GT(a.CountCargoDeep(*q, 0), kCargoNestingLimit);
  EXPECT_FALSE(a.CargoDepthAllows(*q, 0, 2, 0));
  EXPECT_FALSE(a.HoldsInCargo(*q, 0, 2, 0, 0));
  EXPECT_FALSE(a.CanLoadInto(*q, 0, 2, 0, 0, -1, -1));
  std::vector<uint32_t> targets;
  a.CollectLoadTargets(*q, &targets, 0, 2, 0, 0);
  EXPECT_LE(targets.size(), size_t{kCargoNestingLimit + 2});
  int col = -1, row = -1;
  EXPECT_FALSE(a.FindTransportTarget(*q, &col, &row, 0));
  // The carrier chain of the loop never reaches an outermost troop.
  EXPECT_TRUE(CanBoardAt(*q, 0, 0, 0, 2, -1, -1, 0));
  Troop(0, 0).MoveCargoWith(*q, 0);

  // Losing strength cuts the cargo along the loop (which comes back to the
  // carrier itself) and stops.
  const int16_t half[10] = {10, 10, 10, 10, 10};
  Troop(0, 0).SetUnitStrengths(*q, 0, half, 1);
  EXPECT_GE(Troop(0, 0).LivingUnits(), 1);
  EXPECT_LE(Troop(0, 0).LivingUnits(), 5);
  EXPECT_LE(Troop(0, 1).LivingUnits(), 5);
}

TEST_F(CargoTest, CarrierLostStrengthRemembersWhatItSaw) {
  q.AddTroop(0, 0, kTruckId, 2, 2);
  q.AddTroop(0, 1, kInfantryId, 2, 2);
  Board(0, 0, 0, 0, 1);
  NRXCTroop& cargo = Troop(0, 1);
  EXPECT_FALSE(cargo.CarrierLostStrength(*q));
  EXPECT_EQ(cargo.carrierStrengthSeen, 100);
  Troop(0, 0).units[9] = 0;
  EXPECT_TRUE(cargo.CarrierLostStrength(*q));
  EXPECT_EQ(cargo.carrierStrengthSeen, 100);
  cargo.carrierIndex = 600;  // not a used slot of the table
  EXPECT_FALSE(cargo.CarrierLostStrength(*q));
}

// An empty carrier takes a cargo whose own tree holds up to 34 troops: the
// cargo and its tree together make the nesting limit.
TEST_F(CargoTest, AnEmptyCarrierWeighsTheCargosOwnTree) {
  for (int nested : {33, 34, 35}) {
    for (int i = 0; i < 40; ++i) Troop(0, i).Clear();
    q.AddTroop(0, 0, kTruckId, 2, 2);  // the empty carrier
    q.AddTroop(0, 1, kTruckId, 2, 2);  // the cargo, a truck with trucks aboard
    std::vector<int> carriers = {1};
    int next = 2;
    for (size_t c = 0; c < carriers.size() && next < 2 + nested; ++c)
      for (int k = 0; k < kCargoWords && next < 2 + nested; ++k) {
        q.AddTroop(0, next, kTruckId, 2, 2);
        Board(0, carriers[c], k, 0, next);
        carriers.push_back(next++);
      }
    ASSERT_EQ(Troop(0, 1).CountCargoDeep(*q, 0), nested);
    const bool fits = nested + 1 <= kCargoNestingLimit;
    EXPECT_EQ(Troop(0, 0).CanLoadInto(*q, 0, 1, 0, 0, -1, -1), fits) << nested;
    EXPECT_EQ(Troop(0, 0).CargoDepthAllows(*q, 0, 1, 0), fits) << nested;
    q->SetHexTroop(2, 2, 0, 1, 0);
    EXPECT_EQ(q->CanLoad(0, 1, 2, 2), fits) << nested;
  }
}

// ---- The load questions against the plain searches ----
//
// The searches as first written, from the walks they are made of: the depth
// test walks the carrier's tree twice and the cargo's once for every
// carrier of the search, the direct test looks the cargo up again, the hex
// lists its troops in a vector.

const NRXCTroop* PlainTroopAt(const NRXCGame& g, int table, int index) {
  if (!NRXCTroopTables::IsTroopTable(table) || index < 0 || index >= kTroopSlots || index >= g.Troops().GetTroopCount(table))
    return nullptr;
  const NRXCTroop* t = g.Troops().GetTroop(table, index);
  return t->IsUsed() ? t : nullptr;
}

bool PlainDepthAllows(const NRXCGame& g, const NRXCTroop& carrier, int table, int index, int side) {
  if (carrier.HoldsInCargo(g, table, index, side, 0)) return true;
  const NRXCTroop* other = PlainTroopAt(g, table, index);
  const int extra = other ? other->CountCargoDeep(g, table) : 0;
  return carrier.CountCargoDeep(g, side) + 1 + extra <= kCargoNestingLimit;
}

bool PlainLoadDirect(const NRXCGame& g, const NRXCTroop& carrier, int cargoTable, int cargoIndex, int side,
                     int carrierIndex) {
  if (side < 0 || side >= kCivilianSide || (carrier.flags & kTroopInProduction)) return false;
  const NRXCTroop* cargo = PlainTroopAt(g, cargoTable, cargoIndex);
  if (!cargo || cargo == &carrier) return false;
  bool occupies = false;
  for (int k = 0; k < kCargoWords; ++k) {
    int table = side;
    if (carrier.CarriedTroop(k, &table) - 1 == cargoIndex && table == cargoTable) occupies = true;
  }
  const NRXCWeapon* w = g.Master().WeaponById(cargo->weaponId);
  if (!occupies && !carrier.HasRoomFor(g, w ? w->carryClass : 0, cargo->LivingUnits(), side)) return false;
  if (!CanBoardAt(g, side, carrierIndex, cargoTable, cargoIndex, -1, -1, 0)) return false;
  return !g.RuleOption(kRuleCarryStrength) || carrier.StrengthTenths(g) >= cargo->StrengthTenths(g);
}

bool PlainLoadIntoAt(const NRXCGame& g, const NRXCTroop& carrier, int cargoTable, int cargoIndex, int carrierSide,
                     int carrierIndex, int excludedTable, int excludedIndex, int& budget) {
  if (carrierSide < 0 || carrierSide >= kCivilianSide || (carrier.flags & kTroopInProduction)) return false;
  if (carrierSide == excludedTable && carrierIndex == excludedIndex) return false;
  if (!PlainDepthAllows(g, carrier, cargoTable, cargoIndex, carrierSide)) return false;
  if (PlainLoadDirect(g, carrier, cargoTable, cargoIndex, carrierSide, carrierIndex)) return true;
  for (int k = 0; k < kCargoWords; ++k) {
    int table = carrierSide;
    const int index = carrier.CarriedTroop(k, &table) - 1;
    const NRXCTroop* q = index >= 0 ? PlainTroopAt(g, table, index) : nullptr;
    if (!q || (table == cargoTable && index == cargoIndex)) continue;
    if (--budget < 0) return false;
    if (PlainLoadIntoAt(g, *q, cargoTable, cargoIndex, table, index, -1, -1, budget)) return true;
  }
  return false;
}

bool PlainCanLoad(const NRXCGame& g, int side, int troop, int col, int row) {
  if (!NRXCTroopTables::IsTroopTable(side) || troop < 0 || troop >= kTroopSlots || !g.Troops().GetTroop(side, troop)) return false;
  if (!g.Map().IsOnMap(col, row)) return false;
  std::vector<NRXCHexTroopRef> list;
  const NRXCHexOccupancy* o = g.Map().HexOccupancy(col, row);
  const int layers = g.RuleOption(kRuleStacking) ? NRXCHexOccupancy::kLayers : 1;
  for (int l = 0; l < layers; ++l) {
    const int ref = o->occupantTable[l];
    if (ref == 0) continue;
    const int table = ref >= kMissileTableBase ? ref : ref - 1;
    list.push_back({static_cast<int16_t>(table), static_cast<int16_t>(o->occupantIndex[l]), 0});
  }
  if (const NRXCBuilding* b = g.BuildingAt(col, row))
    for (const NRXCGarrisonSlot& s : b->garrison)
      if (s.side != 0) list.push_back({static_cast<int16_t>(s.side - 1), static_cast<int16_t>(s.index), 0});
  for (const NRXCHexTroopRef& r : list) {
    if (r.table != side || r.index == troop) continue;
    const NRXCTroop* candidate = g.Troops().GetTroop(r.table, r.index);
    int budget = kCargoNestingLimit + 1;
    if (candidate && PlainLoadIntoAt(g, *candidate, side, troop, r.table, r.index, -1, -1, budget)) return true;
  }
  return false;
}

// Random tables of carriers and cargo: nested trees, trees past the nesting
// limit, loops and words naming free slots (as damaged saved games hold),
// civilians aboard, carriers in production, a hostile city where nothing
// may board, stacking on and off, the strength rule on and off. Every load
// question answers as the plain search does, for every pair of troops.
TEST_F(CargoTest, LoadQuestionsAnswerAsThePlainSearchesOnRandomTrees) {
  const int city = q.LastLand() + 1;
  q.AddLand(kTerrainMiddleCity, "都市");
  q.PlaySide(0);
  q.PlaySide(3);
  NRXCBuilding& hostileCity = q.AddBuilding(city, 3 + 1, 2, 2);
  const int weapons[] = {kTransportId, kFighterId, kHeliId, kInfantryId, kTruckId, kTruckId, kTransportId};
  uint64_t x = 0x2545F4914F6CDD1Dull;
  auto next = [&x](int n) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return static_cast<int>(x % static_cast<uint64_t>(n));
  };
  int asked = 0, yes = 0;
  for (int round = 0; round < 40; ++round) {
    const int n = round % 2 ? 44 : 8 + next(8);  // large rounds reach past the nesting limit
    for (int table : {0, kCivilianSide})
      for (int i = 0; i < 48; ++i) q->Troops().GetTroop(table, i)->Clear();
    q->Troops().RecountTroops(0);
    q->Troops().RecountTroops(kCivilianSide);
    q->SetRuleOption(kRuleCarryStrength, next(3) == 0);
    q->SetRuleOption(kRuleStacking, next(2));
    for (NRXCGarrisonSlot& g : hostileCity.garrison) g = {};
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) *q->Map().HexOccupancy(c, r) = NRXCHexOccupancy{};
    IndexBuildings(*q);  // the emptied hexes keep the city's building
    for (int i = 0; i < n; ++i) {
      if (next(9) == 0) continue;  // a free slot in the middle of the table
      const int col = 1 + next(2), row = col;
      q.AddTroop(0, i, weapons[next(7)], col, row, 1 + next(10));
      if (next(12) == 0) Troop(0, i).flags |= kTroopInProduction;
      if (i < 4) q.AddTroop(kCivilianSide, i, kInfantryId, col, row, 1 + next(2));
    }
    for (int i = 0; i < n; ++i) {
      NRXCTroop& t = Troop(0, i);
      if (!t.IsUsed()) continue;
      const int words = next(3) == 0 ? next(9) : next(3);
      for (int k = 0; k < words; ++k) {
        const int slot = next(8);
        if (next(10) == 0)
          t.SetCarriedCivilian(slot, next(5));
        else
          t.SetCarried(slot, next(n + 2));  // itself, an earlier troop or a free slot now and then
      }
      if (words) t.flags |= kTroopCarriesCargo;
      if (next(3) == 0) {
        t.flags |= kTroopCarried;
        t.carrierTable = 1;
        t.carrierIndex = static_cast<uint16_t>(1 + next(n));
      }
      // A place in the hex of the troop, or in the garrison of the city.
      if (t.col == 2 && next(3) == 0) {
        const int slot = next(6);
        hostileCity.garrison[slot].side = 1;
        hostileCity.garrison[slot].index = static_cast<uint16_t>(i);
      } else {
        q->SetHexTroop(t.col, t.row, next(NRXCHexOccupancy::kLayers), 1, i);
      }
    }
    const NRXCGame& g = *q;
    for (int carrier = 0; carrier < n; ++carrier) {
      const NRXCTroop& c = *g.Troops().GetTroop(0, carrier);
      for (int cargoTable : {0, kCivilianSide})
        for (int cargo = 0; cargo < (cargoTable == 0 ? n + 1 : 5); ++cargo) {
          const int excludedIndex = next(4) == 0 ? carrier : -1;
          int budget = kCargoNestingLimit + 1;
          const bool expected = PlainLoadIntoAt(g, c, cargoTable, cargo, 0, carrier, 0, excludedIndex, budget);
          ASSERT_EQ(c.CanLoadInto(g, cargoTable, cargo, 0, carrier, 0, excludedIndex), expected)
              << "round " << round << ", carrier " << carrier << ", cargo " << cargoTable << "/" << cargo;
          ASSERT_EQ(c.CargoDepthAllows(g, cargoTable, cargo, 0), PlainDepthAllows(g, c, cargoTable, cargo, 0))
              << "round " << round << ", carrier " << carrier << ", cargo " << cargoTable << "/" << cargo;
          ASSERT_EQ(c.CanLoadDirect(g, cargoTable, cargo, 0, carrier),
                    PlainLoadDirect(g, c, cargoTable, cargo, 0, carrier))
              << "round " << round << ", carrier " << carrier << ", cargo " << cargoTable << "/" << cargo;
          ++asked;
          yes += expected;
        }
    }
    for (int cargo = 0; cargo < n; ++cargo)
      for (int hex = 0; hex < 4; ++hex)
        ASSERT_EQ(g.CanLoad(0, cargo, hex, hex), PlainCanLoad(g, 0, cargo, hex, hex))
            << "round " << round << ", cargo " << cargo << ", hex " << hex;
  }
  // The tables hold both answers in number.
  EXPECT_GT(yes, asked / 50);
  EXPECT_LT(yes, asked - asked / 50);
}

}  // namespace
