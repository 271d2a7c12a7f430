// The status table: its axis scales, the columns of the records, and the
// graphs of fixtures of 1, 50 and 999 turns drawn inside their plot.
#include <gtest/gtest.h>

#include <filesystem>

#include "../mainwin/main_window_fixture.h"
#include "game/state/sides/side_colors.h"
#include "game/windows/condition_info_window.h"

using W = NRXCConditionInfoWindow;

TEST(ConditionInfoWindow, TurnAxisScales) {
  struct Case {
    int turn, maximum, step, label;
  } cases[] = {{0, 50, 1, 10},    {1, 50, 1, 10},     {50, 50, 1, 10},     {51, 100, 1, 10},   {100, 100, 1, 10},
               {101, 250, 5, 50}, {250, 250, 5, 50},  {251, 500, 10, 50},  {999, 1000, 10, 50}, {5000, 1000, 10, 50}};
  for (const Case& c : cases) {
    const NRXCGraphScale s = W::TurnScale(c.turn);
    EXPECT_EQ(s.maximum, c.maximum) << c.turn;
    EXPECT_EQ(s.step, c.step) << c.turn;
    EXPECT_EQ(s.label, c.label) << c.turn;
  }
}

TEST(ConditionInfoWindow, ValueAxisScales) {
  struct Case {
    int64_t m;
    int tab, maximum, step, label;
  } cases[] = {{0, 0, 50, 1, 10},          {50, 0, 50, 1, 10},         {51, 0, 100, 1, 10},
               {1500, 0, 2000, 20, 100},   {1500, 2, 1000, 10, 100},   {4500, 1, 5000, 50, 200},
               {999999, 3, 1000000, 10000, 100000}, {5000000, 6, 1000000, 10000, 100000}};
  for (const Case& c : cases) {
    const NRXCGraphScale s = W::ValueScale(c.m, c.tab);
    EXPECT_EQ(s.maximum, c.maximum) << c.m;
    EXPECT_EQ(s.step, c.step) << c.m;
    EXPECT_EQ(s.label, c.label) << c.m;
  }
}

TEST(ConditionInfoWindow, RecordColumnsStayInsideThePlot) {
  EXPECT_EQ(W::PlotColumn(1, 50), 10);
  EXPECT_EQ(W::PlotColumn(50, 50), 500);
  EXPECT_EQ(W::PlotColumn(3, 1000), 1);  // records 2 and 3 share column 1
  EXPECT_EQ(W::PlotColumn(2, 1000), 1);
  for (int r : {999, 1000, 1500, 65535}) EXPECT_LE(W::PlotColumn(r, 1000), W::kPlotColumns) << r;
}

namespace {

class ConditionInfoGraph : public MainWindowFixture, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(ConditionInfoGraph, LinesStayInsideThePlot) {
  const int turns = GetParam();
  ASSERT_TRUE(game_->LoadMap((sandbox_->Dir() / "qpVmap/Kitamisaki.n5s").string().c_str()));
  W::ResetCurrentTab();
  game_->SetRuleOption(32, 1);
  game_->ClearTurnStats();
  for (int r = 0; r <= turns; ++r) {
    NRXCTurnStats stats;
    for (int s = 0; s < 8; ++s) stats.values[s][NRXCTurnStats::kBuildings] = static_cast<uint32_t>((r * (s + 3)) % 61 + s);
    // A spike far above the others: the scale grows, the line is cut at the top.
    if (r == turns / 2) stats.values[0][NRXCTurnStats::kBuildings] = turns > 100 ? 4000000000u : 150u;
    game_->AppendTurnStats(stats);
  }
  game_->Progress().turn = static_cast<uint16_t>(turns);
  NRXCMainWindow* main = MakeMainWindow();
  main->OpenToolWindow(NRXCMainWindow::kConditionInfo);
  auto* window = dynamic_cast<W*>(main->ToolWindow(NRXCMainWindow::kConditionInfo));
  ASSERT_NE(window, nullptr);
  PumpFor(30);

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, window->Canvas());
  int inside = 0, outside = 0;
  for (int y = 0; y < W::kCanvasHeight; ++y)
    for (int x = 0; x < W::kCanvasWidth; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      // Labels and ticks are black; anything else but the background is a line.
      if (c == RGB(0, 0, 0) || c == GetSysColor(COLOR_MENU)) continue;
      if (x >= W::kPlotLeft && y <= W::kPlotBottom)  // row 406 is the zero line
        ++inside;
      else
        ++outside;
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_EQ(outside, 0);
  if (turns > 1) {
    EXPECT_GT(inside, 0);
  }
  const auto path = std::filesystem::path(WG_BINARY_DIR) / ("wg_tl_status_" + std::to_string(turns) + ".png");
  EXPECT_TRUE(plat::testing::SaveWindowPng(window->GetHandle(), path.string()));

  // Switching a side off removes its line at once.
  if (turns > 1) {
    const uint8_t before = window->ShownSides();
    // The side's button is its mark picture, lit while the line is drawn.
    ASSERT_NE(window->SideButton(0), nullptr);
    EXPECT_EQ(GetDlgCtrlID(window->SideButton(0)), W::kSideButtonId);
    char text[16] = {};
    GetWindowTextA(window->SideButton(0), text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(window->IsSideLit(0));
    SendMessageA(window->GetHandle(), WM_USER + 205, W::kSideButtonId + 0, 0);
    EXPECT_EQ(window->ShownSides(), static_cast<uint8_t>(before & ~1));
    EXPECT_FALSE(window->IsSideLit(0));
  }
}

INSTANTIATE_TEST_SUITE_P(Turns, ConditionInfoGraph, ::testing::Values(1, 50, 999));
