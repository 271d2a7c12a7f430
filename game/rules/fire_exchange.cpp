/*
 * Turns the stored hit, evasion and damage of a combat pair into one volley. The hit chance and
 * the number of shots give an expected loss; shot-by-shot draws then take strength from the
 * opponent's after array in place, held near that expectation. Entry 1 - i is the opponent of
 * entry i throughout. The estimate draws nothing, so computing it before the volley leaves the
 * random sequence unchanged. The critical roll changes no state; a volley learns of a critical hit
 * through its full argument.
 */
#include "game/rules/fire_exchange.h"

#include <algorithm>
#include <cstdint>

#include "game/rules/action_state.h"
#include "game/rules/combat_pair.h"
#include "game/rules/hit_evaluation.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

int OpponentUnitStrength(const NRXCCombatPair& pair, int i) {
  const NRXCCombatPair::Entry& o = pair.entry[1 - i];
  if (!pair.IsTroop(1 - i)) return 0;
  const NRXCWeapon* w = pair.Game()->Master().WeaponById(o.weapon);
  return w ? w->strengthPerUnit : 0;
}

}  // namespace

int HitChance(int i, NRXCCombatPair& pair, int vary) {
  int h = pair.entry[i].hit;
  if (h <= 0) return h;
  // Varies the stored hit by 95 to 105 percent: 60 becomes 57 to 63. A result rounded down to 0
  // still ends as at least 1 through the clamp.
  if (vary == 1) h = h * (pair.Game()->Random(0, 10) + 95) / 100;
  const int r = CombineHitChance(h, pair.entry[1 - i].evasion, pair.entry[i].hitBonus);
  return std::clamp(r, 1, 99);
}

int RollHitDamage(int i, NRXCCombatPair& pair) {
  const int d = pair.entry[i].damage;
  if (d <= 1) return d;
  const int lo = (d + 1) / 2;
  if (d - lo > 0) {
    // For d = 5, lo is 3 and the draw runs from 3 to 6: 3 and 4 stand, while 5 and 6 both give 5.
    const int x = pair.Game()->Random(lo, 2 * d - lo - 1);
    if (x < d) return x;
  }
  return d;
}

int EstimateFireDamage(int i, NRXCCombatPair& pair, int* expectedHits) {
  const NRXCCombatPair::Entry& e = pair.entry[i];
  const int p = HitChance(i, pair, 0);
  const int64_t hits = int64_t{e.shots} * e.shooters * p / 100;
  if (expectedHits) *expectedHits = static_cast<int>(hits);
  // A hit is reckoned at about three quarters of its damage (10 counts as 7), but at no more than
  // one unit's strength.
  const int perHit = std::min(OpponentUnitStrength(pair, i), (3 * e.damage + 1) / 4);
  return static_cast<int>(std::clamp<int64_t>(perHit * hits, INT32_MIN, INT32_MAX));
}

int ResolveFireExchange(int i, NRXCCombatPair& pair, int full) {
  NRXCGame& game = *pair.Game();
  NRXCCombatPair::Entry& e = pair.entry[i];
  int16_t* target = pair.entry[1 - i].after;
  const int64_t expected = EstimateFireDamage(i, pair, nullptr);
  const int64_t s = OpponentUnitStrength(pair, i);
  // With 40 expected and 10 strength per unit, the loss is steered between 20 and 60. Full damage
  // ignores the upper bound but not the lower one.
  const int64_t upper = expected + 2 * s;
  const int64_t lower = expected - 2 * s;
  const int h = HitChance(i, pair, 1);
  const int shots = std::max(0, int{e.shots}) * std::max(0, int{e.shooters});
  int hits = 0;
  int64_t total = 0;
  for (int n = 0; n < shots; ++n) {
    if (game.Random(0, 99) >= h) continue;
    ++hits;
    int damage;
    if (full == 1) {
      damage = e.damage;
      game.Action().criticalHit[i] = 1;
    } else {
      damage = RollHitDamage(i, pair);
    }
    int unit = -1;
    // The search starts at slot n % 10, so successive shots spread over the ten units and skip the
    // fallen.
    for (int j = 0; j < 10 && unit < 0; ++j)
      if (target[(n + j) % 10] > 0) unit = (n + j) % 10;
    // With no unit left the hit still counts in the result, and its draws have been made.
    if (unit < 0) continue;
    int64_t take = std::min<int64_t>(damage, target[unit]);
    if (full != 1) take = std::min(take, std::max<int64_t>(0, upper - total));
    if (take <= 0) continue;
    target[unit] = static_cast<int16_t>(target[unit] - take);
    total += take;
  }
  // An unlucky volley is topped up to the lower bound from slot 0 onward, without draws and
  // without adding hits.
  for (int j = 0; j < 10 && total < lower; ++j) {
    const int64_t take = std::min<int64_t>(target[j], lower - total);
    if (take <= 0) continue;
    target[j] = static_cast<int16_t>(target[j] - take);
    total += take;
  }
  return hits;
}

bool RollCriticalHit(int i, NRXCCombatPair& pair) {
  NRXCGame& game = *pair.Game();
  if (!pair.IsTroop(i) || !game.RuleOption(kRuleCriticalHit)) return false;
  const int level = TroopExperienceLevel(game, pair.entry[i].table, pair.entry[i].index);
  // Level 0 gives 5 chances in 100, level 3 gives 20.
  return game.Random(0, 99) < 5 * level + 5;
}
