/*
 * Picks one hex for a troop to advance to and then moves it there. FindTarget tries its sources in
 * a fixed order and stops at the first that succeeds: holding a goal hex, a hostile building, a
 * step toward another side's capital, a retreat hex, leaving a carrier low on fuel, and last
 * stepping out of a building. The choice reaches Execute only through the members targetCol,
 * targetRow and mode, so FindTarget has to run first.
 */
#include "game/think/think_advance.h"

#include <memory>
#include <vector>

#include "game/rules/area_visitors.h"
#include "game/rules/hex_visitor.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/map/hex_label_table.h"
#include "game/state/map/interception_grid.h"
#include "game/state/master/weapon.h"
#include "game/think/hex_scans.h"
#include "game/think/think_destinations.h"
#include "game/think/think_troop_queries.h"
#include "game/think/think_constants.h"

using namespace nrxc;

namespace {

// Serves both as the route budget and as the starting best cost, so a capital costing exactly 1000
// is not taken.
constexpr int kCapitalReach = 1000;

bool IsWatcherType(int type) { return (type >= 7 && type <= 9) || (type >= 16 && type <= 18) || type == 22; }

// Hexes an armed troop may advance to this turn: reached within its move
// points, its layer free and no other camp's interception covering it;
// nearest to the target side's capital first.
class NRXCArmedAdvanceHexVisitor : public NRXCHexVisitor {
 public:
  // The range is held by reference and must outlive the visitor. side is the mover, while
  // capitalSide is the side whose capital the distances are measured to.
  NRXCArmedAdvanceHexVisitor(NRXCGame& game, const NRXCMoveRange& range, int side, int layer, int moveType,
                             int movePoints, int capitalSide)
      : NRXCHexVisitor(game), range(range), side(side), layer(layer), moveType(moveType), movePoints(movePoints),
        capitalSide(capitalSide) {}
  void Visit(int col, int row) override {
    const int cost = range.GetReachCost(col, row, -1);
    // The range was computed with a budget of 1000, so this test is what confines the step to one
    // turn: with 6 move points a cost of 6 passes and 7 does not.
    if (cost < 0 || cost > movePoints || game_.IsHexLayerOccupied(col, row, layer)) return;
    const NRXCSideFlagGrids* grids = game_.GetInterceptGrids();
    if (grids && grids->CoveredByOthers(side, col, row, layer)) return;
    NRXCHexVisitResult e;
    e.col = static_cast<int16_t>(col);
    e.row = static_cast<int16_t>(row);
    e.value = game_.GetCapitalDistance(capitalSide, moveType, col, row);
    AddResult(e);
  }
  int End() override {
    SortAscending();
    return Count();
  }
  const NRXCMoveRange& range;
  int side, layer, moveType, movePoints, capitalSide;
};

}  // namespace

// Works in two passes, the second with marks off and only if the first gave no step. The members
// are written only on success, so a failed call leaves target and mode untouched for FindTarget's
// next attempt.
bool NRXCThinkAdvance::TowardCapital(int advanceMode) {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w) return false;
  const int mp = t->GetMovePoints(game_);
  for (int pass = 0; pass < 2; ++pass) {
    NRXCMoveRange range(game_, side, troop);
    range.movePoints = kCapitalReach;
    range.useMarks = pass == 0 ? 1 : 0;
    range.Compute();
    range.MarkDestinations(false);
    // These locals hide the members of the same name, which is why the success branch writes
    // through this->.
    int target = -1, targetCol = 0, targetRow = 0;
    // Treaty sides are considered only when no hostile capital is within reach: a hostile one at
    // cost 900 is preferred to a treaty one at 50.
    for (int relation = 0; relation < 2 && target < 0; ++relation) {
      int bestCost = kCapitalReach;
      for (int s = 0; s < kSideCount; ++s) {
        if (s == side || !game_.IsSideInPlay(s)) continue;
        if (relation == 0 ? !game_.IsHostile(side, s) : !game_.HasTreaty(side, s)) continue;
        int cc, cr;
        game_.GetSideCentre(s, &cc, &cr);
        const int cost = range.GetReachCost(cc, cr, -1);
        if (cost < 0 || cost >= bestCost) continue;
        bestCost = cost;
        target = s;
        targetCol = cc;
        targetRow = cr;
      }
    }
    if (target < 0) continue;
    int pointCol = targetCol, pointRow = targetRow;
    if (w->CanAttackSomeClass(game_)) {
      NRXCArmedAdvanceHexVisitor step(game_, range, side, w->layer, w->moveType, mp, target);
      step.Run(t->col, t->row, mp);
      if (step.Count() > 0) {
        pointCol = step.Results()[0].col;
        pointRow = step.Results()[0].row;
      }
    } else if (IsWatcherType(w->weaponType)) {
      NRXCScoredReachableHexVisitor step(game_, range, side, troop, w->weaponType, w->layer, w->moveType, mp,
                                         MainSightRadius(*w), target);
      step.Run(t->col, t->row, mp);
      if (step.Count() > 0) {
        pointCol = step.Results()[0].col;
        pointRow = step.Results()[0].row;
      }
    }
    int hc = -1, hr = -1;
    PickStepTowards(game_, *this, range, troop, pointCol, pointRow, target, &hc, &hr);
    if (hc >= 0 && hr >= 0) {
      targetCol = hc;
      targetRow = hr;
      this->targetCol = hc;
      this->targetRow = hr;
      mode = advanceMode;
      return true;
    }
  }
  return false;
}

// Sets the target hex on success but leaves mode as it was.
bool NRXCThinkAdvance::LeaveLowCarrier() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t || !(t->flags & kTroopCarried) || !game_.CanTroopAct(side, troop, 0)) return false;
  // Both carrier fields count from one: carrierTable 3 means table 2, and 0 means the troop's own
  // side.
  const int ct = t->carrierTable ? t->carrierTable - 1 : side;
  const NRXCTroop* carrier = AliveTroop(game_, ct, t->carrierIndex - 1);
  const NRXCWeapon* cw = carrier ? game_.Master().WeaponById(carrier->weaponId) : nullptr;
  const NRXCWeapon* w = game_.Master().WeaponById(t->weaponId);
  // The pack index has to be checked before the fuel test below indexes packs with it.
  if (!cw || !w || carrier->pack >= kWeaponPackCount) return false;
  // Only a carrier low on fuel is left: with 10 move points in its pack, 20 fuel qualifies and 21
  // does not.
  if (carrier->fuel > 2 * cw->packs[carrier->pack].movePoints) return false;
  if (cw->layer <= 1 && w->HasAttribute(kWeaponAirborne)) {
    std::vector<NRXCHexPoint> drops;
    const int n = game_.CollectDropHexes(&drops, side, troop, t->col, t->row);
    if (n <= 0 || drops.empty()) return false;
    const NRXCHexPoint p = drops[game_.Random(0, static_cast<int>(drops.size()) - 1)];
    targetCol = p.col;
    targetRow = p.row;
    return true;
  }
  if (cw->layer == kLastAirLayer && knownRange) {
    const int mp = t->GetMovePoints(game_);
    NRXCReachableHexVisitor reach(game_, *knownRange, mp);
    reach.Run(t->col, t->row, mp);
    if (reach.Count() == 0) return false;
    targetCol = reach.Results()[0].col;
    targetRow = reach.Results()[0].row;
    return true;
  }
  return false;
}

bool NRXCThinkAdvance::FindTarget() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !knownRange || !MayLeaveCarrier(game_, *this)) return false;
  // A ground troop on a goal hex holds it while its building is not friendly.
  if (w->layer == kLayerGround) {
    // Labels count from one, so label 1 reads entry 0, and the range test keeps 0 from reading
    // entry -1.
    const int label = game_.GetHexLabelRef(t->col, t->row);
    if (label > 0 && label <= NRXCHexLabelTable::kCapacity && game_.hexLabels.GetEntry(label - 1)->IsGoal()) {
      const NRXCBuilding* b = game_.BuildingAt(t->col, t->row);
      // A goal hex without a building is held too. owner is side + 1, with 0 for nobody, hence the
      // separate test before subtracting.
      if (!b || b->owner == 0 || !game_.IsAllied(side, b->owner - 1)) {
        targetCol = t->col;
        targetRow = t->row;
        mode = think_mode::kMoveNear;
        return true;
      }
    }
  }
  const int advanceMode = w->HasSupplySlot(game_) ? think_mode::kStore : think_mode::kMoveNear;
  {
    NRXCBuildingTargetScan hostile(game_, side, troop, 1, knownRange);
    hostile.RunFromTroop();
    if (hostile.Count() > 0) {
      targetCol = hostile.Item(0).col;
      targetRow = hostile.Item(0).row;
      mode = advanceMode;
      return true;
    }
  }
  if (TowardCapital(advanceMode)) return true;
  {
    NRXCRetreatHexScan retreat(game_, side, troop, knownRange);
    retreat.RunFromTroop();
    if (retreat.Count() > 0) {
      int hc = -1, hr = -1;
      // The retreat hex is only an aim, and the step toward it becomes the target. The -1 stands
      // where TowardCapital passes the side it heads for.
      PickStepTowards(game_, *this, *retreat.range, troop, retreat.Item(0).col, retreat.Item(0).row, -1, &hc, &hr);
      if (hc >= 0 && hr >= 0) {
        targetCol = hc;
        targetRow = hr;
        mode = advanceMode;
        return true;
      }
    }
  }
  if (LeaveLowCarrier()) return true;
  if (t->flags & kTroopInBuilding) {
    NRXCReachableHexScan out(game_, side, troop, knownRange);
    out.Run(t->col, t->row, t->fuel);
    // Shuffling before the loop makes the first valid destination a random pick.
    out.ShuffleAll();
    for (const NRXCHexVisitResult& r : out.Items()) {
      if (!knownRange->IsDestination(r.col, r.row)) continue;
      targetCol = r.col;
      targetRow = r.row;
      return true;
    }
  }
  return false;
}

void NRXCThinkAdvance::Execute() {
  if (targetCol >= 0 && targetRow >= 0) MoveAndAct(targetCol, targetRow, mode, 0, 0);
}
