// The same pool and the same attacks give the same troops and history, byte
// for byte, also when the game is saved and loaded between two attacks.
#include <gtest/gtest.h>

#include "game/rules/action_state.h"
#include "game/rules/combat_pair.h"
#include "game/state/loaded_game_fixture.h"

using namespace nrxc;

namespace {

class CombatDeterminism : public LoadedGameTest {
 protected:
  std::unique_ptr<NRXCGame> Start() {
    auto game = NewGame();
    EXPECT_TRUE(game->LoadMap(Shipped("qpVmap/Kitamisaki.n5s").c_str()));
    for (int rule : {kRuleMisfire, kRuleCriticalHit, kRuleExperience, kRuleFatigue, kRuleFirstStrike})
      game->SetRuleOption(rule, 1);
    game->Progress().turn = 1;
    return game;
  }
  // Attack n: troop n of side 0 on troop n of side 1, from where it stands,
  // fought whether or not its arms reach.
  static void Attack(NRXCGame& game, int n) {
    NRXCCombatPair& pair = game.CombatPair();
    const int a = n % game.GetTroopCount(0), d = n % game.GetTroopCount(1);
    const NRXCTroop* t = game.GetTroop(0, a);
    pair.SetAttacker(0, a, t->col, t->row, 0);
    pair.SetDefender(1, d);
    pair.ChooseArmaments();
    if (pair.entry[0].slot < 0) pair.entry[0].slot = 0;
    pair.Forecast();
    pair.entry[1].known = 1;
    game.ResolveAttack();
  }
};

}  // namespace

TEST_F(CombatDeterminism, SameAttacksSameBytesAcrossASaveAndLoad) {
  auto straight = Start();
  ASSERT_GT(straight->GetTroopCount(0), 0);
  ASSERT_GT(straight->GetTroopCount(1), 0);
  Attack(*straight, 0);
  straight->environment.writeHistory = 1;  // the history goes with the save
  const std::string path = Temp("between.k5s");
  ASSERT_TRUE(straight->SaveGame(path.c_str(), true));
  const int drawsBefore = straight->randomPool.group;
  Attack(*straight, 1);
  Attack(*straight, 2);

  auto resumed = NewGame();
  ASSERT_TRUE(resumed->LoadGame(path.c_str()));
  Attack(*resumed, 1);
  Attack(*resumed, 2);

  EXPECT_EQ(resumed->WriteGameState(), straight->WriteGameState());
  EXPECT_EQ(resumed->History().ToBytes(), straight->History().ToBytes());
  EXPECT_GE(straight->GetHistoryCount(), 3u);
  EXPECT_GT(straight->randomPool.group, drawsBefore);  // the later fights drew

  // Two runs from the same start and pool give the same bytes.
  auto one = Start();
  auto two = Start();
  two->randomPool = one->randomPool;
  for (int n = 0; n < 3; ++n) {
    Attack(*one, n);
    Attack(*two, n);
  }
  EXPECT_EQ(one->WriteGameState(), two->WriteGameState());
  EXPECT_EQ(one->History().ToBytes(), two->History().ToBytes());
}
