// The simple result panel opened on a phase thread over a stand-in main
// window: its schedule on the virtual clock, the losses and destroyed marks
// drawn into its picture, the critical-hit blink, a hidden defender and the
// ways it closes.
#include "game/liveclash/live_clash_easy_window.h"

#include <algorithm>
#include <string>

#include "classlib/bitmap.h"
#include "classlib/profile.h"
#include "game/controls/picture_window_support.h"
#include "game/rules/action_state.h"
#include "game/rules/combat_pair.h"
#include "game/state/map/hex.h"
#include "game/windows/play_window_fixture.h"

namespace {

class EasyWindowTest : public PlayWindowTest {
 protected:
  // Side 0's troop 0 next to side 1's troop 0, each with its strengths
  // before and after as the attack resolution leaves them.
  void Face(bool seeAll = true) {
    game_->SetRuleOption(3, seeAll ? 0 : 1);
    NRXCTroop* d = game_->Troops().GetTroop(1, 0);
    NRXCHexPoint n{};
    HexNeighbor(&n, d->col, d->row, 0, game_->Map().width, game_->Map().height);
    NRXCTroop* a = game_->Troops().GetTroop(0, 0);
    a->col = static_cast<uint8_t>(n.col);
    a->row = static_cast<uint8_t>(n.row);
    NRXCCombatPair& pair = game_->CombatPair();
    pair.SetAttacker(0, 0, a->col, a->row, 0);
    pair.SetDefender(1, 0);
    pair.Prepare();
    pair.Forecast();
    for (int e = 0; e < 2; ++e) {
      const NRXCTroop* t = game_->Troops().GetTroop(pair.entry[e].table, pair.entry[e].index);
      for (int i = 0; i < 10; ++i) pair.entry[e].before[i] = pair.entry[e].after[i] = t->units[i];
    }
    game_->Action().criticalHit[0] = game_->Action().criticalHit[1] = 0;
  }
  NRXCCombatPair& Pair() { return game_->CombatPair(); }
  // The first living unit of entry e.
  int FirstUnit(int e) {
    for (int i = 0; i < 10; ++i)
      if (Pair().entry[e].before[i] > 0) return i;
    return -1;
  }
  void OpenPanel() {
    OnPhaseThread([this] { NRXCLiveClashEasyWindow::Run(host_, game_->CombatPair()); });
    panel_ = WaitForPopup();
    ASSERT_NE(panel_, nullptr);
    window_ = dynamic_cast<NRXCLiveClashEasyWindow*>(ktCWindow::FromHandle(panel_));
    ASSERT_NE(window_, nullptr);
    Settle();
  }
  void Elapse(uint64_t ms) {
    plat::testing::RunClock(ms);
    Settle();
  }
  // A pixel of the panel's picture, read on this thread between changes.
  COLORREF CanvasPixel(int x, int y) {
    NRXCPictureDC dc(window_->Canvas());
    return dc ? GetPixel(dc.dc(), x, y) : CLR_INVALID;
  }
  static COLORREF PicturePixel(const char* name, int x, int y) {
    auto picture = LoadPlayPicture(name);
    NRXCPictureDC dc(picture ? picture->Handle() : nullptr);
    return dc ? GetPixel(dc.dc(), x, y) : CLR_INVALID;
  }
  // Whether the rectangle of the canvas still equals the clean picture.
  bool Untouched(int left, int top, int right, int bottom) {
    auto clean = LoadPlayPicture("panel_fig2.bmp");
    NRXCPictureDC from(clean ? clean->Handle() : nullptr);
    NRXCPictureDC now(window_->Canvas());
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (GetPixel(from.dc(), x, y) != GetPixel(now.dc(), x, y)) return false;
    return true;
  }

  HWND panel_ = nullptr;
  NRXCLiveClashEasyWindow* window_ = nullptr;
};

// A fight without losses stays 2.5 s; with losses the numbers change every
// 200 ms for four steps, then the panel stays 1.5 s more.
TEST_F(EasyWindowTest, ClosesByItselfOnItsSchedule) {
  struct Case {
    const char* name;
    bool losses;
    int closesAfterMs;
  };
  for (const Case& c : {Case{"quiet", false, 2500}, Case{"losses", true, 4 * 200 + 1500}}) {
    Open();
    Face();
    if (c.losses) Pair().entry[1].after[FirstUnit(1)] = 0;
    plat::testing::RunClock(0);
    OpenPanel();
    EXPECT_EQ(window_->HasLosses(), c.losses) << c.name;
    RECT client{};
    GetClientRect(panel_, &client);
    EXPECT_EQ(client.right, 600) << c.name;
    EXPECT_EQ(client.bottom, 300) << c.name;
    EXPECT_FALSE(IsWindowEnabled(host_->handle)) << c.name;
    int elapsed = 0;
    if (c.losses)
      for (int step = 1; step <= 4; ++step) {
        Elapse(200);
        elapsed += 200;
        ASSERT_TRUE(PumpUntil([&] { return window_->Step() == step; })) << c.name << " step " << step;
      }
    Elapse(c.closesAfterMs - elapsed - 1);
    EXPECT_FALSE(done_.load()) << c.name;
    EXPECT_TRUE(IsWindow(panel_)) << c.name;
    Elapse(1);
    ASSERT_TRUE(Finished()) << c.name;
    EXPECT_TRUE(IsWindowEnabled(host_->handle)) << c.name;
    EXPECT_EQ(game_->mapInputFlag, 1) << c.name;
    TearDown();
  }
}

// The numbers read after, before, after; then the destroyed unit is marked
// and only it.
TEST_F(EasyWindowTest, TheLossesAreShownAndTheDestroyedUnitMarked) {
  Open();
  Face();
  const int gone = FirstUnit(1);
  ASSERT_GE(gone, 0);
  Pair().entry[1].after[gone] = 0;
  const int hurt = gone + 1;
  ASSERT_GT(Pair().entry[1].before[hurt], 1);
  Pair().entry[1].after[hurt] = 1;
  plat::testing::RunClock(0);
  OpenPanel();
  // Unit `gone`'s number box (x0 300) and icon.
  const int boxX = 300 + 88 + (gone % 5) * 44, boxY = 76 + (gone / 5) * 24;
  const int iconX = 300 + 68 + (gone % 5) * 44, iconY = 72 + (gone / 5) * 24;
  auto box = [&] {
    std::string pixels;
    for (int y = boxY; y < boxY + 12; ++y)
      for (int x = boxX; x < boxX + 12; ++x) pixels += std::to_string(CanvasPixel(x, y)) + ",";
    return pixels;
  };
  const std::string before = box();
  std::vector<std::string> seen;
  for (int step = 1; step <= 3; ++step) {
    Elapse(200);
    ASSERT_TRUE(PumpUntil([&] { return window_->Step() == step; }));
    seen.push_back(box());
  }
  EXPECT_NE(seen[0], before);  // " 0" in place of the strength
  EXPECT_EQ(seen[1], before);
  EXPECT_EQ(seen[2], seen[0]);
  // The red cross of the mark picture over the destroyed unit's icon, none
  // over the one that survived.
  const COLORREF cross = PicturePixel("panel_btn.bmp", 428 + 7, 56 + 7);
  EXPECT_NE(CanvasPixel(iconX + 7, iconY + 7), cross);
  Elapse(200);
  ASSERT_TRUE(PumpUntil([&] { return window_->Step() == 4; }));
  EXPECT_EQ(CanvasPixel(iconX + 7, iconY + 7), cross);
  const int hurtX = 300 + 68 + (hurt % 5) * 44, hurtY = 72 + (hurt / 5) * 24;
  EXPECT_NE(CanvasPixel(hurtX + 7, hurtY + 7), cross);
  plat::testing::SaveDesktopPng(PngPath("wargame_battle_result.png"));
  PostMessageA(panel_, WM_COMMAND, NRXCLiveClashEasyWindow::kCloseId, 0);
  ASSERT_TRUE(Finished());
}

// A critical hit blinks its label every 100 ms in the hitting side's half.
TEST_F(EasyWindowTest, ACriticalHitBlinksInItsHalf) {
  Open();
  Face();
  game_->Action().criticalHit[0] = 1;
  plat::testing::RunClock(0);
  OpenPanel();
  const COLORREF label = PicturePixel("panel_btn.bmp", 352 + 1, 56 + 1);
  for (int blink = 1; blink <= 4; ++blink) {
    Elapse(100);
    ASSERT_TRUE(PumpUntil([&] { return window_->Blinks() == blink; }));
    EXPECT_EQ(CanvasPixel(212 + 1, 52 + 1) == label, blink % 2 == 1) << blink;
    EXPECT_TRUE(Untouched(512, 52, 588, 68)) << blink;
  }
  PostMessageA(panel_, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Finished());
}

// A defender the viewing side does not see: question marks in its names,
// no icon, units or armament, and no blink for its critical hit.
TEST_F(EasyWindowTest, AHiddenDefenderShowsOnlyQuestionMarks) {
  Open();
  Face(false);
  NRXCCombatPair::Entry& d = Pair().entry[1];
  bool found = false;
  for (int r = 0; r < game_->Map().height && !found; ++r)
    for (int c = 0; c < game_->Map().width && !found; ++c)
      if (!game_->IsTroopSeenAt(0, d.table, d.index, c, r)) {
        d.col = c;
        d.row = r;
        found = true;
      }
  ASSERT_TRUE(found);
  d.after[FirstUnit(1)] = 0;
  game_->Action().criticalHit[1] = 1;
  plat::testing::RunClock(0);
  OpenPanel();
  EXPECT_TRUE(window_->IsHidden(1));
  EXPECT_FALSE(window_->IsShown(1));
  EXPECT_FALSE(window_->IsHidden(0));
  // The names' places are written; the icon, units and armament are not.
  EXPECT_FALSE(Untouched(396, 12, 588, 24));
  EXPECT_FALSE(Untouched(396, 30, 588, 42));
  EXPECT_FALSE(Untouched(366, 52, 462, 64));
  EXPECT_TRUE(Untouched(312, 12, 344, 44));
  EXPECT_TRUE(Untouched(364, 70, 580, 116));
  EXPECT_TRUE(Untouched(304, 146, 596, 258));
  EXPECT_FALSE(Untouched(4, 146, 296, 258));
  for (int step = 1; step <= 4; ++step) {
    Elapse(200);
    ASSERT_TRUE(PumpUntil([&] { return window_->Step() == step; }));
  }
  EXPECT_TRUE(Untouched(364, 70, 580, 116));
  EXPECT_TRUE(Untouched(512, 52, 588, 68));
  Settle();
  plat::testing::SaveDesktopPng(PngPath("wargame_battle_result_hidden.png"));
  // A right click closes it.
  RECT r{};
  GetWindowRect(panel_, &r);
  plat::testing::Click(r.left + 100, r.top + 150, 1);
  ASSERT_TRUE(Finished());
}

// The button closes it; its place is remembered under "LiveClashEasy"
// without its size; a game that stops under it ends it.
TEST_F(EasyWindowTest, ItsButtonAndTheStopCloseItAndItsPlaceIsKept) {
  Open();
  Face();
  plat::testing::RunClock(0);
  OpenPanel();
  SetWindowPos(panel_, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Settle();
  HWND button = GetDlgItem(panel_, NRXCLiveClashEasyWindow::kCloseId);
  ASSERT_NE(button, nullptr);
  RECT b{};
  GetWindowRect(button, &b);
  plat::testing::Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(ktCProfile("WindowInfo", "LiveClashEasyWindowPosLeft").ReadInt(-1), 40);

  game_->gameRunning = 1;
  OpenPanel();
  RECT again{};
  GetWindowRect(panel_, &again);
  EXPECT_EQ(again.left, 40);
  EXPECT_EQ(again.top, 30);
  RECT client{};
  GetClientRect(panel_, &client);
  EXPECT_EQ(client.right, 600);
  game_->AbortPhaseThread();
  Elapse(100);
  ASSERT_TRUE(Finished());
  game_->gameRunning = 0;
}

}  // namespace
