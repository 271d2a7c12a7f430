// A small plain map for the troop-command tests: two playing sides, a few
// weapons, and helpers to place troops, mines and buildings and to make a
// troop the acting one.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/action_state.h"
#include "game/rules/command_state.h"
#include "game/rules/silent_game_view.h"
#include "game/rules/known_pool.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"

namespace rtest {

using namespace nrxc;

// Records the event notices the rules engine shows.
class NoticeView : public NRXCSilentGameView {
 public:
  // Codes are kept in the order shown, repeats included; the two other arguments of the notice are
  // dropped.
  std::vector<int> notices;
  // The hex and the capture durability before and after of each capture pop-up.
  struct Capture {
    // Plain copies, so a later change to the live building leaves the record as it was.
    int col, row, before, after;
  };
  std::vector<Capture> captures;
  // Stays false until a test sets it, so by default the rules see a hidden main window.
  bool shown = false;
  void ShowEventNotice(int code, int, int) override { notices.push_back(code); }
  bool IsMainWindowShown() const override { return shown; }
  void ShowCapturePopup(const NRXCBuilding& live, const NRXCBuilding& before) override {
    // The live building gives the hex and the durability after the step; only the durability
    // before it comes from the other argument.
    captures.push_back({live.col, live.row, before.captureDurability, live.captureDurability});
  }
};

inline constexpr int kTankId = 1;      // 3 units of 10, 6 move points, fuel 60
inline constexpr int kEngineerId = 2;  // engineers: demolition, engineering stock 5
inline constexpr int kHeliId = 3;      // helicopter, 1 unit, 8 move points, fuel 20
inline constexpr int kMissileId = 4;   // missile: 4 move points, fuel 8
inline constexpr int kLauncherId = 5;  // launches kMissileId from slot 0
inline constexpr int kTruckId = 6;     // carries infantry and civilians
inline constexpr int kCivilianId = 7;  // civilians, 2 units
inline constexpr int kArmShell = 10;
inline constexpr int kArmEngineering = 11;
inline constexpr int kArmLaunch = 12;
inline constexpr int kArmWarhead = 13;

// The constructor fills the master data and the sides. A test then puts troops down with Place,
// names the acting one with Act and calls the rules on *q.
class CommandGame : public ::testing::Test {
 protected:
  CommandGame() : q(12, 8) {
    q.AddArmament(kArmShell).damage = 5;
    q.AddArmament(kArmEngineering, kArmamentEngineering);
    NRXCArmament& launch = q.AddArmament(kArmLaunch, kArmamentMissile);
    // The link is by weapon id, so the missile itself can be added further down.
    launch.launchedWeapon = kMissileId;
    launch.reloadTurns = 2;
    launch.range = 10;
    NRXCArmament& warhead = q.AddArmament(kArmWarhead, kArmamentWarhead);
    warhead.buildingDamage = 4;

    // 3 units of strength 10 make a total strength of 30, the figure the combat tests compare
    // with.
    NRXCWeapon& tank = q.AddWeapon(kTankId, 20, kLayerGround, 3, 10);
    tank.slots[0].armamentId = kArmShell;
    tank.slots[0].shots = 2;
    tank.packs[0].ammo[0] = 6;
    tank.packs[0].movePoints = 6;
    tank.packs[0].fuel = 60;
    NRXCWeapon& eng = q.AddWeapon(kEngineerId, kWeaponTypeEngineers, kLayerGround, 4, 10);
    eng.attributes = kWeaponEngineering | kWeaponStructureWork;
    eng.slots[0].armamentId = kArmEngineering;
    eng.packs[0].ammo[0] = 5;
    eng.packs[0].movePoints = 4;
    eng.packs[0].fuel = 40;
    NRXCWeapon& heli = q.AddWeapon(kHeliId, 13, 2, 1, 10);
    heli.moveType = 0;
    heli.packs[0].movePoints = 8;
    heli.packs[0].fuel = 20;
    NRXCWeapon& missile = q.AddWeapon(kMissileId, kWeaponTypeWarhead, 0, 1, 10);
    missile.moveType = 0;
    missile.slots[0].armamentId = kArmWarhead;
    missile.slots[0].shots = 1;
    missile.packs[0].ammo[0] = 1;
    missile.packs[0].movePoints = 4;
    missile.packs[0].fuel = 8;
    NRXCWeapon& launcher = q.AddWeapon(kLauncherId, 20, kLayerGround, 2, 10);
    launcher.slots[0].armamentId = kArmLaunch;
    // Two missiles in stock, so one launch leaves 1.
    launcher.packs[0].ammo[0] = 2;
    launcher.packs[0].movePoints = 3;
    launcher.packs[0].fuel = 30;
    NRXCWeapon& truck = q.AddWeapon(kTruckId, 20, kLayerGround, 1, 10);
    // The civilians below have the same carry class, so this one entry covers both kinds of
    // passenger.
    truck.carryAccept[0] = kCarryInfantry;
    truck.carryCapacity[0] = 10;
    truck.packs[0].movePoints = 5;
    truck.packs[0].fuel = 50;
    NRXCWeapon& civ = q.AddWeapon(kCivilianId, 0, kLayerGround, 2, 10);
    civ.moveType = 14;
    civ.carryClass = kCarryInfantry;
    civ.packs[0].movePoints = 2;

    q.PlaySide(0);
    q.PlaySide(1);
    q->GetSide(0)->funds = 10000;
    q->GetSide(0)->fundsMax = 100000;
    q->GetSide(0)->priceRate = 100;
    q->GetSide(0)->troopLimit = 1000;
    q->GetSide(1)->troopLimit = 1000;
    q->ResetMapCellBits();
    q->SetGameView(&view);
  }
  // The game holds a plain pointer to the view. The view is declared after q and so is destroyed
  // before it; clearing the pointer here keeps the game from reaching a dead view while it is torn
  // down.
  ~CommandGame() override { q->SetGameView(nullptr); }

  // Adds the troop to its table and enters it in the hex on its weapon's layer, so both records
  // agree. With units left at -1 a tank gets its full 3. An earlier entry in the same hex and
  // layer is replaced, which some tests use to put a second troop on one hex.
  NRXCTroop& Place(int table, int index, int weapon, int col, int row, int units = -1) {
    NRXCTroop& t = q.AddTroop(table, index, weapon, col, row, units);
    // Index 0 gets number 1, so numbers differ within a table.
    t.troopNumber = static_cast<uint16_t>(index + 1);
    // The maximum follows the units placed, not the weapon: a tank placed with 2 units has a
    // maximum of 2.
    t.maxUnits = static_cast<uint8_t>(t.LivingUnits());
    const NRXCWeapon* w = q->Master().WeaponById(weapon);
    q->SetHexTroop(col, row, w->layer, OccupancyTableRef(table), index);
    return t;
  }

  // Sets only the two numbers and computes no move range. Operations called directly need no more
  // than this.
  void Act(int table, int index) {
    q->Action().actingSide = table;
    q->Action().actingTroop = index;
  }

  // Replaces what the hex held instead of adding to it. The cell pointer is used unchecked, so the
  // hex must lie on the map.
  void LandMines(int col, int row, int count = 1) {
    NRXCMapCell* cell = q->Map().MapCell(col, row);
    cell->mineKind = 1;
    cell->mineCount = static_cast<uint8_t>(count);
  }

  // True only if the troop's own position and the hex's entry name each other, so a troop moved in
  // just one of the two records fails. The layer comes from its present weapon, which keeps the
  // check right after a transformation.
  bool OnHex(int table, int index, int col, int row) {
    const NRXCTroop& t = *q->Troops().GetTroop(table, index);
    const NRXCWeapon* w = q->Master().WeaponById(t.weaponId);
    return w && t.col == col && t.row == row && q->IsHexLayerTroop(col, row, w->layer, table, index);
  }

  // No hex names a troop of the table in any layer.
  bool NothingOfTableOnMap(int table) {
    for (int r = 0; r < q->Map().height; ++r)
      for (int c = 0; c < q->Map().width; ++c) {
        // A fresh list for each hex, so no reference from an earlier hex is looked at again.
        std::vector<NRXCHexTroopRef> refs;
        q->ListHexTroops(c, r, &refs);
        for (const auto& ref : refs)
          if (ref.table == table) return false;
      }
    return true;
  }

  // The route of hexes (c, row) for c from `from` to `to`.
  static std::vector<NRXCHexPoint> RowRoute(int from, int to, int row) {
    // Both ends are included: RowRoute(4, 6, 3) gives (4,3), (5,3), (6,3). With from above to the
    // route is empty.
    std::vector<NRXCHexPoint> r;
    for (int c = from; c <= to; ++c) r.push_back({c, row});
    return r;
  }

  qtest::QueryGame q;
  NoticeView view;
};

}  // namespace rtest
