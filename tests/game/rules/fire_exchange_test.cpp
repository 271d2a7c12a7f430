// The exchange of fire with a scripted pool: draw order, hits, damage and
// the bounds of a volley; the critical-hit roll.
#include "game/rules/fire_exchange.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/rules/combat_fixture.h"

using namespace ctest;

namespace {

class FireExchangeTest : public CombatFixture {
 protected:
  FireExchangeTest() {
    Place(0, 0, kGunId, 2, 2);
    Place(1, 0, kGunId, 3, 2);
  }
  // The pair with hand-set fire numbers: entry 0 fires on entry 1's ten
  // units of 10.
  NRXCCombatPair& Pair(int hit, int damage, int shots, int shooters) {
    NRXCCombatPair& pair = game().CombatPair();
    pair.SetAttacker(0, 0, 2, 2, 0);
    pair.SetDefender(1, 0);
    Fix(pair, hit, 0);
    pair.entry[0].damage = static_cast<int16_t>(damage);
    pair.entry[0].shots = static_cast<int16_t>(shots);
    pair.entry[0].shooters = static_cast<int16_t>(shooters);
    return pair;
  }
  std::vector<int> After(const NRXCCombatPair& pair) {
    return std::vector<int>(std::begin(pair.entry[1].after), std::end(pair.entry[1].after));
  }
};

}  // namespace

TEST_F(FireExchangeTest, DrawSequencesAndResults) {
  struct Case {
    const char* name;
    int hit, damage, shots, shooters, full;
    std::vector<uint32_t> offsets;
    int hits, draws;
    std::vector<int> after;
  } cases[] = {
      // Variation 5 keeps 50; shot 0 hits (10 < 50) for 5 (damage draw 0 of
      // 5-14), shot 1 misses (70).
      {"one hit, one miss", 50, 10, 1, 2, 0, {5, 10, 0, 70}, 1, 4, {5, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
      // A damage draw of 5 or more (10-14 of 5-14) gives the full 10.
      {"full damage drawn", 50, 10, 1, 1, 0, {5, 0, 7}, 1, 3, {0, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
      // No variation draw at hit 0, still one draw per shot, every one a miss.
      {"hit 0", 0, 10, 1, 3, 0, {0, 0, 0}, 0, 3, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
      // Shot n strikes unit n first; the upper bound E + 2s = 14 + 20 cuts
      // the fourth hit to 4.
      {"upper bound", 50, 10, 4, 1, 0, {5, 0, 9, 0, 9, 0, 9, 0, 9}, 4, 9, {0, 0, 0, 6, 10, 10, 10, 10, 10, 10}},
      // With full damage (a critical hit) no damage draw and no upper bound.
      {"full damage", 50, 10, 4, 1, 1, {5, 0, 0, 0, 0}, 4, 5, {0, 0, 0, 0, 10, 10, 10, 10, 10, 10}},
      // Every shot misses; the lower bound E - 2s = 693 - 20 takes all the
      // opponent has.
      {"lower bound", 99, 10, 10, 10, 0, std::vector<uint32_t>(101, 99), 0, 101, std::vector<int>(10, 0)},
      // Damage 1 is never drawn.
      {"damage 1", 50, 1, 1, 2, 0, {5, 0, 0}, 2, 3, {9, 9, 10, 10, 10, 10, 10, 10, 10, 10}},
      // Damage 2 draws from 1-2.
      {"damage 2", 50, 2, 1, 2, 0, {5, 0, 0, 0, 1}, 2, 5, {9, 8, 10, 10, 10, 10, 10, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NRXCCombatPair& pair = Pair(c.hit, c.damage, c.shots, c.shooters);
    std::vector<uint32_t> offsets = c.offsets;
    Script({});
    for (size_t k = 0; k < offsets.size(); ++k)
      for (int b = 0; b < 4; ++b) game().randomPool.bytes[4 * k + b] = static_cast<uint8_t>(offsets[k] >> (24 - 8 * b));
    game().Action().criticalHit[0] = 0;
    EXPECT_EQ(ResolveFireExchange(0, pair, c.full), c.hits);
    EXPECT_EQ(Draws(), c.draws);
    EXPECT_EQ(After(pair), c.after);
    EXPECT_EQ(game().Action().criticalHit[0], c.full == 1 && c.hits > 0 ? 1 : 0);
  }
}

TEST_F(FireExchangeTest, AHitOnAnOpponentWithNothingLeftCountsAndChangesNothing) {
  NRXCCombatPair& pair = Pair(50, 10, 1, 2);
  for (auto& s : pair.entry[1].after) s = 0;
  Script({5, 0, 0, 0, 0});
  EXPECT_EQ(ResolveFireExchange(0, pair, 0), 2);
  EXPECT_EQ(After(pair), std::vector<int>(10, 0));
}

TEST_F(FireExchangeTest, VolleysStayWithinTheirBoundsUnlessTheOpponentRunsOut) {
  // A hundred volleys from a filled pool: never more than E + 2s, and never
  // less than E - 2s while strength is left.
  game().randomPool.Fill();
  for (int round = 0; round < 100; ++round) {
    NRXCCombatPair& pair = Pair(40 + round % 50, 8, 3, 5);
    int expectedHits = 0;
    const int e = EstimateFireDamage(0, pair, &expectedHits);
    EXPECT_EQ(expectedHits, 15 * HitChance(0, pair, 0) / 100);
    EXPECT_EQ(e, expectedHits * 6);  // min(10, (3 × 8 + 1) / 4)
    ResolveFireExchange(0, pair, 0);
    int total = 0;
    for (int16_t s : pair.entry[1].after) total += 10 - s;
    EXPECT_LE(total, e + 20);
    EXPECT_GE(total, std::min(100, e - 20));
  }
}

TEST_F(FireExchangeTest, HitChanceVariesByOneDrawAndStaysIn1To99) {
  NRXCCombatPair& pair = Pair(80, 10, 1, 1);
  pair.entry[1].evasion = 50;
  pair.entry[0].hitBonus = 10;
  Script({0, 10});
  EXPECT_EQ(HitChance(0, pair, 0), 50);  // 10 + 50 × 80 / 100, no draw
  EXPECT_EQ(Draws(), 0);
  EXPECT_EQ(HitChance(0, pair, 1), 48);  // 80 × 95 / 100 = 76 → 10 + 38
  EXPECT_EQ(HitChance(0, pair, 1), 52);  // 80 × 105 / 100 = 84 → 10 + 42
  pair.entry[0].hitBonus = 90;
  EXPECT_EQ(HitChance(0, pair, 0), 99);
  pair.entry[0].hit = -3;
  EXPECT_EQ(HitChance(0, pair, 1), -3);
}

TEST_F(FireExchangeTest, CriticalHitsByLevelOnlyWithTheirRule) {
  NRXCCombatPair& pair = Pair(50, 10, 1, 1);
  Script({4, 5});
  EXPECT_FALSE(RollCriticalHit(0, pair));
  EXPECT_EQ(Draws(), 0);  // rule off: no draw
  game().SetRuleOption(kRuleCriticalHit, 1);
  EXPECT_TRUE(RollCriticalHit(0, pair));   // 4 < 5 at level 0
  EXPECT_FALSE(RollCriticalHit(0, pair));  // 5
  game().Troops().GetTroop(0, 0)->experience = 2500;  // level 5: below 30
  Script({29, 30});
  EXPECT_TRUE(RollCriticalHit(0, pair));
  EXPECT_FALSE(RollCriticalHit(0, pair));
  pair.entry[1].table = NRXCCombatPair::kEmptyTable;
  EXPECT_FALSE(RollCriticalHit(1, pair));  // no troop: no draw
  EXPECT_EQ(Draws(), 2);
}
