/*
 * Places a sensor troop near an own building and changes it to the form with the longer sight on
 * one layer. FindTarget chooses building and post at random, and ContinueOrder separates
 * travelling from watching by orderArg2, renewing that turn whenever an enemy is seen. Execute
 * moves, changes form on arrival and then stands still. The stages depend on the order record
 * surviving between turns.
 */
#include "game/think/think_transform_at_post.h"

#include <algorithm>
#include <vector>

#include "game/rules/area_visitors.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/map/hex.h"
#include "game/state/master/weapon.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_transport_common.h"

using namespace nrxc;

namespace {

constexpr int kHighLayer = 1;
constexpr int kPostRadius = 4;

int HighSight(const NRXCWeapon& w) { return w.sight[kHighLayer]; }

bool SameTypeAround(NRXCGame& game, int side, int weaponType, int col, int row, int radius) {
  NRXCOwnWeaponTypeVisitor v(game, side, weaponType);
  v.Run(col, row, radius);
  return v.found != 0;
}

}  // namespace

bool NRXCThinkTransformAtPost::ContinueOrder() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  // The building number is 1-based and is checked before the lookup; the order also ends when the
  // side loses that building.
  if (!w || o.orderCode != kOrderSensorPost || o.orderArg1 == 0 || o.orderArg1 > game_.GetBuildingCount()) return false;
  if (game_.GetBuilding(o.orderArg1 - 1)->owner != side + 1) return false;
  const int turn = game_.Progress().turn;
  if (o.orderArg2 != 0) {
    // Layers are tried one by one because the sight radius differs by layer; a single sighting is
    // enough.
    for (int layer = 0; layer <= kLastAirLayer; ++layer) {
      NRXCEnemyInLayersVisitor v(game_, side, 1 << layer, false, true, true);
      v.Run(t.col, t.row, t.GetSightRadius(game_, layer));
      if (v.found) {
        NRXCThinkOrder::SetArg2(t, turn);
        return true;
      }
    }
    // Reached when nothing was seen. A last sighting on turn 10 keeps the post through turn 16 and
    // releases it on turn 17.
    return o.orderArg2 + kHoldTurns >= turn;
  }
  if (t.weaponId != o.orderArg3) {
    const NRXCWeapon* target = game_.Master().WeaponById(o.orderArg3);
    // On the way, the post is dropped if the same weapon type already stands within the sight the
    // new form would have there, since both would cover the same ground.
    return target && !SameTypeAround(game_, side, w->weaponType, o.orderCol, o.orderRow, HighSight(*target));
  }
  // The wanted form has been taken, so the watch starts with this turn.
  NRXCThinkOrder::SetArg2(t, turn);
  return true;
}

bool NRXCThinkTransformAtPost::FindTarget() {
  NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  const NRXCWeapon* alt = w ? w->BaseWeapon(game_) : nullptr;
  if (!alt || !knownRange) return false;
  // Already in the better-sighted form, or one just as good, the troop changes back where it
  // stands instead of seeking a post.
  if (HighSight(*w) >= HighSight(*alt)) {
    inPlace = 1;
    return true;
  }
  std::vector<int> own;
  for (int i = 0; i < game_.GetBuildingCount(); ++i)
    if (game_.GetBuilding(i)->owner == side + 1) own.push_back(i);
  if (own.empty()) return false;
  // One building is drawn and there is no second try: if it has no free post, or the post is
  // already covered, the search fails for this call.
  const int building = own[game_.Random(0, static_cast<int>(own.size()) - 1)];
  const NRXCBuilding& b = *game_.GetBuilding(building);
  int capCol, capRow;
  game_.GetSideCentre(side, &capCol, &capRow);
  const int g = HexDistance({capCol, capRow}, {b.col, b.row});
  // The limit around the own centre grows with the building's distance but never falls below the
  // post radius.
  NRXCNearHexVisitor posts(game_, {capCol, capRow}, std::max(g, kPostRadius), knownRange);
  posts.Run(b.col, b.row, kPostRadius);
  if (posts.Count() == 0) return false;
  const NRXCHexVisitResult& p = posts.Results()[game_.Random(0, posts.Count() - 1)];
  if (SameTypeAround(game_, side, w->weaponType, p.col, p.row, HighSight(*alt))) return false;
  // orderArg2 stays 0 until ContinueOrder sees the troop in the form stored in orderArg3.
  NRXCThinkOrder::Write(t, kOrderSensorPost, p.col, p.row, building + 1, 0, alt->id);
  return true;
}

void NRXCThinkTransformAtPost::Execute() {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  if (inPlace) {
    MoveAndAct(t.col, t.row, think_mode::kTransform, 0, 0);
    return;
  }
  const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
  if (o.orderCode != kOrderSensorPost) return;
  if (o.orderArg2 != 0) {
    StandStill();
    return;
  }
  // On the post hex the troop changes form; elsewhere it keeps moving there.
  const bool there = t.col == o.orderCol && t.row == o.orderRow;
  MoveAndAct(o.orderCol, o.orderRow, there ? think_mode::kTransform : think_mode::kMove, 0, 0);
}
