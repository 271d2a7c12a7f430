/*
 * Runs NRXCGame::Init on a sandboxed program folder and checks what the game holds afterwards and
 * what it writes when it goes. The settings are written back on destruction, so each test destroys
 * the game before it reads the sandbox. The restart request is static and reaches across games: it
 * makes the ending game store the other mode, which the next Init picks up.
 */
#include <gtest/gtest.h>

#include <memory>

#include "classlib/app.h"
#include "classlib/error.h"
#include "game/liveclash/live_clash_unit_data.h"
#include "game/state/game.h"
#include "game/support/settings_sandbox.h"
#include "game/think/think_area_map.h"
#include "testing.h"
#include "tests/support/expect_error.h"

namespace {

std::unique_ptr<NRXCGame> InitGame() {
  auto game = std::make_unique<NRXCGame>();
  wgtest::ExpectNoError([&] { game->Init(); });
  return game;
}

}  // namespace

TEST(GameInit, FromTheProgramFolderWithoutAMessageBox) {
  // Declared before the game so that it is destroyed after it; the settings the game writes on its
  // way out still land in the sandbox.
  ProgramSandbox box(WG_PROGRAM_DIR);
  // The recorded calls are shared by the whole process, so those of earlier tests must go before
  // any are counted.
  plat::testing::ClearMessageBoxCalls();
  auto game = InitGame();
  EXPECT_TRUE(plat::testing::MessageBoxCalls().empty());
  EXPECT_TRUE(game->SettingsRead());
  EXPECT_EQ(game->Master().simpleMode, 0);
  EXPECT_FALSE(game->Master().landTypes.empty());
  EXPECT_FALSE(game->Master().weapons.empty());
  EXPECT_NE(game->GetAreaMap(), nullptr);
  EXPECT_NE(game->GetUnitData(), nullptr);
  EXPECT_EQ(game->GetUnitData()->Count(), 0);
  for (int i = 0; i < NRXCGame::kFontCount; ++i) EXPECT_NE(game->GetFont(i), nullptr) << i;
  EXPECT_EQ(game->Troops().GetTroopCount(0), 0);
  // Tables from 100 up are numbered 100 plus the side, so this is a slot of side 7. Slots can be
  // reached even while the tables hold no troops.
  EXPECT_NE(game->Troops().GetTroop(107, 999), nullptr);
  EXPECT_TRUE(game->GetTroopExtra(7, 99)->IsFree());

  // An empty settings file: the defaults, and the view state of a fresh start.
  EXPECT_TRUE(game->environment == NRXCEnvironment{});
  EXPECT_EQ(game->zoomLevel, 1);
  EXPECT_EQ(game->mapDisplaySwitches[0], 0);
  EXPECT_EQ(game->mapDisplaySwitches[1], 0);
  EXPECT_EQ(game->mapDisplaySwitches[2], 1);  // "SupplyLine"
  EXPECT_EQ(game->mapDisplaySwitches[3], 1);
  EXPECT_EQ(game->mapDisplaySwitches[4], 1);
  EXPECT_EQ(game->infoPanelChoices[0], 255);
  EXPECT_EQ(game->infoPanelChoices[1], 255);
  EXPECT_EQ(game->infoPanelChoices[2], 7);
  EXPECT_EQ(game->infoPanelChoices[3], 7);
  EXPECT_EQ(game->mapInputFlag, 1);
  EXPECT_EQ(game->ruleBlock[0], 0);

  game->environment.playBgm = 0;
  // Destroying the game writes the change made in memory, so this must come before the section is
  // read.
  game.reset();
  auto keys = box.Section("Environment");
  // An exact count: adding or removing a stored setting means changing this number.
  EXPECT_EQ(keys.size(), 48u);
  EXPECT_EQ(keys["PlayBGM"], "0");
  EXPECT_EQ(keys.count("SimpleMode"), 0u);
}

TEST(GameInit, ModeSwitchWritesTheOtherModeAndTheNextStartIsSimple) {
  ProgramSandbox box(WG_PROGRAM_DIR);
  {
    // The inner scope ends the first game, and so writes its settings, before the file is read and
    // the second game starts.
    auto game = InitGame();
    ASSERT_EQ(game->Master().simpleMode, 0);
    NRXCGame::RequestRestart();
    EXPECT_TRUE(NRXCGame::IsRestartRequested());
  }
  EXPECT_EQ(box.Section("Environment")["SimpleMode"], "1");

  auto game = InitGame();
  EXPECT_FALSE(NRXCGame::IsRestartRequested());
  EXPECT_EQ(game->Master().simpleMode, 1);
  EXPECT_TRUE(game->Master().userArmaments.empty());
  EXPECT_TRUE(game->Master().userWeapons.empty());
  EXPECT_EQ(game->environment.showUnitIcon, 0);
  EXPECT_EQ(game->mapDisplaySwitches[2], 0);

  // Switching back: "SimpleMode"=0; the two keys of simple mode survive.
  NRXCGame::RequestRestart();
  game.reset();
  auto keys = box.Section("Environment");
  EXPECT_EQ(keys["SimpleMode"], "0");
  // The simple game held 0 for both of these switches, yet the file keeps 1, so a session in
  // simple mode does not overwrite the choices of the normal mode.
  EXPECT_EQ(keys["ShowUnitIcon"], "1");
  EXPECT_EQ(keys["SupplyLine"], "1");
}

TEST(GameInit, MissingLandDatShowsItsMessageAndWritesNoSettings) {
  SettingsSandbox box;  // a program folder without data
  plat::testing::ClearMessageBoxCalls();
  auto game = std::make_unique<NRXCGame>();
  ktCErrorPtr error = wgtest::CatchError([&] { game->Init(); });
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->Code(), 0);
  // The run function shows the plain error too, which adds no second box.
  ktCError::ShowAndDelete(error.release());

  // Taken after ShowAndDelete, so the single box expected covers both Init and the showing of the
  // caught error.
  const auto calls = plat::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "地形データ land.dat が見つかりません");
  EXPECT_EQ(calls[0].caption, "警告");
  EXPECT_EQ(calls[0].owner, nullptr);
  EXPECT_FALSE(game->SettingsRead());
  EXPECT_TRUE(game->Master().landTypes.empty());
  game.reset();
  // As the settings were never read, destruction must not write any, or a failed start would leave
  // a file of its own.
  EXPECT_FALSE(box.IniExists());
}

// The application object holds the game as its data object; replacing or
// clearing it deletes the game, which writes the settings back.
TEST(GameInit, TheApplicationsDataObjectWritesTheSettingsWhenItGoes) {
  ProgramSandbox box(WG_PROGRAM_DIR);
  auto* game = new NRXCGame;
  theApp.SetDataObject(game);
  ASSERT_EQ(theApp.dataObject, game);
  ASSERT_TRUE(wgtest::ExpectNoError([&] { game->Init(); }));
  game->environment.seVolume = -1200;
  theApp.SetDataObject(nullptr);
  EXPECT_EQ(theApp.dataObject, nullptr);
  EXPECT_EQ(box.Section("Environment")["SeVolume"], "-1200");
}
