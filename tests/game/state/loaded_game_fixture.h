// A game initialised from the built program folder (master data and the
// shipped maps) in a private sandbox, with helpers for the map and
// saved-game tests.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "classlib/error.h"
#include "game/state/game.h"
#include "game/support/settings_sandbox.h"
#include "game/think/think_player.h"
#include "testing.h"
#include "tests/support/expect_error.h"

class LoadedGameTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::testing::ClearMessageBoxCalls(); }

  // A new game object; simple mode through the settings file.
  std::unique_ptr<NRXCGame> NewGame(bool simple = false) {
    if (simple) box_.WriteIni("[Environment]\r\nSimpleMode=1\r\n");
    auto game = std::make_unique<NRXCGame>();
    // As the program does for the game it makes.
    game->SetComputerPlayer(&ThinkPlayer());
    wgtest::ExpectNoError([&] { game->Init(); });
    return game;
  }

  std::string Shipped(const std::string& relative) const { return (box_.Dir() / relative).string(); }
  std::string Temp(const std::string& name) const { return (box_.Dir() / name).string(); }

  static std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static size_t Boxes() { return plat::testing::MessageBoxCalls().size(); }

  ProgramSandbox box_{WG_PROGRAM_DIR};
};
