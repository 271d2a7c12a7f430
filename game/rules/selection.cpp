// The selected troop: its action begins, its reach is marked on the map,
// the way of its standing automatic-move order is shown; and the group of
// the automatic-move settings.
#include <memory>
#include <vector>

#include "game/rules/action_state.h"
#include "game/rules/game_view.h"
#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

constexpr uint16_t kGroupMark = 0x2000;

void ResetForSelection(NRXCGame& game) {
  game.victoryCheckFlags = 0;
  std::fill(std::begin(game.Action().deliveries), std::end(game.Action().deliveries), 0);
  game.routeCells.clear();
  game.routeLegs.clear();
  game.Action().forcedRoute.clear();
  game.Action().autoCommandMode = 0;
  game.Action().autoCommandTarget = {-1, -1};
}

}  // namespace

void NRXCGame::SelectTroop(int side, int troop, int fromGroup) {
  NRXCActionState& a = *action_;
  if (fromGroup == 1) {
    side = Progress().currentSide;
    troop = selectedGroup.empty() ? -1 : selectedGroup.front();
  }
  // An empty group selects nothing.
  if (!troops_.IsTroopTable(side) || troop < 0 || troop >= troops_.GetTroopCount(side)) return;
  NRXCTroop* t = troops_.GetTroop(side, troop);
  ResetForSelection(*this);
  a.unsaved = 0;
  View().ShowTroopInInfoPanel(side, troop);
  a.missileFlying = 0;
  actionBusy = 1;
  a.actingSide = side;
  a.actingTroop = troop;
  // A range still held from an unfinished selection is replaced.
  auto range = std::make_shared<NRXCMoveRange>(*this, side, troop);
  range->safe = 1;
  if (a.groupSelecting == 1) {
    range->useMarks = 0;
    a.selectedMovePoints = t->fuel;
  } else {
    range->useMarks = 1;
    a.selectedMovePoints = CanTroopAct(side, troop, 0) ? t->GetMovePoints(*this) : 0;
  }
  a.selectedSecondPoints = a.groupSelecting != 1 && RuleOption(kRuleFastMove) && CanTroopAct(side, troop, 0)
                             ? t->GetSecondMovePoints(*this)
                             : 0;
  selectedRange = range;
  SetHexFlag(t->col, t->row, kHexShowSelected);
  if (t->goalMarks & 0x07) {
    NRXCMapCellBits* bits = GetMapCellBits();
    const int first = zoomLevel == 0 && t->row > 0 ? t->row - 1 : t->row;
    const int last = zoomLevel == 0 && t->row < map_.height - 1 ? t->row + 1 : t->row;
    for (int r = first; bits && r <= last; ++r)
      for (int c = 0; c < map_.width; ++c) bits->Set(c, r);
  }
  if (t->autoMoveSet == 1) MarkAutoMoveRoute();
  actingRange = selectedRange;
  SetHexFlag(t->col, t->row, kHexShowHead);
  MarkMoveRange(0);
  if (View().HasMapWindow()) View().RequestRedraw(nullptr);
}

void NRXCGame::SetCurrentTroop(int side, int troop) {
  ResetForSelection(*this);
  action_->missileFlying = 0;
  action_->actingSide = side;
  action_->actingTroop = troop;
}

void NRXCGame::MarkFullMoveRange() {
  MarkMoveRange(0);
  if (View().HasMapWindow()) View().RequestRedraw(nullptr);
}

void NRXCGame::MarkAutoMoveRoute() {
  const int side = action_->actingSide;
  const NRXCTroop* t = troops_.GetTroop(side, action_->actingTroop);
  if (!t || t->autoMoveSet != 1) return;
  NRXCMoveRange range(*this, side, action_->actingTroop);
  range.movePoints = t->fuel;
  int fromCol = t->col, fromRow = t->row;
  const int wayPoints = std::min<int>(t->autoMoveWaypointCount, 8);
  for (int leg = 0; leg <= wayPoints; ++leg) {
    int toCol, toRow;
    if (leg < wayPoints) {
      toCol = t->autoMoveWaypoints[2 * leg];
      toRow = t->autoMoveWaypoints[2 * leg + 1];
    } else if (t->autoMoveTargetIsTroop == 1) {
      const int ts = t->autoMoveTargetCol, ti = t->autoMoveTargetRow;
      if (ts < 0 || ts >= kSideCount) break;
      const NRXCSide* target = GetSide(ts);
      if (target->controller == kControllerNone || target->inPlay != 1 || ti < 0 || ti >= troops_.GetTroopCount(ts)) break;
      const NRXCTroop* tt = troops_.GetTroop(ts, ti);
      if (!tt->IsOnMap() || (tt->flags & (kTroopInProduction | kTroopCarried))) break;
      if (IsAllied(ts, side) || IsTroopSeenBy(side, ts, ti)) SetHexFlag(tt->col, tt->row, kHexShowAutoTarget);
      break;
    } else {
      toCol = t->autoMoveTargetCol;
      toRow = t->autoMoveTargetRow;
    }
    range.col = fromCol;
    range.row = fromRow;
    range.Compute();
    std::vector<NRXCHexPoint> path;
    range.BuildPath(toCol, toRow, &path, -1);
    if (path.empty()) continue;
    for (size_t i = 0; i + 1 < path.size(); ++i) SetHexFlag(path[i].col, path[i].row, kHexShowAutoRoute);
    SetHexFlag(path.back().col, path.back().row, kHexShowAutoTarget);
    fromCol = path.back().col;
    fromRow = path.back().row;
  }
}

void NRXCGame::BeginGroupSelection() {
  selectedGroup.clear();
  action_->groupSelecting = 1;
  action_->groupComplete = 0;
}

void NRXCGame::CompleteGroupSelection() { action_->groupComplete = 1; }

void NRXCGame::ClearHexMarkList() {
  selectedGroup.clear();
  ClearHexFlagAll(kGroupMark);
  action_->groupSelecting = 0;
  action_->groupComplete = 0;
}
