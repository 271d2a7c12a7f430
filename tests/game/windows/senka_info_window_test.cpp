// The war results over a shipped scenario: the figures of the view side,
// their format and the picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "../mainwin/main_window_fixture.h"
#include "game/windows/senka_info_window.h"

TEST(SenkaInfoWindow, FiguresAreCutAtNineDigitsAndBelowZeroShowTheMark) {
  struct Case {
    int64_t value;
    const char* text;
  } cases[] = {{0, "        0"},         {12345, "    12345"},          {999999999, "999999999"},
               {1000000000, "999999999"}, {int64_t{1} << 40, "999999999"}, {-1, "--------"}};
  for (const Case& c : cases) EXPECT_EQ(NRXCSenkaInfoWindow::FormatFigure(c.value), c.text) << c.value;
}

TEST_F(MainWindowFixture, SenkaInfoShowsTheViewSidesFigures) {
  ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap/Kitamisaki.n5s").string().c_str()));
  const int v = game_->GetViewSide();
  ASSERT_GE(v, 0);
  NRXCSide* side = game_->GetSide(v);
  side->fundsAtStart = 5000;
  side->totalSpent = 7000;  // more spent than received: the mark
  side->unitsAtStart = 10;
  side->unitsLost = 3;
  game_->Progress().turn = static_cast<uint16_t>(game_->mapHeader.TurnLimit() + 2);
  // One building without owner, one of the view side.
  ASSERT_GE(game_->GetBuildingCount(), 2);
  for (int i = 0; i < game_->GetBuildingCount(); ++i) game_->GetBuilding(i)->owner = static_cast<uint8_t>(v + 1);
  game_->GetBuilding(0)->owner = 0;

  int64_t f[NRXCSenkaInfoWindow::kFigureCount];
  NRXCSenkaInfoWindow::Figures(*game_, v, f);
  EXPECT_EQ(f[0], game_->mapHeader.TurnLimit());
  EXPECT_EQ(f[2], -2);
  EXPECT_EQ(NRXCSenkaInfoWindow::FormatFigure(f[2]), "--------");
  EXPECT_EQ(f[3], 5000);
  EXPECT_EQ(f[5], -2000);
  EXPECT_EQ(f[8], 7);
  EXPECT_EQ(f[9], game_->GetBuildingCount());
  EXPECT_EQ(f[10], 1);
  EXPECT_EQ(f[11], game_->GetBuildingCount() - 1);

  NRXCMainWindow* main = MakeMainWindow();
  main->OpenToolWindow(NRXCMainWindow::kSenkaInfo);
  auto* window = dynamic_cast<NRXCSenkaInfoWindow*>(main->ToolWindow(NRXCMainWindow::kSenkaInfo));
  ASSERT_NE(window, nullptr);
  RECT client{};
  GetClientRect(window->GetHandle(), &client);
  EXPECT_EQ(client.right, 216);
  EXPECT_EQ(client.bottom, 376);
  PumpFor(30);
  // The background is our own "senka.bmp": the first group's band is dark
  // where the window's own grey would be.
  POINT band{10, 12};
  ClientToScreen(window->GetHandle(), &band);
  const plat::Surface desktop = plat::testing::DesktopPixels();
  ASSERT_TRUE(desktop.Contains(band.x, band.y));
  EXPECT_LT(desktop.Row(band.y)[band.x] & 0xFF, 0x60u);
  // A drag far below the work area is held where the window stays reachable,
  // as every window's drag is.
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  RECT dragged{100, area.bottom + 300, 100 + 222, area.bottom + 300 + 400};
  RECT expected = dragged;
  ClampRectToWorkArea(&expected);
  SendMessageA(window->GetHandle(), WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&dragged));
  EXPECT_EQ(dragged.top, expected.top);
  EXPECT_EQ(dragged.top, area.bottom - 20);
  EXPECT_TRUE(plat::testing::SaveWindowPng(window->GetHandle(),
                                           (std::filesystem::path(WG_BINARY_DIR) / "wg_tl_senka.png").string()));
}
