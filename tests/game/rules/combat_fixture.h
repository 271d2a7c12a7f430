// A small battlefield for the combat tests: a gun, an artillery piece with
// a splash slot, sides 0-2 in play, a scripted random pool and a recording
// view.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "game/rules/action_state.h"
#include "game/rules/combat_pair.h"
#include "game/state/game.h"
#include "game/state/query_fixture.h"
#include "game/rules/recording_view.h"

namespace ctest {

using namespace nrxc;

constexpr int kGunId = 1;        // ground, 10 units of 10; slot 0 gun (range 1)
constexpr int kArtilleryId = 2;  // ground, 10 units of 10; slot 0 shells with splash (range 4)
constexpr int kTruckId = 3;      // ground carrier, 5 units of 10, no arms
constexpr int kSoldierId = 4;    // ground, 1 unit of 20; slot 0 rifle
constexpr int kMortarId = 5;     // ground, 10 units of 10; slot 0 shells without splash (range 4)

class Battlefield {
 public:
  Battlefield() : q(12, 12) {
    Arm(10, 1, 10, 60, kArmamentAdjacent | kArmamentOnAttack | kArmamentOnDefence);
    Arm(11, 4, 10, 50, kArmamentBeyondAdjacent | kArmamentOnAttack | kArmamentSplash);
    Arm(12, 1, 4, 50, kArmamentAdjacent | kArmamentOnAttack | kArmamentOnDefence);
    NRXCWeapon& gun = q.AddWeapon(kGunId, 20, kLayerGround, 10, 10);
    Slot(gun, 0, 10, 1);
    NRXCWeapon& artillery = q.AddWeapon(kArtilleryId, 21, kLayerGround, 10, 10);
    Slot(artillery, 0, 11, 1);
    q.AddWeapon(kTruckId, 22, kLayerGround, 5, 10);
    NRXCWeapon& soldier = q.AddWeapon(kSoldierId, 23, kLayerGround, 1, 20);
    Slot(soldier, 0, 12, 2);
    Arm(13, 4, 10, 50, kArmamentBeyondAdjacent | kArmamentOnAttack);
    NRXCWeapon& mortar = q.AddWeapon(kMortarId, 24, kLayerGround, 10, 10);
    Slot(mortar, 0, 13, 1);
    for (int s = 0; s < 3; ++s) q.PlaySide(s);
    game().SetGameView(&view);
    view.shown = false;
  }

  NRXCGame& game() { return q.game(); }

  NRXCArmament& Arm(int id, int range, int damage, int hit, int attributes, int kind = kArmamentNormal) {
    NRXCArmament& a = q.AddArmament(id, kind);
    a.range = static_cast<uint8_t>(range);
    a.damage = static_cast<uint8_t>(damage);
    for (auto& h : a.hit) h = static_cast<uint8_t>(hit);
    a.attributes = static_cast<uint16_t>(attributes);
    return a;
  }
  static void Slot(NRXCWeapon& w, int s, int armament, int shots) {
    w.slots[s].armamentId = static_cast<uint16_t>(armament);
    w.slots[s].shots = static_cast<uint8_t>(shots);
    w.packs[0].ammo[s] = 5;
  }

  // A troop standing on the map and in the occupancy.
  NRXCTroop& Place(int table, int index, int weapon, int col, int row, int units = -1) {
    NRXCTroop& t = q.AddTroop(table, index, weapon, col, row, units);
    game().SetHexTroop(col, row, kLayerGround, OccupancyTableRef(table), index);
    return t;
  }

  // The pool draws these offsets above each draw's low end, in order, then
  // offset 0.
  void Script(std::initializer_list<uint32_t> offsets) {
    NRXCRandomPool& pool = game().randomPool;
    pool.Clear();
    pool.on = 1;
    int g = 0;
    for (uint32_t v : offsets) {
      for (int b = 0; b < 4; ++b) pool.bytes[4 * g + b] = static_cast<uint8_t>(v >> (24 - 8 * b));
      ++g;
    }
  }
  int Draws() { return q.game().randomPool.group; }

  // The game's pair set up for an attack of (ta, ia) from its hex on (td,
  // id), with the forecast replaced by fixed numbers.
  NRXCCombatPair& Prepare(int ta, int ia, int td, int id, int attackerHit, int defenderHit) {
    NRXCCombatPair& pair = game().CombatPair();
    const NRXCTroop* a = game().Troops().GetTroop(ta, ia);
    pair.SetAttacker(ta, ia, a->col, a->row, 0);
    pair.SetDefender(td, id);
    pair.Prepare();
    pair.Forecast();
    Fix(pair, attackerHit, defenderHit);
    pair.entry[1].known = 1;
    return pair;
  }
  static void Fix(NRXCCombatPair& pair, int attackerHit, int defenderHit) {
    for (auto& e : pair.entry) {
      e.evasion = 0;
      e.hitBonus = 0;
    }
    pair.entry[0].hit = static_cast<int16_t>(attackerHit);
    pair.entry[1].hit = static_cast<int16_t>(defenderHit);
  }

  qtest::QueryGame q;
  RecordingView view;
};

class CombatFixture : public ::testing::Test, public Battlefield {};

}  // namespace ctest
