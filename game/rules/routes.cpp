// The route of the selected troop while the player sets its way points, and
// the standing automatic-move order written from it.
#include <algorithm>
#include <cassert>

#include "game/rules/action_state.h"
#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

// Each way point takes two bytes of autoMoveWaypoints, column then row, so eight fill sixteen
// bytes.
constexpr int kMaxStoredWayPoints = 8;
constexpr int kFollowerLeaderOffset = 26;

// Returns null when no valid troop is selected; callers must be ready for that.
NRXCTroop* SelectedTroopRecord(NRXCGame& game) {
  const int side = game.Action().actingSide, troop = game.Action().actingTroop;
  if (!NRXCTroopTables::IsTroopTable(side) || troop < 0 || troop >= kTroopSlots) return nullptr;
  return game.Troops().GetTroop(side, troop);
}

}  // namespace

void NRXCGame::ClearWayPointMarks() { ClearHexFlagAll(kHexShowAutoTarget | kHexShowAutoRoute); }

// The selected range starts at the last way point, so the cost of the legs so far is added: 5
// spent and 3 to reach give 8.
int NRXCGame::GetRouteCostTo(int col, int row) const {
  if (!selectedRange) return 0;
  const int spent = routeLegs.empty() ? 0 : routeLegs.back().cost;
  return selectedRange->GetReachCost(col, row, -1) + spent;
}

void NRXCGame::MarkMoveRange(int spent) {
  if (!selectedRange) return;
  // Points left after spent. With 6 move points, 10 second points and 4 spent, b is 2 and c is 6,
  // giving a move band of 0 to 2 and a second band of 3 to 6. With 8 spent, b is -1 and the second
  // band starts at 0.
  const int b = Action().selectedMovePoints - spent < 0 ? -1 : Action().selectedMovePoints - spent;
  const int c = std::max(0, Action().selectedSecondPoints - spent);
  ClearHexFlagAll(kHexShowRange);
  // An airborne drop does not spend move points, so the range is reduced to zero points.
  if (CanAirborneDrop(Action().actingSide, Action().actingTroop)) {
    selectedRange->movePoints = 0;
    selectedRange->Compute();
    selectedRange->MarkMoveBand(0, 0);
  } else {
    // The range has to cover both bands, and Compute must run before they are marked from it.
    selectedRange->movePoints = std::max(b, c);
    selectedRange->Compute();
    if (Action().selectedSecondPoints > Action().selectedMovePoints) {
      if (b >= 0) selectedRange->MarkMoveBand(0, b);
      selectedRange->MarkSecondBand(b + 1, c);
    } else {
      selectedRange->MarkMoveBand(0, b);
    }
  }
  selectedRange->MarkThreatCells();
  selectedRange->MarkBlockedCells();
}

// Adds a leg from the last way point to this hex, then restarts the range there with the points
// that are left.
void NRXCGame::EditRouteAddWaypoint(int col, int row) {
  if (!selectedRange) return;
  const int c = selectedRange->GetReachCost(col, row, -1);
  // A negative cost means the hex cannot be reached, and the route stays as it was.
  if (c < 0) return;
  std::vector<NRXCHexPoint> path;
  selectedRange->BuildPath(col, row, &path, -1);
  NRXCRouteLeg leg;
  leg.col = col;
  leg.row = row;
  // Costs are running totals, and firstCell is where the leg's cells begin in routeCells. Removing
  // a leg relies on both.
  leg.cost = static_cast<int16_t>(c + (routeLegs.empty() ? 0 : routeLegs.back().cost));
  leg.firstCell = static_cast<int16_t>(routeCells.size());
  routeCells.insert(routeCells.end(), path.begin(), path.end());
  routeLegs.push_back(leg);
  // The origin moves only after the path has been built, since the path starts from the old one.
  selectedRange->col = col;
  selectedRange->row = row;
  if (!actingRange || actingRange->IsFreeOfHardZoc(col, row)) {
    MarkMoveRange(leg.cost);
    return;
  }
  // The move must stop in the hard zone: one band around the way point.
  ClearHexFlagAll(kHexShowRange);
  selectedRange->movePoints = 0;
  selectedRange->Compute();
  const NRXCTroop* t = SelectedTroopRecord(*this);
  // If the way point already costs more than the normal move points, the band is marked as second
  // move.
  if (t && t->GetMovePoints(*this) < leg.cost)
    selectedRange->MarkSecondBand(0, 1);
  else
    selectedRange->MarkMoveBand(0, 1);
  selectedRange->MarkThreatCells();
  selectedRange->MarkBlockedCells();
}

// Adds a cell without a leg, which is why CancelDropHex can take it back without touching
// routeLegs.
void NRXCGame::AddWayPoint(int col, int row) {
  routeCells.push_back({col, row});
  ClearHexFlagAll(kHexShowRange);
}

void NRXCGame::CancelDropHex() {
  // The drop hex is the way point added last; the legs before it stay, so a
  // later command still walks them.
  if (routeCells.empty()) return;
  const NRXCHexPoint drop = routeCells.back();
  routeCells.pop_back();
  ClearHexFlag(drop.col, drop.row, kHexShowRoute | kHexShowHead);
  const NRXCTroop* t = SelectedTroopRecord(*this);
  // The route may run through the drop hex as well, so the marks of the remaining cells are set
  // again.
  for (const NRXCHexPoint& p : routeCells) SetHexFlag(p.col, p.row, kHexShowRoute);
  if (!routeLegs.empty()) {
    SetHexFlag(routeLegs.back().col, routeLegs.back().row, kHexShowHead);
  } else if (t) {
    ClearHexFlag(t->col, t->row, kHexShowRoute);
    SetHexFlag(t->col, t->row, kHexShowHead);
    SetHexFlag(t->col, t->row, kHexShowBand);
  }
}

// Takes back the last leg and reports the new end of the route, the previous way point or the
// troop's own hex if there is none.
void NRXCGame::RemoveLastWayPoint(int* col, int* row) {
  const NRXCTroop* t = SelectedTroopRecord(*this);
  *col = t ? t->col : 0;
  *row = t ? t->row : 0;
  if (routeLegs.empty()) {
    SetHexFlag(*col, *row, kHexShowHead);
    if (selectedRange) {
      selectedRange->col = *col;
      selectedRange->row = *row;
    }
    MarkMoveRange(0);
    return;
  }
  const NRXCRouteLeg last = routeLegs.back();
  ClearHexFlag(last.col, last.row, kHexShowHead);
  // The clamp keeps the start index within routeCells even if firstCell is negative or too large.
  const size_t first = std::min<size_t>(static_cast<size_t>(std::max<int>(last.firstCell, 0)), routeCells.size());
  for (size_t i = first; i < routeCells.size(); ++i) ClearHexFlag(routeCells[i].col, routeCells[i].row, kHexShowRoute);
  routeCells.resize(first);
  if (routeLegs.size() == 1)
    ClearHexFlag(*col, *row, kHexShowRoute);
  else
    SetHexFlag(*col, *row, kHexShowRoute);
  // A route can cross itself, so clearing the last leg may have wiped marks that earlier legs
  // still need.
  for (const NRXCHexPoint& p : routeCells) SetHexFlag(p.col, p.row, kHexShowRoute);
  int spent = 0;
  // Ends on the last leg but one. With a single leg the loop does not run, so the troop's hex and
  // a cost of 0 remain.
  for (size_t i = 0; i + 1 < routeLegs.size(); ++i) {
    *col = routeLegs[i].col;
    *row = routeLegs[i].row;
    spent = routeLegs[i].cost;
  }
  routeLegs.pop_back();
  if (!routeLegs.empty()) SetHexFlag(*col, *row, kHexShowRoute);
  SetHexFlag(*col, *row, kHexShowHead);
  if (selectedRange) {
    selectedRange->col = *col;
    selectedRange->row = *row;
  }
  MarkMoveRange(spent);
}

// Cells are appended to what the caller already has, and nothing is added when no path exists.
void NRXCGame::CollectRouteTo(std::vector<NRXCHexPoint>* cells, int col, int row) const {
  if (!selectedRange) return;
  std::vector<NRXCHexPoint> path;
  if (selectedRange->BuildPath(col, row, &path, -1)) cells->insert(cells->end(), path.begin(), path.end());
}

// Writes the same order to each valid member of the selected group; the first member is the
// leader.
void NRXCGame::ApplyAutoMoveOrder(int targetIsTroop, int a, int b) {
  if (!troops_.IsTroopTable(Action().actingSide) || selectedGroup.empty()) return;
  const int leader = selectedGroup.front();
  if (leader < 0 || leader >= kTroopSlots) return;
  const NRXCTroop& leaderTroop = *troops_.GetTroop(Action().actingSide, leader);
  // The map window refuses a ninth way point; a longer route keeps its first
  // eight way points and its target.
  const int legs = static_cast<int>(routeLegs.size());
  // The last leg is the target, not a way point: three legs give two way points, and no legs or
  // one give none.
  const int wayPoints = std::min(std::max(legs - 1, 0), kMaxStoredWayPoints);
  for (size_t i = 0; i < selectedGroup.size(); ++i) {
    const int index = selectedGroup[i];
    if (index < 0 || index >= kTroopSlots) continue;
    NRXCTroop& t = *troops_.GetTroop(Action().actingSide, index);
    // The old order is wiped first, so a shorter route leaves no old way points behind.
    std::fill(std::begin(t.autoMoveWaypoints), std::end(t.autoMoveWaypoints), 0);
    t.autoMoveWaypointCount = 0;
    t.autoMoveTargetIsTroop = 0;
    t.autoMoveTargetCol = t.autoMoveTargetRow = 0;
    t.autoMoveLeader = 0;
    for (int w = 0; w < wayPoints; ++w) {
      // Positions are packed into bytes: maps are at most 255 × 255.
      assert(routeLegs[w].col >= 0 && routeLegs[w].col < 256 && routeLegs[w].row >= 0 && routeLegs[w].row < 256);
      t.autoMoveWaypoints[2 * w] = static_cast<uint8_t>(routeLegs[w].col);
      t.autoMoveWaypoints[2 * w + 1] = static_cast<uint8_t>(routeLegs[w].row);
    }
    t.autoMoveWaypointCount = static_cast<uint8_t>(wayPoints);
    if (targetIsTroop == 1) {
      t.autoMoveTargetIsTroop = 1;
      t.autoMoveTargetCol = static_cast<int16_t>(a);
      t.autoMoveTargetRow = static_cast<int16_t>(b);
    } else if (legs > 0) {
      t.autoMoveTargetCol = static_cast<int16_t>(routeLegs.back().col);
      t.autoMoveTargetRow = static_cast<int16_t>(routeLegs.back().row);
    } else {
      // With neither a target troop nor a leg, the order points to the hex where the leader
      // stands.
      t.autoMoveTargetCol = leaderTroop.col;
      t.autoMoveTargetRow = leaderTroop.row;
    }
    t.autoMoveSet = 1;
    // The leader keeps 0. The offset keeps followers apart from that, since a leader in slot 0 is
    // stored as 26.
    if (i > 0) t.autoMoveLeader = static_cast<int16_t>(leader + kFollowerLeaderOffset);
  }
}
