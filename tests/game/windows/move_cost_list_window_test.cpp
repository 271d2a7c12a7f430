/*
 * Checks the land tables for move cost, avoidance and transport, partly through the functions that
 * give rows and cells and partly through the list windows. These windows are not modal: Open shows
 * one on the test thread and pumps its messages. Load has to come first, because it creates the
 * host window and puts the game where the windows look for it.
 */
#include "game/windows/move_cost_list_window.h"

#include "game/state/master/land_type.h"
#include "tests/game/windows/info_window_fixture.h"

namespace {

class LandTableTest : public InfoWindowTest {
 protected:
  // No test deletes the returned object; each ends it with DestroyWindow, so the pointer must not
  // be used after that.
  template <class W>
  W* Open() {
    auto* w = new W(host_);
    w->heapOwned = 1;
    ShowWindow(w->handle, SW_SHOW);
    plat::testing::PumpMessages();
    return w;
  }
  static int Height(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r.bottom - r.top;
  }
};

TEST_F(LandTableTest, SimpleModeShowsFifteenRowsAndA180PixelLowerWindow) {
  Load();
  auto* normal = Open<NRXCLandMoveListWindow>();
  EXPECT_EQ(normal->RowCount(), 24);
  plat::testing::SaveWindowPng(normal->handle, PngPath("move_cost_list"));
  const int tall = Height(normal->handle);
  DestroyWindow(normal->handle);
  game_->Master().simpleMode = 1;
  auto* simple = Open<NRXCLandMoveListWindow>();
  EXPECT_EQ(simple->RowCount(), 15);
  // Nine rows fewer, 24 against 15, make 180 pixels, or 20 a row.
  EXPECT_EQ(tall - Height(simple->handle), 180);
  DestroyWindow(simple->handle);
  game_->Master().simpleMode = 0;
  // The mode is an argument here, so simpleMode being back at 0 does not matter.
  EXPECT_EQ(LandTableRows(NRXCLandTableKind::kTransport, true).size(), 8u);
}

TEST_F(LandTableTest, CellsOfTheThreeTables) {
  Load();
  int impassable = -1, type = -1;
  // Looks for a named land type with a move cost of 0. The break leaves only the inner loop; the
  // test on impassable ends the outer one.
  for (size_t i = 0; i < game_->Master().landTypes.size() && impassable < 0; ++i)
    for (int m = 0; m < kMoveTypeCount; ++m)
      if (game_->Master().landTypes[i].moveCost[m] == 0 && game_->Master().landTypes[i].name[0]) {
        impassable = int(i), type = m;
        break;
      }
  ASSERT_GE(impassable, 0);
  // A real evasion value is planted so that the "-" can only come from the move cost of 0.
  game_->Master().landTypes[size_t(impassable)].evasion[type] = 40;
  EXPECT_EQ(LandTableCell(*game_, NRXCLandTableKind::kAvoid, impassable, type), "-");
  EXPECT_EQ(LandTableCell(*game_, NRXCLandTableKind::kMoveCost, impassable, type), "-");
  // Transport: table rows by index and the mark by kind.
  EXPECT_EQ(TransportCode(0, 0), 2);
  EXPECT_EQ(TransportCode(35, 0), 1);
  EXPECT_EQ(TransportCode(39, 10), 1);
  EXPECT_EQ(TransportCode(49, 6), 2);
  EXPECT_EQ(TransportCode(54, 0), 2);  // past the table
  for (size_t i = 0; i < game_->Master().landTypes.size() && i < 54; ++i) {
    const NRXCLandType& land = game_->Master().landTypes[i];
    for (int c = 0; c < 11; ++c) {
      // Only code 1 depends on the land: a kind below 12 shows the circle whatever option 26 says,
      // while higher kinds switch between two marks with it.
      if (TransportCode(int(i), c) != 1) continue;
      game_->SetRuleOption(26, 1);
      EXPECT_EQ(LandTableCell(*game_, NRXCLandTableKind::kTransport, int(i), c), land.kind < 12 ? "○" : "全");
      game_->SetRuleOption(26, 0);
      EXPECT_EQ(LandTableCell(*game_, NRXCLandTableKind::kTransport, int(i), c), land.kind < 12 ? "○" : "味");
    }
  }
}

TEST_F(LandTableTest, PicturesOfTheAvoidAndTransportTables) {
  Load();
  auto* avoid = Open<NRXCLandAvoidListWindow>();
  plat::testing::SaveWindowPng(avoid->handle, PngPath("avoid_list"));
  DestroyWindow(avoid->handle);
  auto* carry = Open<NRXCLandTransportListWindow>();
  EXPECT_EQ(carry->RowCount(), 11);
  plat::testing::SaveWindowPng(carry->handle, PngPath("transport_list"));
  DestroyWindow(carry->handle);
}

}  // namespace
