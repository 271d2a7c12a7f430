// A small land map for the computer player's action classes: one region
// of open land, towns, a few weapons (a ground transport, a vehicle,
// capture-capable infantry, a transport aircraft), the own side 0 and a
// hostile side 1, and the wiring the think procedure gives an action.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/state/query_fixture.h"
#include "game/think/think_area_map.h"
#include "game/think/think_order.h"
#include "game/think/think_proc_action.h"
#include "game/think/think_transport_common.h"

namespace thinktest {

using namespace nrxc;

constexpr int kTruck = 1;     // ground transport: vehicles and infantry
constexpr int kTank = 2;      // a vehicle
constexpr int kInfantry = 3;  // capture-capable infantry
constexpr int kPlane = 4;     // fixed-wing transport
constexpr int kMoveType = 3;

// A 14 × 5 land map of one region (terrain 1), the own side 0 and a hostile
// side 1.
class ThinkActionTest : public ::testing::Test {
 protected:
  ThinkActionTest() : q(14, 5) {
    q.AddLand(kTerrainBasic, "野");
    land = q.LastLand();
    for (int c = 0; c < 14; ++c)
      for (int r = 0; r < 5; ++r) q->Map().MapCell(c, r)->terrain = static_cast<uint8_t>(land);
    q.AddLand(kTerrainMiddleCity, "町").fuelClasses = 1u << 3;
    town = q.LastLand();
    q.AddLand(kTerrainBasic, "飛行場").flags = kTerrainFlagAircraftBase;
    airfield = q.LastLand();
    q->Master().landTypes[town].storage = 2;

    NRXCWeapon& truck = q.AddWeapon(kTruck, 40);
    truck.packs[0].movePoints = 3;
    truck.packs[0].fuel = 60;
    truck.carryAccept[0] = kCarryVehicle | kCarryInfantry;
    truck.carryCapacity[0] = 10;
    truck.carryAccept[1] = kCarryVehicle | kCarryInfantry;
    truck.carryCapacity[1] = 10;
    truck.carryAccept[2] = kCarryInfantry;
    truck.carryCapacity[2] = 10;
    NRXCWeapon& tank = q.AddWeapon(kTank, 19);
    tank.packs[0].movePoints = 2;
    tank.packs[0].fuel = 40;
    tank.carryClass = kCarryVehicle;
    NRXCWeapon& inf = q.AddWeapon(kInfantry, 37);
    inf.attributes |= kWeaponCaptures;
    inf.packs[0].movePoints = 1;
    inf.packs[0].fuel = 20;
    inf.carryClass = kCarryInfantry;
    NRXCWeapon& plane = q.AddWeapon(kPlane, 10, 1);
    plane.packs[0].movePoints = 8;
    plane.packs[0].fuel = 80;
    plane.carryAccept[0] = kCarryVehicle | kCarryInfantry;
    plane.carryCapacity[0] = 10;
    plane.carryAccept[1] = kCarryInfantry;
    plane.carryCapacity[1] = 10;
    q.PlaySide(0);
    q.PlaySide(1);
    q->Progress().turn = 5;
    ThinkFarBases() = {};
  }
  ~ThinkActionTest() override { ThinkFarBases() = {}; }

  NRXCTroop& Troop(int index, int weapon, int col, int row, int side = 0) {
    NRXCTroop& t = q.AddTroop(side, index, weapon, col, row);
    t.fuel = q->Master().WeaponById(weapon)->packs[0].fuel;
    t.maxUnits = 10;
    return t;
  }
  void Load(int carrier, int cargo) {
    NRXCTroop& c = *q->Troops().GetTroop(0, carrier);
    NRXCTroop& g = *q->Troops().GetTroop(0, cargo);
    ASSERT_TRUE(c.LoadTroop(*q, 0, cargo, 0));
    g.flags |= kTroopCarried;
    g.col = c.col;
    g.row = c.row;
    g.carrierTable = 1;
    g.carrierIndex = static_cast<uint16_t>(carrier + 1);
  }
  NRXCBuilding& Building(int owner, int col, int row) {
    q->Map().MapCell(col, row)->terrain = static_cast<uint8_t>(town);
    return q.AddBuilding(town, owner, col, row);
  }
  // The action wired as the think procedure wires it, with fresh ranges
  // and a fresh area map of side 0 where every hex is known.
  template <class Action, class... Extra>
  std::unique_ptr<Action> Make(int troop, Extra... extra) {
    auto a = std::make_unique<Action>(*q, 0, troop, 2, extra...);
    Wire(*a);
    return a;
  }
  // Fresh ranges and area map for an action made elsewhere (the factory).
  void Wire(NRXCThinkProcAction& a) {
    q->RebuildOccupancy(true);
    area.Update(*q, 0);
    area.MarkAllKnown();
    const NRXCTroop& t = *q->Troops().GetTroop(0, a.troop);
    known = std::make_unique<NRXCMoveRange>(*q, 0, a.troop);
    known->movePoints = t.fuel;
    known->useMarks = 1;
    known->safe = safeRanges ? 1 : 0;
    known->Compute();
    known->MarkDestinations(false);
    plain = std::make_unique<NRXCMoveRange>(*q, 0, a.troop);
    plain->movePoints = t.fuel;
    plain->Compute();
    a.area = &area;
    a.knownRange = known.get();
    a.openRange = known.get();
    a.plainRange = plain.get();
  }
  NRXCThinkOrder Order(int troop) { return NRXCThinkOrder::Read(*q->Troops().GetTroop(0, troop)); }

  qtest::QueryGame q;
  NRXCThinkAreaMap area;
  std::unique_ptr<NRXCMoveRange> known, plain;
  int land = 0, town = 0, airfield = 0;
  // The known range also computes its safe map, as the think procedure's.
  bool safeRanges = false;
};

}  // namespace thinktest
