/*
 * Keeps a troop close to a moving leader of its own side. FindTarget stores the index of the
 * cheapest leader to reach, ContinueOrder checks that the leader still qualifies, and Execute
 * looks up where the leader stands now and moves near it. The derived classes change only the
 * virtual tests. The base accepts no type as leader, so by itself it finds no target.
 */
#include "game/think/think_follow_leader.h"

#include "game/rules/area_visitors.h"
#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/think_constants.h"
#include "game/think/think_order.h"
#include "game/think/think_troop_queries.h"

using namespace nrxc;

namespace {

constexpr int kLowestCost = 0;
constexpr int kGroundNear = 2;
constexpr int kOtherNear = 4;
constexpr int kDefaultFollowers = 2;

}  // namespace

bool NRXCThinkFollowLeader::IsLeaderType(int) const { return false; }
bool NRXCThinkFollowLeader::MayFollow() const { return true; }
int NRXCThinkFollowLeader::MaxFollowers() const { return kDefaultFollowers; }

bool NRXCThinkFollowFighter::IsLeaderType(int type) const {
  return type == 0 || type == 1 || type == 2 || type == kWeaponTypeVtol;
}

bool NRXCThinkFollowFighter::MayFollow() const {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  return t && !(t->flags & kTroopCarried);
}

bool NRXCThinkFollowTank::IsLeaderType(int type) const { return type == 19 || type == 23; }

bool NRXCThinkFollowWarship::IsLeaderType(int type) const { return type >= 40 && type <= 46; }

bool NRXCThinkFollowLeader::ContinueOrder() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t) return false;
  const NRXCThinkOrder o = NRXCThinkOrder::Read(*t);
  if (o.orderCode != kOrderFollowLeader) return false;
  const NRXCTroop* leader = AliveTroop(game_, side, o.orderArg1);
  const NRXCWeapon* lw = leader ? game_.Master().WeaponById(leader->weaponId) : nullptr;
  // The limit is inclusive here because this troop's own order may be among those counted. With a
  // limit of 2, a count of 2 keeps the order and 3 drops it, whereas FindTarget needs a count
  // below 2 to join.
  return lw && IsLeaderType(lw->weaponType) && CountFollowOrders(o.orderArg1) <= MaxFollowers();
}

bool NRXCThinkFollowLeader::FindTarget() {
  NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  if (!t || !knownRange || !MayFollow()) return false;
  int best = -1, bestCost = 0x7FFFFFFF;
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    if (i == troop) continue;
    const NRXCTroop* leader = AliveTroop(game_, side, i);
    const NRXCWeapon* lw = leader ? game_.Master().WeaponById(leader->weaponId) : nullptr;
    if (!lw || !IsLeaderType(lw->weaponType) || CountFollowOrders(i) >= MaxFollowers()) continue;
    const int cost = knownRange->GetReachCost(leader->col, leader->row, -1);
    // A negative cost means the leader cannot be reached. An equal cost does not replace the best,
    // so the lower troop index wins a tie.
    if (cost < 0 || cost >= bestCost) continue;
    best = i;
    bestCost = cost;
  }
  if (best < 0) return false;
  // The hex fields stay 0 because the leader moves; Execute takes its position afresh.
  NRXCThinkOrder::Write(*t, kOrderFollowLeader, 0, 0, best, 0, 0);
  return true;
}

void NRXCThinkFollowLeader::Execute() {
  const NRXCTroop* t = game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = t ? game_.Master().WeaponById(t->weaponId) : nullptr;
  if (!w || !knownRange) return;
  const NRXCTroop* leader = AliveTroop(game_, side, NRXCThinkOrder::Read(*t).orderArg1);
  if (!leader) return;
  NRXCExtremeCostHexVisitor near(game_, *knownRange, kLowestCost);
  // Ground troops search within 2 hexes of the leader, troops of other layers within 4. If the
  // search finds nothing, the leader's own hex is the goal.
  near.Run(leader->col, leader->row, w->layer == kLayerGround ? kGroundNear : kOtherNear);
  if (near.best.col >= 0)
    MoveAndAct(near.best.col, near.best.row, think_mode::kMoveNear, 0, 0);
  else
    MoveAndAct(leader->col, leader->row, think_mode::kMoveNear, 0, 0);
}
