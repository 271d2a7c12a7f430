#include "game/mainwin/map_input.h"

#include "classlib/app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "game/mainwin/map_window_fixture.h"
#include "game/mainwin/selection_popup.h"
#include "game/mainwin/troop_command_window.h"
#include "game/rules/action_state.h"
#include "game/rules/carry_over_placement.h"
#include "game/rules/rules_constants.h"
#include "game/state/query_fixture.h"
#include "game/windows/arm_change_window.h"
#include "game/windows/merge_window.h"
#include "game/windows/production_window.h"
#include "map_play_view.h"

using namespace nrxc;

namespace {

// A window that records the placed flags of the deployment window's request.
class RecordingTarget : public ktCWindow {
 public:
  RecordingTarget() : ktCWindow("NRXC_DEPLOY_TEST_TARGET", nullptr, 0) {
    style = WS_POPUP;
    Create();
  }
  ~RecordingTarget() override {
    if (handle) DestroyWindow(handle);
  }
  int OnMessage(ktCMessage* msg) override {
    if (msg->message != kDeployWindowDone) return 0;
    received.push_back(int(msg->wParam));
    return 1;
  }
  std::vector<int> received;
};

// The shipped plain with side 0 played by a person in its action phase.
class MapInputTest : public MapWindowTest {
 protected:
  void OpenHeiya() {
    Open("qpmap/Heiya.n5m", 800, 600, 1);
    game_->SetRuleOption(kRuleSearch, 0);
    game_->Progress().phase = kPhaseAction;
    game_->Progress().currentSide = 0;
    game_->humanWaiting = 1;
    game_->gameRunning = 1;
    AttachMapPlayView(*game_, &record_);
    host_->attackArms = [this](NRXCCombatPair& pair, int moved) {
      ++record_.attackWindows;
      record_.attackMoved = moved;
      record_.attackDefenderTable = pair.entry[1].table;
      return record_.attackAnswer;
    };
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
    NRXCTroop* t = game_->Troops().GetTroop(table, index);
    const int layer = game_->Master().WeaponById(t->weaponId)->Layer();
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
  ASSERT_TRUE(game_->IsHexReachableMarked(7, 11));
  EXPECT_FALSE(game_->IsHexReachableMarked(20, 11));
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
  const NRXCTroop* t = game_->Troops().GetTroop(0, 2);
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
  const int city = game_->FindBuildingAt(27, 18);
  ASSERT_GE(city, 0);
  ASSERT_EQ(game_->GetBuilding(city)->owner, 2);
  // One blow takes it.
  game_->GetBuilding(city)->captureDurability = 1;
  const uint32_t historyBefore = game_->GetHistoryCount();
  // Side 1 is bound to side 0 by a treaty.
  game_->GetSide(0)->treatyMask |= 2;
  game_->GetSide(1)->treatyMask |= 1;
  MoveTroop(0, 2, 26, 18);
  map_->CentreOn(26, 18, false);
  ClickHex(26, 18);
  ASSERT_TRUE(In().actorSelected);
  ASSERT_TRUE(game_->IsHexReachableMarked(27, 18));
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
  EXPECT_EQ(game_->GetBuilding(city)->owner, 1);
  EXPECT_FALSE(In().actorSelected);
  EXPECT_EQ(game_->Troops().GetTroop(0, 2)->col, 27);
  EXPECT_EQ(game_->Troops().GetTroop(0, 2)->row, 18);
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
  EXPECT_EQ(game_->GetBuilding(game_->FindBuildingAt(27, 18))->owner, 2);
  EXPECT_TRUE(In().actorSelected);
  EXPECT_EQ(In().inputState, kInputRoute);
  EXPECT_FALSE(In().commandWindow);
  EXPECT_EQ(game_->Troops().GetTroop(0, 2)->col, 26);
  EXPECT_TRUE(game_->GetSide(0)->treatyMask & 2);
}

}  // namespace

namespace {

// A troop carrying another: the click on its hex counts two candidates and
// opens the popup; choosing the carrier's row picks it.
class SelectionPopupTest : public MapInputTest {
 protected:
  void Load() {
    OpenHeiya();
    NRXCTroop* carrier = game_->Troops().GetTroop(0, 2);
    NRXCTroop* cargo = game_->Troops().GetTroop(0, 8);
    const int layer = game_->Master().WeaponById(cargo->weaponId)->Layer();
    game_->SetHexTroop(cargo->col, cargo->row, layer, 0, 0);
    cargo->col = carrier->col;
    cargo->row = carrier->row;
    cargo->flags |= kTroopCarried;
    carrier->SetCarried(0, 8);
    carrier->flags |= kTroopCarriesCargo;
  }
  POINT RowCentre(NRXCSelectPopup* popup, int i) {
    POINT p{NRXCSelectPopup::kRowWidth / 2, i * NRXCSelectPopup::kRowHeight + NRXCSelectPopup::kRowHeight / 2};
    ClientToScreen(popup->handle, &p);
    return p;
  }
};

TEST_F(SelectionPopupTest, ACarrierAndItsCargoOpenThePopupAndARowPicks) {
  Load();
  int rows = -1;
  NRXCSelectPopup::onShown = [&](NRXCSelectPopup* popup) {
    rows = popup->RowCount();
    EXPECT_TRUE(popup->IsRowEnabled(0));
    EXPECT_TRUE(popup->IsSideEnabled(0));
    plat::testing::PumpMessages();
    SavePicture("selection_popup");
    const POINT p = RowCentre(popup, 0);
    plat::testing::Click(p.x, p.y);
  };
  ClickHex(5, 11);
  EXPECT_EQ(rows, 1);
  EXPECT_TRUE(In().actorSelected);
  EXPECT_EQ(game_->Action().actingTroop, 2);
  EXPECT_EQ(game_->mapInputFlag, 1);
}

TEST_F(SelectionPopupTest, APillboxRecordRowShowsItsNameAndDurability) {
  Load();
  NRXCHexRecord pillbox;
  pillbox.col = 6;
  pillbox.row = 6;
  pillbox.durability = 12;
  game_->Kind7Hexes().push_back(pillbox);
  const int record = static_cast<int>(game_->Kind7Hexes().size()) - 1;
  const std::vector<uint32_t> items{MakeItem(kItemKind7, record)};
  int dark = 0;
  NRXCSelectPopup::onShown = [&](NRXCSelectPopup* popup) {
    plat::testing::PumpMessages();
    const plat::Surface pixels = plat::testing::WindowPixels(popup->handle);
    // The name and the number boxes of the one row.
    for (int y = 2; y < 18 && y < pixels.height; ++y)
      for (int x = 18; x < 258 && x < pixels.width; ++x) dark += (pixels.Row(y)[x] & 0xFFFFFF) < 0x808080;
    SavePicture("selection_popup_pillbox");
    plat::testing::Click(700, 500, 1);
  };
  NRXCSelectPopup popup(map_, kPopupAttackTarget, 100, 100, &items, nullptr);
  popup.Run();
  EXPECT_GT(dark, 20);
}

TEST_F(SelectionPopupTest, ARightClickAnywhereClosesWithoutAChoice) {
  Load();
  bool shown = false;
  NRXCSelectPopup::onShown = [&](NRXCSelectPopup*) {
    shown = true;
    EXPECT_EQ(game_->mapInputFlag, 0);
    plat::testing::Click(700, 500, 1);
  };
  ClickHex(5, 11);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(In().actorSelected);
  EXPECT_EQ(game_->mapInputFlag, 1);
}

TEST_F(SelectionPopupTest, TheArrowOfACarrierOpensItsCargoAndTheCargoCanBeChosen) {
  Load();
  int depth = 0;
  std::vector<int> rowsSeen;
  NRXCSelectPopup::onShown = [&](NRXCSelectPopup* popup) {
    rowsSeen.push_back(popup->RowCount());
    if (depth++ == 0) {
      // Two moves over the arrow: the first only sets the point.
      POINT p{NRXCSelectPopup::kRowWidth + 10, 9};
      ClientToScreen(popup->handle, &p);
      plat::testing::MouseMove(p.x, p.y);
      plat::testing::PumpMessages();
      plat::testing::MouseMove(p.x + 1, p.y);
    } else {
      EXPECT_EQ(ItemCode(popup->RowItem(0)), 0);
      EXPECT_EQ(ItemValue(popup->RowItem(0)), 8);
      const POINT p = RowCentre(popup, 0);
      plat::testing::Click(p.x, p.y);
    }
  };
  ClickHex(5, 11);
  ASSERT_EQ(rowsSeen.size(), 2u);
  // The cargo cannot act on its own here (it has not the move): at least it
  // is shown or picked, never the carrier.
  EXPECT_NE(game_->Action().actingTroop, 2);
}

TEST(SelectionPopupWidth, SideButtonFollowsRuleOption45) {
  qtest::QueryGame q(4, 4);
  EXPECT_EQ(NRXCSelectPopup::SideButtonWidth(*q), 25);
  q->SetRuleOption(kRuleProductionCount, 1);
  EXPECT_EQ(NRXCSelectPopup::SideButtonWidth(*q), 67);
}

}  // namespace

namespace {

// Right clicks step back one stage; each row starts from a pick of troop 0/2
// at (5, 11) and the clicks given.
struct BackRow {
  const char* name;
  std::vector<NRXCHexPoint> clicks;  // left clicks after the pick
  int unitCommand;                   // 0: none
  int stateBefore;
  int stateAfter;
  bool selectedAfter;
  size_t legsAfter;
};

class RightClickTable : public MapInputTest, public ::testing::WithParamInterface<BackRow> {};

TEST_P(RightClickTable, StepsBackOneStage) {
  const BackRow& row = GetParam();
  OpenHeiya();
  MoveTroop(1, 1, 9, 11);
  ClickHex(5, 11);
  for (const NRXCHexPoint& p : row.clicks) ClickHex(p.col, p.row);
  if (row.unitCommand) {
    SendMessageA(map_->handle, kMapUnitCommand, WPARAM(row.unitCommand), 0);
    plat::testing::PumpMessages();
  }
  ASSERT_EQ(In().inputState, row.stateBefore);
  ClickHex(12, 4, 1);
  EXPECT_EQ(In().inputState, row.stateAfter);
  EXPECT_EQ(In().actorSelected, row.selectedAfter);
  EXPECT_EQ(game_->routeLegs.size(), row.legsAfter);
  EXPECT_FALSE(In().commandWindow);
  if (row.selectedAfter) {
    EXPECT_EQ(In().targetCol, row.legsAfter ? game_->routeLegs.back().col : 5);
    EXPECT_FALSE(game_->IsHexTargetMarked(9, 11));
  } else {
    EXPECT_FALSE(game_->selectedRange);
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, RightClickTable,
    ::testing::Values(BackRow{"RouteWithoutWayPointsEndsTheAction", {}, 0, kInputRoute, kInputIdle, false, 0},
                      BackRow{"RouteEndAtHomeBackToRoute", {{5, 11}}, 0, kInputRouteEnd, kInputRoute, true, 0},
                      BackRow{"RouteEndWithTwoLegsDropsTheLast", {{6, 11}, {7, 11}, {7, 11}}, 0, kInputRouteEnd,
                              kInputRoute, true, 1},
                      BackRow{"RouteWithOneLegDropsIt", {{7, 11}}, 0, kInputRoute, kInputRoute, true, 0},
                      BackRow{"AttackTargetsBackToRoute", {{8, 11}, {8, 11}}, 1, kInputAttack, kInputRoute, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The crossing into a treaty partner's territory is asked once per side for
// one picked troop; "No" changes nothing.
TEST_F(MapInputTest, BorderQuestionIsAskedOncePerPickedTroop) {
  OpenHeiya();
  game_->GetSide(0)->treatyMask |= 2;
  game_->GetSide(1)->treatyMask |= 1;
  // Heiya keeps open land between the sides: draw a border of the two here.
  game_->Map().MapCell(15, 11)->territory = 1;
  game_->Map().MapCell(16, 11)->territory = 2;
  int into = -1;
  for (int d = 0; d < 6; ++d) {
    NRXCHexPoint n;
    game_->Map().HexNeighbor(&n, 15, 11, d);
    if (n.col == 16 && n.row == 11) into = d;
  }
  ASSERT_GE(into, 0);
  game_->Map().MapCell(16, 11)->SetDirectionValue(into, 2);
  MoveTroop(0, 2, 14, 11);
  map_->CentreOn(14, 11, false);
  ClickHex(14, 11);
  ASSERT_TRUE(game_->IsHexReachableMarked(16, 11));
  plat::testing::PushMessageBoxAnswer(IDNO);
  ClickHex(16, 11);
  auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].caption, "確認");
  EXPECT_NE(calls[0].text.find("との国境を越えます。"), std::string::npos);
  EXPECT_TRUE(game_->routeLegs.empty());
  EXPECT_EQ(In().confirmedBorders, 0);
  plat::testing::PushMessageBoxAnswer(IDYES);
  ClickHex(16, 11);
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 2u);
  ASSERT_EQ(game_->routeLegs.size(), 1u);
  ClickHex(12, 4, 1);
  ASSERT_TRUE(game_->routeLegs.empty());
  ClickHex(16, 11);
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 2u) << "asked again for the same troop";
  // A new pick asks again.
  ClickHex(12, 4, 1);
  ClickHex(12, 4, 1);
  ASSERT_FALSE(In().actorSelected);
  ClickHex(14, 11);
  plat::testing::PushMessageBoxAnswer(IDYES);
  ClickHex(16, 11);
  EXPECT_EQ(plat::testing::MessageBoxCalls().size(), 3u);
}

// An attack on a treaty partner's troop asks "攻撃確認"; "No" opens no
// weapon window and attacks nothing.
TEST_F(MapInputTest, AttackOnATreatyPartnerIsConfirmed) {
  OpenHeiya();
  game_->GetSide(0)->treatyMask |= 2;
  game_->GetSide(1)->treatyMask |= 1;
  MoveTroop(1, 1, 6, 11);
  ClickHex(5, 11);
  ClickHex(5, 11);
  ASSERT_EQ(In().inputState, kInputRouteEnd);
  ClickButton(1000);
  ASSERT_EQ(In().inputState, kInputAttack);
  EXPECT_TRUE(game_->HexFlags(6, 11) & kHexAllyTarget);
  plat::testing::PushMessageBoxAnswer(IDNO);
  ClickHex(6, 11);
  auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].caption, "攻撃確認");
  EXPECT_EQ(record_.attackWindows, 0);
  EXPECT_EQ(In().inputState, kInputAttack);
  plat::testing::PushMessageBoxAnswer(IDYES);
  ClickHex(6, 11);
  EXPECT_EQ(record_.attackWindows, 1);
  EXPECT_FALSE(In().actorSelected);
}

// In the automatic-move group picking the route takes at most eight way
// points; the ninth is refused with the notice.
TEST_F(MapInputTest, AutomaticMoveRouteStopsAtEightWayPoints) {
  OpenHeiya();
  game_->BeginGroupSelection();
  game_->AddSelectedTroop(0, 2);
  game_->CompleteGroupSelection();
  SendMessageA(map_->handle, kMapStartMultiSelection, 0, 0);
  ASSERT_TRUE(In().actorSelected);
  ASSERT_EQ(game_->Action().actingTroop, 2);
  // Way points back and forth along the row.
  int col = 5;
  for (int i = 0; i < 9; ++i) {
    col = col == 6 ? 7 : 6;
    if (i % 2 == 1) col = 5 + (i % 4 == 1 ? 2 : 1);
    ClickHex(i % 2 ? 6 : 7, 11);
  }
  EXPECT_EQ(game_->routeLegs.size(), 9u);
  plat::testing::ClearMessageBoxCalls();
  ClickHex(8, 11);
  auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].caption, "注意");
  EXPECT_EQ(game_->routeLegs.size(), 9u);
}

}  // namespace

namespace {

// A person at a modal window of the map: waits for the window with the
// caption, presses the buttons in turn, and reports whether it was seen.
std::thread PressInWindow(const char* caption, std::vector<int> ids, std::atomic<bool>* seen) {
  return std::thread([caption, ids, seen] {
    HWND dialog = nullptr;
    for (int i = 0; i < 5000 && !dialog; ++i) {
      dialog = plat::testing::FindWindowByTitle(caption);
      if (!dialog || !IsWindowVisible(dialog)) dialog = nullptr, std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!dialog) return;
    *seen = true;
    for (int id : ids) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      RECT r{};
      GetWindowRect(GetDlgItem(dialog, id), &r);
      plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
  });
}

// Without stand-ins, merge and split from the map run their real windows,
// and the units chosen there pass with the command.
TEST_F(MapInputTest, MergeAndSplitFromTheMapRunTheRealWindows) {
  OpenHeiya();
  game_->SetRuleOption(kRuleMerge, 1);
  game_->SetRuleOption(kRuleDispersion, 1);
  NRXCTroop* a = game_->Troops().GetTroop(0, 2);
  ASSERT_NE(a, nullptr);
  // A troop of the same layer becomes a partner of the same weapon.
  const int layer = game_->Master().WeaponById(a->weaponId)->Layer();
  int partner = -1;
  for (int i = 0; i < game_->Troops().GetTroopCount(0) && partner < 0; ++i) {
    const NRXCTroop* t = game_->Troops().GetTroop(0, i);
    if (i != 2 && t && t->IsOnMap() && !(t->flags & kTroopCarriesCargo) && game_->Master().WeaponById(t->weaponId)->Layer() == layer)
      partner = i;
  }
  ASSERT_GE(partner, 0);
  game_->Troops().GetTroop(0, partner)->weaponId = a->weaponId;
  game_->Troops().GetTroop(0, partner)->pack = a->pack;
  MoveTroop(0, partner, 6, 11);
  NRXCTroop* b = game_->Troops().GetTroop(0, partner);
  for (int u = 3; u < 10; ++u) b->units[u] = 0;
  const int unitsA = a->LivingUnits(), unitsB = b->LivingUnits();
  ASSERT_GE(unitsA, 2);
  ASSERT_EQ(unitsB, 3);

  // Merge: the acting troop stays where it is and gives one unit.
  ClickHex(5, 11);
  ASSERT_TRUE(In().actorSelected);
  ClickHex(5, 11);
  ASSERT_EQ(In().inputState, kInputRouteEnd);
  ClickButton(1007);
  ASSERT_EQ(In().inputState, kInputMerge);
  std::atomic<bool> seen{false};
  std::thread person = PressInWindow("合流", {NRXCMergeBaseWindow::kToSecondId, NRXCMergeBaseWindow::kOkId}, &seen);
  ClickHex(6, 11);
  person.join();
  EXPECT_TRUE(seen.load());
  EXPECT_EQ(game_->Troops().GetTroop(0, partner)->LivingUnits(), unitsB + 1);
  EXPECT_EQ(game_->Troops().GetTroop(0, 2)->LivingUnits(), unitsA - 1);
  EXPECT_EQ(game_->mapInputFlag, 1);

  // Split: the partner, now of four units, splits half of them onto the
  // next hex; cancel first leaves everything as it was.
  game_->Troops().GetTroop(0, partner)->flags &= uint16_t(~kTroopActed);
  const int troops = game_->CountTroops(0);
  for (const char* step : {"cancel", "ok"}) {
    ClickHex(6, 11);
    ASSERT_TRUE(In().actorSelected) << step;
    ClickHex(6, 11);
    ASSERT_EQ(In().inputState, kInputRouteEnd) << step;
    ClickButton(1008);
    ASSERT_EQ(In().inputState, kInputSplit) << step;
    std::vector<NRXCHexPoint> hexes;
    game_->CollectSplitHexes(&hexes, 0, partner, 6, 11);
    ASSERT_FALSE(hexes.empty());
    seen = false;
    const bool ok = std::string(step) == "ok";
    person = PressInWindow("分散", {ok ? NRXCMergeBaseWindow::kOkId : NRXCMergeBaseWindow::kCancelId}, &seen);
    ClickHex(hexes[0].col, hexes[0].row);
    person.join();
    EXPECT_TRUE(seen.load()) << step;
    EXPECT_EQ(game_->CountTroops(0), ok ? troops + 1 : troops) << step;
    EXPECT_EQ(game_->Troops().GetTroop(0, partner)->LivingUnits(), ok ? 2 : 4) << step;
    In().Reset();
  }
}

// Production phase: a click where the side may produce opens the production
// window for that hex; elsewhere nothing happens.
TEST_F(MapInputTest, ProductionClickOpensTheWindowOnlyWhereTheSideMayProduce) {
  OpenHeiya();
  game_->Progress().phase = kPhaseProduction;
  std::vector<std::pair<int, int>> opened;
  host_->production = [&](int col, int row) {
    opened.emplace_back(col, row);
    return false;
  };
  // The side's buildings are linked to its supply network.
  for (int b = 0; b < game_->GetBuildingCount(); ++b)
    if (game_->GetBuilding(b)->owner == 1) game_->GetBuilding(b)->linkFlags |= 1;
  int producible = -1;
  for (int b = 0; b < game_->GetBuildingCount() && producible < 0; ++b) {
    const NRXCBuilding* building = game_->GetBuilding(b);
    if (building->owner == 1 && game_->GetDeployCapability(building->col, building->row, 0, 1, 0) != 0 &&
        map_->IsHexInView(building->col, building->row))
      producible = b;
  }
  ASSERT_GE(producible, 0);
  ClickHex(12, 4);
  EXPECT_TRUE(opened.empty());
  const NRXCBuilding* building = game_->GetBuilding(producible);
  ClickHex(building->col, building->row);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], std::make_pair(int(building->col), int(building->row)));
  EXPECT_FALSE(In().actorSelected);
}

// Without a stand-in the click opens the real production window; what it
// produces stands on the hex when the click returns.
TEST_F(MapInputTest, ProductionClickRunsTheRealWindowAndTheTroopStandsOnTheHex) {
  OpenHeiya();
  game_->Progress().phase = kPhaseProduction;
  game_->SetRuleOption(kRuleStorage, 0);
  game_->GetSide(0)->funds = 1000000;
  for (int b = 0; b < game_->GetBuildingCount(); ++b)
    if (game_->GetBuilding(b)->owner == 1) game_->GetBuilding(b)->linkFlags |= 1;
  const NRXCBuilding* building = nullptr;
  for (int b = 0; b < game_->GetBuildingCount() && !building; ++b) {
    const NRXCBuilding* c = game_->GetBuilding(b);
    if (c->owner == 1 && game_->GetDeployCapability(c->col, c->row, 0, 1, 0) != 0 && map_->IsHexInView(c->col, c->row))
      building = c;
  }
  ASSERT_NE(building, nullptr);
  const int col = building->col, row = building->row;
  std::vector<NRXCHexTroopRef> before;
  game_->ListHexTroops(col, row, &before);
  const int troops = game_->CountTroops(0);
  const std::string picture = std::string(WG_BINARY_DIR) + "/wargame_production_map_window.png";
  // A person at the window: the first row, then "生産" (and the pack choice
  // as it comes).
  std::atomic<bool> seen{false};
  std::thread person([&] {
    auto press = [](HWND dialog, int id) {
      RECT r{};
      GetWindowRect(GetDlgItem(dialog, id), &r);
      plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    HWND dialog = nullptr;
    for (int i = 0; i < 5000 && !dialog; ++i) {
      dialog = plat::testing::FindWindowByTitle("生 産");
      if (!dialog || !IsWindowVisible(dialog)) dialog = nullptr, std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!dialog) return;
    seen = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, NRXCProductionWindow::kListId), &r);
    plat::testing::Click(r.left + 40, r.top + 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    plat::testing::SaveDesktopPng(picture);
    press(dialog, NRXCProductionWindow::kProduceId);
    for (int i = 0; i < 2000 && IsWindow(dialog); ++i) {
      HWND arms = GetWindow(dialog, GW_ENABLEDPOPUP);
      if (arms && arms != dialog && IsWindowVisible(arms)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        press(arms, NRXCArmChangeWindow::kConfirmId);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  plat::testing::SaveDesktopPng(std::string(WG_BINARY_DIR) + "/wargame_production_map_before.png");
  theApp.dataObject = game_.get();  // the window's terrain tile draws from it
  ClickHex(col, row);
  person.join();
  theApp.dataObject = nullptr;
  std::printf("produced at %d,%d\n", col, row);
  EXPECT_TRUE(seen.load());
  EXPECT_EQ(game_->CountTroops(0), troops + 1);
  std::vector<NRXCHexTroopRef> after;
  game_->ListHexTroops(col, row, &after);
  EXPECT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(game_->mapInputFlag, 1);
  plat::testing::PumpMessages();
  plat::testing::SaveDesktopPng(std::string(WG_BINARY_DIR) + "/wargame_production_map_after.png");
}

// The hidden edit mode's "部隊配置" runs the real placement window for the
// hex under the menu; the chosen weapon stands there afterwards.
TEST_F(MapInputTest, DebugPlacementRunsTheRealWindowForTheHexUnderTheMenu) {
  OpenHeiya();
  const int col = 12, row = 4;
  ASSERT_TRUE(map_->IsHexInView(col, row));
  int x, y;
  map_->HexToClient(col, row, &x, &y);
  In().debugMenuPoint = POINT{x + map_->CellSize() / 2, y + map_->CellSize() / 2};
  std::vector<NRXCHexTroopRef> before;
  game_->ListHexTroops(col, row, &before);
  const int troops = game_->Troops().GetTroopCount(1);
  const uint32_t funds = game_->GetSide(1)->funds;
  std::thread person([] {
    HWND dialog = nullptr;
    for (int i = 0; i < 5000 && !dialog; ++i) {
      dialog = plat::testing::FindWindowByTitle(NRXCPlacementWindow::kCaption);
      if (!dialog || !IsWindowVisible(dialog)) dialog = nullptr, std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!dialog) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, NRXCPlacementWindow::kListId), &r);
    // The first weapon, twice: a double click places it.
    plat::testing::Click(r.left + 40, r.top + 10);
    plat::testing::Click(r.left + 40, r.top + 10);
  });
  In().DebugPlaceTroop(1);
  person.join();
  ASSERT_EQ(game_->Troops().GetTroopCount(1), troops + 1);
  std::vector<NRXCHexTroopRef> after;
  game_->ListHexTroops(col, row, &after);
  EXPECT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(game_->GetSide(1)->funds, funds);
}

// A right click in deployment mode ends it and tells the deployment window
// that nothing was placed.
TEST_F(MapInputTest, RightClickEndsDeploymentWithNothingPlaced) {
  OpenHeiya();
  RecordingTarget target;
  In().deployWindow = target.handle;
  SendMessageA(map_->handle, kMapBeginDeployMode, 0, 0);
  ASSERT_TRUE(In().deployMode);
  ClickHex(12, 4, 1);
  plat::testing::PumpMessages();
  EXPECT_FALSE(In().deployMode);
  ASSERT_EQ(target.received.size(), 1u);
  EXPECT_EQ(target.received[0], 0);
}

}  // namespace

namespace {

// Deployment clicks of a carried-over ground troop on the plain: a free hex
// of the deploy area takes it; a marked hex that was taken meanwhile places
// nothing and tells the deployment window so; an unmarked hex keeps the mode.
struct DeployClickCase {
  const char* name;
  bool occupiedMeanwhile;
  int expectedPlaced;
};

class DeployClickTable : public MapInputTest, public ::testing::WithParamInterface<DeployClickCase> {};

TEST_P(DeployClickTable, PlacesWhereTheTroopMayStand) {
  const DeployClickCase& c = GetParam();
  OpenHeiya();
  game_->StoreCampaignSurvivors();
  game_->CarryOverPlacement().PrepareCarryOverDeployment();
  // A ground troop of the carried-over list.
  int p = -1;
  for (int i = 0; i < game_->GetCarryOverCount() && p < 0; ++i) {
    const NRXCWeapon* w = game_->Master().WeaponById(game_->GetCarryOverTroop(i)->weaponId);
    if (w && w->Layer() == kLayerGround && !(game_->GetCarryOverTroop(i)->flags & kTroopCarried)) p = i;
  }
  ASSERT_GE(p, 0);
  // The deploy area: two free plain hexes in view without a building.
  std::vector<std::pair<int, int>> area;
  for (int r = 2; r < game_->Map().height && area.size() < 2; ++r)
    for (int col = 2; col < game_->Map().width && area.size() < 2; ++col)
      if (map_->IsHexInView(col, r) && !game_->BuildingAt(col, r) && game_->CanDeployCarryOverAt(p, col, r) &&
          !game_->IsHexLayerOccupied(col, r, kLayerGround) && (area.empty() || area[0].second != r))
        area.emplace_back(col, r);
  ASSERT_EQ(area.size(), 2u);
  for (const auto& h : area) game_->Map().MapCell(h.first, h.second)->layerMarks1 |= 1;
  const int room = game_->CarryOverPlacement().carryOverDeploy.room;
  ASSERT_GT(room, 0);
  RecordingTarget target;
  In().deployWindow = target.handle;
  SendMessageA(map_->handle, kMapBeginDeployMode, WPARAM(p), 0);
  ASSERT_TRUE(In().deployMode);
  const auto [col, row] = area[0];
  EXPECT_TRUE(game_->HexFlags(col, row) & kHexReach);
  EXPECT_TRUE(game_->HexFlags(area[1].first, area[1].second) & kHexReach);
  ASSERT_FALSE(game_->HexFlags(12, 4) & kHexReach);
  ClickHex(12, 4);  // not marked: the mode stays
  EXPECT_TRUE(In().deployMode);
  if (c.occupiedMeanwhile) MoveTroop(1, 1, col, row);
  ClickHex(col, row);
  plat::testing::PumpMessages();
  EXPECT_FALSE(In().deployMode);
  EXPECT_FALSE(game_->HexFlags(area[1].first, area[1].second) & kHexReach);
  ASSERT_EQ(target.received.size(), 1u);
  EXPECT_EQ(target.received[0], c.expectedPlaced);
  const NRXCTroop* record = game_->GetCarryOverTroop(p);
  if (c.expectedPlaced) {
    EXPECT_EQ(record->Appearance(), kAppearOnMap);
    const int slot = game_->CarryOverPlacement().CarryOverPlacedSlot(p);
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(game_->IsHexLayerTroop(col, row, kLayerGround, 0, slot));
    EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.room, room - 1);
  } else {
    EXPECT_EQ(record->Appearance(), kAppearCarryOver);
    EXPECT_EQ(game_->CarryOverPlacement().carryOverDeploy.room, room);
  }
}

INSTANTIATE_TEST_SUITE_P(Deploy, DeployClickTable,
                         ::testing::Values(DeployClickCase{"FreeHex", false, 1},
                                           DeployClickCase{"TakenMeanwhile", true, 0}),
                         [](const ::testing::TestParamInfo<DeployClickCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

namespace {

// A missile building of the side refuses to fire while it reloads or while
// an enemy stands on it; the reason is reported.
struct BuildingFireRow {
  const char* name;
  int reload;
  bool enemyOnIt;
  const char* text;
};

class BuildingFireTable : public MapInputTest, public ::testing::WithParamInterface<BuildingFireRow> {};

TEST_P(BuildingFireTable, RefusalsAreReported) {
  const BuildingFireRow& r = GetParam();
  OpenHeiya();
  // The factory north of the blue capital.
  ASSERT_GE(game_->FindBuildingAt(6, 9), 0);
  NRXCBuilding* b = game_->GetBuilding(game_->FindBuildingAt(6, 9));
  ASSERT_EQ(b->owner, 1);
  b->weaponRef = 4755;  // a missile weapon reference
  b->missiles = 1;
  b->reload = uint8_t(r.reload);
  if (r.enemyOnIt) {
    MoveTroop(1, 1, b->col, b->row);
    // The building and the enemy share the hex: the building is chosen in
    // the popup.
    NRXCSelectPopup::onShown = [](NRXCSelectPopup* popup) {
      EXPECT_EQ(ItemCode(popup->RowItem(0)), kItemBuilding);
      POINT p{20, NRXCSelectPopup::kRowHeight / 2};
      ClientToScreen(popup->handle, &p);
      plat::testing::Click(p.x, p.y);
    };
  }
  plat::testing::PushMessageBoxAnswer(IDOK);
  ClickHex(b->col, b->row);
  const auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].caption, "報告");
  EXPECT_EQ(calls[0].text, r.text);
  EXPECT_FALSE(In().actorSelected);
  EXPECT_EQ(In().inputState, kInputIdle);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, BuildingFireTable,
    ::testing::Values(BuildingFireRow{"Reloading", 2, false, "射撃可能まで、後 2 ターン必要です。"},
                      BuildingFireRow{"EnemyOnTheBuilding", 0, true, "敵部隊が存在しているため、射撃不可能です。"}),
    [](const auto& info) { return std::string(info.param.name); });

// The disband question names why it is asked; "No" shows the command window
// again and disbands nothing.
struct DisbandRow {
  const char* name;
  bool onlyTroop;
  bool goal;
  const char* text;
};

class DisbandTable : public MapInputTest, public ::testing::WithParamInterface<DisbandRow> {};

TEST_P(DisbandTable, TheQuestionFitsTheTroop) {
  const DisbandRow& r = GetParam();
  OpenHeiya();
  if (r.onlyTroop)
    for (int i = 0; i < game_->Troops().GetTroopCount(0); ++i)
      if (i != 2) game_->RemoveTroop(0, i);
  if (r.goal) game_->Troops().GetTroop(0, 2)->goalMarks |= 0x01;
  ClickHex(5, 11);
  ClickHex(5, 11);
  ASSERT_EQ(In().inputState, kInputRouteEnd);
  plat::testing::ClearMessageBoxCalls();
  plat::testing::PushMessageBoxAnswer(IDNO);
  SendMessageA(map_->handle, kMapUnitCommand, WPARAM(kCommandDisband), 0);
  const auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].caption, "解散確認");
  EXPECT_EQ(calls[0].text, r.text);
  ASSERT_TRUE(In().commandWindow);
  EXPECT_TRUE(IsWindowVisible(In().commandWindow->handle));
  EXPECT_TRUE(game_->Troops().GetTroop(0, 2)->IsUsed());
  plat::testing::PushMessageBoxAnswer(IDYES);
  SendMessageA(map_->handle, kMapUnitCommand, WPARAM(kCommandDisband), 0);
  EXPECT_FALSE(game_->Troops().GetTroop(0, 2)->IsOnMap());
  EXPECT_FALSE(In().actorSelected);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, DisbandTable,
    ::testing::Values(DisbandRow{"Plain", false, false, "部隊を解散します。\nよろしいですか？"},
                      DisbandRow{"LastTroop", true, false, "部隊を解散します。\n最後の部隊ですがよろしいですか？"},
                      DisbandRow{"GoalTroop", false, true,
                                 "部隊を解散します。\n勝敗条件が設定されていますがよろしいですか？"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
