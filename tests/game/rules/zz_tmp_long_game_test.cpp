// Computer against computer: a shipped two-side scenario played by the
// computer on both sides runs to its end, and the same pool plays the same
// game.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/rules/course_script.h"
#include "game/rules/phase_thread.h"
#include "game/state/loaded_game_fixture.h"

using namespace nrxc;

namespace {

constexpr DWORD kGameLimitMs = 900000;
constexpr int kTurns = 15;

class LongComputerGameTmp : public LoadedGameTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Troop tables, funds and building owners at the end of the game.
  std::string PlayOnce(const NRXCRandomPool* pool, NRXCRandomPool* poolOut) {
    auto game = NewGame();
    EXPECT_TRUE(game->LoadMap(Shipped(std::string("qpVmap/") + GetParam()).c_str()));
    if (pool) game->randomPool = *pool;
    if (poolOut) *poolOut = game->randomPool;
    for (int s = 0; s < 2; ++s) game->GetSide(s)->controller = kControllerComputer;
    game->SetRuleOption(kRuleProduction, 1);
    game->mapHeader.SetTurnLimit(kTurns);
    CourseScript script(*game, window_);
    game->StartGame();
    EXPECT_TRUE(script.Run(kGameLimitMs)) << "the game hangs";
    std::string digest;
    digest += std::to_string(game->Progress().turn) + ":";
    for (int s = 0; s < 2; ++s) {
      digest += std::to_string(game->GetSide(s)->funds) + "/" + std::to_string(game->CountTroops(s)) + ";";
    }
    for (const NRXCBuilding& b : game->Buildings()) digest += static_cast<char>('a' + b.owner);
    if (!script.Ended()) game->EndGame();
    window_.ClearRequests();
    return digest;
  }
  RecordingMainWindow window_;
};

TEST_P(LongComputerGameTmp, Runs) {
  NRXCRandomPool pool;
  const std::string first = PlayOnce(nullptr, &pool);
  const std::string second = PlayOnce(&pool, nullptr);
  EXPECT_EQ(first, second);
  std::printf("end state: %s\n", first.c_str());
}

INSTANTIATE_TEST_SUITE_P(Maps, LongComputerGameTmp, ::testing::Values("Kitamisaki.n5s", "Heigen.n5s", "Nanyo.n5s"));

}  // namespace
