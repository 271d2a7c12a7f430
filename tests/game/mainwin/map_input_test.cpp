#include "game/mainwin/map_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "game/mainwin/map_window_fixture.h"
#include "game/mainwin/selection_popup.h"
#include "game/mainwin/troop_command_window.h"
#include "game/rules/action_state.h"
#include "game/rules/rules_constants.h"
#include "map_play_view.h"

using namespace nrxc;

namespace {

// The shipped plain with side 0 played by a person in its action phase.
class MapInputTest : public MapWindowTest {
 protected:
  void OpenHeiya() {
    Open("qpmap/Heiya.n5m", 800, 600, 1);
    game_->SetRuleOption(kRuleSearch, 0);
    game_->Progress().phase = 5;
    game_->Progress().currentSide = 0;
    game_->humanWaiting = 1;
    game_->gameRunning = 1;
    AttachMapPlayView(*game_, &record_);
    plat::testing::ClearMessageBoxCalls();
    plat::testing::ClearMessageBoxAnswers();
  }
  void TearDown() override {
    NRXCSelectPopup::onShown = nullptr;
    if (game_) {
      game_->gameRunning = 0;
      DetachMapPlayView(*game_);
    }
    MapWindowTest::TearDown();
  }
  NRXCMapInput& In() { return map_->Input(); }
  POINT HexCentre(int col, int row) {
    int x, y;
    map_->HexToClient(col, row, &x, &y);
    const int c = map_->CellSize();
    POINT p{x + c / 2, y + c / 2};
    ClientToScreen(map_->handle, &p);
    return p;
  }
  void ClickHex(int col, int row, int button = 0) {
    ASSERT_TRUE(map_->IsHexInView(col, row)) << col << "," << row;
    const POINT p = HexCentre(col, row);
    plat::testing::Click(p.x, p.y, button);
    plat::testing::PumpMessages();
  }
  void ClickButton(int id) {
    ASSERT_TRUE(In().commandWindow);
    HWND button = In().commandWindow->Button(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(IsWindowEnabled(button)) << id;
    RECT r;
    GetWindowRect(button, &r);
    plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    plat::testing::PumpMessages();
  }
  // Moves a troop to another hex of the map.
  void MoveTroop(int table, int index, int col, int row) {
    NRXCTroop* t = game_->GetTroop(table, index);
    const int layer = game_->WeaponById(t->weaponId)->Layer();
    game_->SetHexTroop(t->col, t->row, layer, 0, 0);
    t->col = uint8_t(col);
    t->row = uint8_t(row);
    game_->SetHexTroop(col, row, layer, OccupancyTableRef(table), index);
    game_->GetMapCellBits()->SetAll();
  }
  void SavePicture(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / "wg_map_pictures";
    std::filesystem::create_directories(folder);
    plat::testing::SaveDesktopPng((folder / (name + ".png")).string());
  }
  MapPlayRecord record_;
};

// Select a troop, see its range, lay a way point, end the route, attack the
// enemy next to the way point through the attack weapon window.
TEST_F(MapInputTest, SelectMoveWithWayPointAndAttack) {
  OpenHeiya();
  MoveTroop(1, 1, 9, 11);
  const uint32_t historyBefore = game_->GetHistoryCount();
  ClickHex(5, 11);
  ASSERT_TRUE(In().actorSelected);
  EXPECT_EQ(In().inputState, kInputRoute);
  EXPECT_EQ(game_->Action().actingSide, 0);
  EXPECT_EQ(game_->Action().actingTroop, 2);
  ASSERT_TRUE(game_->HasDisplayFlags0B(7, 11));
  EXPECT_FALSE(game_->HasDisplayFlags0B(20, 11));
  ClickHex(6, 11);
  EXPECT_EQ(game_->routeLegs.size(), 1u);
  ClickHex(8, 11);
  ASSERT_EQ(game_->routeLegs.size(), 2u);
  EXPECT_EQ(In().inputState, kInputRoute);
  ClickHex(8, 11);
  EXPECT_EQ(In().inputState, kInputRouteEnd);
  ASSERT_TRUE(In().commandWindow);
  EXPECT_TRUE(In().commandWindow->Mask() & 2);
  SavePicture("troop_command_window");
  ClickButton(1000);
  EXPECT_EQ(In().inputState, kInputAttack);
  EXPECT_TRUE(game_->HexFlags(9, 11) & 0x0004);
  ClickHex(9, 11);
  EXPECT_EQ(record_.attackWindows, 1);
  EXPECT_EQ(record_.attackMoved, 1);
  EXPECT_EQ(record_.attackDefenderTable, 1);
  EXPECT_FALSE(In().actorSelected);
  EXPECT_FALSE(In().commandWindow);
  const NRXCTroop* t = game_->GetTroop(0, 2);
  EXPECT_EQ(t->col, 8);
  EXPECT_EQ(t->row, 11);
  EXPECT_TRUE(t->flags & kTroopActed);
  EXPECT_GT(game_->GetHistoryCount(), historyBefore);
}

}  // namespace

namespace {

// The capturing troop next to an enemy city walks onto it and captures it; the
// city of a treaty partner asks first.
TEST_F(MapInputTest, CaptureABuildingAfterTheQuestion) {
  OpenHeiya();
  ASSERT_EQ(game_->GetBuilding(9)->owner, 2);
  // One blow takes it.
  game_->GetBuilding(9)->captureDurability = 1;
  const uint32_t historyBefore = game_->GetHistoryCount();
  // Side 1 is bound to side 0 by a treaty.
  game_->GetSide(0)->treatyMask |= 2;
  game_->GetSide(1)->treatyMask |= 1;
  MoveTroop(0, 2, 26, 18);
  map_->CentreOn(26, 18, false);
  ClickHex(26, 18);
  ASSERT_TRUE(In().actorSelected);
  ASSERT_TRUE(game_->HasDisplayFlags0B(27, 18));
  ClickHex(27, 18);
  ClickHex(27, 18);
  ASSERT_EQ(In().inputState, kInputRouteEnd);
  ASSERT_TRUE(In().commandWindow->Mask() & (1u << 3));
  plat::testing::ClearMessageBoxCalls();
  plat::testing::PushMessageBoxAnswer(IDYES);
  ClickButton(1002);
  const auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].caption, "占領確認");
  EXPECT_NE(calls[0].text.find("の建物へ占領を行います。"), std::string::npos);
  EXPECT_EQ(game_->GetBuilding(9)->owner, 1);
  EXPECT_FALSE(In().actorSelected);
  EXPECT_EQ(game_->GetTroop(0, 2)->col, 27);
  EXPECT_EQ(game_->GetTroop(0, 2)->row, 18);
  EXPECT_GT(game_->GetHistoryCount(), historyBefore);
}

// "No" to the capture question goes back to the route without acting.
TEST_F(MapInputTest, NoToTheCaptureQuestionStepsBack) {
  OpenHeiya();
  game_->GetSide(0)->treatyMask |= 2;
  game_->GetSide(1)->treatyMask |= 1;
  MoveTroop(0, 2, 26, 18);
  map_->CentreOn(26, 18, false);
  ClickHex(26, 18);
  ClickHex(27, 18);
  ClickHex(27, 18);
  ASSERT_EQ(In().inputState, kInputRouteEnd);
  plat::testing::PushMessageBoxAnswer(IDNO);
  ClickButton(1002);
  EXPECT_EQ(game_->GetBuilding(9)->owner, 2);
  EXPECT_TRUE(In().actorSelected);
  EXPECT_EQ(In().inputState, kInputRoute);
  EXPECT_FALSE(In().commandWindow);
  EXPECT_EQ(game_->GetTroop(0, 2)->col, 26);
  EXPECT_TRUE(game_->GetSide(0)->treatyMask & 2);
}

}  // namespace
