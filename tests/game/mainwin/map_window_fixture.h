// A loaded game and a map window on a parent of its own.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <functional>

#include "classlib/direct_draw.h"
#include "classlib/window.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/state/game.h"
#include "game/windows/production_window.h"
#include "game/windows/sel_attack_arms_window.h"
#include "game/state/loaded_game_fixture.h"
#include "testing.h"

// The parent the tests give the map window: a visible top-level window,
// heap-owned: destroying its window deletes it with the map window. As the
// map's host it records the notices and runs the real windows of play
// unless a test stands in for one.
class MapHost : public ktCWindow, public NRXCMapHost {
 public:
  MapHost(int w, int h) : ktCWindow("NRXC_MAP_TEST_HOST", nullptr, 0) {
    x = 0, y = 0, width = w, height = h;
    style = WS_POPUP | WS_VISIBLE;
    Create();
  }

  void OnMapViewMoved() override { ++viewMoves; }
  void OnInfoPanelEdge(bool show) override { edgeAsks.push_back(show); }
  void OnMapAnimationFrame() override {
    if (onFrame) onFrame();
  }
  void PlayMapSound(int effect) override { sounds.push_back(effect); }
  void OnSelectionNotice(bool started) override { selectionNotices.push_back(started); }
  void ShowHexInInfoPanel(int col, int row) override { shownHexes.emplace_back(col, row); }
  int RunAttackArms(NRXCMapWindow* map, NRXCCombatPair& pair, int moved) override {
    return attackArms ? attackArms(pair, moved) : NRXCSelAttackArmsWindow::Run(map, pair, moved, 0);
  }
  bool RunProduction(NRXCMapWindow* map, int col, int row) override {
    return production ? production(col, row) : NRXCProductionWindow::Run(map, *map->Game(), col, row);
  }
  bool RunPlacement(NRXCMapWindow* map, int col, int row, int side) override {
    return NRXCPlacementWindow::Run(map, *map->Game(), col, row, side);
  }
  POINT CursorPosition() override {
    if (cursor) return cursor();
    POINT p{0, 0};
    GetCursorPos(&p);
    return p;
  }

  int viewMoves = 0;
  std::vector<bool> edgeAsks;
  std::vector<int> sounds;
  std::vector<bool> selectionNotices;
  std::vector<std::pair<int, int>> shownHexes;
  std::function<void()> onFrame;
  std::function<int(NRXCCombatPair&, int moved)> attackArms;
  std::function<bool(int col, int row)> production;
  std::function<POINT()> cursor;
};

class MapWindowTest : public LoadedGameTest {
 protected:
  // Loads a shipped map (path below the program folder) and opens the map
  // window over a parent of the given client size, with the fixed info
  // panel off so that the map fills the parent.
  void Open(const std::string& map, int w = 800, int h = 600, int zoom = 1) {
    game_ = NewGame();
    ASSERT_TRUE(game_->LoadMap(Shipped(map).c_str()));
    game_->environment.fixedInfoPanel = 0;
    game_->zoomLevel = zoom;
    game_->Progress().viewSide = 0;
    host_ = new MapHost(w, h);
    map_ = new NRXCMapWindow(host_, game_.get(), *host_);
    ASSERT_NE(map_->handle, nullptr);
    map_->StartGameView();
    plat::testing::PumpMessages();
  }
  // A plain map of w × h hexes of terrain 1 made in memory, no troops.
  void OpenFixture(int w, int h, int zoom, int viewW, int viewH) {
    game_ = NewGame();
    ASSERT_TRUE(game_->Map().SetMapSize(w, h));
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) game_->Map().MapCell(col, row)->terrain = 1;
    // Side 0 plays, so that its pictures are made.
    game_->GetSide(0)->controller = 1;
    game_->GetSide(0)->inPlay = 1;
    game_->RebuildCellDerivedData();
    game_->ResetMapCellBits();
    game_->ResetSideGrids();
    game_->environment.fixedInfoPanel = 0;
    game_->zoomLevel = zoom;
    game_->Progress().viewSide = 0;
    host_ = new MapHost(viewW, viewH);
    map_ = new NRXCMapWindow(host_, game_.get(), *host_);
    ASSERT_NE(map_->handle, nullptr);
    map_->StartGameView();
    plat::testing::PumpMessages();
  }
  void TearDown() override {
    if (host_ && host_->handle) DestroyWindow(host_->handle);
    host_ = nullptr;
    game_.reset();
  }
  uint16_t& Flags(int col, int row) { return game_->DisplayFlags()[col + row * game_->Map().width]; }
  // The back buffer as pixels.
  plat::Surface Back() {
    HDC dc = map_->Surfaces()->GetScreenDC(0);
    plat::Surface s = plat::testing::DCPixels(dc);
    map_->Surfaces()->ReleaseScreenDC(0, dc);
    return s;
  }
  // Pictures for a person to look at, in the temporary folder.
  void SavePng(const std::string& name) {
    map_->InvalidateMap(false);
    const auto folder = std::filesystem::temp_directory_path() / "wg_map_pictures";
    std::filesystem::create_directories(folder);
    plat::testing::SaveWindowPng(map_->handle, (folder / (name + ".png")).string());
  }

  std::unique_ptr<NRXCGame> game_;
  MapHost* host_ = nullptr;
  NRXCMapWindow* map_ = nullptr;  // owned by its window
};
