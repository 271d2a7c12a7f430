// A small computer-player game for the action-class tests: one plain map,
// sides 0 and 1 in play (hostile to each other), weapons and troops added
// one by one, every hex known, and the three ranges the think procedure
// hands an action.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/map/layer_mask_grid.h"
#include "game/state/master/weapon.h"
#include "game/state/query_fixture.h"
#include "game/think/think_area_map.h"
#include "game/think/think_order.h"
#include "game/think/think_proc_action.h"

namespace thinktest {

using namespace nrxc;

class ActionFixture : public ::testing::Test {
 protected:
  explicit ActionFixture(int width = 16, int height = 8) : q(width, height) {
    q.PlaySide(0);
    q.PlaySide(1);
    q->Progress().turn = 5;
  }

  NRXCWeapon& Weapon(int id, int type, int layer = kLayerGround, int movePoints = 3, int fuel = 40) {
    NRXCWeapon& w = q.AddWeapon(id, type, layer);
    w.packs[0].movePoints = static_cast<uint8_t>(movePoints);
    w.packs[0].fuel = static_cast<uint16_t>(fuel);
    return w;
  }
  NRXCTroop& Troop(int side, int index, int weaponId, int col, int row) {
    NRXCTroop& t = q.AddTroop(side, index, weaponId, col, row);
    t.fuel = q->Master().WeaponById(weaponId)->packs[0].fuel;
    return t;
  }
  NRXCBuilding& Building(int land, int owner, int col, int row) {
    q->Map().MapCell(col, row)->terrain = static_cast<uint8_t>(land);
    return q.AddBuilding(land, owner, col, row);
  }
  NRXCThinkOrder Order(int side, int troop) { return NRXCThinkOrder::Read(*q->Troops().GetTroop(side, troop)); }

  // Occupancy and the area map after the troops and buildings are placed.
  void Settle(int side = 0) {
    q->ClearHexTroops();
    q->RebuildOccupancy(true);
    area.Update(*q, side);
    area.ClearKnown();
    for (int c = 0; c < q->Map().width; ++c)
      for (int r = 0; r < q->Map().height; ++r) area.SetHexKnown(c, r, true);
  }

  // The side sees every hex in every layer.
  void SeeAll(int side) {
    for (int c = 0; c < q->Map().width; ++c)
      for (int r = 0; r < q->Map().height; ++r)
        for (int layer = 0; layer < 6; ++layer) q->GetSightGrid()->Mark(side, c, r, layer);
  }

  std::unique_ptr<NRXCMoveRange> MakeRange(int side, int troop, bool marks) {
    auto r = std::make_unique<NRXCMoveRange>(*q, side, troop);
    r->movePoints = q->Troops().GetTroop(side, troop)->fuel;
    r->useMarks = marks ? 1 : 0;
    r->Compute();
    if (marks) r->MarkDestinations(false);
    return r;
  }

  // The action for (side, troop) wired like the think procedure does.
  template <class Action>
  std::unique_ptr<Action> Make(int side, int troop, int level = 1) {
    q->ClearHexTroops();
    q->RebuildOccupancy(true);
    known = MakeRange(side, troop, true);
    open = MakeRange(side, troop, true);
    plain = MakeRange(side, troop, false);
    auto a = std::make_unique<Action>(*q, side, troop, level);
    a->knownRange = known.get();
    a->openRange = open.get();
    a->plainRange = plain.get();
    a->area = &area;
    return a;
  }

  void ClearActed() {
    for (int s = 0; s < 9; ++s)
      for (int i = 0; i < q->Troops().GetTroopCount(s); ++i) q->Troops().GetTroop(s, i)->flags &= ~kTroopActed;
  }

  qtest::QueryGame q;
  NRXCThinkAreaMap area;
  std::unique_ptr<NRXCMoveRange> known, open, plain;
};

}  // namespace thinktest
