/*
 * Shares out capture targets among a side's capturing troops and moves followers along behind
 * their leader. NRXCThinkGroup::Run first drops the old links, then estimates each candidate's
 * arrival at the leading targets, and last gives each target in turn its quickest free troop. The
 * result is left in thinkLink, which NRXCThinkGarrison turns into an order. NRXCThinkFollowerMove
 * works separately, from the leader's target hex and the hex where it ended its move.
 */
#include "game/think/think_group.h"

#include <algorithm>
#include <memory>

#include "game/rules/move_range.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/hex_scans.h"
#include "game/think/think_area_map.h"
#include "game/think/think_arrival_estimate.h"
#include "game/think/think_order.h"
#include "game/think/think_proc_action.h"
#include "game/think/think_constants.h"

using namespace nrxc;

namespace {

constexpr int kMaxTargets = 12;

bool CanCaptureWeapon(const NRXCGame& game, const NRXCTroop& t) {
  const NRXCWeapon* w = game.Master().WeaponById(t.weaponId);
  return w && w->HasAttribute(kWeaponCaptures);
}

bool Exists(const NRXCTroop& t) { return t.IsOnMap() && !(t.flags & kTroopInProduction); }

}  // namespace

// Stores the building as index plus one, so 0 marks a free entry. Turns and cost are clamped to 16
// bits, making 70000 into 65535 instead of wrapping to a small value that would win the
// comparison. With no free entry the estimate is dropped.
void NRXCThinkGroup::Candidate::AddAssignment(int building, int turns, int cost) {
  for (Assignment& a : assignments)
    if (a.building == 0) {
      a.building = static_cast<uint16_t>(building + 1);
      a.turns = static_cast<uint16_t>(std::clamp(turns, 0, 0xFFFF));
      a.cost = static_cast<uint16_t>(std::clamp(cost, 0, 0xFFFF));
      return;
    }
}

// Leaves turns and cost untouched when the building has no entry, which means the troop had no
// estimate for it.
bool NRXCThinkGroup::Candidate::FindAssignment(int building, int* turns, int* cost) const {
  for (const Assignment& a : assignments)
    if (a.building == building + 1) {
      *turns = a.turns;
      *cost = a.cost;
      return true;
    }
  return false;
}

// targetSide stays -1 unless the side is valid and its thinkOpponent names a real side.
NRXCThinkGroup::NRXCThinkGroup(NRXCGame& game, int s, int l) : side(s), targetSide(-1), level(l), game_(game) {
  if (side >= 0 && side < kSideCount && game_.GetSide(side)->thinkOpponent < kSideCount)
    targetSide = game_.GetSide(side)->thinkOpponent;
  claimed.assign(static_cast<size_t>(game_.GetBuildingCount()), 0);
}

bool NRXCThinkGroup::IsCandidate(int i) const {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, i);
  if (!Exists(t) || !CanCaptureWeapon(game_, t)) return false;
  // A troop that can capture where it stands is left to do so.
  if (game_.CanCapture(side, i, t.col, t.row, 0)) return false;
  if ((t.flags & kTroopCarried) && t.IsTransportTroop()) {
    // Carried toward a stored destination: only when its carrier cannot get
    // there on half its fuel.
    if (t.carrierTable == 0 || t.carrierIndex == 0) return true;
    const int ct = t.carrierTable - 1, ci = t.carrierIndex - 1;
    const NRXCTroop* c = game_.Troops().GetTroop(ct, ci);
    if (!c || ct >= kSideCount) return true;
    auto range = MakeThinkFuelRange(game_, ct, ci, c->col, c->row, true, true, true, true);
    const int d = range->GetReachCost(t.transportCol, t.transportRow, -1);
    // With carrier fuel 40, a destination at cost 20 keeps the troop aboard and out of the list,
    // while cost 21 or no route makes it a candidate.
    return d < 0 || d > c->fuel / 2;
  }
  return true;
}

void NRXCThinkGroup::Run() {
  if (side < 0 || side >= kSideCount) return;
  int n = 0;
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    NRXCTroop& t = *game_.Troops().GetTroop(side, i);
    if (!Exists(t) || !CanCaptureWeapon(game_, t)) continue;
    ++n;
    const int post = t.thinkLink;
    if (post != 0) {
      const NRXCThinkOrder o = NRXCThinkOrder::Read(t);
      // The garrison order is cleared only if it belongs to the old link, so other orders survive.
      // This must come before the link is cleared, and all links must be 0 before the matching
      // below, which reads a nonzero link as already taken.
      if (o.orderCode == kOrderGarrison && o.orderArg1 == post) NRXCThinkOrder::Clear(t);
    }
    t.ClearThinkLink();
  }
  std::vector<int> targets;
  if (NRXCThinkAreaMap* area = game_.GetAreaMap()) area->Targets().CollectOrdered(game_, &targets, std::clamp(level, 0, 2));
  // At most half of the capturing troops, rounded up, receive a target: 5 troops give 3, and 30
  // troops stop at 12. The count n includes troops that later fail IsCandidate.
  const int k = std::min({(n + 1) / 2, static_cast<int>(targets.size()), kMaxTargets});
  if (k <= 0) return;
  candidates.clear();
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    if (!IsCandidate(i)) continue;
    Candidate c;
    c.troop = static_cast<uint16_t>(i);
    NRXCThinkArrivalEstimate estimate(game_, side, i);
    for (int j = 0; j < k; ++j) {
      int turns = 0, cost = 0;
      if (estimate.Estimate(targets[j], &turns, &cost)) c.AddAssignment(targets[j], turns, cost);
    }
    candidates.push_back(c);
  }
  candidateCount = static_cast<int>(candidates.size());
  for (int j = 0; j < k; ++j) {
    const int b = targets[j];
    int best = -1, bestTurns = 0, bestCost = 0;
    for (int ci = 0; ci < candidateCount; ++ci) {
      const NRXCTroop& t = *game_.Troops().GetTroop(side, candidates[ci].troop);
      if (t.thinkLink != 0) continue;
      int turns = 0, cost = 0;
      if (!candidates[ci].FindAssignment(b, &turns, &cost)) continue;
      // Fewer turns win, then lower cost, then the earlier candidate. Targets are served in their
      // collected order, so an earlier target can take a troop that would suit a later one better.
      if (best < 0 || turns < bestTurns || (turns == bestTurns && cost < bestCost)) {
        best = ci;
        bestTurns = turns;
        bestCost = cost;
      }
    }
    if (best < 0) continue;
    game_.Troops().GetTroop(side, candidates[best].troop)->thinkLink = static_cast<uint16_t>(b + 1);
    if (b < static_cast<int>(claimed.size())) claimed[b] = 1;
  }
}

// ---- Followers ----

NRXCThinkFollowerMove::NRXCThinkFollowerMove(NRXCGame& game, int s, int l, int tc, int tr, int ec, int er)
    : side(s), leader(l), targetCol(tc), targetRow(tr), endCol(ec), endRow(er), game_(game) {}

// Steps the followers one after another. Each one's range is built after the earlier ones have
// moved, so it starts from the current positions.
void NRXCThinkFollowerMove::Run() {
  if (side < 0 || side >= kTroopTableCount) return;
  std::unique_ptr<NRXCMoveRange> leaderRange;
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    if (i == leader) continue;
    const NRXCTroop& f = *game_.Troops().GetTroop(side, i);
    if (!game_.CanTroopAct(side, i, 0)) continue;
    const NRXCThinkOrder o = NRXCThinkOrder::Read(f);
    // Only troops that can still act and whose order names this leader in orderArg1 come along.
    if ((o.orderCode != 6 && o.orderCode != 14 && o.orderCode != 15) || o.orderArg1 != leader) continue;
    const NRXCWeapon* w = game_.Master().WeaponById(f.weaponId);
    if (!w) continue;
    // Built once, when the first follower turns up, and shared by the rest. It starts from the
    // leader's target hex with the leader's whole fuel as move points, not from where the leader
    // stands.
    if (!leaderRange) {
      leaderRange = std::make_unique<NRXCMoveRange>(game_, side, leader);
      leaderRange->col = targetCol;
      leaderRange->row = targetRow;
      leaderRange->movePoints = game_.Troops().GetTroop(side, leader)->fuel;
      leaderRange->useMarks = 0;
      leaderRange->Compute();
    }
    auto range = MakeThinkFuelRange(game_, side, i, f.col, f.row, true, true, true, true);
    // Keeps followers from choosing the leader's end hex; the minimum radius of 1 below leaves out
    // the same hex.
    range->ClearDestination(endCol, endRow);
    const bool wide = WeaponPlatformClass(*w) == 0 || w->weaponType == 19 || w->weaponType == 23;
    int col = -1, row = -1;
    {
      NRXCFollowHexScan scan(game_, side, i, leaderRange.get(), range.get());
      scan.minRadius = 1;
      scan.Run(endCol, endRow, wide ? 2 : 1);
      col = scan.resultCol, row = scan.resultRow;
    }
    // Other troops look right beside the leader first and widen to 2 hexes only when that fails.
    // Wide ones have already searched that far.
    if (col < 0 && !wide) {
      NRXCFollowHexScan scan(game_, side, i, leaderRange.get(), range.get());
      scan.minRadius = 1;
      scan.Run(endCol, endRow, 2);
      col = scan.resultCol, row = scan.resultRow;
    }
    if (col < 0) continue;
    // Troop tables beyond the sides have no thinkLevel to read, so they use 2.
    const int level = side < kSideCount ? game_.GetSide(side)->thinkLevel : 2;
    NRXCThinkStepAction step(game_, side, i, level);
    step.knownRange = range.get();
    // Marks the step as one without followers, so that a follower's move does not set off another
    // round of following.
    step.noFollowers = 1;
    step.targetCol = col;
    step.targetRow = row;
    step.Run();
  }
}
