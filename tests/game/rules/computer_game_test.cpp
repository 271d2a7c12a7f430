// Computer against computer: a shipped two-side scenario played by the
// computer on both sides runs to its end, and the same pool plays the same
// game.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/rules/course_script.h"
#include "game/rules/phase_thread.h"
#include "game/state/history/history.h"
#include "game/state/loaded_game_fixture.h"

using namespace nrxc;

namespace {

constexpr DWORD kGameLimitMs = 240000;
constexpr int kTurns = 3;

class ComputerGameTest : public LoadedGameTest {
 protected:
  // Troop tables, funds and building owners at the end of the game; with
  // `rules`, those rule options on; `events` counts the history's kinds.
  // `level` >= 0 sets every side's think level.
  std::string PlayOnce(const NRXCRandomPool* pool, NRXCRandomPool* poolOut, const char* map = "qpVmap/Kitamisaki.n5s",
                       std::initializer_list<int> rules = {}, int turns = kTurns, std::vector<int>* events = nullptr,
                       int level = -1) {
    auto game = NewGame();
    EXPECT_TRUE(game->LoadMap(Shipped(map).c_str()));
    if (pool) game->randomPool = *pool;
    if (poolOut) *poolOut = game->randomPool;
    for (int s = 0; s < 2; ++s) game->GetSide(s)->controller = kControllerComputer;
    game->SetRuleOption(kRuleProduction, 1);
    for (int r : rules) game->SetRuleOption(r, 1);
    if (level >= 0)
      for (int s = 0; s < kSideCount; ++s) game->GetSide(s)->thinkLevel = static_cast<uint8_t>(level);
    game->mapHeader.SetTurnLimit(turns);
    CourseScript script(*game, window_);
    game->StartGame();
    EXPECT_TRUE(script.Run(kGameLimitMs)) << "the game hangs";
    std::string digest;
    digest += std::to_string(game->Progress().turn) + ":";
    for (int s = 0; s < 2; ++s) {
      digest += std::to_string(game->GetSide(s)->funds) + "/" + std::to_string(game->CountTroops(s)) + ";";
    }
    for (const NRXCBuilding& b : game->Buildings()) {
      digest += static_cast<char>('a' + b.owner);
      digest += std::to_string(b.durability);
    }
    if (events) {
      events->assign(kHistKindCount, 0);
      for (uint32_t i = 0; i < game->History().Count(); ++i) ++(*events)[game->History().Get(i)->kind];
      for (int e : *events) digest += "," + std::to_string(e);
    }
    if (!script.Ended()) game->EndGame();
    window_.ClearRequests();
    return digest;
  }
  RecordingMainWindow window_;
};

TEST_F(ComputerGameTest, KitamisakiRunsToItsEndAndReplaysTheSame) {
  NRXCRandomPool pool;
  const std::string first = PlayOnce(nullptr, &pool);
  const std::string second = PlayOnce(&pool, nullptr);
  EXPECT_EQ(first, second);
  std::printf("end state: %s\n", first.c_str());
}

// A pool of our own: the same bytes in every run.
NRXCRandomPool FixedPool() {
  NRXCRandomPool pool;
  pool.on = 1;
  uint32_t x = 12345;
  for (uint8_t& b : pool.bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return pool;
}

// With bombing and hex targets on, the computer's strikes at buildings and
// hexes and its missile launches join the game: within a few turns some
// troop fires, the game still ends, and the same pool plays it the same,
// fights and struck buildings included.
TEST_F(ComputerGameTest, FightingRulesPlayToTheEndAndReplayTheSame) {
  box_.WriteIni("[Environment]\r\nSleepInterval=0\r\nSleepTime=0\r\n");
  const NRXCRandomPool pool = FixedPool();
  const std::initializer_list<int> rules = {kRuleBombing, kRuleIndirectHexTarget};
  std::vector<int> events, again;
  const std::string first = PlayOnce(&pool, nullptr, "qpVmap/Kitamisaki.n5s", rules, 4, &events);
  const std::string second = PlayOnce(&pool, nullptr, "qpVmap/Kitamisaki.n5s", rules, 4, &again);
  EXPECT_EQ(first, second);
  const int fired = events[kHistBattle] + events[kHistGroundAttack] + events[kHistDestroy] +
                    events[kHistMissileLaunch] + events[kHistJamming];
  EXPECT_GT(fired, 0) << "nobody fired";
  std::printf("battles %d, ground attacks %d, struck structures %d, missiles %d, jamming %d\n", events[kHistBattle],
              events[kHistGroundAttack], events[kHistDestroy], events[kHistMissileLaunch], events[kHistJamming]);
}

}  // namespace
