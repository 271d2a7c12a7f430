// Ending a game never deadlocks: games ended at moments drawn from a seed,
// at every kind of wait the phase thread can be blocked on, each end under
// a watchdog that only a deadlock reaches.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <random>
#include <thread>

#include "game/rules/course_script.h"
#include "game/rules/course_state.h"
#include "game/rules/phase_thread.h"
#include "game/state/loaded_game_fixture.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

constexpr int kGames = 200;
constexpr DWORD kGameLimitMs = 60000;
constexpr auto kWatchdog = std::chrono::seconds(120);
constexpr uint32_t kClockStepMs = 100;

// Aborts the process when a game's end does not come back in time.
class Watchdog {
 public:
  Watchdog()
      : thread_([this] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!cv_.wait_for(lock, kWatchdog, [&] { return done_; })) {
            fprintf(stderr, "watchdog: a game's end hangs\n");
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

class GameEndStress : public LoadedGameTest {
 protected:
  // Gives the phase thread something to ask about: troops short of a unit
  // on their buildings (fill), low on fuel and ammunition (supply), and one
  // troop of each side held back as a reinforcement of turn 2.
  static void Provoke(NRXCGame& game) {
    game.SetRuleOption(kRuleReplenish, 1);
    game.SetRuleOption(kRuleRepair, 1);
    game.SetRuleOption(kRuleStorage, 0);  // troops on buildings are served where they stand
    // Every building serves every troop here.
    for (const NRXCBuilding& b : game.Buildings()) {
      NRXCLandType& land = game.Master().landTypes[b.terrainType];
      land.fuelClasses = land.ammoClasses = land.replenishClasses = land.repairClasses = 0xFFFF;
    }
    for (int s = 0; s < 2; ++s) {
      game.GetSide(s)->funds = 100000;
      game.GetSide(s)->fundsMax = 1000000;
      for (int i = 0; i < game.Troops().GetTroopCount(s); ++i) {
        NRXCTroop* t = game.Troops().GetTroop(s, i);
        if (!t->IsOnMap()) continue;
        t->fuel = static_cast<uint16_t>(t->fuel / 4);
        for (uint8_t& a : t->ammo) a = static_cast<uint8_t>(a / 4);
        if (t->maxUnits > 1 && game.FindBuildingAt(t->col, t->row) >= 0) {
          t->units[t->maxUnits - 1] = 0;
          t->units[0] = static_cast<uint8_t>(t->units[0] > 1 ? t->units[0] / 2 : 1);
        }
      }
      const int last = game.Troops().GetTroopCount(s) - 1;
      NRXCTroop* r = last >= 0 ? game.Troops().GetTroop(s, last) : nullptr;
      const NRXCWeapon* w = r ? game.Master().WeaponById(r->weaponId) : nullptr;
      if (!w || !(r->IsOnMap()) || (r->flags & (kTroopInBuilding | kTroopCarried | kTroopCarriesCargo))) continue;
      game.SetHexTroop(r->col, r->row, w->layer, 0, 0);
      r->SetAppearance(2);
    }
  }

  RecordingMainWindow window_;
};

}  // namespace

TEST_F(GameEndStress, TwoHundredGamesEndedAtSeededMomentsAllComeBack) {
  std::mt19937 seed(20261218);
  std::map<std::string, int> endedAt, met;
  auto game = NewGame();
  const std::string map = Shipped("qpVmap/Kitamisaki.n5s");
  for (int n = 0; n < kGames; ++n) {
    ASSERT_TRUE(game->LoadMap(map.c_str()));
    // Both sides played by people in most games, so that every wait of a
    // person's turn is met; notices in simple mode in some.
    game->GetSide(0)->controller = kControllerUser;
    game->GetSide(1)->controller = seed() % 4 == 0 ? kControllerComputer : kControllerUser;
    game->SetRuleOption(kRuleProduction, 1);
    game->SetRuleOption(kRuleSupplyPhase, seed() % 2);
    game->environment.askSupply = 1;
    game->environment.showIncome = 1;
    game->Master().simpleMode = seed() % 3 == 0 ? 1 : 0;
    game->mapHeader.SetTurnLimit(3);
    Provoke(*game);
    CourseScript script(*game, window_);
    script.productionAnswer = seed() % 2 ? kAnswerYes : kAnswerNo;
    script.endAtWait = static_cast<int>(seed() % 80);
    {
      // The computer's pacing sleeps and the animations pass on virtual
      // time: the ends are met at the same waits without waiting out the
      // sleeps.
      VirtualTimeMover clock(kClockStepMs);
      Watchdog dog;
      game->StartGame();
      ASSERT_TRUE(script.Run(kGameLimitMs)) << "game " << n;
      if (!script.Ended()) game->EndGame();  // ran to its end first
    }
    EXPECT_EQ(game->GetPhaseThread(), nullptr);
    EXPECT_EQ(game->gameRunning, 0);
    endedAt[script.Ended() ? script.EndedAt() : "finished"]++;
    for (const auto& [kind, count] : script.Kinds()) met[kind] += count;
    window_.ClearRequests();
  }
  for (const char* kind : {"map-ready", "income", "ask-production", "action", "production", "map-centre",
                           "game-end", "phase-notice", "fill", "supply", "reinforcement-view", "map-redraw",
                           "finished"})
    EXPECT_GT(endedAt[kind], 0) << kind;
  std::string seen;
  for (const auto& [kind, count] : endedAt) seen += kind + "=" + std::to_string(count) + " ";
  RecordProperty("ended_at", seen);
  std::printf("ended at: %s\n", seen.c_str());
  std::string all;
  for (const auto& [kind, count] : met) all += kind + "=" + std::to_string(count) + " ";
  std::printf("waits met: %s\n", all.c_str());
}

TEST_F(GameEndStress, EndingWithoutAPhaseThreadEmptiesTheTables) {
  auto game = NewGame();
  ASSERT_TRUE(game->LoadMap(Shipped("qpVmap/Kitamisaki.n5s").c_str()));
  ASSERT_GT(game->Buildings().size(), 0u);
  game->EndGame();
  EXPECT_EQ(game->Buildings().size(), 0u);
  for (int t = 0; t < 9; ++t) EXPECT_EQ(game->Troops().GetTroopCount(t), 0);
  EXPECT_EQ(game->GetMapCellBits(), nullptr);
  EXPECT_TRUE(game->IsGameEnding());
}
