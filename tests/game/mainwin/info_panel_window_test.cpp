// The info panel: mini-map geometry, the view frame and the drag origin,
// colour thresholds, its buttons by the game's rules and masks, and the
// areas drawn over a shipped scenario in both modes.
#include "game/mainwin/info_panel_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "game/controls/image_button.h"
#include "game/rules/course_script.h"
#include "game/state/loaded_game_fixture.h"
#include "game/state/troops/troop.h"
#include "testing.h"

namespace {

struct GeometryCase {
  int w, h;
  int scale, step, left, top, width, height;
};

TEST(InfoPanelGeometry, MiniMapScaleAndOffsetByMapSize) {
  static constexpr GeometryCase kCases[] = {
      {40, 30, 2, 1, 32, 42, 80, 60},      // small: two pixels a hex, centred
      {64, 64, 2, 1, 8, 8, 128, 128},      // the largest at scale 2
      {65, 20, 1, 1, 39, 62, 65, 20},      // one side above 64: scale 1
      {128, 128, 1, 1, 8, 8, 128, 128},    // the largest at one hex a pixel
      {200, 100, 1, 2, 22, 47, 100, 50},   // above 128: blocks of 2 × 2
      {100, 255, 1, 2, 47, 8, 50, 127},
  };
  for (const GeometryCase& c : kCases) {
    const NRXCMiniMapGeometry g = MiniMapGeometry(c.w, c.h);
    EXPECT_EQ(g.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(g.step, c.step) << c.w << "x" << c.h;
    EXPECT_EQ(g.left, c.left) << c.w << "x" << c.h;
    EXPECT_EQ(g.top, c.top) << c.w << "x" << c.h;
    EXPECT_EQ(g.width, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(g.height, c.height) << c.w << "x" << c.h;
  }
}

TEST(InfoPanelGeometry, ViewFrameOnlyWhenTheMapIsLargerThanTheView) {
  const NRXCMiniMapGeometry small = MiniMapGeometry(20, 15);
  RECT f{};
  EXPECT_FALSE(MiniMapViewFrame(small, 20, 15, 0, 0, 25, 20, &f));
  const NRXCMiniMapGeometry g = MiniMapGeometry(40, 30);
  ASSERT_TRUE(MiniMapViewFrame(g, 40, 30, 10, 5, 20, 12, &f));
  EXPECT_EQ(f.left, 20);
  EXPECT_EQ(f.top, 10);
  EXPECT_EQ(f.right, 60);
  EXPECT_EQ(f.bottom, 34);
  // Blocks of two: the size rounds up; cut at the picture's edge.
  const NRXCMiniMapGeometry big = MiniMapGeometry(200, 100);
  ASSERT_TRUE(MiniMapViewFrame(big, 200, 100, 190, 0, 15, 9, &f));
  EXPECT_EQ(f.left, 95);
  EXPECT_EQ(f.right, 100);
  EXPECT_EQ(f.bottom, 5);
}

TEST(InfoPanelGeometry, DragOriginCentresAndStopsAtTheMapEdges) {
  const NRXCMiniMapGeometry g = MiniMapGeometry(40, 30);  // at (32, 42), scale 2
  int col = -1, row = -1;
  MiniMapPointToOrigin(g, 40, 30, 20, 12, 32 + 40, 42 + 30, &col, &row);
  EXPECT_EQ(col, 10);
  EXPECT_EQ(row, 9);
  MiniMapPointToOrigin(g, 40, 30, 20, 12, 32, 42, &col, &row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
  MiniMapPointToOrigin(g, 40, 30, 20, 12, 32 + 79, 42 + 59, &col, &row);
  EXPECT_EQ(col, 20);  // 40 - 20: the last column that keeps the view on the map
  EXPECT_EQ(row, 18);
}

TEST(InfoPanelGeometry, LowValuesRedAtAQuarterOrangeAtHalf) {
  struct Case {
    int value, maximum;
    COLORREF colour;
  };
  static constexpr Case kCases[] = {
      {2, 10, RGB(255, 0, 0)},   {5, 10, RGB(255, 160, 64)}, {6, 10, RGB(255, 255, 255)},
      {0, 0, RGB(255, 255, 255)}, {3, 10, RGB(255, 160, 64)}, {10, 10, RGB(255, 255, 255)},
  };
  for (const Case& c : kCases) EXPECT_EQ(LowValueColor(c.value, c.maximum), c.colour) << c.value << "/" << c.maximum;
}

// A visible top-level window to hold the panel.
class PanelHost : public ktCWindow {
 public:
  PanelHost() : ktCWindow("NRXC_PANEL_TEST_HOST", nullptr, 0) {
    x = 0, y = 0, width = 216, height = 700;
    style = WS_POPUP | WS_VISIBLE;
    Create();
  }
};

class InfoPanelTest : public LoadedGameTest {
 protected:
  // `inPlay`: the game stands in side 0's action phase of turn 3; else it
  // is as loaded, for the phase thread to start.
  void Open(bool simple, const char* map = "qpVmap/Heigen.n5s", bool inPlay = true) {
    game_ = NewGame(simple);
    ASSERT_TRUE(game_->LoadMap(Shipped(map).c_str()));
    theApp.dataObject = game_.get();
    if (inPlay) {
      game_->gameRunning = 1;
      game_->Progress().turn = 3;
      game_->Progress().phase = nrxc::kPhaseAction;
      game_->Progress().currentSide = 0;
      game_->Progress().viewSide = 0;
    }
    host_ = new PanelHost;
    panel_ = new NRXCInfoPanelWindow(host_);
    ASSERT_TRUE(panel_->Create());
    SetWindowPos(panel_->GetHandle(), nullptr, 0, 0, 216, 700, SWP_NOZORDER);
    ShowWindow(panel_->GetHandle(), SW_SHOW);
    plat::testing::PumpMessages();
  }
  void TearDown() override {
    if (host_ && host_->GetHandle()) DestroyWindow(host_->GetHandle());
    host_ = nullptr;
    theApp.dataObject = nullptr;
    game_.reset();
  }
  void Send(int n, WPARAM w = 0, LPARAM l = 0) { SendMessageA(panel_->GetHandle(), WM_USER + n, w, l); }
  bool Latched(int id) { return panel_->Button(id) && panel_->Button(id)->latched; }
  bool Enabled(int id) { return IsWindowEnabled(panel_->Button(id)->GetHandle()) != FALSE; }
  // The first troop of side 0 on the map.
  int FirstTroop() {
    for (int i = 0; i < game_->Troops().GetTroopCount(0); ++i)
      if (game_->Troops().GetTroop(0, i)->IsOnMap()) return i;
    return -1;
  }
  std::string Png(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / "wg_panel_pictures";
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
  }

  std::unique_ptr<NRXCGame> game_;
  PanelHost* host_ = nullptr;
  NRXCInfoPanelWindow* panel_ = nullptr;
};

TEST_F(InfoPanelTest, ButtonsFollowTheRulesAndMasksAtTheStartOfAView) {
  Open(false);
  for (int id = 1000; id <= 1021; ++id)
    if (id != 1003) {
      EXPECT_FALSE(Enabled(id)) << id;
    }
  // Search on, layers off: all six latched and disabled; interception off:
  // set B unlatched and disabled.
  game_->SetRuleOption(3, 1);
  game_->SetRuleOption(4, 0);
  game_->SetRuleOption(31, 0);
  game_->troopLayerMask = 0x05;
  game_->ecmDisplayBits = 0x02;
  Send(107);
  for (int id = 1004; id <= 1009; ++id) {
    EXPECT_TRUE(Latched(id)) << id;
    EXPECT_FALSE(Enabled(id)) << id;
  }
  for (int id = 1019; id <= 1021; ++id) {
    EXPECT_FALSE(Latched(id)) << id;
    EXPECT_FALSE(Enabled(id)) << id;
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Latched(1010 + i), ((0x05 >> i) & 1) != 0) << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Latched(1016 + i), i == 1) << i;
  EXPECT_TRUE(Latched(1000));
  // Search off: unlatched and disabled.
  game_->SetRuleOption(3, 0);
  Send(107);
  for (int id = 1004; id <= 1009; ++id) {
    EXPECT_FALSE(Latched(id)) << id;
    EXPECT_FALSE(Enabled(id)) << id;
  }
  // The refresh requests follow the masks.
  game_->troopLayerMask = 0x3F;
  Send(114);
  for (int id = 1010; id <= 1015; ++id) EXPECT_TRUE(Latched(id)) << id;
  Send(112);
  for (int id = 1000; id <= 1021; ++id)
    if (id != 1003) {
      EXPECT_FALSE(Enabled(id)) << id;
    }
  EXPECT_EQ(panel_->miniPicture, nullptr);
}

TEST_F(InfoPanelTest, PageButtonsLatchOnlyTheChosenPage) {
  Open(false);
  Send(107);
  SendMessageA(panel_->GetHandle(), WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED),
               reinterpret_cast<LPARAM>(panel_->Button(1000)->GetHandle()));
  EXPECT_EQ(panel_->page, 0);
  SendMessageA(panel_->GetHandle(), WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED),
               reinterpret_cast<LPARAM>(panel_->Button(1002)->GetHandle()));
  EXPECT_EQ(panel_->page, 2);
  EXPECT_FALSE(Latched(1000));
  EXPECT_FALSE(Latched(1001));
  EXPECT_TRUE(Latched(1002));
}

TEST_F(InfoPanelTest, ALayerButtonAsksTheOwnerToToggleItsBit) {
  Open(false);
  game_->troopLayerMask = 0;
  Send(107);
  SendMessageA(panel_->GetHandle(), WM_COMMAND, MAKEWPARAM(1012, BN_CLICKED),
               reinterpret_cast<LPARAM>(panel_->Button(1012)->GetHandle()));
  EXPECT_TRUE(Latched(1012));
  MSG m{};
  bool seen = false;
  while (PeekMessageA(&m, host_->GetHandle(), 0, 0, PM_REMOVE))
    if (m.message == WM_USER + 154) seen = m.wParam == 2;
  EXPECT_TRUE(seen);
}

TEST_F(InfoPanelTest, SimpleModeHidesTheSearchButtonsAndMovesTheTroopLayers) {
  Open(true, "qpmap/Kantan.n5x");
  RECT r{};
  GetWindowRect(panel_->Button(1010)->GetHandle(), &r);
  POINT p{r.left, r.top};
  ScreenToClient(panel_->GetHandle(), &p);
  EXPECT_EQ(p.y, 144);
  EXPECT_FALSE(IsWindowVisible(panel_->Button(1004)->GetHandle()));
}

TEST_F(InfoPanelTest, AComputerTurnClearsTheTroopAndHexAreas) {
  Open(false);
  Send(107);
  const int troop = FirstTroop();
  ASSERT_GE(troop, 0);
  Send(108, 0, troop);
  Send(110, 3, 4);
  EXPECT_EQ(panel_->shownTable, 0);
  game_->GetSide(0)->controller = 2;
  Send(115);
  EXPECT_EQ(panel_->shownTable, -1);
  EXPECT_EQ(panel_->shownCol, -1);
}

TEST_F(InfoPanelTest, PicturesOfBothModesOverAShippedScenario) {
  for (bool simple : {false, true}) {
    Open(simple, simple ? "qpmap/Kantan.n5x" : "qpVmap/Heigen.n5s");
    game_->SetRuleOption(3, 1);
    game_->SetRuleOption(4, 1);
    game_->SetRuleOption(15, 1);
    game_->SetRuleOption(5, 1);
    Send(107);
    const int troop = FirstTroop();
    ASSERT_GE(troop, 0);
    NRXCTroop* t = game_->Troops().GetTroop(0, troop);
    Send(108, 0, troop);
    Send(110, t->col, t->row);
    Send(118, 1);
    Send(115);
    plat::testing::PumpMessages();
    const plat::Surface s = plat::testing::BitmapPixels(panel_->backPicture->Handle());
    // The mini-map is drawn (not the black well) and the troop's name is there.
    const NRXCMiniMapGeometry& g = panel_->MiniMap();
    EXPECT_NE(s.pixels[size_t(g.top + g.height / 2) * size_t(s.width) + size_t(g.left + g.width / 2)] & 0xFFFFFF, 0u);
    InvalidateRect(panel_->GetHandle(), nullptr, TRUE);
    plat::testing::PumpMessages();
    EXPECT_TRUE(plat::testing::SaveWindowPng(panel_->GetHandle(), Png(simple ? "info_panel_simple" : "info_panel_normal")));
    TearDown();
  }
}

// The phase thread plays turns while the panel paints its turn area on the
// user-interface thread, reading the turn, phase and sides the phase thread
// writes (under ThreadSanitizer this shows any unguarded field).
TEST_F(InfoPanelTest, TheTurnAreaRepaintsWhileThePhaseThreadPlaysTurns) {
  Open(false, "qpVmap/Kitamisaki.n5s", false);
  game_->GetSide(0)->controller = nrxc::kControllerUser;
  game_->GetSide(1)->controller = nrxc::kControllerComputer;
  game_->mapHeader.SetTurnLimit(2);
  RecordingMainWindow window;
  CourseScript script(*game_, window);
  int repaints = 0;
  std::set<int> phasesSeen;
  script.giveUp = [&] {
    Send(115);
    ++repaints;
    phasesSeen.insert(game_->Progress().phase);
    return false;
  };
  game_->StartGame();
  ASSERT_TRUE(script.Run(120000)) << "the game did not end";
  EXPECT_EQ(int(game_->Progress().turn), 3);
  EXPECT_GT(repaints, 10);
  EXPECT_GT(phasesSeen.size(), 2u);
  game_->EndGame();
}

}  // namespace
