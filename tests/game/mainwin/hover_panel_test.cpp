// The map's quick panel: its place beside a hex, the timer after a move,
// the settings that turn it off, and a picture over a shipped scenario.
#include "game/mainwin/hover_panel.h"

#include <gtest/gtest.h>

#include "classlib/bitmap.h"
#include "game/state/troops/troop.h"
#include "map_window_fixture.h"

namespace {

TEST(HoverPanelPlace, BesideTheHexAndAwayFromTheEdges) {
  struct Case {
    int px, py, c, w, h;
    bool placed;
    int x, y;
  };
  static constexpr Case kCases[] = {
      {100, 100, 32, 800, 600, true, 136, 100},  // right of the hex
      {600, 100, 32, 800, 600, true, 370, 100},  // too near the right: left of it
      {200, 100, 32, 400, 600, true, 0, 132},    // off both sides: below at x 0
      {100, 550, 32, 800, 600, true, 136, 432},  // near the bottom: above
      {100, 50, 32, 800, 150, false, 0, 0},      // fits neither below nor above
      {-20, -10, 16, 800, 600, true, 20, 0},     // a hex partly off the top left
  };
  for (const Case& c : kCases) {
    int x = -1, y = -1;
    EXPECT_EQ(NRXCHoverPanel::Place(c.px, c.py, c.c, c.w, c.h, &x, &y), c.placed) << c.px << "," << c.py;
    if (!c.placed) continue;
    EXPECT_EQ(x, c.x) << c.px << "," << c.py;
    EXPECT_EQ(y, c.y) << c.px << "," << c.py;
  }
}

class HoverPanelTest : public MapWindowTest {
 protected:
  // The first troop of side 0 on the map, and its hex's client position.
  const NRXCTroop* FirstTroop(int* px, int* py) {
    for (int i = 0; i < game_->Troops().GetTroopCount(0); ++i) {
      const NRXCTroop* t = game_->Troops().GetTroop(0, i);
      if (!t->IsOnMap()) continue;
      map_->HexToClient(t->col, t->row, px, py);
      if (*px < 0 || *py < 0 || *px > 700 || *py > 500) continue;
      return t;
    }
    return nullptr;
  }
};

TEST_F(HoverPanelTest, AMoveOntoATroopStartsTheDelayAndNoSettingsStartNothing) {
  Open("qpVmap/Heigen.n5s");
  game_->gameRunning = 1;
  game_->environment.showTimeQuickInfo = 50;
  int px = 0, py = 0;
  const NRXCTroop* t = FirstTroop(&px, &py);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(map_->hover.MouseMoved(*game_, t->col, t->row, px, py, 32, 800, 600), 500);
  EXPECT_TRUE(map_->hover.hoverTimerOn);
  // The same hex again changes nothing.
  EXPECT_EQ(map_->hover.MouseMoved(*game_, t->col, t->row, px, py, 32, 800, 600), -1);
  game_->environment.showQuickTroop = 0;
  game_->environment.showQuickLand = 0;
  game_->environment.showQuickLabelBitmap = 0;
  EXPECT_FALSE(NRXCHoverPanel::HasQuickInfo(*game_, t->col, t->row));
  EXPECT_EQ(map_->hover.MouseMoved(*game_, t->col + 1, t->row, px + 32, py, 32, 800, 600), 0);
  EXPECT_FALSE(map_->hover.hoverTimerOn);
  map_->hover.Build(*game_, t->col, t->row);
  EXPECT_EQ(map_->hover.quickPanelPicture, nullptr);
}

TEST_F(HoverPanelTest, PictureOverAShippedScenario) {
  Open("qpVmap/Heigen.n5s");
  game_->gameRunning = 1;
  game_->environment.showQuickTroop = 1;
  game_->environment.showQuickLand = 1;
  int px = 0, py = 0;
  const NRXCTroop* t = FirstTroop(&px, &py);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(NRXCHoverPanel::HasQuickInfo(*game_, t->col, t->row));
  map_->hover.MouseMoved(*game_, t->col, t->row, px, py, map_->CellSize(), 800, 600);
  map_->hover.Build(*game_, t->col, t->row);
  ASSERT_NE(map_->hover.quickPanelPicture, nullptr);
  map_->hover.quickPanelShown = true;
  map_->InvalidateMap(false);
  const plat::Surface s = Back();
  // The plate's rim colour lies at the panel's top edge.
  const int x = map_->hover.quickPanelX + 10, y = map_->hover.quickPanelY;
  EXPECT_EQ(s.pixels[size_t(y) * size_t(s.width) + size_t(x)] & 0xFFFFFF, 0x96AAC8u);
  const auto folder = std::filesystem::temp_directory_path() / "wg_panel_pictures";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(plat::testing::SaveWindowPng(map_->handle, (folder / "hover_panel.png").string()));
}

}  // namespace
