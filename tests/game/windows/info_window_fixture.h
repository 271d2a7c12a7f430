// A shipped scenario loaded as in play and a parent window for the
// information windows; pictures of them for a person to look at.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "classlib/app.h"
#include "classlib/window.h"
#include "game/state/game.h"
#include "game/state/game_progress.h"
#include "game/state/loaded_game_fixture.h"
#include "testing.h"

class InfoHost : public ktCWindow {
 public:
  InfoHost(int w, int h) : ktCWindow("NRXC_INFO_TEST_HOST", nullptr, 0) {
    x = 0, y = 0, width = w, height = h;
    style = WS_POPUP | WS_VISIBLE;
    Create();
  }
};

class InfoWindowTest : public LoadedGameTest {
 protected:
  void Load(const std::string& map = "qpVmap/Kitamisaki.n5s") {
    game_ = NewGame();
    ASSERT_TRUE(game_->LoadMap(Shipped(map).c_str()));
    game_->Progress().viewSide = 0;
    // The windows find the game where the application keeps it; the test
    // owns it.
    theApp.dataObject = game_.get();
    host_ = new InfoHost(1024, 768);
  }
  void TearDown() override {
    if (host_ && host_->handle) DestroyWindow(host_->handle);
    host_ = nullptr;
    theApp.dataObject = nullptr;
    game_.reset();
  }
  // The first present troop of a side's table from index `from`.
  int PresentTroop(int side, int from = 0) const {
    for (int i = from; i < game_->Troops().GetTroopCount(side); ++i)
      if (game_->Troops().GetTroop(side, i)->IsOnMap()) return i;
    return -1;
  }
  static std::string PngPath(const std::string& name) {
    const auto folder = std::filesystem::path(WG_BINARY_DIR) / "info_windows";
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
  }
  std::unique_ptr<NRXCGame> game_;
  InfoHost* host_ = nullptr;  // owned by its window
};
