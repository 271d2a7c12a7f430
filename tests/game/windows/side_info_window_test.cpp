/*
 * Checks the side table's helper functions directly, then two windows over a loaded game: one that
 * shows the sides and lets an anthem be picked, and one that sets who controls a side. The windows
 * are driven by sent messages and direct calls, and the outcome is read back from the game's side
 * records. Load() comes first in each fixture test, since the sides to work on are looked up in
 * the game.
 */
#include "game/windows/side_info_window.h"

#include "game/state/sides/side.h"
#include "game/windows/change_player_dialog.h"
#include "tests/game/windows/info_window_fixture.h"

namespace {

TEST(SideTable, StateWordsAndGreyColumns) {
  struct Case {
    int inPlay, result;
    const char* word;
    bool grey;
  };
  // A result of 105 reads as defeat even for a side out of play, so {2, 105} is not shown as
  // destroyed; exactly 100 still counts as alive, like 0.
  const Case cases[] = {{1, 0, "健　　在", false}, {1, 100, "健　　在", false}, {1, 5, "勝　　利", false},
                        {1, 105, "敗　　北", true}, {2, 105, "敗　　北", true}, {2, 0, "滅　　亡", true},
                        {0, 3, "滅　　亡", true}};
  for (const Case& c : cases) {
    bool grey = false;
    EXPECT_STREQ(SideStateWord(c.inPlay, c.result, &grey), c.word) << c.inPlay << "," << c.result;
    EXPECT_EQ(grey, c.grey);
  }
}

TEST(SideTable, HiddenFiguresKeepTheirMaxima) {
  EXPECT_EQ(SideFundsText(1234, 99999, true), "    1234/99999   ");
  EXPECT_EQ(SideFundsText(1234, 99999, false), "????????" "/99999   ");
  EXPECT_EQ(SideCountText(42, true), "       42");
  EXPECT_EQ(SideCountText(42, false), "?????????");
  EXPECT_EQ(SideTroopsText(12, 200, true), "  12/200 ");
  EXPECT_EQ(SideTroopsText(12, 200, false), "????" "/200 ");
}

class SideInfoWindowTest : public InfoWindowTest {
 protected:
  NRXCCountryInfoWindow* Open() {
    auto* w = new NRXCCountryInfoWindow(host_);
    w->heapOwned = 1;
    plat::testing::PumpMessages();
    return w;
  }
};

TEST_F(SideInfoWindowTest, BlocksSitLowerWithTheAnthemAndTreatyRows) {
  Load();
  // Side 5 is in the lower row, 257 down. The true argument takes off 20 and simple mode 21, so
  // both together give 257 - 20 - 21 = 216. Side 2 is in the top row and starts at 0.
  EXPECT_EQ(SideBlockTop(*game_, 5, false), 257);
  EXPECT_EQ(SideBlockTop(*game_, 5, true), 237);
  EXPECT_EQ(SideBlockTop(*game_, 2, false), 0);
  game_->Master().simpleMode = 1;
  EXPECT_EQ(SideBlockTop(*game_, 5, false), 236);
  EXPECT_EQ(SideBlockTop(*game_, 5, true), 216);
  game_->Master().simpleMode = 0;
}

TEST_F(SideInfoWindowTest, ShowsTheSidesAndChoosesAnthemsOnlyForSidesInPlay) {
  Load();
  game_->SetRuleOption(32, 0);
  NRXCCountryInfoWindow* w = Open();
  ASSERT_NE(w->handle, nullptr);
  RECT client{};
  GetClientRect(w->handle, &client);
  EXPECT_EQ(client.right, 603);
  EXPECT_EQ(client.bottom, 513);
  plat::testing::SaveWindowPng(w->handle, PngPath("side_info"));
  // Every shown side's figures keep clear of its column's edges, hidden
  // funds included.
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, w->Picture());
    for (int s = 0; s < 8; ++s) {
      if (!game_->GetSide(s)->controller) continue;
      const int x = SideColumnX(s), top = SideBlockTop(*game_, s, false);
      // Looks for white in the three pixels at either end of a 122-pixel column, over four figure
      // rows 14 pixels high. GetPixel gives 0xFFFFFFFF outside the bitmap, which masks to white
      // and fails as well.
      for (int row : {91, 112, 133, 154})
        for (int y = top + row; y < top + row + 14; ++y)
          for (int dx : {0, 1, 2, 119, 120, 121})
            EXPECT_NE(GetPixel(dc, x + dx, y) & 0xFFFFFF, 0xFFFFFFu) << "side " << s << " row " << row << " x " << dx;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  int inPlay = -1, outOfPlay = -1;
  for (int s = 0; s < 8; ++s) {
    const NRXCSide* side = game_->GetSide(s);
    if (side->controller && side->inPlay == 1 && inPlay < 0) inPlay = s;
    if (!side->controller && outOfPlay < 0) outOfPlay = s;
  }
  ASSERT_GE(inPlay, 0);
  // Sides 0 to 3 are in the top row and 4 to 7 below: for side 5 the point is 193 + 257 + 5 = 455
  // down.
  const int cx = SideColumnX(inPlay) + 10, cy = 193 + 257 * (inPlay / 4) + 5;
  EXPECT_EQ(w->AnthemCellAt(cx, cy), inPlay);
  EXPECT_EQ(w->AnthemCellAt(cx, cy + 20), -1);        // below the cell
  EXPECT_EQ(w->AnthemCellAt(SideColumnX(0) + 123, cy), -1);  // the gap between columns
  if (outOfPlay >= 0) {
    EXPECT_EQ(w->AnthemCellAt(SideColumnX(outOfPlay) + 10, 193 + 257 * (outOfPlay / 4) + 5), -1);
  }
  // A choice: the same anthem changes nothing; another restarts the
  // current side's music.
  std::vector<int> tracks;
  w->onAnthemChanged = [&](int track, int) { tracks.push_back(track); };
  game_->Progress().currentSide = uint16_t(inPlay);
  const int before = game_->GetSide(inPlay)->anthem;
  w->ChooseAnthem(cx, cy);
  EXPECT_TRUE(IsWindowVisible(w->AnthemList()->handle));
  w->ApplyAnthemChoice();
  EXPECT_TRUE(tracks.empty());
  EXPECT_FALSE(IsWindowVisible(w->AnthemList()->handle));
  const int count = int(SendMessageA(w->AnthemList()->handle, CB_GETCOUNT, 0, 0));
  ASSERT_GE(count, 2);
  w->ChooseAnthem(cx, cy);
  const int other = before == 0 ? 1 : 0;
  // CB_SETCURSEL sends no selection notice, so the choice is applied by the direct call that
  // follows.
  SendMessageA(w->AnthemList()->handle, CB_SETCURSEL, WPARAM(other), 0);
  w->ApplyAnthemChoice();
  EXPECT_EQ(game_->GetSide(inPlay)->anthem,
            int(SendMessageA(w->AnthemList()->handle, CB_GETITEMDATA, WPARAM(other), 0)));
  // The track is the side's number plus one, not the anthem's number: side 2 would give 3.
  EXPECT_EQ(tracks, std::vector<int>{inPlay + 1});
  DestroyWindow(w->handle);
}

TEST_F(SideInfoWindowTest, ChangePlayerSetsTheControllersOfSidesInPlay) {
  Load();
  int comp = -1, destroyed = -1;
  for (int s = 0; s < 8; ++s) {
    NRXCSide* side = game_->GetSide(s);
    if (side->controller == 2 && side->inPlay == 1 && comp < 0) comp = s;
  }
  ASSERT_GE(comp, 0);
  for (int s = 0; s < 8; ++s)
    if (s != comp && game_->GetSide(s)->controller && destroyed < 0) destroyed = s;
  ASSERT_GE(destroyed, 0);
  // The side keeps its controller but is no longer in play, so its box must be disabled and OK
  // must leave the controller alone.
  game_->GetSide(destroyed)->inPlay = 2;
  const int destroyedController = game_->GetSide(destroyed)->controller;
  auto open = [&] {
    auto* d = new NRXCChangePlayerDialog(host_, 1);
    d->heapOwned = 1;
    EXPECT_TRUE(d->CreateModeless());
    plat::testing::PumpMessages();
    return d;
  };
  NRXCChangePlayerDialog* d = open();
  HWND box = GetDlgItem(d->handle, NRXCChangePlayerDialog::kFirstSide + comp);
  // The list position is the controller value less one: 2 shows as 1, and picking 0 stores 1 on
  // OK. Cancel drops the pick.
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 1);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d->handle, NRXCChangePlayerDialog::kFirstSide + destroyed)));
  plat::testing::SaveWindowPng(d->handle, PngPath("change_player"));
  SendMessageA(box, CB_SETCURSEL, 0, 0);
  SendMessageA(d->handle, WM_COMMAND, NRXCChangePlayerDialog::kCancel, 0);
  EXPECT_EQ(game_->GetSide(comp)->controller, 2);
  d = open();
  box = GetDlgItem(d->handle, NRXCChangePlayerDialog::kFirstSide + comp);
  SendMessageA(box, CB_SETCURSEL, 0, 0);
  SendMessageA(d->handle, WM_COMMAND, NRXCChangePlayerDialog::kOk, 0);
  EXPECT_EQ(game_->GetSide(comp)->controller, 1);
  EXPECT_EQ(game_->GetSide(destroyed)->controller, destroyedController);
}

}  // namespace
