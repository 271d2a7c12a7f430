/*
 * Checks which terrain columns are offered, how wide they make the window and what some cells say,
 * using loaded master data and real windows. The landListOption bits and the rules in play feed
 * LandListColumns, whose set gives the content width; LandListCell turns one land type and a
 * column number into text. Windows are made with new and ended with DestroyWindow, never deleted
 * here.
 */
#include "game/windows/terrain_list_window.h"

#include "game/state/environment.h"
#include "game/state/master/land_type.h"
#include "tests/game/windows/info_window_fixture.h"

namespace {

class TerrainListTest : public InfoWindowTest {
 protected:
  void SetUp() override {
    InfoWindowTest::SetUp();
    Load();
    game_->environment.landListOption = -1;
    game_->gameRunning = 0;
  }
  void TearDown() override {
    game_->gameRunning = 0;
    InfoWindowTest::TearDown();
  }
  NRXCLandListWindow* Open() {
    auto* w = new NRXCLandListWindow(host_);
    w->heapOwned = 1;
    ShowWindow(w->handle, SW_SHOW);
    plat::testing::PumpMessages();
    return w;
  }
  // Both bounds are inclusive and unnamed entries are skipped; null means no such kind was found,
  // so callers must check.
  const NRXCLandType* Kind(int lowest, int highest) const {
    for (const NRXCLandType& l : game_->Master().landTypes)
      if (l.kind >= lowest && l.kind <= highest && l.name[0]) return &l;
    return nullptr;
  }
};

TEST_F(TerrainListTest, AllSixteenColumnsWithoutAGameAndTheRulesHideTheirsInPlay) {
  EXPECT_EQ(LandListContentWidth(LandListColumns(game_.get())), 820);
  game_->gameRunning = 1;
  game_->SetRuleOption(15, 0);
  const uint32_t set = LandListColumns(game_.get());
  EXPECT_FALSE(set & (1u << 3));
  EXPECT_EQ(uint32_t(game_->environment.landListOption) & (1u << 3), 1u << 3);  // the bit stays
  auto* options = new NRXCLandListOptionWindow(host_, nullptr, game_.get());
  // Check box ids are 1004 plus the column number: the hidden column 3 gets no box at 1007, while
  // column 1 has one at 1005.
  EXPECT_EQ(GetDlgItem(options->handle, 1004 + 3), nullptr);
  EXPECT_NE(GetDlgItem(options->handle, 1004 + 1), nullptr);
  DestroyWindow(options->handle);
}

TEST_F(TerrainListTest, UntickingSightNarrowsTheWindowAndKeepsItsRightEdge) {
  NRXCLandListWindow* w = Open();
  auto* options = new NRXCLandListOptionWindow(host_, w, game_.get());
  w->options = options;
  plat::testing::SaveWindowPng(w->handle, PngPath("terrain_list"));
  RECT before;
  GetWindowRect(w->handle, &before);
  // Clicking 1005 clears column 1, which is 76 wide, so the content goes from 820 to 744 and the
  // left edge moves right by 76.
  SendDlgItemMessageA(options->handle, 1004 + 1, BM_CLICK, 0, 0);
  plat::testing::PumpMessages();
  RECT after;
  GetWindowRect(w->handle, &after);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ((before.right - before.left) - (after.right - after.left), 76);
  EXPECT_EQ(w->ContentWidth(), 820 - 76);
  plat::testing::SaveWindowPng(w->handle, PngPath("terrain_list_narrow"));
  DestroyWindow(options->handle);
  DestroyWindow(w->handle);
}

TEST_F(TerrainListTest, CellsByTerrainKind) {
  const NRXCLandType* plain = Kind(0, 10);
  ASSERT_NE(plain, nullptr);
  for (int c : {0, 1, 2, 4}) EXPECT_EQ(LandListCell(*game_, *plain, c), "-") << c;
  const NRXCLandType* capital = Kind(12, 255);
  ASSERT_NE(capital, nullptr);
  if (capital->fuelClasses) {
    EXPECT_EQ(LandListCell(*game_, *capital, 8), "味");
  }
  if (capital->ammoClasses) {
    // Option 42 switches column 7 between two words, so both settings are tried on the same land
    // type.
    game_->SetRuleOption(42, 1);
    EXPECT_EQ(LandListCell(*game_, *capital, 7), "味");
    game_->SetRuleOption(42, 0);
    EXPECT_EQ(LandListCell(*game_, *capital, 7), "自");
  }
  if (const NRXCLandType* generic = Kind(11, 11); generic && generic->ammoClasses) {
    EXPECT_EQ(LandListCell(*game_, *generic, 7), "○");
  }
}

}  // namespace
