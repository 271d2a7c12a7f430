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
    const int a = n % game.Troops().GetTroopCount(0), d = n % game.Troops().GetTroopCount(1);
    const NRXCTroop* t = game.Troops().GetTroop(0, a);
    pair.SetAttacker(0, a, t->col, t->row, 0);
    pair.SetDefender(1, d);
    pair.Prepare();
    if (pair.entry[0].slot < 0) pair.entry[0].slot = 0;
    pair.Forecast();
    pair.entry[1].known = 1;
    game.ResolveAttack();
  }
};

}  // namespace

TEST_F(CombatDeterminism, SameAttacksSameBytesAcrossASaveAndLoad) {
  auto straight = Start();
  ASSERT_GT(straight->Troops().GetTroopCount(0), 0);
  ASSERT_GT(straight->Troops().GetTroopCount(1), 0);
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

// Many attacks of any troop on any other under every combat rule leave
// no occupant, cargo or garrison pointing at a freed troop.
TEST_F(CombatDeterminism, ManyAttacksLeaveNoDanglingReference) {
  auto game = Start();
  for (int rule : {kRuleMisfireFriends, kRuleIndirectHexTarget, kRuleCapitalLossOwner}) game->SetRuleOption(rule, 1);
  for (int n = 0; n < 300; ++n) {
    const int ta = game->Random(0, 1), td = 1 - ta;
    const int ca = game->Troops().GetTroopCount(ta), cd = game->Troops().GetTroopCount(td);
    if (ca == 0 || cd == 0) break;
    const int a = game->Random(0, ca - 1), d = game->Random(0, cd - 1);
    if (!game->Troops().GetTroop(ta, a)->IsOnMap() || !game->Troops().GetTroop(td, d)->IsOnMap()) continue;
    NRXCCombatPair& pair = game->CombatPair();
    const NRXCTroop* t = game->Troops().GetTroop(ta, a);
    pair.SetAttacker(ta, a, t->col, t->row, 0);
    if (n % 7 == 3) {
      const NRXCTroop* target = game->Troops().GetTroop(td, d);
      pair.SetDefenderHex(target->col, target->row);
    } else {
      pair.SetDefender(td, d);
    }
    pair.Prepare();
    if (pair.entry[0].slot < 0) pair.entry[0].slot = static_cast<int16_t>(n % 5);
    pair.Forecast();
    pair.selfDestruct = n % 29 == 0 ? 1 : 0;
    game->ResolveAttack();
    if (pair.IsTroop(0) && game->Troops().GetTroop(ta, a)->LivingUnits() == 0) {
      const NRXCTroop* dead = game->Troops().GetTroop(ta, a);
      const NRXCWeapon* w = game->Master().WeaponById(dead->weaponId);
      if (w && game->IsHexLayerTroop(dead->col, dead->row, w->layer, ta, a))
        game->SetHexTroop(dead->col, dead->row, w->layer, 0, 0);
      game->DestroyTroop(ta, a, 0);
    }
  }
  EXPECT_GT(game->GetSide(0)->unitsLost + game->GetSide(1)->unitsLost, 0u);  // the fights took their toll
  for (int row = 0; row < game->Map().height; ++row)
    for (int col = 0; col < game->Map().width; ++col)
      for (int l = 0; l < 6; ++l) {
        NRXCHexTroopRef ref;
        if (game->GetHexTroop(col, row, l, &ref) && ref.table >= 0) {
          EXPECT_TRUE(game->Troops().GetTroop(ref.table, ref.index)->IsUsed()) << col << "," << row << " layer " << l;
        }
      }
  for (int table = 0; table <= kCivilianSide; ++table)
    for (int i = 0; i < game->Troops().GetTroopCount(table); ++i) {
      const NRXCTroop* t = game->Troops().GetTroop(table, i);
      if (!t->IsUsed()) continue;
      for (int k = 0; k < kCargoWords; ++k) {
        int qt = table;
        const int q = t->CarriedTroop(k, &qt) - 1;
        if (q >= 0) {
          EXPECT_TRUE(game->Troops().GetTroop(qt, q)->IsUsed()) << table << "," << i;
        }
      }
    }
  for (const NRXCBuilding& b : game->Buildings())
    for (const NRXCGarrisonSlot& g : b.garrison)
      if (g.side != 0) {
        EXPECT_TRUE(game->Troops().GetTroop(g.side - 1, g.index)->IsUsed());
      }
}
