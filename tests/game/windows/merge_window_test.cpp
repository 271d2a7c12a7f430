/*
 * Drives the merge and split windows with mouse clicks and checks their working troops, buttons
 * and answers. Run opens a window on the phase thread and publishes its address in window_, so
 * that the test thread can inspect both troops while the modal loop runs. When the loop ends, the
 * result and the second troop's unit count are copied to atomics, because the window object dies
 * with its scope. Tests therefore read window_ before Finished() and the copies after it.
 */
#include "game/windows/merge_window.h"

#include "play_window_fixture.h"

namespace {

class MergeWindowTest : public PlayWindowTest {
 protected:
  void SetUp() override {
    PlayWindowTest::SetUp();
    Open();
    // Must be set before a window opens: one that sees 0 here closes by itself with answer 0, as
    // the last test shows.
    game_->gameRunning = 1;
  }
  void TearDown() override {
    // Cleared before the base teardown so that a window left open by a failed check can end and
    // its thread be joined there.
    if (game_) game_->gameRunning = 0;
    PlayWindowTest::TearDown();
  }
  template <typename T, typename... A>
  void Run(A... args) {
    // The arguments are captured by value because Run returns while the window is still open.
    OnPhaseThread([this, args...] {
      T w(host_, *game_, args...);
      window_ = &w;
      w.DoModal();
      answer_ = w.result;
      second_ = w.Second().LivingUnits();
      window_ = nullptr;
    });
    dialog_ = WaitForPopup();
    // A failed assertion leaves only Run, not the calling test, so tests that use window_ check it
    // for null themselves.
    ASSERT_NE(dialog_, nullptr);
    Settle();
  }
  void Press(int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog_, id), &r);
    plat::testing::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Settle();
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog_, id)); }
  // Clears every slot, then fills from slot 0. A 0 in the list makes a gap: {15, 0, 12} gives two
  // living units, in slots 0 and 2.
  static void SetUnits(NRXCTroop* t, std::initializer_list<int> strengths) {
    std::fill(std::begin(t->units), std::end(t->units), uint8_t{0});
    int i = 0;
    for (int s : strengths) t->units[i++] = static_cast<uint8_t>(s);
  }

  std::atomic<NRXCMergeBaseWindow*> window_{nullptr};
  std::atomic<int> answer_{-1};
  std::atomic<int> second_{-1};
  HWND dialog_ = nullptr;
};

TEST_F(MergeWindowTest, UnitsJoinThePartnerUpToAFullTroopWithWeightedFuelExperienceAndFatigue) {
  NRXCTroop* a = game_->Troops().GetTroop(0, 0);
  NRXCTroop* b = game_->Troops().GetTroop(0, 6);
  ASSERT_EQ(a->weaponId, b->weaponId);
  const int perTroop = game_->Master().WeaponById(a->weaponId)->unitsPerTroop;
  ASSERT_EQ(perTroop, 10);
  // A gap in the joining troop's units moves nothing wrong.
  SetUnits(a, {15, 0, 12, 15, 15, 9});
  SetUnits(b, {15, 15, 15, 15, 15, 15});
  a->fuel = 40;
  b->fuel = 100;
  a->experience = 1000;
  b->experience = 0;
  a->fatigue = 30;
  b->fatigue = 0;
  Run<NRXCMergeWindow>(0, 0, 6, int(a->col), int(a->row));
  char caption[32] = {};
  GetWindowTextA(dialog_, caption, sizeof caption);
  EXPECT_STREQ(caption, "合流");
  EXPECT_FALSE(Enabled(NRXCMergeBaseWindow::kOkId));
  EXPECT_FALSE(Enabled(NRXCMergeBaseWindow::kToFirstId));
  NRXCMergeBaseWindow* w = window_;
  ASSERT_NE(w, nullptr);
  Press(NRXCMergeBaseWindow::kToSecondId);
  Press(NRXCMergeBaseWindow::kToSecondId);
  EXPECT_TRUE(Enabled(NRXCMergeBaseWindow::kOkId));
  EXPECT_EQ(w->Second().LivingUnits(), 8);
  // Units leave in slot order and the gap is skipped: 15 and then 12 land behind the partner's
  // six, in slots 6 and 7.
  EXPECT_EQ(w->Second().units[6], 15);
  EXPECT_EQ(w->Second().units[7], 12);
  EXPECT_EQ(w->First().LivingUnits(), 3);
  const int f = game_->GetRouteCostTo(a->col, a->row);
  const int fuel1 = std::max(0, 40 - std::max(0, f));
  const int extra = std::max(0, game_->GetRouteCostTo(b->col, b->row)) - std::max(0, f);
  // The joining troop first pays the route to the meeting hex, then the extra way to the partner,
  // with negative costs counted as 0. The mean is weighted by units, two against six: with no
  // route cost it is (40 * 2 + 600) / 8 = 85.
  EXPECT_EQ(w->Second().fuel, (std::max(0, (fuel1 - extra) * 2) + 6 * 100) / 8);
  EXPECT_EQ(w->Second().experience, 1000 * 2 / 8);
  // Whole-number division rounds down: 60 / 8 gives 7.
  EXPECT_EQ(w->Second().fatigue, 30 * 2 / 8);
  plat::testing::SaveDesktopPng(PngPath("wargame_merge.png"));
  Press(NRXCMergeBaseWindow::kToSecondId);
  Press(NRXCMergeBaseWindow::kToSecondId);
  EXPECT_EQ(w->Second().LivingUnits(), 10);
  EXPECT_FALSE(Enabled(NRXCMergeBaseWindow::kToSecondId));
  // The partner is full at ten and the button disabled, so this click must change nothing.
  Press(NRXCMergeBaseWindow::kToSecondId);
  EXPECT_EQ(w->Second().LivingUnits(), 10);
  Press(NRXCMergeBaseWindow::kToFirstId);
  EXPECT_EQ(w->Second().LivingUnits(), 9);
  Press(NRXCMergeBaseWindow::kOkId);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 1);
  EXPECT_EQ(second_, 9);
  // The game's troops are untouched.
  EXPECT_EQ(b->LivingUnits(), 6);
  // Six slots were filled but one held 0, hence five.
  EXPECT_EQ(a->LivingUnits(), 5);
}

TEST_F(MergeWindowTest, ASplitOfThreeOpensWithTwoInTheNewTroopAndNeitherDropsBelowOne) {
  NRXCTroop* a = game_->Troops().GetTroop(0, 0);
  SetUnits(a, {15, 0, 14, 13});
  Run<NRXCSplitWindow>(0, 0, int(a->col), int(a->row), int(a->col) + 1, int(a->row));
  char caption[32] = {};
  GetWindowTextA(dialog_, caption, sizeof caption);
  EXPECT_STREQ(caption, "分散");
  NRXCMergeBaseWindow* w = window_;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Second().LivingUnits(), 2);
  EXPECT_EQ(w->First().LivingUnits(), 1);
  // The units 15 and 14 went to the new troop; the 13 left behind moved down from slot 3 to slot
  // 0.
  EXPECT_EQ(w->First().units[0], 13);
  // The old troop is at its minimum of one, so units can only go back. After one does, the new
  // troop is at one and the buttons swap.
  EXPECT_FALSE(Enabled(NRXCMergeBaseWindow::kToSecondId));
  EXPECT_TRUE(Enabled(NRXCMergeBaseWindow::kToFirstId));
  Press(NRXCMergeBaseWindow::kToFirstId);
  EXPECT_EQ(w->Second().LivingUnits(), 1);
  EXPECT_FALSE(Enabled(NRXCMergeBaseWindow::kToFirstId));
  EXPECT_TRUE(Enabled(NRXCMergeBaseWindow::kToSecondId));
  plat::testing::SaveDesktopPng(PngPath("wargame_split.png"));
  ClickAt(dialog_, 300, 40, 1);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 0);
}

TEST_F(MergeWindowTest, AOneUnitTroopCannotSplitAndTheGameStoppingClosesTheWindow) {
  NRXCTroop* a = game_->Troops().GetTroop(0, 0);
  SetUnits(a, {15});
  Run<NRXCSplitWindow>(0, 0, int(a->col), int(a->row), int(a->col) + 1, int(a->row));
  EXPECT_FALSE(Enabled(NRXCMergeBaseWindow::kOkId));
  EXPECT_FALSE(Enabled(NRXCMergeBaseWindow::kToFirstId));
  EXPECT_FALSE(Enabled(NRXCMergeBaseWindow::kToSecondId));
  // Nothing is clicked: the window has to notice the stopped game by itself before Finished()
  // gives up.
  game_->gameRunning = 0;
  ASSERT_TRUE(Finished());
  EXPECT_EQ(answer_, 0);
}

}  // namespace
