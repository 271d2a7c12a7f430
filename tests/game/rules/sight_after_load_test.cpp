/*
 * Saves a game made from a shipped map, loads it into a second game and checks that the rebuilt
 * interception cover equals the first game's in every hex and layer, and that the sides have sight
 * again.
 */
#include <gtest/gtest.h>

#include "game/state/game.h"
#include "game/state/loaded_game_fixture.h"

using namespace nrxc;

namespace {

using SightAfterLoadTest = LoadedGameTest;

// Counts pairs of hex and layer, so a hex covered in two layers adds 2.
int CoveredHexes(NRXCGame& game) {
  int n = 0;
  for (int r = 0; r < game.Map().height; ++r)
    for (int c = 0; c < game.Map().width; ++c)
      for (int k = 0; k < NRXCSideFlagGrids::kCoverLayers; ++k) n += game.GetInterceptGrids()->LayerBits(c, r, k) != 0;
  return n;
}

TEST_F(SightAfterLoadTest, ALoadedGameRebuildsItsInterceptionMapsAndUnsavedSight) {
  auto a = NewGame();
  ASSERT_TRUE(a->LoadMap(Shipped("qpVmap/Kitamisaki.n5s").c_str()));
  a->SetRuleOption(kRuleSearch, 0);
  a->RebuildInterceptMaps();
  const int before = CoveredHexes(*a);
  const std::string path = Temp("sight.k5s");
  ASSERT_TRUE(a->SaveGame(path.c_str(), false));

  auto b = NewGame();
  ASSERT_TRUE(b->LoadGame(path.c_str()));
  EXPECT_EQ(CoveredHexes(*b), before);
  for (int r = 0; r < b->Map().height; ++r)
    for (int c = 0; c < b->Map().width; ++c)
      for (int k = 0; k < NRXCSideFlagGrids::kCoverLayers; ++k)
        ASSERT_EQ(b->GetInterceptGrids()->LayerBits(c, r, k), a->GetInterceptGrids()->LayerBits(c, r, k));
  // Rule option 3 off: every side sees every hex after the load.
  for (int s = 0; s < 8; ++s) EXPECT_TRUE(b->GetSightGrid()->IsSeenBy(s, b->Map().width - 1, b->Map().height - 1, 0));
  // Without any cover at the start, the comparisons above would hold for two empty maps and prove
  // nothing.
  EXPECT_GT(before, 0) << "the scenario should hold an interceptor";
}

}  // namespace
