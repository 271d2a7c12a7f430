/*
 * Drives the debug edit menu on a real map window and checks what its commands do to troops and
 * buildings. Each test first opens the map and points the menu at a hex, then sends a command and
 * reads the game state directly. The hex must be set first, because the commands carry only an id
 * and no position.
 */
#include "game/mainwin/debug_edit.h"

#include <gtest/gtest.h>

#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window_fixture.h"

using namespace nrxc;

namespace {

class DebugEditTest : public MapWindowTest {
 protected:
  void OpenAt(int col, int row) {
    Open("qpmap/Heiya.n5m", 800, 600, 1);
    int x, y;
    map_->HexToClient(col, row, &x, &y);
    // Half a cell is added to aim at the middle of the hex, away from its borders with the
    // neighbours.
    map_->Input().debugMenuPoint = POINT{x + map_->CellSize() / 2, y + map_->CellSize() / 2};
  }
  // SendMessage returns only after the window has handled the command, so the tests can check the
  // result at once.
  void Command(UINT id) { SendMessageA(map_->handle, WM_COMMAND, id, 0); }
};

TEST_F(DebugEditTest, FiveUnitsOfAOneUnitTroopAreHalfItsValue) {
  OpenAt(3, 15);
  NRXCTroop* t = game_->Troops().GetTroop(0, 8);
  // A one-unit weapon: its single unit carries the whole strength.
  NRXCWeapon* w = game_->Master().WeaponById(t->weaponId);
  w->unitsPerTroop = 1;
  ASSERT_EQ(t->UnitCount(w), 1);
  // The ids count from one unit, so kUnitsFirst + 4 asks for five. With a single unit that means
  // five tenths of its strength: 25 would give 12 in whole numbers.
  Command(NRXCDebugEditMenu::kUnitsFirst + 4);
  EXPECT_EQ(t->units[0], 5 * w->strengthPerUnit / 10);
  EXPECT_EQ(t->experience, 600);
}

TEST_F(DebugEditTest, ThreeUnitsOfAManyUnitTroopKeepTheFirstThree) {
  OpenAt(5, 11);
  NRXCTroop* t = game_->Troops().GetTroop(0, 2);
  const NRXCWeapon* w = game_->Master().WeaponById(t->weaponId);
  ASSERT_GT(t->UnitCount(w), 3);
  Command(NRXCDebugEditMenu::kUnitsFirst + 2);
  EXPECT_EQ(t->LivingUnits(), 3);
  EXPECT_EQ(t->units[0], w->strengthPerUnit);
  EXPECT_EQ(t->units[3], 0);
}

TEST_F(DebugEditTest, NoFuelEmptiesEveryTroopOfTheHex) {
  OpenAt(5, 11);
  NRXCTroop* t = game_->Troops().GetTroop(0, 2);
  ASSERT_GT(t->fuel, 0);
  Command(NRXCDebugEditMenu::kFuelFirst);
  EXPECT_EQ(t->fuel, 0);
  // The last fuel command fills the tank again, up to the capacity of the pack the troop carries.
  Command(NRXCDebugEditMenu::kFuelLast);
  const NRXCWeapon* w = game_->Master().WeaponById(t->weaponId);
  EXPECT_EQ(t->fuel, w->packs[t->pack].fuel);
}

TEST_F(DebugEditTest, WreckingABuildingDestroysItsGarrison) {
  OpenAt(5, 12);
  const int b = game_->FindBuildingAt(5, 12);
  ASSERT_GE(b, 0);
  Command(NRXCDebugEditMenu::kDestroyBuilding);
  const NRXCBuilding* building = game_->GetBuilding(b);
  const NRXCLandType* land = game_->Master().LandType(building->terrainType);
  // Land of kind 12 keeps a durability of 1; other kinds, or no land type at all, go down to 0.
  EXPECT_EQ(building->durability, land && land->kind == 12 ? 1 : 0);
  EXPECT_EQ(building->GarrisonCount(), 0);
}

TEST_F(DebugEditTest, WreckingWithoutABuildingChangesNothing) {
  OpenAt(7, 5);
  ASSERT_LT(game_->FindBuildingAt(7, 5), 0);
  std::vector<uint8_t> before;
  for (int i = 0; i < game_->GetBuildingCount(); ++i) before.push_back(game_->GetBuilding(i)->durability);
  Command(NRXCDebugEditMenu::kDestroyBuilding);
  for (int i = 0; i < game_->GetBuildingCount(); ++i) EXPECT_EQ(game_->GetBuilding(i)->durability, before[i]);
}

}  // namespace
