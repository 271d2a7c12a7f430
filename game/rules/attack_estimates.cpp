/*
 * Rates a candidate attack with two independent calculations. EvaluateTargetValue grades a target
 * by the buildings under it or within its reach and falls to 0 at the first test it fails.
 * EstimateAttackExchange asks SelectAttackArmament twice, once for the attack and once with the
 * roles swapped for the reply, then prices both results by weapon.
 */
#include "game/rules/attack_estimates.h"

#include <algorithm>
#include <climits>

#include "game/rules/hit_evaluation.h"
#include "game/state/game.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

constexpr int kCaptureValueCapital = 200;
constexpr int kCaptureValueBuilding = 100;
constexpr int kThreatValue = 50;
constexpr int kNoArmament = -10;

bool ValidRef(int table, int index) { return NRXCTroopTables::IsTroopTable(table) && index >= 0 && index < kTroopSlots; }

int Price(const NRXCGame& game, const NRXCTroop& t) {
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  return w ? w->price : 0;
}

// Multiplies in 64 bits, so a large count times a price saturates at the int limits instead of
// overflowing.
int ClampedProduct(int64_t a, int64_t b) { return static_cast<int>(std::clamp<int64_t>(a * b, INT_MIN, INT_MAX)); }

}  // namespace

int EvaluateTargetValue(NRXCGame& game, int, int, int targetTable, int targetIndex) {
  if (!ValidRef(targetTable, targetIndex)) return 0;
  const NRXCTroop& t = *game.Troops().GetTroop(targetTable, targetIndex);
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  if (!w || !w->HasAttribute(kWeaponCaptures)) return 0;
  // Tables from kMissileTableBase up fold back to a side number: base + 2 gives side 2.
  const int targetSide = targetTable >= kMissileTableBase ? targetTable - kMissileTableBase : targetTable;
  if (const NRXCBuilding* b = game.BuildingAt(t.col, t.row)) {
    // Owners are stored one-based with 0 for none, hence the -1. An unowned building counts here,
    // but the reach search below skips it.
    if (b->owner == 0 || game.IsHostile(b->owner - 1, targetSide)) {
      const NRXCLandType* land = game.Master().LandType(b->terrainType);
      return land && land->kind == kTerrainCapital ? kCaptureValueCapital : kCaptureValueBuilding;
    }
  }
  const int reach = t.GetMovePoints(game);
  for (const NRXCBuilding& b : game.Buildings()) {
    if (b.owner == 0 || !game.IsHostile(b.owner - 1, targetSide)) continue;
    if (HexDistance({t.col, t.row}, {b.col, b.row}) <= reach) return kThreatValue;
  }
  return 0;
}

int EstimateAttackExchange(NRXCGame& game, int side, int troop, int targetTable, int targetIndex, int distance,
                           int moved, int* slot, NRXCAttackExchange* out) {
  NRXCAttackExchange record;
  int kills = 0, losses = 0;
  const int s = SelectAttackArmament(game, side, troop, -1, distance, targetTable, targetIndex, -1, -1,
                                     moved ? 136 : 8, 0, 0, &kills, nullptr);
  if (slot) *slot = s;
  if (s < 0) {
    if (out) *out = record;
    return kNoArmament;
  }
  // A negative slot means the target cannot answer, so its forecast is discarded.
  if (SelectAttackArmament(game, targetTable, targetIndex, -1, distance, side, troop, -1, -1, 16, 0, 0, &losses,
                           nullptr) < 0)
    losses = 0;
  record.kills = kills;
  record.losses = losses;
  record.killValue = ClampedProduct(kills, Price(game, *game.Troops().GetTroop(targetTable, targetIndex)));
  record.lossValue = ClampedProduct(losses, Price(game, *game.Troops().GetTroop(side, troop)));
  if (out) *out = record;
  return kills - losses;
}
