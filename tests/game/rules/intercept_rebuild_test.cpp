// The interception maps rebuilt after random moves, fights and changes of
// the viewing side, sight, alliances, arms and flags on shipped scenarios:
// every byte must equal what the plain build (one ring visitor per troop and
// layer, every range asked anew) gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "game/rules/action_state.h"
#include "game/rules/combat_pair.h"
#include "game/rules/hit_evaluation.h"
#include "game/rules/sight_visitors.h"
#include "game/state/loaded_game_fixture.h"

using namespace nrxc;

namespace {

// The plain build, kept as the reference.
void PlainTroopCover(NRXCGame& game, int side, int troop) {
  const NRXCTroop& t = *game.Troops().GetTroop(side, troop);
  // A troop off the map or in production adds neither cover nor a transport mark. The off-map
  // flags tested further down stop only the cover, so such a troop can still mark its transport
  // hex.
  if (!t.IsOnMap() || (t.flags & kTroopInProduction)) return;
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (w && !(t.flags & kTroopOffMapMask) && game.Map().IsOnMap(t.col, t.row)) {
    const NRXCCoverView view = CoverViewOf(game, side, troop);
    const int relation = view.relation;
    const bool visible = view.visible;
    // Draws one layer's cover out to the smaller of the attack range against targetClass and the
    // weapon's own reach: a range of 5 with a reach of 3 runs to 3. If either is zero or less
    // nothing is drawn. GetMaxAttackRange also fills adjacent, so it must run before the visitor
    // is built.
    auto cover = [&](int targetClass, int coverLayer, int reach) {
      bool adjacent = false;
      const int d = GetMaxAttackRange(game, side, troop, targetClass, &adjacent);
      if (d <= 0 || reach <= 0) return;
      NRXCCoverageOutlineVisitor v(game, side, coverLayer, visible, adjacent, relation);
      v.RunCover(t.col, t.row, std::min(d, reach));
    };
    for (int l = 0; l < 6; ++l) {
      const int u = w->interception[l];
      if (u == 0) continue;
      cover(l, l, u);
      // Entries 0 and 2 each feed a second cover layer, 6 and 7, with the same reach but a range
      // asked for the missile class. The two layers can therefore differ in size from the first.
      if (l == 0) cover(kTargetBallisticMissile, 6, u);
      if (l == 2) cover(kTargetCruiseMissile, 7, u);
    }
    if (w->HasCoverageRadius()) {
      NRXCCoverageVisitor v(game, side, visible, relation);
      v.Run(t.col, t.row, w->coverageRadius);
    }
  }
  // One bit for each side, so side 2 sets 0x04. The bit is ORed in because several sides may aim
  // at one hex, and a destination without an occupancy record is passed over.
  if (t.IsTransportTroop() && side < kSideCount)
    if (NRXCHexOccupancy* o = game.Map().HexOccupancy(t.transportCol, t.transportRow))
      o->transportTargets = static_cast<uint16_t>(o->transportTargets | (1u << side));
}

// Overwrites the same grids the game's own rebuild fills, so that result must be copied out first.
// Everything is cleared beforehand because the transport bits are only ever added, and stale ones
// would survive.
void PlainRebuild(NRXCGame& game) {
  for (int r = 0; r < game.Map().height; ++r)
    for (int c = 0; c < game.Map().width; ++c) game.Map().HexOccupancy(c, r)->transportTargets = 0;
  game.GetInterceptGrids()->Clear();
  game.GetCoverageGrid()->Clear();
  for (int s = 0; s <= kCivilianSide; ++s) {
    // The in-play test applies only to tables below kSideCount; the civilian table is walked
    // regardless.
    if (s < kSideCount && !game.IsSideInPlay(s)) continue;
    for (int i = 0; i < game.Troops().GetTroopCount(s); ++i) PlainTroopCover(game, s, i);
  }
}

// Every byte the rebuild writes: the interception grids, the coverage grid
// and the transport destinations.
std::vector<uint32_t> Written(NRXCGame& game) {
  // Bytes and words alike are widened to uint32_t and appended in a fixed order, so two snapshots
  // of the same map compare position by position.
  std::vector<uint32_t> out;
  NRXCSideFlagGrids& g = *game.GetInterceptGrids();
  const size_t hexes = static_cast<size_t>(g.Width()) * g.Height();
  for (int k = 0; k < NRXCSideFlagGrids::kCoverLayers; ++k) {
    out.insert(out.end(), g.CoverCells(k), g.CoverCells(k) + hexes);
    out.insert(out.end(), g.ShowCells(k), g.ShowCells(k) + hexes);
  }
  for (int m = 0; m < NRXCSideFlagGrids::kOutlineLayers; ++m)
    out.insert(out.end(), g.OutlineCells(m), g.OutlineCells(m) + hexes);
  const NRXCSideFlagGrid& cover = *game.GetCoverageGrid();
  for (int r = 0; r < game.Map().height; ++r)
    for (int c = 0; c < game.Map().width; ++c) {
      uint32_t sides = 0;
      // Packs the eight HasSide answers into one word; sides 0 and 3 give 9.
      for (int s = 0; s < 8; ++s) sides |= cover.HasSide(s, c, r) ? 1u << s : 0u;
      out.push_back(sides);
      out.push_back(cover.BitsAt(c, r));
      for (int m = 0; m < 3; ++m) out.push_back(cover.WordAt(c, r, m));
      out.push_back(game.Map().HexOccupancy(c, r)->transportTargets);
    }
  return out;
}

class InterceptRebuildTest : public LoadedGameTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // A random troop of any table standing on the map, or null.
  NRXCTroop* AnyTroop(NRXCGame& game, int* table, int* index) {
    // Gives up after 50 draws, so callers must handle null. Only IsUsed is asked of the troop,
    // which is why Move and Fight test its place on the map themselves.
    for (int tries = 0; tries < 50; ++tries) {
      const int s = Pick(0, kCivilianSide);
      // An empty table would make the next range 0 to -1, which uniform_int_distribution does not
      // allow.
      if (game.Troops().GetTroopCount(s) == 0) continue;
      const int i = Pick(0, game.Troops().GetTroopCount(s) - 1);
      NRXCTroop* t = game.Troops().GetTroop(s, i);
      if (!t->IsUsed()) continue;
      *table = s;
      *index = i;
      return t;
    }
    return nullptr;
  }
  // Both ends are included.
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  // A move of a troop on the map to a random hex it may stand on.
  void Move(NRXCGame& game) {
    int s = 0, i = 0;
    NRXCTroop* t = AnyTroop(game, &s, &i);
    if (!t || !t->IsOnMap() || (t->flags & (kTroopOffMapMask | kTroopInProduction))) return;
    const NRXCWeapon* w = game.Master().WeaponById(t->weaponId);
    // The hex must name this very troop, or clearing it below would wipe another troop's entry.
    if (!w || !game.IsHexLayerTroop(t->col, t->row, w->layer, s, i)) return;
    for (int tries = 0; tries < 20; ++tries) {
      const int col = Pick(0, game.Map().width - 1), row = Pick(0, game.Map().height - 1);
      if (game.IsHexLayerOccupied(col, row, w->layer) || game.BuildingAt(col, row) ||
          !game.CanMoveClassEnter(*w, col, row, s))
        continue;
      // The old hex is cleared while col and row still point to it. The hex stores the table plus
      // one, so side 0 is written as 1 and 0 is left to mean empty.
      game.SetHexTroop(t->col, t->row, w->layer, 0, 0);
      t->col = static_cast<uint8_t>(col);
      t->row = static_cast<uint8_t>(row);
      game.SetHexTroop(col, row, w->layer, s + 1, i);
      ++moves;
      return;
    }
  }

  // A fight between troops of two sides, the dead taken off the map.
  void Fight(NRXCGame& game) {
    int ta = 0, a = 0, td = 0, d = 0;
    const NRXCTroop* t = AnyTroop(game, &ta, &a);
    const NRXCTroop* target = AnyTroop(game, &td, &d);
    if (!t || !target || ta == td || ta >= kSideCount || td >= kSideCount || !t->IsOnMap() || !target->IsOnMap())
      return;
    NRXCCombatPair& pair = game.CombatPair();
    pair.SetAttacker(ta, a, t->col, t->row, 0);
    pair.SetDefender(td, d);
    pair.Prepare();
    // A negative slot is replaced by the first one so that the forecast and the attack go ahead
    // with a weapon slot set.
    if (pair.entry[0].slot < 0) pair.entry[0].slot = 0;
    pair.Forecast();
    game.ResolveAttack();
    ++fights;
    // Either troop may have lost its last unit, so both are checked. The hex is cleared before
    // DestroyTroop because the troop's position and weapon are needed to find it.
    for (const auto& [table, index] : {std::pair{ta, a}, std::pair{td, d}}) {
      const NRXCTroop* dead = game.Troops().GetTroop(table, index);
      if (!dead->IsUsed() || dead->LivingUnits() != 0) continue;
      const NRXCWeapon* w = game.Master().WeaponById(dead->weaponId);
      if (w && game.IsHexLayerTroop(dead->col, dead->row, w->layer, table, index))
        game.SetHexTroop(dead->col, dead->row, w->layer, 0, 0);
      game.DestroyTroop(table, index, 0);
    }
  }

  // The seed is fixed and gtest makes a new fixture for each scenario, so a failing step comes up
  // again when the same build is rerun.
  std::mt19937 rng{12345};
  int moves = 0;
  int fights = 0;
};

TEST_P(InterceptRebuildTest, RandomPlayGivesThePlainBuildsBytes) {
  auto game = NewGame();
  ASSERT_TRUE(game->LoadMap(Shipped(GetParam()).c_str()));
  game->Progress().turn = 1;
  int covered = 0, shown = 0;
  for (int step = 0; step < 160; ++step) {
    int s = 0, i = 0;
    // Of twelve equal draws three move a troop, two start a fight and each other change gets one.
    switch (Pick(0, 11)) {
      case 0:
      case 1:
      case 2: Move(*game); break;
      case 3:
      case 4: Fight(*game); break;
      case 5: game->Progress().viewSide = static_cast<int16_t>(Pick(0, kCivilianSide)); break;
      case 6:
        game->SetRuleOption(kRuleSearch, Pick(0, 1));
        game->UpdateSearch();
        break;
      // Flips one bit in one side's mask only, so alliances may become one-sided.
      case 7: game->GetSide(Pick(0, kSideCount - 1))->allianceMask ^= static_cast<uint8_t>(1u << Pick(0, 7)); break;
      case 8:
        if (NRXCTroop* t = AnyTroop(*game, &s, &i)) {
          // Arms empty or filled again, and tired or rested under the
          // fatigue rule.
          t->ammo[Pick(0, 4)] = static_cast<uint8_t>(Pick(0, 1) * Pick(1, 9));
          game->SetRuleOption(kRuleFatigue, Pick(0, 1));
          t->fatigue = static_cast<uint16_t>(Pick(0, 1) * 60);
        }
        break;
      case 9:
        if (NRXCTroop* t = AnyTroop(*game, &s, &i)) {
          t->goalMarks ^= 0x02;
          // The upper bound is the width itself, one past the last column, so destinations off the
          // map are tried too.
          t->transportCol = static_cast<uint8_t>(Pick(0, game->Map().width));
          t->transportRow = static_cast<uint8_t>(Pick(0, game->Map().height));
        }
        break;
      case 10:
        if (NRXCTroop* t = AnyTroop(*game, &s, &i))
          t->flags ^= Pick(0, 1) ? kTroopInProduction : static_cast<uint16_t>(0x0002);
        break;
      default: {
        NRXCSide* side = game->GetSide(Pick(0, kSideCount - 1));
        // Swaps 1 and 2 and leaves any other value alone.
        if (side->inPlay == 1)
          side->inPlay = 2;
        else if (side->inPlay == 2)
          side->inPlay = 1;
        game->Progress().turn = static_cast<int16_t>(game->Progress().turn + 1);
        break;
      }
    }
    game->RebuildInterceptMaps();
    // Copied before PlainRebuild clears and refills the same grids.
    const std::vector<uint32_t> fast = Written(*game);
    PlainRebuild(*game);
    const std::vector<uint32_t> plain = Written(*game);
    // Comparing inside ASSERT_TRUE keeps a failure to the step number instead of printing both
    // vectors.
    ASSERT_TRUE(fast == plain) << "step " << step;
    // Adds at most one per step, however many values are set.
    covered += std::count_if(plain.begin(), plain.end(), [](uint32_t b) { return b != 0; }) > 0;
    NRXCSideFlagGrids& g = *game->GetInterceptGrids();
    for (int k = 0; k < NRXCSideFlagGrids::kCoverLayers && !shown; ++k)
      shown += std::any_of(g.ShowCells(k), g.ShowCells(k) + g.Width() * g.Height(), [](uint8_t b) { return b; });
  }
  // These floors keep the test from passing on empty maps or on play in which hardly anything
  // happened.
  EXPECT_GT(covered, 100) << "the scenario should hold cover most of the time";
  EXPECT_GT(shown, 0) << "some cover should be shown to the viewer";
  EXPECT_GT(moves, 10);
  EXPECT_GT(fights, 3);
}

INSTANTIATE_TEST_SUITE_P(Shipped, InterceptRebuildTest,
                         ::testing::Values("qpVmap/Kitamisaki.n5s", "qpVmap/Heigen.n5s", "qpmap/Kaikyo.n5m"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // gtest takes only letters, digits and underscores in a test name, so
                           // folder and extension are cut: "qpmap/Kaikyo.n5m" becomes "Kaikyo".
                           std::string name = info.param;
                           name = name.substr(name.find('/') + 1);
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
